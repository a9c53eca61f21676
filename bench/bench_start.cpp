// The program's start with a slow drive, under the real system:
//   open-slow-drive: from the start of zuvede.exe until its dialog is
//     visible, with the slow drive V: waiting 3000 ms on every look-up and
//     holding a data area's folder (userroot\storage\X, made through its
//     fast letter W:), against the same start with no delay.
// The two sides take turns in rounds. A round waits at most CAP_SECONDS for
// the dialog and then counts as that long; the report says how many did.
//   bench_start.exe PROGRAM
// ZUVEDE_SLOW_DELAY_FILE names the slow drive's delay file (scripts/bench.sh).
#include "Bench.h"
#include "WindowFinder.h"

#include <cstdio>
#include <string>

namespace {

const char TITLE[] = "TORVIN - Gerber Datenkonvertierung V1.01";
const int SLOW_MS = 3000;
const double CAP_SECONDS = 120;

std::string delayFile;

bool setDelay(const int &ms) {
    const std::string next = delayFile + ".next";
    std::FILE *f = std::fopen(next.c_str(), "wb");
    if (f == nullptr)
        return false;
    std::fprintf(f, "%d\n", ms);
    std::fclose(f);
    return MoveFileExA(next.c_str(), delayFile.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

// The program's dialog once it is visible, waiting until `until` (seconds
// of now()); nullptr when it did not come by then or the program ended.
HWND dialogOf(const PROCESS_INFORMATION &process, const double &until) {
    for (;;) {
        HWND dialog = windowTitled(process.dwProcessId, TITLE);
        if (dialog != nullptr || now() >= until ||
            WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            return dialog;
        Sleep(5);
    }
}

// Ends the program: with no delay its start finishes, then its dialog is closed.
void endProgram(const PROCESS_INFORMATION &process, HWND dialog) {
    setDelay(0);
    if (dialog == nullptr)
        dialog = dialogOf(process, now() + 60);
    if (dialog != nullptr)
        PostMessageA(dialog, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

struct Side {
    std::string program;
    int delayMs;
    int capped; // rounds that reached CAP_SECONDS
    int failed; // rounds whose program did not start or ended early
};

// One start of the program with the side's delay: its seconds until the
// dialog is visible, at most CAP_SECONDS.
double startRound(Side &side) {
    if (!setDelay(side.delayMs)) {
        ++side.failed;
        return CAP_SECONDS;
    }
    std::string line = "\"" + side.program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    const double t0 = now();
    if (!CreateProcessA(side.program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        ++side.failed;
        return CAP_SECONDS;
    }
    HWND dialog = dialogOf(process, t0 + CAP_SECONDS);
    double t = now() - t0;
    if (dialog == nullptr) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            ++side.failed;
        else
            ++side.capped;
        t = CAP_SECONDS;
    }
    endProgram(process, dialog);
    return t;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_start.exe PROGRAM\n");
        return 2;
    }
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ZUVEDE_SLOW_DELAY_FILE", path, sizeof path);
    if (n == 0 || n >= sizeof path) {
        std::fprintf(stderr, "ZUVEDE_SLOW_DELAY_FILE is not set; run scripts/bench.sh\n");
        return 2;
    }
    delayFile = path;
    // A data area's folder on the slow drive: its probe finds the drive.
    CreateDirectoryA("W:\\userroot", nullptr);
    CreateDirectoryA("W:\\userroot\\storage", nullptr);
    if (!CreateDirectoryA("W:\\userroot\\storage\\X", nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        std::fprintf(stderr, "W:\\userroot\\storage\\X cannot be made (%lu)\n", GetLastError());
        return 1;
    }
    Side slow = {argv[1], SLOW_MS, 0, 0};
    Side quick = {argv[1], 0, 0, 0};
    startRound(quick); // the first start of a session loads more; not counted
    const Rounds r = interleave(
        3, [&] { return startRound(slow); }, [&] { return startRound(quick); });
    setDelay(0);
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "%d ms a look-up on V:, until the dialog is visible; %d of %d slow rounds "
                  "capped at %.0f s",
                  SLOW_MS, slow.capped, r.count, CAP_SECONDS);
    reportRounds("open-slow-drive", r, 1.5, detail);
    if (slow.failed + quick.failed > 0) {
        std::printf("  %d rounds had no dialog: the program did not start or ended early\n",
                    slow.failed + quick.failed);
        return 1;
    }
    return 0;
}
