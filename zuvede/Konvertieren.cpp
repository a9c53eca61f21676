// "Konvertieren" and "Alle Konvertieren": the converter's runs and the renaming
// of its numbered output files to the pieces' names.
//
// Converting again is the daily round. Before the converter runs, the user is
// asked once what to do with the pieces whose files are in the folder
// already: replace them, convert only the new pieces, or nothing at all. What happens to the
// folder's files around the run is the file rules' (Dateiregeln); this side gives them the system's
// file operations and keeps the dialog answering meanwhile.
#include "Konvert.h"

#include "Dateidienste.h"
#include "Dateiregeln.h"
#include "DirOper.h"
#include "Teilplan.h"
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

// "Nur neue": the run becomes one of "Konvertieren" for the chosen pieces
// without a file there, planned again; false when the memory for it cannot
// be had (nothing runs then).
bool onlyNewPieces(const DateiDienste &dienste, const Ausgabe &a, TeilPlan *plan, bool &all,
                   int32_t &gesamt, Meldung &m) {
    gesamt = planNurNeue(pieceTable, plan);
    all = false;
    planAuswahl(pieceTable, plan, false);
    if (!planNamen(pieceTable, plan, false)) {
        meldeSpeicherFehler(m);
        return false;
    }
    return dateienVorhanden(dienste, a.ordner, pieceTable, plan);
}

// Asks before converting again; true when the run may go on. After "Nur
// neue" the run is one of the new pieces (`all` false, `gesamt` theirs).
bool askToReplace(HWND dialog, const DateiDienste &dienste, const Ausgabe &a, TeilPlan *plan,
                  int32_t &gesamt, bool &all, Meldung &m) {
    const int32_t vorhanden = planVorhanden(plan, pieceTable.count);
    if (vorhanden == 0) {
        planErsetzen(plan, pieceTable.count, false);
        return true;
    }
    const int32_t neue = planNeue(plan, pieceTable.count);
    Meldung frage;
    meldungLeeren(frage);
    frageDreiAntworten(frage, a.voll.text(), vorhanden, gesamt, neue, all);
    switch (frageErsetzenStellen(dialog, frage, neue > 0)) {
    case FRAGE_ERSETZEN:
        planErsetzen(plan, pieceTable.count, true);
        return true;
    case FRAGE_NUR_NEUE:
        if (!onlyNewPieces(dienste, a, plan, all, gesamt, m))
            return false;
        // A file that came meanwhile is not replaced.
        planErsetzen(plan, pieceTable.count, false);
        return true;
    case FRAGE_ABBRECHEN:
        break;
    }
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

// The pieces whose turn did not come: after a close request, or when the
// converter could not be started. They are neither renamed nor reported.
void notReached(TeilPlan *plan, const int32_t &from) {
    for (int32_t i = from; i <= pieceTable.count; ++i)
        if (plan[i - 1].lauf == 1)
            plan[i - 1].lauf = 2;
}

// The converter for the whole area, once.
void convertAll(HWND dialog, const int32_t &d, const Ausgabe &a, TeilPlan *plan, Meldung &m,
                bool &beendet) {
    CommandField command;
    buildConvertAllCommand(command, AreaSpec, a.ordner.folder, d);
    WerkzeugAufruf aufruf = converterRuns(command, true);
    Zeile was;
    zeileLeeren(was);
    zeileAlleKonvertieren(was);
    busyCaption(dialog, was);
    if (!runTool(dialog, aufruf, m))
        notReached(plan, 1);
    beendet = aufruf.beendet;
}

// The converter once per piece of the run, in table order. A Cancel id in
// the meantime, or a converter that could not be started, ends the runs
// before the next piece.
void convertEach(HWND dialog, const int32_t &d, const Ausgabe &a, TeilPlan *plan, Meldung &m) {
    CommandField command;
    const int32_t p = buildConvertPieceCommand(command, AreaSpec, a.ordner.folder, d);
    WerkzeugAufruf aufruf = converterRuns(command, false);
    int32_t total = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        total += plan[i - 1].lauf == 1 ? 1 : 0;
    TextField<5> arguments;
    int32_t done = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        if (plan[i - 1].lauf != 1)
            continue;
        if (cancelRequested()) {
            notReached(plan, i);
            return;
        }
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        done += 1;
        pieceArguments(arguments, entry.pieceCode);
        putPieceArguments(command, p, arguments);
        Zeile was;
        zeileLeeren(was);
        zeileKonvertieren(was, done, total);
        busyCaption(dialog, was);
        aufruf.teil = entry.pieceName.text();
        aufruf.h = nlaenge(entry.pieceName.text(), 20);
        if (!runTool(dialog, aufruf, m)) {
            notReached(plan, i);
            return;
        }
        if (aufruf.beendet) {
            plan[i - 1].abgebrochen = 1;
            notReached(plan, i + 1);
            return;
        }
    }
}

// The other piece of the run that has the name or the code of piece i,
// told with it.
void reportOtherPiece(Bericht &bericht, const TeilPlan &p, const int32_t &i) {
    int32_t other = 0;
    if (p.grund == TEIL_NAME_DOPPELT)
        other = p.doppeltMit;
    else if (p.grund == TEIL_CODE_DOPPELT)
        other = p.codeErster;
    if (other < 1 || other > pieceTable.count || other == i)
        return;
    const PieceEntry &e = pieceEntry(pieceTable, other);
    berichtAnderesTeil(bericht, e.pieceName.text(), nlaenge(e.pieceName.text(), 20), e.pieceCode);
}

// Reports every piece that did not end as FOLDER\NAME.epn, in the report's
// window (`bericht`, when it holds room) or in the message m; returns how
// many of the selected did.
int32_t reportPieces(const Ausgabe &a, const TeilPlan *plan, const int32_t &gesamt, Meldung &m,
                     Bericht &bericht) {
    const bool window = bericht.platz > 0;
    int32_t konvertiert = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        const TeilPlan &p = plan[i - 1];
        const PieceEntry &entry = pieceEntry(pieceTable, i);
        if (entry.selected == 1 && p.lauf == 1 && p.grund == TEIL_OK)
            konvertiert += 1;
        const bool told =
            p.grund == TEIL_ABGELEGT || (entry.selected == 1 && p.lauf != 2 && p.grund != TEIL_OK);
        if (!told)
            continue;
        const int32_t h = nlaenge(entry.pieceName.text(), 20);
        if (window) {
            berichtTeil(bericht, i, entry.pieceName.text(), h, entry.pieceCode, p.grund, p.fehler,
                        p.ablage.text(), p.zielDa == 1);
            reportOtherPiece(bericht, p, i);
            if (p.grund == TEIL_NAME_KURZ)
                berichtBelegtVon(bericht, p.fremdName.text());
        } else
            meldeTeil(m, entry.pieceName.text(), h, entry.pieceCode, p.grund, p.fehler,
                      p.ablage.text());
    }
    if (window) {
        bericht.platzKnapp = m.platzKnapp;
        bericht.freiBytes = m.freiBytes;
        berichtAbschliessen(bericht, a.voll.text(), konvertiert, gesamt);
    } else {
        meldeTeileEnde(m, a.voll.text(), konvertiert, gesamt);
    }
    return konvertiert;
}

int32_t selectedCount() {
    int32_t n = 0;
    for (int32_t i = 1; i <= pieceTable.count; ++i)
        n += pieceEntry(pieceTable, i).selected == 1 ? 1 : 0;
    return n;
}

// A run killed in the folder left files aside: they come back, and m says
// what was done.
void putBackKilled(const DateiDienste &dienste, const Ausgabe &a, Meldung &m) {
    JournalBericht killed;
    journalNachholen(dienste, a.ordner, killed);
    if (killed.gefunden)
        meldeJournal(m, a.voll.text(), killed);
}

// The run itself, once the folder is there and the plan made: the question,
// the guard of the numbered files, the converter, the renames. False when
// nothing was run. After "Nur neue", `all` and `gesamt` are the new run's.
bool convertPlanned(HWND dialog, bool &all, const int32_t &d, const Ausgabe &a, TeilPlan *plan,
                    int32_t &gesamt, Meldung &m) {
    DateiKontext kontext;
    const DateiDienste dienste = systemDienste(kontext, dialog);
    putBackKilled(dienste, a, m);
    // Closed before the converter's turn came: nothing runs, nothing is told.
    if (!dateienVorhanden(dienste, a.ordner, pieceTable, plan) ||
        !askToReplace(dialog, dienste, a, plan, gesamt, all, m) || cancelRequested())
        return false;
    int32_t failed = 0;
    switch (nummernSchuetzen(dienste, a.ordner, pieceTable, plan, failed)) {
    case SCHUTZ_FEHLER:
        meldeSchutzFehler(m, a.voll.text(), pieceEntry(pieceTable, failed).pieceCode);
        return false;
    case SCHUTZ_BEENDET:
        return false;
    case SCHUTZ_OK:
        break;
    }
    // "Alle Konvertieren" writes the numbered files of the area's pieces,
    // listed or not: those the list lacks are told.
    NummernListe vorher = {nullptr, 0, 0};
    const bool numbersKnown = all && nummernAuflisten(dienste, a.ordner, vorher);
    bool ended = false;
    if (all)
        convertAll(dialog, d, a, plan, m, ended);
    else
        convertEach(dialog, d, a, plan, m);
    ergebnisseBeurteilen(dienste, a.ordner, pieceTable, plan, all && ended);
    umbenennen(dienste, a.ordner, pieceTable, plan);
    zurueckLegen(dienste, a.ordner, pieceTable, plan);
    if (numbersKnown) {
        const int32_t fremde = fremdeNummern(dienste, a.ordner, pieceTable, vorher);
        if (fremde > 0)
            meldeFremdeNummern(m, a.voll.text(), fremde);
    }
    nummernFreigeben(vorher);
    uint64_t frei = 0;
    if (platzKnapp(dienste, a.ordner, pieceTable, plan, frei))
        meldePlatzKnapp(m, frei);
    return true;
}

// The output folder of the area AreaSpec names.
void outputFolder(Ausgabe &a, const int16_t &d) {
    buildFolder(a.ordner.folder, a.ordner.folderPath, AreaSpec, d);
    a.ordner.pathLength = d + 2;
    a.ordner.e = nlaenge(a.ordner.folder.text(), FOLDER_LENGTH);
    vollerPfad(a.voll, a.ordner.folderPath.text(), a.ordner.pathLength);
}

} // namespace

void putBackAfterKilledRun(HWND dialog, Meldung &m) {
    const int16_t d = nlaenge(AreaSpec.text(), AREA_LENGTH);
    if (d < 3 || commandTextUnsafeAt(AreaSpec.text(), d) != 0)
        return;
    Ausgabe a;
    outputFolder(a, d);
    if (!isFolder(a))
        return;
    DateiKontext kontext;
    putBackKilled(systemDienste(kontext, dialog), a, m);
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
    planAuswahl(pieceTable, plan, all);
    if (!planNamen(pieceTable, plan, all)) {
        releasePlan(plan);
        meldeSpeicherFehler(m);
        meldungZeigen(dialog, m);
        return;
    }
    int32_t gesamt = selectedCount();
    // The report's window, when it can be had; else it is told in m.
    Bericht bericht;
    berichtAnlegen(bericht, berichtFensterMoeglich() ? pieceTable.count : 0);
    busyShownBegin(dialog);
    const bool ran = convertPlanned(dialog, all, d, a, plan, gesamt, m);
    const int32_t konvertiert = ran ? reportPieces(a, plan, gesamt, m, bericht) : 0;
    releasePlan(plan);
    // The caption tells the result until the next action: with nothing
    // selected, that nothing was.
    if (ran && !cancelRequested()) {
        Zeile ergebnis;
        zeileLeeren(ergebnis);
        if (!all && gesamt == 0)
            zeileKeinTeilGewaehlt(ergebnis);
        else
            zeileErgebnis(ergebnis, konvertiert, gesamt);
        busyResult(ergebnis);
    }
    busyShownEnd(dialog);
    if (ran)
        aufmerksamMachen(dialog);
    meldungZeigen(dialog, m);
    if (ran)
        berichtZeigen(dialog, bericht);
    berichtFreigeben(bericht);
}
