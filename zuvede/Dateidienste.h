// The file services the conversion's file rules (Dateiregeln) work through,
// as the system gives them: the ANSI file calls, and the dialog that keeps
// answering meanwhile, its caption telling where the rules are.
#pragma once

#include "Dateiregeln.h"

#include <windows.h>

// What the services keep between calls: the dialog, and when it was last
// served and its caption last set.
struct DateiKontext {
    HWND dialog;
    DWORD served;
    DWORD shown;
};

// The services, for the dialog, with `k` as their record.
DateiDienste systemDienste(DateiKontext &k, HWND dialog);
