// The dialog's busy state, and running the outside tools: the two roads to
// start one, and what a close request does while one runs.
#include "Konvert.h"

#include "ProgStart.h"
#include "resource.h"

WerkzeugZustand werkzeug = {};
char dialogTitel[128] = "";

namespace {

// The controls that take no input while the program is busy.
const int werkzeugControls[WERKZEUG_CONTROLS] = {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE,
                                                 IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN};

void setCaption(HWND dialog, const Meldung &was) {
    TempText line;
    concatTemp(line, {was.text.text(1, was.length), lit(" - "),
                      Text{dialogTitel, lstrlenA(dialogTitel)}, litz("")});
    SetWindowTextA(dialog, line.len > 0 ? line.ch : dialogTitel);
}

bool isControl(HWND dialog, HWND w) {
    for (int i = 0; i < WERKZEUG_CONTROLS; ++i)
        if (GetDlgItem(dialog, werkzeugControls[i]) == w)
            return true;
    return false;
}

} // namespace

void titelZeigen(HWND dialog) {
    SetWindowTextA(dialog, dialogTitel);
}

bool beschaeftigt() {
    return werkzeug.tiefe > 0;
}

void aktionBeginn() {
    werkzeug.anfragen = 0;
}

bool abbruchVerlangt() {
    return werkzeug.anfragen > 0;
}

void werkzeugBeginn(HWND dialog) {
    werkzeug.tiefe += 1;
    if (werkzeug.sichtbar)
        return;
    werkzeug.sichtbar = true;
    werkzeug.hatErgebnis = false;
    meldungLeeren(werkzeug.was);
    // The keyboard focus goes to the dialog itself, so that Escape still
    // reaches it while its controls are disabled.
    werkzeug.fokus = nullptr;
    werkzeug.fokusNachher = nullptr;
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

void werkzeugFortschritt(HWND dialog, const Meldung &was) {
    werkzeug.was = was;
    setCaption(dialog, was);
}

void werkzeugErgebnis(const Meldung &was) {
    werkzeug.ergebnis = was;
    werkzeug.hatErgebnis = true;
}

void werkzeugEnde(HWND dialog) {
    if (werkzeug.tiefe > 0)
        werkzeug.tiefe -= 1;
    if (!werkzeug.sichtbar || werkzeug.tiefe > 0)
        return;
    werkzeug.sichtbar = false;
    for (int i = 0; i < WERKZEUG_CONTROLS; ++i)
        EnableWindow(GetDlgItem(dialog, werkzeugControls[i]), werkzeug.aktiv[i] ? TRUE : FALSE);
    if (werkzeug.hatErgebnis)
        setCaption(dialog, werkzeug.ergebnis);
    else
        titelZeigen(dialog);
    werkzeug.hatErgebnis = false;
    // The focus goes back to the control that had it, or where that is
    // disabled now, to the first that takes the tab; never to a label. A
    // dialog that the user has left meanwhile gets it when he comes back:
    // setting the focus now would make it the active window.
    HWND focus = GetFocus();
    if (focus == dialog || focus == nullptr || !isControl(dialog, focus)) {
        HWND to = werkzeug.fokus;
        if (to == nullptr || !IsWindowEnabled(to))
            to = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (to != nullptr && GetActiveWindow() == dialog)
            SetFocus(to);
        else
            werkzeug.fokusNachher = to;
    }
    SetCursor(werkzeug.cursor);
}

void zwischendurchBedienen(DWORD &zuletzt) {
    const DWORD now = GetTickCount();
    if (now - zuletzt < 20)
        return;
    zuletzt = now;
    NachrichtenBedienen();
}

namespace {

// The second close request while the converter runs: the user decides
// whether it is ended now. True when it was.
bool askToEndConverter(HWND dialog, WerkzeugAufruf &aufruf, ProgLauf &lauf) {
    Meldung frage;
    meldungLeeren(frage);
    frageKonverterBeenden(frage, aufruf.teil, aufruf.h, aufruf.alle);
    if (!frageStellen(dialog, frage) || ProgLaufEnde(lauf))
        return false;
    ProgLaufBeenden(lauf);
    return true;
}

// Waits for the tool's end and acts on the close requests meanwhile.
void waitForTool(HWND dialog, WerkzeugAufruf &aufruf, ProgLauf &lauf) {
    int32_t seen = 0;
    while (ProgLaufWarten(lauf, werkzeug.anfragen) == 0) {
        if (werkzeug.anfragen == seen)
            continue;
        seen = werkzeug.anfragen;
        // The listing tool only reads: it is ended at once.
        if (aufruf.tool == WERKZEUG_LISTE) {
            ProgLaufBeenden(lauf);
            aufruf.beendet = true;
            return;
        }
        if (seen == 1) {
            Meldung was;
            meldungLeeren(was);
            zeileEndetDanach(was, werkzeug.was.text.text(1, werkzeug.was.length), aufruf.alle);
            setCaption(dialog, was);
            continue;
        }
        if (askToEndConverter(dialog, aufruf, lauf)) {
            aufruf.beendet = true;
            return;
        }
        // "Nein": the next request asks again.
        werkzeug.anfragen = 1;
        seen = 1;
    }
}

} // namespace

bool runTool(HWND dialog, WerkzeugAufruf &aufruf, Meldung &m) {
    aufruf.beendet = false;
    aufruf.interpreterLief = false;
    ProgLauf lauf;
    int32_t stufe = 0;
    int32_t error = 1;
    if (!aufruf.ohneInterpreter) {
        error = ProgLaufStart(lauf, aufruf.interpreter->ref(), aufruf.showMode, nullptr, stufe);
        aufruf.interpreterLief = error == 0;
    }
    if (error != 0) {
        // No interpreter to be had (64-bit Windows has none): the tool itself,
        // with the line the interpreter would have run. Looking for the
        // interpreter again for every piece would cost a search each time.
        aufruf.ohneInterpreter = true;
        error = ProgLaufStart(lauf, aufruf.direct, aufruf.showMode, aufruf.output, stufe);
    }
    if (error != 0) {
        SystemText text;
        systemText(text, error);
        if (stufe == PROG_STUFE_AUSGABE) {
            OrdnerText work;
            arbeitsOrdner(work);
            const int16_t k = nlaenge(AreaSpec.text(), AREA_LENGTH);
            meldeHilfsdateiFehler(m, AreaSpec, k, work.text(), systemTextOf(text), error);
        } else {
            OrdnerText folder;
            programmOrdner(folder);
            meldeStartFehler(m, aufruf.tool, folder.text(), systemTextOf(text), error);
        }
        return false;
    }
    waitForTool(dialog, aufruf, lauf);
    ProgLaufSchliessen(lauf);
    return true;
}
