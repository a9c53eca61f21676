// Substring search on T[1..n] for P[1..m]: the first occurrence (nsuche) or
// the last one (nsuche_H); 0 when absent or when either count is 0.
#pragma once

#include "TextField.h"

int16_t nsuche(const Text &t, const int16_t &n, const Text &p, const int16_t &m);
int16_t nsuche_H(const Text &t, const int16_t &n, const Text &p, const int16_t &m);
