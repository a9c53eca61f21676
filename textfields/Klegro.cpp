#include "Klegro.h"

#include "CharCase.h"
#include "FehlerMeld.h"

void GroKleGro(const TextRef &t, const int32_t &n, const int32_t &mode) {
    if (n < 0) {
        FehlerMeld(*"GroKleGro", 9);
        return;
    }
    if (n == 0)
        return;
    // CharUpperA and CharLowerA want a NUL-terminated text, but T[n + 1] may
    // lie outside the field. So the last character is converted on its own
    // and T[n] holds the terminator meanwhile.
    char last[2] = {t.at[n - 1], '\0'};
    t.at[n - 1] = '\0';
    if (mode == 0) {
        charUpper(*t.at);
        charUpper(*last);
    } else {
        charLower(*t.at);
        charLower(*last);
    }
    t.at[n - 1] = last[0];
}

void KleGro(const TextRef &t, const int16_t &n) {
    if (n < 0)
        FehlerMeld(*"KleGro", 6);
    GroKleGro(t, static_cast<int32_t>(n), 0);
}

void GroKle(const TextRef &t, const int16_t &n) {
    if (n < 0)
        FehlerMeld(*"GroKle", 6);
    GroKleGro(t, static_cast<int32_t>(n), 1);
}
