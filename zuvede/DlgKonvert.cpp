#include "Konvert.h"

#include "DialogTasks.h"
#include "Taskbar.h"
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
    CMD_DATENBEREICH_GEWAEHLT = (CBN_SELCHANGE << 16) | IDC_DATENBEREICH,
    CMD_TEILE_GEWAEHLT = (LBN_SELCHANGE << 16) | IDC_TEILE
};

INT_PTR onInitDialog(HWND dialog) {
    const int got = GetWindowTextA(dialog, dialogTitle, sizeof dialogTitle);
    dialogTitle[got > 0 ? got : 0] = '\0';
    pieceTable.count = 0;
    pieceTable.entries = allocateEntries(pieceTable.capacity);
    if (pieceTable.entries == nullptr) {
        pieceTable.capacity = 0; // no storage is held
        return -1;
    }
    assignRange(AreaSpec.ref(), 1, AREA_LENGTH, lit(""), 1, 0);
    // The start waits a moment for the drives, serving the dialog's
    // messages: a Cancel id that comes meanwhile ends the dialog, as it does
    // after any action.
    actionBegin(dialog);
    listDrives(dialog);
    return actionEnd(dialog, -1);
}

// What other threads handed to the dialog.
INT_PTR onDialogTasks(HWND dialog) {
    runDialogTasks(dialog);
    return 1;
}

INT_PTR onCancel(HWND dialog) {
    EndDialog(dialog, 0);
    return 1;
}

INT_PTR onConvert(HWND dialog) {
    actionBegin(dialog);
    convertPieces(dialog, false);
    return actionEnd(dialog, 1);
}

INT_PTR onConvertAll(HWND dialog) {
    actionBegin(dialog);
    convertPieces(dialog, true);
    return actionEnd(dialog, 1);
}

INT_PTR onDriveBox(HWND dialog) {
    actionBegin(dialog);
    return actionEnd(dialog, onDriveChosen(dialog));
}

INT_PTR onAreaBox(HWND dialog) {
    actionBegin(dialog);
    return actionEnd(dialog, onAreaChosen(dialog));
}

// Choosing pieces starts nothing; a conversion's result leaves the caption.
// The caption is set only when it is not the title, so that a drag over the
// list does not repaint it at every step.
INT_PTR onPieceSelection(HWND dialog) {
    char shown[sizeof dialogTitle + 1];
    const int got = GetWindowTextA(dialog, shown, sizeof shown);
    shown[got > 0 ? got : 0] = '\0';
    if (lstrcmpA(shown, dialogTitle) != 0)
        showTitle(dialog);
    return 1;
}

// While the program is busy no command starts anything, then or later; the
// Cancel id is counted.
INT_PTR onCommandWhileBusy(WPARAM wParam) {
    if (wParam != CMD_ABBRUCH)
        return 0;
    cancelCounted();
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

// The user comes back to a dialog that was busy when he left it: the focus
// goes to the control that had it before. Otherwise the dialog manager keeps
// and restores the focus itself.
INT_PTR onActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE)
        return 0;
    HWND to = busyFocusWhenBack();
    if (to == nullptr)
        return 0;
    SetFocus(to);
    return 1;
}

// While the controls are disabled the dialog, which holds the focus, keeps
// the arrow keys and the tab to itself: the dialog manager would move the
// focus onto a label with them. Escape still reaches it.
INT_PTR onGetDlgCodeWhileBusy(HWND dialog) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, DLGC_WANTARROWS | DLGC_WANTTAB);
    return 1;
}

// The taskbar made the program's button (anew, after Explorer started again):
// a run's progress is shown on it again.
INT_PTR onTaskbarButton() {
    taskbarButtonCreated();
    return 0;
}

// The message the taskbar registers; 0 never matches, it is WM_NULL.
bool isTaskbarButton(const UINT &message) {
    const UINT registered = taskbarButtonMessage();
    return registered != 0 && message == registered;
}

INT_PTR onCommand(HWND dialog, WPARAM wParam) {
    switch (wParam) {
    case CMD_KONVERTIEREN:
        return onConvert(dialog);
    case CMD_ALLE_KONVERTIEREN:
        return onConvertAll(dialog);
    case CMD_ABBRUCH:
        return onCancel(dialog);
    case CMD_LAUFWERK_GEWAEHLT:
        return onDriveBox(dialog);
    case CMD_DATENBEREICH_GEWAEHLT:
        return onAreaBox(dialog);
    case CMD_TEILE_GEWAEHLT:
        return onPieceSelection(dialog);
    default:
        return 0;
    }
}

} // namespace

INT_PTR CALLBACK DlgKonvert(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog);
    case WM_DIALOG_TASKS:
        return onDialogTasks(dialog);
    case WM_COMMAND:
        return busy() ? onCommandWhileBusy(wParam) : onCommand(dialog, wParam);
    case WM_SETCURSOR:
        return busyShown() ? onSetCursorWhileBusy(dialog) : 0;
    case WM_SETFOCUS:
        return busyShown() ? 1 : 0;
    case WM_ACTIVATE:
        return busyShown() ? onActivateWhileBusy(dialog, wParam) : onActivate(wParam);
    case WM_GETDLGCODE:
        return busyShown() ? onGetDlgCodeWhileBusy(dialog) : 0;
    default:
        return isTaskbarButton(message) ? onTaskbarButton() : 0;
    }
}
