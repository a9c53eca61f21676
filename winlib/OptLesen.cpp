/*
 * Ignores its four inputs; value and the result are both 0.
 */
#include "DirSuche.h"

int32_t OptLesen(const Text &, const int32_t &, const Text &, const int32_t &, int32_t &value) {
    value = 0;
    return 0;
}
