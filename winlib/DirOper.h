// Directory operations on a path held in a text field, and enabling of a
// dialog item.
#pragma once

#include "TextField.h"

#include <cstdint>

enum { DIROPER_CREATE = 1, DIROPER_REMOVE = 2, DIROPER_CHANGE = 3 };

// path[1..pathLength], trailing blanks and NULs dropped, at most 260
// characters. status: 0 done (creating counts an existing directory as
// done); 1 pathLength over 260; 2 the system refused; 3 unknown mode.
void DirOper(int16_t &status, const int16_t &mode, const int32_t &reserved, const Text &path,
             const int16_t &pathLength);
