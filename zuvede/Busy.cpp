// The dialog's busy state: one record, here alone, reached only through the
// calls of Busy.h.
#include "Busy.h"

#include "MessagePump.h"
#include "Taskbar.h"
#include "resource.h"

char dialogTitle[128] = "";

namespace {

// The controls that take no input while the busy state is shown.
enum { BUSY_CONTROLS = 5 };
const int busyControls[BUSY_CONTROLS] = {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE,
                                         IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN};

struct BusyState {
    int32_t depth;   // busy while above 0, quietly or shown
    int32_t cancels; // Cancel ids since the action began
    // Shown: the controls are disabled, the wait cursor is up and the
    // caption says what goes on; what they were before.
    bool shown;
    bool enabled[BUSY_CONTROLS];
    HWND focus;
    // Where the focus goes when the user comes back to the dialog, which he
    // left while it was busy.
    HWND focusWhenBack;
    HCURSOR cursor;
    Zeile caption; // what the caption says goes on, without the title
    // What the caption says once the shown state ends, when hasResult; else
    // it is the title again.
    Zeile result;
    bool hasResult;
};
BusyState state = {};

void setCaption(HWND dialog, const Zeile &caption) {
    TempText line;
    concatTemp(line, {caption.text.text(1, caption.length), lit(" - "),
                      Text{dialogTitle, lstrlenA(dialogTitle)}, litz("")});
    SetWindowTextA(dialog, line.len > 0 ? line.ch : dialogTitle);
}

bool isControl(HWND dialog, HWND w) {
    for (int i = 0; i < BUSY_CONTROLS; ++i)
        if (GetDlgItem(dialog, busyControls[i]) == w)
            return true;
    return false;
}

void show(HWND dialog) {
    state.shown = true;
    state.hasResult = false;
    zeileLeeren(state.caption);
    // The keyboard focus goes to the dialog itself, so that Escape still
    // reaches it while its controls are disabled.
    state.focus = nullptr;
    state.focusWhenBack = nullptr;
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(dialog, focus)) {
        state.focus = focus;
        SetFocus(dialog);
    }
    for (int i = 0; i < BUSY_CONTROLS; ++i) {
        HWND control = GetDlgItem(dialog, busyControls[i]);
        state.enabled[i] = IsWindowEnabled(control) != FALSE;
        EnableWindow(control, FALSE);
    }
    state.cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void unshow(HWND dialog) {
    state.shown = false;
    // The caption first: once the controls take input again, it says what
    // came of the action.
    if (state.hasResult)
        setCaption(dialog, state.result);
    else
        showTitle(dialog);
    state.hasResult = false;
    for (int i = 0; i < BUSY_CONTROLS; ++i)
        EnableWindow(GetDlgItem(dialog, busyControls[i]), state.enabled[i] ? TRUE : FALSE);
    // The focus goes back to the control that had it, or where that is
    // disabled now, to the first that takes the tab; never to a label. A
    // dialog that the user has left meanwhile gets it when he comes back:
    // setting the focus now would make it the active window.
    HWND focus = GetFocus();
    if (focus == dialog || focus == nullptr || !isControl(dialog, focus)) {
        HWND to = state.focus;
        if (to == nullptr || !IsWindowEnabled(to))
            to = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (to != nullptr && GetActiveWindow() == dialog)
            SetFocus(to);
        else
            state.focusWhenBack = to;
    }
    SetCursor(state.cursor);
}

BusyWait waitEnd(const int32_t &result) {
    return result == 1 ? BUSY_WAIT_SIGNALLED : result == 0 ? BUSY_WAIT_CANCEL : BUSY_WAIT_TIME_UP;
}

} // namespace

void showTitle(HWND dialog) {
    SetWindowTextA(dialog, dialogTitle);
}

void actionBegin(HWND dialog) {
    state.cancels = 0;
    showTitle(dialog);
}

INT_PTR actionEnd(HWND dialog, const INT_PTR &result) {
    if (state.cancels > 0)
        EndDialog(dialog, 0);
    return result;
}

void cancelCounted() {
    state.cancels += 1;
}

int32_t cancelRequests() {
    return state.cancels;
}

bool cancelRequested() {
    return state.cancels > 0;
}

void cancelRequestsAskAgain() {
    state.cancels = 1;
}

bool busy() {
    return state.depth > 0;
}

bool busyShown() {
    return state.shown;
}

void busyQuietBegin() {
    state.depth += 1;
}

void busyQuietEnd() {
    if (state.depth > 0)
        state.depth -= 1;
}

void busyShownBegin(HWND dialog) {
    state.depth += 1;
    if (!state.shown)
        show(dialog);
}

void busyShownEnd(HWND dialog) {
    if (state.depth > 0)
        state.depth -= 1;
    if (state.shown && state.depth == 0)
        unshow(dialog);
}

void busyQuietToShown(HWND dialog) {
    if (!state.shown)
        show(dialog);
}

void busyCaption(HWND dialog, const Zeile &caption) {
    state.caption = caption;
    setCaption(dialog, caption);
}

const Zeile &busyCaptionText() {
    return state.caption;
}

void busyCaptionNote(HWND dialog, const Zeile &caption) {
    setCaption(dialog, caption);
}

void busyResult(const Zeile &caption) {
    state.result = caption;
    state.hasResult = true;
}

HWND busyFocusWhenBack() {
    HWND to = state.focusWhenBack;
    state.focusWhenBack = nullptr;
    return to;
}

void busyServe(DWORD &last) {
    if (!busy())
        return;
    const DWORD now = GetTickCount();
    if (now - last < 20)
        return;
    last = now;
    serveMessagesNow();
}

void busyPause(const DWORD &ms) {
    // A wait on nothing: only the time and the messages end it.
    HANDLE never = nullptr;
    busyQuietBegin();
    waitServingOne(never, state.cancels, ms);
    busyQuietEnd();
}

BusyWait busyWaitHandle(HANDLE handle, const DWORD &ms) {
    // Served messages start no command while the wait holds.
    busyQuietBegin();
    void *const waited = handle;
    const int32_t r = waitServingOne(waited, state.cancels, ms);
    busyQuietEnd();
    return waitEnd(r);
}

BusyWait busyWaitRun(ProgLauf &run) {
    busyQuietBegin();
    const int32_t r = ProgLaufWarten(run, state.cancels);
    busyQuietEnd();
    return r == 1 ? BUSY_WAIT_SIGNALLED : BUSY_WAIT_CANCEL;
}

void busyEndRun(ProgLauf &run) {
    busyQuietBegin();
    ProgLaufBeenden(run);
    busyQuietEnd();
}

DWORD busyWaitAny(const HANDLE *handles, const DWORD &n, const DWORD &ms) {
    busyQuietBegin();
    Waiting waiting;
    waitingBegin(waiting);
    // The count at the call, kept apart from the one a served Cancel id
    // changes.
    const int32_t before = state.cancels;
    uint32_t which = n;
    const WaitEnd r = waitServing(waiting, handles, n, ms, &state.cancels, before, which);
    waitingEnd(waiting);
    busyQuietEnd();
    return r == WAIT_END_SIGNALLED ? which : n;
}

int busyMessageBox(HWND dialog, const char *text, const char *caption, const UINT &type) {
    busyQuietBegin();
    taskbarPause();
    const int answer = MessageBoxA(dialog, text, caption, type);
    taskbarResume();
    busyQuietEnd();
    return answer;
}

INT_PTR busyDialogBox(HWND owner, const int32_t &id, DLGPROC proc, const LPARAM &param) {
    busyQuietBegin();
    taskbarPause();
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), owner, proc, param);
    taskbarResume();
    busyQuietEnd();
    return result;
}
