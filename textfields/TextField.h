// Fixed-length, blank-padded text fields and the operations on them.
//
// Every text of the program lives in a TextField<N>: exactly N one-byte
// characters, positions 1 to N, no terminator, no stored length. Routines
// receive texts as views: the address of position 1 and a length. A range
// F[a..b] is the view {&F[a], b - a + 1}, or length 0 when that is negative.
//
// No operation checks positions against a field's length; callers keep them
// inside the field.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

// A text that is only read: its position 1 and its length.
struct Text {
    const char *at;
    int32_t len;
};

// A text that is written through: its position 1 and its declared length.
struct TextRef {
    char *at;
    int32_t len;
};

inline int32_t rangeLength(int32_t a, int32_t b) {
    return b - a + 1 < 0 ? 0 : b - a + 1;
}

template <int32_t N> struct TextField {
    char ch[N];

    char &pos(int32_t i) { return ch[i - 1]; }
    const char &pos(int32_t i) const { return ch[i - 1]; }
    Text text() const { return Text{ch, N}; }
    Text text(int32_t a, int32_t b) const { return Text{ch + (a - 1), rangeLength(a, b)}; }
    TextRef ref() { return TextRef{ch, N}; }
    TextRef ref(int32_t a, int32_t b) { return TextRef{ch + (a - 1), rangeLength(a, b)}; }
};

// Positions c..d of a text, as a text of its own (a piece of a concatenation).
inline Text part(const Text &s, int32_t c, int32_t d) {
    return Text{s.at + (c - 1), rangeLength(c, d)};
}

// A literal, without the compiler's terminating NUL: lit("abc") has length 3.
template <int32_t K> Text lit(const char (&s)[K]) {
    return Text{s, K - 1};
}

// A literal that ends in a NUL counted in its length: litz(".epn") has length 5.
template <int32_t K> Text litz(const char (&s)[K]) {
    return Text{s, K};
}

// F[a..b] := S[c..d]; blank-filled or cut; S may overlap F. Inline, so that
// the constant ranges of the listing's columns become plain moves.
inline void assignRange(const TextRef &f, const int32_t &a, const int32_t &b, const Text &s,
                        const int32_t &c, const int32_t &d) {
    const int32_t l = b - a + 1;
    if (l <= 0)
        return;
    const int32_t k = rangeLength(c, d);
    char *dst = f.at + (a - 1);
    if (k >= l) {
        std::memmove(dst, s.at + (c - 1), static_cast<size_t>(l));
        return;
    }
    if (k > 0)
        std::memmove(dst, s.at + (c - 1), static_cast<size_t>(k));
    std::memset(dst + k, ' ', static_cast<size_t>(l - k));
}

// Equality as if the shorter text were extended with blanks.
inline bool textEquals(const Text &x, const int32_t &m, const Text &y, const int32_t &n) {
    const int32_t mm = m < 0 ? 0 : m;
    const int32_t nn = n < 0 ? 0 : n;
    const int32_t k = mm < nn ? mm : nn;
    for (int32_t i = 0; i < k; ++i)
        if (x.at[i] != y.at[i])
            return false;
    const Text &longer = mm > nn ? x : y;
    const int32_t longerLength = mm > nn ? mm : nn;
    for (int32_t i = k; i < longerLength; ++i)
        if (longer.at[i] != ' ')
            return false;
    return true;
}

// F[a..b] := P1 + P2 + ... + Pk; blank-filled or cut; a piece may be a range of F.
void concatRange(const TextRef &f, const int32_t &a, const int32_t &b,
                 const std::initializer_list<Text> &pieces);

// The result of concatTemp: exactly the pieces' characters, no fill.
enum { TEMP_TEXT_MAX = 1024 };
struct TempText {
    char ch[TEMP_TEXT_MAX];
    int32_t len;
    Text text() const { return Text{ch, len}; }
};

// P1 + P2 + ... + Pk as a temporary text. Pieces that would not fit in
// TEMP_TEXT_MAX characters give an empty result (its first byte a NUL), so
// that nothing cut is ever handed on as if it were complete.
void concatTemp(TempText &result, const std::initializer_list<Text> &pieces);

bool textNotEquals(const Text &x, const int32_t &m, const Text &y, const int32_t &n);

enum SearchDirection { FROM_FRONT = 0, FROM_BACK = 1 };

// Position of P[1..m] in T[1..n], 0 when absent.
int32_t textIndex(const Text &t, const int32_t &n, const Text &p, const int32_t &m,
                  const SearchDirection &direction);

// Significant length of T[1..n]: trailing blanks and NULs do not count.
int16_t nlaenge(const Text &t, const int16_t &n);
