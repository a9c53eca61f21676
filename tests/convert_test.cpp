// The conversion in the dialog: the selected pieces or all of them, one
// converter run each, renamed to the pieces' names, with the stand-in tools.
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

TEST(Convert, SelectedPiecesOneRunEachThenRenamed) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    HWND dialog = openDialogWithArea();
    ASSERT_NE(dialog, nullptr);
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
