#include "Konvert.h"

#include "resource.h"

AreaField AreaSpec;
PieceTable pieceTable = {1, 0, nullptr};

namespace {

// WM_COMMAND is matched on the whole wParam: notification code in the high
// half, control id in the low half.
enum : WPARAM {
    CMD_KONVERTIEREN = IDC_KONVERTIEREN,
    CMD_ABBRUCH = IDC_ABBRUCH,
    CMD_ALLE_KONVERTIEREN = IDC_ALLE_KONVERTIEREN,
    CMD_LAUFWERK_GEWAEHLT = (CBN_SELCHANGE << 16) | IDC_LAUFWERK,
    CMD_DATENBEREICH_GEWAEHLT = (CBN_SELCHANGE << 16) | IDC_DATENBEREICH
};

INT_PTR onInitDialog(HWND dialog) {
    pieceTable.count = 0;
    pieceTable.entries = allocateEntries(pieceTable.capacity);
    if (pieceTable.entries == nullptr) {
        pieceTable.capacity = 0; // no storage is held
        return -1;
    }
    assignRange(AreaSpec.ref(), 1, AREA_LENGTH, lit(""), 1, 0);
    listDrives(dialog);
    return -1;
}

INT_PTR onCancel(HWND dialog) {
    EndDialog(dialog, 0);
    return 1;
}

INT_PTR onKonvertieren(HWND dialog) {
    convertPieces(dialog, false);
    return 1;
}

INT_PTR onAlleKonvertieren(HWND dialog) {
    convertPieces(dialog, true);
    return 1;
}

INT_PTR onCommand(HWND dialog, WPARAM wParam) {
    switch (wParam) {
    case CMD_KONVERTIEREN:
        return onKonvertieren(dialog);
    case CMD_ALLE_KONVERTIEREN:
        return onAlleKonvertieren(dialog);
    case CMD_ABBRUCH:
        return onCancel(dialog);
    case CMD_LAUFWERK_GEWAEHLT:
        return onDriveChosen(dialog);
    case CMD_DATENBEREICH_GEWAEHLT:
        return onAreaChosen(dialog);
    default:
        return 0;
    }
}

} // namespace

INT_PTR CALLBACK DlgKonvert(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_COMMAND:
        return onCommand(dialog, wParam);
    default:
        return 0;
    }
}
