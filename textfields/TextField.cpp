/*
 * Builds, compares and searches blank-padded texts by explicit lengths, since no terminator marks
 * their end. The two concatenations treat overflow differently: concatRange cuts to its target
 * range, while concatTemp gives up the whole result.
 */
#include "TextField.h"

#include <cstdlib>
#include <cstring>

void concatRange(const TextRef &f, const int32_t &a, const int32_t &b,
                 const std::initializer_list<Text> &pieces) {
    const int32_t l = b - a + 1;
    if (l <= 0)
        return;
    // All pieces are read into the scratch text before F is written, so a
    // piece may be a range of F itself.
    char local[1024];
    char *scratch = local;
    if (l > static_cast<int32_t>(sizeof local)) {
        scratch = static_cast<char *>(std::malloc(static_cast<size_t>(l)));
        // F stays as it was when no scratch memory is available.
        if (scratch == nullptr)
            return;
    }
    int32_t used = 0;
    for (const Text &piece : pieces) {
        const int32_t k = piece.len < 0 ? 0 : piece.len;
        const int32_t room = l - used;
        const int32_t take = k < room ? k : room;
        if (take > 0)
            std::memcpy(scratch + used, piece.at, static_cast<size_t>(take));
        used += take;
        if (take < k)
            break; // a piece that did not fit ends the concatenation
    }
    // With F[3..7] and the pieces "ab" and "cd", l is 5 and used is 4, so one blank follows. A
    // full range gets none.
    std::memset(scratch + used, ' ', static_cast<size_t>(l - used));
    std::memcpy(f.at + (a - 1), scratch, static_cast<size_t>(l));
    if (scratch != local)
        std::free(scratch);
}

// Pieces are copied straight into result, so none may overlap it, unlike the pieces of
// concatRange.
void concatTemp(TempText &result, const std::initializer_list<Text> &pieces) {
    int32_t total = 0;
    for (const Text &piece : pieces)
        if (piece.len > 0)
            total += piece.len;
    if (total > TEMP_TEXT_MAX) {
        result.ch[0] = '\0';
        result.len = 0;
        return;
    }
    int32_t used = 0;
    for (const Text &piece : pieces) {
        if (piece.len <= 0)
            continue;
        std::memcpy(result.ch + used, piece.at, static_cast<size_t>(piece.len));
        used += piece.len;
    }
    result.len = used;
}

bool textNotEquals(const Text &x, const int32_t &m, const Text &y, const int32_t &n) {
    return !textEquals(x, m, y, n);
}

int32_t textIndex(const Text &t, const int32_t &n, const Text &p, const int32_t &m,
                  const SearchDirection &direction) {
    if (m > n)
        return 0;
    // An empty P matches before the first character or after the last: with n = 5, 1 from the
    // front and 6 from the back.
    if (m == 0) {
        if (n == 0)
            return 1;
        return direction == FROM_FRONT ? 1 : n + 1;
    }
    // The last start at which P still fits: n = 10 and m = 3 give 8.
    const int32_t last = n - m + 1;
    const size_t width = static_cast<size_t>(m);
    if (direction == FROM_FRONT) {
        const char *at = t.at;
        const char *end = t.at + last; // one past the last start position
        while (at < end) {
            // memchr skips to the next possible start. Stopping at end keeps the memcmp below
            // inside T[1..n].
            const void *hit = std::memchr(at, p.at[0], static_cast<size_t>(end - at));
            if (hit == nullptr)
                return 0;
            at = static_cast<const char *>(hit);
            if (std::memcmp(at, p.at, width) == 0)
                return static_cast<int32_t>(at - t.at) + 1;
            // One step only, as matches may overlap a failed try: "aab" in "aaab" fails at 1 and
            // is found at 2.
            ++at;
        }
        return 0;
    }
    for (int32_t i = last; i >= 1; --i)
        if (t.at[i - 1] == p.at[0] && std::memcmp(t.at + (i - 1), p.at, width) == 0)
            return i;
    return 0;
}

// Blanks inside the text count: "ab c  " with n = 6 gives 4. A blank text or n below 1 gives 0.
int16_t nlaenge(const Text &t, const int16_t &n) {
    for (int32_t i = n; i >= 1; --i)
        if (t.at[i - 1] != ' ' && t.at[i - 1] != '\0')
            return static_cast<int16_t>(i);
    return 0;
}
