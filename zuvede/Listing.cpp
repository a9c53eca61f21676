#include "Listing.h"

#include <cstdint>
#include <cstring>

bool listingOpen(ListingFile &f, const Text &path) {
    f.file = std::fopen(path.at, "rb");
    f.pos = 0;
    f.end = 0;
    f.drained = false;
    f.lastLine = nullptr;
    f.lastKept = LINE_LENGTH;
    f.width = LINE_LENGTH;
    f.separatorSeen = false;
    return f.file != nullptr;
}

namespace {

bool refill(ListingFile &f) {
    if (f.drained)
        return false;
    const size_t got = std::fread(f.buffer, 1, sizeof f.buffer, f.file);
    if (got == 0) {
        f.drained = true;
        return false;
    }
    f.pos = 0;
    f.end = got;
    return true;
}

// The first LF in [at, end), or end. Four bytes at a time: a word holds an
// LF exactly when (w ^ 0x0A0A0A0A) has a zero byte.
const char *findLineFeed(const char *at, const char *end) {
    while (end - at >= 4) {
        uint32_t w;
        std::memcpy(&w, at, 4);
        w ^= 0x0A0A0A0Au;
        if (((w - 0x01010101u) & ~w & 0x80808080u) != 0)
            break;
        at += 4;
    }
    while (at < end && *at != '\n')
        ++at;
    return at;
}

} // namespace

bool listingReadLine(ListingFile &f, ListingLine &line) {
    int32_t kept = 0;
    bool textEnded = false; // a CR or the 256th character has been passed
    bool started = false;
    for (;;) {
        if (f.pos == f.end && !refill(f)) {
            if (!started)
                return false;
            break; // a last line without a line end
        }
        started = true;
        const char *at = f.buffer + f.pos;
        const size_t avail = f.end - f.pos;
        const char *segmentEnd = findLineFeed(at, at + avail);
        const bool lf = segmentEnd < at + avail;
        if (!textEnded) {
            // Copies up to a CR, at most `width` positions in all. A loop of
            // its own, on locals: the lines are short, and a library call per
            // line costs more than the copy.
            const int32_t width = f.width;
            const char *stop = segmentEnd;
            if (stop - at > width - kept)
                stop = at + (width - kept);
            char *to = line.ch + kept;
            const char *from = at;
            while (from < stop && *from != '\r')
                *to++ = *from++;
            kept = static_cast<int32_t>(to - line.ch);
            textEnded = from < stop || kept == width; // stopped at a CR, or full
        }
        f.pos = static_cast<size_t>(segmentEnd - f.buffer);
        if (lf) {
            f.pos += 1; // the LF
            break;
        }
    }
    const int32_t dirty = &line == f.lastLine ? f.lastKept : f.width;
    if (dirty > kept)
        std::memset(line.ch + kept, ' ', static_cast<size_t>(dirty - kept));
    f.lastLine = &line;
    f.lastKept = kept;
    return true;
}

bool listingRewind(ListingFile &f) {
    if (std::fseek(f.file, 0, SEEK_SET) != 0)
        return false;
    std::clearerr(f.file);
    f.lastLine = nullptr;
    f.pos = 0;
    f.end = 0;
    f.drained = false;
    return true;
}

bool listingClose(ListingFile &f) {
    const bool closed = std::fclose(f.file) == 0;
    f.file = nullptr;
    return closed;
}

LineKind classifyLine(const ListingLine &line, const bool &separatorSeen) {
    if (textEquals(line.text(21, 24), 4, lit("----"), 4))
        return LINE_SEPARATOR;
    if (!separatorSeen)
        return LINE_HEADER;
    if (line.pos(26) == ' ')
        return LINE_FILLER;
    return LINE_PIECE;
}

namespace {

// One pass over the file from where it stands: counts every piece line and
// stores those that fit.
void readPass(ListingFile &f, PieceTable &table, ListingLine &line) {
    bool separatorSeen = false;
    f.separatorSeen = false;
    table.count = 0;
    while (listingReadLine(f, line)) {
        switch (classifyLine(line, separatorSeen)) {
        case LINE_SEPARATOR:
            separatorSeen = true;
            f.separatorSeen = true;
            break;
        case LINE_HEADER:
        case LINE_FILLER:
            break;
        case LINE_PIECE:
            if (table.count == INT32_MAX)
                break; // more lines than a count can hold; the rest is not counted
            table.count += 1;
            if (table.count <= table.capacity) {
                PieceEntry &entry = pieceEntry(table, table.count);
                assignRange(entry.pieceName.ref(), 1, 20, line.text(), 1, 20);
                assignRange(entry.pieceCode.ref(), 1, 3, line.text(), 22, 24);
                entry.pieceCode.pos(4) = line.pos(26);
            }
            break;
        }
    }
}

} // namespace

ListingResult readListing(ListingFile &f, PieceTable &table, int32_t &passes) {
    ListingLine line;
    passes = 0;
    f.width = PIECE_LINE_WIDTH;
    f.lastLine = nullptr;
    for (;;) {
        readPass(f, table, line);
        passes += 1;
        if (table.count <= table.capacity) {
            f.width = LINE_LENGTH;
            return LISTING_READ;
        }
        // Allocate the larger table before letting go of the old one: when no
        // storage can be had, the pieces already held are kept and shown.
        PieceEntry *grown =
            table.count > INT32_MAX - 100 ? nullptr : allocateEntries(table.count + 100);
        if (grown == nullptr) {
            table.count = table.capacity;
            f.width = LINE_LENGTH;
            return LISTING_OUT_OF_STORE;
        }
        releaseEntries(table.entries);
        table.entries = grown;
        table.capacity = table.count + 100;
        table.count = 0;
        if (!listingRewind(f))
            return LISTING_REWIND_FAILED;
    }
}
