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
    // The other piece of the run with its name (TEIL_NAME_DOPPELT) or its
    // code (TEIL_CODE_DOPPELT): its name[1..andererH] and code; andererH -1
    // when none is known.
    TextField<20> andererName;
    int16_t andererH;
    TextField<4> andererCode;
    // The file whose other name the piece's name is (TEIL_NAME_KURZ), by its
    // own name, NUL-padded; empty when not known.
    TextField<64> belegtVon;
};

// The whole report: every piece, none left out, its heading, and what the
// heading and the steps tell: the output folder (ordner[1..ordnerLaenge])
// and how many of the run's pieces were converted.
struct Bericht {
    BerichtTeil *teile;
    int32_t anzahl;
    int32_t platz;
    Meldung kopf;
    // The output folder's drive had only freiBytes free (platzKnapp).
    bool platzKnapp;
    uint64_t freiBytes;
    TextField<264> ordner;
    int32_t ordnerLaenge;
    int32_t konvertiert;
    int32_t gesamt;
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
// The piece added last shares its name or its code with the piece
// name[1..h] of that code.
void berichtAnderesTeil(Bericht &b, const Text &name, const int32_t &h, const TextField<4> &code);
// The piece added last has a name that another file of the folder holds:
// that file's own name, ending at its NUL or its length.
void berichtBelegtVon(Bericht &b, const Text &datei);
// The heading ("3 von 24 Teilen wurden konvertiert, 21 nicht (Liste unten).
// Die Dateien liegen im Ordner C:\Konvert\M_DATA.") and the pieces in the
// order of their next steps, each group in table order.
void berichtAbschliessen(Bericht &b, const Text &ordner, const int32_t &konvertiert,
                         const int32_t &gesamt);

// The columns of the report's list.
enum BerichtSpalte {
    SPALTE_TEIL,  // the piece's name, "(ohne Namen)"
    SPALTE_CODE,  // "0123"
    SPALTE_WAS,   // its reason, in words: "pce2epn.exe hat keine Datei erzeugt"
    SPALTE_DATEI, // the file where it lies now, when there is one
    BERICHT_SPALTEN
};

// The text of one cell of the report's list: text[1..length], a NUL after
// it; the longest cell, the reason, takes about 110 characters.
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
// The whole report as text for the clipboard, in the ANSI code page: the
// heading, a blank line, the columns' titles, one piece a line, a blank line
// and the next steps. The fields of a line are separated by a tab, each line
// ends in CR LF; a control character in a cell (a tab, a line break) becomes
// a blank, so that no cell moves to another column or line. A cell is as the
// window shows it: a name that begins with "=" stays so (the spreadsheets
// take the HTML form, where every cell is text). Writes at most `platz`
// characters and a NUL into `ziel` (nullptr: none) and returns how many the
// whole text has, without the NUL.
int32_t berichtKopie(const Bericht &b, char *ziel, const int32_t &platz);
// The same as the clipboard's "HTML Format", the form the spreadsheets and
// mail programs take first: its header with the byte offsets of the HTML and
// of the fragment, then one table of text cells, row for row and cell for
// cell as the text above, in UTF-8, every character of a cell escaped where
// HTML reads it. The same contract as berichtKopie.
int32_t berichtHtml(const Bericht &b, char *ziel, const int32_t &platz);
// Character c of code page 1252 in UTF-8, into ziel; how many bytes (1 to
// 3). The five places the code page leaves free stand for themselves, as
// the system converts them.
int32_t utf8AusCp1252(const unsigned char &c, char (&ziel)[3]);
// The report as a message's text, when its window cannot be made: as the
// message box tells it where the window cannot be had at all (meldeTeil,
// meldeTeileEnde), the pieces by group under their next steps.
void berichtAlsMeldung(Meldung &m, const Bericht &b);

// The lines of each group in a report told in a message: round the groups
// one line at a time, so that a small group is named whole and a large one
// gets what is left of `budget`. `zahl` is each group's number of pieces.
void berichtZeilenVerteilen(const int32_t (&zahl)[BERICHT_GRUPPEN], const int32_t &budget,
                            int32_t (&zeilen)[BERICHT_GRUPPEN]);

// ---- the report's words (Meldungen.cpp) ---------------------------------

// The column's title, NUL-ended.
const char *berichtSpaltenTitel(const BerichtSpalte &spalte);
// The heading, appended to m: how many of the run's pieces were converted,
// that the list shows the others, and the folder: "3 von 24 Teilen wurden
// konvertiert, 21 nicht (Liste unten). Die Dateien liegen im Ordner
// C:\Konvert\M_DATA."
void berichtKopfText(Meldung &m, const Text &ordner, const int32_t &konvertiert,
                     const int32_t &gesamt);
// The heading once "Kopieren" has worked: the heading, and on a line of its
// own that the report is on the clipboard.
void berichtKopfKopiert(Meldung &m, const Meldung &kopf);
// The name of a piece that has none: "(ohne Namen)", appended to f.
void berichtOhneNamen(BerichtFeld &f);
// Why piece t did not end under its name, in a few words, appended to f.
void berichtWas(BerichtFeld &f, const BerichtTeil &t);
// The next step of group g, one line appended to m, spoken to the user;
// for the empty files on a nearly full drive (platzKnapp) it names the room
// left, freiBytes, and the drive of `ordner`.
void berichtSchritt(Meldung &m, const BerichtGruppe &g, const bool &platzKnapp,
                    const uint64_t &freiBytes, const Text &ordner);
