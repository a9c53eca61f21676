// The file services the conversion's file rules (Dateiregeln) work through,
// as the system gives them: the ANSI file calls, and the dialog that keeps
// answering meanwhile, its caption telling where the rules are.
#pragma once

#include "Dateiregeln.h"

#include <windows.h>

// What the services keep between calls: the dialog, and when it was last
// served and its caption last set; for the converter's runs, the click's own
// record (`werkzeug`, Konvertieren.cpp's).
struct DateiKontext {
    HWND dialog;
    DWORD served;
    DWORD shown;
    void *werkzeug;
};

// The services, for the dialog, with `k` as their record. The converter's
// runs are the click's: `konverter` is none until the click sets it, with
// k.werkzeug.
DateiDienste systemDienste(DateiKontext &k, HWND dialog);
