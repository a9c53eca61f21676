// Reading the listing tool's output: the line reader, the four kinds of line,
// and the piece table's growth.
#include "Listing.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A listing line: name in 1-20, code in 22-24 and 26.
std::string pieceLine(const std::string &name, const std::string &code) {
    // A name over 20 characters loses its end here, a shorter one is filled with blanks. The code
    // is split around the blank at position 25, so "012A" puts "012" in 22-24 and "A" in 26. It
    // needs at least three characters, as substr(3, 1) throws on a shorter one.
    std::string line = name;
    line.resize(20, ' ');
    line += ' ';
    line += code.substr(0, 3);
    line += ' ';
    line += code.substr(3, 1);
    line += "  1999-01-01";
    return line;
}

const std::string header = "Gerber Teileliste Bereich TEST";
const std::string separator = std::string(20, '-') + "----" + std::string(12, '-');

// Needs a running test, since current_test_info() is null outside one. Within a test a name may be
// used again once the earlier object is gone.
struct ScratchFile {
    std::string path;
    // Named after the running test, so that tests run side by side never share one.
    explicit ScratchFile(const std::string &name, const std::string &content)
        : path(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               name) {
        // Binary mode, or Windows would write each LF as CR LF and the cases on line ends would no
        // longer hold the bytes they spell out.
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    // Runs at the end of the caller's scope, so the helpers close the listing before that: Windows
    // does not delete an open file.
    ~ScratchFile() { std::remove(path.c_str()); }
};

std::vector<std::string> readAllLines(const std::string &content) {
    ScratchFile file("listing_lines.tmp", content);
    // One object serves all calls, so listingOpen has to start it afresh; anything left from the
    // content before would show in the next one's lines.
    static ListingFile f;
    // The length handed over counts the NUL after the path. EXPECT rather than ASSERT, because
    // ASSERT can only leave a void function.
    EXPECT_TRUE(listingOpen(f, Text{file.path.c_str(), int32_t(file.path.size() + 1)}));
    std::vector<std::string> lines;
    ListingLine line;
    while (listingReadLine(f, line))
        lines.push_back(std::string(line.ch, LINE_LENGTH));
    std::fclose(f.file);
    return lines;
}

// s must not be longer than LINE_LENGTH: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string &s) {
    return s + std::string(LINE_LENGTH - s.size(), ' ');
}

struct Table {
    PieceTable t;
    explicit Table(int32_t capacity) : t{capacity, 0, allocateEntries(capacity)} {}
    // Frees the entries t holds at the end, which after a growth need not be those from the
    // constructor. A Table must not be copied, or they would be freed twice.
    ~Table() { releaseEntries(t.entries); }
};

std::string nameOf(PieceTable &t, int32_t i) {
    return std::string(pieceEntry(t, i).pieceName.ch, 20);
}
std::string codeOf(PieceTable &t, int32_t i) {
    return std::string(pieceEntry(t, i).pieceCode.ch, 4);
}

ListingResult readInto(PieceTable &t, const std::string &content, int32_t &passes) {
    ScratchFile file("listing_table.tmp", content);
    static ListingFile f;
    EXPECT_TRUE(listingOpen(f, Text{file.path.c_str(), int32_t(file.path.size() + 1)}));
    const ListingResult r = readListing(f, t, passes);
    std::fclose(f.file);
    return r;
}

std::string listing(int pieces) {
    std::string s = header + "\r\n" + separator + "\r\n";
    for (int i = 1; i <= pieces; ++i) {
        char name[21], code[5];
        std::snprintf(name, sizeof name, "TEIL-%04d", i);
        std::snprintf(code, sizeof code, "%04d", i % 10000);
        s += pieceLine(name, code) + "\r\n";
    }
    return s;
}

} // namespace

// LF ends a line and CR ends its text: after a CR everything up to the LF is dropped, so
// "ab\rxyz\ncd" gives "ab" and "cd". A last line counts without its LF, but a final LF does not
// start a further line.
TEST(ListingReader, LineEndsAndLengths) {
    struct {
        const char *what;
        std::string content;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "ab\ncd\n", {"ab", "cd"}},
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"last line without line end", "ab\ncd", {"ab", "cd"}},
        {"CR inside ends the text", "ab\rxyz\ncd", {"ab", "cd"}},
        {"CR alone at the end", "ab\r", {"ab"}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"empty file", "", {}},
        {"NUL kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> expected;
        for (const std::string &l : c.lines)
            expected.push_back(padded(l));
        EXPECT_EQ(readAllLines(c.content), expected) << c.what;
    }
}

TEST(ListingReader, LongLinesAreCutAndTheNextLineFollows) {
    const std::string longLine(300, 'x');
    const std::string exact(256, 'y');
    const auto lines =
        readAllLines(longLine + "\n" + exact + "\r\nnext\n" + std::string(200000, 'z') + "\nlast");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(256, 'x'));
    EXPECT_EQ(lines[1], exact);
    EXPECT_EQ(lines[2], padded("next"));
    EXPECT_EQ(lines[3], std::string(256, 'z')); // across buffer refills
    EXPECT_EQ(lines[4], padded("last"));
}

TEST(ListingReader, LinesAcrossBufferBoundaries) {
    // Lines of every length around the buffer's size land on every offset.
    std::string content;
    std::vector<std::string> expected;
    for (int i = 0; content.size() < 3 * LISTING_BUFFER; ++i) {
        std::string l(static_cast<size_t>(i % 300), static_cast<char>('a' + i % 26));
        content += l + (i % 2 ? "\r\n" : "\n");
        expected.push_back(l.size() > 256 ? l.substr(0, 256) : padded(l));
    }
    EXPECT_EQ(readAllLines(content), expected);
}

// Dashes in 21-24 make a separator, whether one was seen before or not. Any other line before the
// first separator is a header. After it a blank at 26 makes filler, and another character there,
// even a tab, makes a piece.
TEST(ClassifyLine, KindsInTheirOrder) {
    struct {
        const char *what;
        std::string line;
        bool separatorSeen;
        LineKind kind;
    } cases[] = {
        {"separator", separator, false, LINE_SEPARATOR},
        {"separator again, with position 26 set", separator + "xx", true, LINE_SEPARATOR},
        {"header with position 26 set", pieceLine("HEAD", "123A"), false, LINE_HEADER},
        {"filler: blank at 26", pieceLine("FILL", "123 "), true, LINE_FILLER},
        {"short line", "TEIL-1               12", true, LINE_FILLER},
        {"piece", pieceLine("TEIL-1", "123A"), true, LINE_PIECE},
        {"tab at 26 is a piece", std::string(25, ' ') + "\t", true, LINE_PIECE},
        {"only 21-24 count for the separator", "                    x----", true, LINE_FILLER},
    };
    for (const auto &c : cases) {
        ListingLine line;
        std::string s = c.line;
        s.resize(LINE_LENGTH, ' ');
        std::memcpy(line.ch, s.data(), LINE_LENGTH);
        EXPECT_EQ(classifyLine(line, c.separatorSeen), c.kind) << c.what;
    }
}

TEST(ReadListing, PiecesAfterTheSeparatorInOrder) {
    std::string content = header + "\r\n" + pieceLine("HEADPIECE", "999X") + "\r\n" + separator +
                          "\n" + pieceLine("TEIL-A", "012A") + "\n" + "   Summe\n" +
                          pieceLine("TEIL-B", "3459") + "\r\n" + separator + "\n" +
                          pieceLine("TEIL-C", "777Z");
    // The first "777" is TEIL-C's code, which begins at position 22, so the "#" lands between name
    // and code.
    content[content.find("777") - 1] = '#'; // position 21 is not read
    Table table(10);
    int32_t passes = 0;
    EXPECT_EQ(readInto(table.t, content, passes), LISTING_READ);
    ASSERT_EQ(table.t.count, 3);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(nameOf(table.t, 1), "TEIL-A              ");
    EXPECT_EQ(codeOf(table.t, 1), "012A");
    EXPECT_EQ(codeOf(table.t, 2), "3459");
    EXPECT_EQ(nameOf(table.t, 3), "TEIL-C              ");
    EXPECT_EQ(codeOf(table.t, 3), "777Z");
}

TEST(ReadListing, NoSeparatorNoPieces) {
    Table table(1);
    int32_t passes = 0;
    readInto(table.t, header + "\n" + pieceLine("X", "1234") + "\n", passes);
    EXPECT_EQ(table.t.count, 0);
    readInto(table.t, "", passes);
    EXPECT_EQ(table.t.count, 0);
    readInto(table.t, header + "\n" + separator.substr(0, 22), passes); // ends inside the separator
    EXPECT_EQ(table.t.count, 0);
}

// The first pass counts the pieces and fills the table as far as it goes. When some are left over,
// the table grows to their count plus 100 and a second pass fills it: 230 pieces in 105 entries
// give 330 and two passes, 105 in 105 need one.
TEST(ReadListing, GrowsOnceToCountPlus100) {
    struct {
        int pieces;
        int32_t capacityBefore, capacityAfter, passes;
    } cases[] = {
        {5, 1, 105, 2},     {3, 105, 105, 1}, {105, 105, 105, 1},
        {230, 105, 330, 2}, {0, 1, 1, 1},     {106, 105, 206, 2},
    };
    for (const auto &c : cases) {
        Table table(c.capacityBefore);
        int32_t passes = 0;
        EXPECT_EQ(readInto(table.t, listing(c.pieces), passes), LISTING_READ) << c.pieces;
        EXPECT_EQ(table.t.count, c.pieces) << c.pieces;
        EXPECT_EQ(table.t.capacity, c.capacityAfter) << c.pieces;
        EXPECT_EQ(passes, c.passes) << c.pieces;
        if (c.pieces > 0) {
            EXPECT_EQ(nameOf(table.t, c.pieces).substr(0, 9),
                      "TEIL-" + std::string(4 - std::to_string(c.pieces).size(), '0') +
                          std::to_string(c.pieces));
        }
    }
}

TEST(ReadListing, FailedGrowthKeepsWhatIsHeld) {
    Table table(3);
    // Set only after the table has its own three entries, and put back right after the read, as
    // the hook is shared by the whole program. 80 pieces ask for 180 entries, which the limit
    // refuses.
    testHooks.pieceAllocationLimit = 50;
    int32_t passes = 0;
    const ListingResult r = readInto(table.t, listing(80), passes);
    testHooks.pieceAllocationLimit = -1;
    EXPECT_EQ(r, LISTING_OUT_OF_STORE);
    EXPECT_EQ(table.t.capacity, 3);
    EXPECT_EQ(table.t.count, 3); // never more than the storage really held
    EXPECT_EQ(nameOf(table.t, 3).substr(0, 9), "TEIL-0003");
}

TEST(ListingFile, CloseLetsGoOfTheFile) {
    {
        std::FILE *f = std::fopen("listing_delete.tmp", "wb");
        std::fputs("x\n", f);
        std::fclose(f);
    }
    static ListingFile lf;
    ASSERT_TRUE(listingOpen(lf, litz("listing_delete.tmp")));
    EXPECT_TRUE(listingClose(lf));
    EXPECT_EQ(lf.file, nullptr);
    // Under Windows an open file cannot be deleted: the scratch file's
    // deletion after the listing needs the close.
    EXPECT_EQ(std::remove("listing_delete.tmp"), 0);
    EXPECT_FALSE(listingOpen(lf, litz("listing_delete.tmp")));
}

TEST(ReadListing, HostileListings) {
    const std::string sep = header + "\n" + separator + "\n";
    std::string binary = sep;
    // 37 is odd, so i * 37 runs through all 256 byte values, 16 times in 4096 bytes, with LF, CR
    // and NUL among them.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);
    std::string million = sep;
    // Pieces at i = 0, 100000 and so on to 900000 make ten; the other lines are filler.
    for (int i = 0; i < 1000000; ++i)
        million += (i % 100000 == 0) ? pieceLine("VIEL", "0001") + "\n" : std::string("x\n");
    // The long line is cut to 256 letters and has an "A" at 26, so it counts as a piece. With CR
    // alone the first CR ends the text and no LF follows, which leaves one header line.
    struct {
        const char *what;
        std::string content;
        int32_t pieces;
    } cases[] = {
        {"0 bytes", "", 0},
        {"binary bytes and NULs", binary, -1}, // whatever it finds, within the table
        {"10 MB line without a line end", sep + std::string(10 * 1024 * 1024, 'A'), 1},
        {"a million lines", million, 10},
        {"CR-only line ends: one line", header + "\r" + separator + "\r" + pieceLine("X", "1234"),
         0},
        {"ends inside the separator line", header + "\n" + separator.substr(0, 22), 0},
        {"only a separator", separator, 0},
    };
    for (const auto &c : cases) {
        Table table(1);
        int32_t passes = 0;
        EXPECT_EQ(readInto(table.t, c.content, passes), LISTING_READ) << c.what;
        if (c.pieces >= 0) {
            EXPECT_EQ(table.t.count, c.pieces) << c.what;
        }
        EXPECT_LE(table.t.count, table.t.capacity) << c.what;
        EXPECT_LE(passes, 2) << c.what;
    }
}
