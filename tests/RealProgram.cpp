#include "RealProgram.h"

#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

struct FoundWindow {
    DWORD pid;
    const char *title;
    HWND hwnd;
};

BOOL CALLBACK matchWindow(HWND w, LPARAM p) {
    FoundWindow &f = *reinterpret_cast<FoundWindow *>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char title[256];
    if (pid == f.pid && IsWindowVisible(w) && GetWindowTextA(w, title, sizeof title) > 0 &&
        std::string(title) == f.title) {
        f.hwnd = w;
        return FALSE;
    }
    return TRUE;
}

} // namespace

void Program::start(const std::string &exe, const char *directory, bool inherit) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    char line[MAX_PATH + 2];
    std::snprintf(line, sizeof line, "\"%s\"", exe.c_str());
    running = CreateProcessA(exe.c_str(), line, nullptr, nullptr, inherit ? TRUE : FALSE, 0,
                             nullptr, directory, &startup, &process) != FALSE;
    ASSERT_TRUE(running) << exe << ": " << GetLastError();
}

HWND Program::window(const char *title, DWORD waitMs) const {
    FoundWindow f{process.dwProcessId, title, nullptr};
    waitFor(
        [&f]() {
            EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&f));
            return f.hwnd != nullptr;
        },
        waitMs);
    return f.hwnd;
}

bool Program::ended(DWORD &code, DWORD waitMs) {
    if (WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(process.hProcess, &code);
    return true;
}

Program::~Program() {
    if (!running)
        return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

HWND messageBox(const Program &program, DWORD waitMs) {
    return program.window("TORVIN - Gerber Datenkonvertierung", waitMs);
}

void closeBox(HWND box) {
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
    if (!answers(dialog, kWaitMs, took))
        ADD_FAILURE() << "the dialog did not answer within " << kWaitMs / 1000
                      << " s after its controls came back; its caption says " << caption(dialog);
}

HWND dialogWithArea(const Program &program, const char *title) {
    HWND dialog = program.window(title);
    if (dialog == nullptr)
        return nullptr;
    choose(dialog, IDC_LAUFWERK, "M:");
    choose(dialog, IDC_DATENBEREICH, "DATA");
    return dialog;
}

std::string programIn(const WorkDir &work) {
    const std::string exe = work.path + "\\zuvede.exe";
    CopyFileA(PROGRAM_EXE, exe.c_str(), FALSE);
    return exe;
}
