// Case conversion of T[1..n] in place, over the system's locale-aware
// CharUpperA and CharLowerA.
#pragma once

#include "TextField.h"

void KleGro(const TextRef &t, const int16_t &n);
void GroKle(const TextRef &t, const int16_t &n);
// Mode 0 converts to upper case, any other mode to lower case.
void GroKleGro(const TextRef &t, const int32_t &n, const int32_t &mode);
