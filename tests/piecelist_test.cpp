// The piece list in the dialog: the listing tool's output read into the
// list, its scratch file, the table, and the wait while the tool runs.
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
    HWND dialog = openDialogWithArea();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kData));
    EXPECT_FALSE(fileExists("tmp.$$$"));
    DestroyWindow(dialog);
}

TEST(PieceList, NoListingGivesAnEmptyList) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    makeDirs("M:\\userroot\\storage\\LEER"); // the tool finds nothing to print
    WorkDir work;
    HWND dialog = openDialogWithArea();
    ASSERT_NE(dialog, nullptr);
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
