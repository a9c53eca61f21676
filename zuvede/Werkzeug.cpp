// Running the outside tools: the two roads to start one, and what a close
// request does while one runs.
#include "Konvert.h"

#include "ProgStart.h"

namespace {

// The second close request while the converter runs: the user decides
// whether it is ended now. True when it was.
bool askToEndConverter(HWND dialog, ToolRun &runs, ProgLauf &run) {
    Meldung question;
    meldungLeeren(question);
    frageKonverterBeenden(question, runs.piece, runs.h, runs.all);
    if (!askYesNo(dialog, question) || ProgLaufEnde(run))
        return false;
    busyEndRun(run);
    return true;
}

// Waits for the tool's end and acts on the close requests meanwhile.
void waitForTool(HWND dialog, ToolRun &runs, ProgLauf &run) {
    int32_t seen = 0;
    while (busyWaitRun(run) == BUSY_WAIT_CANCEL) {
        if (cancelRequests() == seen)
            continue;
        seen = cancelRequests();
        // The listing tool only reads: it is ended at once.
        if (runs.tool == WERKZEUG_LISTE) {
            busyEndRun(run);
            runs.ended = true;
            return;
        }
        if (seen == 1) {
            Zeile line;
            zeileLeeren(line);
            const Zeile &shown = busyCaptionText();
            zeileEndetDanach(line, shown.text.text(1, shown.length));
            busyCaptionNote(dialog, line);
            continue;
        }
        if (askToEndConverter(dialog, runs, run)) {
            runs.ended = true;
            return;
        }
        // "Nein": the next request asks again.
        cancelRequestsAskAgain();
        seen = 1;
    }
}

} // namespace

bool runTool(HWND dialog, ToolRun &runs, Meldung &m) {
    runs.ended = false;
    runs.viaInterpreter = false;
    ProgLauf run;
    int32_t step = 0;
    int32_t error = 1;
    if (!runs.noInterpreter) {
        error = ProgLaufStart(run, runs.interpreter->ref(), runs.showMode, nullptr, step);
        runs.viaInterpreter = error == 0;
    }
    if (error != 0) {
        // No interpreter to be had (64-bit Windows has none): the tool itself,
        // with the line the interpreter would have run. Looking for the
        // interpreter again for every piece would cost a search each time.
        runs.noInterpreter = true;
        error = ProgLaufStart(run, runs.direct, runs.showMode, runs.output, step);
    }
    if (error != 0) {
        SystemText text;
        systemText(text, error);
        if (step == PROG_STUFE_AUSGABE) {
            FolderText work;
            workFolder(work);
            const int16_t k = nlaenge(AreaSpec.text(), AREA_LENGTH);
            meldeHilfsdateiFehler(m, AreaSpec, k, work.text(), systemTextOf(text), error);
        } else {
            FolderText folder;
            programFolder(folder);
            meldeStartFehler(m, runs.tool, folder.text(), systemTextOf(text), error);
        }
        return false;
    }
    waitForTool(dialog, runs, run);
    ProgLaufSchliessen(run);
    return true;
}
