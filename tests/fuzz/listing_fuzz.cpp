// libFuzzer target: any bytes as the scratch file. The line reader must give
// the lines a plain model of the rules gives, and the piece table read from
// capacity 1 must stay within its storage.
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
    const Text name{path, static_cast<int32_t>(std::strlen(path) + 1)};
    if (!listingOpen(listing, name))
        return 0;
    // The model: a line ends at its LF (or the end); its text ends at the
    // first CR and is cut at 256; blanks follow.
    ListingLine line;
    size_t at = 0;
    while (at < size) {
        char expected[LINE_LENGTH];
        std::memset(expected, ' ', sizeof expected);
        size_t kept = 0;
        bool ended = false;
        while (at < size && data[at] != '\n') {
            if (!ended && (data[at] == '\r' || kept == LINE_LENGTH))
                ended = true;
            if (!ended)
                expected[kept++] = static_cast<char>(data[at]);
            ++at;
        }
        if (at < size)
            ++at; // the LF
        if (!listingReadLine(listing, line) || std::memcmp(line.ch, expected, LINE_LENGTH) != 0)
            __builtin_trap();
    }
    if (listingReadLine(listing, line))
        __builtin_trap(); // a line the model does not have
    if (!listingRewind(listing))
        __builtin_trap();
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
