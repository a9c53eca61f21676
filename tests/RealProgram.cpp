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
    for (DWORD waited = 0; f.hwnd == nullptr && waited < waitMs; waited += 50) {
        EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&f));
        if (f.hwnd == nullptr)
            Sleep(50);
    }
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
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i)
        Sleep(50);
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
    for (DWORD waited = 0; waited < waitMs; waited += 20) {
        if (caption(dialog).find(part) != std::string::npos)
            return true;
        Sleep(20);
    }
    return false;
}

void waitIdle(HWND dialog) {
    for (int i = 0; i < 400 && !IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN)); ++i)
        Sleep(50);
    DWORD took = 0;
    answers(dialog, 5000, took);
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

HWND boxAfter(const Program &program, HWND question) {
    for (int i = 0; i < 100; ++i) {
        HWND box = messageBox(program, 100);
        if (box != nullptr && box != question && IsWindow(box))
            return box;
    }
    return nullptr;
}
