/*
 * Picks the time that represents a directory entry, then splits it into local calendar fields.
 * Directories show their creation time, other entries their last write.
 */
#include "EntryStamp.h"

#include "FehlerMeld.h"

FILETIME entryStamp(const DWORD &attributes, const FILETIME &creation, const FILETIME &lastWrite) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return lastWrite;
    // An all-zero creation time counts as absent.
    if (creation.dwLowDateTime == 0 && creation.dwHighDateTime == 0)
        return lastWrite;
    return creation;
}

void stampToCalendar(const FILETIME &stamp, DirEntryInfo &info) {
    FILETIME local;
    SYSTEMTIME calendar;
    if (FileTimeToLocalFileTime(&stamp, &local) && FileTimeToSystemTime(&local, &calendar)) {
        info.year = static_cast<int16_t>(calendar.wYear);
        info.month = static_cast<int16_t>(calendar.wMonth);
        info.day = static_cast<int16_t>(calendar.wDay);
        info.hour = static_cast<int16_t>(calendar.wHour);
        info.minute = static_cast<int16_t>(calendar.wMinute);
        info.second = static_cast<int16_t>(calendar.wSecond);
        return;
    }
    // Read before any other call can overwrite the error code.
    const int32_t error = static_cast<int32_t>(GetLastError());
    // Month and day 0 occur in no real date, so a failed conversion stays recognizable. info.size
    // is untouched.
    info.year = info.month = info.day = info.hour = info.minute = info.second = 0;
    FehlerMeld(error, *"SYSLIB-1", 8);
}
