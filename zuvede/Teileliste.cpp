// The piece list: the listing tool's output for the chosen data area.
#include "Konvert.h"

#include "Listing.h"
#include "ProgStart.h"
#include "resource.h"

namespace {

const char scratchName[] = "tmp.$$$";

// Deletes the scratch file; one that is not there counts as deleted. A child
// of the listing tool, or a virus scanner, may hold it open a moment longer:
// the deletion is tried again for up to two seconds, serving the dialog's
// messages meanwhile. False, the system's code in `error`, when it stays.
bool deleteScratchFile(DWORD &error) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (DeleteFileA(scratchName))
            return true;
        error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true;
        if (GetTickCount() - start >= 2000)
            return false;
        busyPause(50);
    }
}

// What the tool printed when its output is no listing: the first lines that
// are not blank.
void quoteOutput(HWND dialog, ListingFile &listing, Meldung &m) {
    if (!listingRewind(listing))
        fatalError(dialog, false);
    ListingLine line;
    while (m.zeilen < MELDUNG_ZEILEN_MAX && listingReadLine(listing, line)) {
        const int16_t n = nlaenge(line.text(), LINE_LENGTH);
        if (n > 0)
            meldeAusgabeZeile(m, line.text(), n);
    }
}

void readScratchFile(HWND dialog, const int32_t &k, const ToolRun &runs,
                     const CommandField &command, Meldung &m) {
    static ListingFile listing;
    const bool opened = listingOpen(listing, litz(scratchName));
    pieceTable.count = 0;
    if (!opened) {
        FolderText work;
        workFolder(work);
        // The interpreter's line as it ran, up to its NUL.
        int32_t n = 0;
        while (runs.viaInterpreter && n < COMMAND_LENGTH && command.ch[n] != '\0')
            ++n;
        meldeKeineAusgabe(m, AreaSpec, k, work.text(), Text{command.ch, n});
        return;
    }
    int32_t passes = 0;
    if (readListing(listing, pieceTable, passes) == LISTING_REWIND_FAILED)
        fatalError(dialog, false);
    if (!listing.separatorSeen) {
        meldeKeineTeileliste(m, AreaSpec, k);
        quoteOutput(dialog, listing, m);
        meldeAusgabeEnde(m);
    }
    DWORD error = 0;
    if (!listingClose(listing) || !deleteScratchFile(error))
        fatalError(dialog, true);
}

// A scratch file left from earlier (a program ended from outside, a second
// copy in the same folder) is never read as this area's listing. False, and
// the user is told, when it cannot be deleted.
bool removeStaleScratchFile(Meldung &m) {
    DWORD error = 0;
    if (deleteScratchFile(error))
        return true;
    FolderText work;
    workFolder(work);
    SystemText text;
    systemText(text, static_cast<int32_t>(error));
    meldeAlteHilfsdatei(m, work.text(), systemTextOf(text), static_cast<int32_t>(error));
    return false;
}

// Lists AreaSpec[1..k]: the tool through the interpreter, or by itself with
// its output in the scratch file, then its output read into the table.
void listArea(HWND dialog, const int32_t &k, Meldung &m) {
    if (!removeStaleScratchFile(m) || cancelRequested())
        return;
    CommandField command;
    buildListCommand(command, AreaSpec, k);
    CommandField direct;
    buildDirectListCommand(direct, AreaSpec, k);
    const Text output = litz(scratchName);
    ToolRun runs = {};
    runs.tool = WERKZEUG_LISTE;
    runs.interpreter = &command;
    runs.direct = direct.ref();
    runs.output = &output;
    runs.showMode = 0;
    runs.piece = lit("");
    Zeile line;
    zeileLeeren(line);
    zeileTeileliste(line);
    busyCaption(dialog, line);
    if (!runTool(dialog, runs, m))
        return;
    if (runs.ended) {
        // Ended on the user's request: what the tool left is no listing.
        DWORD error = 0;
        deleteScratchFile(error);
        return;
    }
    readScratchFile(dialog, k, runs, command, m);
}

} // namespace

void fillPieceList(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_TEILE);
    // Adding many lines to a visible list one by one repaints it each time;
    // the lines go in with redrawing off and the list is painted once.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_INITSTORAGE, static_cast<WPARAM>(pieceTable.count),
                 static_cast<LPARAM>(pieceTable.count) * 21);
    TextField<21> entryText;
    for (int32_t i = 1; i <= pieceTable.count; ++i) {
        assignRange(entryText.ref(), 1, 20, pieceEntry(pieceTable, i).pieceName.text(), 1, 20);
        entryText.pos(21) = '\0';
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entryText.ch));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

INT_PTR onAreaChosen(HWND dialog) {
    SendDlgItemMessageA(dialog, IDC_TEILE, LB_RESETCONTENT, 0, 0);
    BoxText item;
    int16_t n = 0;
    if (!boxSelection(GetDlgItem(dialog, IDC_LAUFWERK), item, n))
        return 1;
    assignRange(AreaSpec.ref(), 1, 2, item.text(), 1, 2);
    if (!boxSelection(GetDlgItem(dialog, IDC_DATENBEREICH), item, n))
        return 1;
    assignRange(AreaSpec.ref(), 3, AREA_LENGTH, item.text(), 1, n);

    const int32_t k = n + 2 < AREA_LENGTH ? n + 2 : AREA_LENGTH;
    Meldung m;
    meldungLeeren(m);
    // An area whose name the command interpreter would read as its own
    // syntax is not listed: its command is never run.
    const int32_t unsafeAt = commandTextUnsafeAt(AreaSpec.text(), k);
    pieceTable.count = 0;
    if (unsafeAt != 0) {
        meldeBereichAbgelehnt(m, AreaSpec, k, unsafeAt);
    } else {
        busyShownBegin(dialog);
        putBackAfterKilledRun(dialog, m);
        listArea(dialog, k, m);
        busyShownEnd(dialog);
    }
    fillPieceList(dialog);
    if (!cancelRequested())
        showMessage(dialog, m);
    return 1;
}
