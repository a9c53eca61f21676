// The file rules' services as the system gives them (Dateidienste.h).
#include "Dateidienste.h"

#include "Busy.h"
#include "Konvert.h"
#include "Taskbar.h"

namespace {

void systemStat(void *, const char *path, DateiStand &s) {
    s.da = false;
    s.bytes = 0;
    s.langName[0] = '\0';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    s.da = true;
    s.bytes = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    lstrcpynA(s.langName, found.cFileName, DATEI_LANGNAME_LAENGE);
}

bool systemMove(void *, const char *from, const char *to, const bool &replace, int32_t &error) {
    if (MoveFileExA(from, to, replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return true;
    error = static_cast<int32_t>(GetLastError());
    return false;
}

bool systemDelete(void *, const char *path) {
    return DeleteFileA(path) != FALSE;
}

// "zuvXXXX.tmp", made by the system. Wine gives a name also when it could not
// make the file (a folder that takes no file): that is no name either.
bool systemTempName(void *, const char *folder, TextField<12> &name, int32_t &error) {
    char temp[MAX_PATH];
    SetLastError(0);
    if (GetTempFileNameA(folder, "zuv", 0, temp) == 0) {
        error = static_cast<int32_t>(GetLastError());
        return false;
    }
    const DWORD made = GetLastError();
    if (GetFileAttributesA(temp) == INVALID_FILE_ATTRIBUTES) {
        error = made != 0 ? static_cast<int32_t>(made) : ERROR_ACCESS_DENIED;
        return false;
    }
    const int32_t n = lstrlenA(temp);
    int32_t at = n;
    while (at > 0 && temp[at - 1] != '\\')
        --at;
    std::memset(name.ch, 0, sizeof name.ch);
    if (n - at > 12) {
        DeleteFileA(temp);
        error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    std::memcpy(name.ch, temp + at, static_cast<size_t>(n - at));
    return true;
}

// The journal's line must be on the disk before the move it announces: the
// move is in the volume's own log at once, a written line only in the cache.
// A flush that fails (some network shares refuse it) leaves the line where a
// kill finds it, as before.
bool systemAppend(void *, const char *path, const char *text, const int32_t &n) {
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text, static_cast<DWORD>(n), &written, nullptr) &&
                    written == static_cast<DWORD>(n);
    if (ok)
        FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

bool systemRead(void *, const char *path, char *buf, const int32_t &cap, int32_t &n) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD read = 0;
    const bool ok = ReadFile(file, buf, static_cast<DWORD>(cap), &read, nullptr) != FALSE;
    CloseHandle(file);
    n = static_cast<int32_t>(read);
    return ok;
}

void systemList(void *, const char *folder, const char *mask,
                void (*onFound)(void *arg, const char *name), void *arg) {
    TempText pattern;
    concatTemp(pattern,
               {Text{folder, lstrlenA(folder)}, lit("\\"), Text{mask, lstrlenA(mask) + 1}});
    if (pattern.len == 0)
        return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.ch, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            onFound(arg, found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool systemFreeSpace(void *, const char *folder, uint64_t &bytes) {
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr))
        return false;
    bytes = available.QuadPart;
    return true;
}

bool dialogProgress(void *context, const DateiSchritt &step, const int32_t &done,
                    const int32_t &total) {
    FileServicesContext &k = *static_cast<FileServicesContext *>(context);
    busyServe(k.served);
    const DWORD now = GetTickCount();
    if (step != DATEI_WEITER && now - k.shown >= 250) {
        k.shown = now;
        Zeile line;
        zeileLeeren(line);
        if (step == DATEI_PRUEFEN)
            zeilePruefen(line, done, total);
        else if (step == DATEI_ZURUECKLEGEN)
            zeileZuruecklegen(line, done, total);
        else
            zeileUmbenennen(line, done, total);
        busyCaption(k.dialog, line);
        taskbarFilesProgress(done, total);
    }
    return !cancelRequested();
}

bool systemFolderThere(void *, const char *path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The data area AreaSpec names: "X:\data\" and "X:\" as they stand, a named
// one under X:\userroot\storage or X:\storage, where the drive's read found
// it. A drive that is gone fails quietly, without the system's box.
bool systemAreaThere(void *) {
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    if (d < 3)
        return true;
    const DWORD before = GetThreadErrorMode();
    SetThreadErrorMode(before | SEM_FAILCRITICALERRORS, nullptr);
    bool there = false;
    TempText path;
    if (AreaSpec.pos(3) == '\\') {
        concatTemp(path, {AreaSpec.text(1, d), litz("")});
        there = path.len > 0 && systemFolderThere(nullptr, path.ch);
    } else {
        for (const Text &root : {lit("\\userroot\\storage\\"), lit("\\storage\\")}) {
            concatTemp(path, {AreaSpec.text(1, 2), root, AreaSpec.text(3, d), litz("")});
            there = there || (path.len > 0 && systemFolderThere(nullptr, path.ch));
        }
    }
    SetThreadErrorMode(before, nullptr);
    return there;
}

bool dialogEndRequested(void *) {
    return cancelRequested();
}

FrageAntwort dialogAsk(void *context, const Meldung &question, const bool &onlyNew) {
    const FileServicesContext &k = *static_cast<FileServicesContext *>(context);
    return askReplaceQuestion(k.dialog, question, onlyNew);
}

} // namespace

DateiDienste systemServices(FileServicesContext &k, HWND dialog) {
    k.dialog = dialog;
    k.served = GetTickCount();
    k.shown = k.served;
    k.converter = nullptr;
    DateiDienste d = {&k,
                      systemStat,
                      systemMove,
                      systemDelete,
                      systemTempName,
                      systemAppend,
                      systemRead,
                      systemList,
                      systemFreeSpace,
                      dialogProgress,
                      dialogEndRequested,
                      dialogAsk,
                      nullptr,
                      systemFolderThere,
                      systemAreaThere};
    return d;
}

namespace {

const char holdName[] = "zuvede.lck";

} // namespace

HoldResult holdFolder(const DateiOrdner &o, FolderHold &hold) {
    hold.file = INVALID_HANDLE_VALUE;
    TempText path;
    concatTemp(path, {lit(".\\"), o.folder.text(1, o.e), lit("\\"), litz(holdName)});
    if (path.len == 0)
        return HOLD_NONE;
    // Share mode 0: while it is open, every other open of it fails, on a
    // network share as well.
    HANDLE file = CreateFileA(path.ch, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
        return HOLD_ELSEWHERE;
    // What stands at the name and takes neither writing nor deleting (a file
    // left read-only, a folder of that name) is held by opening it as it
    // is, for reading, shared with no one; it stays when the hold ends.
    if (file == INVALID_HANDLE_VALUE)
        file = CreateFileA(path.ch, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? HOLD_ELSEWHERE : HOLD_NONE;
    hold.file = file;
    return HOLD_TAKEN;
}

void releaseFolder(FolderHold &hold) {
    if (hold.file == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(hold.file);
    hold.file = INVALID_HANDLE_VALUE;
}
