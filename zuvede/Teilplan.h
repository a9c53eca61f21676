// The plan of one conversion: for every piece of the table, whether the
// converter makes its file this run, which file names of the output folder
// the run touches, and, once it has run, why a piece does not end as
// FOLDER\NAME.epn. Names are compared as Windows compares file names,
// without regard to case.
#pragma once

#include "PieceTable.h"
#include "TeilGrund.h"

#include <cstdint>

// Whether the converter makes a piece's file this run.
enum TeilLauf {
    LAUF_NICHT = 0,     // not in the run: not selected, or refused with its reason
    LAUF_LAEUFT,        // selected, and the converter makes its file this run
    LAUF_NICHT_ERREICHT // in the run, but its turn did not come (a close request, no converter)
};

struct TeilPlan {
    TeilLauf lauf;
    bool nameOk;        // NAME.epn is a file name in the folder
    bool codeOk;        // CODE.epn is a file name in the folder
    bool gleich;        // NAME.epn and CODE.epn are one file name
    bool doppelt;       // an earlier piece of the run has the same NAME.epn
    int32_t doppeltMit; // ... the first of them, or 0
    bool codeDoppelt;   // another piece of the run has this CODE.epn: this one takes no file
                        // (after "Konvertieren" the first of them does, and is not marked)
    int32_t codeErster; // the first piece of the run with this CODE.epn (itself, often), or 0
    bool umweg;         // CODE.epn is the NAME.epn of another piece of the run (for the
                        // first of pieces with one code: for any of them)
    int32_t besitzer;   // the first piece of the table whose NAME.epn is this CODE.epn, or 0
    int32_t erster;     // the first piece of the table with this NAME.epn (itself, often)
    bool zielDa;        // NAME.epn was there before the run
    bool ersetzen;      // the new file may replace NAME.epn
    bool schuetzen;     // CODE.epn, the file of `besitzer`, is there: set aside for the run
    // CODE.epn was there before the run and is no piece's name: a numbered
    // file left from earlier, set aside for the run under the name `frueher`
    // (for the first piece of the run with this code).
    bool vorherDa;
    TextField<12> frueher;
    bool neu;   // after the run: the converter wrote CODE.epn
    bool leer;  // ... and it is empty: no result
    bool fremd; // NAME.epn answers as another file's short name: not the piece's
    // That other file's own name, NUL-padded; a longer one is cut and ends in "...".
    TextField<64> fremdName;
    bool abgebrochen; // the converter was ended while it made this piece
    TeilGrund grund;  // TEIL_OK, or why the piece does not end as NAME.epn
    int32_t fehler;   // the system's number, for TEIL_UMBENENNEN_FEHLER
    // For the first piece of a name: its NAME.epn was set aside for the run
    // under the name `alt` (the CODE.epn of piece `ausloeser`); a piece of the
    // run has replaced it (`ersetzt`).
    TextField<12> alt;
    int32_t ausloeser;
    bool ersetzt;
    // Where the piece's file lies when it is not under its name nor its code.
    TextField<12> ablage;
};

// The plan's storage, one record per entry of the table; nullptr when none
// can be had. releasePlan takes nullptr too.
TeilPlan *allocatePlan(const int32_t &count);
void releasePlan(TeilPlan *&plan);

// The converter's arguments for a code may stand on its command line: no
// character the command interpreter reads as its own, and no blank that
// would shift the arguments after it.
bool codeArgumentsSafe(const TextField<4> &code);

// The pieces of the run: every selected one for "Alle Konvertieren" (`alle`),
// for "Konvertieren" those whose code may go on the converter's line and is a
// file name; the others get their reason. Also decides which names and codes
// are file names in the folder.
void planAuswahl(PieceTable &table, TeilPlan *plan, const bool &alle);

// Which names and codes of the run meet: doppelt, codeDoppelt, codeErster,
// umweg, gleich, besitzer and erster. For "Konvertieren" a piece whose code an
// earlier piece of the run has is not run: its converter would write that
// piece's numbered file again. For "Alle Konvertieren" every piece of such a
// code is codeDoppelt: the one file is any of theirs. False when the memory
// for it cannot be had.
bool planNamen(PieceTable &table, TeilPlan *plan, const bool &alle);

// How many pieces of the run, with a usable name, have their NAME.epn there
// already (zielDa filled in).
int32_t planVorhanden(const TeilPlan *plan, const int32_t &count);

// How many pieces of the run have no NAME.epn of their own there (zielDa
// filled in): the ones "Nur neue" converts.
int32_t planNeue(const TeilPlan *plan, const int32_t &count);

// "Nur neue": every piece of the run whose NAME.epn is there is chosen no
// more (its `selected` 0); the others stay as they were. How many stay
// chosen.
int32_t planNurNeue(PieceTable &table, const TeilPlan *plan);

// After the user's answer: which pieces may replace their NAME.epn.
void planErsetzen(TeilPlan *plan, const int32_t &count, const bool &ja);

// After the run (neu, leer and abgebrochen filled in): why the piece does
// not end as NAME.epn, or TEIL_OK when its new file is to be renamed
// (TEIL_LEER_UMBENANNT: renamed too, as its name had no file).
TeilGrund endGrund(const TeilPlan &p);
