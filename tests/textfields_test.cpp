// Text fields: the byte-level effect of every operation and text routine.
#include "FehlerMeldSpy.h"
#include "Klegro.h"
#include "Nsuche.h"
#include "TextField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Fills all N bytes with '#' before copying, so bytes that the content doesn't reach stay visible
// in a comparison. The copy stops at N and brings no NUL along: field<5>("abc") would hold
// "abc##".
template <int32_t N> TextField<N> field(const char *content) {
    TextField<N> f;
    std::memset(f.ch, '#', N);
    std::memcpy(f.ch, content, std::strlen(content) < size_t(N) ? std::strlen(content) : size_t(N));
    return f;
}

// Takes N bytes regardless of their values, so an embedded NUL or a trailing blank counts in the
// comparison instead of ending the string.
template <int32_t N> std::string str(const TextField<N> &f) {
    return std::string(f.ch, N);
}

// A field with a guard byte after it, to see that nothing writes past N.
template <int32_t N> struct Guarded {
    // The order of the two members matters: the guard has to come after the field, where a write
    // to position N + 1 would land.
    TextField<N> f;
    char guard;
};

} // namespace

// Positions count from 1 and both ends belong to the range, so 1..5 is five characters and a range
// whose end lies before its start has none. Bytes outside the destination range must keep their
// old values, which is why the whole field is compared.
TEST(AssignRange, CutsFillsAndOverlaps) {
    struct {
        const char *dest;
        int32_t a, b;
        const char *src;
        int32_t c, d;
        const char *expected;
    } cases[] = {
        {"abcdefghij", 1, 5, "XY", 1, 2, "XY   fghij"},      // 2 into 5: 3 blanks
        {"abcdefghij", 1, 5, "1234567", 1, 7, "12345fghij"}, // 7 into 5: cut
        {"abcdefghij", 3, 2, "XY", 1, 2, "abcdefghij"},      // empty destination
        {"abcdefghij", 3, 1, "XY", 1, 2, "abcdefghij"},      // negative destination
        {"abcdefghij", 2, 4, "XY", 2, 1, "a   efghij"},      // empty source: blanks
        {"abcdefghij", 2, 4, "XY", 3, 1, "a   efghij"},      // negative source: blanks
        {"abcdefghij", 10, 10, "Z", 1, 1, "abcdefghiZ"},     // last position
    };
    for (const auto &c : cases) {
        TextField<10> f = field<10>(c.dest);
        assignRange(f.ref(), c.a, c.b, Text{c.src, int32_t(std::strlen(c.src))}, c.c, c.d);
        EXPECT_EQ(str(f), c.expected) << c.dest << " [" << c.a << ".." << c.b << "] := " << c.src
                                      << "[" << c.c << ".." << c.d << "]";
    }
}

// Source and destination overlap in both directions, because a plain byte loop that survives one
// direction destroys the other.
TEST(AssignRange, FromAnotherRangeOfItself) {
    TextField<12> f = field<12>("abcdefghijkl");
    // Shifts left by two: positions 3 to 12 land on 1 to 10, and 11 and 12 keep their old "kl".
    assignRange(f.ref(), 1, 10, f.text(), 3, 12);
    EXPECT_EQ(str(f), "cdefghijklkl");
    TextField<12> g = field<12>("abcdefghijkl");
    // Shifts right by two. A front-to-back byte loop would read bytes it had already replaced and
    // give "abababababab".
    assignRange(g.ref(), 3, 12, g.text(), 1, 10);
    EXPECT_EQ(str(g), "ababcdefghij");
}

TEST(ConcatRange, CutsFillsAndReadsItsOwnRanges) {
    TextField<10> f = field<10>("##########");
    concatRange(f.ref(), 1, 10, {lit("abcde"), lit("fghij"), lit("klm")});
    EXPECT_EQ(str(f), "abcdefghij"); // 13 characters: the first 10
    concatRange(f.ref(), 1, 10, {lit("abc"), lit("def")});
    EXPECT_EQ(str(f), "abcdef    "); // 6 characters and 4 blanks
    concatRange(f.ref(), 1, 10, {lit("abcd"), lit("efgh"), lit("ijkl"), lit("Z")});
    EXPECT_EQ(str(f), "abcdefghij"); // a piece that does not fit ends it, "Z" included
    TextField<10> g = field<10>("0123456789");
    // The last piece reads positions 1 to 3, which the first piece overwrites. Written straight
    // into the field, the result would be "56789-567 " instead of "56789-012 ".
    concatRange(g.ref(), 1, 10, {g.text(6, 10), lit("-"), g.text(1, 3)});
    EXPECT_EQ(str(g), "56789-012 "); // own ranges as they were before
    TextField<10> h = field<10>("0123456789");
    concatRange(h.ref(), 4, 3, {lit("abc")});
    EXPECT_EQ(str(h), "0123456789"); // empty range: nothing written
    // The range 2..5 has four positions: "ab" and "c" fill three, the fourth becomes a blank, and
    // positions 1 and 6 to 10 stay.
    concatRange(h.ref(), 2, 5, {lit("ab"), Text{"xyz", -2}, h.text(9, 8), lit("c")});
    EXPECT_EQ(str(h), "0abc 56789"); // empty and negative pieces add nothing
}

// The result's length is the sum of the positive piece lengths, up to 1024 characters. One more
// gives an empty result, not a cut one: 1000 + 10 + 14 fits, 1000 + 10 + 15 doesn't.
TEST(ConcatTemp, ExactLengthWithoutFill) {
    TextField<6> folder = field<6>("C_DATA");
    const std::string k1000(1000, 'k');
    const std::string k1023(1023, 'k');
    const Text thousand{k1000.data(), 1000};
    const Text oneShort{k1023.data(), 1023};
    struct {
        const char *what;
        std::initializer_list<Text> pieces;
        // A NUL supplied by a piece is counted: the file path has 2 + 6 + 1 + 4 + 5 = 18 bytes,
        // hence the explicit length in its expected string.
        std::string expected; // empty: the empty result, its first byte a NUL
    } cases[] = {
        {"file path with its NUL",
         {lit(".\\"), folder.text(1, 6), lit("\\"), lit("0123"), litz(".epn")},
         std::string(".\\C_DATA\\0123.epn\0", 18)},
        {"empty and negative pieces",
         {lit("ab"), folder.text(4, 3), Text{"xy", -1}, lit("c")},
         "abc"},
        {"1023 and 1: exactly 1024", {oneShort, lit("z")}, k1023 + "z"},
        {"1024 in three pieces",
         {thousand, lit("0123456789"), part(thousand, 1, 14)},
         k1000 + "0123456789" + std::string(14, 'k')},
        {"1024 with empty pieces around it",
         {Text{"x", 0}, oneShort, lit("z"), Text{"y", -4}},
         k1023 + "z"},
        {"1025 in two pieces", {oneShort, lit("yz")}, ""},
        {"1025 in three pieces", {thousand, lit("0123456789"), part(thousand, 1, 15)}, ""},
        {"1025 with a NUL last", {oneShort, litz("z")}, ""},
    };
    for (const auto &c : cases) {
        TempText t;
        // The buffer and the length start with values no case expects, so a call that leaves
        // either untouched shows up.
        std::memset(t.ch, '#', sizeof t.ch);
        t.len = -1;
        concatTemp(t, c.pieces);
        // Has to stop the test on a mismatch, since the next line reads t.len bytes and a leftover
        // -1 would become a huge size_t.
        ASSERT_EQ(t.len, int32_t(c.expected.size())) << c.what;
        EXPECT_EQ(std::string(t.ch, size_t(t.len)), c.expected) << c.what;
        if (c.expected.empty()) {
            EXPECT_EQ(t.ch[0], '\0') << c.what;
        }
    }
}

// The shorter text is compared as if blanks followed it up to the longer length, whichever side it
// is on.
TEST(TextEquals, BlankExtensionNotNul) {
    struct {
        std::string x, y;
        int32_t m, n;
        bool equal;
    } cases[] = {
        {"ab", "ab   ", 2, 5, true},
        {"ab", std::string("ab \0 ", 5), 2, 5, false}, // a NUL is not a blank
        {"ab   ", "ab", 5, 2, true},
        {"", "    ", 0, 4, true},
        {"", "   x", 0, 4, false},
        {"zz", "    ", -3, 4, true}, // a negative length counts as 0
        {"ab", "aB", 2, 2, false},   // case matters
        {"abc", "abd", 3, 3, false},
        {"", "", 0, 0, true},
    };
    for (const auto &c : cases) {
        // The view carries the string's real size while the compared length is passed separately,
        // which lets "zz" be tested with a length of -3.
        const Text x{c.x.data(), int32_t(c.x.size())};
        const Text y{c.y.data(), int32_t(c.y.size())};
        EXPECT_EQ(textEquals(x, c.m, y, c.n), c.equal) << "'" << c.x << "' vs '" << c.y << "'";
        // Checked on the same inputs so that the two functions can't drift apart.
        EXPECT_EQ(textNotEquals(x, c.m, y, c.n), !c.equal) << "'" << c.x << "' vs '" << c.y << "'";
    }
}

// The result is the 1-based start of the match, or 0 for none. An empty pattern matches at 1 from
// the front and just past the end from the back, so "abcd" gives 5. Matches may overlap: "aa" is
// found at 3 in "aaaa" from the back.
TEST(TextIndex, FrontBackAndEmptyPattern) {
    struct {
        const char *t;
        const char *p;
        SearchDirection dir;
        int32_t expected;
    } cases[] = {
        {"xabxab", "ab", FROM_FRONT, 2}, {"xabxab", "ab", FROM_BACK, 5},
        {"abxxxx", "ab", FROM_FRONT, 1}, {"abxxxx", "ab", FROM_BACK, 1},
        {"ab", "abc", FROM_FRONT, 0},    {"abcd", "", FROM_BACK, 5},
        {"abcd", "", FROM_FRONT, 1},     {"", "", FROM_BACK, 1},
        {"", "", FROM_FRONT, 1},         {"aaaa", "aa", FROM_BACK, 3},
        {"abcd", "cd", FROM_FRONT, 3},   {"abcd", "x", FROM_FRONT, 0},
    };
    for (const auto &c : cases) {
        const int32_t n = int32_t(std::strlen(c.t)), m = int32_t(std::strlen(c.p));
        EXPECT_EQ(textIndex(Text{c.t, n}, n, Text{c.p, m}, m, c.dir), c.expected)
            << "'" << c.p << "' in '" << c.t << "' " << (c.dir == FROM_FRONT ? "front" : "back");
    }
}

// The length is found from position n backwards, so a NUL or blank before the last other character
// counts: "a\0b" has length 3, while "ab \0 " shrinks from 5 to 2. A count of 0 or less gives 0.
TEST(Nlaenge, SkipsOnlyTrailingBlanksAndNuls) {
    struct {
        std::string t;
        int16_t n;
        int16_t expected;
    } cases[] = {
        {std::string(" \0 \0", 4), 4, 0},
        {std::string("a\0b", 3), 3, 3},
        {std::string("ab \0 ", 5), 5, 2},
        {"abc", 0, 0},
        {"abc", -4, 0},
        {"abc", 2, 2},
        {std::string("\0\0x", 3), 3, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nlaenge(Text{c.t.data(), int32_t(c.t.size())}, c.n), c.expected)
            << "'" << c.t << "' n=" << c.n;
}

TEST(KleGro, ConvertsExactlyPositionsOneToN) {
    struct {
        std::string before;
        int16_t n;
        std::string after;
    } cases[] = {
        {"abcd", 1, "Abcd"},
        {"abcd", 4, "ABCD"},
        {"abcd", 0, "abcd"},
        {std::string("a\0cd", 4), 4, std::string("A\0cD", 4)}, // a NUL stops the text call
        {"x1-z", 4, "X1-Z"},
        {"\xe4\xf6\xfc\xdf", 4, "\xc4\xd6\xdc\xdf"}, // umlauts; the sharp s has no capital
    };
    for (const auto &c : cases) {
        Guarded<4> g;
        // Copies four bytes by count, not up to a NUL, so each case's text must be exactly four
        // bytes long.
        std::memcpy(g.f.ch, c.before.data(), 4);
        g.guard = 'q';
        KleGro(g.f.ref(), c.n);
        EXPECT_EQ(str(g.f), c.after) << "'" << c.before << "' n=" << c.n;
        EXPECT_EQ(g.guard, 'q') << "the byte after the field was written";
    }
}

TEST(KleGro, NegativeCountReportsTwiceAndChangesNothing) {
    TextField<4> f = field<4>("abcd");
    // The record of reported errors is shared and keeps earlier entries, so it is emptied before
    // each part that checks it.
    fehlerMeldCalls.clear();
    KleGro(f.ref(), -1);
    EXPECT_EQ(str(f), "abcd");
    // Stops here if the count differs, because the lines below index into the record. The expected
    // order is the called function's name first, then GroKleGro.
    ASSERT_EQ(fehlerMeldCalls.size(), 2u);
    EXPECT_EQ(fehlerMeldCalls[0].text, "KleGro");
    EXPECT_EQ(fehlerMeldCalls[1].text, "GroKleGro");
    fehlerMeldCalls.clear();
    GroKle(f.ref(), -2);
    ASSERT_EQ(fehlerMeldCalls.size(), 2u);
    EXPECT_EQ(fehlerMeldCalls[0].text, "GroKle");
    fehlerMeldCalls.clear();
    // Zero is a valid count: it converts nothing and, unlike a negative one, reports nothing.
    KleGro(f.ref(), 0);
    EXPECT_TRUE(fehlerMeldCalls.empty());
}

// One field runs through all three calls, so each expected value depends on the call before it.
TEST(GroKle, LowerCaseAndModes) {
    TextField<5> f = field<5>("AbC-Z");
    GroKle(f.ref(), 5);
    EXPECT_EQ(str(f), "abc-z");
    // Mode 0 gives capitals, here for the first three positions; the "z" at position 5 stays
    // small.
    GroKleGro(f.ref(), 3, 0);
    EXPECT_EQ(str(f), "ABC-z");
    GroKleGro(f.ref(), 5, 7); // any mode but 0 is lower case
    EXPECT_EQ(str(f), "abc-z");
}

TEST(Nsuche, FrontBackAndCounts) {
    const Text t = lit("xabxab");
    const Text p = lit("ab");
    fehlerMeldCalls.clear();
    EXPECT_EQ(nsuche(t, 6, p, 2), 2);
    EXPECT_EQ(nsuche_H(t, 6, p, 2), 5);
    EXPECT_EQ(nsuche(lit("abxxxx"), 6, p, 2), 1);
    EXPECT_EQ(nsuche(lit("a"), 1, p, 2), 0);
    EXPECT_EQ(nsuche(t, 0, p, 2), 0);
    // A pattern count of exactly 0 is answered with 0, unlike the empty pattern in textIndex, and
    // isn't reported.
    EXPECT_EQ(nsuche_H(t, 6, p, 0), 0);
    EXPECT_TRUE(fehlerMeldCalls.empty());
    // Negative counts are reported, then taken as 0.
    EXPECT_EQ(nsuche(t, 6, p, -1), 1);
    // Gives the text count plus one, 6 + 1 = 7, the position just past the end.
    EXPECT_EQ(nsuche_H(t, 6, p, -1), 7);
    EXPECT_EQ(nsuche(t, -1, p, -1), 1);
    EXPECT_EQ(nsuche_H(t, -1, p, 2), 0);
    // Four calls with a negative count make four reports: the call where both counts are negative
    // reports once.
    ASSERT_EQ(fehlerMeldCalls.size(), 4u);
    EXPECT_EQ(fehlerMeldCalls[0].text, "nsuche");
    EXPECT_EQ(fehlerMeldCalls[1].text, "nsuche_H");
    EXPECT_EQ(fehlerMeldCalls[3].text, "nsuche_H");
}
