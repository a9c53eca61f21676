// The drive box and the data-area box. The drives are probed, and the chosen
// drive is read, in threads of their own: a drive that takes long to answer
// (a mapped network drive that reconnects, or one that is gone) holds back
// neither the dialog nor another drive.
//
// Under Wine two things still wait for such a drive, whichever thread reads
// it. The wineserver opens every file and folder itself, one at a time:
// while it opens a folder of the slow drive (for FindFirstFileA, some nine
// look-ups of its path), no thread of any Wine process gets an answer from
// it, and no window answers a message. And a process reads one folder at a
// time (Wine's NtQueryDirectoryFile holds a lock of the process while it
// reads a folder and the attributes of its entries), so a search on another
// drive waits while the slow drive's folder is read; name look-ups do not.
#include "Konvert.h"

#include "DirSuche.h"
#include "DlgAktiv.h"
#include "Klegro.h"
#include "ProgStart.h"
#include "resource.h"

#include <cstring>
#include <new>

namespace {

typedef TextField<260> SearchText;
typedef TextField<256> NameField;

// How long the dialog's start waits for the probes, so that the drives that
// answer at once are in the box when it first shows: at most 300 ms, and once
// some have answered, no longer than a quiet spell after the last answer
// (60 ms, or three times as long as the first answer took, on a busy
// machine). The drives that answer at once do so close together; one still
// silent after that is a slow one, and it adds its drive when it answers.
const DWORD PROBE_WAIT_MS = 300;
const DWORD PROBE_QUIET_MS = 60;

// How long the read of the chosen drive may take before the dialog shows
// that it is busy.
const uint32_t READ_QUIET_MS = 250;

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

// Closes the calling thread's search, as every thread that searched does
// before it ends.
void closeSearch() {
    int16_t status = 0;
    int16_t nameLength = 0;
    int16_t attributes = 0;
    TextField<1> unused;
    DirEntryInfo info;
    DirSuche(status, DIRSUCHE_CLOSE, unused.ref(), nameLength, attributes, info);
}

// A probe of a drive without media (an empty card reader, a CD drive) must
// fail quietly, not raise the system's "no disk" box. Each thread that probes
// tells the system so for itself: the process's own error mode stays as the
// program was started with, and the tools it starts get that one.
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

// Makes the entry whose text equals text[1..length] byte for byte the box's
// selection. The box's own search will not do: it ignores case and follows
// the locale's collation, which takes "STRASSE" for the name spelt with a
// sharp s. CB_SETCURSEL sends no CBN_SELCHANGE.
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

// The text of the box's selected entry in text[1..length]; false when none is
// selected or its text would not fit.
bool selectionText(HWND box, TextField<257> &text, int16_t &length) {
    const LRESULT chosen = SendMessageA(box, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return false;
    const LRESULT n = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
    if (n == CB_ERR || n > 256)
        return false;
    if (SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                     reinterpret_cast<LPARAM>(text.ch)) != n)
        return false;
    length = static_cast<int16_t>(n);
    return true;
}

// ---- the probes at the dialog's start ----------------------------------

// The generation of the dialog's probes. A probe's answer names the
// generation it was started for; one that comes for an earlier dialog (whose
// window handle a later dialog may have got again) is dropped. The program
// has one dialog at a time: it is the dialog opened last that gets them.
WPARAM probeGeneration = 0;

// One drive's probe, in a thread of its own. The record is the thread's: it
// frees it before it ends.
struct LaufwerkProbe {
    HWND dialog;
    WPARAM generation;
    TextField<3> root; // "X:\"
};

// True when the drive holds one of the marks of a Gerber installation.
bool hasMark(const TextField<3> &root) {
    SearchText search;
    concatRange(search.ref(), 1, 23, {root.text(), lit("userroot\\storage\\*.*")});
    if (found(search, 23, 16))
        return true;
    concatRange(search.ref(), 1, 8, {root.text(), lit("*.ctl")});
    return found(search, 8, 0);
}

// True when the drive holds a mark; the calling thread's search is closed
// again.
bool probeDrive(const TextField<3> &root) {
    StillerFehler still;
    stillBeginn(still);
    const bool listed = hasMark(root);
    closeSearch();
    stillEnde(still);
    return listed;
}

// The probe thread: a drive to be listed goes to the dialog as a posted
// WM_LAUFWERK_GEFUNDEN. A dialog that is gone meanwhile gets nothing.
DWORD WINAPI probeThread(LPVOID parameter) {
    LaufwerkProbe *probe = static_cast<LaufwerkProbe *>(parameter);
    if (probeDrive(probe->root))
        PostMessageA(probe->dialog, WM_LAUFWERK_GEFUNDEN, probe->generation,
                     static_cast<LPARAM>(static_cast<unsigned char>(probe->root.pos(1))));
    delete probe;
    return 0;
}

// Adds "X:" to the sorted drive box, keeping the user's selection by its
// text. Under Wine CB_ADDSTRING moves the selection along when the new entry
// goes in before it; the text is checked all the same, and where it moved
// the entry is selected again (CB_SETCURSEL sends no CBN_SELCHANGE).
void addDrive(HWND dialog, const char &letter) {
    HWND box = GetDlgItem(dialog, IDC_LAUFWERK);
    TextField<257> chosen;
    int16_t chosenLength = 0;
    const bool hadSelection = selectionText(box, chosen, chosenLength);
    const char entry[3] = {letter, ':', '\0'};
    SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    if (!hadSelection)
        return;
    TextField<257> now;
    int16_t nowLength = 0;
    if (selectionText(box, now, nowLength) &&
        textEquals(now.text(), nowLength, chosen.text(), chosenLength))
        return;
    selectEqual(box, chosen, chosenLength);
}

// Starts the probe of one drive; false when no thread could be had.
bool startProbe(HWND dialog, const TextField<3> &root, HANDLE &thread) {
    LaufwerkProbe *probe = new (std::nothrow) LaufwerkProbe;
    if (probe == nullptr)
        return false;
    probe->dialog = dialog;
    probe->generation = probeGeneration;
    probe->root = root;
    thread = CreateThread(nullptr, 0, probeThread, probe, 0, nullptr);
    if (thread != nullptr)
        return true;
    delete probe;
    return false;
}

// Waits a moment for the probes (see PROBE_WAIT_MS) and closes their
// handles; the probes run on. The answers of those that are done meanwhile go
// into the box at once.
void awaitProbes(HWND dialog, HANDLE *threads, const DWORD &count) {
    HANDLE running[26];
    DWORD n = 0;
    for (DWORD i = 0; i < count && i < 26; ++i)
        running[n++] = threads[i];
    const DWORD start = GetTickCount();
    DWORD quiet = 0; // 0 until the first probe has answered
    DWORD last = start;
    while (n > 0) {
        const DWORD now = GetTickCount();
        if (now - start >= PROBE_WAIT_MS || (quiet != 0 && now - last >= quiet))
            break;
        DWORD limit = PROBE_WAIT_MS - (now - start);
        if (quiet != 0 && quiet - (now - last) < limit)
            limit = quiet - (now - last);
        const DWORD r = WaitForMultipleObjects(n, running, FALSE, limit);
        if (r >= WAIT_OBJECT_0 + n)
            break; // the time is up, or the wait failed
        running[r - WAIT_OBJECT_0] = running[n - 1];
        n -= 1;
        last = GetTickCount();
        if (quiet == 0)
            quiet = 3 * (last - start) > PROBE_QUIET_MS ? 3 * (last - start) : PROBE_QUIET_MS;
    }
    for (DWORD i = 0; i < count; ++i)
        CloseHandle(threads[i]);
    MSG msg;
    while (PeekMessageA(&msg, dialog, WM_LAUFWERK_GEFUNDEN, WM_LAUFWERK_GEFUNDEN, PM_REMOVE))
        onDriveFound(dialog, msg.wParam, msg.lParam);
}

// ---- the read of the chosen drive --------------------------------------

enum LeseErgebnis {
    LESEN_NICHTS,   // no mark: the area box stays empty
    LESEN_BEREICHE, // data areas, in namen
    LESEN_DATA,     // login.ctl: the one entry "\data\"
    LESEN_WURZEL    // piece.ctl: the one entry "\"
};

// The read of the chosen drive: the four probes and the walk through its
// data areas, in a thread of its own. The record belongs to the dialog's
// handler and to the thread together; whichever is done with it last frees it
// (anteile counts those that still hold it). The handler gives it up early
// when the user closes the dialog meanwhile; the thread then finishes alone.
struct LaufwerkLesen {
    volatile LONG anteile;
    SearchText search; // the drive, "X:", in [1..2]
    LeseErgebnis ergebnis;
    // The data areas' names in upper case, each followed by its NUL: anzahl
    // names in namen[0..belegt-1], room for groesse bytes.
    char *namen;
    int32_t belegt;
    int32_t groesse;
    int32_t anzahl;
};

void abgeben(LaufwerkLesen *lesen) {
    if (InterlockedDecrement(&lesen->anteile) != 0)
        return;
    delete[] lesen->namen;
    delete lesen;
}

// Appends name[1..length] and its NUL, the storage growing as needed. False
// when no more can be had: that name is not listed.
bool keepName(LaufwerkLesen &lesen, const NameField &name, const int16_t &length) {
    const int32_t needed = lesen.belegt + length + 1;
    if (needed > lesen.groesse) {
        int32_t groesse = lesen.groesse > 0 ? 2 * lesen.groesse : 4096;
        while (groesse < needed)
            groesse *= 2;
        char *namen = new (std::nothrow) char[static_cast<size_t>(groesse)];
        if (namen == nullptr)
            return false;
        if (lesen.belegt > 0)
            std::memcpy(namen, lesen.namen, static_cast<size_t>(lesen.belegt));
        delete[] lesen.namen;
        lesen.namen = namen;
        lesen.groesse = groesse;
    }
    std::memcpy(lesen.namen + lesen.belegt, name.ch, static_cast<size_t>(length));
    lesen.namen[lesen.belegt + length] = '\0';
    lesen.belegt = needed;
    lesen.anzahl += 1;
    return true;
}

// Keeps the sub-folders that the search has begun to return, in upper case;
// those whose name begins with a dot are none.
void collectAreas(LaufwerkLesen &lesen, NameField &name, int16_t &nameLength) {
    lesen.ergebnis = LESEN_BEREICHE;
    int16_t status = 0;
    do {
        if (nameLength > 0 && name.pos(1) != '.') {
            KleGro(name.ref(), nameLength);
            keepName(lesen, name, nameLength);
        }
        int16_t attributes = 0;
        DirEntryInfo info;
        DirSuche(status, DIRSUCHE_NEXT, name.ref(), nameLength, attributes, info);
    } while (status == 0);
}

// The four probes of the chosen drive, the first that finds something wins.
void probeAreas(LaufwerkLesen &lesen) {
    SearchText &search = lesen.search;
    NameField name;
    int16_t nameLength = 0;
    assignRange(search.ref(), 3, 23, lit("\\userroot\\storage\\*.*"), 1, 21);
    if (firstIn(name, nameLength, search, 23, 16)) {
        collectAreas(lesen, name, nameLength);
        return;
    }
    assignRange(search.ref(), 4, 14, lit("storage\\*.*"), 1, 11);
    if (firstIn(name, nameLength, search, 14, 16)) {
        collectAreas(lesen, name, nameLength);
        return;
    }
    assignRange(search.ref(), 4, 12, lit("login.ctl"), 1, 9);
    if (firstIn(name, nameLength, search, 12, 0)) {
        lesen.ergebnis = LESEN_DATA;
        return;
    }
    assignRange(search.ref(), 4, 12, lit("piece.ctl"), 1, 9);
    if (firstIn(name, nameLength, search, 12, 0))
        lesen.ergebnis = LESEN_WURZEL;
}

void readDrive(LaufwerkLesen &lesen) {
    StillerFehler still;
    stillBeginn(still);
    probeAreas(lesen);
    closeSearch();
    stillEnde(still);
}

DWORD WINAPI readThread(LPVOID parameter) {
    LaufwerkLesen *lesen = static_cast<LaufwerkLesen *>(parameter);
    readDrive(*lesen);
    abgeben(lesen);
    return 0;
}

// The busy state while the drive is read. It holds from the start, so that
// no command starts anything; the controls are disabled, the wait cursor
// comes and the caption names the drive only once the read takes longer than
// a moment, as during a tool run.
struct LeseAnzeige {
    bool gezeigt;
};

void anzeigeBeginn(LeseAnzeige &anzeige) {
    anzeige.gezeigt = false;
    werkzeug.tiefe += 1;
}

void anzeigeZeigen(HWND dialog, LeseAnzeige &anzeige, const Text &drive) {
    // The quiet share of the busy state goes over to the shown one; no
    // message is served in between.
    werkzeug.tiefe -= 1;
    werkzeugBeginn(dialog);
    anzeige.gezeigt = true;
    Meldung was;
    meldungLeeren(was);
    zeileLaufwerk(was, drive);
    werkzeugFortschritt(dialog, was);
}

void anzeigeEnde(HWND dialog, const LeseAnzeige &anzeige) {
    if (anzeige.gezeigt)
        werkzeugEnde(dialog);
    else
        werkzeug.tiefe -= 1;
}

// Reads the drive in a thread of its own and waits for it, serving the
// dialog's messages; `drive` is what the caption names. True once the read
// is done; false when the user asked to close the dialog first (the thread
// then finishes alone).
bool awaitRead(HWND dialog, LaufwerkLesen &lesen, const Text &drive) {
    lesen.anteile = 2;
    HANDLE thread = CreateThread(nullptr, 0, readThread, &lesen, 0, nullptr);
    if (thread == nullptr) {
        // No thread to be had: the drive is read here, as it always was.
        lesen.anteile = 1;
        readDrive(lesen);
        return true;
    }
    LeseAnzeige anzeige;
    anzeigeBeginn(anzeige);
    // 1: the read is done; 0: a Cancel id came; 2: the time is up.
    int32_t warten = WartenBedienen(thread, werkzeug.anfragen, READ_QUIET_MS);
    if (warten == 2)
        anzeigeZeigen(dialog, anzeige, drive);
    while (warten == 2)
        warten = WartenBedienen(thread, werkzeug.anfragen, 1000);
    CloseHandle(thread);
    anzeigeEnde(dialog, anzeige);
    return warten == 1;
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
INT_PTR listAreas(HWND dialog, const LaufwerkLesen &lesen) {
    HWND box = GetDlgItem(dialog, IDC_DATENBEREICH);
    const int16_t l = nlaenge(AreaSpec.text(3, AREA_LENGTH), AREA_LENGTH - 2);
    TextField<257> reselect;
    int16_t reselectLength = 0;
    bool remembered = false;
    const char *name = lesen.namen;
    for (int32_t i = 0; i < lesen.anzahl; ++i) {
        const int16_t n = static_cast<int16_t>(lstrlenA(name));
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (l > 0 && textEquals(AreaSpec.text(3, 2 + l), l, Text{name, n}, n)) {
            assignRange(reselect.ref(), 1, 257, Text{name, n + 1}, 1, n + 1);
            reselectLength = n;
            remembered = true;
        }
        name += n + 1;
    }
    if (remembered)
        selectEqual(box, reselect, reselectLength);
    return 1;
}

INT_PTR showRead(HWND dialog, const LaufwerkLesen &lesen) {
    switch (lesen.ergebnis) {
    case LESEN_BEREICHE:
        return listAreas(dialog, lesen);
    case LESEN_DATA:
        return setSpecialArea(dialog, *"\\data\\");
    case LESEN_WURZEL:
        return setSpecialArea(dialog, *"\\");
    default:
        return 1;
    }
}

// The selected drive's entry in search[1..], a NUL after it; false when
// there is none that could be a drive.
bool chosenDrive(HWND dialog, SearchText &search) {
    TextField<257> text;
    int16_t length = 0;
    // Drive entries are two characters; anything longer is not one of them.
    if (!selectionText(GetDlgItem(dialog, IDC_LAUFWERK), text, length) || length > 2)
        return false;
    std::memcpy(search.ch, text.ch, static_cast<size_t>(length) + 1);
    return true;
}

// The drive box shows the drive whose data areas the box below shows: in
// the first moment of a read its controls still take input, and a drive
// chosen then is dropped with its notification.
void showDriveRead(HWND dialog, const SearchText &search) {
    HWND box = GetDlgItem(dialog, IDC_LAUFWERK);
    TextField<257> shown;
    int16_t shownLength = 0;
    if (selectionText(box, shown, shownLength) &&
        textEquals(shown.text(), shownLength, search.text(), 2))
        return;
    TextField<257> read;
    assignRange(read.ref(), 1, 257, search.text(), 1, 2);
    selectEqual(box, read, 2);
}

} // namespace

void listDrives(HWND dialog) {
    probeGeneration += 1;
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
    awaitProbes(dialog, threads, count);
}

INT_PTR onDriveFound(HWND dialog, WPARAM generation, LPARAM letter) {
    if (generation != probeGeneration || letter < 'A' || letter > 'Z')
        return 1;
    addDrive(dialog, static_cast<char>(letter));
    return 1;
}

INT_PTR onDriveChosen(HWND dialog) {
    SearchText search;
    if (!chosenDrive(dialog, search))
        return 1;
    SendDlgItemMessageA(dialog, IDC_DATENBEREICH, CB_RESETCONTENT, 0, 0);
    DlgAktiv(handleOf(dialog), IDC_DATENBEREICH, 1);
    LaufwerkLesen *lesen = new (std::nothrow) LaufwerkLesen;
    // Without even the record the drive cannot be read: the box stays empty.
    if (lesen == nullptr)
        return 1;
    lesen->search = search;
    lesen->ergebnis = LESEN_NICHTS;
    lesen->namen = nullptr;
    lesen->belegt = 0;
    lesen->groesse = 0;
    lesen->anzahl = 0;
    const bool done = awaitRead(dialog, *lesen, Text{search.ch, nlaenge(search.text(), 2)});
    if (done)
        showDriveRead(dialog, search);
    const INT_PTR result = done ? showRead(dialog, *lesen) : 1;
    abgeben(lesen);
    return result;
}
