// One click of "Konvertieren" or "Alle Konvertieren", from the plan to the
// report, once the output folder is there: the program runs it with the
// system's services, the tests with a folder in memory. What is the system's
// or the user's (the files, the question, the converter, the request to
// end) goes through DateiDienste.
#pragma once

#include "BerichtModell.h"
#include "Dateiregeln.h"
#include "Meldungen.h"
#include "PieceTable.h"
#include "Teilplan.h"

#include <cstdint>

// What a click came to, for the caption.
struct ConversionRun {
    bool ran;          // the converter's turn came: the pieces are reported
    bool all;          // "Alle Konvertieren"; false after "Nur neue"
    int32_t chosen;    // the pieces chosen; after "Nur neue" those that stay chosen
    int32_t converted; // of the chosen, how many ended as NAME.epn
};

// A run killed in the output folder `o` (full path `fullPath`) left files
// aside: they come back, the empty names of the folder's own it left go,
// and m says what was done; nothing when there is no journal of one and no
// such name is left.
void putBackKilledRun(const DateiDienste &d, const DateiOrdner &o, const Text &fullPath,
                      Meldung &m);

// Where a click converts: the output folder, its full path for the
// messages, and the data area area[1..k].
struct ConversionPlace {
    DateiOrdner folder;
    Text fullPath;
    AreaField area;
    int32_t k;
};

// The click over the pieces of `table` marked `selected` (every one for
// "Alle Konvertieren", `all`), at `place`; `plan` holds a record for every
// entry of the table. Plans the run, puts back what a killed run left aside,
// asks once before converting again (after "Nur neue" it is a run of
// "Konvertieren" of the new pieces), sets the numbered files aside, runs the
// converter (once for the whole area, or once per piece until the user asks
// to end), judges and renames the new files, removes the empty ones, puts
// back what went aside, and reports every piece that did not end under its
// name in `report` (when it has room) or in m. Where pieces got no file,
// the output folder and the data area are looked at once: a cause found
// there is told instead of those pieces. Whatever failed or is to be told is
// in m; after a close request before the converter's turn, nothing runs and
// nothing is told.
void runConversion(const DateiDienste &d, const ConversionPlace &place, PieceTable &table,
                   TeilPlan *plan, const bool &all, Meldung &m, Bericht &report,
                   ConversionRun &run);
