// Reading a 100 000-piece listing into the piece table (from capacity 1, so
// with the growth's re-read) against a bare line split of the same file.
#include "Bench.h"

#include "Listing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main() {
    const char *path = "bench_listing.tmp";
    {
        std::string s = "CTLLIST Bereich BENCH\r\nTeilebezeichner      Code\r\n" +
                        std::string(40, '-') + "\r\n";
        char name[24], line[96];
        for (int i = 1; i <= 100000; ++i) {
            std::snprintf(name, sizeof name, "TEIL-%07d", i);
            std::snprintf(line, sizeof line, "%-20s %03d %d  12.03.1999  TORVIN\r\n", name,
                          i % 1000, i % 10);
            s += line;
            if (i % 50 == 0)
                s += "   Zwischensumme\r\n";
        }
        std::FILE *f = std::fopen(path, "wb");
        std::fwrite(s.data(), 1, s.size(), f);
        std::fclose(f);
    }
    // The two are measured in turns, and the fastest round of each counts:
    // the machine's noise only ever adds time.
    const int rounds = 15;
    static ListingFile listing;
    int32_t count = 0;
    size_t lines = 0;
    double read = 1e9, bare = 1e9;
    for (int r = 0; r < rounds; ++r) {
        double t0 = now();
        PieceTable table = {1, 0, allocateEntries(1)};
        listingOpen(listing, Text{path, int32_t(std::strlen(path) + 1)});
        int32_t passes = 0;
        readListing(listing, table, passes);
        std::fclose(listing.file);
        count = table.count;
        releaseEntries(table.entries);
        const double t1 = now();
        if (t1 - t0 < read)
            read = t1 - t0;

        std::FILE *f = std::fopen(path, "rb");
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        std::vector<char> all(size_t(size) + 1);
        const size_t got = std::fread(all.data(), 1, size_t(size), f);
        std::fclose(f);
        lines = 0;
        for (const char *at = all.data(), *end = all.data() + got; at < end;) {
            const char *lf = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
            ++lines;
            at = lf == nullptr ? end : lf + 1;
        }
        const double t2 = now();
        if (t2 - t1 < bare)
            bare = t2 - t1;
    }
    std::remove(path);
    char detail[128];
    std::snprintf(detail, sizeof detail, "%d pieces of %zu lines, fastest of %d rounds", int(count),
                  lines, rounds);
    report("listing-read", read, bare, 2.0, detail);
    return count == 100000 ? 0 : 1;
}
