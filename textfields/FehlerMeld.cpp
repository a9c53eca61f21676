/*
 * Both overloads return normally, so callers carry on after reporting.
 */
#include "FehlerMeld.h"

void FehlerMeld(const int32_t &, const char &, const int32_t &) {}

void FehlerMeld(const char &, const int32_t &) {}
