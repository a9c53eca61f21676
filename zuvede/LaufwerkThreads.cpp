// The drive threads: the probe of each drive at the dialog's start, and the
// read of the chosen drive, each in a thread of its own, so that a drive that
// takes long to answer (a mapped network drive that reconnects, or one that
// is gone) holds back neither the dialog nor another drive.
//
// Who owns a worker record (a drive's probe, a drive's read): one rule for
// both.
// - The dialog's thread allocates the record and holds it. Starting the
//   worker thread gives the thread a hold of its own; a thread that cannot
//   be started gets none, and the dialog's thread does the work itself.
// - Each holder lets go of the record once; the last to let go frees it,
//   with all it points to.
// - The dialog touches a record only while it holds it. It lets go of a
//   probe as soon as the probe's thread is started, and of a read once the
//   read is done or the user closed the dialog first; after that it touches
//   nothing of it.
// - What a thread found comes back in the record, which the dialog reads
//   only after the thread has ended (the read), or in a task handed to the
//   dialog (DialogTasks.h) that names the probes' generation and the
//   drive's letter, nothing of the record (the probe).
//
// Under Wine two things still wait for such a drive, whichever thread reads
// it. The wineserver opens every file and folder itself, one at a time:
// while it opens a folder of the slow drive (for FindFirstFileA, some nine
// look-ups of its path), no thread of any Wine process gets an answer from
// it, and no window answers a message. And a process reads one folder at a
// time (Wine's NtQueryDirectoryFile holds a lock of the process while it
// reads a folder and the attributes of its entries), so a search on another
// drive waits while the slow drive's folder is read; name look-ups do not.
#include "LaufwerkThreads.h"

#include "DialogTasks.h"
#include "DirSuche.h"
#include "Klegro.h"
#include "ProgStart.h"

#include <cstring>
#include <new>

namespace {

typedef TextField<256> NameField;

// The directory search's attribute filters.
const int16_t FOLDERS_ONLY = 16;
const int16_t ANY_ENTRY = 0;

// How long the dialog's start waits for the probes, so that the drives that
// answer at once are in the box when it first shows: at most 300 ms, and once
// some have answered, no longer than a quiet spell after the last answer
// (60 ms, or three times as long as the first answer took, on a busy
// machine). The drives that answer at once do so close together; one still
// silent after that is a slow one, and it adds its drive when it answers.
const DWORD PROBE_WAIT_MS = 300;
const DWORD PROBE_QUIET_MS = 60;

// How long the read of the chosen drive may take before the dialog shows
// that it is busy.
const uint32_t READ_QUIET_MS = 250;

// ---- holding a record --------------------------------------------------

// Starts `routine` on `record` in a thread that holds the record too; the
// thread lets go of it when it ends. Without a thread (nullptr) the hold is
// taken back.
HANDLE startHolding(volatile LONG &holders, LPTHREAD_START_ROUTINE routine, void *record) {
    InterlockedIncrement(&holders);
    HANDLE thread = CreateThread(nullptr, 0, routine, record, 0, nullptr);
    if (thread == nullptr)
        InterlockedDecrement(&holders);
    return thread;
}

// True when the caller was the record's last holder: it frees the record.
bool lastToLetGo(volatile LONG &holders) {
    return InterlockedDecrement(&holders) == 0;
}

// ---- the directory search ----------------------------------------------

// True when the directory search finds an entry for search[1..length].
bool found(SearchText &search, const int16_t &length, const int16_t &filter) {
    int16_t status = 0;
    int16_t nameLength = length;
    int16_t attributes = filter;
    DirEntryInfo info;
    DirSuche(status, DIRSUCHE_FIRST, search.ref(), nameLength, attributes, info);
    return status == 0;
}

// Starts a search on search[1..length] in the name field; true when it finds
// an entry, whose name then stands in name[1..nameLength].
bool firstIn(NameField &name, int16_t &nameLength, const SearchText &search, const int16_t &length,
             const int16_t &filter) {
    assignRange(name.ref(), 1, length, search.text(), 1, length);
    int16_t status = 0;
    int16_t attributes = filter;
    DirEntryInfo info;
    nameLength = length;
    DirSuche(status, DIRSUCHE_FIRST, name.ref(), nameLength, attributes, info);
    return status == 0;
}

// Closes the calling thread's search, as every thread that searched does
// before it ends.
void closeSearch() {
    int16_t status = 0;
    int16_t nameLength = 0;
    int16_t attributes = 0;
    TextField<1> unused;
    DirEntryInfo info;
    DirSuche(status, DIRSUCHE_CLOSE, unused.ref(), nameLength, attributes, info);
}

// A probe of a drive without media (an empty card reader, a CD drive) must
// fail quietly, not raise the system's "no disk" box. Each thread that probes
// tells the system so for itself: the process's own error mode stays as the
// program was started with, and the tools it starts get that one.
struct QuietErrors {
    DWORD before;
};

void quietBegin(QuietErrors &quiet) {
    quiet.before = GetThreadErrorMode();
    SetThreadErrorMode(quiet.before | SEM_FAILCRITICALERRORS, nullptr);
}

void quietEnd(const QuietErrors &quiet) {
    SetThreadErrorMode(quiet.before, nullptr);
}

// ---- the probes at the dialog's start ----------------------------------

// The generation of the dialog's probes. A probe's answer names the
// generation it was started for; one that comes for an earlier dialog (run
// by a later one, which may also have got the earlier one's window handle)
// is dropped. The program has one dialog at a time: it is the dialog opened
// last that gets them.
WPARAM probeGeneration = 0;

// One drive's probe.
struct DriveProbe {
    volatile LONG holders;
    HWND dialog;
    WPARAM generation;
    TextField<3> root; // "X:\"
};

void releaseProbe(DriveProbe &probe) {
    if (lastToLetGo(probe.holders))
        delete &probe;
}

// True when the drive holds one of the marks of a Gerber installation.
bool hasMark(const TextField<3> &root) {
    SearchText search;
    concatRange(search.ref(), 1, 23, {root.text(), lit("userroot\\storage\\*.*")});
    if (found(search, 23, FOLDERS_ONLY))
        return true;
    concatRange(search.ref(), 1, 8, {root.text(), lit("*.ctl")});
    return found(search, 8, ANY_ENTRY);
}

// The probe thread: a drive to be listed goes to the dialog as a task for
// onDriveFound. A dialog that is gone meanwhile gets nothing: its generation
// is over.
DWORD WINAPI probeThread(LPVOID parameter) {
    DriveProbe &probe = *static_cast<DriveProbe *>(parameter);
    if (probeDrive(probe.root)) {
        const DialogTask found = {
            onDriveFound, probe.generation,
            static_cast<LPARAM>(static_cast<unsigned char>(probe.root.pos(1)))};
        postDialogTask(probe.dialog, found);
    }
    releaseProbe(probe);
    return 0;
}

// ---- the read of the chosen drive --------------------------------------

// Appends name[1..length] and its NUL, the storage growing as needed. False
// when no more can be had: that name is not listed.
bool keepName(DriveRead &read, const NameField &name, const int16_t &length) {
    const int32_t needed = read.used + length + 1;
    if (needed > read.size) {
        int32_t size = read.size > 0 ? 2 * read.size : 4096;
        while (size < needed)
            size *= 2;
        char *names = new (std::nothrow) char[static_cast<size_t>(size)];
        if (names == nullptr)
            return false;
        if (read.used > 0)
            std::memcpy(names, read.names, static_cast<size_t>(read.used));
        delete[] read.names;
        read.names = names;
        read.size = size;
    }
    std::memcpy(read.names + read.used, name.ch, static_cast<size_t>(length));
    read.names[read.used + length] = '\0';
    read.used = needed;
    read.count += 1;
    return true;
}

// Keeps the sub-folders that the search has begun to return, in upper case;
// those whose name begins with a dot are none.
void collectAreas(DriveRead &read, NameField &name, int16_t &nameLength) {
    read.result = READ_AREAS;
    int16_t status = 0;
    do {
        if (nameLength > 0 && name.pos(1) != '.') {
            KleGro(name.ref(), nameLength);
            keepName(read, name, nameLength);
        }
        int16_t attributes = 0;
        DirEntryInfo info;
        DirSuche(status, DIRSUCHE_NEXT, name.ref(), nameLength, attributes, info);
    } while (status == 0);
}

// The four probes of the chosen drive, the first that finds something wins.
void probeAreas(DriveRead &read) {
    SearchText &search = read.search;
    NameField name;
    int16_t nameLength = 0;
    assignRange(search.ref(), 3, 23, lit("\\userroot\\storage\\*.*"), 1, 21);
    if (firstIn(name, nameLength, search, 23, FOLDERS_ONLY)) {
        collectAreas(read, name, nameLength);
        return;
    }
    assignRange(search.ref(), 4, 14, lit("storage\\*.*"), 1, 11);
    if (firstIn(name, nameLength, search, 14, FOLDERS_ONLY)) {
        collectAreas(read, name, nameLength);
        return;
    }
    assignRange(search.ref(), 4, 12, lit("login.ctl"), 1, 9);
    if (firstIn(name, nameLength, search, 12, ANY_ENTRY)) {
        read.result = READ_DATA;
        return;
    }
    assignRange(search.ref(), 4, 12, lit("piece.ctl"), 1, 9);
    if (firstIn(name, nameLength, search, 12, ANY_ENTRY))
        read.result = READ_ROOT;
}

void readDrive(DriveRead &read) {
    QuietErrors quiet;
    quietBegin(quiet);
    probeAreas(read);
    closeSearch();
    quietEnd(quiet);
}

DWORD WINAPI readThread(LPVOID parameter) {
    DriveRead &read = *static_cast<DriveRead *>(parameter);
    readDrive(read);
    releaseRead(read);
    return 0;
}

// The busy state while the drive is read. It holds from the start, so that
// no command starts anything; the controls are disabled, the wait cursor
// comes and the caption names the drive only once the read takes longer than
// a moment, as during a tool run.
struct ReadDisplay {
    bool shown;
};

void displayBegin(ReadDisplay &display) {
    display.shown = false;
    busyQuietBegin();
}

void displayShow(HWND dialog, ReadDisplay &display, const Text &drive) {
    // The quiet hold becomes the shown one; no message is served in between.
    busyQuietToShown(dialog);
    display.shown = true;
    Zeile line;
    zeileLeeren(line);
    zeileLaufwerk(line, drive);
    busyCaption(dialog, line);
}

void displayEnd(HWND dialog, const ReadDisplay &display) {
    if (display.shown)
        busyShownEnd(dialog);
    else
        busyQuietEnd();
}

} // namespace

void beginProbes() {
    probeGeneration += 1;
}

bool isCurrentProbe(const WPARAM &generation) {
    return generation == probeGeneration;
}

bool startProbe(HWND dialog, const TextField<3> &root, HANDLE &thread) {
    DriveProbe *probe = new (std::nothrow) DriveProbe;
    if (probe == nullptr)
        return false;
    probe->holders = 1;
    probe->dialog = dialog;
    probe->generation = probeGeneration;
    probe->root = root;
    thread = startHolding(probe->holders, probeThread, probe);
    releaseProbe(*probe);
    return thread != nullptr;
}

// True when the drive holds a mark; the calling thread's search is closed
// again.
bool probeDrive(const TextField<3> &root) {
    QuietErrors quiet;
    quietBegin(quiet);
    const bool listed = hasMark(root);
    closeSearch();
    quietEnd(quiet);
    return listed;
}

void awaitProbes(HANDLE *threads, const DWORD &count) {
    HANDLE running[26];
    DWORD n = 0;
    for (DWORD i = 0; i < count && i < 26; ++i)
        running[n++] = threads[i];
    const DWORD start = GetTickCount();
    bool answered = false; // a probe has answered: the quiet spell counts
    DWORD quiet = 0;
    DWORD last = start;
    while (n > 0) {
        const DWORD now = GetTickCount();
        if (now - start >= PROBE_WAIT_MS || (answered && now - last >= quiet))
            break;
        DWORD limit = PROBE_WAIT_MS - (now - start);
        if (answered && quiet - (now - last) < limit)
            limit = quiet - (now - last);
        const DWORD r = busyWaitAny(running, n, limit);
        if (r >= n)
            break; // the time is up, or the wait failed
        running[r] = running[n - 1];
        n -= 1;
        last = GetTickCount();
        if (!answered)
            quiet = 3 * (last - start) > PROBE_QUIET_MS ? 3 * (last - start) : PROBE_QUIET_MS;
        answered = true;
    }
    for (DWORD i = 0; i < count; ++i)
        CloseHandle(threads[i]);
}

DriveRead *newDriveRead(const SearchText &search) {
    DriveRead *read = new (std::nothrow) DriveRead;
    if (read == nullptr)
        return nullptr;
    read->holders = 1;
    read->search = search;
    read->result = READ_NOTHING;
    read->names = nullptr;
    read->used = 0;
    read->size = 0;
    read->count = 0;
    return read;
}

void releaseRead(DriveRead &read) {
    if (!lastToLetGo(read.holders))
        return;
    delete[] read.names;
    delete &read;
}

bool awaitRead(HWND dialog, DriveRead &read, const Text &drive) {
    HANDLE thread = startHolding(read.holders, readThread, &read);
    if (thread == nullptr) {
        // No thread to be had: the drive is read here, as it always was.
        readDrive(read);
        return true;
    }
    ReadDisplay display;
    displayBegin(display);
    BusyWait end = busyWaitHandle(thread, READ_QUIET_MS);
    if (end == BUSY_WAIT_TIME_UP)
        displayShow(dialog, display, drive);
    while (end == BUSY_WAIT_TIME_UP)
        end = busyWaitHandle(thread, 1000);
    CloseHandle(thread);
    displayEnd(dialog, display);
    return end == BUSY_WAIT_SIGNALLED;
}
