/*
 * Starts the built program, drives its dialog and message boxes from the test's process, and ends
 * whatever is left of it. Program holds the process and its job; the free functions find a window
 * by process and title, act on it by messages and poll with waitFor until the effect shows.
 * Scenario ties these together: its constructor prepares drives and work folder, start() or
 * startWhereBuilt() must come next, and told() and close() then use the dialog found there. Waits
 * that run out give false, nullptr or a test failure, so a stuck program cannot hold the test for
 * good.
 */
#include "RealProgram.h"

#include "DialogHarness.h"
#include "WindowFinder.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

void Program::start(const std::string &exe, const char *directory, bool inherit) {
    // The program and every tool it starts run in a job of the test's that
    // ends them all when it is closed: by the destructor, or by the system
    // when the test process itself ends, however it ends.
    job = CreateJobObjectA(nullptr, nullptr);
    ASSERT_NE(job, nullptr) << "CreateJobObjectA: " << GetLastError();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // The job handle is made without security attributes and so is not inheritable: even with
    // `inherit` the program holds no copy that would keep the job open.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ASSERT_TRUE(
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        << "kill on close: " << GetLastError();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Room for the longest path MAX_PATH allows, 259 characters, plus two quotes and the NUL: 262.
    // The quotes keep a path with blanks one argument.
    char line[MAX_PATH + 2];
    std::snprintf(line, sizeof line, "\"%s\"", exe.c_str());
    // Suspended, the program cannot start a tool before it is in the job; tools started later then
    // belong to the job as well.
    running = CreateProcessA(exe.c_str(), line, nullptr, nullptr, inherit ? TRUE : FALSE,
                             CREATE_SUSPENDED, nullptr, directory, &startup, &process) != FALSE;
    ASSERT_TRUE(running) << exe << ": " << GetLastError();
    const bool inJob = AssignProcessToJobObject(job, process.hProcess) != FALSE;
    // Taken before ResumeThread, which could overwrite it. The thread is resumed even when the job
    // refused the process, and the assertion comes after that.
    const DWORD error = GetLastError();
    ResumeThread(process.hThread);
    ASSERT_TRUE(inJob) << "the program is not in the test's job: " << error;
}

HWND Program::window(const char *title, DWORD waitMs) const {
    HWND w = nullptr;
    waitFor(
        [&]() {
            w = windowTitled(process.dwProcessId, title);
            return w != nullptr;
        },
        waitMs);
    return w;
}

bool Program::ended(DWORD &code, DWORD waitMs) {
    // While the program still runs, `code` keeps the caller's value. The handle stays open until
    // the destructor, so this can be asked again.
    if (WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(process.hProcess, &code);
    return true;
}

Program::~Program() {
    if (job != nullptr) {
        // Ends the program and whatever it started, at once.
        CloseHandle(job);
        job = nullptr;
    }
    // The two process handles exist only if CreateProcessA succeeded.
    if (!running)
        return;
    // Closing the job has normally ended the program by now; one that never got into the job is
    // still running after 10 s and is ended by hand.
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

HWND messageBox(const Program &program, DWORD waitMs) {
    return program.window("TORVIN - Gerber Datenkonvertierung", waitMs);
}

void closeBox(HWND box) {
    // Read before the OK is posted, as the failure message needs the texts of a box that may be
    // half gone by then.
    const std::string shown = caption(box) + ": " + staticTexts(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    if (!waitFor([box]() { return !IsWindow(box); }))
        ADD_FAILURE() << "the box \"" << shown << "\" did not close within " << kWaitMs / 1000
                      << " s of its OK";
}

bool boxGone(HWND box, DWORD waitMs) {
    return waitFor([box]() { return !IsWindow(box); }, waitMs);
}

HWND boxAfter(const Program &program, HWND earlier, DWORD waitMs) {
    HWND box = nullptr;
    waitFor(
        [&]() {
            // A wait of 0 ms is a single look, so the outer waitFor does the polling and `earlier`
            // is compared afresh in each round.
            HWND now = messageBox(program, 0);
            box = now != nullptr && now != earlier && IsWindow(now) ? now : nullptr;
            return box != nullptr;
        },
        waitMs);
    return box;
}

bool answers(HWND w, DWORD ms, DWORD &took) {
    const DWORD start = GetTickCount();
    DWORD_PTR result = 0;
    // WM_NULL does nothing but needs the window's thread to take it. SMTO_ABORTIFHUNG can give up
    // before `ms` is over, so `took` may be shorter than `ms` on a false answer.
    const bool answered = SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
    took = GetTickCount() - start;
    return answered;
}

std::string caption(HWND w) {
    char text[256] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

bool captionShows(HWND dialog, const std::string &part, DWORD waitMs) {
    return waitFor([&]() { return caption(dialog).find(part) != std::string::npos; }, waitMs);
}

bool captionIs(HWND dialog, const std::string &text, DWORD waitMs) {
    return waitFor([&]() { return caption(dialog) == text; }, waitMs);
}

void waitIdle(HWND dialog) {
    if (!waitFor([dialog]() { return IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN)); })) {
        ADD_FAILURE() << "the dialog stayed busy for " << kWaitMs / 1000 << " s; its caption says "
                      << caption(dialog);
        return;
    }
    DWORD took = 0;
    // The button can be enabled while the click's handler is still running; the answer to a sent
    // message shows that the thread takes messages again.
    if (!answers(dialog, kWaitMs, took))
        ADD_FAILURE() << "the dialog did not answer within " << kWaitMs / 1000
                      << " s after its controls came back; its caption says " << caption(dialog);
}

HWND dialogWithArea(const Program &program, const char *title, const std::string &area) {
    HWND dialog = program.window(title);
    if (dialog == nullptr)
        return nullptr;
    // Drive first, then area. A choice that fails is recorded as a test failure, and the dialog is
    // returned all the same.
    choose(dialog, IDC_LAUFWERK, "M:");
    choose(dialog, IDC_DATENBEREICH, area);
    return dialog;
}

std::string programIn(const WorkDir &work) {
    const std::string exe = work.path + "\\zuvede.exe";
    CopyFileA(PROGRAM_EXE, exe.c_str(), FALSE);
    return exe;
}

bool closed(Program &program, HWND dialog, DWORD waitMs) {
    // Posted, not sent, so that a box the program puts up on closing cannot block the test here.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    return program.ended(code, waitMs);
}

bool readBox(const Program &program, HWND dialog, std::string &text, const char *file, int line) {
    ::testing::ScopedTrace trace(file, line, "the box the action ends in");
    HWND box = messageBox(program);
    if (box == nullptr)
        return false;
    // The text has to be read while the box exists, and the dialog can become idle only after the
    // box is closed.
    text = boxText(box);
    closeBox(box);
    waitIdle(dialog);
    return true;
}

std::string aFileComesDuringTheRun(const WorkDir &work, bool vorderteilThere) {
    writeFile("fremd.txt", "fremde Datei");
    if (vorderteilThere) {
        makeDirs("M_DATA");
        writeFile("M_DATA\\VORDERTEIL.epn", "alt");
    }
    // Source and target, separated by a bar. The files above are written with relative names and
    // so need the work folder as current directory.
    return work.path + "\\fremd.txt|" + work.path + "\\M_DATA\\RUECKENTEIL.epn";
}

std::vector<std::string> asideIn(const std::string &dir) {
    std::vector<std::string> aside;
    for (const std::string &f : filesIn(dir))
        if (f.size() >= 8 && f.size() <= 11 && lstrcmpiA(f.substr(0, 3).c_str(), "zuv") == 0 &&
            lstrcmpiA(f.substr(f.size() - 4).c_str(), ".tmp") == 0)
            aside.push_back(f);
    return aside;
}

// Members are destroyed in reverse order, so `program` ends its processes before `work` leaves the
// folder they run in.
Scenario::Scenario(const std::vector<Piece> &pieces, const char *areaName) : area(areaName) {
    clearDrives();
    makeArea('M', "userroot\\storage", area, listingOf(pieces));
}

bool Scenario::start(const char *file, int line) {
    ::testing::ScopedTrace trace(file, line, "the program started with the area " + area);
    program.start(programIn(work));
    dialog = dialogWithArea(program, kTitle, area);
    return dialog != nullptr;
}

bool Scenario::startWhereBuilt(const char *file, int line) {
    ::testing::ScopedTrace trace(file, line, "the program started with the area " + area);
    program.start();
    dialog = dialogWithArea(program, kTitle, area);
    return dialog != nullptr;
}

bool Scenario::told(std::string &text, const char *file, int line) {
    return readBox(program, dialog, text, file, line);
}

bool Scenario::close(const char *file, int line) {
    ::testing::ScopedTrace trace(file, line, "the program closed");
    return closed(program, dialog);
}
