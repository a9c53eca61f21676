// Converting again, the daily round, with the real program on both roads:
// one question before any piece file is replaced, and none is replaced that
// it did not cover; "Abbrechen" changes nothing, "Ersetzen" leaves the new
// files under the pieces' names and nothing under a code; a numbered file from before is
// never taken for this run's result; a piece file that another piece's
// numbered file name would hit is kept; the caption tells the result until
// the next action.
#include "DialogHarness.h"
#include "Konvert.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The question the program asks, as the user sees it: its text, the text of
// the button that has the focus (the default one), and its owner. The answer
// is given with `answer`.
struct Question {
    std::string text;
    std::string focused;
    HWND owner = nullptr;
    bool came = false;
};

Question answerQuestion(const Program &program, int answer) {
    Question q;
    HWND box = messageBox(program);
    if (box == nullptr)
        return q;
    q.came = true;
    q.text = staticTexts(box);
    q.owner = GetWindow(box, GW_OWNER);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    waitFor([box, &gui]() {
        return GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui) &&
               gui.hwndFocus != nullptr && IsChild(box, gui.hwndFocus);
    });
    char text[64] = "";
    if (gui.hwndFocus != nullptr)
        GetWindowTextA(gui.hwndFocus, text, sizeof text);
    q.focused = text;
    PostMessageA(box, WM_COMMAND, answer, 0);
    EXPECT_TRUE(boxGone(box)) << "the question stays after its answer: " << q.text;
    return q;
}

struct Road {
    const char *how;
    bool interpreter;
    bool all;
};

const Road kRoads[] = {
    {"Konvertieren through command.com", true, false},
    {"Konvertieren without command.com", false, false},
    {"Alle Konvertieren through command.com", true, true},
    {"Alle Konvertieren without command.com", false, true},
};

// The lines the converter got, on either road.
std::vector<std::string> converterRuns(const WorkDir &work) {
    return work.logOf("pce2epn.exe");
}

} // namespace

TEST(Again, AbbrechenChangesNothingErsetzenReplacesBothButtonsBothRoads) {
    for (const Road &c : kRoads) {
        Scenario s(kData);
        if (!c.interpreter)
            DeleteFileA("command.com");
        ASSERT_TRUE(s.start()) << c.how;
        const int button = c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN;

        // The first conversion asks nothing, and its lines are as ever.
        s.work.clearLog();
        selectLines(s.dialog, {0, 1, 2});
        click(s.dialog, button);
        const std::vector<std::string> expectedLines =
            c.all ? std::vector<std::string>{"pce2epn.exe M:DATA -a -a .\\M_DATA\\"}
                  : std::vector<std::string>{"pce2epn.exe M:DATA 012 4 .\\M_DATA\\",
                                             "pce2epn.exe M:DATA 045 : .\\M_DATA\\",
                                             "pce2epn.exe M:DATA 000 8 .\\M_DATA\\"};
        EXPECT_EQ(converterRuns(s.work), expectedLines) << c.how;
        if (c.interpreter) {
            std::vector<std::string> interpreterLines;
            for (const std::string &l : expectedLines)
                interpreterLines.push_back("command.com /c " + l);
            EXPECT_EQ(s.work.logOf("command.com"), interpreterLines) << c.how;
        }
        const std::vector<std::string> pieceFiles = {"AERMEL.epn", "RUECKENTEIL.epn",
                                                     "VORDERTEIL.epn"};
        ASSERT_EQ(filesIn("M_DATA"), pieceFiles) << c.how;
        EXPECT_EQ(caption(s.dialog), "3 Teile konvertiert - " + std::string(kTitle)) << c.how;

        // The pattern technician changed the pieces; the old files differ.
        for (const std::string &f : pieceFiles)
            writeFile("M_DATA\\" + f, "alt " + f);

        // "Abbrechen": nothing runs, nothing changes, nothing lies beside.
        s.work.clearLog();
        postClick(s.dialog, button);
        const Question no = answerQuestion(s.program, IDCANCEL);
        ASSERT_TRUE(no.came) << c.how << ": no question";
        EXPECT_EQ(no.owner, s.dialog) << c.how;
        EXPECT_NE(
            no.text.find("F\xfcr alle 3 " +
                         std::string(c.all ? "Teile des Datenbereichs" : "gew\xe4hlten Teile") +
                         " gibt es im Ordner " + s.work.path + "\\M_DATA schon eine Datei."),
            std::string::npos)
            << c.how << ": " << no.text;
        EXPECT_EQ(no.focused, "Abbrechen")
            << c.how << ": the default button is \"" << no.focused << "\"";
        waitIdle(s.dialog);
        EXPECT_TRUE(s.work.log().empty()) << c.how << ": something ran after \"Abbrechen\"";
        EXPECT_EQ(filesIn("M_DATA"), pieceFiles) << c.how;
        for (const std::string &f : pieceFiles)
            EXPECT_EQ(readFile("M_DATA\\" + f), "alt " + f) << c.how;
        EXPECT_EQ(messageBox(s.program, 300), nullptr) << c.how << ": a box after \"Abbrechen\"";

        // "Ersetzen": the same lines, the new files under the pieces' names.
        postClick(s.dialog, button);
        ASSERT_TRUE(answerQuestion(s.program, IDC_FRAGE_ERSETZEN).came) << c.how;
        waitIdle(s.dialog);
        EXPECT_EQ(converterRuns(s.work), expectedLines) << c.how;
        EXPECT_EQ(filesIn("M_DATA"), pieceFiles) << c.how << ": a file under its code";
        EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "EPN M:DATA 0123\r\n") << c.how;
        EXPECT_EQ(readFile("M_DATA\\AERMEL.epn"), "EPN M:DATA 0007\r\n") << c.how;
        EXPECT_EQ(messageBox(s.program, 300), nullptr) << c.how << ": a run that worked told";
        EXPECT_EQ(caption(s.dialog), "3 Teile konvertiert - " + std::string(kTitle)) << c.how;

        // The next action brings back the exact title.
        choose(s.dialog, IDC_LAUFWERK, "M:");
        EXPECT_EQ(caption(s.dialog), kTitle) << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Again, TheQuestionCountsThePiecesThatAreThere) {
    Scenario s(kData);
    makeDirs("M_DATA");
    writeFile("M_DATA\\RUECKENTEIL.epn", "alt");
    ASSERT_TRUE(s.start());
    selectLines(s.dialog, {0, 1});
    const BoxSeen asked = clickAnswering(s.dialog, IDC_KONVERTIEREN, IDC_FRAGE_ERSETZEN);
    EXPECT_NE(asked.text.find("F\xfcr eines der 2 gew\xe4hlten Teile gibt es im Ordner " +
                              s.work.path +
                              "\\M_DATA schon eine Datei. Was m\xf6"
                              "chten Sie tun?\n\n\x84"
                              "Ersetzen\x93 konvertiert beide Teile und ersetzt die Datei."),
              std::string::npos)
        << asked.text;
    EXPECT_EQ(asked.caption, "TORVIN - Gerber Datenkonvertierung");
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), "EPN M:DATA 0459\r\n");
    EXPECT_EQ(caption(s.dialog), "2 Teile konvertiert - " + std::string(kTitle));
    // A click on a piece, as the user's: the exact title again.
    HWND list = GetDlgItem(s.dialog, IDC_TEILE);
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    const LPARAM at = MAKELPARAM(10, SendMessageA(list, LB_GETITEMHEIGHT, 0, 0) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(captionIs(s.dialog, kTitle)) << "the caption says " << caption(s.dialog);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1) << "the click chose no piece";
    EXPECT_TRUE(s.close());
}

TEST(Again, ANumberedFileFromBeforeIsNeverThisRunsResult) {
    struct {
        const char *how;
        bool all;
        bool pieceFileThere; // VORDERTEIL.epn was converted before
    } cases[] = {
        {"Konvertieren", false, false},
        {"Alle Konvertieren", true, false},
        {"Konvertieren, the piece file there and replaced", false, true},
    };
    for (const auto &c : cases) {
        Scenario s(kData);
        // An earlier run's rename failed: its numbered file is still there,
        // and this time the converter makes nothing for the piece.
        makeDirs("M_DATA");
        writeFile("M_DATA\\0123.epn", "von gestern");
        if (c.pieceFileThere)
            writeFile("M_DATA\\VORDERTEIL.epn", "vorgestern");
        {
            Env env("ZUVEDE_FIXTURE_SKIP", "0123");
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1});
        postClick(s.dialog, c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        if (c.pieceFileThere) {
            ASSERT_TRUE(answerQuestion(s.program, IDC_FRAGE_ERSETZEN).came) << c.how;
        }
        HWND box = messageBox(s.program);
        ASSERT_NE(box, nullptr) << c.how << ": nothing was told";
        const std::string text = boxText(box);
        EXPECT_NE(text.find("Keine Datei von pce2epn.exe: "), std::string::npos)
            << c.how << ": " << text;
        EXPECT_NE(
            text.find(std::string("VORDERTEIL\t0123\tpce2epn.exe hat keine neue Datei erzeugt") +
                      (c.pieceFileThere ? ", die bisherige bleibt" : "") +
                      " (0123.epn ist von fr\xfcher)\t\r\n"),
            std::string::npos)
            << c.how << text;
        closeBox(box);
        waitIdle(s.dialog);
        EXPECT_EQ(readFile("M_DATA\\0123.epn"), "von gestern") << c.how;
        EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), c.pieceFileThere ? "vorgestern" : "")
            << c.how << ": the old file was passed off as the result";
        EXPECT_TRUE(fileExists("M_DATA\\RUECKENTEIL.epn")) << c.how;
        EXPECT_EQ(caption(s.dialog),
                  (c.all ? "2 von 3 Teilen konvertiert - " : "1 von 2 Teilen konvertiert - ") +
                      std::string(kTitle))
            << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Again, APieceNamedLikeAnotherPiecesCodeKeepsItsFile) {
    // A's numbered file 0011.epn is the piece file of the piece named 0011.
    // The two in the swap trade their names and codes.
    const std::vector<Piece> pieces = {
        {"A", "0011"}, {"0011", "0022"}, {"TAUSCH-1", "0033"}, {"0033", "0044"}};
    clearDrives();
    makeArea('M', "userroot\\storage", "CODES", listingOf(pieces));
    makeArea('M', "userroot\\storage", "SWAP", listingOf({{"0055", "0066"}, {"0066", "0055"}}));
    WorkDir work;
    Program program;
    program.start(programIn(work));
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    choose(dialog, IDC_DATENBEREICH, "CODES");
    click(dialog, IDC_ALLE_KONVERTIEREN);
    const std::vector<std::string> all = {"0011.epn", "0033.epn", "A.epn", "TAUSCH-1.epn"};
    ASSERT_EQ(filesIn("M_CODES"), all);
    EXPECT_EQ(readFile("M_CODES\\0011.epn"), "EPN M:CODES 0022\r\n");
    EXPECT_EQ(readFile("M_CODES\\A.epn"), "EPN M:CODES 0011\r\n");
    writeFile("M_CODES\\0011.epn", "Teil 0011");
    writeFile("M_CODES\\A.epn", "Teil A");

    struct {
        const char *how;
        int button;
        std::vector<int> lines;
        int answer;
        const char *a; // A.epn afterwards
        const char *b; // 0011.epn afterwards
    } cases[] = {
        {"Konvertieren A, Abbrechen", IDC_KONVERTIEREN, {0}, IDCANCEL, "Teil A", "Teil 0011"},
        {"Konvertieren A, Ersetzen",
         IDC_KONVERTIEREN,
         {0},
         IDC_FRAGE_ERSETZEN,
         "EPN M:CODES 0011\r\n",
         "Teil 0011"},
        {"Alle, Abbrechen",
         IDC_ALLE_KONVERTIEREN,
         {},
         IDCANCEL,
         "EPN M:CODES 0011\r\n",
         "Teil 0011"},
        {"Alle, Ersetzen",
         IDC_ALLE_KONVERTIEREN,
         {},
         IDC_FRAGE_ERSETZEN,
         "EPN M:CODES 0011\r\n",
         "EPN M:CODES 0022\r\n"},
    };
    for (const auto &c : cases) {
        selectLines(dialog, c.lines);
        const BoxSeen asked = clickAnswering(dialog, c.button, c.answer);
        EXPECT_NE(asked.text.find("schon"), std::string::npos) << c.how << asked.text;
        EXPECT_EQ(filesIn("M_CODES"), all) << c.how;
        EXPECT_EQ(readFile("M_CODES\\A.epn"), c.a) << c.how;
        EXPECT_EQ(readFile("M_CODES\\0011.epn"), c.b) << c.how;
    }

    // Two pieces whose names are each other's codes.
    choose(dialog, IDC_DATENBEREICH, "SWAP");
    click(dialog, IDC_ALLE_KONVERTIEREN);
    EXPECT_EQ(filesIn("M_SWAP"), (std::vector<std::string>{"0055.epn", "0066.epn"}));
    EXPECT_EQ(readFile("M_SWAP\\0055.epn"), "EPN M:SWAP 0066\r\n");
    EXPECT_EQ(readFile("M_SWAP\\0066.epn"), "EPN M:SWAP 0055\r\n");
    clickAnswering(dialog, IDC_ALLE_KONVERTIEREN, IDC_FRAGE_ERSETZEN);
    EXPECT_EQ(filesIn("M_SWAP"), (std::vector<std::string>{"0055.epn", "0066.epn"}));
    EXPECT_EQ(readFile("M_SWAP\\0055.epn"), "EPN M:SWAP 0066\r\n");
    EXPECT_EQ(readFile("M_SWAP\\0066.epn"), "EPN M:SWAP 0055\r\n");
    EXPECT_TRUE(closed(program, dialog));
}

TEST(Again, AFileThatComesDuringTheRunIsNeverReplaced) {
    // While the converter runs, another program saves RUECKENTEIL.epn: the
    // user was never asked about that file, so it stays as it is, and the
    // new file of the piece stays under its number and is told.
    struct {
        const char *how;
        int button;
        bool vorderteilThere; // VORDERTEIL.epn is there before: asked, "Ersetzen"
    } cases[] = {
        {"Konvertieren, the first time", IDC_KONVERTIEREN, false},
        {"Konvertieren again, Ersetzen", IDC_KONVERTIEREN, true},
        {"Alle Konvertieren, the first time", IDC_ALLE_KONVERTIEREN, false},
        {"Alle Konvertieren again, Ersetzen", IDC_ALLE_KONVERTIEREN, true},
    };
    for (const auto &c : cases) {
        Scenario s(kData);
        {
            Env restore("ZUVEDE_FIXTURE_RESTORE",
                        aFileComesDuringTheRun(s.work, c.vorderteilThere));
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1, 2});
        postClick(s.dialog, c.button);
        if (c.vorderteilThere) {
            const Question q = answerQuestion(s.program, IDC_FRAGE_ERSETZEN);
            ASSERT_TRUE(q.came) << c.how << ": no question";
            EXPECT_NE(q.text.find("F\xfcr eines der 3 "), std::string::npos) << c.how << q.text;
        }
        HWND box = messageBox(s.program);
        EXPECT_NE(box, nullptr) << c.how << ": the piece that was not renamed was not told";
        if (box != nullptr) {
            const std::string text = boxText(box);
            EXPECT_NE(text.find("2 von 3 Teilen wurden konvertiert, 1 nicht (Liste unten)."),
                      std::string::npos)
                << c.how << text;
            EXPECT_NE(
                text.find("RUECKENTEIL\t0459\tName schon von einer anderen Datei belegt\t0459.epn"),
                std::string::npos)
                << c.how << text;
            closeBox(box);
        }
        waitIdle(s.dialog);
        EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), "fremde Datei")
            << c.how << ": replaced without being asked";
        EXPECT_EQ(readFile("M_DATA\\0459.epn"), "EPN M:DATA 0459\r\n") << c.how;
        EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "EPN M:DATA 0123\r\n") << c.how;
        EXPECT_EQ(filesIn("M_DATA"),
                  (std::vector<std::string>{"0459.epn", "AERMEL.epn", "RUECKENTEIL.epn",
                                            "VORDERTEIL.epn"}))
            << c.how;
        EXPECT_EQ(caption(s.dialog), "2 von 3 Teilen konvertiert - " + std::string(kTitle))
            << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Again, APieceThatGetsNoFileIsToldWithoutTheOtherPiecesFile) {
    // A's numbered file 0011.epn is the file of the piece named 0011, and
    // the converter makes nothing for A: A is told as a piece without a file
    // (not as one with an old file of its own), and 0011's file is back.
    struct {
        const char *how;
        int button;
        std::vector<int> lines;
        bool asked;
        const char *heading; // the report's first line, before the folder
        const char *other;   // 0011.epn afterwards
    } cases[] = {
        {"Konvertieren A",
         IDC_KONVERTIEREN,
         {0},
         false,
         "Das Teil wurde nicht konvertiert (Liste unten).",
         "Teil 0011"},
        {"Alle Konvertieren, Ersetzen",
         IDC_ALLE_KONVERTIEREN,
         {},
         true,
         "1 von 2 Teilen wurde konvertiert, 1 nicht (Liste unten).",
         "EPN M:DATA 0022\r\n"},
    };
    for (const auto &c : cases) {
        Scenario s({{"A", "0011"}, {"0011", "0022"}});
        makeDirs("M_DATA");
        writeFile("M_DATA\\0011.epn", "Teil 0011");
        {
            Env env("ZUVEDE_FIXTURE_SKIP", "0011");
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, c.lines);
        postClick(s.dialog, c.button);
        if (c.asked) {
            ASSERT_TRUE(answerQuestion(s.program, IDC_FRAGE_ERSETZEN).came)
                << c.how << ": no question";
        }
        HWND box = messageBox(s.program);
        ASSERT_NE(box, nullptr) << c.how << ": nothing was told";
        const std::string text = boxText(box);
        EXPECT_NE(text.find(std::string(c.heading) + " Die Dateien liegen im Ordner " +
                            s.work.path + "\\M_DATA."),
                  std::string::npos)
            << c.how << ": " << text;
        EXPECT_NE(text.find("Keine Datei von pce2epn.exe: "), std::string::npos)
            << c.how << ": " << text;
        EXPECT_NE(text.find("\r\nA\t0011\tpce2epn.exe hat keine Datei erzeugt\t\r\n"),
                  std::string::npos)
            << c.how << ": " << text;
        closeBox(box);
        waitIdle(s.dialog);
        EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0011.epn"})) << c.how;
        EXPECT_EQ(readFile("M_DATA\\0011.epn"), c.other) << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Again, ClosedWhileTheQuestionIsOpenNothingRuns) {
    // The close request waits for the answer; then the program ends without
    // converting, whatever the answer was.
    for (const int answer : {IDC_FRAGE_ERSETZEN, IDC_FRAGE_NUR_NEUE, IDCANCEL}) {
        const char *how = answer == IDC_FRAGE_ERSETZEN   ? "Ersetzen"
                          : answer == IDC_FRAGE_NUR_NEUE ? "Nur neue"
                                                         : "Abbrechen";
        Scenario s(kData);
        makeDirs("M_DATA");
        writeFile("M_DATA\\VORDERTEIL.epn", "alt");
        ASSERT_TRUE(s.start()) << how;
        selectLines(s.dialog, {0, 1, 2});
        s.work.clearLog();
        postClick(s.dialog, IDC_KONVERTIEREN);
        HWND box = messageBox(s.program);
        ASSERT_NE(box, nullptr) << how << ": no question";
        // The dialog is disabled under its box: the Cancel id, as the
        // system's end of session or another program may send it.
        PostMessageA(s.dialog, WM_COMMAND, IDCANCEL, 0);
        Sleep(300);
        DWORD code = 99;
        EXPECT_FALSE(s.program.ended(code, 0)) << how << ": ended under the question";
        PostMessageA(box, WM_COMMAND, answer, 0);
        ASSERT_TRUE(s.program.ended(code)) << how << ": the close request was lost";
        EXPECT_EQ(code, 0u) << how;
        EXPECT_TRUE(converterRuns(s.work).empty()) << how;
        EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"VORDERTEIL.epn"})) << how;
        EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "alt") << how;
    }
}

TEST(Again, PiecesWithOneCodeTakeNoFileThatIsNotTheirs) {
    // A and B have one code, 0011. "Konvertieren" runs A alone, which takes
    // 0011.epn; B's converter would write it again. "Alle Konvertieren"
    // writes it for both, the last one's standing: neither takes it.
    struct {
        const char *how;
        int button;
        std::vector<std::string> runs;
        const char *result;
        std::vector<std::string> told;
        std::vector<std::string> files;
    } cases[] = {
        {"Konvertieren",
         IDC_KONVERTIEREN,
         {"pce2epn.exe M:DATA 001 2 .\\M_DATA\\", "pce2epn.exe M:DATA 002 3 .\\M_DATA\\"},
         "2 von 3 Teilen wurden konvertiert, 1 nicht (Liste unten).",
         {"\r\nB\t0011\tCode doppelt (auch Teil \x84"
          "A\x93)\t\r\n"},
         {"A.epn", "C.epn"}},
        {"Alle Konvertieren",
         IDC_ALLE_KONVERTIEREN,
         {"pce2epn.exe M:DATA -a -a .\\M_DATA\\"},
         "1 von 3 Teilen wurde konvertiert, 2 nicht (Liste unten).",
         {"\r\nA\t0011\tCode doppelt\t\r\n", "\r\nB\t0011\tCode doppelt (auch Teil \x84"
                                             "A\x93)\t\r\n"},
         {"0011.epn", "C.epn"}},
    };
    for (const auto &c : cases) {
        Scenario s({{"A", "0011"}, {"B", "0011"}, {"C", "0022"}});
        ASSERT_TRUE(s.start()) << c.how;
        selectLines(s.dialog, {0, 1, 2});
        s.work.clearLog();
        const BoxSeen told = clickAnswering(s.dialog, c.button, IDOK);
        EXPECT_NE(told.report.find(c.result), std::string::npos) << c.how << told.report;
        EXPECT_NE(told.text.find("Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code in der "
                                 "Gerber-Software"),
                  std::string::npos)
            << c.how << told.text;
        for (const std::string &line : c.told)
            EXPECT_NE(told.report.find(line), std::string::npos) << c.how << told.report;
        EXPECT_EQ(converterRuns(s.work), c.runs) << c.how;
        EXPECT_EQ(filesIn("M_DATA"), c.files) << c.how;
        EXPECT_EQ(readFile("M_DATA\\" + c.files[0]), "EPN M:DATA 0011\r\n") << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Again, AFileWithARefusedNameIsNotLeftOnAnotherPiecesName) {
    // The name A/B is no file name, so A's new 0011.epn keeps no name of
    // its own; but 0011.epn is the piece 0011's file. A's file goes to a name
    // of the folder's own and is told there; 0011 gets its new file, and a
    // second run loses nothing either.
    for (const bool all : {false, true}) {
        const char *how = all ? "Alle Konvertieren" : "Konvertieren";
        Scenario s({{"A/B", "0011"}, {"0011", "0022"}});
        makeDirs("M_DATA");
        writeFile("M_DATA\\0011.epn", "Teil 0011");
        ASSERT_TRUE(s.start()) << how;
        for (int round = 1; round <= 2; ++round) {
            const std::string what = std::string(how) + ", run " + std::to_string(round);
            const std::vector<std::string> before = asideIn("M_DATA");
            selectLines(s.dialog, {0, 1});
            postClick(s.dialog, all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
            const Question q = answerQuestion(s.program, IDC_FRAGE_ERSETZEN);
            ASSERT_TRUE(q.came) << what << ": no question about 0011.epn";
            EXPECT_NE(q.text.find("F\xfcr eines der 2 "), std::string::npos) << what << q.text;
            std::string text;
            ASSERT_TRUE(s.told(text)) << what << ": A was not told";
            EXPECT_EQ(readFile("M_DATA\\0011.epn"), "EPN M:DATA 0022\r\n") << what;
            const std::vector<std::string> aside = asideIn("M_DATA");
            ASSERT_EQ(aside.size(), before.size() + 1) << what;
            std::string added;
            for (const std::string &f : aside)
                if (std::find(before.begin(), before.end(), f) == before.end())
                    added = f;
            EXPECT_EQ(readFile("M_DATA\\" + added), "EPN M:DATA 0011\r\n") << what;
            EXPECT_EQ(filesIn("M_DATA").size(), aside.size() + 1) << what;
            EXPECT_NE(text.find("1 von 2 Teilen wurde konvertiert, 1 nicht (Liste unten)."),
                      std::string::npos)
                << what << text;
            EXPECT_NE(text.find("Name ung\xfcltig oder belegt: "), std::string::npos)
                << what << text;
            EXPECT_NE(text.find("\r\nA/B\t0011\tName enth\xe4lt \x84/\x93, das in Dateinamen nicht "
                                "erlaubt ist\t" +
                                added + "\r\n"),
                      std::string::npos)
                << what << text;
            for (const std::string &f : before)
                EXPECT_EQ(readFile("M_DATA\\" + f), "EPN M:DATA 0011\r\n") << what << f;
            writeFile("M_DATA\\0011.epn", "Teil 0011");
        }
        EXPECT_TRUE(s.close()) << how;
    }
}

TEST(Again, AFileSetAsideThatCannotTakeItsNameStaysAside) {
    // A's new 0011.epn goes aside, out of the way of the piece named 0011;
    // a folder stands at A.epn, so A's file cannot take its name. It stays
    // aside and is told there: back at 0011.epn, 0011's new file would
    // replace it.
    for (const bool all : {false, true}) {
        const char *how = all ? "Alle Konvertieren" : "Konvertieren";
        Scenario s({{"A", "0011"}, {"0011", "0022"}});
        makeDirs("M_DATA\\A.epn");
        writeFile("M_DATA\\0011.epn", "Teil 0011");
        ASSERT_TRUE(s.start()) << how;
        selectLines(s.dialog, {0, 1});
        postClick(s.dialog, all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        ASSERT_TRUE(answerQuestion(s.program, IDC_FRAGE_ERSETZEN).came) << how << ": no question";
        std::string text;
        ASSERT_TRUE(s.told(text)) << how << ": A was not told";
        const std::vector<std::string> aside = asideIn("M_DATA");
        ASSERT_EQ(aside.size(), 1u) << how << ": A's new file is lost";
        EXPECT_EQ(readFile("M_DATA\\" + aside[0]), "EPN M:DATA 0011\r\n") << how;
        EXPECT_EQ(readFile("M_DATA\\0011.epn"), "EPN M:DATA 0022\r\n") << how;
        EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0011.epn", aside[0]})) << how;
        EXPECT_NE(text.find("1 von 2 Teilen wurde konvertiert, 1 nicht (Liste unten)."),
                  std::string::npos)
            << how << text;
        EXPECT_NE(text.find("Datei in einem anderen Programm ge\xf6"
                            "ffnet oder Name belegt: "),
                  std::string::npos)
            << how << text;
        EXPECT_NE(text.find("\r\nA\t0011\t"), std::string::npos) << how << text;
        EXPECT_NE(text.find(" (Windows-Fehler "), std::string::npos) << how << text;
        EXPECT_NE(text.find("\t" + aside[0] + "\r\n"), std::string::npos) << how << text;
        EXPECT_TRUE(s.close()) << how;
    }
}

TEST(Again, AFileThatCannotBeSetAsideStopsTheRunAndPutsTheOthersBack) {
    // A's and B's numbered files 0011.epn and 0022.epn are the files of the
    // pieces named 0011 and 0022; they are set aside one after the other
    // before the converter runs. Where one of them is held open by another
    // program (without delete sharing), it cannot be: nothing is converted,
    // the one set aside before is back under its name, and no helper file is
    // left.
    struct {
        const char *held;
    } cases[] = {{"0022.epn"}, {"0011.epn"}};
    const std::vector<std::string> before = {"0011.epn", "0022.epn"};
    for (const auto &c : cases) {
        const std::string how = std::string(c.held) + " held open";
        Scenario s({{"A", "0011"}, {"B", "0022"}, {"0011", "0033"}, {"0022", "0044"}});
        makeDirs("M_DATA");
        writeFile("M_DATA\\0011.epn", "Teil 0011");
        writeFile("M_DATA\\0022.epn", "Teil 0022");
        ASSERT_TRUE(s.start()) << how;
        s.work.clearLog();
        HANDLE held = CreateFileA((std::string("M_DATA\\") + c.held).c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << how << ": " << GetLastError();
        selectLines(s.dialog, {0, 1});
        const BoxSeen told = clickAnswering(s.dialog, IDC_KONVERTIEREN, IDOK);
        CloseHandle(held);
        EXPECT_NE(told.text.find(c.held), std::string::npos) << how << ": " << told.text;
        EXPECT_NE(told.text.find("Es wurde nichts konvertiert."), std::string::npos)
            << how << ": " << told.text;
        EXPECT_TRUE(converterRuns(s.work).empty()) << how << ": the converter ran";
        EXPECT_EQ(filesIn("M_DATA"), before) << how;
        EXPECT_EQ(readFile("M_DATA\\0011.epn"), "Teil 0011") << how;
        EXPECT_EQ(readFile("M_DATA\\0022.epn"), "Teil 0022") << how;

        // Let go of, the file is set aside as ever: A and B are converted,
        // and 0011's and 0022's files are back.
        s.work.clearLog();
        selectLines(s.dialog, {0, 1});
        click(s.dialog, IDC_KONVERTIEREN);
        EXPECT_EQ(converterRuns(s.work).size(), 2u) << how;
        EXPECT_EQ(filesIn("M_DATA"),
                  (std::vector<std::string>{"0011.epn", "0022.epn", "A.epn", "B.epn"}))
            << how;
        EXPECT_EQ(readFile("M_DATA\\0011.epn"), "Teil 0011") << how;
        EXPECT_EQ(readFile("M_DATA\\0022.epn"), "Teil 0022") << how;
        EXPECT_EQ(readFile("M_DATA\\A.epn"), "EPN M:DATA 0011\r\n") << how;
        EXPECT_TRUE(s.close()) << how;
    }
}

TEST(Again, AFileSetAsideIsPutBackOverNoNewFile) {
    // A/B is no file name: A's new 0011.epn keeps no name of its own, and
    // 0011.epn is the file of the piece named 0011, which is not converted.
    // 0011's file, set aside for the run, comes back under its name; A's new
    // file, which stands there, goes to a name of the folder's own first and
    // is told there. Neither file is lost.
    for (const bool interpreter : {true, false}) {
        const char *how = interpreter ? "through command.com" : "without command.com";
        Scenario s({{"A/B", "0011"}, {"0011", "0022"}});
        if (!interpreter)
            DeleteFileA("command.com");
        makeDirs("M_DATA");
        writeFile("M_DATA\\0011.epn", "Teil 0011");
        ASSERT_TRUE(s.start()) << how;
        selectLines(s.dialog, {0});
        const BoxSeen told = clickAnswering(s.dialog, IDC_KONVERTIEREN, IDOK);
        EXPECT_EQ(converterRuns(s.work).size(), 1u) << how;
        EXPECT_EQ(readFile("M_DATA\\0011.epn"), "Teil 0011") << how;
        const std::vector<std::string> aside = asideIn("M_DATA");
        ASSERT_EQ(aside.size(), 1u) << how << ": A/B's new file is lost; " << told.text;
        EXPECT_EQ(readFile("M_DATA\\" + aside[0]), "EPN M:DATA 0011\r\n") << how;
        EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0011.epn", aside[0]})) << how;
        EXPECT_NE(told.report.find("\r\nA/B\t0011\t"), std::string::npos) << how << told.report;
        EXPECT_NE(told.report.find("\t" + aside[0] + "\r\n"), std::string::npos)
            << how << told.report;
        EXPECT_TRUE(s.close()) << how;
    }
}
