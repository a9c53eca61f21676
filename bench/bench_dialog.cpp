// The dialog's costs against their limits, under the real system:
//   piece-list fill: 100 000 names into the real dialog's list, against a bare
//     loop of LB_ADDSTRING into a hidden list box with storage reserved;
//   convert-200: "Konvertieren" for 200 selected pieces, end to end, against
//     200 bare CreateProcessA + WaitForSingleObject runs of the same lines;
//   convert-200-direct: the same without an interpreter, against 200 bare
//     starts of the converter's own lines;
//   frozen-share: the longest time the dialog does not answer during
//     "Konvertieren" of 200 pieces, and during "Alle Konvertieren" of 2 000
//     pieces with their renames, as a share of the conversion's time (the
//     larger of the two);
//   report-wait: the longest time the dialog does not answer, in seconds,
//     from "Alle Konvertieren" of 20 000 pieces that all get no file through
//     the report's opening to "Nicht konvertierte auswaehlen";
//   progstart: instant children through ProgStart against the bare start.
// Each figure is the median ratio of rounds in which the two sides take turns.
//   bench_dialog.exe FIXTURE_FOLDER [FIGURE...]   only those figures, when named
#include "Bench.h"

#include "Konvert.h"
#include "ProgStart.h"
#include "resource.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// n pieces "TEIL-0000001" ...; their codes "0001" ..., which repeat after
// 9999, or with `ownCodes` "A000" ... "Z999", each a piece's own.
void setPieces(int32_t count, const bool &ownCodes = false) {
    releaseEntries(pieceTable.entries);
    pieceTable.entries = allocateEntries(count);
    pieceTable.capacity = count;
    pieceTable.count = count;
    for (int32_t i = 1; i <= count; ++i) {
        PieceEntry &e = pieceEntry(pieceTable, i);
        char text[32];
        std::snprintf(text, sizeof text, "TEIL-%07d          ", int(i));
        std::memcpy(e.pieceName.ch, text, 20);
        if (ownCodes)
            std::snprintf(text, sizeof text, "%c%03d", char('A' + (i - 1) / 1000 % 26),
                          int((i - 1) % 1000));
        else
            std::snprintf(text, sizeof text, "%04d", int(i % 10000));
        std::memcpy(e.pieceCode.ch, text, 4);
        e.selected = 0;
    }
}

void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

HWND openDialog() {
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_KONVERT),
                                     nullptr, DlgKonvert, 0);
    std::memcpy(AreaSpec.ch, "M:DATA    ", 10); // as if M:DATA had been listed
    ShowWindow(dialog, SW_SHOW);
    pump();
    return dialog;
}

// A bare start and wait, the limit ProgStart is measured against.
void runBare(std::string line, const STARTUPINFOA &startup, DWORD flags) {
    STARTUPINFOA si = startup;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si,
                        &pi))
        return;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

void benchFill(HWND dialog) {
    const int32_t n = 100000;
    setPieces(n);
    const auto fill = [&] {
        SendDlgItemMessageA(dialog, IDC_TEILE, LB_RESETCONTENT, 0, 0);
        const double t0 = now();
        fillPieceList(dialog);
        UpdateWindow(GetDlgItem(dialog, IDC_TEILE));
        return now() - t0;
    };
    const auto bare = [&] {
        HWND hidden = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_NOINTEGRALHEIGHT, 0, 0, 100,
                                      100, dialog, nullptr, nullptr, nullptr);
        const double t0 = now();
        SendMessageA(hidden, LB_INITSTORAGE, WPARAM(n), LPARAM(n) * 21);
        char text[21];
        for (int32_t i = 1; i <= n; ++i) {
            std::memcpy(text, pieceEntry(pieceTable, i).pieceName.ch, 20);
            text[20] = '\0';
            SendMessageA(hidden, LB_ADDSTRING, 0, LPARAM(text));
        }
        const double t = now() - t0;
        DestroyWindow(hidden);
        return t;
    };
    reportRounds("piece-list-fill", interleave(9, fill, bare), 1.2, "100000 names");

    // The naive fill: one by one into the visible list, each line painted.
    const int32_t naiveCount = 2000;
    HWND list = GetDlgItem(dialog, IDC_TEILE);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    char text[21];
    text[20] = '\0';
    double t0 = now();
    for (int32_t i = 1; i <= naiveCount; ++i) {
        std::memcpy(text, pieceEntry(pieceTable, i).pieceName.ch, 20);
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text));
        UpdateWindow(list);
    }
    const double naive = now() - t0;
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    t0 = now();
    pieceTable.count = naiveCount;
    fillPieceList(dialog);
    UpdateWindow(list);
    const double quick = now() - t0;
    std::printf("  naive fill of %d names with redrawing on: %.3f s; with it off: %.3f s\n",
                int(naiveCount), naive, quick);
}

void removeOutputs(const char *folder = "M_DATA") {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((std::string(folder) + "\\*.epn").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((std::string(folder) + "\\" + d.cFileName).c_str());
        while (FindNextFileA(h, &d));
        FindClose(h);
    }
}

// n pieces listed and all of them selected, no output files left.
void selectAll(HWND dialog, const int32_t &n) {
    setPieces(n);
    SendDlgItemMessageA(dialog, IDC_TEILE, LB_RESETCONTENT, 0, 0);
    fillPieceList(dialog);
    SendDlgItemMessageA(dialog, IDC_TEILE, LB_SETSEL, TRUE, -1);
    removeOutputs();
}

// One "Konvertieren" of n selected pieces, end to end; its seconds. The piece
// files it made are counted into `fewestFiles` when fewer than so far.
double convertRound(HWND dialog, const int32_t &n, int &fewestFiles) {
    selectAll(dialog, n);
    const double t0 = now();
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_KONVERTIEREN, BN_CLICKED), 0);
    const double t = now() - t0;
    int files = 0;
    for (int32_t i = 1; i <= n; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "M_DATA\\%.20s", pieceEntry(pieceTable, i).pieceName.ch);
        std::string s = name;
        s.erase(s.find_last_not_of(' ') + 1);
        files += GetFileAttributesA((s + ".epn").c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    if (files < fewestFiles)
        fewestFiles = files;
    removeOutputs();
    return t;
}

// 200 bare starts of the converter lines the dialog runs, from position
// `from` of each line (1: the interpreter's line, 16: the tool's own).
double bareRound(const int32_t &n, const int &from) {
    STARTUPINFOA shown = {};
    shown.cb = sizeof shown;
    shown.dwFlags = STARTF_USESHOWWINDOW;
    shown.wShowWindow = SW_SHOWNORMAL;
    const double t0 = now();
    for (int32_t i = 1; i <= n; ++i) {
        const PieceEntry &e = pieceEntry(pieceTable, i);
        char line[128];
        std::snprintf(line, sizeof line, "command.com /c pce2epn.exe M:DATA %.3s %c .\\M_DATA\\",
                      e.pieceCode.ch, e.pieceCode.ch[3] + 1);
        runBare(line + (from - 1), shown, NORMAL_PRIORITY_CLASS);
    }
    const double t = now() - t0;
    removeOutputs();
    return t;
}

// The figures of "Konvertieren" of 200 pieces on both roads; the
// interpreter road's median round in interpreterSeconds.
void benchConvert(HWND dialog, double &interpreterSeconds) {
    const int32_t n = 200;
    int fewestFiles = n;
    // A round of each side starts 200 pairs of processes, some 25 s each.
    const Rounds r = interleave(
        7, [&] { return convertRound(dialog, n, fewestFiles); }, [&] { return bareRound(n, 1); });
    char detail[64];
    std::snprintf(detail, sizeof detail, "200 pieces, at least %d piece files made", fewestFiles);
    reportRounds("convert-200", r, 1.2, detail);
    interpreterSeconds = r.secondsA;
}

// Without an interpreter: "Konvertieren" first finds that command.com cannot
// be started, then starts the converter itself, once per piece.
void benchConvertDirect(HWND dialog, const double &interpreterSeconds) {
    const int32_t n = 200;
    int fewestFiles = n;
    MoveFileA("command.com", "command.com.weg");
    const Rounds r = interleave(
        5, [&] { return convertRound(dialog, n, fewestFiles); },
        [&] { return bareRound(n, INTERPRETER_PREFIX_LENGTH + 1); });
    MoveFileA("command.com.weg", "command.com");
    char detail[64];
    std::snprintf(detail, sizeof detail, "200 pieces, at least %d piece files made", fewestFiles);
    reportRounds("convert-200-direct", r, 1.2, detail);
    if (interpreterSeconds > 0)
        std::printf("  the direct road takes %.3f s a round, the interpreter road %.3f s (%.2f)\n",
                    r.secondsA, interpreterSeconds, r.secondsA / interpreterSeconds);
    std::fflush(stdout);
}

// Asks the dialog WM_NULL over and over from a thread of its own and keeps
// the longest time an answer took.
struct Watcher {
    HWND dialog;
    volatile LONG stop;
    double longest;
    double longestAt; // when it began, on the clock of now()
};

DWORD WINAPI watch(LPVOID p) {
    Watcher &w = *static_cast<Watcher *>(p);
    while (!w.stop) {
        DWORD_PTR result = 0;
        const double t0 = now();
        SendMessageTimeoutA(w.dialog, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        const double took = now() - t0;
        if (took > w.longest) {
            w.longest = took;
            w.longestAt = t0;
        }
        Sleep(1);
    }
    return 0;
}

// One click on `button` with n pieces watched: its seconds, and the longest
// wait for an answer in `longest`. The last question may come while the
// click's handler ends; the dialog's thread answers it once the click is done.
double watchedRound(HWND dialog, const int32_t &n, const int &button, const char *folder,
                    double &longest) {
    selectAll(dialog, n);
    removeOutputs(folder);
    Watcher w = {dialog, 0, 0.0, 0.0};
    HANDLE thread = CreateThread(nullptr, 0, watch, &w, 0, nullptr);
    const double t0 = now();
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    const double whole = now() - t0;
    w.stop = 1;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        pump();
    CloseHandle(thread);
    removeOutputs(folder);
    longest = w.longest;
    return whole;
}

struct Frozen {
    double median, low, high, longest, whole;
};

Frozen frozenRounds(HWND dialog, const int32_t &n, const int &button, const char *folder,
                    const int &rounds) {
    double share[9], longest[9], whole[9];
    for (int i = 0; i < rounds; ++i) {
        whole[i] = watchedRound(dialog, n, button, folder, longest[i]);
        share[i] = longest[i] / whole[i];
    }
    const double median = medianOf(share, rounds);
    return {median, share[0], share[rounds - 1], medianOf(longest, rounds),
            medianOf(whole, rounds)};
}

// "Alle Konvertieren" needs the area's listing for the converter: W:DATA,
// on the bench's fast drive, with n pieces named as setPieces names them.
bool listAllArea(const int32_t &n) {
    CreateDirectoryA("W:\\userroot", nullptr);
    CreateDirectoryA("W:\\userroot\\storage", nullptr);
    CreateDirectoryA("W:\\userroot\\storage\\DATA", nullptr);
    FILE *f = std::fopen("W:\\userroot\\storage\\DATA\\ctllist.txt", "wb");
    if (f == nullptr)
        return false;
    std::fprintf(f, "CTLLIST\r\nTeilebezeichner      Code\r\n-------------------------\r\n");
    for (int32_t i = 1; i <= n; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%04d", int(i % 10000));
        char name[24];
        std::snprintf(name, sizeof name, "TEIL-%07d", int(i));
        std::fprintf(f, "%-20s %.3s %c  12.03.1999\r\n", name, code, code[3]);
    }
    std::fclose(f);
    CreateDirectoryA("W_DATA", nullptr);
    return true;
}

// The longest time the dialog does not answer, as a share of the whole
// conversion's time: "Konvertieren" of 200 pieces, and "Alle Konvertieren"
// of 2 000 pieces, whose renames are the long part. The figure is the larger.
void benchFrozenShare(HWND dialog) {
    const Frozen each = frozenRounds(dialog, 200, IDC_KONVERTIEREN, "M_DATA", 5);
    Frozen all = {-1, -1, -1, -1, -1};
    const int32_t n = 2000;
    if (listAllArea(n)) {
        std::memcpy(AreaSpec.ch, "W:DATA    ", 10);
        all = frozenRounds(dialog, n, IDC_ALLE_KONVERTIEREN, "W_DATA", 5);
        std::memcpy(AreaSpec.ch, "M:DATA    ", 10);
    }
    std::printf("ratio frozen-share %.4f aim 0.01\n",
                each.median > all.median ? each.median : all.median);
    std::printf("  frozen-share: Konvertieren of 200 pieces: median of 5 rounds %.4f, spread "
                "%.4f-%.4f; longest wait for an answer %.3f s in a round of %.3f s\n",
                each.median, each.low, each.high, each.longest, each.whole);
    if (all.median < 0)
        std::printf("  frozen-share: Alle Konvertieren not measured: no listing on W:\n");
    else
        std::printf("  frozen-share: Alle Konvertieren of 2000 pieces and their renames: median "
                    "of 5 rounds %.4f, spread %.4f-%.4f; longest wait %.3f s in a round of "
                    "%.3f s\n",
                    all.median, all.low, all.high, all.longest, all.whole);
    std::fflush(stdout);
}

// Answers what comes up over the dialog during a round of the report: the
// report itself once it stands ("Nicht konvertierte auswaehlen", so that
// every piece is selected again), and any other box, which is a fault and
// is told.
struct ReportClicker {
    HWND dialog;
    volatile LONG stop;
    double start;
    double opened; // seconds from the click until the report stood, -1: none
    int boxes;     // other boxes closed
    char boxText[256];
};

BOOL CALLBACK findOwned(HWND w, LPARAM p) {
    ReportClicker &c = *reinterpret_cast<ReportClicker *>(p);
    if (GetWindow(w, GW_OWNER) != c.dialog || !IsWindowVisible(w))
        return TRUE;
    if (GetDlgItem(w, IDC_BERICHT_AUSWAEHLEN) != nullptr) {
        if (c.opened < 0) {
            c.opened = now() - c.start;
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDC_BERICHT_AUSWAEHLEN, BN_CLICKED),
                         LPARAM(GetDlgItem(w, IDC_BERICHT_AUSWAEHLEN)));
        }
        return TRUE;
    }
    c.boxes += 1;
    c.boxText[0] = '\0';
    GetDlgItemTextA(w, 0xFFFF, c.boxText, sizeof c.boxText);
    PostMessageA(w, WM_COMMAND, IDOK, 0);
    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

DWORD WINAPI clickReport(LPVOID p) {
    ReportClicker &c = *static_cast<ReportClicker *>(p);
    const DWORD thread = GetWindowThreadProcessId(c.dialog, nullptr);
    while (!c.stop) {
        EnumThreadWindows(thread, findOwned, reinterpret_cast<LPARAM>(&c));
        Sleep(5);
    }
    return 0;
}

// "Alle Konvertieren" of n pieces that all get no file (the converter's
// listing of W:LEER names none), its report opened, and every piece selected
// again with "Nicht konvertierte auswaehlen": the longest time the dialog
// does not answer, from the click to the selection, on a line of its own.
void benchReport(HWND dialog) {
    const int32_t n = 20000;
    CreateDirectoryA("W:\\userroot", nullptr);
    CreateDirectoryA("W:\\userroot\\storage", nullptr);
    CreateDirectoryA("W:\\userroot\\storage\\LEER", nullptr);
    FILE *f = std::fopen("W:\\userroot\\storage\\LEER\\ctllist.txt", "wb");
    if (f == nullptr) {
        std::printf("  report-wait: not measured: no listing on W:\n");
        return;
    }
    std::fprintf(f, "CTLLIST\r\nTeilebezeichner      Code\r\n-------------------------\r\n");
    std::fclose(f);
    CreateDirectoryA("W_LEER", nullptr);
    std::memcpy(AreaSpec.ch, "W:LEER    ", 10);
    // The report's window needs the common controls, and messages shown.
    LoadLibraryA("COMCTL32.DLL");
    Meldung *kept = testHooks.keptMessage;
    testHooks.keptMessage = nullptr;
    const int rounds = 3;
    double longest[rounds], opened[rounds], whole[rounds];
    int fewestSelected = n;
    double worst = 0, worstAt = 0; // the longest wait of all, and when it began
    int boxes = 0;
    char lastBox[256] = "";
    for (int i = 0; i < rounds; ++i) {
        setPieces(n, true);
        SendDlgItemMessageA(dialog, IDC_TEILE, LB_RESETCONTENT, 0, 0);
        fillPieceList(dialog);
        removeOutputs("W_LEER");
        Watcher w = {dialog, 0, 0.0, 0.0};
        ReportClicker c = {dialog, 0, 0.0, -1.0, 0, ""};
        HANDLE threads[2] = {CreateThread(nullptr, 0, watch, &w, 0, nullptr),
                             CreateThread(nullptr, 0, clickReport, &c, 0, nullptr)};
        const double t0 = now();
        c.start = t0;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ALLE_KONVERTIEREN, BN_CLICKED), 0);
        whole[i] = now() - t0;
        w.stop = 1;
        c.stop = 1;
        for (HANDLE thread : threads) {
            while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) !=
                   WAIT_OBJECT_0)
                pump();
            CloseHandle(thread);
        }
        longest[i] = w.longest;
        if (w.longest > worst) {
            worst = w.longest;
            worstAt = w.longestAt - t0;
        }
        opened[i] = c.opened;
        const int selected = int(SendDlgItemMessageA(dialog, IDC_TEILE, LB_GETSELCOUNT, 0, 0));
        fewestSelected = selected < fewestSelected ? selected : fewestSelected;
        boxes += c.boxes;
        if (c.boxes > 0)
            std::memcpy(lastBox, c.boxText, sizeof lastBox);
        removeOutputs("W_LEER");
    }
    testHooks.keptMessage = kept;
    std::memcpy(AreaSpec.ch, "M:DATA    ", 10);
    const double longestMedian = medianOf(longest, rounds);
    std::printf("ratio report-wait %.3f aim 0.1\n", longestMedian);
    std::printf("  report-wait: Alle Konvertieren of %d pieces without a file, the report "
                "opened and its pieces selected again: median of %d rounds, the longest wait "
                "for an answer %.3f s (spread %.3f-%.3f) in a round of %.3f s; the report "
                "stood %.3f s after the click; at least %d pieces selected again; the longest "
                "wait of all began %.3f s after its click\n",
                int(n), rounds, longestMedian, longest[0], longest[rounds - 1],
                medianOf(whole, rounds), medianOf(opened, rounds), fewestSelected, worstAt);
    if (boxes > 0)
        std::printf("  report-wait: %d other boxes came; the last: %s\n", boxes, lastBox);
    std::fflush(stdout);
}

void benchProgStart(const std::string &fixtures) {
    const int runs = 20;
    const std::string line = "\"" + fixtures + "\\childprobe.exe\"";
    TextField<260> command;
    std::memset(command.ch, ' ', sizeof command.ch);
    std::memcpy(command.ch, line.c_str(), line.size() + 1);
    const auto prog = [&] {
        const double t0 = now();
        for (int i = 0; i < runs; ++i)
            ProgStart(command.ref(), 0, 1);
        return now() - t0;
    };
    STARTUPINFOA plain = {};
    plain.cb = sizeof plain;
    const auto bare = [&] {
        const double t0 = now();
        for (int i = 0; i < runs; ++i)
            runBare(line, plain, 0);
        return now() - t0;
    };
    reportRounds("progstart", interleave(11, prog, bare), 1.2, "20 instant children a round");
}

// The figure is measured: no figure was named after the fixture folder, or
// this one was.
bool chosen(const int &argc, char **argv, const char *figure) {
    if (argc < 3)
        return true;
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], figure) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_dialog.exe FIXTURE_FOLDER [FIGURE...]\n");
        return 2;
    }
    const std::string fixtures = argv[1];
    for (const char *tool : {"command.com", "pce2epn.exe"})
        CopyFileA((fixtures + "\\" + tool).c_str(), tool, FALSE);
    CreateDirectoryA("M_DATA", nullptr);
    HWND dialog = openDialog();
    if (dialog == nullptr) {
        std::fprintf(stderr, "no dialog (%lu)\n", GetLastError());
        return 1;
    }
    // A message box would wait for a click no one gives: messages are kept.
    Meldung told;
    meldungLeeren(told);
    testHooks.keptMessage = &told;
    // No round leaves a piece file: a question would be a fault; it is kept
    // and answered "Nein".
    Meldung asked;
    meldungLeeren(asked);
    testHooks.keptQuestion = &asked;
    testHooks.yesNoAnswer = false;
    if (chosen(argc, argv, "piece-list-fill"))
        benchFill(dialog);
    double interpreterSeconds = 0;
    if (chosen(argc, argv, "convert-200"))
        benchConvert(dialog, interpreterSeconds);
    if (chosen(argc, argv, "convert-200-direct"))
        benchConvertDirect(dialog, interpreterSeconds);
    if (chosen(argc, argv, "frozen-share"))
        benchFrozenShare(dialog);
    if (chosen(argc, argv, "report-wait"))
        benchReport(dialog);
    if (chosen(argc, argv, "progstart"))
        benchProgStart(fixtures);
    if (testHooks.messagesShown > 0)
        std::printf("  %d messages came during the runs; the last: %s\n",
                    int(testHooks.messagesShown), told.text.ch);
    if (testHooks.questionsAsked > 0)
        std::printf("  %d questions came during the runs; the last: %s\n",
                    int(testHooks.questionsAsked), asked.text.ch);
    DestroyWindow(dialog);
    return 0;
}
