/*
 * Allocates the piece table's entries without throwing, reaches them by an index from 1, and frees
 * them.
 */
#include "PieceTable.h"

#include <cstddef>
#include <new>

int32_t pieceAllocationLimit = -1;

// Unchecked: i must lie in 1..capacity; i 1 is entries[0].
PieceEntry &pieceEntry(PieceTable &table, const int32_t &i) {
    return table.entries[i - 1];
}

PieceEntry *allocateEntries(const int32_t &capacity) {
    if (capacity <= 0)
        return nullptr;
    if (pieceAllocationLimit >= 0 && capacity > pieceAllocationLimit)
        return nullptr;
    return new (std::nothrow) PieceEntry[static_cast<std::size_t>(capacity)];
}

void releaseEntries(PieceEntry *&entries) {
    delete[] entries;
    // A second release then deletes nullptr, which does nothing.
    entries = nullptr;
}
