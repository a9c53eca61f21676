// The whole job in the dialog: drives and data areas, the piece list from the
// listing tool, and the conversion, with the stand-in tools.
#include "DialogHarness.h"
#include "Konvert.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct AreaBox {
    std::vector<std::string> items;
    int selection;
    bool enabled;
};

AreaBox areaBox(HWND dialog) {
    return {comboItems(dialog, IDC_DATENBEREICH), comboSelection(dialog, IDC_DATENBEREICH),
            IsWindowEnabled(GetDlgItem(dialog, IDC_DATENBEREICH)) != FALSE};
}

const std::vector<Piece> kData = {
    {"VORDERTEIL", "0123"}, {"RUECKENTEIL", "0459"}, {"AERMEL", "0007"}};

} // namespace

TEST(Drives, EveryMarkAndTheDataAreas) {
    standardDrives();
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    struct {
        const char *drive;
        INT_PTR result;
        std::vector<std::string> areas;
        int selection;
        bool enabled;
    } cases[] = {
        {"M:", 1, {"DATA", "MUSTER", "PROBE"}, CB_ERR, true}, // upper, sorted; no file, .svn
        {"O:", 0, {"\\data\\"}, 0, false},                    // login.ctl
        {"N:", 1, {"DATA", "NORD"}, CB_ERR, true},            // storage; enabled again
        {"P:", 0, {"\\"}, 0, false},                          // piece.ctl
        {"Q:", 1, {"OBEN"}, CB_ERR, true},                    // userroot\storage wins
        {"R:", 1, {}, CB_ERR, true},                          // another *.ctl only
        {"T:", 1, {}, CB_ERR, true},                          // a folder named *.ctl
        {"A:", 1, {}, CB_ERR, true},                          // listed unprobed; empty
    };
    for (const auto &c : cases) {
        EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, c.drive), c.result) << c.drive;
        const AreaBox box = areaBox(dialog);
        EXPECT_EQ(box.items, c.areas) << c.drive;
        EXPECT_EQ(box.selection, c.selection) << c.drive;
        EXPECT_EQ(box.enabled, c.enabled) << c.drive;
    }
    EXPECT_TRUE(work.log().empty()) << "a drive change ran a tool";
    EXPECT_EQ(areaSpec(), std::string(10, ' ')) << "a drive change wrote the area";
    DestroyWindow(dialog);
}

TEST(Drives, EmptyStorageQualifiesItsDrive) {
    clearDrives();
    makeDirs("S:\\userroot\\storage");
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(comboItems(dialog, IDC_LAUFWERK), (std::vector<std::string>{"A:", "S:"}));
    EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, "S:"), 1);
    EXPECT_TRUE(areaBox(dialog).items.empty());
    DestroyWindow(dialog);
}

TEST(Drives, ReselectionAfterADriveChangeKeepsTheOldPieces) {
    standardDrives();
    makeArea('M', "userroot\\storage", "LANGNAM.EN", listingOf(numberedPieces(2, "LANG")));
    makeArea('N', "storage", "LANGNAM.EN", listingOf(numberedPieces(2, "NLANG")));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    EXPECT_EQ(chooseDirect(dialog, IDC_DATENBEREICH, "DATA"), 1);
    ASSERT_EQ(listItems(dialog, IDC_TEILE), names20(kData));
    EXPECT_EQ(areaSpec(), "M:DATA    ");

    chooseDirect(dialog, IDC_LAUFWERK, "N:");
    const AreaBox box = areaBox(dialog);
    ASSERT_EQ(box.items, (std::vector<std::string>{"DATA", "LANGNAM.EN", "NORD"}));
    EXPECT_EQ(box.selection, 0) << "DATA is selected again";
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kData)) << "the old pieces stay";
    EXPECT_EQ(areaSpec(), "M:DATA    ");

    // The buttons still convert the area chosen last, into its folder.
    work.clearLog();
    selectLines(dialog, {0});
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_EQ(work.logOf("command.com"),
              (std::vector<std::string>{"command.com /c pce2epn.exe M:DATA 012 4 .\\M_DATA\\"}));
    EXPECT_TRUE(fileExists("M_DATA\\VORDERTEIL.epn"));

    // A name longer than eight characters (one that passes as 8.3, so that it
    // comes back under its own name) is kept by its first eight only,
    // so it is never selected again.
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "LANGNAM.EN");
    EXPECT_EQ(areaSpec(), "M:LANGNAM.");
    chooseDirect(dialog, IDC_LAUFWERK, "N:");
    EXPECT_EQ(areaBox(dialog).selection, CB_ERR);
    DestroyWindow(dialog);
}

TEST(Drives, ReselectionTakesTheNameByItsBytes) {
    // Names the locale's collation takes for one another, on both drives:
    // FUSS spelt with a sharp s (0xDF) and without, AEON with an AE ligature
    // (0xC6) and without. Such a letter gets a name a short name, which
    // replaces it from four characters on; three pass as they are. DATA on N
    // sorts before FUSS, so the selection is never entry 0 by chance alone.
    clearDrives();
    const char *const names[] = {"FU\xdf", "FUSS", "\xc6ON", "AEON"};
    for (const char *name : names) {
        makeArea('M', "userroot\\storage", name, listingOf(numberedPieces(1, "M")));
        makeArea('N', "storage", name, listingOf(numberedPieces(1, "N")));
    }
    makeArea('N', "storage", "DATA", listingOf(numberedPieces(1, "N")));
    writeFile("N:\\gerber.ctl", "");
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    for (const char *name : names) {
        chooseDirect(dialog, IDC_LAUFWERK, "M:");
        chooseDirect(dialog, IDC_DATENBEREICH, name);
        chooseDirect(dialog, IDC_LAUFWERK, "N:");
        const AreaBox box = areaBox(dialog);
        ASSERT_EQ(box.items.size(), 5u) << name;
        ASSERT_GE(box.selection, 0) << name;
        EXPECT_EQ(box.items[size_t(box.selection)], name) << name;
    }
    DestroyWindow(dialog);
}

TEST(PieceList, ListingLayoutAndLineEnds) {
    clearDrives();
    const std::string sep = std::string(24, '-') + " -- ------";
    std::string listing = "CTLLIST Bereich LAYOUT\r\n" + pieceLine({"KOPFZEILE", "999X"}) +
                          "\r\n" + // a header, not a piece
                          sep + "\r\n" + pieceLine({"TEIL-CRLF", "0011"}) + "\r\n" +
                          pieceLine({"TEIL-LF", "0022"}) + "\n" + "   Summe: 2\r\n" + // filler
                          std::string(20, ' ') + " 123  0\r\n" +                      // blank at 26
                          sep + "xxxxx\r\n" +             // separator again
                          "KURZ                 12\r\n" + // short line
                          pieceLine({"TEIL-LANG", "0033"}) + std::string(400, '=') + "\r\n" +
                          pieceLine({"TEIL-ENDE", "0044"}); // no line end
    makeArea('M', "userroot\\storage", "LAYOUT", listing);
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    EXPECT_EQ(chooseDirect(dialog, IDC_DATENBEREICH, "LAYOUT"), 1);
    EXPECT_EQ(listItems(dialog, IDC_TEILE),
              (std::vector<std::string>{padded20("TEIL-CRLF"), padded20("TEIL-LF"),
                                        padded20("TEIL-LANG"), padded20("TEIL-ENDE")}));
    EXPECT_EQ(pieceTable.count, 4);
    EXPECT_EQ(std::string(pieceTable.entries[3].pieceCode.ch, 4), "0044");
    EXPECT_EQ(work.log(),
              (std::vector<std::string>{"command.com|command.com /c ctllist.exe M:LAYOUT > tmp.$$$",
                                        "ctllist.exe|ctllist.exe M:LAYOUT "}));
    EXPECT_EQ(work.showsOf("command.com"), (std::vector<std::string>{"0"}))
        << "the listing runs hidden";
    EXPECT_FALSE(fileExists("tmp.$$$"));
    EXPECT_EQ(areaSpec(), "M:LAYOUT  ");
    DestroyWindow(dialog);
}

TEST(PieceList, LongAreaNameIsListedByItsFirstEight) {
    // LANGNAME.X passes as 8.3, so it comes back under its own name; its
    // first eight characters name another area, whose pieces are listed.
    clearDrives();
    makeArea('M', "userroot\\storage", "LANGNAME.X", listingOf(numberedPieces(3, "ZEHN")));
    makeArea('M', "userroot\\storage", "LANGNAME", listingOf(numberedPieces(2, "ACHT")));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    EXPECT_EQ(chooseDirect(dialog, IDC_DATENBEREICH, "LANGNAME.X"), 1);
    EXPECT_EQ(areaSpec(), "M:LANGNAME");
    EXPECT_EQ(work.log(), (std::vector<std::string>{
                              "command.com|command.com /c ctllist.exe M:LANGNAME > tmp.$$$",
                              "ctllist.exe|ctllist.exe M:LANGNAME "}));
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(numberedPieces(2, "ACHT")));
    EXPECT_FALSE(fileExists("tmp.$$$"));
    DestroyWindow(dialog);
}

TEST(PieceList, TableGrowsFromCapacityOne) {
    clearDrives();
    makeArea('M', "userroot\\storage", "FUENF", listingOf(numberedPieces(5, "F")));
    makeArea('M', "userroot\\storage", "VIELE", listingOf(numberedPieces(230, "V")));
    makeArea('M', "userroot\\storage", "DREI", listingOf(numberedPieces(3, "D")));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    struct {
        const char *area;
        int count;
        int capacity;
    } cases[] = {{"FUENF", 5, 105}, {"VIELE", 230, 330}, {"DREI", 3, 330}};
    for (const auto &c : cases) {
        chooseDirect(dialog, IDC_DATENBEREICH, c.area);
        const std::vector<std::string> items = listItems(dialog, IDC_TEILE);
        ASSERT_EQ(int(items.size()), c.count) << c.area;
        EXPECT_EQ(pieceTable.count, c.count) << c.area;
        EXPECT_EQ(pieceTable.capacity, c.capacity) << c.area;
        EXPECT_EQ(items.back().substr(0, 1), std::string(1, c.area[0])) << c.area;
        EXPECT_EQ(
            items.back(),
            padded20(
                numberedPieces(c.count, "X").back().name.replace(0, 1, std::string(1, c.area[0]))))
            << c.area;
    }
    DestroyWindow(dialog);
}

TEST(PieceList, ScratchFileIsReplacedAndDeleted) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    writeFile("tmp.$$$", listingOf(numberedPieces(7, "ALT")));
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kData));
    EXPECT_FALSE(fileExists("tmp.$$$"));
    DestroyWindow(dialog);
}

TEST(PieceList, NoListingGivesAnEmptyList) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    makeDirs("M:\\userroot\\storage\\LEER"); // the tool finds nothing to print
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    ASSERT_EQ(pieceTable.count, 3);
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    chooseDirect(dialog, IDC_DATENBEREICH, "LEER");
    EXPECT_TRUE(listItems(dialog, IDC_TEILE).empty());
    EXPECT_EQ(pieceTable.count, 0);
    EXPECT_FALSE(fileExists("tmp.$$$"));
    EXPECT_EQ(testHooks.messagesShown, 1);
    EXPECT_NE(lastMessage().find("Datenbereich LEER auf Laufwerk M: nichts ausgegeben"),
              std::string::npos)
        << lastMessage();

    // A scratch file left from earlier is no listing of the area: with
    // neither the interpreter nor the tool to be had, the list stays empty.
    writeFile("tmp.$$$", listingOf(kData));
    DeleteFileA("command.com");
    DeleteFileA("ctllist.exe");
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    EXPECT_TRUE(listItems(dialog, IDC_TEILE).empty());
    EXPECT_EQ(pieceTable.count, 0);
    EXPECT_FALSE(fileExists("tmp.$$$"));
    EXPECT_EQ(testHooks.messagesShown, 2);
    EXPECT_NE(lastMessage().find("Das Programm ctllist.exe wurde nicht gefunden (Windows-Fehler "),
              std::string::npos)
        << lastMessage();
    DestroyWindow(dialog);
}

TEST(Convert, SelectedPiecesOneRunEachThenRenamed) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    work.clearLog();
    selectLines(dialog, {0, 1});
    EXPECT_EQ(command(dialog, IDC_KONVERTIEREN), 1);
    // The code ending in 9 goes to the converter with a colon.
    EXPECT_EQ(work.log(), (std::vector<std::string>{
                              "command.com|command.com /c pce2epn.exe M:DATA 012 4 .\\M_DATA\\",
                              "pce2epn.exe|pce2epn.exe M:DATA 012 4 .\\M_DATA\\",
                              "command.com|command.com /c pce2epn.exe M:DATA 045 : .\\M_DATA\\",
                              "pce2epn.exe|pce2epn.exe M:DATA 045 : .\\M_DATA\\"}));
    EXPECT_EQ(work.showsOf("command.com"), (std::vector<std::string>{"1", "1"}))
        << "each converter run is shown";
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    EXPECT_EQ(foldersIn("."), (std::vector<std::string>{"M_DATA"}));
    EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), "EPN M:DATA 0459\r\n");
    EXPECT_EQ(pieceTable.entries[0].selected, 1);
    EXPECT_EQ(pieceTable.entries[1].selected, 1);
    EXPECT_EQ(pieceTable.entries[2].selected, 0);

    EXPECT_EQ(testHooks.questionsAsked, 0) << "a first conversion asked " << lastQuestion();

    // The same pieces again, and one new: asked once; "Abbrechen" runs nothing.
    writeFile("M_DATA\\VORDERTEIL.epn", "alt");
    work.clearLog();
    selectLines(dialog, {0, 1, 2});
    EXPECT_EQ(command(dialog, IDC_KONVERTIEREN), 1);
    EXPECT_EQ(testHooks.questionsAsked, 1);
    EXPECT_NE(lastQuestion().find("F\xfcr 2 der 3 gew\xe4hlten Teile gibt es im Ordner "),
              std::string::npos)
        << lastQuestion();
    EXPECT_TRUE(work.log().empty());
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "alt");
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    // "Ersetzen": converted again and replaced; nothing is left under a code.
    testHooks.replaceAnswer = FRAGE_ERSETZEN;
    EXPECT_EQ(command(dialog, IDC_KONVERTIEREN), 1);
    EXPECT_EQ(testHooks.questionsAsked, 2);
    EXPECT_EQ(work.logOf("pce2epn.exe").size(), 3u);
    EXPECT_EQ(filesIn("M_DATA"),
              (std::vector<std::string>{"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "EPN M:DATA 0123\r\n");
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    // "Nur neue": only the piece without a file runs; the others stay.
    DeleteFileA("M_DATA\\AERMEL.epn");
    writeFile("M_DATA\\VORDERTEIL.epn", "alt");
    work.clearLog();
    testHooks.replaceAnswer = FRAGE_NUR_NEUE;
    EXPECT_EQ(command(dialog, IDC_KONVERTIEREN), 1);
    EXPECT_EQ(testHooks.questionsAsked, 3);
    EXPECT_NE(lastQuestion().find("\x84Nur neue\x93 konvertiert nur das eine Teil ohne Datei"),
              std::string::npos)
        << lastQuestion();
    EXPECT_EQ(work.logOf("pce2epn.exe"),
              (std::vector<std::string>{"pce2epn.exe M:DATA 000 8 .\\M_DATA\\"}));
    EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "alt");
    EXPECT_EQ(readFile("M_DATA\\AERMEL.epn"), "EPN M:DATA 0007\r\n");
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    testHooks.replaceAnswer = FRAGE_ABBRECHEN;

    // Nothing selected: the folder is made, nothing runs; the caption says
    // why, and no box.
    removeTree("M_DATA");
    work.clearLog();
    selectLines(dialog, {});
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_TRUE(dirExists("M_DATA"));
    EXPECT_TRUE(filesIn("M_DATA").empty());
    EXPECT_TRUE(work.log().empty());
    char shown[128];
    GetWindowTextA(dialog, shown, sizeof shown);
    EXPECT_EQ(std::string(shown),
              "Kein Teil gew\xe4hlt \x96 Teile markieren - " + std::string(kTitle));
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    DestroyWindow(dialog);
}

TEST(Convert, AllRunsOnceAndRenamesEveryPiece) {
    clearDrives();
    std::vector<Piece> pieces = kData;
    pieces.push_back({"", "0055"});                  // all blanks: becomes ".epn"
    pieces.push_back({"LINKES VORDERTEIL", "0031"}); // a blank inside the name
    makeArea('N', "storage", "NORD", listingOf(pieces));
    writeFile("N:\\gerber.ctl", "");
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "N:");
    chooseDirect(dialog, IDC_DATENBEREICH, "NORD");
    work.clearLog();
    EXPECT_EQ(command(dialog, IDC_ALLE_KONVERTIEREN), 1);
    EXPECT_EQ(work.logOf("command.com"),
              (std::vector<std::string>{"command.com /c pce2epn.exe N:NORD -a -a .\\N_NORD\\"}));
    EXPECT_EQ(work.showsOf("command.com"), (std::vector<std::string>{"1"}))
        << "each converter run is shown";
    EXPECT_EQ(filesIn("N_NORD"),
              (std::vector<std::string>{".epn", "AERMEL.epn", "LINKES VORDERTEIL.epn",
                                        "RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    EXPECT_EQ(foldersIn("."), (std::vector<std::string>{"N_NORD"}));
    DestroyWindow(dialog);
}

TEST(Convert, BeforeAnyAreaWasChosen) {
    standardDrives();
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> before = filesIn(".");
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_TRUE(work.log().empty());
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    // "Alle Konvertieren" has no area to run the converter for: it says so.
    click(dialog, IDC_ALLE_KONVERTIEREN);
    EXPECT_TRUE(work.log().empty());
    EXPECT_EQ(testHooks.messagesShown, 1);
    EXPECT_NE(lastMessage().find("Es ist noch kein Datenbereich gew\xe4hlt"), std::string::npos)
        << lastMessage();
    std::vector<std::string> after = filesIn(".");
    after.erase(std::remove(after.begin(), after.end(), "fixture.log"), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(foldersIn("."), std::vector<std::string>()) << "a folder was made for no area";
    DestroyWindow(dialog);
}

TEST(Convert, OutsideTextNeverReachesTheInterpreterOrLeavesTheFolder) {
    clearDrives();
    makeArea('M', "userroot\\storage", "A&B", listingOf(kData));
    makeArea('M', "userroot\\storage", "A%B%", listingOf(kData));
    makeArea('M', "userroot\\storage", "A#B", listingOf({{"RAUTE", "0123"}}));
    makeArea('M', "userroot\\storage", "CODES",
             listingOf({{"SICHER", "0010"},
                        {"PROZENT", "001$"},  // the converter would get "001 %"
                        {"UND", "0&11"},      // "0&1 1"
                        {"PFAD", "..\\x"}})); // the numbered file lies outside the folder
    makeArea('M', "userroot\\storage", "NAMEN",
             listingOf({{"..", "0001"},
                        {".", "0002"},
                        {"A\\B", "0003"},
                        {"C:X", "0004"},
                        {"A*B", "0005"},
                        {"GUT", "0006"}}));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");

    for (const char *area : {"A&B", "A%B%"}) {
        work.clearLog();
        chooseDirect(dialog, IDC_DATENBEREICH, area);
        EXPECT_TRUE(work.log().empty()) << area;
        EXPECT_TRUE(listItems(dialog, IDC_TEILE).empty()) << area;
        EXPECT_FALSE(fileExists("tmp.$$$")) << area;
        EXPECT_NE(lastMessage().find(std::string("Datenbereich ") + area + " auf Laufwerk M:"),
                  std::string::npos)
            << lastMessage();
        click(dialog, IDC_ALLE_KONVERTIEREN);
        EXPECT_TRUE(work.log().empty()) << area;
        EXPECT_FALSE(dirExists(std::string("M_") + area)) << "a folder for a refused area";
    }

    // A "#" in the area's name is no placeholder.
    chooseDirect(dialog, IDC_DATENBEREICH, "A#B");
    work.clearLog();
    selectLines(dialog, {0});
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_EQ(work.logOf("pce2epn.exe"),
              (std::vector<std::string>{"pce2epn.exe M:A#B 012 4 .\\M_A#B\\"}));
    EXPECT_EQ(filesIn("M_A#B"), (std::vector<std::string>{"RAUTE.epn"}));

    // Codes: only the safe one is converted; "Alle" renames the pieces whose
    // codes only the command line refuses, and nothing is moved in from
    // outside the folder.
    chooseDirect(dialog, IDC_DATENBEREICH, "CODES");
    ASSERT_EQ(listItems(dialog, IDC_TEILE).size(), 4u);
    work.clearLog();
    selectLines(dialog, {0, 1, 2, 3});
    click(dialog, IDC_KONVERTIEREN);
    // A code with a path in it is no file name in the folder: it is not
    // converted, so the converter writes nothing outside the folder.
    EXPECT_EQ(work.logOf("pce2epn.exe"),
              (std::vector<std::string>{"pce2epn.exe M:CODES 001 1 .\\M_CODES\\"}));
    EXPECT_EQ(filesIn("M_CODES"), (std::vector<std::string>{"SICHER.epn"}));
    EXPECT_FALSE(fileExists("x.epn"));
    // "Alle" replaces SICHER.epn once asked, and its line carries no code.
    testHooks.replaceAnswer = FRAGE_ERSETZEN;
    click(dialog, IDC_ALLE_KONVERTIEREN);
    testHooks.replaceAnswer = FRAGE_ABBRECHEN;
    EXPECT_EQ(filesIn("M_CODES"),
              (std::vector<std::string>{"PROZENT.epn", "SICHER.epn", "UND.epn"}));
    EXPECT_TRUE(fileExists("x.epn")) << "the converter's file outside the folder stays there";
    EXPECT_FALSE(fileExists("M_CODES\\PFAD.epn"));

    // Names that are no file name inside the folder are not renamed.
    chooseDirect(dialog, IDC_DATENBEREICH, "NAMEN");
    click(dialog, IDC_ALLE_KONVERTIEREN);
    EXPECT_EQ(filesIn("M_NAMEN"), (std::vector<std::string>{"0001.epn", "0002.epn", "0003.epn",
                                                            "0004.epn", "0005.epn", "GUT.epn"}));
    DestroyWindow(dialog);
}

TEST(PieceList, WaitCursorWhileTheToolRuns) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_DELAY_MS", "1500");
    // The tool's run blocks this thread; another one watches the cursor.
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    static volatile LONG sawWait = 0;
    static volatile LONG done = 0;
    sawWait = 0;
    done = 0;
    const DWORD self = GetCurrentThreadId();
    std::thread watcher([wait, self] {
        // Sharing the dialog thread's input state, this thread sees its cursor.
        AttachThreadInput(GetCurrentThreadId(), self, TRUE);
        while (!done) {
            if (GetCursor() == wait)
                sawWait = 1;
            Sleep(20);
        }
        AttachThreadInput(GetCurrentThreadId(), self, FALSE);
    });
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    done = 1;
    watcher.join();
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_DELAY_MS", nullptr);
    EXPECT_EQ(sawWait, 1) << "no wait cursor while the listing tool ran";
    EXPECT_EQ(GetCursor(), arrow) << "the cursor was not restored";
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kData));
    DestroyWindow(dialog);
}

// A Cancel id that ended one dialog while its listing tool ran is that
// dialog's: the next dialog of the process takes its actions as ever, and
// only a Cancel id of its own ends it.
TEST(PieceList, ACancelThatEndedOneDialogLeavesTheNextOneWorking) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    HWND first = openDialog();
    ASSERT_NE(first, nullptr);
    // Shown, so that its end is seen: EndDialog hides it.
    ShowWindow(first, SW_SHOWNOACTIVATE);
    chooseDirect(first, IDC_LAUFWERK, "M:");
    // The listing tool would take 20 s; the Cancel id comes while it runs.
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_DELAY_MS", "20000");
    std::thread closer([first] {
        if (waitFor([first]() { return !IsWindowEnabled(GetDlgItem(first, IDC_TEILE)); }))
            PostMessageA(first, WM_COMMAND, IDCANCEL, 0);
    });
    const DWORD start = GetTickCount();
    chooseDirect(first, IDC_DATENBEREICH, "DATA");
    const DWORD took = GetTickCount() - start;
    closer.join();
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_DELAY_MS", nullptr);
    ASSERT_FALSE(IsWindowVisible(first)) << "the Cancel id did not end the first dialog";
    EXPECT_LT(took, 15000u) << "the listing tool was not ended";
    DestroyWindow(first);

    HWND second = openDialog();
    ASSERT_NE(second, nullptr);
    ShowWindow(second, SW_SHOWNOACTIVATE);
    EXPECT_EQ(chooseDirect(second, IDC_LAUFWERK, "M:"), 1);
    EXPECT_TRUE(IsWindowVisible(second)) << "the drive choice ended the second dialog";
    EXPECT_EQ(comboItems(second, IDC_DATENBEREICH), std::vector<std::string>{"DATA"});
    chooseDirect(second, IDC_DATENBEREICH, "DATA");
    EXPECT_TRUE(IsWindowVisible(second)) << "the area choice ended the second dialog";
    EXPECT_EQ(listItems(second, IDC_TEILE), names20(kData));
    selectLines(second, {0});
    command(second, IDC_KONVERTIEREN);
    EXPECT_TRUE(IsWindowVisible(second)) << "the conversion ended the second dialog";
    EXPECT_EQ(filesIn("M_DATA"), std::vector<std::string>{"VORDERTEIL.epn"});
    // Its own Cancel id still ends it.
    command(second, IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(second));
    DestroyWindow(second);
}
