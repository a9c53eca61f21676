// The click's sequence (Umwandlung.h).
#include "Umwandlung.h"

#include <cstring>

namespace {

// The pieces of the run for the click, `all` or the chosen ones; false, and
// the reason in m, when the memory for it cannot be had.
bool makePlan(PieceTable &table, TeilPlan *plan, const bool &all, Meldung &m) {
    planAuswahl(table, plan, all);
    if (planNamen(table, plan, all))
        return true;
    meldeSpeicherFehler(m);
    return false;
}

int32_t selectedCount(PieceTable &table) {
    int32_t n = 0;
    for (int32_t i = 1; i <= table.count; ++i)
        n += pieceEntry(table, i).selected == 1 ? 1 : 0;
    return n;
}

// "Nur neue": the run becomes one of "Konvertieren" for the chosen pieces
// without a file there, planned again; false when the memory for it cannot
// be had (nothing runs then) or the user asked to end meanwhile.
bool onlyNewPieces(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan,
                   ConversionRun &run, Meldung &m) {
    run.chosen = planNurNeue(table, plan);
    run.all = false;
    if (!makePlan(table, plan, false, m))
        return false;
    return dateienVorhanden(d, o, table, plan);
}

// Asks before converting again; true when the run may go on. After "Nur
// neue" the run is one of the new pieces.
bool askToReplace(const DateiDienste &d, const DateiOrdner &o, const Text &fullPath,
                  PieceTable &table, TeilPlan *plan, ConversionRun &run, Meldung &m) {
    const int32_t present = planVorhanden(plan, table.count);
    if (present == 0) {
        planErsetzen(plan, table.count, false);
        return true;
    }
    const int32_t newPieces = planNeue(plan, table.count);
    Meldung question;
    meldungLeeren(question);
    frageDreiAntworten(question, fullPath, present, run.chosen, newPieces, run.all);
    switch (d.fragen(d.kontext, question, newPieces > 0)) {
    case FRAGE_ERSETZEN:
        planErsetzen(plan, table.count, true);
        return true;
    case FRAGE_NUR_NEUE:
        if (!onlyNewPieces(d, o, table, plan, run, m))
            return false;
        // A file that came meanwhile is not replaced.
        planErsetzen(plan, table.count, false);
        return true;
    case FRAGE_ABBRECHEN:
        break;
    }
    return false;
}

// The pieces whose turn did not come: after a close request, or when the
// converter could not be started. They are neither renamed nor reported.
void notReached(const PieceTable &table, TeilPlan *plan, const int32_t &from) {
    for (int32_t i = from; i <= table.count; ++i)
        if (plan[i - 1].lauf == LAUF_LAEUFT)
            plan[i - 1].lauf = LAUF_NICHT_ERREICHT;
}

// The converter for the whole area, once; true when it was ended meanwhile.
bool convertAll(const DateiDienste &d, const PieceTable &table, TeilPlan *plan, Meldung &m) {
    switch (d.konverter(d.kontext, nullptr, 1, 1, m)) {
    case KONVERTER_NICHT_GESTARTET:
        notReached(table, plan, 1);
        break;
    case KONVERTER_BEENDET:
        return true;
    case KONVERTER_FERTIG:
        break;
    }
    return false;
}

// The converter once per piece of the run, in table order. A close request
// in the meantime, or a converter that could not be started, ends the runs
// before the next piece.
void convertEach(const DateiDienste &d, PieceTable &table, TeilPlan *plan, Meldung &m) {
    int32_t total = 0;
    for (int32_t i = 1; i <= table.count; ++i)
        total += plan[i - 1].lauf == LAUF_LAEUFT ? 1 : 0;
    int32_t done = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        if (plan[i - 1].lauf != LAUF_LAEUFT)
            continue;
        if (d.beenden(d.kontext)) {
            notReached(table, plan, i);
            return;
        }
        done += 1;
        switch (d.konverter(d.kontext, &pieceEntry(table, i), done, total, m)) {
        case KONVERTER_NICHT_GESTARTET:
            notReached(table, plan, i);
            return;
        case KONVERTER_BEENDET:
            plan[i - 1].abgebrochen = true;
            notReached(table, plan, i + 1);
            return;
        case KONVERTER_FERTIG:
            break;
        }
    }
}

// A chosen piece of the run that got no new file.
bool gotNoFile(PieceTable &table, const TeilPlan *plan, const int32_t &i) {
    const TeilPlan &p = plan[i - 1];
    return pieceEntry(table, i).selected == 1 && p.lauf == LAUF_LAEUFT &&
           (p.grund == TEIL_KEINE_DATEI || p.grund == TEIL_KEINE_NEUE_DATEI);
}

// Where pieces got no file, the output folder and the data area are looked
// at once: a cause there is told, with its step, for all of them
// (`causeTold`), and they are not told one by one.
void tellTheCauseAround(const DateiDienste &d, const ConversionPlace &place, PieceTable &table,
                        const TeilPlan *plan, Meldung &m, bool &causeTold) {
    causeTold = false;
    int32_t without = 0;
    for (int32_t i = 1; i <= table.count; ++i)
        without += gotNoFile(table, plan, i) ? 1 : 0;
    if (without == 0)
        return;
    Umfeld surroundings;
    umfeldPruefen(d, place.folder, surroundings);
    if (surroundings.grund == UMFELD_OK)
        return;
    meldeUmfeld(m, place.fullPath, place.area, place.k, surroundings, without);
    causeTold = true;
}

// The run itself, once the plan is made: the question, the guard of the
// numbered files, the converter, the renames. False when nothing was run.
bool convertPlanned(const DateiDienste &d, const ConversionPlace &place, PieceTable &table,
                    TeilPlan *plan, ConversionRun &run, Meldung &m, bool &causeTold) {
    const DateiOrdner &o = place.folder;
    const Text &fullPath = place.fullPath;
    putBackKilledRun(d, o, fullPath, m);
    // Closed before the converter's turn came: nothing runs, nothing is told.
    if (!dateienVorhanden(d, o, table, plan) ||
        !askToReplace(d, o, fullPath, table, plan, run, m) || d.beenden(d.kontext))
        return false;
    int32_t failed = 0;
    switch (nummernSchuetzen(d, o, table, plan, failed)) {
    case SCHUTZ_FEHLER: {
        // On a full drive neither the journal's line nor the name aside can
        // be had: that is the cause, not the file.
        uint64_t freeBytes = 0;
        if (ordnerFrei(d, o, freeBytes) && freeBytes < DATEI_PLATZ_KNAPP)
            meldeSchutzFehlerVoll(m, fullPath, pieceEntry(table, failed).pieceCode, freeBytes);
        else
            meldeSchutzFehler(m, fullPath, pieceEntry(table, failed).pieceCode);
        return false;
    }
    case SCHUTZ_BEENDET:
        return false;
    case SCHUTZ_OK:
        break;
    }
    // "Alle Konvertieren" writes the numbered files of the area's pieces,
    // listed or not: those the list lacks are told.
    NummernListe vorher = {nullptr, 0, 0};
    const bool numbersKnown = run.all && nummernAuflisten(d, o, vorher);
    bool ended = false;
    if (run.all)
        ended = convertAll(d, table, plan, m);
    else
        convertEach(d, table, plan, m);
    ergebnisseBeurteilen(d, o, table, plan, ended);
    umbenennen(d, o, table, plan);
    leereEntfernen(d, o, table, plan);
    zurueckLegen(d, o, table, plan);
    tellTheCauseAround(d, place, table, plan, m, causeTold);
    if (numbersKnown) {
        const int32_t foreign = fremdeNummern(d, o, table, vorher);
        if (foreign > 0)
            meldeFremdeNummern(m, fullPath, foreign);
    }
    nummernFreigeben(vorher);
    uint64_t freeBytes = 0;
    if (platzKnapp(d, o, table, plan, freeBytes))
        meldePlatzKnapp(m, freeBytes);
    return true;
}

// The other piece of the run that has the name or the code of piece i,
// told with it.
void reportOtherPiece(PieceTable &table, Bericht &report, const TeilPlan &p, const int32_t &i) {
    int32_t other = 0;
    if (p.grund == TEIL_NAME_DOPPELT)
        other = p.doppeltMit;
    else if (p.grund == TEIL_CODE_DOPPELT)
        other = p.codeErster;
    if (other < 1 || other > table.count || other == i)
        return;
    const PieceEntry &e = pieceEntry(table, other);
    berichtAnderesTeil(report, e.pieceName.text(), nlaenge(e.pieceName.text(), 20), e.pieceCode);
}

// Reports every piece that did not end as FOLDER\NAME.epn, in the report
// (`report`, when it holds room) or in the message m; returns how many of
// the chosen did.
int32_t reportPieces(const Text &fullPath, PieceTable &table, const TeilPlan *plan,
                     const int32_t &chosen, const bool &causeTold, Meldung &m, Bericht &report) {
    const bool window = report.platz > 0;
    int32_t converted = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        const TeilPlan &p = plan[i - 1];
        const PieceEntry &entry = pieceEntry(table, i);
        if (entry.selected == 1 && p.lauf == LAUF_LAEUFT && p.grund == TEIL_OK)
            converted += 1;
        const bool told =
            p.grund == TEIL_ABGELEGT ||
            (entry.selected == 1 && p.lauf != LAUF_NICHT_ERREICHT && p.grund != TEIL_OK);
        if (!told || (causeTold && gotNoFile(table, plan, i)))
            continue;
        const int32_t h = nlaenge(entry.pieceName.text(), 20);
        if (window) {
            berichtTeil(report, i, entry.pieceName.text(), h, entry.pieceCode, p.grund, p.fehler,
                        p.ablage.text(), p.zielDa);
            reportOtherPiece(table, report, p, i);
            if (p.grund == TEIL_NAME_KURZ)
                berichtBelegtVon(report, p.fremdName.text());
        } else {
            meldeTeil(m, entry.pieceName.text(), h, entry.pieceCode, p.grund, p.fehler,
                      p.ablage.text());
        }
    }
    if (window) {
        report.platzKnapp = m.platzKnapp;
        report.freiBytes = m.freiBytes;
        berichtAbschliessen(report, fullPath, converted, chosen);
    } else {
        meldeTeileEnde(m, fullPath, converted, chosen);
    }
    return converted;
}

} // namespace

void putBackKilledRun(const DateiDienste &d, const DateiOrdner &o, const Text &fullPath,
                      Meldung &m) {
    JournalBericht killed;
    journalNachholen(d, o, killed);
    if (killed.gefunden)
        meldeJournal(m, fullPath, killed);
    Hilfsreste rest;
    hilfsresteAufraeumen(d, o, killed, rest);
    if (rest.anzahl > 0)
        meldeHilfsreste(m, fullPath,
                        Text{rest.erste, static_cast<int32_t>(std::strlen(rest.erste))},
                        rest.anzahl);
}

void runConversion(const DateiDienste &d, const ConversionPlace &place, PieceTable &table,
                   TeilPlan *plan, const bool &all, Meldung &m, Bericht &report,
                   ConversionRun &run) {
    run.ran = false;
    run.all = all;
    run.chosen = 0;
    run.converted = 0;
    if (!makePlan(table, plan, all, m))
        return;
    run.chosen = selectedCount(table);
    bool causeTold = false;
    run.ran = convertPlanned(d, place, table, plan, run, m, causeTold);
    if (run.ran)
        run.converted = reportPieces(place.fullPath, table, plan, run.chosen, causeTold, m, report);
}
