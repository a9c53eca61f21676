// A recording error hook for tests, linked instead of the program's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FehlerMeldCall {
    int32_t errorCode; // 0 for the routine-name form
    std::string text;  // the routine's name or the tag
};

extern std::vector<FehlerMeldCall> fehlerMeldCalls;
