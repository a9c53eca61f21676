// Never stuck: the real program with tools that hang, commands that come
// while a box is open, a scratch file held open a moment, codes that would
// change the converter's line, a converter that cannot be started, and the
// keyboard while a tool runs.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WindowFinder.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Waits until `count` processes of `exe` run; false after waitMs.
bool running(const std::string &exe, int count, DWORD waitMs = kWaitMs) {
    return waitFor([&]() { return processesOf(exe) == count; }, waitMs);
}

// Brings the dialog to the foreground, where the keyboard's keys go.
void toForeground(HWND dialog) {
    SetForegroundWindow(dialog);
    EXPECT_TRUE(waitFor([dialog]() { return GetForegroundWindow() == dialog; }))
        << "the dialog did not come to the foreground";
}

// The Escape key as the keyboard gives it, to the foreground window's
// focus: while the controls are disabled, it reaches the dialog only when
// the dialog itself holds the focus.
void typeEscape() {
    typeKey(VK_ESCAPE);
}

// True for a window other than the one `data` is.
bool otherThan(HWND w, void *data) {
    return w != static_cast<HWND>(data);
}

} // namespace

TEST(Stuck, AHangingListingToolIsEndedByACloseRequest) {
    struct {
        const char *how;
        bool interpreter;
        bool escape;
        bool typed; // Escape typed on the keyboard, not posted to the focus
    } cases[] = {
        {"close box, through command.com", true, false, false},
        {"Escape, through command.com", true, true, false},
        {"close box, without command.com", false, false, false},
        {"Escape typed, without command.com", false, true, true},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(3, "T")));
        WorkDir work;
        if (!c.interpreter)
            DeleteFileA("command.com");
        Program program;
        {
            Env hang("ZUVEDE_FIXTURE_DELAY_MS", "600000");
            program.start(programIn(work));
        }
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        choose(dialog, IDC_LAUFWERK, "M:");
        postChoice(dialog, IDC_DATENBEREICH, "DATA");
        ASSERT_TRUE(captionShows(dialog, "Teileliste wird gelesen")) << c.how;
        ASSERT_TRUE(running(work.path + "\\ctllist.exe", 1))
            << c.how << ": no hanging tool; " << processesOf(work.path + "\\ctllist.exe") << " run";
        // The time counts from the request: the wait for the foreground
        // comes before it.
        if (c.typed)
            toForeground(dialog);
        const DWORD asked = GetTickCount();
        if (c.typed)
            typeEscape();
        else if (c.escape)
            pressEscape(dialog);
        else
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD code = 99;
        ASSERT_TRUE(program.ended(code)) << c.how << ": the program did not end";
        EXPECT_LT(GetTickCount() - asked, 5000u) << c.how;
        EXPECT_EQ(code, 0u) << c.how;
        EXPECT_TRUE(noneLeft(work.path + "\\ctllist.exe")) << c.how << ": ctllist.exe still runs";
        EXPECT_TRUE(noneLeft(work.path + "\\command.com")) << c.how;
        EXPECT_FALSE(fileExists("tmp.$$$")) << c.how;
    }
}

TEST(Stuck, AHangingConverterAndTheTwoCloseRequests) {
    struct {
        const char *how;
        bool all;
        const char *hang;               // the code at which the converter hangs
        bool early;                     // before it has made the file
        bool blank;                     // the piece it hangs at has no name
        const char *firstCaption;       // after the first close request
        std::vector<std::string> files; // afterwards
        const char *incomplete;         // told as not finished
    } cases[] = {
        {"Konvertieren",
         false,
         "0002",
         false,
         false,
         "Konvertieren: 2 von 3, dann Ende - TORVIN",
         {"0002.epn", "T-0001.epn"},
         "\r\nT-0002\t0002\tbeim Abbrechen unfertig\t0002.epn\r\n"},
        {"Konvertieren, a piece without a name",
         false,
         "0002",
         false,
         true,
         "Konvertieren: 2 von 3, dann Ende - TORVIN",
         {"0002.epn", "T-0001.epn"},
         "\r\n(ohne Namen)\t0002\tbeim Abbrechen unfertig\t0002.epn\r\n"},
        {"Konvertieren, before the file",
         false,
         "0002",
         true,
         false,
         "Konvertieren: 2 von 3, dann Ende - TORVIN",
         {"T-0001.epn"},
         "\r\nT-0002\t0002\tbeim Abbrechen ohne neue Datei\t\r\n"},
        {"Alle Konvertieren",
         true,
         "0003",
         false,
         false,
         "Alle Teile werden konvertiert, dann Ende - TORVIN",
         {"0003.epn", "T-0001.epn", "T-0002.epn"},
         "\r\nT-0003\t0003\tbeim Abbrechen unfertig\t0003.epn\r\n"},
    };
    for (const auto &c : cases) {
        clearDrives();
        std::vector<Piece> pieces = numberedPieces(3, "T");
        if (c.blank)
            pieces[1].name = "";
        makeArea('M', "userroot\\storage", "DATA", listingOf(pieces));
        WorkDir work;
        Program program;
        {
            Env hang(c.early ? "ZUVEDE_FIXTURE_HANG_EARLY" : "ZUVEDE_FIXTURE_HANG", c.hang);
            program.start(programIn(work));
        }
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        selectLines(dialog, {0, 1, 2});
        postClick(dialog, c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        if (c.early) {
            ASSERT_TRUE(captionShows(dialog, "Konvertieren: 2 von 3"))
                << c.how << ": " << caption(dialog);
            // Its line logged, the converter hangs before the file; started
            // through the interpreter, it may come a moment after the caption.
            ASSERT_TRUE(waitFor([&work]() { return work.logOf("pce2epn.exe").size() == 2; }))
                << c.how << ": the converter did not begin the piece; it ran "
                << work.logOf("pce2epn.exe").size() << " times";
            Sleep(500);
            ASSERT_FALSE(fileExists("M_DATA\\0002.epn")) << c.how;
        } else {
            const std::string hungFile = "M_DATA\\" + std::string(c.hang) + ".epn";
            ASSERT_TRUE(waitFor([&hungFile]() { return fileExists(hungFile); }))
                << c.how << ": the converter did not begin the piece; the caption says "
                << caption(dialog);
        }

        // The first request is shown, the run goes on.
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(captionShows(dialog, c.firstCaption)) << c.how << ": " << caption(dialog);
        EXPECT_EQ(messageBox(program, 500), nullptr) << c.how << ": asked at the first request";
        // The second asks; "Nein" lets it run on, and the next asks again.
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        HWND question = messageBox(program);
        ASSERT_NE(question, nullptr) << c.how << ": no question at the second request";
        EXPECT_EQ(GetWindow(question, GW_OWNER), dialog) << c.how;
        EXPECT_NE(staticTexts(question).find("Soll pce2epn.exe jetzt abgebrochen werden?"),
                  std::string::npos)
            << c.how << staticTexts(question);
        PostMessageA(question, WM_COMMAND, IDNO, 0);
        EXPECT_TRUE(boxGone(question)) << c.how << ": the question stays after \"Nein\"";
        Sleep(500);
        EXPECT_EQ(processesOf(work.path + "\\pce2epn.exe"), 1) << c.how << ": ended after \"Nein\"";
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        question = messageBox(program);
        ASSERT_NE(question, nullptr) << c.how << ": no question at the third request";
        PostMessageA(question, WM_COMMAND, IDYES, 0);
        // The converter is ended; the piece it was at is told, not renamed.
        HWND box = boxAfter(program, question);
        ASSERT_NE(box, nullptr) << c.how << ": the ended piece was not told";
        const std::string text = boxText(box);
        EXPECT_NE(text.find("Beim Abbrechen unfertig: Konvertieren Sie das Teil noch einmal."),
                  std::string::npos)
            << c.how << text;
        EXPECT_NE(text.find(c.incomplete), std::string::npos) << c.how << text;
        closeBox(box);
        DWORD code = 99;
        ASSERT_TRUE(program.ended(code)) << c.how << ": the program did not end";
        EXPECT_EQ(code, 0u) << c.how;
        EXPECT_TRUE(noneLeft(work.path + "\\pce2epn.exe")) << c.how;
        EXPECT_EQ(filesIn("M_DATA"), c.files) << c.how;
    }
}

TEST(Stuck, AnEndedPiecesFileIsNeverTakenForAnotherPiece) {
    // The converter hangs in 0011.epn and is ended: that file is incomplete.
    // Where it is in the way of the piece named 0011, it goes and 0011's own
    // file is back; where A and B have one code, it is told as A's, and
    // neither takes it.
    struct {
        const char *how;
        bool all;
        std::vector<Piece> pieces;
        bool oldFile; // 0011.epn is the piece 0011's file before: asked, "Ersetzen"
        std::vector<std::string> told;
        const char *left; // 0011.epn afterwards, the only file
    } cases[] = {
        {"Konvertieren, in the way",
         false,
         {{"A", "0011"}, {"0011", "0022"}},
         true,
         {"\r\nA\t0011\tbeim Abbrechen unfertig, gel\xf6scht\t\r\n"},
         "Teil 0011"},
        {"Alle Konvertieren, in the way",
         true,
         {{"A", "0011"}, {"0011", "0022"}},
         true,
         {"\r\nA\t0011\tbeim Abbrechen unfertig, gel\xf6scht\t\r\n"},
         "Teil 0011"},
        {"Alle Konvertieren, one code",
         true,
         {{"A", "0011"}, {"B", "0011"}, {"C", "0022"}},
         false,
         {"\r\nA\t0011\tbeim Abbrechen unfertig\t0011.epn\r\n",
          "\r\nB\t0011\tCode doppelt (auch Teil \x84"
          "A\x93)\t\r\n"},
         "EPN-ANFANG"},
    };
    for (const auto &c : cases) {
        Scenario s(c.pieces);
        if (c.oldFile) {
            makeDirs("M_DATA");
            writeFile("M_DATA\\0011.epn", "Teil 0011");
        }
        {
            Env hang("ZUVEDE_FIXTURE_HANG", "0011");
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1});
        postClick(s.dialog, c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        // The question about 0011.epn, answered; it may still be there a
        // moment when the next one comes.
        HWND asked = nullptr;
        if (c.oldFile) {
            asked = messageBox(s.program);
            ASSERT_NE(asked, nullptr) << c.how << ": no question about 0011.epn";
            PostMessageA(asked, WM_COMMAND, IDC_FRAGE_ERSETZEN, 0);
        }
        // The converter has written the beginning of 0011.epn ("EPN-ANFANG",
        // 10 bytes; the old file of that name, set aside first, has 9). Looked
        // at by its size: a file opened here could not be set aside meanwhile.
        const auto begun = []() {
            WIN32_FILE_ATTRIBUTE_DATA data = {};
            return GetFileAttributesExA("M_DATA\\0011.epn", GetFileExInfoStandard, &data) &&
                   data.nFileSizeHigh == 0 && data.nFileSizeLow == 10;
        };
        ASSERT_TRUE(waitFor(begun)) << c.how << ": the converter did not begin 0011.epn; "
                                    << filesIn("M_DATA").size() << " files in M_DATA";
        Sleep(500);
        PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(captionShows(s.dialog, ", dann Ende - ")) << c.how << caption(s.dialog);
        PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        HWND question = boxAfter(s.program, asked);
        ASSERT_NE(question, nullptr) << c.how << ": no question at the second request";
        PostMessageA(question, WM_COMMAND, IDYES, 0);
        HWND box = boxAfter(s.program, question);
        ASSERT_NE(box, nullptr) << c.how << ": the ended piece was not told";
        const std::string text = boxText(box);
        EXPECT_NE(text.find("Beim Abbrechen unfertig: Konvertieren Sie das Teil noch einmal."),
                  std::string::npos)
            << c.how << text;
        for (const std::string &line : c.told)
            EXPECT_NE(text.find(line), std::string::npos) << c.how << line << " in\n" << text;
        EXPECT_EQ(text.find("Hilfsnamen"), std::string::npos) << c.how << text;
        closeBox(box);
        DWORD code = 99;
        ASSERT_TRUE(s.program.ended(code)) << c.how << ": the program did not end";
        EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0011.epn"})) << c.how;
        EXPECT_EQ(readFile("M_DATA\\0011.epn"), c.left) << c.how;
    }
}

TEST(Stuck, CommandsWhileABoxIsOpenAreDropped) {
    clearDrives();
    makeArea('M', "userroot\\storage", "LEER", "");
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(3, "T")));
    WorkDir work;
    Program program;
    program.start(programIn(work));
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    selectLines(dialog, {0, 1, 2});
    // The "nichts ausgegeben" box of the empty area stays open.
    postChoice(dialog, IDC_DATENBEREICH, "LEER");
    HWND box = messageBox(program);
    ASSERT_NE(box, nullptr);
    work.clearLog();
    HWND areas = GetDlgItem(dialog, IDC_DATENBEREICH);
    for (int i = 0; i < 3000; ++i) {
        PostMessageA(dialog, WM_COMMAND, IDC_KONVERTIEREN, 0);
        if (i % 10 == 0)
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DATENBEREICH, CBN_SELCHANGE),
                         LPARAM(areas));
        if (i % 100 == 0)
            PostMessageA(dialog, WM_COMMAND, IDC_ALLE_KONVERTIEREN, 0);
    }
    // Let the box's loop take them all.
    DWORD took = 0;
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(answers(dialog, kWaitMs, took)) << "the program stopped answering";
    Sleep(1000);
    const int boxes = countWindowsOf(program.process.dwProcessId, otherThan, dialog);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(work.log().empty()) << "a command ran while the box was open";
    closeBox(box);
    Sleep(500);
    EXPECT_EQ(messageBox(program, 500), nullptr);
    EXPECT_TRUE(work.log().empty()) << "a command ran after the box";
    // The program lives on and works.
    DWORD code = 99;
    EXPECT_FALSE(program.ended(code, 0));
    choose(dialog, IDC_DATENBEREICH, "DATA");
    EXPECT_EQ(listItems(dialog, IDC_TEILE).size(), 3u);
    // A Cancel id during a box is kept for after it.
    postChoice(dialog, IDC_DATENBEREICH, "LEER");
    box = messageBox(program);
    ASSERT_NE(box, nullptr);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    Sleep(500);
    EXPECT_FALSE(program.ended(code, 0)) << "the dialog ended under its box";
    closeBox(box);
    EXPECT_TRUE(program.ended(code)) << "the Cancel id was lost";
}

TEST(Stuck, CodesThatWouldChangeTheConvertersLineAreNotConverted) {
    Scenario s({{"GUT", "0010"},
                {"BLANK", "01 1"},
                {"OPTION", " -a1"},
                {"PFAD", "..\\1"},
                {"STROM", "ab:1"}},
               "CODES");
    ASSERT_TRUE(s.start());
    selectLines(s.dialog, {0, 1, 2, 3, 4});
    postClick(s.dialog, IDC_KONVERTIEREN);
    HWND box = messageBox(s.program);
    ASSERT_NE(box, nullptr);
    const std::string text = boxText(box);
    for (const char *told :
         {"1 von 5 Teilen wurde konvertiert, 4 nicht (Liste unten).",
          "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code in der Gerber",
          "\r\nBLANK\t01 1\tCode ung\xfcltig\t\r\n", "\r\nOPTION\t -a1\tCode ung\xfcltig\t\r\n",
          "\r\nPFAD\t..\\1\tCode ung\xfcltig\t\r\n", "\r\nSTROM\tab:1\tCode ung\xfcltig\t\r\n"})
        EXPECT_NE(text.find(told), std::string::npos) << told << " in\n" << text;
    closeBox(box);
    waitIdle(s.dialog);
    EXPECT_EQ(s.work.logOf("pce2epn.exe"),
              (std::vector<std::string>{"pce2epn.exe M:CODES 001 1 .\\M_CODES\\"}));
    EXPECT_EQ(filesIn("M_CODES"), (std::vector<std::string>{"GUT.epn"}));
    EXPECT_FALSE(fileExists("1.epn"));
    EXPECT_TRUE(s.close());
}

TEST(Stuck, AScratchFileHeldOpenAMomentIsDeletedAfterAWhile) {
    for (const bool interpreter : {true, false}) {
        Scenario s(numberedPieces(3, "T"));
        if (!interpreter)
            DeleteFileA("command.com");
        {
            // A child of the listing tool holds its output 0.8 s longer.
            Env hold("ZUVEDE_FIXTURE_HOLD_MS", "800");
            ASSERT_TRUE(s.start());
        }
        EXPECT_EQ(listItems(s.dialog, IDC_TEILE).size(), 3u) << interpreter;
        EXPECT_FALSE(fileExists("tmp.$$$")) << interpreter;
        EXPECT_EQ(messageBox(s.program, 300), nullptr) << interpreter;
        DWORD code = 99;
        EXPECT_FALSE(s.program.ended(code, 0)) << interpreter << ": ended with code " << code;
        PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(s.program.ended(code));
    }
}

TEST(Stuck, AConverterThatCannotStartLeavesTheDialogAsItWas) {
    Scenario s(numberedPieces(3, "T"));
    DeleteFileA("command.com");
    DeleteFileA("pce2epn.exe");
    ASSERT_TRUE(s.start());
    for (const int button : {IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN}) {
        selectLines(s.dialog, {0, 1});
        postClick(s.dialog, button);
        HWND box = messageBox(s.program);
        ASSERT_NE(box, nullptr) << button;
        EXPECT_NE(
            staticTexts(box).find("Das Programm pce2epn.exe wurde nicht gefunden (Windows-Fehler "),
            std::string::npos)
            << staticTexts(box);
        closeBox(box);
        waitIdle(s.dialog);
        EXPECT_EQ(messageBox(s.program, 300), nullptr) << button << ": told twice";
        for (const int id :
             {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE, IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(s.dialog, id))) << button << ": control " << id;
        EXPECT_EQ(caption(s.dialog), "Kein Teil konvertiert - " + std::string(kTitle)) << button;
        // Not busy any more: the next action runs.
        choose(s.dialog, IDC_DATENBEREICH, "DATA");
        EXPECT_EQ(caption(s.dialog), kTitle) << button;
        EXPECT_EQ(listItems(s.dialog, IDC_TEILE).size(), 3u) << button;
    }
    EXPECT_TRUE(s.close());
}

TEST(Stuck, TheInterpreterIsLookedForOncePerAction) {
    Scenario s(numberedPieces(3, "T"));
    const std::string saved = s.work.path + "\\command.bak";
    ASSERT_TRUE(MoveFileA("command.com", saved.c_str()));
    {
        // The first converter run puts command.com back into the program's
        // folder: the rest of the click still starts the converter itself.
        Env restore("ZUVEDE_FIXTURE_RESTORE", saved + "|" + s.work.path + "\\command.com");
        ASSERT_TRUE(s.start());
    }
    s.work.clearLog();
    selectLines(s.dialog, {0, 1, 2});
    click(s.dialog, IDC_KONVERTIEREN);
    EXPECT_EQ(s.work.logOf("pce2epn.exe").size(), 3u);
    EXPECT_TRUE(s.work.logOf("command.com").empty()) << "the interpreter was looked for again";
    EXPECT_TRUE(fileExists("command.com"));
    // The next action looks for it again, and finds it.
    s.work.clearLog();
    clickAnswering(s.dialog, IDC_KONVERTIEREN, IDC_FRAGE_ERSETZEN);
    EXPECT_EQ(s.work.logOf("command.com").size(), 3u);
    EXPECT_TRUE(s.close());
}

namespace {

// The window that has the keyboard focus in the dialog's thread.
HWND focusOf(HWND dialog) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
    return gui.hwndFocus;
}

bool isLabel(HWND w) {
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpiA(cls, "Static") == 0;
}

} // namespace

TEST(Stuck, TheArrowKeysDuringARunLeaveTheFocusOnItsControl) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(3, "T")));
    WorkDir work;
    Program program;
    {
        Env slow("ZUVEDE_FIXTURE_DELAY_MS", "1500");
        program.start(programIn(work));
    }
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    struct {
        const char *what;
        int focus; // the control that has the focus when the action starts
        void (*act)(HWND);
    } cases[] = {
        {"listing", IDC_DATENBEREICH, [](HWND d) { postChoice(d, IDC_DATENBEREICH, "DATA"); }},
        {"conversion", IDC_KONVERTIEREN,
         [](HWND d) {
             selectLines(d, {0});
             postClick(d, IDC_KONVERTIEREN);
         }},
    };
    for (const auto &c : cases) {
        removeTree("M_DATA");
        SendMessageA(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, c.focus)), TRUE);
        ASSERT_EQ(focusOf(dialog), GetDlgItem(dialog, c.focus)) << c.what;
        c.act(dialog);
        EXPECT_TRUE(waitFor([dialog]() {
            return !IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN));
        })) << c.what
            << ": the dialog did not become busy";
        bool sawLabel = false;
        for (int round = 0; round < 8 && !IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN));
             ++round) {
            for (const WPARAM key : {VK_DOWN, VK_RIGHT, VK_TAB, VK_UP, VK_LEFT}) {
                HWND to = focusOf(dialog);
                PostMessageA(to != nullptr ? to : dialog, WM_KEYDOWN, key, 0);
                Sleep(30);
                sawLabel = sawLabel || isLabel(focusOf(dialog));
            }
        }
        waitIdle(dialog);
        EXPECT_FALSE(sawLabel) << c.what << ": the focus went onto a label";
        EXPECT_EQ(focusOf(dialog), GetDlgItem(dialog, c.focus))
            << c.what << ": the focus did not come back";
    }
    EXPECT_TRUE(closed(program, dialog));
}
