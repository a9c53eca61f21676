// Command lines, folder names and the rules for outside text in them.
#include "AliasRule.h"
#include "Befehl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives an area in the form the builders take: the text in front, blanks up to AREA_LENGTH and no
// NUL. The number of characters copied comes from the text alone, so a row's area must not be
// longer than the field. An empty text copies nothing and leaves a field of blanks.
AreaField area(const char *text) {
    AreaField a;
    std::memset(a.ch, ' ', AREA_LENGTH);
    std::memcpy(a.ch, text, std::strlen(text));
    return a;
}

// The command line as the process receives it: up to the first NUL.
std::string line(const CommandField &c) {
    // The search is bounded by COMMAND_LENGTH because the field is a plain array; a string
    // function would run past its end if the NUL were not there.
    const void *nul = std::memchr(c.ch, '\0', COMMAND_LENGTH);
    EXPECT_NE(nul, nullptr);
    const size_t n = static_cast<const char *>(nul) - c.ch;
    // Behind the NUL the field has to be blank up to its end. ListCommand fills the field with '#'
    // beforehand, so a builder that stops writing at the NUL shows up here. The message counts
    // positions from 1.
    for (size_t i = n + 1; i < COMMAND_LENGTH; ++i)
        EXPECT_EQ(c.ch[i], ' ') << "position " << i + 1 << " after the NUL";
    return std::string(c.ch, n);
}

// The area's length without its trailing blanks, which the folder and convert builders take as d:
// "C:DATA" gives 6, a field of blanks gives 0.
int16_t significant(const AreaField &a) {
    return nlaenge(a.text(), AREA_LENGTH);
}

} // namespace

// The length k passed in, not the text in the field, decides how much of the area goes into the
// line: "D:XY" with k = 3 gives "D:X", the same line as the row above it.
TEST(ListCommand, AreaAndRedirection) {
    struct {
        const char *area;
        int32_t k;
        const char *expected;
        const char *direct; // the tool's own line, where there is no interpreter
    } cases[] = {
        {"C:PROBE", 7, "command.com /c ctllist.exe C:PROBE > tmp.$$$", "ctllist.exe C:PROBE"},
        {"C:ABCDEFGH", 10, "command.com /c ctllist.exe C:ABCDEFGH > tmp.$$$",
         "ctllist.exe C:ABCDEFGH"},
        {"D:X", 3, "command.com /c ctllist.exe D:X > tmp.$$$", "ctllist.exe D:X"},
        {"D:XY", 3, "command.com /c ctllist.exe D:X > tmp.$$$", "ctllist.exe D:X"},
    };
    for (const auto &c : cases) {
        CommandField command;
        std::memset(command.ch, '#', COMMAND_LENGTH);
        buildListCommand(command, area(c.area), c.k);
        EXPECT_EQ(line(command), c.expected) << c.area;
        // Filled again, as the blanks that the first builder left behind its NUL would otherwise
        // hide a second builder that writes none.
        std::memset(command.ch, '#', COMMAND_LENGTH);
        buildDirectListCommand(command, area(c.area), c.k);
        EXPECT_EQ(line(command), c.direct) << c.area;
    }
}

// Takes one area through the whole chain in the order its parts depend on each other: the length
// d, the folder made from area and d, the two command lines made from area, folder and d, and last
// the arguments of one piece, put into the second line.
TEST(ConvertCommands, WorkedExample) {
    const AreaField a = area("C:DATA");
    const int32_t d = significant(a);
    // The builders below all take d, so a wrong length ends the test here instead of failing each
    // comparison after it.
    ASSERT_EQ(d, 6);
    FolderField folder;
    FolderPathField path;
    buildFolder(folder, path, a, d);
    // Folder and path are blank-padded fields, so they are compared over their full length. The
    // colon becomes an underscore: six characters and four blanks make 10, and the path's two
    // leading characters make 12.
    EXPECT_EQ(std::string(folder.ch, FOLDER_LENGTH), "C_DATA    ");
    EXPECT_EQ(std::string(path.ch, FOLDER_PATH_LENGTH), ".\\C_DATA    ");

    CommandField all;
    // The field's padding must not reach the command line: with d = 6 the closing backslash
    // follows "C_DATA" directly, without the four blanks.
    buildConvertAllCommand(all, a, folder, d);
    EXPECT_EQ(line(all), "command.com /c pce2epn.exe C:DATA -a -a .\\C_DATA\\");

    CommandField each;
    const int32_t p = buildConvertPieceCommand(each, a, folder, d);
    // The position of the first "#", counted from 1: the program part with its blank takes 27
    // characters, the area 6, the next blank is the 34th, so the placeholder starts at 35.
    EXPECT_EQ(p, 35);
    EXPECT_EQ(line(each), "command.com /c pce2epn.exe C:DATA ### # .\\C_DATA\\");
    TextField<4> code;
    std::memcpy(code.ch, "0123", 4);
    TextField<5> args;
    pieceArguments(args, code);
    // The five characters "012 4" replace the five of "### #" exactly, so the folder and the NUL
    // behind them stay where they are.
    putPieceArguments(each, p, args);
    EXPECT_EQ(line(each), "command.com /c pce2epn.exe C:DATA 012 4 .\\C_DATA\\");
}

TEST(ConvertCommands, FolderAndPlaceholderForEveryAreaLength) {
    struct {
        // For the area "" the folder field still gets its underscore at the second position, but
        // the command lines take d = 0 characters of it, which leaves two blanks after the
        // program's name and two backslashes after the dot.
        const char *area;
        const char *folder;
        const char *all;
        const char *each;
    } cases[] = {
        {"", " _        ", "command.com /c pce2epn.exe  -a -a .\\\\",
         "command.com /c pce2epn.exe  ### # .\\\\"},
        {"C:", "C_        ", "command.com /c pce2epn.exe C: -a -a .\\C_\\",
         "command.com /c pce2epn.exe C: ### # .\\C_\\"},
        {"M:ABCDEFGH", "M_ABCDEFGH", "command.com /c pce2epn.exe M:ABCDEFGH -a -a .\\M_ABCDEFGH\\",
         "command.com /c pce2epn.exe M:ABCDEFGH ### # .\\M_ABCDEFGH\\"},
        // A "#" in the area's name is not taken for the placeholder.
        {"M:A#B", "M_A#B     ", "command.com /c pce2epn.exe M:A#B -a -a .\\M_A#B\\",
         "command.com /c pce2epn.exe M:A#B 012 4 .\\M_A#B\\"},
    };
    for (const auto &c : cases) {
        const AreaField a = area(c.area);
        const int32_t d = significant(a);
        FolderField folder;
        FolderPathField path;
        buildFolder(folder, path, a, d);
        EXPECT_EQ(std::string(folder.ch, FOLDER_LENGTH), c.folder) << c.area;
        CommandField all;
        buildConvertAllCommand(all, a, folder, d);
        EXPECT_EQ(line(all), c.all) << c.area;
        CommandField each;
        const int32_t p = buildConvertPieceCommand(each, a, folder, d);
        // The place is reckoned from d and not searched for. For "M:A#B" d is 5 and p is 34, while
        // the first "#" of the line stands at 31, inside the area's name; a search from the front
        // would overwrite the name.
        EXPECT_EQ(p, 27 + d + 2) << c.area;
        // The row with "#" in its name is also filled in, to show that the name's own "#"
        // survives. The other rows are compared with the placeholder still in place.
        if (std::strchr(c.area, '#') != nullptr) {
            TextField<4> code;
            std::memcpy(code.ch, "0123", 4);
            TextField<5> args;
            pieceArguments(args, code);
            putPieceArguments(each, p, args);
        }
        EXPECT_EQ(line(each), c.each) << c.area;
    }
}

// The arguments are the code's first three characters, a blank, and the fourth character raised by
// one in the character set. It is no decimal sum: '9' becomes ':' and nothing carries into the
// third place. A blank among the first three is kept, so "12 0" gives two blanks in a row.
TEST(PieceArguments, FourthCharacterGoesUpByOne) {
    struct {
        const char *code;
        const char *args;
    } cases[] = {
        {"0123", "012 4"},
        {"1239", "123 :"},
        {"000A", "000 B"},
        {"12 0", "12  1"},
    };
    for (const auto &c : cases) {
        TextField<4> code;
        std::memcpy(code.ch, c.code, 4);
        TextField<5> args;
        pieceArguments(args, code);
        EXPECT_EQ(std::string(args.ch, 5), c.args) << c.code;
    }
}

TEST(SafeText, CommandLineCharacters) {
    struct {
        // A std::string, as one row holds a NUL in the middle: it is built with its length 5,
        // where a plain literal would end at "C:A".
        std::string text;
        // The position of the first character refused, counted from 1. "C:A%B%" has two of them
        // and gives 4, the first. Blanks, "#" and letters above 0x7F such as 0xC4 pass, control
        // characters and 0x7F do not.
        int32_t unsafeAt; // 0: safe
    } cases[] = {
        {"C:DATA", 0},
        {"C:MY DATA", 0},
        {"C:A#B-1_2", 0},
        {"C:\xc4RMEL", 0},
        {"C:A&B", 4},
        {"C:A|B", 4},
        {"C:A<B", 4},
        {"C:A>B", 4},
        {"C:A^B", 4},
        {"C:A\"B", 4},
        {"C:A%B%", 4},
        {"C:A\tB", 4},
        {std::string("C:A\0B", 5), 4},
        {"C:A\x7f", 4},
        {"&", 1},
        {"C:ABCDEFG&", 10},
        {"", 0},
    };
    for (const auto &c : cases) {
        // The cast is needed because braces do not accept a narrowing from size_t.
        const Text t{c.text.data(), int32_t(c.text.size())};
        EXPECT_EQ(commandTextUnsafeAt(t, int32_t(c.text.size())), c.unsafeAt)
            << "'" << c.text << "'";
        EXPECT_EQ(commandTextSafe(t, int32_t(c.text.size())), c.unsafeAt == 0)
            << "'" << c.text << "'";
    }
    // Only the first n characters count.
    EXPECT_TRUE(commandTextSafe(lit("C:AB&"), 4));
}

TEST(SafeText, FileNameParts) {
    // The device rows show how far the comparison goes: the part before the first dot counts,
    // without the blanks at its end and in either case, so "CON .txt" and "AuX.tar.gz" are
    // refused. A leading blank or dot makes another name, so " CON" and ".NUL" pass. The digit
    // after COM or LPT may also be one of the superscripts 0xB9, 0xB2 and 0xB3, while 0xB4 is
    // none. Dots alone are refused for one or two, not for three.
    struct {
        std::string text;
        bool safe;
    } cases[] = {
        {"TEIL-A", true},
        {"Vorderteil links", true},
        {"", true},
        {"...", true},
        {".x", true},
        {".", false},
        {"..", false},
        {"..\\x", false},
        {"a/b", false},
        {"C:x", false},
        {"a*", false},
        {"a?", false},
        {"a\"b", false},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
        {"a\x01", false},
        {". ", false}, // "." once trailing blanks are dropped
        // Names Windows reads as devices, in any case, with an extension,
        // blanks or dots after them.
        {"CON", false},
        {"PRN", false},
        {"AUX", false},
        {"NUL", false},
        {"nul", false},
        {"Con.txt", false},
        {"nul ", false},
        {"NUL.A", false},
        {"COM1..", false},
        {"CON .txt", false},
        {"AuX.tar.gz", false},
        {"COM1", false},
        {"com9", false},
        {"LPT1", false},
        {"lpt9.epn", false},
        {"COM0", false},
        {"LPT0", false},
        {"COM\xb9", false},
        {"COM\xb2", false},
        {"LPT\xb3.x", false},
        {"CONIN$", false},
        {"conout$", false},
        {"CONOUT$.TXT", false},
        {"NUL     ", false},
        // Near misses stay file names.
        {"CONX", true},
        {"COM10", true},
        {"NULL", true},
        {"AUXI", true},
        {"LPT", true},
        {"ACON", true},
        {"COM", true},
        {"COMA", true},
        {"LPT\xb4", true},
        {"CONIN", true},
        {"CONOUT$X", true},
        {".NUL", true},
        {" CON", true},
        {"XNUL.TXT", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            fileNamePartSafe(Text{c.text.data(), int32_t(c.text.size())}, int32_t(c.text.size())),
            c.safe)
            << "'" << c.text << "'";
}

TEST(SafeText, WhatAFileNamePartHoldsThatIsNoFileName) {
    // The report names what is wrong: the character and where it stands,
    // a control character, dots alone, a device's name.
    struct {
        std::string text;
        NamensFehler fehler;
        // Counted from 1, and 0 where no single character is at fault. The first offender decides
        // both the kind and the place: "a\x01/" is reported as a control character at 2, not as
        // the "/" at 3.
        int32_t at;
    } cases[] = {
        {"VORDERTEIL", NAMENSFEHLER_KEINER, 0},
        {"A/B", NAMENSFEHLER_ZEICHEN, 2},
        {"Teil 1:2", NAMENSFEHLER_ZEICHEN, 7},
        {"a?b*c", NAMENSFEHLER_ZEICHEN, 2},
        {"\"zitat\"", NAMENSFEHLER_ZEICHEN, 1},
        {"Tab\there", NAMENSFEHLER_STEUERZEICHEN, 4},
        {"Zeile\r\n", NAMENSFEHLER_STEUERZEICHEN, 6},
        {"a\x01/", NAMENSFEHLER_STEUERZEICHEN, 2},
        {".", NAMENSFEHLER_PUNKTE, 0},
        {"..  ", NAMENSFEHLER_PUNKTE, 0},
        {"CON", NAMENSFEHLER_GERAET, 0},
        {"Con.txt", NAMENSFEHLER_GERAET, 0},
        {"lpt1", NAMENSFEHLER_GERAET, 0},
    };
    for (const auto &c : cases) {
        // Starts at a value that no row expects, so a 0 afterwards proves that the function has
        // set it, also for a name without fault.
        int32_t at = -1;
        const Text t{c.text.data(), int32_t(c.text.size())};
        EXPECT_EQ(fileNamePartFault(t, t.len, at), c.fehler) << "'" << c.text << "'";
        EXPECT_EQ(at, c.at) << "'" << c.text << "'";
        // The yes-or-no form has to agree with the detailed one, or a name could be refused with
        // no reason to report.
        EXPECT_EQ(fileNamePartSafe(t, t.len), c.fehler == NAMENSFEHLER_KEINER) << c.text;
    }
}

// The rows fit one reckoning: the short name replaces the long one if there is a blank, if the dot
// stands after position 8, or if more than three characters follow the dot. A name without a dot
// counts as if the dot stood at 0, so "abc" with 3 stays and "Data" with 4 is replaced. "my
// file.c" has its dot at 8 and one character after it, so the blank alone decides there.
TEST(AliasRule, LongOrShortName) {
    struct {
        const char *longName;
        bool shortReplaces;
    } cases[] = {
        {"readme.txt", false},   // dot at 7, three after it
        {"Program Files", true}, // 13 characters
        {"abcdefgh.txt", true},  // dot at 9
        {"Data", true},          // no dot, 4 characters
        {"abc", false},          // no dot, 3 characters
        {"abcdefghi", true},     // 9 without a dot
        {"abcdefg.tx", false},   // dot at 8, two after it
        {"a.html", true},        // four after the dot
        {"my file.c", true},     // a blank
        {"abcdefghijk.c", true}, // 13
        {"ab.c", false},
    };
    for (const auto &c : cases) {
        const int16_t n = static_cast<int16_t>(std::strlen(c.longName));
        EXPECT_EQ(shortNameReplaces(Text{c.longName, n}, n), c.shortReplaces) << c.longName;
    }
}
