#include "AliasRule.h"

#include "Nsuche.h"

bool shortNameReplaces(const Text &name, const int16_t &n) {
    const int16_t p = nsuche(name, n, lit("."), 1);
    if (n >= 13)
        return true;
    if (n >= 9 && p == 0)
        return true;
    if (p > 8)
        return true; // a dot at position 9 or later
    if (n + 1 - p > 4)
        return true; // more than three characters after the dot, or no dot and 4 or more
    return nsuche(name, n, lit(" "), 1) != 0;
}
