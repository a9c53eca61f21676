// Which name of a directory entry the directory search hands back: the long
// name stays unless it would not pass as an 8.3 name, then the short one.
#pragma once

#include "TextField.h"

#include <cstdint>

// True when the entry's short name replaces its long name name[1..n]. Only
// asked for entries that have a short name.
bool shortNameReplaces(const Text &name, const int16_t &n);
