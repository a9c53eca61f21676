// The file services the conversion's file rules (Dateiregeln) work through,
// as the system gives them: the ANSI file calls, and the dialog that keeps
// answering meanwhile, its caption telling where the rules are.
#pragma once

#include "Dateiregeln.h"

#include <windows.h>

// What the services keep between calls: the dialog, and when it was last
// served and its caption last set; for the converter's runs, the click's own
// record (`converter`, Konvertieren.cpp's).
struct FileServicesContext {
    HWND dialog;
    DWORD served;
    DWORD shown;
    void *converter;
};

// The services, for the dialog, with `k` as their record. The converter's
// runs are the click's: `konverter` is none until the click sets it, with
// k.converter.
DateiDienste systemServices(FileServicesContext &k, HWND dialog);

// The output folder held for one run: the file zuvede.lck in it, kept open
// and shared with no one while the run works there. Another copy of the
// program, on this computer or on another one through a network share,
// cannot open it meanwhile, and so knows that the folder is held. The
// system deletes the file when it is closed, also when the program is ended
// from outside.
struct FolderHold {
    HANDLE file;
};

// What taking the hold came to.
enum HoldResult {
    HOLD_TAKEN,     // the folder is this run's until releaseFolder
    HOLD_ELSEWHERE, // another copy holds it: nothing is to be done there now
    HOLD_NONE       // the file cannot be had (a folder where no file can be
                    // made): the run goes on without a hold, as its own steps
                    // tell what fails there
};

// Takes the hold of the output folder o. A file of that name left behind,
// which the system could not delete (a network share whose connection broke
// off), opens: it is no hold, and is taken over.
HoldResult holdFolder(const DateiOrdner &o, FolderHold &hold);
// Ends the hold, when one was taken; the file goes with it.
void releaseFolder(FolderHold &hold);
