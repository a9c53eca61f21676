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

// The caption of every message box and question of the program, the fatal
// error's included.
extern const char meldungTitel[];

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
// itself: by its cause (not found, access denied, a 16-bit program on 64-bit
// Windows, another program this Windows does not run, other), in words with the system's number
// after them (for another cause the system's text, or words of ours for the common errors), then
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

// Another copy of the program converts into `ordner` right now, on this
// computer or on another one: nothing was put back there when the area was
// chosen, or, with `konvertieren`, nothing was converted.
void meldeOrdnerBelegt(Meldung &m, const Text &ordner, const bool &konvertieren);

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
// A line of the journal that is not as the program writes one: not
// followed. Its number (from 1), what it holds, as shown: at most
// JOURNAL_ZEILE_ZEICHEN characters, a control character as "?", "..." after
// when it is longer; and the helper file of the folder it names, which
// stays as it was ("" for none). Both NUL-ended.
enum { JOURNAL_ZEILEN_GEZEIGT = 5, JOURNAL_ZEILE_ZEICHEN = 40 };
struct JournalZeile {
    int32_t zeile;
    char text[JOURNAL_ZEILE_ZEICHEN + 4];
    char bleibt[16];
};
struct JournalBericht {
    bool gefunden;
    int32_t zurueck;
    int32_t gemeldet; // in eintrag, at most JOURNAL_GEMELDET_MAX
    int32_t weitere;  // told ones beyond those
    JournalEintrag eintrag[JOURNAL_GEMELDET_MAX];
    int32_t nichtBefolgt; // lines not followed; the first of them in zeilen
    int32_t gezeigt;      // in zeilen, at most JOURNAL_ZEILEN_GEZEIGT
    JournalZeile zeilen[JOURNAL_ZEILEN_GEZEIGT];
    // Longer than the program writes one: not read, nothing followed; it lies
    // now under `abgelegt` ("" when it could not be moved and is still there).
    bool abgelehnt;
    char abgelegt[16];
};

// A run in `ordner` was killed with files set aside: that the program was
// ended during a conversion, how many files are back under their names
// ("Keine Datei" for none), each one told, the lines of its journal that were
// not followed, and what the user does: rename by hand what is not back, and
// convert again. A journal longer than the program writes is told apart.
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
// Writes the report, when there is a piece in it: the report's heading (how
// many of `gesamt` pieces were converted, the folder), then each group's
// next step with its pieces, at most MELDUNG_TEILE_MAX named (one fewer for
// each group after the first, whose step takes the room), then how many more
// there were.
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
// The lines of a killed run's journal followed: "Dateien zur(ue)cklegen: 12
// von 40"
void zeileZuruecklegen(Zeile &m, const int32_t &done, const int32_t &total);
// What is shown, followed by the note that the program ends once the piece
// in hand (for "Alle": the converter's run) is done: "Konvertieren: 12 von
// 200, dann Ende".
void zeileEndetDanach(Zeile &m, const Text &was);
// The result: "24 Teile konvertiert", "1 Teil konvertiert", "3 von 24
// Teilen konvertiert", "Kein Teil konvertiert".
void zeileErgebnis(Zeile &m, const int32_t &konvertiert, const int32_t &gesamt);
// "Konvertieren" with no piece selected, and the step: "Kein Teil gew(ae)hlt
// - Teile markieren" (an en dash).
void zeileKeinTeilGewaehlt(Zeile &m);

// ---- the pieces' report (BerichtModell.h), and the question with three answers --

// "Kopieren" could not put the report on the clipboard.
void meldeKopierenFehler(Meldung &m, const int32_t &code);

// The question before converting again: `vorhanden` of the `gewaehlt`
// pieces (`alle`: of the area) have their files in `ordner` already, `neue`
// pieces of the run have none. What "Ersetzen", "Nur neue" (offered when
// `neue` > 0) and "Abbrechen" each do; the user's answer is one of them.
enum FrageAntwort { FRAGE_ABBRECHEN, FRAGE_ERSETZEN, FRAGE_NUR_NEUE };
void frageDreiAntworten(Meldung &m, const Text &ordner, const int32_t &vorhanden,
                        const int32_t &gewaehlt, const int32_t &neue, const bool &alle);
