#include "PieceTable.h"

#include "TestHooks.h"

#include <cstddef>
#include <new>

// Unchecked: i must lie in 1..capacity; i 1 is entries[0].
PieceEntry &pieceEntry(PieceTable &table, const int32_t &i) {
    return table.entries[i - 1];
}

PieceEntry *allocateEntries(const int32_t &capacity) {
    if (capacity <= 0)
        return nullptr;
    if (testHooks.pieceAllocationLimit >= 0 && capacity > testHooks.pieceAllocationLimit)
        return nullptr;
    return new (std::nothrow) PieceEntry[static_cast<std::size_t>(capacity)];
}

void releaseEntries(PieceEntry *&entries) {
    delete[] entries;
    // A second release then deletes nullptr, which does nothing.
    entries = nullptr;
}
