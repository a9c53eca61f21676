// The pieces' report as the window shows it and the clipboard takes it:
// every piece that did not end under its name, grouped by its next step, in
// columns, and the whole as text. What the user reads in it (the heading, the
// column titles, what happened, the next steps) is put into words by
// Meldungen.cpp; this file decides what goes where. The window itself is
// Bericht.cpp.
#pragma once

#include "Meldungen.h"

#include <cstdint>

// One piece of the report: its entry in the table (from 1), its name[1..h]
// and code, why it did not end under its name, and what that needs: the
// system's number, the name its file lies under now (`ablage`, NUL-padded),
// and whether NAME.epn was there before the run.
struct BerichtTeil {
    int32_t index;
    TextField<20> name;
    int16_t h;
    TextField<4> code;
    TeilGrund grund;
    int32_t systemCode;
    TextField<12> ablage;
    bool hatteDatei;
};

// The whole report: every piece, none left out, and its heading.
struct Bericht {
    BerichtTeil *teile;
    int32_t anzahl;
    int32_t platz;
    Meldung kopf;
    // The output folder's drive had only freiBytes free (platzKnapp).
    bool platzKnapp;
    uint64_t freiBytes;
};

// The reasons that call for the same next step form a group; the report
// (and the message box of before) shows the groups in this order.
enum BerichtGruppe {
    GRUPPE_CODE,        // the code is no use or another piece's: change the code
    GRUPPE_KEINE_DATEI, // the converter made no new file: check the piece
    GRUPPE_ABGEBROCHEN, // unfinished when the converter was ended: convert again
    GRUPPE_LEER,        // an empty file: convert again (make room first)
    GRUPPE_NAME,        // the name is no file name or another piece's: rename the piece
    GRUPPE_UMBENENNEN,  // the file could not take the name: close it elsewhere
    GRUPPE_ABGELEGT,    // the file lies under a helper name: rename it by hand
    BERICHT_GRUPPEN
};
// The reasons of each group, TEIL_OK where a group has fewer.
extern const TeilGrund berichtGruppenGruende[BERICHT_GRUPPEN][3];
// The group of a reason; BERICHT_GRUPPEN for TEIL_OK and for no reason.
BerichtGruppe berichtGruppe(const TeilGrund &grund);

// An empty report with room for `platz` pieces; false when the memory
// cannot be had. berichtFreigeben takes an empty or failed one too.
bool berichtAnlegen(Bericht &b, const int32_t &platz);
void berichtFreigeben(Bericht &b);
// Adds a piece; one beyond the room, or with TEIL_OK, is not added.
void berichtTeil(Bericht &b, const int32_t &index, const Text &name, const int32_t &h,
                 const TextField<4> &code, const TeilGrund &grund, const int32_t &systemCode,
                 const Text &ablage, const bool &hatteDatei);
// The heading ("Ordner C:\Konvert\M_DATA: 3 von 24 Teilen konvertiert.") and
// the pieces in the order of their next steps, each group in table order.
void berichtAbschliessen(Bericht &b, const Text &ordner, const int32_t &konvertiert,
                         const int32_t &gesamt);

// The columns of the report's list.
enum BerichtSpalte {
    SPALTE_TEIL,  // the piece's name, "(ohne Namen)"
    SPALTE_CODE,  // "0123"
    SPALTE_WAS,   // what happened, in words: "keine neue Datei erhalten"
    SPALTE_DATEI, // the file where it lies now, when there is one
    BERICHT_SPALTEN
};

// The text of one cell of the report's list: text[1..length], a NUL after
// it; the longest cell, what happened, takes about 80 characters.
enum { BERICHT_FELD_LENGTH = 128 };
struct BerichtFeld {
    TextField<BERICHT_FELD_LENGTH> text;
    int32_t length;
};
void berichtFeldLeeren(BerichtFeld &f);

// The text of piece t in that column, in f (emptied first).
void berichtFeld(BerichtFeld &f, const BerichtTeil &t, const BerichtSpalte &spalte);
// The next steps, one line for each group the report holds, appended to m.
void berichtSchritte(Meldung &m, const Bericht &b);
// The whole report as text for the clipboard: the heading, then one piece a
// line, its fields separated by a tab, each line ending in CR LF. Writes at
// most `platz` characters and a NUL into `ziel` (nullptr: none) and returns
// how many the whole text has, without the NUL.
int32_t berichtKopie(const Bericht &b, char *ziel, const int32_t &platz);
// The report as a message's text, when its window cannot be made: the
// heading, then the next steps.
void berichtAlsMeldung(Meldung &m, const Bericht &b);

// ---- the report's words (Meldungen.cpp) ---------------------------------

// The column's title, NUL-ended.
const char *berichtSpaltenTitel(const BerichtSpalte &spalte);
// The heading, into an empty m: "Ordner C:\Konvert\M_DATA: 3 von 24 Teilen
// konvertiert."
void berichtKopfText(Meldung &m, const Text &ordner, const int32_t &konvertiert,
                     const int32_t &gesamt);
// The name of a piece that has none: "(ohne Namen)", appended to f.
void berichtOhneNamen(BerichtFeld &f);
// What happened to piece t, in a few words, appended to f.
void berichtWas(BerichtFeld &f, const BerichtTeil &t);
// The next step of group g, one line appended to m; for the empty files on
// a nearly full drive (platzKnapp) it names the room left, freiBytes.
void berichtSchritt(Meldung &m, const BerichtGruppe &g, const bool &platzKnapp,
                    const uint64_t &freiBytes);
// The start of the report as a message: its heading, then a blank line.
void berichtMeldungKopf(Meldung &m, const Meldung &kopf);
