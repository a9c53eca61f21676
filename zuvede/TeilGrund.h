// Why a piece of a conversion does not end under its name, and why pieces
// got no file when the cause lies around them: what the plan and the file
// rules decide and the texts tell, on its own so that they need no text.
#pragma once

#include <cstdint>

// Why a piece did not end as FOLDER\NAME.epn. TEIL_OK: it did, or will.
enum TeilGrund {
    TEIL_OK = 0,
    TEIL_CODE_BEFEHLSZEILE, // the code may not stand on the converter's line: not converted
    TEIL_CODE_ABGELEHNT,    // the code is no file name in the folder
    TEIL_CODE_DOPPELT,      // another piece of the run has the same code: the file is not its own
    TEIL_KEINE_DATEI,       // the converter made no numbered file
    TEIL_KEINE_NEUE_DATEI,  // the numbered file there is one from before, not of this run
    TEIL_ABGEBROCHEN,       // the converter was ended while it made this piece
    TEIL_NAME_ABGELEHNT,    // the name is no file name in the folder
    TEIL_NAME_DOPPELT,      // an earlier piece of the run has the same name
    TEIL_NAME_BELEGT,       // NAME.epn is there and may not be replaced
    TEIL_UMBENENNEN_FEHLER, // the system refused the rename
    TEIL_ABGELEGT,          // its file could not go back to its name: it lies under another
    TEIL_ABGEBROCHEN_WEG,  // ended while it made this piece; the file was in another's way: deleted
    TEIL_ABGEBROCHEN_LEER, // ended on this piece before it wrote a new file
    TEIL_LEER,             // the new file is empty: it stays under its code (or aside)
    TEIL_LEER_UMBENANNT,   // the new file is empty; its name had no file: renamed all the same
    TEIL_LEER_WEG,         // the new file is empty: deleted (a file from before, if any, is back)
    TEIL_NAME_KURZ,        // NAME.epn is another file's short name: not the piece's file
    TEIL_GRUENDE           // the number of reasons, TEIL_OK included
};

// Why the pieces that got no file got none, when the cause lies around them
// rather than in the pieces: the output folder and the data area, looked at
// once after the run.
enum UmfeldGrund {
    UMFELD_OK,         // both are as they were: the pieces' own cause
    UMFELD_ORDNER_WEG, // the output folder is gone
    UMFELD_GESPERRT,   // no file can be made in the output folder
    UMFELD_VOLL,       // the output folder's drive has (almost) no room left
    UMFELD_BEREICH_WEG // the data area answers no more
};

// What the look around the run found: the cause, the system's number where
// a file could not be made, and the bytes free on the output folder's drive
// when they were below the bound of a full drive (`freiKnapp`).
struct Umfeld {
    UmfeldGrund grund;
    int32_t fehler;
    bool freiKnapp;
    uint64_t frei;
};
