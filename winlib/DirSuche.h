// Directory search: one walk through the entries of a directory that match a
// wildcard pattern, one entry per call. Each thread has exactly one search;
// starting a new one ends the old one. A thread that ends with its search
// open leaves the system's search handle open: close it (mode 3) first.
#pragma once

#include "TextField.h"

#include <cstdint>

struct DirEntryInfo {
    int32_t size; // low 32 bits of the size in bytes
    int16_t year;
    int16_t month;
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
};

enum {
    DIRSUCHE_FIRST = 1, // start a search, return its first matching entry
    DIRSUCHE_NEXT = 2,  // return the next matching entry
    DIRSUCHE_CLOSE = 3  // close the search
};

// status: 0 an entry came back; 1 no (further) entry; 2 the search did not
// start; 3 a request for the next entry failed, or an unknown mode; 4 mode 2
// without an open search.
// Mode 1 takes the pattern in name[1..nameLength] and the attribute filter in
// attributes (0: every entry; otherwise an entry with a bit in common). On
// success name[1..nameLength] holds the entry's name; the positions after it
// keep what they held.
void DirSuche(int16_t &status, const int16_t &mode, const TextRef &name, int16_t &nameLength,
              int16_t &attributes, DirEntryInfo &info);

// The settings hook: nonzero when the setting exists, its value in value.
// There is no settings store behind it: every setting is absent.
int32_t OptLesen(const Text &section, const int32_t &sectionLength, const Text &key,
                 const int32_t &keyLength, int32_t &value);
