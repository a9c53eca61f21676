// The drive box and the data-area box: the drives found at the dialog's start
// join the drive box, and the chosen drive's data areas fill the area box.
// The probes and the read run in threads of their own (LaufwerkThreads.cpp).
#include "Konvert.h"
#include "DialogTasks.h"
#include "LaufwerkThreads.h"

#include "DlgAktiv.h"
#include "Klegro.h"
#include "resource.h"

#include <cstring>

namespace {

int32_t handleOf(HWND dialog) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(dialog));
}

// Makes the entry whose text equals text[1..length] byte for byte the box's
// selection. The box's own search will not do: it ignores case and follows
// the locale's collation, which takes "STRASSE" for the name spelt with a
// sharp s. CB_SETCURSEL sends no CBN_SELCHANGE.
void selectEqual(HWND box, const BoxText &text, const int16_t &length) {
    const LRESULT entries = SendMessageA(box, CB_GETCOUNT, 0, 0);
    BoxText item;
    for (LRESULT i = 0; i < entries; ++i) {
        const LRESULT n = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n == CB_ERR || n > BOX_TEXT_MAX)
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

// Adds "X:" to the sorted drive box, keeping the user's selection by its
// text. Under Wine CB_ADDSTRING moves the selection along when the new entry
// goes in before it; the text is checked all the same, and where it moved
// the entry is selected again (CB_SETCURSEL sends no CBN_SELCHANGE).
void addDrive(HWND dialog, const char &letter) {
    HWND box = GetDlgItem(dialog, IDC_LAUFWERK);
    BoxText chosen;
    int16_t chosenLength = 0;
    const bool hadSelection = boxSelection(box, chosen, chosenLength);
    const char entry[3] = {letter, ':', '\0'};
    SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    if (!hadSelection)
        return;
    BoxText now;
    int16_t nowLength = 0;
    if (boxSelection(box, now, nowLength) &&
        textEquals(now.text(), nowLength, chosen.text(), chosenLength))
        return;
    selectEqual(box, chosen, chosenLength);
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

// Adds the data areas the read found and reselects the area chosen last when
// the drive has one of its name.
INT_PTR listAreas(HWND dialog, const DriveRead &read) {
    HWND box = GetDlgItem(dialog, IDC_DATENBEREICH);
    const int16_t l = nlaenge(AreaSpec.text(3, AREA_LENGTH), AREA_LENGTH - 2);
    BoxText reselect;
    int16_t reselectLength = 0;
    bool remembered = false;
    const char *name = read.names;
    for (int32_t i = 0; i < read.count; ++i) {
        const int16_t n = static_cast<int16_t>(lstrlenA(name));
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (l > 0 && textEquals(AreaSpec.text(3, 2 + l), l, Text{name, n}, n)) {
            assignRange(reselect.ref(), 1, BOX_TEXT_MAX + 1, Text{name, n + 1}, 1, n + 1);
            reselectLength = n;
            remembered = true;
        }
        name += n + 1;
    }
    if (remembered)
        selectEqual(box, reselect, reselectLength);
    return 1;
}

INT_PTR showRead(HWND dialog, const DriveRead &read) {
    switch (read.result) {
    case READ_AREAS:
        return listAreas(dialog, read);
    case READ_DATA:
        return setSpecialArea(dialog, *"\\data\\");
    case READ_ROOT:
        return setSpecialArea(dialog, *"\\");
    default:
        return 1;
    }
}

// The selected drive's entry in search[1..], a NUL after it; false when
// there is none that could be a drive.
bool chosenDrive(HWND dialog, SearchText &search) {
    BoxText text;
    int16_t length = 0;
    // Drive entries are two characters; anything longer is not one of them.
    if (!boxSelection(GetDlgItem(dialog, IDC_LAUFWERK), text, length) || length > 2)
        return false;
    std::memcpy(search.ch, text.ch, static_cast<size_t>(length) + 1);
    return true;
}

// The drive box shows the drive whose data areas the box below shows: in
// the first moment of a read its controls still take input, and a drive
// chosen then is dropped with its notification.
void showDriveRead(HWND dialog, const SearchText &search) {
    HWND box = GetDlgItem(dialog, IDC_LAUFWERK);
    BoxText shown;
    int16_t shownLength = 0;
    if (boxSelection(box, shown, shownLength) &&
        textEquals(shown.text(), shownLength, search.text(), 2))
        return;
    BoxText read;
    assignRange(read.ref(), 1, BOX_TEXT_MAX + 1, search.text(), 1, 2);
    selectEqual(box, read, 2);
}

} // namespace

bool boxSelection(HWND box, BoxText &text, int16_t &length) {
    const LRESULT chosen = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return false;
    const LRESULT n = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
    if (n == CB_ERR || n > BOX_TEXT_MAX)
        return false;
    if (SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                     reinterpret_cast<LPARAM>(text.ch)) != n)
        return false;
    length = static_cast<int16_t>(n);
    return true;
}

void listDrives(HWND dialog) {
    beginProbes();
    TextField<256> drives;
    const DWORD got = GetLogicalDriveStringsA(256, drives.ch);
    // A larger answer would mean the buffer was left unwritten; it cannot
    // happen with 26 letters of 4 characters each.
    if (got == 0 || got > 255)
        return;
    const int32_t entries = (static_cast<int32_t>(got) + 3) / 4;
    HANDLE threads[26];
    DWORD count = 0;
    for (int32_t i = 1; i <= entries && i <= 26; ++i) {
        const int32_t at = 4 * i - 3;
        KleGro(drives.ref(at, at + 3), 2);
        TextField<3> root;
        assignRange(root.ref(), 1, 3, drives.text(at, at + 2), 1, 3);
        const char letter = root.pos(1);
        // A: and B: are listed without a probe: probing a floppy drive
        // would make it spin up.
        if (letter == 'A' || letter == 'B') {
            addDrive(dialog, letter);
            continue;
        }
        if (startProbe(dialog, root, threads[count])) {
            count += 1;
            continue;
        }
        // No thread to be had: this drive is probed here, as it always was.
        if (probeDrive(root))
            addDrive(dialog, letter);
    }
    awaitProbes(threads, count);
    // The answers of the probes that were done before the dialog first
    // shows go into the box now, also the last ones, whose ring may still
    // wait in the queue.
    runDialogTasks(dialog);
}

void onDriveFound(HWND dialog, const WPARAM &generation, const LPARAM &letter) {
    if (!isCurrentProbe(generation) || letter < 'A' || letter > 'Z')
        return;
    addDrive(dialog, static_cast<char>(letter));
}

INT_PTR onDriveChosen(HWND dialog) {
    SearchText search;
    if (!chosenDrive(dialog, search))
        return 1;
    SendDlgItemMessageA(dialog, IDC_DATENBEREICH, CB_RESETCONTENT, 0, 0);
    DlgAktiv(handleOf(dialog), IDC_DATENBEREICH, 1);
    DriveRead *read = newDriveRead(search);
    // Without even the record the drive cannot be read: the box stays empty.
    if (read == nullptr)
        return 1;
    const bool done = awaitRead(dialog, *read, Text{search.ch, nlaenge(search.text(), 2)});
    if (done)
        showDriveRead(dialog, search);
    const INT_PTR result = done ? showRead(dialog, *read) : 1;
    releaseRead(*read);
    return result;
}
