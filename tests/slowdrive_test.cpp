// The slow drive of the tests (V:, over the same folder as W:): its look-ups
// wait for the delay set, its root and the start of a program do not, its
// look-ups wait side by side, and it shows at once what W: changed.
#include "WineDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A look-up by name costs several delays under Wine: GetFileAttributesA of a
// folder in the root some 6, a search of userroot\storage\*.* some 24.
const int DELAY_MS = 200;

double nowMs() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * double(t.QuadPart) / double(f.QuadPart);
}

std::string slow(const char *rest) {
    return std::string(1, SLOW_DRIVE) + ":\\" + rest;
}

std::string fast(const char *rest) {
    return std::string(1, SLOW_DRIVE_FAST) + ":\\" + rest;
}

bool exists(const std::string &path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool searchFinds(const std::string &pattern) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

// The milliseconds from the start of childprobe.exe to its end.
double startMs() {
    std::string line = "\"" + std::string(FIXTURE_DIR) + "\\childprobe.exe\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    const double t0 = nowMs();
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << line << ": " << GetLastError();
        return 0;
    }
    WaitForSingleObject(process.hProcess, 60000);
    const double took = nowMs() - t0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return took;
}

struct LookUp {
    std::string path;
    volatile LONG found;
};

DWORD WINAPI lookUp(LPVOID p) {
    LookUp &l = *static_cast<LookUp *>(p);
    l.found = exists(l.path);
    return 0;
}

} // namespace

TEST(SlowDrive, LookUpsBelowTheRootWaitForTheDelay) {
    clearDrives();
    makeDirs(fast("userroot\\storage\\X"));
    writeFile(fast("piece.ctl"), "");
    const struct {
        const char *path;
        bool search;
        int delayMs;
        bool there;
        bool waits;
    } cases[] = {
        {"", false, DELAY_MS, true, false},
        {"userroot", false, DELAY_MS, true, true},
        {"piece.ctl", false, DELAY_MS, true, true},
        {"nothing", false, DELAY_MS, false, true},
        {"userroot\\storage\\*.*", true, DELAY_MS, true, true},
        {"*.ctl", true, DELAY_MS, true, true},
        {"*.ctl", true, 0, true, false},
        {"userroot\\storage\\*.*", true, 0, true, false},
        {"piece.ctl", false, 0, true, false},
        // Again: nothing of the earlier look-ups is kept.
        {"userroot", false, DELAY_MS, true, true},
    };
    for (const auto &c : cases) {
        setSlowDelay(c.delayMs);
        const std::string path = slow(c.path);
        const double t0 = nowMs();
        const bool there = c.search ? searchFinds(path) : exists(path);
        const double took = nowMs() - t0;
        EXPECT_EQ(there, c.there) << path;
        if (c.waits)
            EXPECT_GE(took, DELAY_MS - 20) << path << " at " << c.delayMs << " ms a look-up";
        else
            EXPECT_LT(took, DELAY_MS / 2) << path << " at " << c.delayMs << " ms a look-up";
    }
    clearDrives();
}

// Wine reads every drive's root, .windows-label and .windows-serial as a
// process starts; a delay there would hold back every program.
TEST(SlowDrive, ProgramsStartAsQuicklyAsWithoutDelay) {
    clearDrives();
    makeDirs(fast("userroot\\storage\\X"));
    const int longDelayMs = 4000;
    for (int round = 1; round <= 2; ++round) {
        setSlowDelay(0);
        const double without = startMs();
        setSlowDelay(longDelayMs);
        const double with = startMs();
        EXPECT_LT(with, without + longDelayMs / 2)
            << "round " << round << ": " << with << " ms at " << longDelayMs << " ms a look-up, "
            << without << " ms without";
    }
    clearDrives();
}

TEST(SlowDrive, LookUpsWaitSideBySide) {
    clearDrives();
    const int n = 4;
    for (int i = 0; i <= n; ++i)
        makeDirs(fast(("folder" + std::to_string(i)).c_str()));
    setSlowDelay(DELAY_MS);
    double t0 = nowMs();
    ASSERT_TRUE(exists(slow("folder0")));
    const double alone = nowMs() - t0;
    LookUp lookUps[n];
    HANDLE threads[n];
    t0 = nowMs();
    for (int i = 0; i < n; ++i) {
        lookUps[i].path = slow(("folder" + std::to_string(i + 1)).c_str());
        lookUps[i].found = 0;
        threads[i] = CreateThread(nullptr, 0, lookUp, &lookUps[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
    }
    WaitForMultipleObjects(n, threads, TRUE, 60000);
    const double together = nowMs() - t0;
    for (int i = 0; i < n; ++i) {
        CloseHandle(threads[i]);
        EXPECT_TRUE(lookUps[i].found) << lookUps[i].path;
    }
    // One after the other they would take n times as long as one.
    EXPECT_LT(together, 2 * alone)
        << n << " look-ups side by side took " << together << " ms, one alone " << alone << " ms";
    clearDrives();
}

TEST(SlowDrive, ShowsAtOnceWhatTheFastLetterChanged) {
    clearDrives();
    const struct {
        const char *step;
        const char *content; // nullptr: the file is deleted through W:
    } cases[] = {
        {"made", "first"},        {"made longer", "the second, longer text"},
        {"made shorter", "3rd"},  {"deleted", nullptr},
        {"made again", "fourth"},
    };
    const std::string file = "late.ctl";
    EXPECT_FALSE(exists(slow(file.c_str()))); // a name not there is not remembered either
    for (const auto &c : cases) {
        if (c.content != nullptr)
            writeFile(fast(file.c_str()), c.content);
        else
            DeleteFileA(fast(file.c_str()).c_str());
        EXPECT_EQ(exists(slow(file.c_str())), c.content != nullptr) << file << " " << c.step;
        EXPECT_EQ(readFile(slow(file.c_str())), c.content != nullptr ? c.content : "")
            << file << " " << c.step;
    }
    // And the other way.
    makeDirs(slow("userroot\\storage"));
    writeFile(slow("userroot\\storage\\made-on-v.txt"), "through V:");
    EXPECT_EQ(readFile(fast("userroot\\storage\\made-on-v.txt")), "through V:");
    EXPECT_TRUE(DeleteFileA(slow("userroot\\storage\\made-on-v.txt").c_str()));
    EXPECT_FALSE(exists(fast("userroot\\storage\\made-on-v.txt")));
    clearDrives();
}
