// The real program while it reads V:, a drive that answers every look-up
// after 3 s: the dialog keeps answering, its caption names the drive, its
// controls take no input, and afterwards the area box holds V:'s area.
//
// Under Wine the wineserver opens every file and folder itself, and it does
// one thing at a time: while it opens a folder of V: (about nine look-ups,
// half a minute here) no process of the prefix gets an answer from it, and
// no window answers a message, whichever thread reads the drive. Such a
// stall is measured by a window of the test's own that has nothing to do; a
// WM_NULL that the dialog took longer for than 250 ms counts only where that
// window waited as long. This test stalls every process of the prefix, so it
// runs alone.
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const kTitle = "TORVIN - Gerber Datenkonvertierung V1.01";
const DWORD ANSWER_MS = 250;

// A span of time, in GetTickCount milliseconds.
struct Span {
    DWORD start;
    DWORD took;
};

DWORD overlap(const Span &a, const Span &b) {
    const DWORD from = a.start > b.start ? a.start : b.start;
    const DWORD aEnd = a.start + a.took, bEnd = b.start + b.took;
    const DWORD to = aEnd < bEnd ? aEnd : bEnd;
    return to > from ? to - from : 0;
}

// A window of the test's own, in a thread that does nothing but serve it,
// and a thread that sends it WM_NULL all the while: every answer that took
// longer than 100 ms is a stall of the wineserver.
struct StallWatch {
    HANDLE ready = nullptr;
    HANDLE serving = nullptr;
    DWORD servingId = 0;
    HWND window = nullptr;
    HANDLE watching = nullptr;
    volatile LONG stop = 0;
    CRITICAL_SECTION lock;
    std::vector<Span> stalls;
};

DWORD WINAPI serveIdleWindow(LPVOID p) {
    StallWatch &s = *static_cast<StallWatch *>(p);
    s.window =
        CreateWindowA("STATIC", "idle", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetEvent(s.ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    DestroyWindow(s.window);
    return 0;
}

DWORD WINAPI watchStalls(LPVOID p) {
    StallWatch &s = *static_cast<StallWatch *>(p);
    while (!s.stop) {
        const DWORD start = GetTickCount();
        DWORD took = 0;
        answers(s.window, 120000, took);
        if (took > 100) {
            EnterCriticalSection(&s.lock);
            s.stalls.push_back({start, took});
            LeaveCriticalSection(&s.lock);
        }
        Sleep(10);
    }
    return 0;
}

bool startWatch(StallWatch &s) {
    InitializeCriticalSection(&s.lock);
    s.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    s.serving = CreateThread(nullptr, 0, serveIdleWindow, &s, 0, &s.servingId);
    if (s.serving == nullptr || WaitForSingleObject(s.ready, 10000) != WAIT_OBJECT_0 ||
        s.window == nullptr)
        return false;
    s.watching = CreateThread(nullptr, 0, watchStalls, &s, 0, nullptr);
    return s.watching != nullptr;
}

void stopWatch(StallWatch &s) {
    s.stop = 1;
    if (s.watching != nullptr) {
        WaitForSingleObject(s.watching, 130000);
        CloseHandle(s.watching);
    }
    if (s.serving != nullptr) {
        PostThreadMessageA(s.servingId, WM_QUIT, 0, 0);
        WaitForSingleObject(s.serving, 10000);
        CloseHandle(s.serving);
    }
    CloseHandle(s.ready);
    DeleteCriticalSection(&s.lock);
}

// One WM_NULL to the dialog.
struct Sample {
    Span span;
    bool answered;
};

} // namespace

TEST(SlowRead, ChoosingTheSlowDriveKeepsTheDialogAnswering) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(2, "M")));
    makeDirs(std::string(1, SLOW_DRIVE_FAST) + ":\\userroot\\storage\\SLOW");
    WorkDir work;
    Program program;
    program.start();
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    // Without its delay V: answers at once; on a busy machine it may join a
    // moment after the dialog's start.
    const std::vector<std::string> drives = {"A:", "M:", "V:", "W:"};
    waitFor([&]() { return comboItems(dialog, IDC_LAUFWERK) == drives; });
    ASSERT_EQ(comboItems(dialog, IDC_LAUFWERK), drives) << "V: never joined without its delay";
    StallWatch watch;
    ASSERT_TRUE(startWatch(watch));

    setSlowDelay(3000);
    const DWORD start = GetTickCount();
    postChoice(dialog, IDC_LAUFWERK, "V:");
    const std::string reading = "Laufwerk V: wird gelesen - " + std::string(kTitle);
    const int controls[] = {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE, IDC_KONVERTIEREN,
                            IDC_ALLE_KONVERTIEREN};
    std::vector<Sample> samples;
    std::set<std::string> captions;
    int readingSeen = 0;
    std::string enabledWhileReading;
    bool done = false;
    while (!done && GetTickCount() - start < 240000) {
        Sample s = {{GetTickCount(), 0}, false};
        s.answered = answers(dialog, ANSWER_MS, s.span.took);
        samples.push_back(s);
        const std::string now = caption(dialog);
        if (now != kTitle)
            captions.insert(now);
        if (now == reading) {
            readingSeen += 1;
            for (const int id : controls)
                if (IsWindowEnabled(GetDlgItem(dialog, id)))
                    enabledWhileReading += " " + std::to_string(id);
        }
        done = !comboItems(dialog, IDC_DATENBEREICH).empty() && now == kTitle;
        Sleep(30);
    }
    const DWORD readTook = GetTickCount() - start;
    stopWatch(watch);
    setSlowDelay(0);
    ASSERT_TRUE(done) << "the read did not end within 240 s; the caption says " << caption(dialog);

    // Every WM_NULL answered within 250 ms, but for the time the wineserver
    // stood still, which the idle window waited as well.
    int counted = 0;
    DWORD longest = 0;
    DWORD stalled = 0, longestStall = 0;
    for (const Span &stall : watch.stalls) {
        stalled += stall.took;
        longestStall = stall.took > longestStall ? stall.took : longestStall;
    }
    for (const Sample &s : samples) {
        if (s.answered && s.span.took < ANSWER_MS) {
            counted += 1;
            longest = s.span.took > longest ? s.span.took : longest;
            continue;
        }
        DWORD waitedToo = 0;
        for (const Span &stall : watch.stalls)
            waitedToo += overlap(s.span, stall);
        EXPECT_LT(s.span.took - (waitedToo < s.span.took ? waitedToo : s.span.took), ANSWER_MS)
            << "WM_NULL at " << s.span.start - start
            << " ms: " << (s.answered ? "answered after " : "no answer after ") << s.span.took
            << " ms, an idle window of the prefix waited " << waitedToo << " ms of them";
    }
    std::printf(
        "V: read in %lu ms; %d of %d WM_NULL answered within %lu ms, the longest in %lu ms; "
        "the wineserver stood still %u times, %lu ms in all, at most %lu ms\n",
        static_cast<unsigned long>(readTook), counted, int(samples.size()),
        static_cast<unsigned long>(ANSWER_MS), static_cast<unsigned long>(longest),
        unsigned(watch.stalls.size()), static_cast<unsigned long>(stalled),
        static_cast<unsigned long>(longestStall));
    EXPECT_GE(counted, 20) << "too few answers to tell";

    EXPECT_GT(readingSeen, 0) << "the caption never named the drive";
    EXPECT_EQ(captions, std::set<std::string>{reading});
    EXPECT_EQ(enabledWhileReading, "") << "controls that took input while the drive was read";
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), std::vector<std::string>{"SLOW"});
    for (const int id : controls)
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << "control " << id;
    EXPECT_TRUE(work.log().empty()) << "a tool ran";
    EXPECT_EQ(messageBox(program, 200), nullptr);
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    EXPECT_TRUE(program.ended(code));
    clearDrives();
}
