// What the user is told: every text of the program's message boxes, its
// questions and its captions, put together here. A message says what failed,
// on what, and the next step, in the words of the person at the machine: no
// command line in its body (one that helps the administrator stands last,
// after "Fuer den Systembetreuer:"), the common system errors in words with
// the system's number after them, and one word for each thing: "Teil",
// "Datenbereich", "Laufwerk", "Ordner"; a piece's name stands in German
// quotes, like a code. One user action collects
// what went wrong in one Meldung, shown once at its end; an action that
// worked collects nothing and shows nothing.
//
// Folders are named by their full paths; the callers pass them in, as texts
// without trailing blanks (their length is the text's own).
#pragma once

#include "Befehl.h"
#include "TeilGrund.h"
#include "TextField.h"

#include <cstdint>

enum {
    MELDUNG_LENGTH = 4096,
    // Pieces named one by one in a report, in all; the rest are counted.
    MELDUNG_TEILE_MAX = 15,
    // Lines of a tool's output quoted, and characters of each.
    MELDUNG_ZEILEN_MAX = 5,
    MELDUNG_ZEILE_BREITE = 70
};

// The caption of every message box and question of the program.
extern const char meldungTitel[];
// The caption of the fatal error's box.
extern const char laufzeitfehlerTitel[];

// One reported piece: its name[1..h], code, and what the reason needs: the
// system's number, or the file name it lies under now (where its file had
// to go out of another's way, whatever the reason).
struct TeilEintrag {
    TextField<20> name;
    int16_t h;
    TextField<4> code;
    int32_t systemCode;
    TextField<12> ablage; // "zuvAB12.tmp", NUL-padded
};

struct Meldung {
    TextField<MELDUNG_LENGTH> text; // text[1..length], a NUL after it
    int32_t length;
    int32_t zeilen; // output lines quoted so far
    // The pieces' report, collected until meldeTeileEnde writes it: how many
    // of each reason, and the first ones of each.
    int32_t teileZahl[TEIL_GRUENDE];
    TeilEintrag teile[TEIL_GRUENDE][MELDUNG_TEILE_MAX];
    // The drive of the output folder had only freiBytes free after the run
    // (platzKnapp): the empty files' heading says so.
    bool platzKnapp;
    uint64_t freiBytes;
};

void meldungLeeren(Meldung &m);
bool meldungLeer(const Meldung &m);

// What a caption says before the dialog's title: one short line, in a
// record of its own, as small as a caption is.
enum { ZEILE_LENGTH = 128 };
struct Zeile {
    TextField<ZEILE_LENGTH> text; // text[1..length], a NUL after it
    int32_t length;
};
void zeileLeeren(Zeile &z);

// The tools, and what the user does again once the cause is mended.
enum Werkzeug {
    WERKZEUG_LISTE,    // ctllist.exe: choose the data area again
    WERKZEUG_KONVERTER // pce2epn.exe: convert again
};

// The tool could not be started, neither through the interpreter nor by
// itself: by its cause (not found, access denied, not a program this Windows
// runs, other), in words with the system's number after them (for another
// cause the system's text, or words of ours for the common errors), then
// where to put it (the program's folder).
void meldeStartFehler(Meldung &m, const Werkzeug &tool, const Text &programmOrdner,
                      const Text &systemText, const int32_t &code);

// The scratch file tmp.$$$ for the listing of area[1..k] could not be
// created in the working folder.
void meldeHilfsdateiFehler(Meldung &m, const AreaField &area, const int32_t &k,
                           const Text &arbeitsOrdner, const Text &systemText, const int32_t &code);

// A scratch file left from earlier in the working folder cannot be deleted:
// the list stays empty.
void meldeAlteHilfsdatei(Meldung &m, const Text &arbeitsOrdner, const Text &systemText,
                         const int32_t &code);

// The listing run for area[1..k] left no scratch file. `interpreterZeile`
// is the interpreter's line when that is what ran (length 0 when the tool was
// started by itself): it stands last, for the administrator.
void meldeKeineAusgabe(Meldung &m, const AreaField &area, const int32_t &k,
                       const Text &arbeitsOrdner, const Text &interpreterZeile);

// The listing tool's output for area[1..k] has no separator line. The lines
// it printed follow with meldeAusgabeZeile; meldeAusgabeEnde closes the
// report, saying the output was empty when no line came.
void meldeKeineTeileliste(Meldung &m, const AreaField &area, const int32_t &k);
void meldeAusgabeZeile(Meldung &m, const Text &line, const int32_t &n);
void meldeAusgabeEnde(Meldung &m);

// area[1..k] holds a character, at position `at`, that the command
// interpreter would read as its own: the area is neither listed nor
// converted.
void meldeBereichAbgelehnt(Meldung &m, const AreaField &area, const int32_t &k, const int32_t &at);

// The output folder `ordner` could not be made; `istDatei`: a file of its
// name stands there.
void meldeOrdnerFehler(Meldung &m, const Text &ordner, const bool &istDatei, const Text &systemText,
                       const int32_t &code);

// The file CODE.epn of the output folder, another piece's, which the
// converter would write over, cannot be set aside for the run: nothing was
// converted.
void meldeSchutzFehler(Meldung &m, const Text &ordner, const TextField<4> &code);
// The same on a drive with only freiBytes free (below the bound of a full
// drive): the full drive is the cause.
void meldeSchutzFehlerVoll(Meldung &m, const Text &ordner, const TextField<4> &code,
                           const uint64_t &freiBytes);

// What putting back after a run that was killed did (the journal it left
// in the output folder): how many files are back under their names, and
// the ones told: a file that stood at the name (the killed run's, perhaps
// half-written, now under `jetzt`), or a file that could not go back.
enum JournalFolge {
    JOURNAL_UNVOLLSTAENDIG, // name: the killed run's file, now under `jetzt`; the old one back
    JOURNAL_NICHT_ZURUECK   // the file under `hilfsname` belongs at name and could not go back
};
enum { JOURNAL_GEMELDET_MAX = 10 };
struct JournalEintrag {
    JournalFolge folge;
    char name[32];      // "VORDERTEIL.epn", NUL-ended
    char hilfsname[16]; // "zuv1A2B.tmp"
    char jetzt[16];
};
struct JournalBericht {
    bool gefunden;
    int32_t zurueck;
    int32_t gemeldet; // in eintrag, at most JOURNAL_GEMELDET_MAX
    int32_t weitere;  // told ones beyond those
    JournalEintrag eintrag[JOURNAL_GEMELDET_MAX];
};

// A run in `ordner` was killed with files set aside: what was put back now.
void meldeJournal(Meldung &m, const Text &ordner, const JournalBericht &b);
// A killed run left `anzahl` empty files under names of the folder's own in
// `ordner` that cannot be removed, the first of them `erste`.
void meldeHilfsreste(Meldung &m, const Text &ordner, const Text &erste, const int32_t &anzahl);

// After "Alle Konvertieren": `anzahl` new numbered files in `ordner` belong
// to no piece of the list; they keep their numbers.
void meldeFremdeNummern(Meldung &m, const Text &ordner, const int32_t &anzahl);

// The memory for planning the conversion cannot be had: nothing was
// converted.
void meldeSpeicherFehler(Meldung &m);

// "Alle Konvertieren" with no piece in the list: no data area has been
// chosen yet (d 0), or the list of area[1..d] is empty. Nothing was run.
void meldeKeineTeile(Meldung &m, const AreaField &area, const int32_t &d);

// One piece of the pieces' report: its name[1..h] and code, the reason, and
// for TEIL_UMBENENNEN_FEHLER the system's number, for TEIL_ABGELEGT the name
// its file lies under now (`ablage`, ending in its NUL or its length).
void meldeTeil(Meldung &m, const Text &name, const int32_t &h, const TextField<4> &code,
               const TeilGrund &grund, const int32_t &systemCode, const Text &ablage);
// The output folder's drive has only freiBytes free: told with the pieces
// whose files are empty.
void meldePlatzKnapp(Meldung &m, const uint64_t &freiBytes);
// `anzahl` pieces got no file, and the look around the run found why
// (u.grund is not UMFELD_OK): the output folder `ordner` is gone, takes no
// file, or its drive is full, or the data area area[1..k] answers no more.
// The cause and its step, once for all of them.
void meldeUmfeld(Meldung &m, const Text &ordner, const AreaField &area, const int32_t &k,
                 const Umfeld &u, const int32_t &anzahl);
// Writes the report, when there is a piece in it: the folder and how many of
// `gesamt` pieces were converted, then the pieces grouped by reason, at most
// MELDUNG_TEILE_MAX named, then how many more there were.
void meldeTeileEnde(Meldung &m, const Text &ordner, const int32_t &konvertiert,
                    const int32_t &gesamt);

// The fatal error: the scratch file in the working folder cannot be deleted
// (`loeschen`) or read again.
void meldeLaufzeitfehler(Meldung &m, const bool &loeschen, const Text &arbeitsOrdner);

// The question on the second close request while the converter runs: for
// piece name[1..h] (h 0: a piece without a name), or for the whole area
// (`alle`).
void frageKonverterBeenden(Meldung &m, const Text &name, const int32_t &h, const bool &alle);

// Captions, without the dialog's title (the caller adds " - " and it). Each
// fits the caption bar at 96 DPI with its longest inputs (four-digit counts,
// five for the files of a folder), the title cut after it.
// "Teileliste wird gelesen"
void zeileTeileliste(Zeile &m);
// "Laufwerk M: wird gelesen"
void zeileLaufwerk(Zeile &m, const Text &drive);
// "Konvertieren: 12 von 200"
void zeileKonvertieren(Zeile &m, const int32_t &done, const int32_t &total);
// "Alle Teile werden konvertiert"
void zeileAlleKonvertieren(Zeile &m);
// The files of the folder checked before the run: "Dateien pr(ue)fen: 1200 von
// 20000"
void zeilePruefen(Zeile &m, const int32_t &done, const int32_t &total);
// "Umbenennen: 500 von 2000"
void zeileUmbenennen(Zeile &m, const int32_t &done, const int32_t &total);
// What is shown, followed by the note that the program ends once the piece
// in hand (for "Alle": the converter's run) is done: "Konvertieren: 12 von
// 200, dann Ende".
void zeileEndetDanach(Zeile &m, const Text &was);
// The result: "24 Teile konvertiert", "1 Teil konvertiert", "3 von 24
// Teilen konvertiert", "Kein Teil konvertiert".
void zeileErgebnis(Zeile &m, const int32_t &konvertiert, const int32_t &gesamt);
// "Konvertieren" with no piece selected: "Kein Teil gew(ae)hlt".
void zeileKeinTeilGewaehlt(Zeile &m);

// ---- the pieces' report in a window, and the question with three answers --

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
// The column's title, NUL-ended.
const char *berichtSpaltenTitel(const BerichtSpalte &spalte);
// The text of piece t in that column, in m (emptied first).
void berichtFeld(Meldung &m, const BerichtTeil &t, const BerichtSpalte &spalte);
// The next steps, one line for each kind of reason the report holds.
void berichtSchritte(Meldung &m, const Bericht &b);
// The whole report as text for the clipboard: the heading, then one piece a
// line, its fields separated by a tab, each line ending in CR LF. Writes at
// most `platz` characters and a NUL into `ziel` (nullptr: none) and returns
// how many the whole text has, without the NUL.
int32_t berichtKopie(const Bericht &b, char *ziel, const int32_t &platz);
// The report as a message's text, when its window cannot be made: the
// heading, then the next steps.
void berichtAlsMeldung(Meldung &m, const Bericht &b);
// "Kopieren" could not put the report on the clipboard.
void meldeKopierenFehler(Meldung &m, const int32_t &code);

// The question before converting again: `vorhanden` of the `gewaehlt`
// pieces (`alle`: of the area) have their files in `ordner` already, `neue`
// pieces of the run have none. What "Ersetzen", "Nur neue" (offered when
// `neue` > 0) and "Abbrechen" each do.
void frageDreiAntworten(Meldung &m, const Text &ordner, const int32_t &vorhanden,
                        const int32_t &gewaehlt, const int32_t &neue, const bool &alle);
