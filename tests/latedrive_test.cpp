// Drives that answer late: the dialog shows at once, the drives that answer
// quickly are in the box from the start, a slow one joins the box in its
// sorted place when its probe answers, without disturbing the user's
// choice, and an answer meant for an earlier dialog is dropped. In the test
// process and with the real program; the slow drive is V: (see WineDriver.h).
#include "DialogHarness.h"
#include "DialogTasks.h"
#include "Konvert.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// The delay of the slow drive while the dialog opens: a drive that answers
// every look-up after 3 s, as a mapped network drive does that reconnects.
// A probe of it takes a minute and more (some 24 look-ups for its first
// search); the tests let it answer sooner by setting the delay to 0 once the
// dialog is up and what they look at meanwhile is done.
const int SLOW_MS = 3000;

std::string fast(const char *rest) {
    return std::string(1, SLOW_DRIVE_FAST) + ":\\" + rest;
}

std::string slowEntry() {
    return std::string(1, SLOW_DRIVE) + ":";
}

// M: with one area, V: (through W:) with one: the same folder, so W: is a
// drive with a mark that answers at once, and V: one that answers late.
void slowAndFastDrives() {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(2, "M")));
    makeDirs(fast("userroot\\storage\\SLOW"));
}

std::string selectedText(HWND dialog, int id) {
    const std::vector<std::string> items = comboItems(dialog, id);
    const int at = comboSelection(dialog, id);
    return at >= 0 && at < int(items.size()) ? items[size_t(at)] : std::string("(none)");
}

bool listsSlowDrive(HWND dialog) {
    const std::vector<std::string> items = comboItems(dialog, IDC_LAUFWERK);
    for (const std::string &item : items)
        if (item == slowEntry())
            return true;
    return false;
}

// Serves the test thread's messages until the slow drive is in the box.
bool serveUntilSlowDriveListed(HWND dialog, DWORD waitMs) {
    return serveUntil([dialog]() { return listsSlowDrive(dialog); }, waitMs);
}

// The drives that answer at once: on a busy machine one of them may join
// the box a moment after the dialog's start.
const std::vector<std::string> kFastDrives = {"A:", "M:", "W:"};

// The drive box's notifications to the dialog, counted on their way in.
WNDPROC dialogProcedure = nullptr;
int driveNotifications = 0;

LRESULT CALLBACK countingProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_LAUFWERK && HIWORD(wParam) == CBN_SELCHANGE)
        driveNotifications += 1;
    return CallWindowProcA(dialogProcedure, w, message, wParam, lParam);
}

void countDriveNotifications(HWND dialog) {
    driveNotifications = 0;
    dialogProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProcedure)));
}

} // namespace

// The dialog of the test process opens while V:'s probe is still out; the
// user makes a choice (or none), and V: joins the box once its probe answers.
// W: sorts after V:, so that there the entry the user chose moves.
TEST(LateDrive, TheDialogOpensAtOnceAndTheSlowDriveJoinsInItsPlace) {
    const struct {
        const char *chosen; // nullptr: the user chooses none
        std::vector<std::string> areas;
    } cases[] = {
        {nullptr, {}},
        {"M:", {"DATA"}},
        {"W:", {"SLOW"}},
    };
    for (const auto &c : cases) {
        const std::string what = c.chosen != nullptr ? c.chosen : "no choice";
        slowAndFastDrives();
        setSlowDelay(SLOW_MS);
        const DWORD start = GetTickCount();
        HWND dialog = openDialog();
        const DWORD took = GetTickCount() - start;
        ASSERT_NE(dialog, nullptr) << what;
        // One look-up of V: takes 3 s: a start that waited for it takes
        // longer than any start a busy machine slows.
        EXPECT_LT(took, 2500u) << what << ": the dialog's start waited for the slow drive";
        EXPECT_TRUE(serveUntil(
            [dialog]() { return comboItems(dialog, IDC_LAUFWERK) == kFastDrives; }, kWaitMs))
            << what << ": the drives that answer at once, and not V: yet; the box holds "
            << comboItems(dialog, IDC_LAUFWERK).size() << " drives";
        if (c.chosen != nullptr) {
            EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, c.chosen), 1) << what;
            EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), c.areas) << what;
        }
        countDriveNotifications(dialog);
        setSlowDelay(0);
        ASSERT_TRUE(serveUntilSlowDriveListed(dialog, 30000)) << what << ": V: never joined";
        EXPECT_EQ(comboItems(dialog, IDC_LAUFWERK),
                  (std::vector<std::string>{"A:", "M:", "V:", "W:"}))
            << what;
        EXPECT_EQ(selectedText(dialog, IDC_LAUFWERK), c.chosen != nullptr ? c.chosen : "(none)")
            << what << ": the user's choice moved";
        EXPECT_EQ(driveNotifications, 0) << what << ": V: joining notified a drive choice";
        EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), c.areas) << what;
        DestroyWindow(dialog);
    }
    clearDrives();
}

// A probe's answer is a task for the dialog, and the dialog that runs the
// tasks is the one open then: an answer meant for a dialog that is gone
// reaches the next one (which may also have got the old one's window handle)
// and is dropped there. Here V:'s answer comes while the first dialog is
// open; its ring is taken from the first dialog's messages, so that the task
// waits in the queue for the dialog that runs it.
TEST(LateDrive, AnAnswerForAnEarlierDialogIsDropped) {
    const struct {
        const char *what;
        bool firstEnds; // the first dialog ends, and a second one opens
        std::vector<std::string> drives;
    } cases[] = {
        {"the dialog it was meant for", false, {"A:", "M:", "V:", "W:"}},
        {"a dialog opened after that one ended", true, {"A:", "M:"}},
    };
    for (const auto &c : cases) {
        slowAndFastDrives();
        setSlowDelay(SLOW_MS);
        HWND first = openDialog();
        ASSERT_NE(first, nullptr) << c.what;
        // On a busy machine a drive that answers at once may join a moment
        // after the start: then V:'s is the one answer still out.
        ASSERT_TRUE(serveUntil([first]() { return comboItems(first, IDC_LAUFWERK) == kFastDrives; },
                               kWaitMs))
            << c.what << ": the box holds " << comboItems(first, IDC_LAUFWERK).size() << " drives";
        setSlowDelay(0);
        MSG ring = {};
        bool came = false;
        for (const DWORD start = GetTickCount(); !came && GetTickCount() - start < 30000;) {
            came = PeekMessageA(&ring, first, WM_DIALOG_TASKS, WM_DIALOG_TASKS, PM_REMOVE);
            if (!came)
                Sleep(20);
        }
        ASSERT_TRUE(came) << c.what << ": V:'s probe never answered";
        HWND runs = first;
        if (c.firstEnds) {
            DestroyWindow(first);
            // V: holds no mark now: the second dialog's own probe does not
            // list it. Its start runs the queue.
            removeTree(fast("userroot"));
            runs = openDialog();
            ASSERT_NE(runs, nullptr) << c.what;
        }
        SendMessageA(runs, WM_DIALOG_TASKS, 0, 0);
        EXPECT_EQ(comboItems(runs, IDC_LAUFWERK), c.drives) << c.what;
        DestroyWindow(runs);
    }
    clearDrives();
}

// While V: is read no command starts anything, neither in the first moment,
// before the dialog shows that it is busy, nor afterwards; nor later.
TEST(LateDrive, ACommandWhileTheDriveIsReadStartsNothing) {
    slowAndFastDrives();
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Without its delay V: answers at once; on a busy machine it may join a
    // moment after the dialog's start.
    ASSERT_TRUE(serveUntilSlowDriveListed(dialog, kWaitMs)) << "V: never joined without its delay";
    // Some 25 look-ups: the read takes some seconds.
    setSlowDelay(200);
    std::thread meddler([dialog] {
        for (const DWORD pause : {100, 600}) {
            Sleep(pause);
            postClick(dialog, IDC_ALLE_KONVERTIEREN);
            postClick(dialog, IDC_KONVERTIEREN);
        }
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, slowEntry()), 1);
    const DWORD took = GetTickCount() - start;
    meddler.join();
    setSlowDelay(0);
    EXPECT_GT(took, 1000u) << "the read was over before the second clicks came";
    // What came during the read is served now, if it is still there.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_TRUE(work.log().empty()) << "a click during the read ran a tool";
    EXPECT_EQ(foldersIn("."), std::vector<std::string>()) << "a click made a folder";
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), std::vector<std::string>{"SLOW"});
    EXPECT_FALSE(busy()) << "the busy state stays";
    EXPECT_EQ(testHooks.messagesShown, 0) << lastMessage();
    DestroyWindow(dialog);
    clearDrives();
}

// When the dialog's window began and ended hiding. Wine waits up to 2 s for
// a window manager to take a shown window away, and there is none on the
// test's display: that wait is the system's, not the handler's.
struct Hiding {
    HWND window;
    DWORD began;
    DWORD ended;
};
Hiding hiding;

LRESULT CALLBACK watchHiding(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT &call = *reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && call.hwnd == hiding.window) {
        // EndDialog hides with SetWindowPos, which sends no WM_SHOWWINDOW.
        const bool hides =
            (call.message == WM_WINDOWPOSCHANGING || call.message == WM_WINDOWPOSCHANGED) &&
            (reinterpret_cast<const WINDOWPOS *>(call.lParam)->flags & SWP_HIDEWINDOW) != 0;
        if (hides && call.message == WM_WINDOWPOSCHANGING && hiding.began == 0)
            hiding.began = GetTickCount();
        if (hides && call.message == WM_WINDOWPOSCHANGED)
            hiding.ended = GetTickCount();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A Cancel id while V: is read: the handler returns at once without filling
// the area box, the dialog ends, and the read it leaves behind ends alone.
TEST(LateDrive, ACancelWhileTheDriveIsReadEndsTheDialogAtOnce) {
    slowAndFastDrives();
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Without its delay V: answers at once; on a busy machine it may join a
    // moment after the dialog's start.
    ASSERT_TRUE(serveUntilSlowDriveListed(dialog, kWaitMs)) << "V: never joined without its delay";
    // Shown, so that its end shows: EndDialog hides a dialog without a
    // modal loop of its own.
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(IsWindowVisible(dialog));
    hiding = Hiding{dialog, 0, 0};
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchHiding, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    setSlowDelay(200);
    std::thread closer([dialog] {
        Sleep(400);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const DWORD start = GetTickCount();
    EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, slowEntry()), 1);
    const DWORD took = GetTickCount() - start;
    closer.join();
    UnhookWindowsHookEx(hook);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog did not end";
    ASSERT_TRUE(hiding.began != 0 && hiding.ended != 0) << "the dialog was not hidden";
    const DWORD hide = hiding.ended - hiding.began;
    EXPECT_LT(took - hide, 1500u) << "the handler waited for the read: " << took << " ms, of "
                                  << "them " << hide << " ms hiding the dialog";
    EXPECT_FALSE(busy());
    // The read, left alone, ends meanwhile; nothing of it reaches the box.
    setSlowDelay(0);
    for (const DWORD wait = GetTickCount(); GetTickCount() - wait < 6000;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(50);
    }
    EXPECT_TRUE(comboItems(dialog, IDC_DATENBEREICH).empty());
    DestroyWindow(dialog);
    clearDrives();
}

// The dialog's start waits a moment for the probes, so that a drive that
// answers within some tens of milliseconds is in the box when the dialog
// first shows: V: at 2 ms a look-up, some twenty look-ups for its probe.
TEST(LateDrive, ADriveThatAnswersWithinAMomentIsInTheBoxAtFirstShow) {
    slowAndFastDrives();
    setSlowDelay(2);
    // How long V:'s probe takes, searched here as the probe searches it.
    WIN32_FIND_DATAA found;
    const DWORD searched = GetTickCount();
    HANDLE search = FindFirstFileA("V:\\userroot\\storage\\*.*", &found);
    const DWORD probe = GetTickCount() - searched;
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_GT(probe, 30u) << "V: answers too quickly to tell";
    // V: must be in the box at two starts. On a busy machine its twenty
    // look-ups slow more than the one of a drive that answers at once, and it
    // may miss the quiet spell after them at many starts in a row; a start
    // that does not wait for the probes at all never has it.
    int listed = 0;
    int round = 0;
    std::string opened;
    for (; round < 20 && listed < 2; ++round) {
        const DWORD start = GetTickCount();
        HWND dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        const DWORD took = GetTickCount() - start;
        const bool there = listsSlowDrive(dialog);
        ASSERT_TRUE(serveUntilSlowDriveListed(dialog, 30000)) << "V: never joined";
        const DWORD joined = GetTickCount() - start;
        DestroyWindow(dialog);
        opened += " " + std::to_string(took) + " ms" +
                  (there ? "" : " (V: after " + std::to_string(joined) + " ms)");
        listed += there ? 1 : 0;
    }
    setSlowDelay(0);
    EXPECT_EQ(listed, 2) << "V:, whose probe takes " << probe << " ms, was in the box at " << listed
                         << " of " << round << " starts; they took" << opened;
    clearDrives();
}

// And the start waits no longer than it must: once the drives that answer at
// once have answered, a short quiet spell ends the wait. With V: at 3 s a
// look-up the dialog opens well under 300 ms later than with V: answering at
// once.
TEST(LateDrive, TheStartWaitsForASlowDriveOnlyAQuietSpell) {
    slowAndFastDrives();
    DWORD fastest[2] = {MAXDWORD, MAXDWORD}; // V: answering at once, V: at 3 s
    std::string seen[2];
    for (int round = 0; round < 3; ++round)
        for (const int slow : {0, 1}) {
            setSlowDelay(slow ? SLOW_MS : 0);
            const DWORD start = GetTickCount();
            HWND dialog = openDialog();
            const DWORD took = GetTickCount() - start;
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(listsSlowDrive(dialog), slow == 0) << "round " << round << ", slow " << slow;
            fastest[slow] = took < fastest[slow] ? took : fastest[slow];
            seen[slow] += " " + std::to_string(took) + " ms";
            // V:'s probe ends before the next start, so that none waits behind it.
            setSlowDelay(0);
            ASSERT_TRUE(serveUntilSlowDriveListed(dialog, 30000)) << "V: never joined";
            DestroyWindow(dialog);
        }
    EXPECT_LT(fastest[1], fastest[0] + 150)
        << "with V: at 3 s the starts took" << seen[1] << ", with V: at once" << seen[0];
    clearDrives();
}

// A Cancel id while V: is walked through its data areas, once the read has
// found some of them: the dialog ends, and none of them reaches its box.
// Wine reads a folder some twenty entries at a time (with these long names),
// each entry costing its look-ups: at 5 ms a look-up the walk takes seconds,
// and the Cancel id comes half-way through it.
TEST(LateDrive, ACancelDuringTheWalkShowsNoneOfTheAreasFound) {
    slowAndFastDrives();
    for (int i = 0; i < 126; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "BEREICH-%03d-", i);
        makeDirs(fast("userroot\\storage\\") + name + std::string(150, 'X'));
    }
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Without its delay V: answers at once; on a busy machine it may join a
    // moment after the dialog's start.
    ASSERT_TRUE(serveUntilSlowDriveListed(dialog, kWaitMs)) << "V: never joined without its delay";
    setSlowDelay(5);
    // The walk's time, measured here as the read walks: the areas found
    // first come after a fraction of it.
    WIN32_FIND_DATAA found;
    DWORD start = GetTickCount();
    HANDLE search = FindFirstFileA("V:\\userroot\\storage\\*.*", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    const DWORD first = GetTickCount() - start;
    int entries = 1;
    while (FindNextFileA(search, &found))
        entries += 1;
    FindClose(search);
    const DWORD walk = GetTickCount() - start;
    ASSERT_EQ(entries, 129) << "the areas, SLOW, \".\" and \"..\"";
    ASSERT_LT(2 * first, walk) << "the first entries came after " << first << " ms of " << walk;
    std::thread closer([dialog, walk] {
        Sleep(walk / 2);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    start = GetTickCount();
    EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, slowEntry()), 1);
    const DWORD took = GetTickCount() - start;
    closer.join();
    EXPECT_LT(took, walk) << "the handler waited for the walk (" << walk << " ms)";
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH).size(), 0u)
        << "areas of the cancelled read were shown";
    // The read, left alone, ends meanwhile; nothing of it reaches the box.
    setSlowDelay(0);
    for (const DWORD wait = GetTickCount(); GetTickCount() - wait < 3000;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(50);
    }
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH).size(), 0u);
    DestroyWindow(dialog);
    clearDrives();
}

// Every probe and every read closes the search it opened, in its own
// thread: dialogs opened and drives chosen again and again leave no handle
// behind. O: and P: end their read with a search still open (login.ctl,
// piece.ctl), the probes of M: and N: theirs (userroot\storage, *.ctl).
TEST(LateDrive, ProbesAndReadsLeaveNoHandleOpen) {
    standardDrives();
    const struct {
        const char *what;
        int dialogs;
        std::vector<const char *> drives;
    } cases[] = {
        {"dialogs opened", 10, {}},
        {"drives chosen", 1, {"O:", "P:", "M:", "N:", "R:", "A:"}},
    };
    for (const auto &c : cases) {
        ULONG before = 0, after = 0;
        for (int round = 0; round <= 5; ++round) {
            // Rounds 0 and 1 warm up; the handles are counted after them and
            // after round 5. Wine takes a handle of its own now and then, once
            // (a count seen here went from 33 to 34 in round 3 and stayed);
            // a handle left by a probe or a read would come back with every
            // dialog and every choice, forty times and more.
            for (int d = 0; d < c.dialogs; ++d) {
                HWND dialog = openDialog();
                ASSERT_NE(dialog, nullptr) << c.what;
                for (int i = 0; i < 5; ++i)
                    for (const char *drive : c.drives)
                        chooseDirect(dialog, IDC_LAUFWERK, drive);
                DestroyWindow(dialog);
            }
            // A probe may still run when its dialog is gone, and a thread's
            // handle may go a moment after its end: counted once the count
            // holds for half a second.
            ULONG now = openHandles(), was = 0;
            for (int i = 0; i < 40 && now != was; ++i) {
                was = now;
                Sleep(500);
                now = openHandles();
            }
            if (round == 1)
                before = now;
            after = now;
        }
        ASSERT_GT(before, 0u) << "the handles cannot be counted";
        EXPECT_LE(after, before + 2) << c.what << ": " << before << " handles, then " << after;
    }
}

// The probes tell the system to fail quietly on a drive without media for
// their own threads only: the process's error mode, which the tools the
// program starts get, and the dialog thread's stay as they were.
TEST(LateDrive, TheProbesLeaveTheProcessAndDialogErrorModesAsTheyWere) {
    standardDrives();
    const UINT before = GetErrorMode();
    const DWORD threadBefore = GetThreadErrorMode();
    const struct {
        UINT process;
        DWORD thread;
    } cases[] = {
        {0, 0},
        {SEM_NOOPENFILEERRORBOX, 0},
        {SEM_NOGPFAULTERRORBOX, SEM_NOOPENFILEERRORBOX},
    };
    for (const auto &c : cases) {
        SetErrorMode(c.process);
        SetThreadErrorMode(c.thread, nullptr);
        HWND dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        for (const char *drive : {"M:", "N:", "O:", "P:", "R:"})
            chooseDirect(dialog, IDC_LAUFWERK, drive);
        DestroyWindow(dialog);
        const UINT process = GetErrorMode();
        const DWORD thread = GetThreadErrorMode();
        SetErrorMode(before);
        SetThreadErrorMode(threadBefore, nullptr);
        EXPECT_EQ(process, c.process) << "process mode " << c.process;
        EXPECT_EQ(thread, c.thread) << "process mode " << c.process << ", thread mode " << c.thread;
    }
}

// The real program with V: answering every look-up after 3 s: its dialog
// appears at once; another drive can be chosen and its area listed
// meanwhile; V: joins the box when its probe answers, and the user's choice
// stays, whether it sorts before V: or after it.
TEST(LateDrive, TheRealProgramOpensAtOnceAndListsAnotherDriveMeanwhile) {
    const struct {
        const char *chosen;
        std::vector<std::string> areas;
    } cases[] = {
        {"M:", {"DATA"}},
        {"W:", {"SLOW"}},
    };
    for (const auto &c : cases) {
        slowAndFastDrives();
        WorkDir work;
        // The time Wine takes to start the program and the program its
        // dialog, with V: answering at once: the slow V: may add the start's
        // short wait for the probes, not a look-up of 3 s.
        DWORD quickly = 0;
        {
            Program program;
            const DWORD start = GetTickCount();
            program.start();
            HWND dialog = program.window(kTitle);
            quickly = GetTickCount() - start;
            ASSERT_NE(dialog, nullptr) << c.chosen << ": no dialog with V: answering at once";
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            DWORD code = 99;
            ASSERT_TRUE(program.ended(code)) << c.chosen;
        }
        setSlowDelay(SLOW_MS);
        const DWORD start = GetTickCount();
        Program program;
        program.start();
        HWND dialog = program.window(kTitle);
        const DWORD appeared = GetTickCount() - start;
        ASSERT_NE(dialog, nullptr) << c.chosen;
        EXPECT_LT(appeared, quickly + SLOW_MS / 2)
            << c.chosen << ": the dialog came after " << appeared
            << " ms, with V: answering at once " << quickly << " ms";
        EXPECT_TRUE(waitFor([dialog]() { return comboItems(dialog, IDC_LAUFWERK) == kFastDrives; }))
            << c.chosen << ": the drives that answer at once, and not V: yet; the box holds "
            << comboItems(dialog, IDC_LAUFWERK).size() << " drives";

        const DWORD chosenAt = GetTickCount();
        choose(dialog, IDC_LAUFWERK, c.chosen);
        const DWORD choiceTook = GetTickCount() - chosenAt;
        EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), c.areas) << c.chosen;
        EXPECT_LT(choiceTook, 2000u) << c.chosen << ": the choice waited for the slow drive";
        EXPECT_FALSE(listsSlowDrive(dialog)) << c.chosen << ": not meanwhile; V: answered";
        // The area selected without its notification: a drive choice that
        // V: joining set off would empty the area box.
        SendDlgItemMessageW(dialog, IDC_DATENBEREICH, CB_SETCURSEL, 0, 0);

        setSlowDelay(0);
        bool joined = false;
        for (const DWORD wait = GetTickCount(); !joined && GetTickCount() - wait < 30000;) {
            joined = listsSlowDrive(dialog);
            if (!joined)
                Sleep(50);
        }
        ASSERT_TRUE(joined) << c.chosen << ": V: never joined";
        EXPECT_EQ(comboItems(dialog, IDC_LAUFWERK),
                  (std::vector<std::string>{"A:", "M:", "V:", "W:"}))
            << c.chosen;
        EXPECT_EQ(selectedText(dialog, IDC_LAUFWERK), c.chosen) << c.chosen;
        EXPECT_EQ(selectedText(dialog, IDC_DATENBEREICH), c.areas[0])
            << c.chosen << ": V: joining set off a drive choice";
        EXPECT_EQ(caption(dialog), kTitle) << c.chosen;
        EXPECT_TRUE(work.log().empty()) << c.chosen << ": a tool ran";
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD code = 99;
        EXPECT_TRUE(program.ended(code)) << c.chosen;
    }
    clearDrives();
}

namespace {

// The milliseconds from `close` to the real program's end, closed while it
// reads V: (delay 3 s a look-up) or while it is idle; 0 when something
// failed on the way.
DWORD closeTime(void (*close)(HWND), bool whileReading, const std::string &what) {
    Program program;
    program.start();
    HWND dialog = program.window(kTitle);
    if (dialog == nullptr) {
        ADD_FAILURE() << what << ": no dialog";
        return 0;
    }
    if (!waitFor([dialog]() { return listsSlowDrive(dialog); })) {
        ADD_FAILURE() << what << ": V: never joined without its delay";
        return 0;
    }
    if (whileReading) {
        setSlowDelay(SLOW_MS);
        postChoice(dialog, IDC_LAUFWERK, slowEntry());
        const std::string reading = "Laufwerk V: wird gelesen - " + std::string(kTitle);
        if (!captionIs(dialog, reading)) {
            ADD_FAILURE() << what << ": the caption says " << caption(dialog);
            return 0;
        }
    }
    const DWORD start = GetTickCount();
    close(dialog);
    DWORD code = 99;
    const bool ended = program.ended(code, 20000);
    const DWORD took = GetTickCount() - start;
    setSlowDelay(0);
    if (!ended) {
        ADD_FAILURE() << what << ": the program did not end";
        return 0;
    }
    EXPECT_EQ(code, 0u) << what;
    return took;
}

} // namespace

// The close box, or Escape, while V: is read: the program ends as soon as
// it ends when idle (under Wine that takes some two seconds either way); the
// read it leaves behind ends with it.
TEST(LateDrive, TheCloseBoxWhileTheSlowDriveIsReadEndsTheProgram) {
    const struct {
        const char *how;
        void (*close)(HWND);
    } cases[] = {
        {"the close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Escape", [](HWND d) { pressEscape(d); }},
    };
    for (const auto &c : cases) {
        slowAndFastDrives();
        WorkDir work;
        const DWORD idle = closeTime(c.close, false, std::string(c.how) + " when idle");
        const DWORD reading = closeTime(c.close, true, std::string(c.how) + " while V: is read");
        ASSERT_GT(idle, 0u) << c.how;
        ASSERT_GT(reading, 0u) << c.how;
        EXPECT_LT(reading, idle + 1000)
            << c.how << ": the program ended " << reading << " ms after it while V: was read, "
            << idle << " ms after it when idle";
        EXPECT_LT(reading, 3000u) << c.how;
    }
    clearDrives();
}

// In the first moment of a read the controls still take input: a drive the
// user chooses then is dropped with its notification, and once the read is
// done the drive box shows the drive whose areas the area box shows.
TEST(LateDrive, ADriveChosenWhileAnotherIsReadLeavesTheBoxOnTheDriveRead) {
    slowAndFastDrives();
    WorkDir work;
    Program program;
    program.start();
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([dialog]() { return listsSlowDrive(dialog); }))
        << "V: never joined without its delay";
    choose(dialog, IDC_LAUFWERK, "M:");
    ASSERT_FALSE(comboItems(dialog, IDC_DATENBEREICH).empty());
    setSlowDelay(300);
    postChoice(dialog, IDC_LAUFWERK, slowEntry());
    // The read has begun once the area box is empty; M: chosen then, as a
    // user picks it in the box that still takes input.
    ASSERT_TRUE(waitFor([dialog]() { return comboItems(dialog, IDC_DATENBEREICH).empty(); }))
        << "the read did not begin";
    postChoice(dialog, IDC_LAUFWERK, "M:");
    bool done = false;
    for (const DWORD wait = GetTickCount(); !done && GetTickCount() - wait < 60000;) {
        done = comboItems(dialog, IDC_DATENBEREICH) == std::vector<std::string>{"SLOW"} &&
               IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN));
        if (!done)
            Sleep(50);
    }
    setSlowDelay(0);
    ASSERT_TRUE(done) << "the read of V: did not end; the area box holds "
                      << comboItems(dialog, IDC_DATENBEREICH).size() << " entries";
    Sleep(300); // the dropped choice has come and gone
    EXPECT_EQ(selectedText(dialog, IDC_LAUFWERK), slowEntry());
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), std::vector<std::string>{"SLOW"});
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    EXPECT_TRUE(program.ended(code));
    clearDrives();
}
