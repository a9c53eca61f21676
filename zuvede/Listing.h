// Reading the listing tool's output from the scratch file, line by line, into
// the piece table.
//
// The listing, by the positions of a 256-character line:
//   1-20   piece name
//   21-24  "----" on the separator line that ends the header
//   22-24  first three characters of the piece code
//   26     fourth character of the code; a blank on every line after the
//          separator that is not a piece
#pragma once

#include "PieceTable.h"
#include "TextField.h"

#include <cstdio>

enum { LINE_LENGTH = 256, PIECE_LINE_WIDTH = 26, LISTING_BUFFER = 64 * 1024 };

typedef TextField<LINE_LENGTH> ListingLine;

// The scratch file opened for sequential reading, with its own buffer.
struct ListingFile {
    std::FILE *file;
    size_t pos;
    size_t end;
    bool drained; // end of file or a read error has been seen
    // The line field filled last and how many of its first positions may
    // hold other than blanks: a following line into the same field only
    // blanks what the earlier one wrote.
    const ListingLine *lastLine;
    int32_t lastKept;
    // How many positions of the line the reader keeps up to date: 256 for
    // whole lines, 26 while the piece table is read (nothing after position
    // 26 is looked at there).
    int32_t width;
    // The last pass of readListing met the separator line: the file is a
    // listing, whether or not any piece follows.
    bool separatorSeen;
    char buffer[LISTING_BUFFER];
};

// Opens an existing file; false when it is missing or cannot be opened. The
// path is a text that ends in its NUL.
bool listingOpen(ListingFile &f, const Text &path);

// The next line: its characters up to the first CR or LF, at most 256, then
// blanks. A line ends at its LF; from a CR to the LF nothing is kept. False at
// the end of the file or on a read error, which end the reading alike.
bool listingReadLine(ListingFile &f, ListingLine &line);

// Back to the first line. False when the file cannot be rewound.
bool listingRewind(ListingFile &f);

// Closes the file. False when that fails.
bool listingClose(ListingFile &f);

enum LineKind { LINE_SEPARATOR, LINE_HEADER, LINE_FILLER, LINE_PIECE };

LineKind classifyLine(const ListingLine &line, const bool &separatorSeen);

enum ListingResult {
    LISTING_READ,         // count pieces stored
    LISTING_OUT_OF_STORE, // the table could not grow: count is what it holds
    LISTING_REWIND_FAILED // fatal: the file could not be read again
};

// Reads the whole listing into the table. A pass that finds the table too
// small counts to the end, grows it to count + 100 and reads once more from
// the start. `passes` receives the number of passes made.
ListingResult readListing(ListingFile &f, PieceTable &table, int32_t &passes);
