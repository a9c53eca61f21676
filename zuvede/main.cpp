// TORVIN - Gerber Datenkonvertierung: start-up.
#include "Konvert.h"

#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // A probe of a drive without media (an empty card reader, a CD drive)
    // must fail quietly, not raise the system's "no disk" box.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    // Only a test that the library is there; it is not used further.
    if (LoadLibraryA("COMCTL32.DLL") == nullptr)
        MessageBoxA(nullptr, "COMCTL32.DLL nicht geladen!!!", "*** Error *** Fehler ***",
                    MB_OK | MB_ICONEXCLAMATION);
    DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_KONVERT), nullptr, DlgKonvert, 0);
    return 0;
}
