// libFuzzer target: any bytes as the scratch file, read into a piece table
// that starts small, as the dialog reads it.
#include "Listing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static char path[64] = "";
    if (path[0] == '\0')
        std::snprintf(path, sizeof path, "/tmp/zuvede_fuzz_%d.tmp", static_cast<int>(getpid()));
    std::FILE *f = std::fopen(path, "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    static ListingFile listing;
    if (!listingOpen(listing, Text{path, static_cast<int32_t>(std::strlen(path) + 1)}))
        return 0;
    PieceTable table = {1, 0, allocateEntries(1)};
    int32_t passes = 0;
    const ListingResult result = readListing(listing, table, passes);
    if (result == LISTING_REWIND_FAILED || table.count > table.capacity || table.count < 0 ||
        passes > 2)
        __builtin_trap();
    for (int32_t i = 1; i <= table.count; ++i) {
        const PieceEntry &e = pieceEntry(table, i);
        if (e.pieceCode.pos(4) == ' ') // a piece line never has a blank at 26
            __builtin_trap();
    }
    releaseEntries(table.entries);
    std::fclose(listing.file);
    return 0;
}
