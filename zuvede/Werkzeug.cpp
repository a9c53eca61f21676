// Running the outside tools: the two roads to start one, and the dialog's
// state while one runs.
#include "Konvert.h"

#include "ProgStart.h"
#include "resource.h"

WerkzeugZustand werkzeug = {};

namespace {

// The controls that take no input while a tool runs.
const int werkzeugControls[WERKZEUG_CONTROLS] = {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE,
                                                 IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN};

} // namespace

void werkzeugBeginn(HWND dialog) {
    werkzeug.laeuft = true;
    werkzeug.abbruch = false;
    const int got = GetWindowTextA(dialog, werkzeug.titel, sizeof werkzeug.titel);
    werkzeug.titel[got > 0 ? got : 0] = '\0';
    // The keyboard focus goes to the dialog itself, so that Escape still
    // reaches it while its controls are disabled.
    werkzeug.fokus = nullptr;
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(dialog, focus)) {
        werkzeug.fokus = focus;
        SetFocus(dialog);
    }
    for (int i = 0; i < WERKZEUG_CONTROLS; ++i) {
        HWND control = GetDlgItem(dialog, werkzeugControls[i]);
        werkzeug.aktiv[i] = IsWindowEnabled(control) != FALSE;
        EnableWindow(control, FALSE);
    }
    werkzeug.cursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void werkzeugFortschritt(HWND dialog, const Text &was) {
    TempText caption;
    concatTemp(caption,
               {was, lit(" - "), Text{werkzeug.titel, lstrlenA(werkzeug.titel)}, litz("")});
    SetWindowTextA(dialog, caption.len > 0 ? caption.ch : werkzeug.titel);
}

void werkzeugEnde(HWND dialog) {
    for (int i = 0; i < WERKZEUG_CONTROLS; ++i)
        EnableWindow(GetDlgItem(dialog, werkzeugControls[i]), werkzeug.aktiv[i] ? TRUE : FALSE);
    werkzeug.laeuft = false;
    SetWindowTextA(dialog, werkzeug.titel);
    if (werkzeug.fokus != nullptr && GetFocus() == dialog)
        SetFocus(IsWindowEnabled(werkzeug.fokus) ? werkzeug.fokus
                                                 : GetNextDlgTabItem(dialog, nullptr, FALSE));
    SetCursor(werkzeug.cursor);
}

bool runTool(WerkzeugAufruf &aufruf, Meldung &m) {
    if (!aufruf.ohneInterpreter && ProgStart(aufruf.interpreter->ref(), aufruf.showMode, 1) == 0)
        return true;
    // No interpreter to be had (64-bit Windows has none): the tool itself,
    // with the line the interpreter would have run. Looking for the
    // interpreter again for every piece would cost a search each time.
    aufruf.ohneInterpreter = true;
    const int32_t error = aufruf.output != nullptr
                              ? ProgStartAusgabe(aufruf.direct, aufruf.showMode, 1, *aufruf.output)
                              : ProgStart(aufruf.direct, aufruf.showMode, 1);
    if (error == 0)
        return true;
    SystemText text;
    systemText(text, error);
    meldeStartFehler(m, aufruf.tool, text.text(), error);
    return false;
}
