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

// A Cancel id that came while a tool ran ends the dialog once the work in
// hand is done.
void endIfCancelled(HWND dialog) {
    if (werkzeug.abbruch)
        EndDialog(dialog, 0);
}

INT_PTR onKonvertieren(HWND dialog) {
    convertPieces(dialog, false);
    endIfCancelled(dialog);
    return 1;
}

INT_PTR onAlleKonvertieren(HWND dialog) {
    convertPieces(dialog, true);
    endIfCancelled(dialog);
    return 1;
}

INT_PTR onDatenbereich(HWND dialog) {
    const INT_PTR result = onAreaChosen(dialog);
    endIfCancelled(dialog);
    return result;
}

// While a tool runs no command starts anything, then or later; the Cancel
// id is noted.
INT_PTR onCommandWhileBusy(WPARAM wParam) {
    if (wParam != CMD_ABBRUCH)
        return 0;
    werkzeug.abbruch = true;
    return 1;
}

// The wait cursor stays over the dialog and its controls while a tool runs.
INT_PTR onSetCursorWhileBusy(HWND dialog) {
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
    return 1;
}

// The focus stays on the dialog itself while its controls are disabled, so
// that Escape reaches it.
INT_PTR onActivateWhileBusy(HWND dialog, WPARAM wParam) {
    if (LOWORD(wParam) != WA_INACTIVE)
        SetFocus(dialog);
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
        return onDatenbereich(dialog);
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
        return werkzeug.laeuft ? onCommandWhileBusy(wParam) : onCommand(dialog, wParam);
    case WM_SETCURSOR:
        return werkzeug.laeuft ? onSetCursorWhileBusy(dialog) : 0;
    case WM_SETFOCUS:
        return werkzeug.laeuft ? 1 : 0;
    case WM_ACTIVATE:
        return werkzeug.laeuft ? onActivateWhileBusy(dialog, wParam) : 0;
    default:
        return 0;
    }
}
