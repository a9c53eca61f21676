#include "ProgStart.h"

#include <windows.h>

namespace {

// A WM_QUIT taken from the queue while waiting: posted again once the wait
// is over, for the message loop that it was meant for.
struct QuitSeen {
    bool seen;
    int code;
};

// Hands the thread's waiting messages on, those of a dialog through the
// dialog manager (so that Escape still reaches it). Sent messages from other
// threads and processes are delivered by PeekMessageA itself.
void serveMessages(QuitSeen &quit) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit.seen = true;
            quit.code = static_cast<int>(msg.wParam);
            continue;
        }
        HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        const ATOM dialogClass = 32770;
        if (root != nullptr && GetClassLongA(root, GCW_ATOM) == dialogClass &&
            IsDialogMessageA(root, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Waits up to `ms` milliseconds for the process's end, serving the thread's
// messages meanwhile. WAIT_OBJECT_0 when the process has ended, WAIT_TIMEOUT
// when the time is up, WAIT_FAILED when its handle cannot be waited on; then
// the rest of the time is spent serving messages alone.
DWORD waitServing(HANDLE process, const DWORD &ms, QuitSeen &quit) {
    const DWORD start = GetTickCount();
    bool handleUsable = true;
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return handleUsable ? WAIT_TIMEOUT : WAIT_FAILED;
        const DWORD left = ms - elapsed;
        const DWORD count = handleUsable ? 1 : 0;
        const DWORD r = MsgWaitForMultipleObjects(count, handleUsable ? &process : nullptr, FALSE,
                                                  left, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0 && handleUsable)
            return WAIT_OBJECT_0;
        if (r == WAIT_OBJECT_0 + count) {
            serveMessages(quit);
            continue;
        }
        if (r == WAIT_FAILED && handleUsable) {
            handleUsable = false;
            continue;
        }
        if (r == WAIT_TIMEOUT)
            return handleUsable ? WAIT_TIMEOUT : WAIT_FAILED;
        Sleep(left); // no wait at all can be made: the time passes all the same
    }
}

// Waits for the process's end: first until it is idle for input, at most
// 10 s, then asks for its exit code at least every 500 ms while that is
// STILL_ACTIVE (259). The wait ends when that question fails or gives another
// code, or when the process's handle is signalled: a process whose own exit
// code happens to be 259 has ended too. A wait on the handle that fails ends
// nothing; the exit code is asked again after 500 ms. The calling thread's
// messages are served throughout, so that its windows stay alive.
void waitForEnd(HANDLE process) {
    QuitSeen quit = {false, 0};
    const DWORD idleStart = GetTickCount();
    while (WaitForInputIdle(process, 0) == WAIT_TIMEOUT && GetTickCount() - idleStart < 10000) {
        if (waitServing(process, 50, quit) == WAIT_OBJECT_0)
            break;
    }
    DWORD code = 0;
    while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) {
        if (waitServing(process, 500, quit) == WAIT_OBJECT_0)
            break;
    }
    if (quit.seen)
        PostQuitMessage(quit.code);
}

STARTUPINFOA startupFor(const int32_t &showMode) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showMode & 0xFFFF);
    return startup;
}

void finish(PROCESS_INFORMATION &process, const int32_t &wait) {
    if (wait != 0)
        waitForEnd(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

void ProgWarten(void *const &process) {
    waitForEnd(static_cast<HANDLE>(process));
}

int32_t ProgStart(const TextRef &command, const int32_t &showMode, const int32_t &wait) {
    STARTUPINFOA startup = startupFor(showMode);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, command.at, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process))
        return static_cast<int32_t>(GetLastError());
    finish(process, wait);
    return 0;
}

int32_t ProgStartAusgabe(const TextRef &command, const int32_t &showMode, const int32_t &wait,
                         const Text &output) {
    // The output file's handle is the one handle the new process inherits:
    // it is named in the start's handle list, so that no other inheritable
    // handle of this process reaches the tool.
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileA(output.at, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int32_t>(GetLastError());

    SIZE_T listSize = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    // Room for one attribute, as the system measured it, on the stack.
    alignas(8) unsigned char listStore[128];
    LPPROC_THREAD_ATTRIBUTE_LIST list =
        reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(static_cast<void *>(listStore));
    if (listSize > sizeof listStore || !InitializeProcThreadAttributeList(list, 1, 0, &listSize)) {
        const DWORD error =
            listSize > sizeof listStore ? ERROR_INSUFFICIENT_BUFFER : GetLastError();
        CloseHandle(file);
        DeleteFileA(output.at);
        return static_cast<int32_t>(error);
    }
    UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &file, sizeof file,
                              nullptr, nullptr);

    STARTUPINFOEXA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.StartupInfo = startupFor(showMode);
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdOutput = file;
    startup.lpAttributeList = list;
    PROCESS_INFORMATION process;
    const BOOL started = CreateProcessA(nullptr, command.at, nullptr, nullptr, TRUE,
                                        NORMAL_PRIORITY_CLASS | EXTENDED_STARTUPINFO_PRESENT,
                                        nullptr, nullptr, &startup.StartupInfo, &process);
    const DWORD error = started ? 0 : GetLastError();
    DeleteProcThreadAttributeList(list);
    // The tool holds its own handle now; the file is written through that.
    CloseHandle(file);
    if (!started) {
        DeleteFileA(output.at);
        return static_cast<int32_t>(error);
    }
    finish(process, wait);
    return 0;
}
