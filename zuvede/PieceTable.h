// The conversion state shared by the dialog's handlers: the chosen data area
// and the pieces of its listing.
#pragma once

#include "TextField.h"

#include <cstdint>

// One piece of the current listing, its fields back to back.
struct PieceEntry {
    TextField<20> pieceName; // listing columns 1-20
    TextField<4> pieceCode;  // listing columns 22-24, then 26
    uint8_t selected;        // 1: convert at the next click
};

// Entries 1..capacity are allocated, 1..count hold the listing's pieces.
struct PieceTable {
    int32_t capacity;
    int32_t count;
    PieceEntry *entries;
};

PieceEntry &pieceEntry(PieceTable &table, const int32_t &i);

// Allocates storage for `capacity` entries without a fatal error: nullptr
// when the allocator has none, or a test's limit says so (TestHooks.h).
// releaseEntries takes nullptr too.
PieceEntry *allocateEntries(const int32_t &capacity);
void releaseEntries(PieceEntry *&entries);
