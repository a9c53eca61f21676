// The error hook. The text routines call it with their own name when given a
// negative count; the directory search calls it with the system's error code
// and a tag. The program's hook returns at once and does nothing.
#pragma once

#include <cstdint>

void FehlerMeld(const int32_t &errorCode, const char &tag, const int32_t &tagLength);
void FehlerMeld(const char &routine, const int32_t &routineLength);
