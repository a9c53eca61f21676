/*
 * Both searches report a negative count but still run, with that count taken as 0. They differ
 * only in the direction handed to textIndex.
 */
#include "Nsuche.h"

#include "FehlerMeld.h"

namespace {

int16_t search(const Text &t, const int16_t &n, const Text &p, const int16_t &m,
               const SearchDirection &direction) {
    // Without this test textIndex would report an empty P as found, at 1 or n + 1.
    if (n == 0 || m == 0)
        return 0;
    const int32_t nn = n < 0 ? 0 : n;
    const int32_t mm = m < 0 ? 0 : m;
    return static_cast<int16_t>(textIndex(t, nn, p, mm, direction));
}

} // namespace

int16_t nsuche(const Text &t, const int16_t &n, const Text &p, const int16_t &m) {
    if (n < 0 || m < 0)
        FehlerMeld(*"nsuche", 6);
    return search(t, n, p, m, FROM_FRONT);
}

int16_t nsuche_H(const Text &t, const int16_t &n, const Text &p, const int16_t &m) {
    if (n < 0 || m < 0)
        FehlerMeld(*"nsuche_H", 8);
    return search(t, n, p, m, FROM_BACK);
}
