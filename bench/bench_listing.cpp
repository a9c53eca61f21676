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
    // The two are measured in turns, and the figure is the median of the
    // rounds' ratios: a round takes some 30 ms, which the machine's noise
    // easily doubles, on either side. The read makes two passes by design
    // (from capacity 1 the table grows once, then the file is read again),
    // so the figure per pass is shown as well.
    const int rounds = 41;
    static ListingFile listing;
    int32_t count = 0, passes = 0;
    size_t lines = 0;
    const auto read = [&] {
        const double t0 = now();
        PieceTable table = {1, 0, allocateEntries(1)};
        listingOpen(listing, Text{path, int32_t(std::strlen(path) + 1)});
        readListing(listing, table, passes);
        std::fclose(listing.file);
        count = table.count;
        releaseEntries(table.entries);
        return now() - t0;
    };
    const auto bare = [&] {
        const double t0 = now();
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
        return now() - t0;
    };
    const Rounds r = interleave(rounds, read, bare);
    std::remove(path);
    char detail[100];
    std::snprintf(detail, sizeof detail, "%d pieces of %zu lines in %d passes", int(count), lines,
                  int(passes));
    reportRounds("listing-read", r, 2.0, detail);
    const int32_t p = passes > 0 ? passes : 1;
    std::printf("ratio listing-read-per-pass %.2f aim %.1f\n", r.median / p, 1.2);
    std::printf("  listing-read-per-pass: %.3f s a pass against %.3f s (one of %d passes)\n",
                r.secondsA / p, r.secondsB, int(p));
    return count == 100000 ? 0 : 1;
}
