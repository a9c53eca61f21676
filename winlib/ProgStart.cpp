#include "ProgStart.h"

#include <windows.h>

namespace {

// Waits for the process's end, looking at least every 500 ms. The handle's
// signal ends the wait at once, so a tool that runs for 20 ms costs 20 ms,
// and a process whose own exit code happens to be STILL_ACTIVE (259) does not
// look as if it ran for ever.
void waitForEnd(HANDLE process) {
    WaitForInputIdle(process, 10000);
    DWORD code = 0;
    while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) {
        if (WaitForSingleObject(process, 500) != WAIT_TIMEOUT)
            break;
    }
}

} // namespace

int32_t ProgStart(const TextRef &command, const int32_t &showMode, const int32_t &wait) {
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showMode & 0xFFFF);
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, command.at, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process))
        return static_cast<int32_t>(GetLastError());
    if (wait != 0)
        waitForEnd(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
