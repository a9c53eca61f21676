// The piece list: the listing tool's output for the chosen data area.
#include "Konvert.h"

#include "Listing.h"
#include "resource.h"

namespace {

typedef TextField<260> ItemText;

const char scratchName[] = "tmp.$$$";

// Reads the selected entry of a combo box into item[1..]; false when there is
// no selection or its text cannot be read (or would not fit the item text).
bool selectedText(HWND dialog, const int32_t &box, ItemText &item, LRESULT &length) {
    const LRESULT chosen = SendDlgItemMessageA(dialog, box, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return false;
    const LRESULT needed =
        SendDlgItemMessageA(dialog, box, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
    if (needed == CB_ERR || needed >= 260)
        return false;
    length = SendDlgItemMessageA(dialog, box, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                                 reinterpret_cast<LPARAM>(item.ch));
    return length != CB_ERR;
}

// A failure to rewind, close or delete the scratch file ends the program.
void fatalFileError(HWND dialog, const char &what) {
    MessageBoxA(dialog, &what, "*** Laufzeitfehler ***", MB_OK | MB_ICONSTOP);
    ExitProcess(3);
}

// What the tool printed when its output is no listing: the first lines that
// are not blank.
void quoteOutput(HWND dialog, ListingFile &listing, Meldung &m) {
    if (!listingRewind(listing))
        fatalFileError(dialog, *"Die Datei tmp.$$$ kann nicht erneut gelesen werden.");
    ListingLine line;
    while (m.zeilen < MELDUNG_ZEILEN_MAX && listingReadLine(listing, line)) {
        const int16_t n = nlaenge(line.text(), LINE_LENGTH);
        if (n > 0)
            meldeAusgabeZeile(m, line.text(), n);
    }
}

void readScratchFile(HWND dialog, const int32_t &k, Meldung &m) {
    static ListingFile listing;
    const bool opened = listingOpen(listing, litz(scratchName));
    pieceTable.count = 0;
    if (!opened) {
        meldeKeineAusgabe(m, AreaSpec, k);
        return;
    }
    int32_t passes = 0;
    if (readListing(listing, pieceTable, passes) == LISTING_REWIND_FAILED)
        fatalFileError(dialog, *"Die Datei tmp.$$$ kann nicht erneut gelesen werden.");
    if (!listing.separatorSeen) {
        meldeKeineTeileliste(m, AreaSpec, k);
        quoteOutput(dialog, listing, m);
        meldeAusgabeEnde(m);
    }
    if (!listingCloseDelete(listing, litz(scratchName)))
        fatalFileError(dialog, *"Die Datei tmp.$$$ kann nicht geschlossen und gel\xf6scht werden.");
}

// A scratch file left from earlier (a program ended from outside, a second
// copy in the same folder) is never read as this area's listing.
void removeStaleScratchFile(HWND dialog) {
    if (DeleteFileA(scratchName))
        return;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        fatalFileError(dialog,
                       *"Die Datei tmp.$$$ ist schon da und kann nicht gel\xf6scht werden.");
}

// Runs the listing tool for AreaSpec[1..k]: through the interpreter, or by
// itself with its output in the scratch file. False when it did not start.
bool runListingTool(HWND dialog, const int32_t &k, Meldung &m) {
    removeStaleScratchFile(dialog);
    CommandField command;
    buildListCommand(command, AreaSpec, k);
    CommandField direct;
    buildDirectListCommand(direct, AreaSpec, k);
    const Text output = litz(scratchName);
    WerkzeugAufruf aufruf = {lit("ctllist.exe"), &command, direct.ref(), &output, 0, false};
    werkzeugBeginn(dialog);
    TempText was;
    concatTemp(was, {lit("Teileliste "), AreaSpec.text(1, k)});
    werkzeugFortschritt(dialog, was.text());
    const bool started = runTool(aufruf, m);
    werkzeugEnde(dialog);
    return started;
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
    ItemText item;
    LRESULT n = 0;
    if (!selectedText(dialog, IDC_LAUFWERK, item, n))
        return 1;
    assignRange(AreaSpec.ref(), 1, 2, item.text(), 1, 2);
    if (!selectedText(dialog, IDC_DATENBEREICH, item, n))
        return 1;
    assignRange(AreaSpec.ref(), 3, AREA_LENGTH, item.text(), 1, static_cast<int32_t>(n));

    const int32_t k = n + 2 < AREA_LENGTH ? static_cast<int32_t>(n) + 2 : AREA_LENGTH;
    Meldung m;
    meldungLeeren(m);
    // An area whose name the command interpreter would read as its own
    // syntax is not listed: its command is never run.
    const int32_t unsafeAt = commandTextUnsafeAt(AreaSpec.text(), k);
    pieceTable.count = 0;
    if (unsafeAt != 0)
        meldeBereichAbgelehnt(m, AreaSpec, k, unsafeAt);
    else if (runListingTool(dialog, k, m))
        readScratchFile(dialog, k, m);
    fillPieceList(dialog);
    meldungZeigen(dialog, m);
    return 1;
}
