// The question before converting again, with its three answers: a dialog of
// the program's own template, owned by the conversion dialog and modal to it,
// shown through the busy state so that the dialog starts nothing while it is
// open.
#include "Konvert.h"

#include "Placing.h"
#include "resource.h"

namespace {

// Lives on askReplaceQuestion's stack and reaches the window through WM_INITDIALOG's lParam. Later
// messages don't carry it, so the flag they need is copied into the window at initialisation.
struct QuestionWindow {
    const Meldung *question;
    bool offerOnlyNew;
};

// The text's height decides the dialog's: the buttons go below it.
void fitQuestion(HWND window) {
    HWND text = GetDlgItem(window, IDC_FRAGE_TEXT);
    RECT r;
    GetWindowRect(text, &r);
    // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
    // coordinates; the 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
    const int icon = GetSystemMetrics(SM_CYICON);
    int h = textHeight(text, r.right - r.left);
    // The row is at least as high as the icon: with a 32-pixel icon, a 16-pixel text still gets
    // 32, so the buttons stay below both.
    h = h > icon ? h : icon;
    MoveWindow(text, r.left, r.top, r.right - r.left, h, TRUE);
    const int y = r.top + h + dialogUnits(window, 8, false);
    const int ids[3] = {IDC_FRAGE_ERSETZEN, IDC_FRAGE_NUR_NEUE, IDCANCEL};
    int bottom = y;
    for (const int id : ids) {
        HWND button = GetDlgItem(window, id);
        RECT b;
        GetWindowRect(button, &b);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&b), 2);
        // Only the vertical position changes; left edge and size are kept, so a place taken over
        // in dropOnlyNew survives this.
        MoveWindow(button, b.left, y, b.right - b.left, b.bottom - b.top, TRUE);
        bottom = y + b.bottom - b.top;
    }
    RECT client;
    GetClientRect(window, &client);
    sizeAndCentre(window, client.right, bottom + dialogUnits(window, 7, false));
}

// Without a new piece there is no "Nur neue": "Ersetzen" takes its place.
void dropOnlyNew(HWND window) {
    HWND offerOnlyNew = GetDlgItem(window, IDC_FRAGE_NUR_NEUE);
    RECT r;
    GetWindowRect(offerOnlyNew, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
    ShowWindow(offerOnlyNew, SW_HIDE);
    // A hidden button can still be reached by its keyboard mnemonic; disabling it prevents that.
    EnableWindow(offerOnlyNew, FALSE);
    MoveWindow(GetDlgItem(window, IDC_FRAGE_ERSETZEN), r.left, r.top, r.right - r.left,
               r.bottom - r.top, TRUE);
}

INT_PTR onQuestionInit(HWND window, const QuestionWindow &q) {
    SetWindowLongPtrA(window, DWLP_USER, static_cast<LONG_PTR>(q.offerOnlyNew ? 1 : 0));
    showIcon(window, IDC_FRAGE_SYMBOL, IDI_QUESTION);
    SetDlgItemTextA(window, IDC_FRAGE_TEXT, q.question->text.ch);
    if (!q.offerOnlyNew)
        dropOnlyNew(window);
    fitQuestion(window);
    SetFocus(GetDlgItem(window, IDCANCEL));
    // FALSE keeps the focus just set on the cancel button; after TRUE the dialog manager would set
    // its own default focus.
    return FALSE;
}

INT_PTR onQuestionCommand(HWND window, const WPARAM &wParam) {
    switch (wParam) {
    // BN_CLICKED is 0, so these cases equal the bare ids, and Escape, which the dialog manager
    // sends as IDCANCEL, arrives at the cancel case.
    case MAKEWPARAM(IDC_FRAGE_ERSETZEN, BN_CLICKED):
        EndDialog(window, FRAGE_ERSETZEN);
        return TRUE;
    case MAKEWPARAM(IDC_FRAGE_NUR_NEUE, BN_CLICKED):
        // When the answer was not offered, the command is consumed and the question stays open.
        if (GetWindowLongPtrA(window, DWLP_USER) == 1)
            EndDialog(window, FRAGE_NUR_NEUE);
        return TRUE;
    case MAKEWPARAM(IDCANCEL, BN_CLICKED):
        EndDialog(window, FRAGE_ABBRECHEN);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK questionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onQuestionInit(window, *reinterpret_cast<const QuestionWindow *>(lParam));
    case WM_COMMAND:
        return onQuestionCommand(window, wParam);
    default:
        return FALSE;
    }
}

} // namespace

FrageAntwort askReplaceQuestion(HWND dialog, const Meldung &m, const bool &offerOnlyNew) {
    testHooks.questionsAsked += 1;
    if (testHooks.keptQuestion != nullptr) {
        *testHooks.keptQuestion = m;
        // The test's answer obeys the dialog's limits: FRAGE_NUR_NEUE without offerOnlyNew becomes
        // FRAGE_ABBRECHEN, while the other answers pass unchanged.
        return testHooks.replaceAnswer == FRAGE_NUR_NEUE && !offerOnlyNew ? FRAGE_ABBRECHEN
                                                                          : testHooks.replaceAnswer;
    }
    QuestionWindow q = {&m, offerOnlyNew};
    const INT_PTR answer =
        busyDialogBox(dialog, IDD_FRAGE, questionProc, reinterpret_cast<LPARAM>(&q));
    if (answer == FRAGE_ERSETZEN)
        return FRAGE_ERSETZEN;
    if (answer == FRAGE_NUR_NEUE)
        return FRAGE_NUR_NEUE;
    // Any other result counts as cancelling, so files are replaced only on an explicit answer.
    return FRAGE_ABBRECHEN;
}
