// The drive threads (LaufwerkThreads.cpp): the probe of each drive at the
// dialog's start and the read of the chosen drive, each in a thread of its
// own. Who owns their records is said at the top of LaufwerkThreads.cpp.
#pragma once

#include "Konvert.h"

// The text a directory search is given: a path, its length passed beside it.
typedef TextField<260> SearchText;

// ---- the probes at the dialog's start ----------------------------------

// A new round of probes begins, for the dialog that opens now; the answers
// of an earlier round are dropped from now on.
void beginProbes();
// True when an answer (a task for onDriveFound) is one of the current round's.
bool isCurrentProbe(const WPARAM &generation);

// Starts the probe of the drive root ("X:\") in a thread of its own, whose
// handle comes back in `thread`; false when no thread could be had. A drive
// to be listed comes to the dialog as a task for onDriveFound (DialogTasks.h).
bool startProbe(HWND dialog, const TextField<3> &root, HANDLE &thread);
// Probes the drive in the calling thread: true when it holds a mark.
bool probeDrive(const TextField<3> &root);
// Waits a moment for the probes, serving the dialog's messages, and closes
// their handles; the probes run on.
void awaitProbes(HANDLE *threads, const DWORD &count);

// ---- the read of the chosen drive --------------------------------------

enum ReadResult {
    READ_NOTHING, // no mark: the area box stays empty
    READ_AREAS,   // data areas, in names
    READ_DATA,    // login.ctl: the one entry "\data\"
    READ_ROOT     // piece.ctl: the one entry "\"
};

// The read of one drive: the four probes and the walk through its data
// areas. The dialog reads the result only after awaitRead said it is done.
struct DriveRead {
    volatile LONG holders;
    SearchText search; // the drive, "X:", in [1..2]
    ReadResult result;
    // The data areas' names in upper case, each followed by its NUL: count
    // names in names[0..used-1], room for size bytes.
    char *names;
    int32_t used;
    int32_t size;
    int32_t count;
};

// A new read of the drive in search[1..2], held by the caller; nullptr when
// no storage could be had.
DriveRead *newDriveRead(const SearchText &search);
// The caller lets go of the read; the last holder frees it.
void releaseRead(DriveRead &read);

// Reads the drive in a thread of its own and waits for it, serving the
// dialog's messages; `drive` is what the caption names. True once the read
// is done; false when the user asked to close the dialog first (the thread
// then finishes alone).
bool awaitRead(HWND dialog, DriveRead &read, const Text &drive);
