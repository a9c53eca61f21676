// The real program while a slow tool runs: it keeps answering, says in its
// caption what is going on, takes no command meanwhile, and when it is
// closed mid-run it finishes the running piece, renames what was converted
// and ends.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The controls take input again once the work is done; the caption is the
// title, or what came of a conversion before it.
bool idle(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN)) != FALSE;
}

std::vector<std::string> pieceFiles(int count) {
    std::vector<std::string> names;
    for (const Piece &p : numberedPieces(count, "T"))
        names.push_back(p.name + ".epn");
    return names;
}

// Waits until the converter has begun piece k of `of`: its k-th run is
// logged and the caption counts it. With the gate, the run waits there.
::testing::AssertionResult pieceBegun(const WorkDir &work, HWND dialog, size_t k, size_t of) {
    const std::string step =
        "Konvertieren: " + std::to_string(k) + " von " + std::to_string(of) + " - " + kTitle;
    if (waitFor([&]() { return work.logOf("pce2epn.exe").size() == k && caption(dialog) == step; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "piece " << k << " did not begin; the caption says " << caption(dialog)
           << ", the converter ran " << work.logOf("pce2epn.exe").size() << " times";
}

} // namespace

TEST(Busy, AnswersShowsProgressAndTakesNoCommandWhileAToolRuns) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(6, "T")));
    makeArea('M', "userroot\\storage", "ZWEI", listingOf(numberedPieces(2, "Z")));
    makeArea('N', "storage", "NORD", listingOf(numberedPieces(3, "NORD")));
    writeFile("N:\\gerber.ctl", "");
    WorkDir work;
    // The listing tool and each run of the converter wait at their gates
    // until the test makes the file: the dialog is looked at while a run is
    // known to go on.
    const std::string listingGate = work.path + "\\listing-gate";
    const std::string gate = work.path + "\\gate";
    Program program;
    {
        Env listingHeld("ZUVEDE_FIXTURE_LISTING_GATE", listingGate);
        Env held("ZUVEDE_FIXTURE_CONVERTER_GATE", gate);
        program.start();
    }
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");

    // The listing: the caption names the area while the tool runs.
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    EXPECT_TRUE(captionShows(dialog, "Teileliste wird gelesen - " + std::string(kTitle)))
        << caption(dialog);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_TEILE))) << "the list takes input";
    writeFile(listingGate, "");
    ASSERT_TRUE(waitFor([dialog]() { return idle(dialog); }))
        << "the listing did not end; the caption says " << caption(dialog);
    ASSERT_EQ(listItems(dialog, IDC_TEILE).size(), 6u);

    selectLines(dialog, {0, 1, 2, 3, 4, 5});
    postClick(dialog, IDC_KONVERTIEREN);
    std::set<std::string> captions;
    int questions = 0;
    for (size_t k = 1; k <= 6; ++k) {
        ASSERT_TRUE(pieceBegun(work, dialog, k, 6));
        // The run waits at the gate: a dialog that waited with it would not
        // answer.
        for (int i = 0; i < 5; ++i) {
            DWORD took = 0;
            ASSERT_TRUE(answers(dialog, kWaitMs, took))
                << "no answer while piece " << k << " was converted, question " << questions;
            questions += 1;
            captions.insert(caption(dialog));
        }
        for (const int id :
             {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE, IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id)))
                << "piece " << k << ", control " << id;
        if (k == 2) {
            // A click and a drive choice, as a user or another program sends them.
            postClick(dialog, IDC_ALLE_KONVERTIEREN);
            postChoice(dialog, IDC_LAUFWERK, "N:");
            postClick(dialog, IDC_KONVERTIEREN);
        }
        writeFile(gate, "");
    }
    ASSERT_TRUE(waitFor([dialog]() { return idle(dialog); }))
        << "the caption stays \"" << caption(dialog) << "\"";
    // The result comes into the caption just after the controls come back.
    const std::string result = "6 Teile konvertiert - " + std::string(kTitle);
    EXPECT_TRUE(captionIs(dialog, result)) << "the caption says " << caption(dialog);
    captions.insert(caption(dialog));
    EXPECT_GT(questions, 20);
    std::set<std::string> expected;
    for (int k = 1; k <= 6; ++k)
        expected.insert("Konvertieren: " + std::to_string(k) + " von 6 - " + kTitle);
    expected.insert("6 Teile konvertiert - " + std::string(kTitle));
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(caption(dialog), result);

    // Nothing that came meanwhile runs afterwards.
    Sleep(1500);
    EXPECT_EQ(work.logOf("pce2epn.exe").size(), 6u);
    EXPECT_EQ(work.logOf("ctllist.exe").size(), 1u);
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), (std::vector<std::string>{"DATA", "ZWEI"}))
        << "the drive choice was handled";
    EXPECT_EQ(filesIn("M_DATA"), pieceFiles(6));
    for (const int id :
         {IDC_LAUFWERK, IDC_DATENBEREICH, IDC_TEILE, IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << "control " << id;
    EXPECT_EQ(messageBox(program, 200), nullptr);
    EXPECT_TRUE(closed(program, dialog));
}

TEST(Busy, ClosedMidRunFinishesThePieceRenamesWhatWasConvertedAndEnds) {
    struct {
        const char *how;
        void (*close)(HWND);
    } cases[] = {
        {"the close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Escape", [](HWND d) { pressEscape(d); }},
    };
    for (const auto &c : cases) {
        Scenario s(numberedPieces(6, "T"));
        // Each run of the converter waits at the gate until the test makes the file.
        const std::string gate = s.work.path + "\\gate";
        {
            Env held("ZUVEDE_FIXTURE_CONVERTER_GATE", gate);
            ASSERT_TRUE(s.startWhereBuilt()) << c.how;
        }
        selectLines(s.dialog, {0, 1, 2, 3, 4, 5});
        postClick(s.dialog, IDC_KONVERTIEREN);
        for (size_t k = 1; k <= 2; ++k) {
            ASSERT_TRUE(pieceBegun(s.work, s.dialog, k, 6)) << c.how;
            if (k == 1)
                writeFile(gate, "");
        }
        // Closed while the second piece is converted.
        c.close(s.dialog);
        EXPECT_TRUE(captionShows(s.dialog, "Konvertieren: 2 von 6, dann Ende - "))
            << c.how << ": " << caption(s.dialog);
        writeFile(gate, "");
        DWORD code = 99;
        ASSERT_TRUE(s.program.ended(code)) << c.how << ": the program did not end";
        EXPECT_EQ(code, 0u) << c.how;
        EXPECT_EQ(s.work.logOf("pce2epn.exe").size(), 2u) << c.how;
        EXPECT_EQ(filesIn("M_DATA"), pieceFiles(2)) << c.how << ": a file under its code";
    }
}
