// The conversion's file rules: what happens to the files of the output folder
// around the converter's run. Before it, a file that stands at a numbered
// name the converter will write (CODE.epn) goes aside to a name of the
// folder's own, so that whatever stands there afterwards is the run's own;
// after it, the new numbered files are judged, renamed to the pieces' names
// and what went aside goes back. Every file operation goes through
// DateiDienste: the program's are the system's, a test's are in memory.
#pragma once

#include "Befehl.h"
#include "Meldungen.h"
#include "PieceTable.h"
#include "Teilplan.h"

#include <cstdint>

enum { DATEI_LANGNAME_LAENGE = 260 };

// What the system says of one name of the output folder.
struct DateiStand {
    bool da;        // a file (not a folder) answers to the name
    uint64_t bytes; // its size
    // The name the system keeps for it (not a short name that reached it),
    // NUL-ended.
    char langName[DATEI_LANGNAME_LAENGE];
};

// Where the rules are in their work, for the caption.
enum DateiSchritt {
    DATEI_PRUEFEN,      // looking at the files before the run
    DATEI_UMBENENNEN,   // renaming the new files
    DATEI_ZURUECKLEGEN, // following a killed run's journal: its lines
    DATEI_WEITER        // other work: the caption stays as it is
};

// The user's answer to the question before converting again: FrageAntwort
// (Meldungen.h, beside the question's text).

// How one run of the converter ended.
enum KonverterErgebnis {
    KONVERTER_FERTIG,         // it ran to its end
    KONVERTER_BEENDET,        // the program ended it on the user's request
    KONVERTER_NICHT_GESTARTET // it could be started on no road: the reason is told
};

// The file operations of the rules, and what else of a conversion is the
// system's or the user's: the question, the converter, the request to end.
// Each routine gets `kontext` first. Paths are NUL-ended, relative to the
// program's current directory.
struct DateiDienste {
    void *kontext;
    void (*stand)(void *kontext, const char *path, DateiStand &s);
    // Moves `from` to `to`; onto an existing file only with `ersetzen`. False,
    // and the system's number in `fehler`, when it did not.
    bool (*verschieben)(void *kontext, const char *from, const char *to, const bool &ersetzen,
                        int32_t &fehler);
    bool (*loeschen)(void *kontext, const char *path);
    // Makes an empty file of a free name of the folder's own in `folder`
    // (no backslash at its end) and gives its name; false, and the system's
    // number in `fehler`, when none can be had.
    bool (*hilfsname)(void *kontext, const char *folder, TextField<12> &name, int32_t &fehler);
    // Adds text[0..n) at the end of the file at path, made when it is not
    // there; false when it cannot.
    bool (*anhaengen)(void *kontext, const char *path, const char *text, const int32_t &n);
    // Reads the file at path into buf, at most cap bytes, their number in n;
    // false when it cannot be read.
    bool (*lesen)(void *kontext, const char *path, char *buf, const int32_t &cap, int32_t &n);
    // Calls gefunden(arg, NAME) for every file of the folder (path: ".\FOLDER")
    // whose name matches `muster`, such as "????.epn".
    void (*auflisten)(void *kontext, const char *folder, const char *muster,
                      void (*gefunden)(void *arg, const char *name), void *arg);
    // The bytes free for files on the folder's drive; false when not known.
    bool (*frei)(void *kontext, const char *folder, uint64_t &bytes);
    // Called now and then in long loops: `erledigt` of `gesamt` done. The
    // dialog answers meanwhile; false when the user asked to end the program.
    bool (*weiter)(void *kontext, const DateiSchritt &schritt, const int32_t &erledigt,
                   const int32_t &gesamt);
    // True once the user asked to end the program.
    bool (*beenden)(void *kontext);
    // Asks the question in `frage` before converting again ("Nur neue"
    // offered with `nurNeue`) and gives the answer.
    FrageAntwort (*fragen)(void *kontext, const Meldung &frage, const bool &nurNeue);
    // Runs the converter once and waits for its end, the dialog answering
    // meanwhile: for the whole area (`teil` nullptr), or for the piece
    // `teil`, the `nr`th of the `von` pieces of the run. When it could not be
    // started, the reason is in m.
    KonverterErgebnis (*konverter)(void *kontext, const PieceEntry *teil, const int32_t &nr,
                                   const int32_t &von, Meldung &m);
    // True when a folder (not a file) answers to path, such as ".\FOLDER".
    bool (*ordnerDa)(void *kontext, const char *path);
    // True when the data area of the run still answers.
    bool (*bereichDa)(void *kontext);
};

// The output folder: FOLDER of significant length e, its path ".\FOLDER" of
// length pathLength.
struct DateiOrdner {
    FolderField folder;
    FolderPathField folderPath;
    int32_t pathLength;
    int16_t e;
};

// Below this many free bytes, an empty numbered file is told with the
// drive's free space: a full drive is its likely cause.
const uint64_t DATEI_PLATZ_KNAPP = 1024 * 1024;

// The pieces of the run whose files are in the folder already (zielDa). A
// file that answers to NAME.epn only through its short name is another's
// (fremd), and not counted. False when the user asked to end meanwhile.
bool dateienVorhanden(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                      TeilPlan *plan);

// How the guard of the numbered files ended.
enum SchutzErgebnis {
    SCHUTZ_OK,
    SCHUTZ_FEHLER, // a file could not be set aside: `failed` is its piece
    SCHUTZ_BEENDET // the user asked to end the program
};

// Before the run: every file at the numbered name of a piece of the run goes
// aside, another piece's file (a piece named like a code) and one left from
// an earlier run alike; an empty one left from an earlier run is removed. Unless it ends in
// SCHUTZ_OK, everything set aside so far is back.
SchutzErgebnis nummernSchuetzen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                                TeilPlan *plan, int32_t &failed);

// After the run: which numbered files are new (every one there: what was
// there before is aside), which are empty, and why each piece does not end
// under its name. When "Alle Konvertieren" was ended (`alleBeendet`), the
// converter had not finished the last file, in the listing's order, that
// came: of pieces with one code, the first is told so.
void ergebnisseBeurteilen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                          TeilPlan *plan, const bool &alleBeendet);

// Takes every new file that another piece's name needs out of its way, then
// moves CODE.epn, or the name it went aside under, to NAME.epn for every
// piece whose new file is to be renamed; replaces only where `ersetzen`,
// and only a file whose own name is NAME.epn.
void umbenennen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan);

// After the renames: every empty file the converter gave the run that still
// stands under its code is removed, so that it misleads no later run; its
// piece is told so (TEIL_LEER_WEG; for one the converter was ended on,
// TEIL_ABGEBROCHEN_LEER).
void leereEntfernen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan);

// Puts every file set aside for the run back under its name, unless a piece
// of the run replaced it there with the user's consent (or, for a numbered
// file from before, the converter wrote it again): it is deleted then.
void zurueckLegen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan);

// The journal of a run, in the output folder: before a file goes aside, a
// line "HELPER|NAME" says where it goes; once everything is back, the
// journal goes. One found before a run is a killed run's.
//
// What a killed run left there is outside input all the same. A line is
// exactly HELPER, "|", NAME and CR LF: HELPER a name hilfsname gives ("zuv",
// one to four hexadecimal digits, ".tmp", in any case), NAME a piece's file
// name: one to 20 characters that may be a file name in the folder
// (fileNamePartSafe: no \ / : or other character a file name cannot hold,
// no device name), then ".epn". Neither side holds "..". The program writes
// no other line: one it would not follow is not written, and its file does
// not go aside.
extern const char journalName[];
// Its path in the folder o, NUL-ended: ".\FOLDER\zuvede.$$$".
void journalFile(TempText &path, const DateiOrdner &o);

enum {
    // "zuvFFFF.tmp|" + 20 characters + ".epn" + CR LF.
    JOURNAL_ZEILE_MAX = 38,
    // Each line names a file the run sets aside: at most three for each
    // code of the run (before the converter, after it out of another piece's
    // way, at the put-back), and no more than the 65 535 names hilfsname has
    // are aside at once. 8 MiB hold 220 000 of the longest lines; the program
    // writes no journal beyond, and a longer one is not its own.
    JOURNAL_BYTES_MAX = 8 * 1024 * 1024
};

// True when zeile, its CR LF included, is a line as the program writes one.
bool journalZeilePasst(const Text &zeile);

// Puts back what a killed run set aside, the latest first: a file that
// stands at its name meanwhile is the killed run's and goes to a name of the
// folder's own first; where the name aside is still empty, the file never
// left its name, and the empty one goes. Then the journal goes. `b` says what was done;
// b.gefunden is false when there was no journal.
//
// Only lines that journalZeilePasst are followed, each helper file once (by
// its latest line); any other line is told (b.nichtBefolgt, the first ones
// in b.zeilen) and the files it names stay as they are. A journal longer
// than JOURNAL_BYTES_MAX is not read: it goes to a name of the folder's own
// (b.abgelehnt). The files are looked at once, for the helper names there;
// a line whose helper is not there costs no file operation. The caption
// counts the lines (DATEI_ZURUECKLEGEN).
void journalNachholen(const DateiDienste &d, const DateiOrdner &o, JournalBericht &b);

// What a killed run may leave besides its journal: empty files under names
// of the folder's own ("zuvXXXX.tmp"), made for a file it had not yet set
// aside. After the journal is read (`b`, what it told), each such empty file
// that the journal's message does not name is removed; `anzahl` could not
// be, the first of them `erste`.
struct Hilfsreste {
    int32_t anzahl;
    char erste[16];
};
void hilfsresteAufraeumen(const DateiDienste &d, const DateiOrdner &o, const JournalBericht &b,
                          Hilfsreste &rest);

// The numbered names of the folder (four characters and ".epn"), each as
// its four characters in upper case, sorted.
struct NummernListe {
    uint32_t *schluessel;
    int32_t anzahl;
    int32_t platz;
};
// The numbered names there now; false when the memory cannot be had.
bool nummernAuflisten(const DateiDienste &d, const DateiOrdner &o, NummernListe &liste);
void nummernFreigeben(NummernListe &liste);

// After "Alle Konvertieren": how many numbered files are there that were not
// before the run (`vorher`) and belong to no piece of the table, by its
// code or its name; -1 when that cannot be known.
int32_t fremdeNummern(const DateiDienste &d, const DateiOrdner &o, const PieceTable &table,
                      const NummernListe &vorher);

// The bytes free on the output folder's drive; false when not known.
bool ordnerFrei(const DateiDienste &d, const DateiOrdner &o, uint64_t &bytes);

// After a run in which pieces got no file: is the output folder there, can a
// file be made in it (one of the folder's own is made and removed again),
// has its drive room left, does the data area answer? The first that fails
// is the cause; UMFELD_OK when none does.
void umfeldPruefen(const DateiDienste &d, const DateiOrdner &o, Umfeld &u);

// The least free space of the run's drive when a piece got an empty file and
// it is below DATEI_PLATZ_KNAPP: true, and the bytes in `bytes`.
bool platzKnapp(const DateiDienste &d, const DateiOrdner &o, const PieceTable &table,
                const TeilPlan *plan, uint64_t &bytes);
