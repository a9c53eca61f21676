// The time stamp the directory search reports for an entry, and its
// conversion into the calendar fields of the entry's record.
#pragma once

#include "DirSuche.h"

#include <windows.h>

// A directory reports its creation time when it has one (either half not
// zero), else its last-write time; every other entry its last-write time.
FILETIME entryStamp(const DWORD &attributes, const FILETIME &creation, const FILETIME &lastWrite);

// Year to second of the stamp in local time into info. When the system
// cannot convert it, all six are 0 and the error hook gets the system's
// error code with the tag "SYSLIB-1".
void stampToCalendar(const FILETIME &stamp, DirEntryInfo &info);
