// The dialog under hostile listings and a hostile environment: every case
// ends with the dialog still usable and nothing lost.
#include "DialogHarness.h"
#include "Konvert.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::vector<Piece> kGood = {{"GUT-1", "0101"}, {"GUT-2", "0202"}};

// The dialog still lists and converts a sound area.
void stillUsable(HWND dialog, const char *drive = "M:") {
    chooseDirect(dialog, IDC_LAUFWERK, drive);
    chooseDirect(dialog, IDC_DATENBEREICH, "GUT");
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kGood));
    selectLines(dialog, {1});
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_TRUE(fileExists(std::string(1, drive[0]) + "_GUT\\GUT-2.epn"));
    DeleteFileA((std::string(1, drive[0]) + "_GUT\\GUT-2.epn").c_str());
}

} // namespace

TEST(Hostile, ListingsEndToEnd) {
    clearDrives();
    makeArea('M', "userroot\\storage", "GUT", listingOf(kGood));
    std::string binary = listingOf({{"BIN", "0001"}});
    for (int i = 0; i < 65536; ++i)
        binary += char((i * 131) & 0xFF);
    std::string million = listingOf({{"ERSTES", "0001"}});
    million.reserve(million.size() + 2000000);
    for (int i = 0; i < 1000000; ++i)
        million += "x\n";
    million += pieceLine({"LETZTES", "0002"});
    struct {
        const char *area;
        std::string listing;
        int first; // -1: whatever it finds
    } cases[] = {
        {"BINAER", binary, -1},
        // After the separator, a line of A is a piece line: AAAA...
        {"LANG", listingOf({{"VORHER", "0001"}}) + std::string(10 * 1024 * 1024, 'A'), 2},
        {"MILLION", million, 2},
        {"NURCR", "Kopf\r" + std::string(30, '-') + "\r" + pieceLine({"X", "1234"}) + "\r", 0},
        {"HALB", "Kopf\r\n" + std::string(22, '-'), 0},
        {"LEER", "", 0},
    };
    for (const auto &c : cases)
        makeArea('M', "userroot\\storage", c.area, c.listing);
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    for (const auto &c : cases) {
        chooseDirect(dialog, IDC_DATENBEREICH, c.area);
        if (c.first >= 0) {
            EXPECT_EQ(pieceTable.count, c.first) << c.area;
        }
        EXPECT_LE(pieceTable.count, pieceTable.capacity) << c.area;
        EXPECT_EQ(int(listItems(dialog, IDC_TEILE).size()), pieceTable.count) << c.area;
        EXPECT_FALSE(fileExists("tmp.$$$")) << c.area;
    }
    stillUsable(dialog);
    DestroyWindow(dialog);
}

TEST(Hostile, Environment) {
    clearDrives();
    makeArea('M', "userroot\\storage", "GUT", listingOf(kGood));
    makeArea('M', "userroot\\storage", "WEG", listingOf(kGood));
    const std::vector<Piece> gross = numberedPieces(150, "G");
    makeArea('M', "userroot\\storage", "GROSS", listingOf(gross));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");

    // A data area that vanishes between the drive choice and its own.
    removeTree("M:\\userroot\\storage\\WEG");
    chooseDirect(dialog, IDC_DATENBEREICH, "WEG");
    EXPECT_TRUE(listItems(dialog, IDC_TEILE).empty());
    EXPECT_FALSE(fileExists("tmp.$$$"));
    chooseDirect(dialog, IDC_LAUFWERK, "M:"); // the box forgets it
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), (std::vector<std::string>{"GROSS", "GUT"}));

    // The tools missing, one after the other. Without the interpreter the
    // tools are started by themselves and do the whole job; without a tool
    // the interpreter runs and the user is told what came of it.
    struct {
        const char *tool;
        bool converted;
        const char *told; // nullptr: no message
    } missing[] = {
        {"ctllist.exe", false, "Datenbereich GUT auf Laufwerk M: nichts ausgegeben"},
        {"pce2epn.exe", false, "Keine Datei von pce2epn.exe: "},
        {"command.com", true, nullptr},
    };
    for (const auto &c : missing) {
        const std::string saved = std::string(c.tool) + ".bak";
        MoveFileA(c.tool, saved.c_str());
        const int32_t shownBefore = testHooks.messagesShown;
        chooseDirect(dialog, IDC_DATENBEREICH, "GUT");
        selectLines(dialog, {0});
        click(dialog, IDC_KONVERTIEREN);
        if (c.told != nullptr) {
            EXPECT_GT(testHooks.messagesShown, shownBefore) << c.tool;
            EXPECT_NE(lastMessage().find(c.told), std::string::npos) << c.tool << lastMessage();
        } else {
            EXPECT_EQ(testHooks.messagesShown, shownBefore) << c.tool << lastMessage();
        }
        click(dialog, IDC_ALLE_KONVERTIEREN);
        EXPECT_FALSE(fileExists("tmp.$$$")) << c.tool;
        EXPECT_EQ(fileExists("M_GUT\\GUT-1.epn"), c.converted) << c.tool;
        MoveFileA(saved.c_str(), c.tool);
        removeTree("M_GUT");
        stillUsable(dialog);
    }

    // The table cannot grow: what it holds is shown, never more. The areas
    // listed so far made it 102 entries; GROSS needs more.
    ASSERT_EQ(pieceTable.capacity, 102);
    testHooks.pieceAllocationLimit = pieceTable.capacity;
    chooseDirect(dialog, IDC_DATENBEREICH, "GROSS");
    testHooks.pieceAllocationLimit = -1;
    EXPECT_EQ(pieceTable.capacity, 102);
    EXPECT_EQ(pieceTable.count, pieceTable.capacity);
    const std::vector<Piece> held(gross.begin(), gross.begin() + 102);
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(held)) << "the pieces read first stay";
    EXPECT_FALSE(fileExists("tmp.$$$"));
    chooseDirect(dialog, IDC_DATENBEREICH, "GROSS");
    EXPECT_EQ(pieceTable.count, 150) << "grows once storage can be had again";
    EXPECT_EQ(pieceTable.capacity, 250);
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(gross));
    stillUsable(dialog);
    DestroyWindow(dialog);
}

TEST(Hostile, CurrentDirectoryThatCannotBeWritten) {
    clearDrives();
    makeArea('M', "userroot\\storage", "GUT", listingOf(kGood));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    // /proc takes no new files, not even from root: the tools come from the
    // PATH, and neither the scratch file nor the output folder can be made.
    char path[4096] = "";
    GetEnvironmentVariableA("PATH", path, sizeof path);
    const std::string oldPath = path;
    SetEnvironmentVariableA("PATH", (work.path + ";" + oldPath).c_str());
    ASSERT_TRUE(SetCurrentDirectoryA("Z:\\proc"));
    chooseDirect(dialog, IDC_DATENBEREICH, "GUT");
    EXPECT_TRUE(listItems(dialog, IDC_TEILE).empty());
    EXPECT_EQ(pieceTable.count, 0);
    click(dialog, IDC_ALLE_KONVERTIEREN);
    EXPECT_FALSE(dirExists("Z:\\proc\\M_GUT"));
    EXPECT_FALSE(work.logOf("command.com").empty()) << "the interpreter was not even started";
    SetCurrentDirectoryA(work.path.c_str());
    SetEnvironmentVariableA("PATH", oldPath.c_str());
    stillUsable(dialog);
    DestroyWindow(dialog);
}

TEST(Hostile, DriveThatIsNotReady) {
    // U: is mapped to a folder that does not exist: probes fail quietly.
    clearDrives();
    makeArea('M', "userroot\\storage", "GUT", listingOf(kGood));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(GetLogicalDrives() & (1u << ('U' - 'A')), 0u) << "U: is not mapped";
    const std::vector<std::string> drives = comboItems(dialog, IDC_LAUFWERK);
    EXPECT_EQ(std::count(drives.begin(), drives.end(), "U:"), 0);
    stillUsable(dialog);
    DestroyWindow(dialog);
}
