// "Konvertieren" and "Alle Konvertieren": the converter's runs and the renaming
// of its numbered output files to the pieces' names.
//
// Converting again is the daily round. Before the converter runs, the user is
// asked once what to do with the pieces whose files are in the folder
// already: replace them, convert only the new pieces, or nothing at all. The click's sequence is
// the core's (Umwandlung), what happens to the folder's files around the run the file rules'
// (Dateiregeln); this side gives them the system's file operations and the converter's runs, and
// keeps the dialog answering meanwhile.
#include "Konvert.h"

#include "Dateidienste.h"
#include "Dateiregeln.h"
#include "DirOper.h"
#include "Taskbar.h"
#include "Teilplan.h"
#include "Umwandlung.h"
#include "resource.h"

#include <cstring>

namespace {

void markSelected(HWND dialog, bool all) {
    HWND list = GetDlgItem(dialog, IDC_TEILE);
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        PieceEntry &entry = pieceEntry(pieceTable, i);
        if (all)
            entry.selected = 1;
        else
            entry.selected =
                SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i - 1), 0) > 0 ? 1 : 0;
    }
}

// The output folder, its path, and its full path for the messages.
struct Ausgabe {
    DateiOrdner ordner;
    OrdnerText voll;
};

bool isFolder(const Ausgabe &a) {
    TempText path;
    concatTemp(path, {a.ordner.folderPath.text(1, a.ordner.pathLength), litz("")});
    const DWORD attributes = GetFileAttributesA(path.ch);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Makes the output folder; false, and the reason in m, when it cannot be had.
bool makeFolder(Ausgabe &a, Meldung &m) {
    int16_t status = 0;
    DirOper(status, DIROPER_CREATE, 0, a.ordner.folderPath.text(),
            static_cast<int16_t>(a.ordner.pathLength));
    // DirOper calls nothing after the system's refusal: its code is still
    // there. A file of the folder's name counts as "already exists" to it.
    int32_t error = static_cast<int32_t>(GetLastError());
    bool file = false;
    if (status == 0 && !isFolder(a)) {
        status = 2;
        file = true;
        error = ERROR_ALREADY_EXISTS;
    }
    if (status == 0)
        return true;
    SystemText text;
    systemText(text, error);
    meldeOrdnerFehler(m, a.voll.text(), file, systemTextOf(text), error);
    return false;
}

// The converter's runs of one click, shown: the interpreter's line, or
// where there is none the converter's own line in the same field.
WerkzeugAufruf converterRuns(CommandField &command, const bool &all) {
    WerkzeugAufruf aufruf = {};
    aufruf.tool = WERKZEUG_KONVERTER;
    aufruf.interpreter = &command;
    aufruf.direct = command.ref(INTERPRETER_PREFIX_LENGTH + 1, COMMAND_LENGTH);
    aufruf.output = nullptr;
    aufruf.showMode = 1;
    aufruf.teil = lit("");
    aufruf.h = 0;
    aufruf.alle = all;
    return aufruf;
}

// The converter's runs of one click: its line, made at the first run, and
// what the runs keep between them.
struct Konverterlauf {
    int32_t d;
    const Ausgabe *a;
    bool gemacht;
    CommandField command;
    int32_t p; // where a piece's arguments stand in the line
    WerkzeugAufruf aufruf;
};

// The converter's run for the click's sequence (DateiDienste::konverter):
// for the whole area once, or for one piece, its arguments put in the line,
// the caption telling which.
KonverterErgebnis runConverter(void *kontext, const PieceEntry *teil, const int32_t &nr,
                               const int32_t &von, Meldung &m) {
    const DateiKontext &k = *static_cast<DateiKontext *>(kontext);
    Konverterlauf &c = *static_cast<Konverterlauf *>(k.werkzeug);
    if (!c.gemacht) {
        if (teil == nullptr)
            buildConvertAllCommand(c.command, AreaSpec, c.a->ordner.folder, c.d);
        else
            c.p = buildConvertPieceCommand(c.command, AreaSpec, c.a->ordner.folder, c.d);
        c.aufruf = converterRuns(c.command, teil == nullptr);
        c.gemacht = true;
    }
    Zeile was;
    zeileLeeren(was);
    if (teil == nullptr) {
        zeileAlleKonvertieren(was);
    } else {
        TextField<5> arguments;
        pieceArguments(arguments, teil->pieceCode);
        putPieceArguments(c.command, c.p, arguments);
        zeileKonvertieren(was, nr, von);
        c.aufruf.teil = teil->pieceName.text();
        c.aufruf.h = nlaenge(teil->pieceName.text(), 20);
    }
    busyCaption(k.dialog, was);
    if (teil == nullptr)
        taskbarWorking();
    else
        taskbarProgress(nr - 1, von);
    if (!runTool(k.dialog, c.aufruf, m))
        return KONVERTER_NICHT_GESTARTET;
    return c.aufruf.beendet ? KONVERTER_BEENDET : KONVERTER_FERTIG;
}

// The output folder of the area AreaSpec names.
void outputFolder(Ausgabe &a, const int16_t &d) {
    buildFolder(a.ordner.folder, a.ordner.folderPath, AreaSpec, d);
    a.ordner.pathLength = d + 2;
    a.ordner.e = nlaenge(a.ordner.folder.text(), FOLDER_LENGTH);
    vollerPfad(a.voll, a.ordner.folderPath.text(), a.ordner.pathLength);
}

// A journal in the folder: a killed run's, or that of a run another copy
// works on there now.
bool journalThere(const Ausgabe &a) {
    TempText path;
    concatTemp(path, {lit(".\\"), a.ordner.folder.text(1, a.ordner.e), lit("\\"),
                      Text{journalName, static_cast<int32_t>(std::strlen(journalName) + 1)}});
    return path.len > 0 && GetFileAttributesA(path.ch) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void putBackAfterKilledRun(HWND dialog, Meldung &m) {
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    if (d < 3 || commandTextUnsafeAt(AreaSpec.text(), d) != 0)
        return;
    Ausgabe a;
    outputFolder(a, d);
    if (!isFolder(a) || !journalThere(a))
        return;
    // The journal of a run that another copy works on now is not a killed
    // run's: its files stay where that run put them.
    FolderHold hold;
    if (holdFolder(a.ordner, hold) == HOLD_ELSEWHERE) {
        meldeOrdnerBelegt(m, a.voll.text(), false);
        return;
    }
    DateiKontext kontext;
    putBackKilledRun(systemDienste(kontext, dialog), a.ordner, a.voll.text(), m);
    releaseFolder(hold);
}

void convertPieces(HWND dialog, bool all) {
    markSelected(dialog, all);
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    Meldung m;
    meldungLeeren(m);
    // An area whose name the command interpreter would read as its own
    // syntax is not converted, and gets no folder.
    const int32_t unsafeAt = commandTextUnsafeAt(AreaSpec.text(), d);
    if (unsafeAt != 0) {
        meldeBereichAbgelehnt(m, AreaSpec, d, unsafeAt);
        meldungZeigen(dialog, m);
        return;
    }
    // No piece in the list: no area chosen yet, or its listing gave none.
    // "Alle Konvertieren" runs nothing then and says why.
    if (all && pieceTable.count == 0) {
        meldeKeineTeile(m, AreaSpec, d);
        meldungZeigen(dialog, m);
        return;
    }
    Ausgabe a;
    outputFolder(a, d);
    if (!makeFolder(a, m)) {
        meldungZeigen(dialog, m);
        return;
    }
    TeilPlan *plan = allocatePlan(pieceTable.count);
    if (plan == nullptr) {
        meldeSpeicherFehler(m);
        meldungZeigen(dialog, m);
        return;
    }
    // The report's window, when it can be had; else it is told in m.
    Bericht bericht;
    berichtAnlegen(bericht, berichtFensterMoeglich() ? pieceTable.count : 0);
    busyShownBegin(dialog);
    taskbarRunBegin(dialog);
    DateiKontext kontext;
    DateiDienste dienste = systemDienste(kontext, dialog);
    Konverterlauf konverter = {};
    konverter.d = d;
    konverter.a = &a;
    kontext.werkzeug = &konverter;
    dienste.konverter = runConverter;
    const ConversionPlace place = {a.ordner, a.voll.text(), AreaSpec, d};
    ConversionRun run = {};
    // The folder is the run's alone, from putting back what a killed run
    // left to putting back what it set aside itself. When another copy
    // works there, nothing is done.
    FolderHold hold;
    if (holdFolder(a.ordner, hold) == HOLD_ELSEWHERE)
        meldeOrdnerBelegt(m, a.voll.text(), true);
    else
        runConversion(dienste, place, pieceTable, plan, all, m, bericht, run);
    releaseFolder(hold);
    releasePlan(plan);
    // The caption tells the result until the next action: with nothing
    // selected, that nothing was.
    if (run.ran && !cancelRequested()) {
        Zeile ergebnis;
        zeileLeeren(ergebnis);
        if (!run.all && run.chosen == 0)
            zeileKeinTeilGewaehlt(ergebnis);
        else
            zeileErgebnis(ergebnis, run.converted, run.chosen);
        busyResult(ergebnis);
    }
    busyShownEnd(dialog);
    // The taskbar button is red while the report or the message stands.
    taskbarRunEnd(!meldungLeer(m) || (run.ran && bericht.anzahl > 0));
    if (run.ran)
        aufmerksamMachen(dialog);
    meldungZeigen(dialog, m);
    if (run.ran)
        berichtZeigen(dialog, bericht);
    taskbarClear();
    berichtFreigeben(bericht);
}
