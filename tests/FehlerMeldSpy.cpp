/*
 * Appends what both overloads are given to one shared list in call order, copying texts by passed
 * length, so no NUL is needed.
 */
#include "FehlerMeldSpy.h"

#include "FehlerMeld.h"

std::vector<FehlerMeldCall> fehlerMeldCalls;

void FehlerMeld(const int32_t &errorCode, const char &tag, const int32_t &tagLength) {
    fehlerMeldCalls.push_back({errorCode, std::string(&tag, static_cast<size_t>(tagLength))});
}

void FehlerMeld(const char &routine, const int32_t &routineLength) {
    fehlerMeldCalls.push_back({0, std::string(&routine, static_cast<size_t>(routineLength))});
}
