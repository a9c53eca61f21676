#include "DialogHarness.h"

#include "Konvert.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstring>

const char *const kTitle = "TORVIN - Gerber Datenkonvertierung V1.01";

Meldung shownMessage;
Meldung askedQuestion;

void resetState() {
    std::memset(AreaSpec.ch, 0, sizeof AreaSpec.ch);
    // The dialog runs in the test's own thread: a message box would wait for
    // a click no one gives, so messages are kept for the test to read.
    meldungLeeren(shownMessage);
    testHooks.keptMessage = &shownMessage;
    testHooks.messagesShown = 0;
    // Questions too: the answer is the test's, "Nein" unless it says otherwise.
    meldungLeeren(askedQuestion);
    testHooks.keptQuestion = &askedQuestion;
    testHooks.yesNoAnswer = false;
    testHooks.replaceAnswer = FRAGE_ABBRECHEN;
    testHooks.questionsAsked = 0;
    releaseEntries(pieceTable.entries);
    pieceTable = {1, 0, nullptr};
}

HWND openDialog() {
    resetState();
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_KONVERT),
                                     nullptr, DlgKonvert, 0);
    EXPECT_NE(dialog, nullptr) << "last error " << GetLastError();
    return dialog;
}

HWND openDialogWithArea(const char *file, int line) {
    ::testing::ScopedTrace trace(file, line, "the dialog opened with the area M:DATA");
    HWND dialog = openDialog();
    if (dialog == nullptr)
        return nullptr;
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "DATA");
    return dialog;
}

// DlgKonvert's own answer to a command, as the dialog manager gets it.
INT_PTR command(HWND dialog, WPARAM wParam) {
    return DlgKonvert(dialog, WM_COMMAND, wParam, LPARAM(GetDlgItem(dialog, LOWORD(wParam))));
}

// Chooses a combo box entry as a user does and returns DlgKonvert's answer.
INT_PTR chooseDirect(HWND dialog, int id, const std::string &item) {
    const int at = entryPosition(dialog, id, item);
    if (at < 0)
        return -99;
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(at), 0);
    return command(dialog, MAKEWPARAM(id, CBN_SELCHANGE));
}

std::string lastMessage() {
    return std::string(shownMessage.text.ch, size_t(shownMessage.length));
}

std::string lastQuestion() {
    return std::string(askedQuestion.text.ch, size_t(askedQuestion.length));
}

std::string areaSpec() {
    return std::string(AreaSpec.ch, AREA_LENGTH);
}

std::string padded20(const std::string &name) {
    return name + std::string(20 - name.size(), ' ');
}

std::vector<std::string> names20(const std::vector<Piece> &pieces) {
    std::vector<std::string> v;
    for (const Piece &p : pieces)
        v.push_back(padded20(p.name));
    return v;
}

// The drives of most tests: every mark, and drives that lack one.
void standardDrives() {
    clearDrives();
    makeArea('M', "userroot\\storage", "data", listingOf(kData));
    makeArea('M', "userroot\\storage", "Probe", listingOf(numberedPieces(5, "PROBE")));
    makeArea('M', "userroot\\storage", "MUSTER", listingOf(numberedPieces(2, "MUSTER")));
    writeFile("M:\\userroot\\storage\\readme.txt", "a file, never an area");
    makeDirs("M:\\userroot\\storage\\.svn"); // a dot first: never an area
    makeArea('N', "storage", "NORD", listingOf(numberedPieces(3, "NORD")));
    makeArea('N', "storage", "DATA", listingOf(numberedPieces(4, "NDATA")));
    writeFile("N:\\gerber.ctl", ""); // listed for this; its areas are in storage
    writeFile("O:\\login.ctl", "");
    writeFile("P:\\piece.ctl", "");
    makeArea('Q', "userroot\\storage", "OBEN", listingOf(numberedPieces(1, "OBEN")));
    makeArea('Q', "storage", "UNTEN", listingOf(numberedPieces(1, "UNTEN")));
    writeFile("R:\\other.ctl", "");
    makeDirs("T:\\dir.ctl");
    // Only storage, no userroot\storage and no *.ctl: not a drive to list.
    makeArea('S', "storage", "NURLAGER", listingOf(numberedPieces(1, "S")));
}
