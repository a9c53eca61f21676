#include "DirSuche.h"

#include "AliasRule.h"
#include "EntryStamp.h"

#include <windows.h>

namespace {

// The one search of the calling thread: each thread has a search of its
// own, so that drives can be probed side by side. A thread closes its search
// (mode 3) before it ends; the handle would stay open otherwise.
thread_local HANDLE searchHandle = INVALID_HANDLE_VALUE;
thread_local bool searchOpen = false;
thread_local int32_t savedFilter = 0;
thread_local WIN32_FIND_DATAA entry;
thread_local bool aliasOptionRead = false;
thread_local int32_t aliasOption = 0;

void closeSearch() {
    FindClose(searchHandle);
    searchHandle = INVALID_HANDLE_VALUE;
    searchOpen = false;
}

// Copies a name from the system's entry record into name[1..], up to its NUL,
// at most 260 characters, and never past the field's declared length.
int16_t copyName(const TextRef &name, const char *from) {
    const int32_t limit = name.len < 260 ? name.len : 260;
    int32_t n = 0;
    while (n < limit && from[n] != '\0') {
        name.at[n] = from[n];
        ++n;
    }
    return static_cast<int16_t>(n);
}

void chooseName(const TextRef &name, int16_t &nameLength) {
    if (!aliasOptionRead) {
        int32_t value = 0;
        aliasOption = OptLesen(lit("OPTIONS"), 7, lit("SHOW_ALIAS"), 10, value) == 0 ? 0 : value;
        aliasOptionRead = true;
    }
    const bool hasShort = entry.cAlternateFileName[0] != '\0';
    if (aliasOption != 0) {
        nameLength = copyName(name, hasShort ? entry.cAlternateFileName : entry.cFileName);
        return;
    }
    nameLength = copyName(name, entry.cFileName);
    if (!hasShort)
        return;
    if (shortNameReplaces(Text{name.at, name.len}, nameLength))
        nameLength = copyName(name, entry.cAlternateFileName);
}

void fillInfo(int16_t &attributes, DirEntryInfo &info) {
    stampToCalendar(entryStamp(entry.dwFileAttributes, entry.ftCreationTime, entry.ftLastWriteTime),
                    info);
    info.size = static_cast<int32_t>(entry.nFileSizeLow);
    attributes = static_cast<int16_t>(entry.dwFileAttributes & 0xFFFF);
}

bool accepted() {
    return savedFilter == 0 || (entry.dwFileAttributes & static_cast<DWORD>(savedFilter)) != 0;
}

// Skips to an accepted entry and hands it back; a failed request for the
// next entry closes the search.
void selectEntry(int16_t &status, const TextRef &name, int16_t &nameLength, int16_t &attributes,
                 DirEntryInfo &info) {
    while (!accepted()) {
        if (!FindNextFileA(searchHandle, &entry)) {
            status = GetLastError() == ERROR_NO_MORE_FILES ? 1 : 3;
            closeSearch();
            return;
        }
    }
    chooseName(name, nameLength);
    fillInfo(attributes, info);
}

void startSearch(int16_t &status, const TextRef &name, int16_t &nameLength, int16_t &attributes,
                 DirEntryInfo &info) {
    if (searchOpen)
        closeSearch();
    // The pattern: name[1..k], k no more than nameLength, the field's
    // declared length or 259; nothing after the field is read.
    char pattern[260];
    int32_t k = nameLength < 259 ? nameLength : 259;
    if (k > name.len)
        k = name.len;
    for (int32_t i = 0; i < 260; ++i)
        pattern[i] = i < k ? name.at[i] : ' ';
    pattern[k < 0 ? 0 : k] = '\0';
    searchHandle = FindFirstFileA(pattern, &entry);
    if (searchHandle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_NO_MORE_FILES) {
        GetShortPathNameA(pattern, pattern, 260);
        searchHandle = FindFirstFileA(pattern, &entry);
    }
    if (searchHandle == INVALID_HANDLE_VALUE) {
        status = GetLastError() == ERROR_NO_MORE_FILES ? 1 : 2;
        return;
    }
    searchOpen = true;
    savedFilter = static_cast<int32_t>(attributes); // widened with its sign
    selectEntry(status, name, nameLength, attributes, info);
}

void nextEntry(int16_t &status, const TextRef &name, int16_t &nameLength, int16_t &attributes,
               DirEntryInfo &info) {
    if (!searchOpen) {
        status = 4;
        return;
    }
    if (!FindNextFileA(searchHandle, &entry)) {
        const DWORD error = GetLastError();
        status = error == ERROR_NO_MORE_FILES ? 1 : error == ERROR_INVALID_HANDLE ? 4 : 3;
        closeSearch();
        return;
    }
    selectEntry(status, name, nameLength, attributes, info);
}

} // namespace

void DirSuche(int16_t &status, const int16_t &mode, const TextRef &name, int16_t &nameLength,
              int16_t &attributes, DirEntryInfo &info) {
    status = 0;
    switch (mode) {
    case DIRSUCHE_FIRST:
        startSearch(status, name, nameLength, attributes, info);
        return;
    case DIRSUCHE_NEXT:
        nextEntry(status, name, nameLength, attributes, info);
        return;
    case DIRSUCHE_CLOSE:
        if (searchOpen)
            closeSearch();
        return;
    default:
        status = 3;
        return;
    }
}
