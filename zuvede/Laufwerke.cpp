// The drive box and the data-area box.
#include "Konvert.h"

#include "DirSuche.h"
#include "DlgAktiv.h"
#include "Klegro.h"
#include "resource.h"

namespace {

typedef TextField<260> SearchText;
typedef TextField<256> NameField;

int32_t handleOf(HWND dialog) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(dialog));
}

// True when the directory search finds an entry for search[1..length].
bool found(SearchText &search, const int16_t &length, const int16_t &filter) {
    int16_t status = 0;
    int16_t nameLength = length;
    int16_t attributes = filter;
    DirEntryInfo info;
    DirSuche(status, DIRSUCHE_FIRST, search.ref(), nameLength, attributes, info);
    return status == 0;
}

// Starts a search on search[1..length] in the name field; true when it finds
// an entry, whose name then stands in name[1..nameLength].
bool firstIn(NameField &name, int16_t &nameLength, const SearchText &search, const int16_t &length,
             const int16_t &filter) {
    assignRange(name.ref(), 1, length, search.text(), 1, length);
    int16_t status = 0;
    int16_t attributes = filter;
    DirEntryInfo info;
    nameLength = length;
    DirSuche(status, DIRSUCHE_FIRST, name.ref(), nameLength, attributes, info);
    return status == 0;
}

// The data-area box gets the one fixed entry of a drive of the other layout,
// selected and greyed.
INT_PTR setSpecialArea(HWND dialog, const char &entry) {
    SendDlgItemMessageA(dialog, IDC_DATENBEREICH, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(&entry));
    SendDlgItemMessageA(dialog, IDC_DATENBEREICH, CB_SETCURSEL, 0, 0);
    DlgAktiv(handleOf(dialog), IDC_DATENBEREICH, 0);
    return 0;
}

// Makes the entry whose text equals text[1..length] byte for byte the box's
// selection. The box's own search will not do: it ignores case and follows
// the locale's collation, which takes "STRASSE" for the name spelt with a
// sharp s.
void selectEqual(HWND box, const TextField<257> &text, const int16_t &length) {
    const LRESULT entries = SendMessageA(box, CB_GETCOUNT, 0, 0);
    TextField<257> item; // an entry's text and its NUL
    for (LRESULT i = 0; i < entries; ++i) {
        const LRESULT n = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n == CB_ERR || n > 256)
            continue;
        if (SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(item.ch)) != n)
            continue;
        if (textEquals(item.text(), static_cast<int32_t>(n), text.text(), length)) {
            SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

// Adds the sub-folders that the search has begun to return, in upper case,
// and reselects the area chosen last when the drive has one of its name.
INT_PTR listAreas(HWND dialog, NameField &name, int16_t &nameLength) {
    HWND box = GetDlgItem(dialog, IDC_DATENBEREICH);
    const int16_t l = nlaenge(AreaSpec.text(3, AREA_LENGTH), AREA_LENGTH - 2);
    TextField<257> entry; // the name and its NUL
    TextField<257> reselect;
    int16_t reselectLength = 0;
    bool remembered = false;
    int16_t status = 0;
    do {
        if (nameLength > 0 && name.pos(1) != '.') {
            KleGro(name.ref(), nameLength);
            assignRange(entry.ref(), 1, nameLength, name.text(), 1, nameLength);
            entry.pos(nameLength + 1) = '\0';
            SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.ch));
            if (l > 0 && textEquals(AreaSpec.text(3, 2 + l), l, name.text(), nameLength)) {
                assignRange(reselect.ref(), 1, 257, entry.text(), 1, 257);
                reselectLength = nameLength;
                remembered = true;
            }
        }
        int16_t attributes = 0;
        DirEntryInfo info;
        DirSuche(status, DIRSUCHE_NEXT, name.ref(), nameLength, attributes, info);
    } while (status == 0);
    if (remembered)
        selectEqual(box, reselect, reselectLength);
    return 1;
}

// A probe of a drive without media (an empty card reader, a CD drive) must
// fail quietly, not raise the system's "no disk" box. Only the probing thread
// is told so: the tools the program starts get the error mode it was started
// with.
struct StillerFehler {
    DWORD alt;
};

void stillBeginn(StillerFehler &s) {
    s.alt = GetThreadErrorMode();
    SetThreadErrorMode(s.alt | SEM_FAILCRITICALERRORS, nullptr);
}

void stillEnde(const StillerFehler &s) {
    SetThreadErrorMode(s.alt, nullptr);
}

void probeDrives(HWND dialog);
INT_PTR probeChosenDrive(HWND dialog);

} // namespace

void listDrives(HWND dialog) {
    StillerFehler still;
    stillBeginn(still);
    probeDrives(dialog);
    stillEnde(still);
}

INT_PTR onDriveChosen(HWND dialog) {
    StillerFehler still;
    stillBeginn(still);
    const INT_PTR result = probeChosenDrive(dialog);
    stillEnde(still);
    return result;
}

namespace {

void probeDrives(HWND dialog) {
    TextField<256> drives;
    const DWORD got = GetLogicalDriveStringsA(256, drives.ch);
    // A larger answer would mean the buffer was left unwritten; it cannot
    // happen with 26 letters of 4 characters each.
    if (got == 0 || got > 255)
        return;
    const int32_t entries = (static_cast<int32_t>(got) + 3) / 4;
    SearchText search;
    for (int32_t i = 1; i <= entries; ++i) {
        const int32_t at = 4 * i - 3;
        KleGro(drives.ref(at, at + 3), 2);
        const char letter = drives.pos(at);
        bool list = letter == 'A' || letter == 'B';
        if (!list) {
            concatRange(search.ref(), 1, 23,
                        {drives.text(at, at + 2), lit("userroot\\storage\\*.*")});
            list = found(search, 23, 16);
        }
        if (!list) {
            concatRange(search.ref(), 1, 8, {drives.text(at, at + 2), lit("*.ctl")});
            list = found(search, 8, 0);
        }
        if (!list)
            continue;
        drives.pos(at + 2) = '\0';
        SendDlgItemMessageA(dialog, IDC_LAUFWERK, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(&drives.pos(at)));
    }
}

INT_PTR probeChosenDrive(HWND dialog) {
    HWND drives = GetDlgItem(dialog, IDC_LAUFWERK);
    const LRESULT chosen = SendMessageA(drives, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return 1;
    SearchText search;
    // Drive entries are two characters; anything that would not fit the
    // search text is not one of them.
    const LRESULT length = SendMessageA(drives, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
    if (length == CB_ERR || length > 2)
        return 1;
    if (SendMessageA(drives, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                     reinterpret_cast<LPARAM>(search.ch)) == CB_ERR)
        return 1;
    SendDlgItemMessageA(dialog, IDC_DATENBEREICH, CB_RESETCONTENT, 0, 0);
    DlgAktiv(handleOf(dialog), IDC_DATENBEREICH, 1);

    NameField name;
    int16_t nameLength = 0;
    assignRange(search.ref(), 3, 23, lit("\\userroot\\storage\\*.*"), 1, 21);
    if (firstIn(name, nameLength, search, 23, 16))
        return listAreas(dialog, name, nameLength);
    assignRange(search.ref(), 4, 14, lit("storage\\*.*"), 1, 11);
    if (firstIn(name, nameLength, search, 14, 16))
        return listAreas(dialog, name, nameLength);
    assignRange(search.ref(), 4, 12, lit("login.ctl"), 1, 9);
    if (firstIn(name, nameLength, search, 12, 0))
        return setSpecialArea(dialog, *"\\data\\");
    assignRange(search.ref(), 4, 12, lit("piece.ctl"), 1, 9);
    if (firstIn(name, nameLength, search, 12, 0))
        return setSpecialArea(dialog, *"\\");
    return 1;
}

} // namespace
