// Running the outside tools: the two roads to start one, and what a close
// request does while one runs.
#include "Konvert.h"

#include "ProgStart.h"

namespace {

// The second close request while the converter runs: the user decides
// whether it is ended now. True when it was.
bool askToEndConverter(HWND dialog, WerkzeugAufruf &aufruf, ProgLauf &lauf) {
    Meldung frage;
    meldungLeeren(frage);
    frageKonverterBeenden(frage, aufruf.teil, aufruf.h, aufruf.alle);
    if (!frageStellen(dialog, frage) || ProgLaufEnde(lauf))
        return false;
    busyEndRun(lauf);
    return true;
}

// Waits for the tool's end and acts on the close requests meanwhile.
void waitForTool(HWND dialog, WerkzeugAufruf &aufruf, ProgLauf &lauf) {
    int32_t seen = 0;
    while (busyWaitRun(lauf) == BUSY_WAIT_CANCEL) {
        if (cancelRequests() == seen)
            continue;
        seen = cancelRequests();
        // The listing tool only reads: it is ended at once.
        if (aufruf.tool == WERKZEUG_LISTE) {
            busyEndRun(lauf);
            aufruf.beendet = true;
            return;
        }
        if (seen == 1) {
            Zeile was;
            zeileLeeren(was);
            const Zeile &shown = busyCaptionText();
            zeileEndetDanach(was, shown.text.text(1, shown.length));
            busyCaptionNote(dialog, was);
            continue;
        }
        if (askToEndConverter(dialog, aufruf, lauf)) {
            aufruf.beendet = true;
            return;
        }
        // "Nein": the next request asks again.
        cancelRequestsAskAgain();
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
