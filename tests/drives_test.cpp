// Drives and data areas in the dialog: the marks that qualify a drive, its
// areas, and the choice kept over a change of drive.
#include "DialogHarness.h"
#include "Konvert.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct AreaBox {
    std::vector<std::string> items;
    int selection;
    bool enabled;
};

AreaBox areaBox(HWND dialog) {
    return {comboItems(dialog, IDC_DATENBEREICH), comboSelection(dialog, IDC_DATENBEREICH),
            IsWindowEnabled(GetDlgItem(dialog, IDC_DATENBEREICH)) != FALSE};
}

} // namespace

TEST(Drives, EveryMarkAndTheDataAreas) {
    standardDrives();
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    struct {
        const char *drive;
        INT_PTR result;
        std::vector<std::string> areas;
        int selection;
        bool enabled;
    } cases[] = {
        {"M:", 1, {"DATA", "MUSTER", "PROBE"}, CB_ERR, true}, // upper, sorted; no file, .svn
        {"O:", 0, {"\\data\\"}, 0, false},                    // login.ctl
        {"N:", 1, {"DATA", "NORD"}, CB_ERR, true},            // storage; enabled again
        {"P:", 0, {"\\"}, 0, false},                          // piece.ctl
        {"Q:", 1, {"OBEN"}, CB_ERR, true},                    // userroot\storage wins
        {"R:", 1, {}, CB_ERR, true},                          // another *.ctl only
        {"T:", 1, {}, CB_ERR, true},                          // a folder named *.ctl
        {"A:", 1, {}, CB_ERR, true},                          // listed unprobed; empty
    };
    for (const auto &c : cases) {
        EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, c.drive), c.result) << c.drive;
        const AreaBox box = areaBox(dialog);
        EXPECT_EQ(box.items, c.areas) << c.drive;
        EXPECT_EQ(box.selection, c.selection) << c.drive;
        EXPECT_EQ(box.enabled, c.enabled) << c.drive;
    }
    EXPECT_TRUE(work.log().empty()) << "a drive change ran a tool";
    EXPECT_EQ(areaSpec(), std::string(10, ' ')) << "a drive change wrote the area";
    DestroyWindow(dialog);
}

TEST(Drives, EmptyStorageQualifiesItsDrive) {
    clearDrives();
    makeDirs("S:\\userroot\\storage");
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(comboItems(dialog, IDC_LAUFWERK), (std::vector<std::string>{"A:", "S:"}));
    EXPECT_EQ(chooseDirect(dialog, IDC_LAUFWERK, "S:"), 1);
    EXPECT_TRUE(areaBox(dialog).items.empty());
    DestroyWindow(dialog);
}

TEST(Drives, ReselectionAfterADriveChangeKeepsTheOldPieces) {
    standardDrives();
    makeArea('M', "userroot\\storage", "LANGNAM.EN", listingOf(numberedPieces(2, "LANG")));
    makeArea('N', "storage", "LANGNAM.EN", listingOf(numberedPieces(2, "NLANG")));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    EXPECT_EQ(chooseDirect(dialog, IDC_DATENBEREICH, "DATA"), 1);
    ASSERT_EQ(listItems(dialog, IDC_TEILE), names20(kData));
    EXPECT_EQ(areaSpec(), "M:DATA    ");

    chooseDirect(dialog, IDC_LAUFWERK, "N:");
    const AreaBox box = areaBox(dialog);
    ASSERT_EQ(box.items, (std::vector<std::string>{"DATA", "LANGNAM.EN", "NORD"}));
    EXPECT_EQ(box.selection, 0) << "DATA is selected again";
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kData)) << "the old pieces stay";
    EXPECT_EQ(areaSpec(), "M:DATA    ");

    // The buttons still convert the area chosen last, into its folder.
    work.clearLog();
    selectLines(dialog, {0});
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_EQ(work.logOf("command.com"),
              (std::vector<std::string>{"command.com /c pce2epn.exe M:DATA 012 4 .\\M_DATA\\"}));
    EXPECT_TRUE(fileExists("M_DATA\\VORDERTEIL.epn"));

    // A name longer than eight characters (one that passes as 8.3, so that it
    // comes back under its own name) is kept by its first eight only,
    // so it is never selected again.
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    chooseDirect(dialog, IDC_DATENBEREICH, "LANGNAM.EN");
    EXPECT_EQ(areaSpec(), "M:LANGNAM.");
    chooseDirect(dialog, IDC_LAUFWERK, "N:");
    EXPECT_EQ(areaBox(dialog).selection, CB_ERR);
    DestroyWindow(dialog);
}

TEST(Drives, ReselectionTakesTheNameByItsBytes) {
    // Names the locale's collation takes for one another, on both drives:
    // FUSS spelt with a sharp s (0xDF) and without, AEON with an AE ligature
    // (0xC6) and without. Such a letter gets a name a short name, which
    // replaces it from four characters on; three pass as they are. DATA on N
    // sorts before FUSS, so the selection is never entry 0 by chance alone.
    clearDrives();
    const char *const names[] = {"FU\xdf", "FUSS", "\xc6ON", "AEON"};
    for (const char *name : names) {
        makeArea('M', "userroot\\storage", name, listingOf(numberedPieces(1, "M")));
        makeArea('N', "storage", name, listingOf(numberedPieces(1, "N")));
    }
    makeArea('N', "storage", "DATA", listingOf(numberedPieces(1, "N")));
    writeFile("N:\\gerber.ctl", "");
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    for (const char *name : names) {
        chooseDirect(dialog, IDC_LAUFWERK, "M:");
        chooseDirect(dialog, IDC_DATENBEREICH, name);
        chooseDirect(dialog, IDC_LAUFWERK, "N:");
        const AreaBox box = areaBox(dialog);
        ASSERT_EQ(box.items.size(), 5u) << name;
        ASSERT_GE(box.selection, 0) << name;
        EXPECT_EQ(box.items[size_t(box.selection)], name) << name;
    }
    DestroyWindow(dialog);
}
