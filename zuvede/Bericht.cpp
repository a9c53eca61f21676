// The pieces' report in a window of its own: a dialog of the program's own
// template, owned by the conversion dialog and modal to it, shown through the
// busy state so that the dialog starts nothing while it is open. What it
// holds and in which order is the report's model (BerichtModell.h).
#include "Konvert.h"

#include "Placing.h"
#include "resource.h"

#include <commctrl.h>

namespace {

// ---- the report -------------------------------------------------------

// The report window's record, for its handlers.
struct ReportWindow {
    const Bericht *report;
    HWND owner;      // the conversion dialog
    POINT leastSize; // the window's, in pixels
    bool laidOut;    // the controls have their places
    bool copying;    // "Kopieren" waits for the clipboard
    bool closing;    // the window is being closed
};

ReportWindow *reportOf(HWND window) {
    return reinterpret_cast<ReportWindow *>(GetWindowLongPtrA(window, DWLP_USER));
}

// The columns' widths in dialog units; "Grund" takes the list's rest.
const int columnUnits[BERICHT_SPALTEN] = {90, 30, 180, 65};

// "Grund" gets the width the other columns leave in the list, at least its
// own.
void fitColumns(HWND window) {
    HWND list = GetDlgItem(window, IDC_BERICHT_LISTE);
    RECT inside;
    GetClientRect(list, &inside);
    int rest = inside.right;
    for (int s = 0; s < BERICHT_SPALTEN; ++s)
        if (s != SPALTE_WAS)
            rest -= dialogUnits(window, columnUnits[s], true);
    const int least = dialogUnits(window, columnUnits[SPALTE_WAS], true);
    SendMessageA(list, LVM_SETCOLUMNWIDTH, SPALTE_WAS, rest > least ? rest : least);
}

// The report's measures in pixels at a client width: the margins, the
// heading's and the steps' heights (their texts broken between words), the
// buttons'.
struct ReportMeasures {
    int margin, marginDown, gap, gapDown;
    int icon, headX, headH, stepsH;
    int buttonW, wideW, buttonH;
};

ReportMeasures measureReport(HWND window, const int &w) {
    ReportMeasures m;
    m.margin = dialogUnits(window, 7, true);
    m.marginDown = dialogUnits(window, 7, false);
    m.gap = dialogUnits(window, 4, true);
    m.gapDown = dialogUnits(window, 5, false);
    m.buttonH = dialogUnits(window, 14, false);
    m.buttonW = dialogUnits(window, 60, true);
    m.wideW = dialogUnits(window, 110, true);
    m.icon = GetSystemMetrics(SM_CXICON);
    m.headX = m.margin + m.icon + m.gap * 2;
    const int head = textHeight(GetDlgItem(window, IDC_BERICHT_KOPF), w - m.headX - m.margin);
    m.headH = head > m.icon ? head : m.icon;
    m.stepsH = textHeight(GetDlgItem(window, IDC_BERICHT_SCHRITTE), w - 2 * m.margin);
    return m;
}

// The client height the report needs at width w with a list `listH` high.
int reportHeight(HWND window, const int &w, const int &listH) {
    const ReportMeasures m = measureReport(window, w);
    return m.marginDown + m.headH + m.gapDown + listH + m.gapDown + m.stepsH + m.gapDown +
           m.buttonH + m.marginDown;
}

// The report's controls in a client area of w x h pixels: the list takes
// what the others leave.
void layoutReport(HWND window, const int &w, const int &h) {
    const ReportMeasures m = measureReport(window, w);
    const int inner = w - 2 * m.margin;
    const int listY = m.marginDown + m.headH + m.gapDown;
    const int buttonY = h - m.marginDown - m.buttonH;
    const int stepsY = buttonY - m.gapDown - m.stepsH;
    const int listH = stepsY - m.gapDown - listY;
    placeControl(window, IDC_BERICHT_SYMBOL, m.margin, m.marginDown, m.icon, m.icon);
    placeControl(window, IDC_BERICHT_KOPF, m.headX, m.marginDown, w - m.headX - m.margin, m.headH);
    placeControl(window, IDC_BERICHT_LISTE, m.margin, listY, inner, listH > 0 ? listH : 0);
    placeControl(window, IDC_BERICHT_SCHRITTE, m.margin, stepsY, inner, m.stepsH);
    placeControl(window, IDC_BERICHT_KOPIEREN, m.margin, buttonY, m.buttonW, m.buttonH);
    placeControl(window, IDC_BERICHT_AUSWAEHLEN, m.margin + m.buttonW + m.gap, buttonY, m.wideW,
                 m.buttonH);
    placeControl(window, IDOK, w - m.margin - m.buttonW, buttonY, m.buttonW, m.buttonH);
    fitColumns(window);
}

void addColumns(HWND list) {
    HWND report = GetParent(list);
    for (int s = 0; s < BERICHT_SPALTEN; ++s) {
        LVCOLUMNA column;
        ZeroMemory(&column, sizeof column);
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char *>(berichtSpaltenTitel(static_cast<BerichtSpalte>(s)));
        column.cx = dialogUnits(report, columnUnits[s], true);
        column.iSubItem = s;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(s),
                     reinterpret_cast<LPARAM>(&column));
    }
}

// The list holds no text of its own (LVS_OWNERDATA): it is told how many
// pieces there are and asks for the cells it shows, so that a report of
// thousands of pieces stands at once.
void addPieces(HWND list, const Bericht &b) {
    SendMessageA(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(b.anzahl), 0);
}

// The text of row `row` in column `column`, in f; empty for a cell the
// report does not have.
void cellOf(BerichtFeld &f, const Bericht &b, const int &row, const int &column) {
    berichtFeldLeeren(f);
    if (row < 0 || row >= b.anzahl || column < 0 || column >= BERICHT_SPALTEN)
        return;
    berichtFeld(f, b.teile[row], static_cast<BerichtSpalte>(column));
}

// The list asks for a cell's text, in the code page's characters or as
// UTF-16, whichever it sends.
void tellCell(const Bericht &b, NMLVDISPINFOA &d) {
    if ((d.item.mask & LVIF_TEXT) == 0 || d.item.pszText == nullptr || d.item.cchTextMax <= 0)
        return;
    BerichtFeld f;
    cellOf(f, b, d.item.iItem, d.item.iSubItem);
    const int n = f.length < d.item.cchTextMax - 1 ? f.length : d.item.cchTextMax - 1;
    CopyMemory(d.item.pszText, f.text.ch, static_cast<SIZE_T>(n));
    d.item.pszText[n] = '\0';
}

void tellCellW(const Bericht &b, NMLVDISPINFOW &d) {
    if ((d.item.mask & LVIF_TEXT) == 0 || d.item.pszText == nullptr || d.item.cchTextMax <= 0)
        return;
    BerichtFeld f;
    cellOf(f, b, d.item.iItem, d.item.iSubItem);
    const int n =
        MultiByteToWideChar(CP_ACP, 0, f.text.ch, f.length, d.item.pszText, d.item.cchTextMax - 1);
    d.item.pszText[n > 0 ? n : 0] = L'\0';
}

// Typing a name's first letters in the list: the next piece from `start`
// whose name begins so (or is so, without LVFI_PARTIAL), after the last one
// round to the first with LVFI_WRAP; -1 for none.
int findPiece(const Bericht &b, const char *text, const UINT &flags, const int &start) {
    if (text == nullptr || (flags & (LVFI_STRING | LVFI_PARTIAL)) == 0)
        return -1;
    const int n = lstrlenA(text);
    const int from = start >= 0 && start < b.anzahl ? start : 0;
    const int count = (flags & LVFI_WRAP) != 0 ? b.anzahl : b.anzahl - from;
    BerichtFeld f;
    for (int k = 0; k < count; ++k) {
        const int row = (from + k) % b.anzahl;
        cellOf(f, b, row, SPALTE_TEIL);
        const bool whole = (flags & LVFI_PARTIAL) == 0;
        if (f.length < n || (whole && f.length != n))
            continue;
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, f.text.ch, n, text, n) ==
            CSTR_EQUAL)
            return row;
    }
    return -1;
}

int findPieceW(const Bericht &b, const LVFINDINFOW &find, const int &start) {
    if (find.psz == nullptr)
        return -1;
    char text[BERICHT_FELD_LENGTH];
    const int n = WideCharToMultiByte(CP_ACP, 0, find.psz, -1, text, sizeof text, nullptr, nullptr);
    if (n <= 0)
        return -1;
    return findPiece(b, text, find.flags, start);
}

// The list's questions about its rows.
INT_PTR onReportNotify(HWND window, const LPARAM &lParam) {
    const NMHDR &h = *reinterpret_cast<const NMHDR *>(lParam);
    const ReportWindow *r = reportOf(window);
    if (r == nullptr || h.idFrom != IDC_BERICHT_LISTE)
        return FALSE;
    switch (h.code) {
    case LVN_GETDISPINFOA:
        tellCell(*r->report, *reinterpret_cast<NMLVDISPINFOA *>(lParam));
        return TRUE;
    case LVN_GETDISPINFOW:
        tellCellW(*r->report, *reinterpret_cast<NMLVDISPINFOW *>(lParam));
        return TRUE;
    case LVN_ODFINDITEMA: {
        const NMLVFINDITEMA &f = *reinterpret_cast<const NMLVFINDITEMA *>(lParam);
        SetWindowLongPtrA(window, DWLP_MSGRESULT,
                          findPiece(*r->report, f.lvfi.psz, f.lvfi.flags, f.iStart));
        return TRUE;
    }
    case LVN_ODFINDITEMW: {
        const NMLVFINDITEMW &f = *reinterpret_cast<const NMLVFINDITEMW *>(lParam);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, findPieceW(*r->report, f.lvfi, f.iStart));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

INT_PTR onReportInit(HWND window, ReportWindow &r) {
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(&r));
    showIcon(window, IDC_BERICHT_SYMBOL, IDI_WARNING);
    SetDlgItemTextA(window, IDC_BERICHT_KOPF, r.report->kopf.text.ch);
    Meldung steps;
    meldungLeeren(steps);
    berichtSchritte(steps, *r.report);
    SetDlgItemTextA(window, IDC_BERICHT_SCHRITTE, steps.text.ch);
    HWND list = GetDlgItem(window, IDC_BERICHT_LISTE);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    addColumns(list);
    addPieces(list, *r.report);
    // The first size: the template's width, and the height a list of 100
    // dialog units needs beside the heading and the steps, within the screen.
    RECT client;
    GetClientRect(window, &client);
    const int needed = reportHeight(window, client.right, dialogUnits(window, 100, false));
    sizeAndCentre(window, client.right, needed > client.bottom ? needed : client.bottom);
    // The least: the buttons side by side, a list of 40 dialog units.
    const int leastW = dialogUnits(window, 7 * 2 + 60 * 2 + 110 + 4 * 2, true);
    RECT least = {0, 0, leastW, reportHeight(window, leastW, dialogUnits(window, 40, false))};
    AdjustWindowRectEx(&least, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    r.leastSize.x = least.right - least.left;
    r.leastSize.y = least.bottom - least.top;
    r.laidOut = true;
    GetClientRect(window, &client);
    layoutReport(window, client.right, client.bottom);
    SetFocus(GetDlgItem(window, IDOK));
    return FALSE;
}

INT_PTR onReportSize(HWND window, const LPARAM &size) {
    const ReportWindow *r = reportOf(window);
    if (r == nullptr || !r->laidOut)
        return FALSE;
    layoutReport(window, LOWORD(size), HIWORD(size));
    InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

INT_PTR onReportMinMax(HWND window, const LPARAM &info) {
    const ReportWindow *r = reportOf(window);
    if (r == nullptr || !r->laidOut)
        return FALSE;
    reinterpret_cast<MINMAXINFO *>(info)->ptMinTrackSize = r->leastSize;
    return TRUE;
}

// How often, and how long apart, the clipboard is asked for while another
// program holds it (a clipboard manager, a remote desktop's clipboard): about
// a second in all, as other programs wait for it.
enum { CLIPBOARD_TRIES = 10, CLIPBOARD_PAUSE_MS = 100 };

// A movable block of n bytes for the clipboard, locked: its bytes in
// `bytes`. Nullptr, and the system's number in `error`, when it cannot be
// had.
HGLOBAL lockedBlock(const SIZE_T &n, char *&bytes, DWORD &error) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, n);
    if (memory == nullptr) {
        error = GetLastError();
        return nullptr;
    }
    bytes = static_cast<char *>(GlobalLock(memory));
    if (bytes == nullptr) {
        error = GetLastError();
        GlobalFree(memory);
        return nullptr;
    }
    return memory;
}

// The report as the clipboard's text or its "HTML Format" (`html`), with
// its NUL.
HGLOBAL reportBlock(const Bericht &b, const bool &html, DWORD &error) {
    const int32_t n = html ? berichtHtml(b, nullptr, 0) : berichtKopie(b, nullptr, 0);
    char *bytes = nullptr;
    HGLOBAL memory = lockedBlock(static_cast<SIZE_T>(n) + 1, bytes, error);
    if (memory == nullptr)
        return nullptr;
    if (html)
        berichtHtml(b, bytes, n + 1);
    else
        berichtKopie(b, bytes, n + 1);
    GlobalUnlock(memory);
    return memory;
}

// The user's locale, for CF_LOCALE.
HGLOBAL localeBlock(DWORD &error) {
    char *bytes = nullptr;
    HGLOBAL memory = lockedBlock(sizeof(LCID), bytes, error);
    if (memory == nullptr)
        return nullptr;
    const LCID locale = GetUserDefaultLCID();
    CopyMemory(bytes, &locale, sizeof locale);
    GlobalUnlock(memory);
    return memory;
}

// Opens the clipboard for the window; while another program holds it, asks
// again, serving the window's messages meanwhile. False, and the system's
// number in `error`, when it stays held, or when the window is closed
// meanwhile.
bool openClipboard(HWND window, const ReportWindow &r, DWORD &error) {
    for (int i = 0; i < CLIPBOARD_TRIES; ++i) {
        if (OpenClipboard(window))
            return true;
        error = GetLastError();
        if (r.closing)
            return false;
        if (i + 1 < CLIPBOARD_TRIES)
            busyPause(CLIPBOARD_PAUSE_MS);
    }
    return false;
}

// Puts the whole report on the clipboard: as text in the ANSI code page with
// the user's locale beside it, so that a program reading Unicode gets the
// umlauts right whatever keyboard is active, and as "HTML Format", which
// spreadsheets and mail programs take first. False, and the system's number
// in `error`, when it cannot.
bool toClipboard(HWND window, const ReportWindow &r, DWORD &error) {
    const UINT htmlFormat = RegisterClipboardFormatA("HTML Format");
    if (htmlFormat == 0) {
        error = GetLastError();
        return false;
    }
    HGLOBAL blocks[3] = {reportBlock(*r.report, false, error), localeBlock(error),
                         reportBlock(*r.report, true, error)};
    const UINT formats[3] = {CF_TEXT, CF_LOCALE, htmlFormat};
    bool put = blocks[0] != nullptr && blocks[1] != nullptr && blocks[2] != nullptr &&
               openClipboard(window, r, error);
    if (put) {
        EmptyClipboard();
        // The clipboard owns each block it took.
        for (int i = 0; i < 3 && put; ++i) {
            put = SetClipboardData(formats[i], blocks[i]) != nullptr;
            if (put)
                blocks[i] = nullptr;
            else
                error = GetLastError();
        }
        CloseClipboard();
    }
    for (HGLOBAL block : blocks)
        if (block != nullptr)
            GlobalFree(block);
    return put;
}

// The heading, and after a copy that worked, that the report is on the
// clipboard; the layout makes room for it.
void showHeading(HWND window, const ReportWindow &r, const bool &copied) {
    Meldung heading;
    meldungLeeren(heading);
    if (copied)
        berichtKopfKopiert(heading, r.report->kopf);
    else
        heading = r.report->kopf;
    SetDlgItemTextA(window, IDC_BERICHT_KOPF, heading.text.ch);
    RECT client;
    GetClientRect(window, &client);
    layoutReport(window, client.right, client.bottom);
    InvalidateRect(window, nullptr, TRUE);
}

// "Kopieren": the whole report on the clipboard, or a box that says why
// not. A click while it waits for the clipboard does nothing more.
INT_PTR onCopy(HWND window) {
    ReportWindow *r = reportOf(window);
    if (r == nullptr || r->copying)
        return TRUE;
    r->copying = true;
    DWORD error = 0;
    const bool copied = toClipboard(window, *r, error);
    r->copying = false;
    if (r->closing)
        return TRUE;
    showHeading(window, *r, copied);
    if (copied)
        return TRUE;
    Meldung m;
    meldungLeeren(m);
    meldeKopierenFehler(m, static_cast<int32_t>(error));
    busyMessageBox(window, m.text.ch, meldungTitel, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

// Selects the entries first..last of the piece list, and only them: the
// caret stays where it is (LB_SETSEL would move it, and scroll the list, for
// each entry).
void selectRange(HWND list, const int32_t &first, const int32_t &last) {
    if (first < last)
        SendMessageA(list, LB_SELITEMRANGEEX, static_cast<WPARAM>(first), last);
    else if (last <= 0xFFFF)
        SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(first, last));
    else
        SendMessageA(list, LB_SETSEL, TRUE, first);
}

// Selects exactly the report's pieces in the piece list, without drawing it
// for each: cleared at once, then each run of neighbouring pieces in one
// step (the report holds each group in table order), then drawn once. The
// first of them is the anchor, the caret and the top line.
void selectPieces(HWND list, const Bericht &b) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    int32_t first = -1;
    for (int32_t i = 0; i < b.anzahl;) {
        const int32_t from = b.teile[i].index - 1;
        int32_t to = from;
        ++i;
        while (i < b.anzahl && b.teile[i].index - 1 == to + 1) {
            ++to;
            ++i;
        }
        selectRange(list, from, to);
        first = first < 0 || from < first ? from : first;
    }
    if (first >= 0) {
        SendMessageA(list, LB_SETANCHORINDEX, static_cast<WPARAM>(first), 0);
        SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(first), FALSE);
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(first), 0);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Closes the report and leaves exactly its pieces selected in the piece
// list, as the user's own selection; no notification, so nothing starts.
INT_PTR onSelectReported(HWND window) {
    ReportWindow *r = reportOf(window);
    if (r != nullptr) {
        r->closing = true;
        selectPieces(GetDlgItem(r->owner, IDC_TEILE), *r->report);
    }
    EndDialog(window, IDC_BERICHT_AUSWAEHLEN);
    return TRUE;
}

INT_PTR onReportCommand(HWND window, const WPARAM &wParam) {
    switch (wParam) {
    case MAKEWPARAM(IDOK, BN_CLICKED):
    case MAKEWPARAM(IDCANCEL, BN_CLICKED):
        if (ReportWindow *r = reportOf(window))
            r->closing = true;
        EndDialog(window, IDOK);
        return TRUE;
    case MAKEWPARAM(IDC_BERICHT_KOPIEREN, BN_CLICKED):
        return onCopy(window);
    case MAKEWPARAM(IDC_BERICHT_AUSWAEHLEN, BN_CLICKED):
        return onSelectReported(window);
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK reportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onReportInit(window, *reinterpret_cast<ReportWindow *>(lParam));
    case WM_SIZE:
        return onReportSize(window, lParam);
    case WM_GETMINMAXINFO:
        return onReportMinMax(window, lParam);
    case WM_COMMAND:
        return onReportCommand(window, wParam);
    case WM_NOTIFY:
        return onReportNotify(window, lParam);
    default:
        return FALSE;
    }
}

// The report told in a message box, when its window cannot be made: the
// heading and the next steps.
void reportAsBox(HWND dialog, const Bericht &b) {
    Meldung m;
    meldungLeeren(m);
    berichtAlsMeldung(m, b);
    busyMessageBox(dialog, m.text.ch, meldungTitel, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool reportWindowAvailable() {
    if (testHooks.keptMessage != nullptr)
        return false;
    HMODULE library = GetModuleHandleA("COMCTL32.DLL");
    if (library == nullptr)
        return false;
    typedef BOOL(WINAPI * InitControls)(const INITCOMMONCONTROLSEX *);
    // Through void (*)(), the type that any function pointer may be cast to.
    const InitControls init = reinterpret_cast<InitControls>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "InitCommonControlsEx")));
    if (init == nullptr)
        return false;
    INITCOMMONCONTROLSEX classes;
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_LISTVIEW_CLASSES;
    return init(&classes) != FALSE;
}

void showReportWindow(HWND dialog, const Bericht &b) {
    if (b.anzahl == 0)
        return;
    ReportWindow r = {&b, dialog, {0, 0}, false, false, false};
    if (busyDialogBox(dialog, IDD_BERICHT, reportProc, reinterpret_cast<LPARAM>(&r)) == -1)
        reportAsBox(dialog, b);
}
