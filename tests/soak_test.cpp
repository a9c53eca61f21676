// Many rounds of one dialog: its handles and its memory stay as they were.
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

// The private memory the process has committed, in bytes: every committed
// page of its own, whichever allocator took it. GetProcessMemoryInfo's
// PrivateUsage would say as much on Windows, but Wine leaves it 0.
SIZE_T committedPrivateBytes() {
    SIZE_T bytes = 0;
    MEMORY_BASIC_INFORMATION region;
    const char *at = nullptr;
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += region.RegionSize;
        const char *next = static_cast<const char *>(region.BaseAddress) + region.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return bytes;
}

// Rounds of one process that list an area and convert its piece again,
// areas GUT and ZWEI (150 pieces) in turn from `first`, replacing the file of
// the round before: after 20 rounds of warm-up the process's handles stay as
// they are, and its private memory grows by less than 512 KB in 480 rounds.
// The 480 rounds are measured in two processes side by side, each starting
// with another area.
void soakRounds(const char *first) {
    const int warmUp = 20, measured = 240;
    clearDrives();
    makeArea('M', "userroot\\storage", "GUT", listingOf(kGood));
    makeArea('M', "userroot\\storage", "ZWEI", listingOf(numberedPieces(150, "Z")));
    WorkDir work;
    HWND dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    chooseDirect(dialog, IDC_LAUFWERK, "M:");
    const char *second = std::string(first) == "GUT" ? "ZWEI" : "GUT";
    // Every round converts again and replaces the file of the round before.
    testHooks.replaceAnswer = FRAGE_ERSETZEN;
    unsigned long handlesAfterWarmUp = 0;
    SIZE_T memoryAfterWarmUp = 0;
    for (int round = 1; round <= warmUp + measured; ++round) {
        chooseDirect(dialog, IDC_DATENBEREICH, round % 2 ? first : second);
        selectLines(dialog, {1});
        click(dialog, IDC_KONVERTIEREN);
        if (round == warmUp) {
            handlesAfterWarmUp = openHandles();
            ASSERT_GT(handlesAfterWarmUp, 0u) << "the process's handles cannot be counted";
            memoryAfterWarmUp = committedPrivateBytes();
            ASSERT_GT(memoryAfterWarmUp, 0u) << "the process's memory cannot be measured";
        }
    }
    const unsigned long handles = openHandles();
    const SIZE_T memory = committedPrivateBytes();
    EXPECT_EQ(handles, handlesAfterWarmUp);
    // As much a round as 512 KB in 480 rounds.
    EXPECT_LT(memory, memoryAfterWarmUp + SIZE_T(512 * 1024) * measured / 480)
        << "private bytes grew from " << memoryAfterWarmUp << " to " << memory << " in " << measured
        << " rounds";
    EXPECT_EQ(filesIn("M_GUT"), (std::vector<std::string>{"GUT-2.epn"}));
    EXPECT_EQ(testHooks.questionsAsked, warmUp + measured - 2)
        << "asked in every round but the first of each area";
    testHooks.replaceAnswer = FRAGE_ABBRECHEN;
    DestroyWindow(dialog);
}

} // namespace

TEST(Soak, RoundsFromTheSmallAreaLeaveHandlesAndMemoryAsTheyWere) {
    soakRounds("GUT");
}

TEST(Soak, RoundsFromTheLargeAreaLeaveHandlesAndMemoryAsTheyWere) {
    soakRounds("ZWEI");
}
