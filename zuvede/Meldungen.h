// What the user is told when something did not work: every text of the
// program's message boxes, put together here. One user action collects what
// went wrong in one Meldung, shown once at its end; an action that worked
// collects nothing and shows nothing.
#pragma once

#include "Befehl.h"
#include "TextField.h"

#include <cstdint>

enum {
    MELDUNG_LENGTH = 4096,
    // Pieces named one by one in a report; the rest are counted.
    MELDUNG_TEILE_MAX = 15,
    // Lines of a tool's output quoted, and characters of each.
    MELDUNG_ZEILEN_MAX = 5,
    MELDUNG_ZEILE_BREITE = 70
};

// The caption of every message box of the program.
extern const char meldungTitel[];

struct Meldung {
    TextField<MELDUNG_LENGTH> text; // text[1..length], a NUL after it
    int32_t length;
    int32_t teile;      // pieces reported so far
    int32_t zeilen;     // output lines quoted so far
    bool teileBegonnen; // the pieces' report has its heading
};

void meldungLeeren(Meldung &m);
bool meldungLeer(const Meldung &m);

// A tool that could not be started, neither through the interpreter nor by
// itself: its name, the system's error text and number.
void meldeStartFehler(Meldung &m, const Text &tool, const Text &systemText, const int32_t &code);

// The listing tool left no scratch file for area[1..k].
void meldeKeineAusgabe(Meldung &m, const AreaField &area, const int32_t &k);

// The listing tool's output for area[1..k] has no separator line. The lines
// it printed follow with meldeAusgabeZeile; meldeAusgabeEnde closes the
// report, saying the output was empty when no line came.
void meldeKeineTeileliste(Meldung &m, const AreaField &area, const int32_t &k);
void meldeAusgabeZeile(Meldung &m, const Text &line, const int32_t &n);
void meldeAusgabeEnde(Meldung &m);

// area[1..k] holds a character, at position `at`, that the command
// interpreter would read as its own.
void meldeBereichAbgelehnt(Meldung &m, const AreaField &area, const int32_t &k, const int32_t &at);

// The output folder folderPath[1..n] could not be made.
void meldeOrdnerFehler(Meldung &m, const Text &folderPath, const int32_t &n, const Text &systemText,
                       const int32_t &code);

// Why a selected piece did not end as FOLDER\NAME.epn.
enum TeilGrund {
    TEIL_KEINE_DATEI,       // the converter made no numbered file
    TEIL_NAME_BELEGT,       // NAME.epn is there already; both files stay
    TEIL_NAME_ABGELEHNT,    // the name is no file name in the folder
    TEIL_CODE_ABGELEHNT,    // the code is no file name in the folder
    TEIL_CODE_BEFEHLSZEILE, // the code may not stand on a command line: not converted
    TEIL_UMBENENNEN_FEHLER  // the system refused the rename
};

// One piece of the pieces' report for the folder folderPath[1..n]: its name
// name[1..h] and code, the reason, and for TEIL_UMBENENNEN_FEHLER the
// system's text and number. After MELDUNG_TEILE_MAX pieces the rest are
// only counted; meldeTeileEnde says how many more there were.
void meldeTeil(Meldung &m, const Text &folderPath, const int32_t &n, const Text &name,
               const int32_t &h, const TextField<4> &code, const TeilGrund &grund,
               const Text &systemText, const int32_t &systemCode);
void meldeTeileEnde(Meldung &m);
