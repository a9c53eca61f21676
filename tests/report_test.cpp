// The pieces' report in a window of its own and the question with three
// answers, with the real program: every piece of the report is listed and
// copied, the report's pieces can be selected again, and each answer to the
// question does what its text says and nothing more.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// In the order of the listing, which is the order of the dialog's lines: row 0 is VORDERTEIL, 1
// RUECKENTEIL, 2 AERMEL. The files in a folder come back sorted by name, so the expected file
// lists have another order.
const std::vector<Piece> kData = {
    {"VORDERTEIL", "0123"}, {"RUECKENTEIL", "0459"}, {"AERMEL", "0007"}};

// Expected of the report and of the question alike, so the caption cannot tell them apart;
// isReport does that.
const char kBoxCaption[] = "TORVIN - Gerber Datenkonvertierung";

// The lines of a text that ends its lines in CR LF.
std::vector<std::string> linesOf(const std::string &text) {
    // A CR LF at the end adds no empty line, while one in the middle does: "a\r\n\r\nb\r\n" gives
    // "a", "" and "b". The line counts in the tests below rest on this.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        // Text after the last CR LF is kept as a line of its own, so a text without a line end at
        // its end loses nothing.
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The first line of such a text, "" when it has none.
std::string firstLine(const std::string &text) {
    // Without a CR LF, find gives npos and substr returns the whole text.
    return text.substr(0, text.find("\r\n"));
}

// True once the window is gone, within ms.
bool closedWithin(HWND w, DWORD ms) {
    const DWORD start = GetTickCount();
    // A window that is only hidden counts as closed, because EndDialog hides a dialog before it is
    // destroyed. The state is looked at before the time, so a window already gone passes even with
    // ms at 0.
    while (IsWindow(w) && IsWindowVisible(w)) {
        // The difference of two unsigned tick counts stays right when the counter wraps round to
        // 0.
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(20);
    }
    return true;
}

// The program's report window, or nullptr (a failure) when none came or
// another box did.
HWND reportWindow(const Program &program) {
    HWND box = messageBox(program);
    if (box == nullptr) {
        // ADD_FAILURE records the failure and goes on, which a function that returns a value
        // needs, as the ASSERT macros work only in functions returning void. Callers therefore
        // still have to test for nullptr.
        ADD_FAILURE() << "no report came";
        return nullptr;
    }
    if (!isReport(box)) {
        ADD_FAILURE() << "a box came instead of the report: " << staticTexts(box);
        // The text is read first and the wrong box closed afterwards, so that it does not keep the
        // dialog disabled.
        closeBox(box);
        return nullptr;
    }
    return box;
}

std::string text(HWND w) {
    // Text beyond 255 characters is cut off, so a heading or step compared through this function
    // has to be shorter than that.
    char t[256] = "";
    GetWindowTextA(w, t, sizeof t);
    return t;
}

// The button of the window that has the keyboard focus, waited for.
std::string focusedText(HWND box) {
    // GetFocus sees only the calling thread's windows. GetGUIThreadInfo reads the focus of the
    // thread that owns the box, and it fails unless cbSize is set.
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitMs) {
        // Focus on some other window of the thread does not count. The loop waits until it has
        // reached a child of this box, which may be a moment after the box became visible, and
        // gives "" when it does not within kWaitMs.
        if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui) &&
            gui.hwndFocus != nullptr && IsChild(box, gui.hwndFocus))
            return text(gui.hwndFocus);
        Sleep(20);
    }
    return "";
}

// The texts of the visible buttons, each followed by "|".
std::string visibleButtons(HWND box) {
    std::string all;
    // Walks the direct children in their z-order, so the result pins the order of the buttons as
    // well as which ones show. The "&" of an access key stays in the text, as in "&Ersetzen|Nur
    // &neue|Abbrechen|".
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32];
        GetClassNameA(c, cls, sizeof cls);
        if (lstrcmpiA(cls, "Button") == 0 && IsWindowVisible(c))
            all += text(c) + "|";
    }
    return all;
}

// The ways a user closes a window without its buttons' own answers.
enum Closing { CLOSE_BUTTON, CLOSE_ESCAPE, CLOSE_BOX };

// Everything here is posted or typed, so the caller is not held up and waits for the end with
// closedWithin. The button's id matters for CLOSE_BUTTON only; the other two ways ignore it.
void closeBy(HWND box, const Closing &how, const int &button) {
    switch (how) {
    case CLOSE_BUTTON:
        // Carries the same parameters as a real click, the id with BN_CLICKED and the button's
        // handle.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     LPARAM(GetDlgItem(box, button)));
        return;
    case CLOSE_ESCAPE:
        pressEscape(box);
        return;
    case CLOSE_BOX:
        PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
}

// "0001 0002 ... 00NN": codes the converter makes no file for.
std::string codesUpTo(int n) {
    std::string codes;
    // The blank goes in front of each code but the first, so 3 gives "0001 0002 0003" with none at
    // either end.
    for (const Piece &p : numberedPieces(n, "T"))
        codes += (codes.empty() ? "" : " ") + p.code;
    return codes;
}

void endProgram(Program &program, HWND dialog, const std::string &how) {
    // Posted, because a dialog that closes ends the process, and the test then waits for that end.
    // The exit code is fetched but not compared.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    EXPECT_TRUE(program.ended(code)) << how;
}

} // namespace

// Forty failures of one kind show that the report has a row for each piece but gives the advice
// once. The window is checked first, then its texts, then the copy, since making the copy changes
// the heading.
TEST(Report, FortyPiecesWithoutAFileAreAllListedAndCopied) {
    const std::vector<Piece> pieces = numberedPieces(40, "T");
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(pieces));
    WorkDir work;
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", codesUpTo(40).c_str());
    Program program;
    program.start(programIn(work));
    // The program took its environment at the start, so the codes go on working for it, and later
    // tests in this process do not inherit them.
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    postClick(dialog, IDC_ALLE_KONVERTIEREN);
    HWND report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(text(report), kBoxCaption);
    EXPECT_EQ(GetWindow(report, GW_OWNER), dialog);
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "the report is not modal to the dialog";
    HWND list = GetDlgItem(report, IDC_BERICHT_LISTE);
    char cls[32] = "";
    GetClassNameA(list, cls, sizeof cls);
    EXPECT_STREQ(cls, "SysListView32");
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 40);
    // With LVS_OWNERDATA the list holds only a count and asks its owner for the text of a row when
    // it needs it, so the count of 40 above does not mean that 40 rows were inserted.
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & LVS_OWNERDATA, 0)
        << "the list is filled row by row before it shows";
    const LONG style = GetWindowLongA(report, GWL_STYLE);
    EXPECT_NE(style & WS_THICKFRAME, 0) << "the report cannot be resized";
    EXPECT_NE(style & WS_MAXIMIZEBOX, 0) << "the report cannot be maximised";
    RECT area = {};
    // The work area is the screen without the taskbar. All four edges are compared, so a report
    // that is too large fails as well as one that is badly placed.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT at = {};
    GetWindowRect(report, &at);
    EXPECT_TRUE(at.left >= area.left && at.top >= area.top && at.right <= area.right &&
                at.bottom <= area.bottom)
        << "the report at " << at.left << "," << at.top << " to " << at.right << "," << at.bottom
        << " leaves the work area " << area.right << " x " << area.bottom;

    const std::string heading = "Keines der 40 Teile wurde konvertiert (Liste unten). Die Dateien "
                                "liegen im Ordner " +
                                work.path + "\\M_DATA.";
    EXPECT_EQ(text(GetDlgItem(report, IDC_BERICHT_KOPF)), heading);
    // The literal is split after \xfc because the next letter, f, is a hexadecimal digit and would
    // be read as part of the escape.
    const std::string step = "Keine Datei von pce2epn.exe: Pr\xfc"
                             "fen Sie das Teil in der Gerber-Software und konvertieren Sie dann "
                             "noch einmal.";
    const std::string steps = text(GetDlgItem(report, IDC_BERICHT_SCHRITTE));
    EXPECT_EQ(steps, step) << "the next step once, not per piece";
    // The copy: the heading, the columns' titles, every piece, the step.
    const std::vector<std::string> lines = linesOf(reportText(report));
    // Heading, empty line, titles, 40 pieces, empty line and step: 1 + 1 + 1 + 40 + 1 + 1 = 45.
    // The pieces therefore take the indexes 3 to 42.
    ASSERT_EQ(lines.size(), 45u) << "the heading, the titles, 40 pieces and the step";
    EXPECT_EQ(lines[0], heading);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Teil\tCode\tGrund\tDatei");
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(lines[i + 3], pieces[i].name + "\t" + pieces[i].code +
                                    "\tpce2epn.exe hat keine Datei erzeugt\t")
            << "piece " << pieces[i].name;
    EXPECT_EQ(lines[43], "");
    EXPECT_EQ(lines[44], step);
    // Compared again after the copy: the note stands on a second line of the heading's own
    // control, whereas the copied text above has the heading without it.
    EXPECT_EQ(text(GetDlgItem(report, IDC_BERICHT_KOPF)),
              heading + "\nBericht in die Zwischenablage kopiert.")
        << "the copy that worked is not told";
    EXPECT_EQ(staticTexts(report).find("bisherige"), std::string::npos)
        << "a first conversion has no earlier file";

    closeBy(report, CLOSE_BUTTON, IDOK);
    EXPECT_TRUE(closedWithin(report, kWaitMs)) << "OK did not close the report";
    // The report's closing ends a modal loop inside the dialog's handler, so the caption is read
    // only when that handler is through.
    waitIdle(dialog);
    EXPECT_EQ(caption(dialog), "Kein Teil konvertiert - " + std::string(kTitle));
    EXPECT_EQ(messageBox(program, 300), nullptr) << "a box after the report";
    endProgram(program, dialog, "after the report");
}

// One program serves all three rounds. Each round makes the same report with one failed piece, so
// the rounds differ only in how it is closed.
TEST(Report, OkEscapeAndTheCloseBoxCloseIt) {
    struct {
        const char *how;
        Closing closing;
    } cases[] = {
        {"OK", CLOSE_BUTTON},
        {"Escape", CLOSE_ESCAPE},
        {"the close box", CLOSE_BOX},
    };
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", "0459");
    Program program;
    program.start(programIn(work));
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    for (const auto &c : cases) {
        // With the files of the round before still there, the program would ask about replacing
        // them, and that question would come instead of the report.
        removeTree("M_DATA");
        selectLines(dialog, {0, 1, 2});
        work.clearLog();
        postClick(dialog, IDC_KONVERTIEREN);
        HWND report = reportWindow(program);
        ASSERT_NE(report, nullptr) << c.how;
        EXPECT_EQ(focusedText(report), "OK") << c.how << ": OK is not the default";
        closeBy(report, c.closing, IDOK);
        EXPECT_TRUE(closedWithin(report, kWaitMs)) << c.how << " did not close the report";
        waitIdle(dialog);
        EXPECT_EQ(caption(dialog), "2 von 3 Teilen konvertiert - " + std::string(kTitle)) << c.how;
        // All three rows are still selected, the failed one and the two converted ones; only the
        // button for selecting the failed pieces may change that.
        EXPECT_EQ(listSelection(dialog, IDC_TEILE), (std::vector<int>{0, 1, 2}))
            << c.how << ": closing the report changed the selection";
        EXPECT_EQ(messageBox(program, 300), nullptr) << c.how << ": a box after the report";
        DWORD code = 0;
        // The closing keys must end the report alone: an Escape that reached the dialog behind it
        // would end the program, and the next round needs it.
        EXPECT_FALSE(program.ended(code, 0)) << c.how << " ended the program";
    }
    endProgram(program, dialog, "after the report");
}

namespace {

// A control's place in its window's client area.
RECT placeOf(HWND window, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(window, id), &r);
    // A RECT is two points in a row, so the count of 2 converts both corners at once; nullptr
    // stands for the screen's coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// "left,top-right,bottom"
std::string shown(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// The buttons lie side by side within the client area, under the list,
// none over another.
std::string badLayout(HWND report) {
    RECT client = {};
    GetClientRect(report, &client);
    const RECT list = placeOf(report, IDC_BERICHT_LISTE);
    const RECT copy = placeOf(report, IDC_BERICHT_KOPIEREN);
    const RECT select = placeOf(report, IDC_BERICHT_AUSWAEHLEN);
    const RECT ok = placeOf(report, IDOK);
    // Touching edges pass: a button may start exactly where the list ends and finish exactly at
    // the client area's border.
    for (const RECT &b : {copy, select, ok})
        if (b.left < 0 || b.top < list.bottom || b.right > client.right || b.bottom > client.bottom)
            return "a button at " + shown(b) + " in a client area of " + shown(client) +
                   " under a list at " + shown(list);
    // Takes the order from left to right as copy, select, OK. Two comparisons of neighbours are
    // enough, as overlap between the outer two would need overlap with the middle one or a wrong
    // order.
    if (copy.right > select.left || select.right > ok.left)
        return "buttons over each other: " + shown(copy) + " " + shown(select) + " " + shown(ok);
    // A list squeezed to nothing would pass the checks above, as the buttons would still lie under
    // it.
    if (list.bottom - list.top <= 0)
        return "no room for the list: " + shown(list);
    return "";
}

// Waits until the report's list is `height` pixels high or more.
bool listAtLeast(HWND report, LONG height, DWORD ms) {
    // The program arranges its controls in its own process, so the new height may come a moment
    // after the window's change and is polled for. The height is looked at before the time, which
    // gives at least one look.
    const DWORD start = GetTickCount();
    for (;;) {
        const RECT list = placeOf(report, IDC_BERICHT_LISTE);
        if (list.bottom - list.top >= height)
            return true;
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(20);
    }
}

} // namespace

// Takes one report through three sizes, the first, the least and the maximised one, and applies
// the same layout check to each. The first size is kept, because growth is judged against it.
TEST(Report, TheReportResizesAndMaximisesKeepingItsControlsInPlace) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", "0459");
    Program program;
    program.start(programIn(work));
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    selectLines(dialog, {0, 1, 2});
    postClick(dialog, IDC_KONVERTIEREN);
    HWND report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(badLayout(report), "") << "at its first size";
    // Both measures are taken before any resizing: the list's height for the wait after maximising
    // and the window's width for the last check.
    const RECT first = placeOf(report, IDC_BERICHT_LISTE);
    RECT firstWindow = {};
    GetWindowRect(report, &firstWindow);

    // Made as small as can be: it keeps a least size with every control.
    SetWindowPos(report, nullptr, 0, 0, 60, 60, SWP_NOZORDER | SWP_NOMOVE);
    RECT small = {};
    GetWindowRect(report, &small);
    EXPECT_GT(small.right - small.left, 60) << "no least width";
    EXPECT_GT(small.bottom - small.top, 60) << "no least height";
    EXPECT_EQ(badLayout(report), "") << "at its least size";

    // Maximised: the list takes the room.
    ShowWindow(report, SW_MAXIMIZE);
    // One pixel more than at first, so the wait succeeds only if the list grew and not if it
    // merely went back to its old height.
    EXPECT_TRUE(listAtLeast(report, first.bottom - first.top + 1, kWaitMs))
        << "the list stays at " << shown(placeOf(report, IDC_BERICHT_LISTE)) << ", at first "
        << shown(first);
    EXPECT_TRUE(IsZoomed(report));
    EXPECT_EQ(badLayout(report), "") << "maximised";
    RECT client = {};
    GetClientRect(report, &client);
    // The maximised client area is compared with the whole first window, borders included, which
    // asks for more than client against client would.
    EXPECT_GT(client.right, firstWindow.right - firstWindow.left) << "not wider when maximised";
    closeBox(report);
    EXPECT_TRUE(closedWithin(report, kWaitMs));
    waitIdle(dialog);
    endProgram(program, dialog, "after the report");
}

// Codes 0002, 0003, 0005 and 0010 get no file, but only rows 0 to 7 are chosen, T-0001 to T-0008.
// Three of the eight fail, which gives the caption "5 von 8" and leaves T-0010 for a selection
// that must not take it.
TEST(Report, NichtKonvertierteAuswaehlenSelectsExactlyTheReportedPieces) {
    const std::vector<Piece> pieces = numberedPieces(10, "T");
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(pieces));
    WorkDir work;
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", "0002 0003 0005 0010");
    Program program;
    program.start(programIn(work));
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    // T-0010 is not chosen: its lack of a file is not this run's.
    selectLines(dialog, {0, 1, 2, 3, 4, 5, 6, 7});
    postClick(dialog, IDC_KONVERTIEREN);
    HWND report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    const std::vector<std::string> lines = linesOf(reportText(report));
    // Heading, empty line, titles, three pieces, empty line and one step make 8; a row for T-0010
    // would make 9.
    EXPECT_EQ(lines.size(), 8u) << reportText(report);
    // Emptied before the button is pressed, so that whatever is logged from here on was caused by
    // the selection or by the second conversion.
    work.clearLog();
    closeBy(report, CLOSE_BUTTON, IDC_BERICHT_AUSWAEHLEN);
    EXPECT_TRUE(closedWithin(report, kWaitMs)) << "the report stayed open";
    waitIdle(dialog);
    // Neighbours T-0002 and T-0003 are selected as one run, T-0005 alone.
    EXPECT_EQ(listSelection(dialog, IDC_TEILE), (std::vector<int>{1, 2, 4}));
    EXPECT_TRUE(work.log().empty()) << "the selection started a run";
    EXPECT_EQ(caption(dialog), "5 von 8 Teilen konvertiert - " + std::string(kTitle))
        << "the selection is not a new action";
    EXPECT_EQ(messageBox(program, 300), nullptr) << "a box after the selection";
    // The selection is the user's: "Konvertieren" takes it.
    postClick(dialog, IDC_KONVERTIEREN);
    // No question comes before this second report, as the three selected pieces have no file; the
    // five files already in the folder belong to other pieces.
    report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    // Exactly the three selected pieces run, one run each: T-0002 appears as "000 3", T-0003 as
    // "000 4" and T-0005 as "000 6".
    EXPECT_EQ(work.logOf("pce2epn.exe"),
              (std::vector<std::string>{"pce2epn.exe M:DATA 000 3 .\\M_DATA\\",
                                        "pce2epn.exe M:DATA 000 4 .\\M_DATA\\",
                                        "pce2epn.exe M:DATA 000 6 .\\M_DATA\\"}));
    closeBox(report);
    waitIdle(dialog);
    endProgram(program, dialog, "after the second run");
}

// The same piece fails twice in one program, first with no file of its own and then with one. Only
// the second report may say that an earlier file stays.
TEST(Report, SaysBisherigeOnlyWhereThereWasAnEarlierFile) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", "0123");
    Program program;
    program.start(programIn(work));
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    // The first conversion: VORDERTEIL gets no file and had none.
    selectLines(dialog, {0, 1});
    postClick(dialog, IDC_KONVERTIEREN);
    HWND report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    std::string copied = reportText(report);
    EXPECT_EQ(copied, "1 von 2 Teilen wurde konvertiert, 1 nicht (Liste unten). Die Dateien "
                      "liegen im Ordner " +
                          work.path +
                          "\\M_DATA.\r\n"
                          "\r\n"
                          "Teil\tCode\tGrund\tDatei\r\n"
                          "VORDERTEIL\t0123\tpce2epn.exe hat keine Datei erzeugt\t\r\n"
                          "\r\n"
                          "Keine Datei von pce2epn.exe: Pr\xfc"
                          "fen Sie das Teil in der Gerber-Software und konvertieren Sie dann "
                          "noch einmal.\r\n");
    // The window is checked beside the copy, since the two could differ.
    EXPECT_EQ(staticTexts(report).find("bisherige"), std::string::npos) << staticTexts(report);
    closeBox(report);
    waitIdle(dialog);
    // Its file from elsewhere, then again: it keeps that one, and says so.
    writeFile("M_DATA\\VORDERTEIL.epn", "alt");
    // The selection is still rows 0 and 1. Both now have a file, RUECKENTEIL's from the first run
    // and VORDERTEIL's from the line above, so the program asks first.
    postClick(dialog, IDC_KONVERTIEREN);
    HWND question = messageBox(program);
    ASSERT_NE(question, nullptr) << "no question";
    closeBy(question, CLOSE_BUTTON, IDC_FRAGE_ERSETZEN);
    ASSERT_TRUE(closedWithin(question, kWaitMs));
    report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    copied = reportText(report);
    EXPECT_NE(copied.find(
                  "VORDERTEIL\t0123\tpce2epn.exe hat keine Datei erzeugt, die bisherige bleibt\t"),
              std::string::npos)
        << copied;
    closeBox(report);
    waitIdle(dialog);
    // "Ersetzen" was chosen, yet the old content has to be there: without a new file from the
    // converter there is nothing to replace it with.
    EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "alt");
    endProgram(program, dialog, "after the second run");
}

// Two kinds of failure in one report: RUECKENTEIL gets no file at all, VORDERTEIL an empty one.
// The empty file is still named in the last column, the missing one leaves that column blank.
TEST(Report, TheListsOwnCellsSayWhatHappenedAndWhereTheFileLies) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", "0459");
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_EMPTY", "0123");
    Program program;
    program.start(programIn(work));
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_EMPTY", nullptr);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    selectLines(dialog, {0, 1, 2});
    postClick(dialog, IDC_KONVERTIEREN);
    HWND report = reportWindow(program);
    ASSERT_NE(report, nullptr);
    // Read from the list itself, not from its copy: the empty file took
    // the piece's name, which had none, and the list says so in its "Datei"
    // column.
    EXPECT_EQ(reportCells(report),
              "RUECKENTEIL\t0459\tpce2epn.exe hat keine Datei erzeugt\t\r\n"
              "VORDERTEIL\t0123\tpce2epn.exe hat eine leere Datei geschrieben\tVORDERTEIL.epn\r\n");
    // Typing a name's first letter goes to its piece.
    HWND list = GetDlgItem(report, IDC_BERICHT_LISTE);
    // A list with LVS_OWNERDATA does not know its rows' texts and has to ask its owner to find a
    // typed letter, so this works only if the report answers that request. The focus moves to row
    // 1, the second one.
    PostMessageA(list, WM_CHAR, 'v', 1);
    EXPECT_TRUE(waitFor([&] {
        return SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED) == 1;
    })) << "typing v went to row "
        << SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED) << ", not VORDERTEIL's";
    closeBox(report);
    EXPECT_TRUE(closedWithin(report, kWaitMs));
    waitIdle(dialog);
    endProgram(program, dialog, "after the report");
}

namespace {

// The bytes the clipboard holds in `format`, without the NUL at their end;
// "" when it holds none. Tried for a while, as the program may hold the
// clipboard open a moment.
std::string clipboardBytes(UINT format) {
    // Only one program can have the clipboard open at a time, so a refusal may be over a moment
    // later and is tried again.
    if (!waitFor([]() { return OpenClipboard(nullptr) != FALSE; })) {
        ADD_FAILURE() << "the clipboard stayed busy, error " << GetLastError();
        return std::string();
    }
    std::string bytes;
    // The handle stays the clipboard's property: it is locked, copied from and unlocked, but not
    // freed, and it may not be used after CloseClipboard.
    HANDLE data = GetClipboardData(format);
    const char *at = data != nullptr ? static_cast<const char *>(GlobalLock(data)) : nullptr;
    if (at != nullptr) {
        // GlobalSize may give more than was asked for when the block was made, so the copy can
        // have extra bytes at its end; the cut at the first NUL below drops them.
        bytes.assign(at, GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes.substr(0, bytes.find('\0'));
}

// Empties the clipboard, so that what is read afterwards is new.
void emptyClipboardNow() {
    // A fatal failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(waitFor([]() { return OpenClipboard(nullptr) != FALSE; }))
        << "the clipboard stayed busy";
    EmptyClipboard();
    CloseClipboard();
}

// The clipboard's locale, 0 when it has none.
LCID clipboardLocale() {
    LCID locale = 0;
    // A clipboard that stayed busy gives 0 as well, the same as one without a locale; the caller's
    // comparison fails in both cases.
    if (!waitFor([]() { return OpenClipboard(nullptr) != FALSE; }))
        return 0;
    HANDLE data = GetClipboardData(CF_LOCALE);
    const LCID *at = data != nullptr ? static_cast<const LCID *>(GlobalLock(data)) : nullptr;
    if (at != nullptr) {
        locale = *at;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return locale;
}

// The clipboard's text as a reader of Unicode gets it, in UTF-8.
std::string clipboardUnicode() {
    if (!waitFor([]() { return OpenClipboard(nullptr) != FALSE; }))
        return std::string();
    std::string text;
    // Windows makes this format from CF_TEXT by itself when a program did not supply it, and takes
    // the code page from CF_LOCALE. The result therefore shows whether text and locale fit
    // together.
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *at = data != nullptr ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    if (at != nullptr) {
        char utf8[8192] = "";
        // -1 converts up to and including the closing NUL, so the buffer can be read as a string.
        // It has to hold the whole report in UTF-8, at most 8192 bytes.
        WideCharToMultiByte(CP_UTF8, 0, at, -1, utf8, sizeof utf8, nullptr, nullptr);
        text = utf8;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The number after `key` in the HTML Format's header, -1 when none.
long htmlOffset(const std::string &html, const std::string &key) {
    // The first match counts, which is the header, as it stands in front of the markup. The 1
    // added below skips the colon, and atol reads leading zeros as plain decimal digits.
    const size_t at = html.find(key + ":");
    return at == std::string::npos ? -1 : std::atol(html.c_str() + at + key.size() + 1);
}

// Another program holds the clipboard for `ms` milliseconds from when it
// has opened it (`opened` is set then).
struct ClipboardHolder {
    DWORD ms;
    // Set whether or not the clipboard could be opened, so that the waiting test goes on in both
    // cases; held tells which one it was.
    HANDLE opened;
    bool held;
    // The tick count at the opening, from which the test measures how long a copy took.
    DWORD since;
};

// Runs in a thread of its own, so that the test can press the button while the clipboard is held.
// The struct lies on the test's stack, so the test has to wait for this thread before it returns.
DWORD WINAPI holdClipboard(LPVOID p) {
    ClipboardHolder &h = *static_cast<ClipboardHolder *>(p);
    h.held = OpenClipboard(nullptr) != FALSE;
    h.since = GetTickCount();
    // Signalled only after held and since are written, because the test reads both as soon as the
    // event is set.
    SetEvent(h.opened);
    if (!h.held)
        return 0;
    Sleep(h.ms);
    CloseClipboard();
    return 0;
}

// The report of a first conversion of pieces that get no file, shown.
struct ShownReport {
    Program program;
    HWND dialog = nullptr;
    HWND report = nullptr;
};

void showReport(ShownReport &r, const WorkDir &work, const std::vector<Piece> &pieces,
                const char *skip) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(pieces));
    {
        // The block limits the variable to the start, which is the moment the program takes its
        // copy of the environment.
        Env noFile("ZUVEDE_FIXTURE_SKIP", skip);
        r.program.start(programIn(work));
    }
    r.dialog = dialogWithArea(r.program, kTitle);
    ASSERT_NE(r.dialog, nullptr);
    std::vector<int> all;
    for (size_t i = 0; i < pieces.size(); ++i)
        all.push_back(int(i));
    selectLines(r.dialog, all);
    postClick(r.dialog, IDC_KONVERTIEREN);
    r.report = reportWindow(r.program);
}

} // namespace

// Four pieces, three of them reported: two without a file and one whose name is not allowed in
// file names. The same report is then read in three forms, as text, as Unicode and as HTML.
TEST(Report, TheClipboardHoldsTheTextItsLocaleAndAnHtmlTableOfTextCells) {
    // Names a spreadsheet would read as a formula or a number, an umlaut, and
    // characters that HTML reads: every cell as the report shows it.
    WorkDir work;
    ShownReport r;
    showReport(r, work,
               {{"=1+1", "0921"}, {"\xc4RMEL", "0100"}, {"A<B>&C", "0200"}, {"GUT", "0300"}},
               "0921 0100");
    ASSERT_NE(r.report, nullptr);
    const std::string copied = reportText(r.report);
    const std::vector<std::string> lines = linesOf(copied);
    // Heading, empty line, titles, three pieces, empty line and two steps make 9, as there are two
    // different reasons with one step each.
    ASSERT_EQ(lines.size(), 9u) << copied;
    EXPECT_EQ(lines[0], "1 von 4 Teilen wurde konvertiert, 3 nicht (Liste unten). Die Dateien "
                        "liegen im Ordner " +
                            work.path + "\\M_DATA.");
    EXPECT_EQ(lines[2], "Teil\tCode\tGrund\tDatei");
    EXPECT_EQ(lines[3], "=1+1\t0921\tpce2epn.exe hat keine Datei erzeugt\t");
    EXPECT_EQ(lines[4], "\xc4RMEL\t0100\tpce2epn.exe hat keine Datei erzeugt\t");
    EXPECT_EQ(lines[5], "A<B>&C\t0200\tName enth\xe4lt \x84<\x93, das in Dateinamen nicht erlaubt "
                        "ist\t0200.epn");

    // Beside the text, the user's locale: a reader of Unicode gets the
    // umlauts right.
    EXPECT_EQ(clipboardLocale(), GetUserDefaultLCID());
    const std::string unicode = clipboardUnicode();
    // C3 84 is the UTF-8 form of the letter that is the single byte C4 in the copied text; a
    // conversion with the wrong code page would give other bytes.
    EXPECT_NE(unicode.find("\xc3\x84RMEL\t0100\t"), std::string::npos) << unicode;
    EXPECT_NE(unicode.find("Pr\xc3\xbc"
                           "fen Sie das Teil"),
              std::string::npos)
        << unicode;

    // The HTML Format: its header's offsets, and a table of text cells in
    // UTF-8, each name escaped.
    const std::string html = clipboardBytes(RegisterClipboardFormatA("HTML Format"));
    ASSERT_EQ(html.find("Version:0.9\r\n"), 0u) << html;
    const long startHtml = htmlOffset(html, "StartHTML");
    const long endHtml = htmlOffset(html, "EndHTML");
    const long startFragment = htmlOffset(html, "StartFragment");
    const long endFragment = htmlOffset(html, "EndFragment");
    // The header's offsets count bytes from the start of the data, so they can be used directly as
    // positions in the string.
    EXPECT_EQ(html.substr(size_t(startHtml), 6), "<html>") << html;
    // The end is the size without the closing NUL, which clipboardBytes has already cut off.
    EXPECT_EQ(endHtml, long(html.size())) << html;
    // Checked with ASSERT, because substr below takes these values as positions and a missing
    // entry would be -1.
    ASSERT_TRUE(startHtml < startFragment && startFragment < endFragment && endFragment <= endHtml)
        << html;
    const std::string fragment =
        html.substr(size_t(startFragment), size_t(endFragment - startFragment));
    // 18 is the length of the marker itself, which has to begin exactly where the fragment ends.
    EXPECT_EQ(html.substr(size_t(endFragment), 18), "<!--EndFragment-->");
    // Marks the cell as text for spreadsheets, so that 0921 keeps its leading zero and =1+1 is not
    // worked out. The titles carry it too, hence "Grund" among the cells.
    const std::string cell = "<td style='mso-number-format:\"\\@\"' sdnum=\"1031;0;@\">";
    for (const std::string &c :
         {std::string("=1+1"), std::string("0921"), std::string("\xc3\x84RMEL"),
          std::string("A&lt;B&gt;&amp;C"), std::string("Grund")})
        EXPECT_NE(fragment.find(cell + c + "</td>"), std::string::npos) << c << " in\n" << fragment;
    EXPECT_EQ(fragment.find("<B>"), std::string::npos) << fragment;
    // In UTF-8 this letter is C3 84, so a lone C4 would mean that a name was put into the table
    // without being converted.
    EXPECT_EQ(fragment.find('\xc4'), std::string::npos) << "a byte of the code page: " << fragment;
    closeBox(r.report);
    waitIdle(r.dialog);
    endProgram(r.program, r.dialog, "after the report");
}

// Two holds, one shorter and one longer than the time the copy keeps trying. The first has to end
// in a copy, the second in a box while the clipboard is still held, and after that the button has
// to work again.
TEST(Report, KopierenWaitsWhileAnotherProgramHoldsTheClipboard) {
    WorkDir work;
    ShownReport r;
    showReport(r, work, {{"VORDERTEIL", "0123"}, {"AERMEL", "0007"}}, "0123");
    ASSERT_NE(r.report, nullptr);
    // Read before the first copy, so it has no note yet and can serve as the expected heading to
    // the end of the test.
    const std::string heading = text(GetDlgItem(r.report, IDC_BERICHT_KOPF));

    // Held for half a second: the copy waits, then works, and says so.
    emptyClipboardNow();
    ClipboardHolder brief = {500, CreateEventA(nullptr, TRUE, FALSE, nullptr), false, 0};
    HANDLE holder = CreateThread(nullptr, 0, holdClipboard, &brief, 0, nullptr);
    ASSERT_NE(holder, nullptr);
    WaitForSingleObject(brief.opened, kWaitMs);
    ASSERT_TRUE(brief.held) << "the test could not open the clipboard";
    DWORD_PTR result = 0;
    // Sent, not posted, so the call returns when the button's handler is through and the time can
    // be measured. The timeout keeps the test from hanging if the report stops answering.
    const LRESULT answered = SendMessageTimeoutA(
        r.report, WM_COMMAND, MAKEWPARAM(IDC_BERICHT_KOPIEREN, BN_CLICKED),
        LPARAM(GetDlgItem(r.report, IDC_BERICHT_KOPIEREN)), SMTO_ABORTIFHUNG, kWaitMs, &result);
    const DWORD took = GetTickCount() - brief.since;
    WaitForSingleObject(holder, kWaitMs);
    CloseHandle(holder);
    CloseHandle(brief.opened);
    // Looked up only for the failure's text: a box that came too early would explain why the
    // report did not answer.
    HWND early = boxAfter(r.program, r.report, 0);
    ASSERT_NE(answered, 0) << "the report did not answer \"Kopieren\""
                           << (early != nullptr ? ": " + staticTexts(early) : std::string());
    // 450 and not 500, since the tick count moves in steps of some milliseconds and the measured
    // time can come out a little short.
    EXPECT_GE(took, 450u) << "the copy came while the clipboard was held";
    EXPECT_EQ(boxAfter(r.program, r.report, 300), nullptr) << "a box after a copy that worked";
    // The clipboard was emptied before, so a heading found here comes from this copy.
    EXPECT_EQ(firstLine(clipboardBytes(CF_TEXT)), heading);
    EXPECT_EQ(text(GetDlgItem(r.report, IDC_BERICHT_KOPF)),
              heading + "\nBericht in die Zwischenablage kopiert.");

    // Held for three seconds: after about one the report says why not, and
    // it answers the user all the while.
    ClipboardHolder longer = {3000, CreateEventA(nullptr, TRUE, FALSE, nullptr), false, 0};
    holder = CreateThread(nullptr, 0, holdClipboard, &longer, 0, nullptr);
    ASSERT_NE(holder, nullptr);
    WaitForSingleObject(longer.opened, kWaitMs);
    ASSERT_TRUE(longer.held) << "the test could not open the clipboard";
    // Posted this time, because the test has to watch the report while its copy is still waiting.
    PostMessageA(r.report, WM_COMMAND, MAKEWPARAM(IDC_BERICHT_KOPIEREN, BN_CLICKED),
                 LPARAM(GetDlgItem(r.report, IDC_BERICHT_KOPIEREN)));
    // Posted after the click, so handled while the copy waits, if it is
    // handled at all before the copy ends.
    PostMessageA(r.report, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    const bool maximised = waitFor([&]() { return IsZoomed(r.report) != FALSE; });
    // A timeout of 0 only asks whether the thread still runs. It ends right after it closes the
    // clipboard, so a running thread means the clipboard is still held.
    const bool stillHeld = WaitForSingleObject(holder, 0) == WAIT_TIMEOUT;
    EXPECT_TRUE(maximised) << "the report did not answer while the copy waited";
    EXPECT_TRUE(stillHeld) << "the report answered only once the clipboard was free again";
    HWND box = boxAfter(r.program, r.report);
    // Asked again at once after the box was found and before anything slower, so the answer
    // belongs to the moment the box came.
    const bool boxWhileHeld = WaitForSingleObject(holder, 0) == WAIT_TIMEOUT;
    ASSERT_NE(box, nullptr) << "no box when the clipboard stayed held";
    EXPECT_TRUE(boxWhileHeld) << "the box came only after the clipboard was free again";
    EXPECT_EQ(GetWindow(box, GW_OWNER), r.report);
    const std::string told = staticTexts(box);
    EXPECT_NE(told.find("Der Bericht l\xe4sst sich nicht in die Zwischenablage kopieren."),
              std::string::npos)
        << told;
    // 5 is ERROR_ACCESS_DENIED, which OpenClipboard gives while another program has the clipboard
    // open.
    EXPECT_NE(told.find("(Windows-Fehler 5)."), std::string::npos) << told;
    closeBox(box);
    // Needed before the handles are closed and the struct goes out of scope, and also so that the
    // clipboard is free for the last copy.
    WaitForSingleObject(holder, kWaitMs);
    CloseHandle(holder);
    CloseHandle(longer.opened);
    // The failed try also has to take away the note left by the first copy, so the heading is back
    // to its plain form.
    EXPECT_EQ(text(GetDlgItem(r.report, IDC_BERICHT_KOPF)), heading)
        << "a copy that failed is told as done";
    // Free again: "Kopieren" works.
    EXPECT_EQ(firstLine(reportText(r.report)), heading);
    closeBox(r.report);
    waitIdle(r.dialog);
    endProgram(r.program, r.dialog, "after the report");
}

namespace {

struct Road {
    const char *how;
    // Whether command.com stays in the work folder; without it the program has to start the tools
    // itself.
    bool interpreter;
    // Chooses the button: the whole area, or only the selected lines.
    bool all;
};

const Road kRoads[] = {
    {"Konvertieren through command.com", true, false},
    {"Konvertieren without command.com", false, false},
    {"Alle Konvertieren through command.com", true, true},
    {"Alle Konvertieren without command.com", false, true},
};

// The output folder's files and their contents, "NAME=CONTENT|" each.
std::string folderState(const std::string &dir) {
    // Names and contents go into one string, so a single comparison finds a file that was added,
    // lost or changed.
    std::string all;
    for (const std::string &f : filesIn(dir))
        all += f + "=" + readFile(dir + "\\" + f) + "|";
    return all;
}

} // namespace

// Two of the three pieces already have a file and a note lies beside them. On each of the four
// roads only RUECKENTEIL may be converted, and everything else in the folder has to keep its
// content.
TEST(Report, NurNeueConvertsOnlyThePiecesWithoutAFile) {
    for (const Road &c : kRoads) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        if (!c.interpreter)
            DeleteFileA("command.com");
        makeDirs("M_DATA");
        writeFile("M_DATA\\VORDERTEIL.epn", "alt VORDERTEIL");
        writeFile("M_DATA\\AERMEL.epn", "alt AERMEL");
        writeFile("M_DATA\\notiz.txt", "eine Notiz");
        Program program;
        program.start(programIn(work));
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        selectLines(dialog, {0, 1, 2});
        work.clearLog();
        postClick(dialog, c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        HWND question = messageBox(program);
        ASSERT_NE(question, nullptr) << c.how << ": no question";
        EXPECT_FALSE(isReport(question)) << c.how;
        EXPECT_EQ(text(question), kBoxCaption) << c.how;
        EXPECT_EQ(GetWindow(question, GW_OWNER), dialog) << c.how;
        // The texts carry their access keys, and the order is part of the check.
        EXPECT_EQ(visibleButtons(question), "&Ersetzen|Nur &neue|Abbrechen|") << c.how;
        // The answer that changes nothing has the focus, so an Enter typed without reading does no
        // harm to the old files.
        EXPECT_EQ(focusedText(question), "Abbrechen") << c.how << ": not the default";
        const std::string asked = staticTexts(question);
        EXPECT_NE(asked.find(std::string("F\xfcr 2 der 3 ") +
                             (c.all ? "Teile des Datenbereichs" : "gew\xe4hlten Teile") +
                             " gibt es im Ordner " + work.path + "\\M_DATA schon eine Datei."),
                  std::string::npos)
            << c.how << ": " << asked;
        EXPECT_NE(asked.find("\x84Nur neue\x93 konvertiert nur das eine Teil ohne Datei; die 2 "
                             "vorhandenen Dateien bleiben unver\xe4ndert."),
                  std::string::npos)
            << c.how << ": " << asked;
        closeBy(question, CLOSE_BUTTON, IDC_FRAGE_NUR_NEUE);
        EXPECT_TRUE(closedWithin(question, kWaitMs)) << c.how;
        waitIdle(dialog);
        EXPECT_EQ(messageBox(program, 300), nullptr) << c.how << ": a run that worked told";
        // The code goes to the converter as its first three digits and the character after its
        // last one: 0459 becomes "045" and ":", as ":" follows "9" in ASCII. The whole-area button
        // must give the same line here, not "-a -a", which would convert the two old pieces as
        // well.
        const std::string line = "pce2epn.exe M:DATA 045 : .\\M_DATA\\";
        EXPECT_EQ(work.logOf("pce2epn.exe"), (std::vector<std::string>{line})) << c.how;
        // Without the interpreter there is no such line to find, and the converter's own log above
        // is the only trace of the run.
        if (c.interpreter) {
            EXPECT_EQ(work.logOf("command.com"),
                      (std::vector<std::string>{"command.com /c " + line}))
                << c.how;
        }
        EXPECT_EQ(folderState("M_DATA"), "AERMEL.epn=alt AERMEL|RUECKENTEIL.epn=EPN M:DATA "
                                         "0459\r\n|VORDERTEIL.epn=alt VORDERTEIL|notiz.txt=eine "
                                         "Notiz|")
            << c.how;
        EXPECT_EQ(caption(dialog), "1 Teil konvertiert - " + std::string(kTitle)) << c.how;
        endProgram(program, dialog, c.how);
    }
}

// The converter writes A's file under the code, as 0011.epn, before it gets the name A.epn. That
// is also the name of the other piece's existing file, so a plain run would overwrite a file the
// user chose to keep.
TEST(Report, NurNeueKeepsTheFileOfAPieceLeftOutThatANewPiecesCodeWouldHit) {
    // The piece 0011 has its file 0011.epn, which is the numbered name of
    // the new piece A: it goes aside for A's run and comes back unchanged.
    for (const bool all : {false, true}) {
        const char *how = all ? "Alle Konvertieren" : "Konvertieren";
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf({{"A", "0011"}, {"0011", "0022"}}));
        WorkDir work;
        makeDirs("M_DATA");
        writeFile("M_DATA\\0011.epn", "Teil 0011");
        Program program;
        program.start(programIn(work));
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << how;
        selectLines(dialog, {0, 1});
        work.clearLog();
        const BoxSeen asked = clickAnswering(dialog, all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN,
                                             IDC_FRAGE_NUR_NEUE);
        EXPECT_NE(asked.text.find("F\xfcr eines der 2 "), std::string::npos) << how << asked.text;
        EXPECT_EQ(work.logOf("pce2epn.exe"),
                  (std::vector<std::string>{"pce2epn.exe M:DATA 001 2 .\\M_DATA\\"}))
            << how;
        // Both files are there with different contents: the old one is untouched under its name,
        // and A's new one ended up under A.
        EXPECT_EQ(folderState("M_DATA"), "0011.epn=Teil 0011|A.epn=EPN M:DATA 0011\r\n|") << how;
        EXPECT_EQ(caption(dialog), "1 Teil konvertiert - " + std::string(kTitle)) << how;
        endProgram(program, dialog, how);
    }
}

TEST(Report, AbbrechenEscapeAndTheCloseBoxRunNothing) {
    struct {
        const char *how;
        Closing closing;
        bool all;
    } cases[] = {
        {"Abbrechen after Konvertieren", CLOSE_BUTTON, false},
        {"Escape after Konvertieren", CLOSE_ESCAPE, false},
        {"the close box after Alle Konvertieren", CLOSE_BOX, true},
        {"Abbrechen after Alle Konvertieren", CLOSE_BUTTON, true},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        makeDirs("M_DATA");
        writeFile("M_DATA\\RUECKENTEIL.epn", "alt RUECKENTEIL");
        // The name is AERMEL's code, so this is a file that a conversion of AERMEL could
        // overwrite; it has to outlast a refused question as well.
        writeFile("M_DATA\\0007.epn", "von gestern");
        // Taken before the program starts, so it would also show a change made before the question
        // came.
        const std::string before = folderState("M_DATA");
        Program program;
        program.start(programIn(work));
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        selectLines(dialog, {0, 1, 2});
        work.clearLog();
        postClick(dialog, c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        HWND question = messageBox(program);
        ASSERT_NE(question, nullptr) << c.how << ": no question";
        EXPECT_NE(staticTexts(question).find("\x84"
                                             "Abbrechen\x93 konvertiert nichts und \xe4ndert "
                                             "nichts."),
                  std::string::npos)
            << c.how << staticTexts(question);
        // IDCANCEL counts for the two CLOSE_BUTTON cases only; the others close the question
        // without a button.
        closeBy(question, c.closing, IDCANCEL);
        EXPECT_TRUE(closedWithin(question, kWaitMs)) << c.how << " did not close the question";
        waitIdle(dialog);
        EXPECT_TRUE(work.log().empty()) << c.how << ": something ran";
        EXPECT_EQ(folderState("M_DATA"), before) << c.how;
        EXPECT_EQ(caption(dialog), kTitle) << c.how;
        EXPECT_EQ(messageBox(program, 300), nullptr) << c.how << ": a box after the question";
        DWORD code = 0;
        EXPECT_FALSE(program.ended(code, 0)) << c.how << " ended the program";
        endProgram(program, dialog, c.how);
    }
}

// When all three pieces have a file, "Nur neue" would have nothing to do, so neither the button
// nor the text may offer it, and its id must not answer the question.
TEST(Report, NoNurNeueWithoutANewPiece) {
    for (const bool all : {false, true}) {
        const char *how = all ? "Alle Konvertieren" : "Konvertieren";
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        makeDirs("M_DATA");
        for (const Piece &p : kData)
            writeFile("M_DATA\\" + p.name + ".epn", "alt");
        Program program;
        program.start(programIn(work));
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << how;
        selectLines(dialog, {0, 1, 2});
        work.clearLog();
        postClick(dialog, all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        HWND question = messageBox(program);
        ASSERT_NE(question, nullptr) << how << ": no question";
        EXPECT_EQ(visibleButtons(question), "&Ersetzen|Abbrechen|") << how;
        EXPECT_EQ(staticTexts(question).find("Nur neue"), std::string::npos)
            << how << staticTexts(question);
        // Its id sent all the same does nothing: the question stays, and
        // nothing runs. Sent, so that it is handled when the call returns.
        DWORD_PTR result = 0;
        ASSERT_NE(SendMessageTimeoutA(question, WM_COMMAND, IDC_FRAGE_NUR_NEUE, 0, SMTO_ABORTIFHUNG,
                                      kWaitMs, &result),
                  0)
            << how << ": the question did not answer";
        // Had the hidden id been taken as an answer, the question would be closed by now, since
        // the message was handled before the call returned.
        EXPECT_TRUE(IsWindowVisible(question)) << how << ": closed by a hidden button";
        EXPECT_TRUE(work.log().empty()) << how;
        closeBy(question, CLOSE_BUTTON, IDC_FRAGE_ERSETZEN);
        EXPECT_TRUE(closedWithin(question, kWaitMs)) << how;
        waitIdle(dialog);
        // The whole area is one run of the converter, while selected pieces take one run each,
        // here three; in both cases all three files have to be new.
        EXPECT_EQ(work.logOf("pce2epn.exe").size(), all ? 1u : 3u) << how;
        for (const Piece &p : kData)
            EXPECT_EQ(readFile("M_DATA\\" + p.name + ".epn"), "EPN M:DATA " + p.code + "\r\n")
                << how << ": " << p.name << " not replaced";
        endProgram(program, dialog, how);
    }
}

namespace {

// Alt and `key` as the keyboard gives them, to the foreground window.
void typeAlt(const WORD &key) {
    // The zeroed flags mean key down. The order is Alt down, key down, key up, Alt up, so the key
    // is both pressed and let go while Alt is held.
    INPUT keys[4] = {};
    for (INPUT &k : keys)
        k.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_MENU;
    keys[1].ki.wVk = key;
    keys[2].ki.wVk = key;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_MENU;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
}

// A key alone, pressed and let go.
void typeKey(const WORD &key) {
    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = key;
    // The copy takes over the type and the key, so only the flag for letting go has to be added.
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

// The window comes to the foreground, where the keyboard's keys go.
bool inFront(HWND w) {
    // Windows may refuse the request or carry it out later, so the real foreground window is
    // polled; keys sent too early would go to another window.
    SetForegroundWindow(w);
    return waitFor([w]() { return GetForegroundWindow() == w; });
}

} // namespace

// The number of converter runs tells which answer was taken: 0 for "Abbrechen", 1 for "Nur neue"
// with its one new piece, and 3 for "Ersetzen".
TEST(Report, AccessKeysAndTheKeyboardAloneAnswerTheQuestion) {
    // Alt+E and Alt+N answer as their buttons do; Tab goes from button to
    // button, and Enter presses the one that has the focus.
    struct {
        const char *how;
        std::vector<WORD> keys; // each typed with Alt, or alone for Tab and Enter
        bool alt;
        size_t runs; // the converter's runs
    } cases[] = {
        {"Alt+N", {'N'}, true, 1},
        {"Alt+E", {'E'}, true, 3},
        {"Tab, Tab, Enter", {VK_TAB, VK_TAB, VK_RETURN}, false, 1},
        {"Enter", {VK_RETURN}, false, 0},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        makeDirs("M_DATA");
        writeFile("M_DATA\\VORDERTEIL.epn", "alt VORDERTEIL");
        writeFile("M_DATA\\AERMEL.epn", "alt AERMEL");
        Program program;
        program.start(programIn(work));
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        selectLines(dialog, {0, 1, 2});
        work.clearLog();
        postClick(dialog, IDC_KONVERTIEREN);
        HWND question = messageBox(program);
        ASSERT_NE(question, nullptr) << c.how << ": no question";
        ASSERT_FALSE(isReport(question)) << c.how;
        // Checked with ASSERT, because the cases with Tab and Enter count their steps from this
        // button.
        ASSERT_EQ(focusedText(question), "Abbrechen") << c.how;
        ASSERT_TRUE(inFront(question)) << c.how << ": the question did not come to the front";
        for (const WORD key : c.keys) {
            if (c.alt)
                typeAlt(key);
            else
                typeKey(key);
        }
        EXPECT_TRUE(closedWithin(question, kWaitMs)) << c.how << " did not answer the question";
        waitIdle(dialog);
        EXPECT_EQ(work.logOf("pce2epn.exe").size(), c.runs) << c.how;
        if (c.runs == 1) {
            // With "Nur neue" the old file stays and the missing one appears; the run count alone
            // would not show which piece was converted.
            EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "alt VORDERTEIL") << c.how;
            EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), "EPN M:DATA 0459\r\n") << c.how;
        }
        if (c.runs == 3) {
            EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "EPN M:DATA 0123\r\n") << c.how;
        }
        endProgram(program, dialog, c.how);
    }
}

// Pieces T-0002 and T-0004 fail out of four. One case ends with the selection key and the other
// with Enter, so the rows selected afterwards show which button was pressed.
TEST(Report, AccessKeysAndTheKeyboardAloneWorkTheReport) {
    // Alt+K copies, also while the list has the focus; Alt+A closes the
    // report and selects its pieces; Enter is OK.
    const std::vector<Piece> pieces = numberedPieces(4, "T");
    struct {
        const char *how;
        bool toList; // Tab to the list first
        bool select; // Alt+A at the end, else Enter
    } cases[] = {
        {"Alt+K, then Alt+A", false, true},
        {"Tab to the list, Alt+K, then Enter", true, false},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(pieces));
        WorkDir work;
        Program program;
        {
            Env noFile("ZUVEDE_FIXTURE_SKIP", "0002 0004");
            program.start(programIn(work));
        }
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        selectLines(dialog, {0, 1, 2, 3});
        postClick(dialog, IDC_KONVERTIEREN);
        HWND report = reportWindow(program);
        ASSERT_NE(report, nullptr) << c.how;
        ASSERT_EQ(focusedText(report), "OK") << c.how;
        // Without this, text left by an earlier copy would pass for the one Alt+K has to make.
        emptyClipboardNow();
        ASSERT_TRUE(inFront(report)) << c.how << ": the report did not come to the front";
        if (c.toList) {
            // From OK the tab goes round to the list.
            typeKey(VK_TAB);
            HWND list = GetDlgItem(report, IDC_BERICHT_LISTE);
            GUITHREADINFO gui = {};
            gui.cbSize = sizeof gui;
            EXPECT_TRUE(waitFor([&]() {
                return GetGUIThreadInfo(GetWindowThreadProcessId(report, nullptr), &gui) &&
                       gui.hwndFocus == list;
            })) << c.how
                << ": Tab did not reach the list";
        }
        typeAlt('K');
        std::string copied;
        // Typed keys only reach the report's queue, so the copy comes some time after typeAlt
        // returns and is polled for. The lambda keeps what it read for the checks that follow.
        EXPECT_TRUE(waitFor([&]() {
            copied = clipboardBytes(CF_TEXT);
            return !copied.empty();
        })) << c.how
            << ": Alt+K copied nothing";
        EXPECT_NE(copied.find("\r\nT-0002\t0002\t"), std::string::npos) << c.how << copied;
        // Waited for on its own, as the note in the heading may come after the clipboard already
        // holds the text.
        EXPECT_TRUE(waitFor([&]() {
            return text(GetDlgItem(report, IDC_BERICHT_KOPF)).find("Zwischenablage kopiert") !=
                   std::string::npos;
        })) << c.how;
        work.clearLog();
        if (c.select)
            typeAlt('A');
        else
            typeKey(VK_RETURN);
        EXPECT_TRUE(closedWithin(report, kWaitMs)) << c.how << ": the report stayed open";
        waitIdle(dialog);
        // Alt+A leaves only the failed pieces selected, rows 1 and 3; Enter closes the report and
        // leaves the four rows as the user had them.
        EXPECT_EQ(listSelection(dialog, IDC_TEILE),
                  c.select ? (std::vector<int>{1, 3}) : (std::vector<int>{0, 1, 2, 3}))
            << c.how;
        EXPECT_TRUE(work.log().empty()) << c.how << ": a key started a run";
        endProgram(program, dialog, c.how);
    }
}
