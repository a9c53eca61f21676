// Two copies of the real program on one output folder: while one converts
// there, the other neither puts back what the first has set aside, nor sets
// aside, nor converts, and says so; a copy ended from outside holds the
// folder no longer, and what it set aside comes back at the next choice of
// the area, as ever.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The piece 0003 is named like AERMEL's code: converting AERMEL sets its
// file aside for the run.
const std::vector<Piece> kCode = {{"AERMEL", "0003"}, {"0003", "0105"}};
const int kAermel = 0;

// Copy A converts AERMEL; its converter waits at `gate`, PRECIOUS aside.
// Its dialog; nullptr, and a failure naming what was seen, when it did not
// get there.
HWND convertingAtTheGate(Program &a, const std::string &exe, const WorkDir &work,
                         const std::string &gate) {
    {
        Env held("ZUVEDE_FIXTURE_CONVERTER_GATE", gate);
        a.start(exe);
    }
    HWND dialog = dialogWithArea(a, kTitle, "CODE");
    if (dialog == nullptr) {
        ADD_FAILURE() << "copy A's dialog did not come";
        return nullptr;
    }
    selectLines(dialog, {kAermel});
    postClick(dialog, IDC_KONVERTIEREN);
    const auto atGate = [&work]() {
        const std::vector<std::string> aside = asideIn("M_CODE");
        return work.logOf("pce2epn.exe").size() == 1 && !fileExists("M_CODE\\0003.epn") &&
               aside.size() == 1 && readFile("M_CODE\\" + aside[0]) == "PRECIOUS";
    };
    if (waitFor(atGate))
        return dialog;
    std::string seen;
    for (const std::string &f : filesIn("M_CODE"))
        seen += " " + f;
    ADD_FAILURE() << "copy A's converter did not come to its gate with 0003.epn aside; "
                  << work.logOf("pce2epn.exe").size() << " converter runs, files" << seen
                  << ", caption " << caption(dialog);
    return nullptr;
}

} // namespace

TEST(TwoCopies, WhileOneConvertsTheOtherNeitherPutsBackNorConvertsThere) {
    clearDrives();
    makeArea('M', "userroot\\storage", "CODE", listingOf(kCode));
    WorkDir work;
    makeDirs("M_CODE");
    writeFile("M_CODE\\0003.epn", "PRECIOUS");
    const std::string exe = programIn(work);
    const std::string gate = work.path + "\\tor";
    Program a;
    HWND dialogA = convertingAtTheGate(a, exe, work, gate);
    ASSERT_NE(dialogA, nullptr);
    const std::string aside = asideIn("M_CODE")[0];

    // Copy B chooses the area: A's journal is there, and A still runs.
    Program b;
    b.start(exe);
    HWND dialogB = b.window(kTitle);
    ASSERT_NE(dialogB, nullptr);
    choose(dialogB, IDC_LAUFWERK, "M:");
    postChoice(dialogB, IDC_DATENBEREICH, "CODE");
    const std::string busyFolder =
        "In den Ordner " + work.path + "\\M_CODE konvertiert gerade ein anderes zuvede.exe";
    // After the choice B is asked to convert AERMEL too.
    struct {
        const char *how;
        const char *expected;
        bool thenConvert;
    } told[] = {
        {"choosing the area",
         "Dort wurde nichts ver\xe4ndert.\nWarten Sie, bis es fertig ist, und w\xe4hlen Sie dann "
         "den Datenbereich noch einmal, bevor Sie konvertieren.",
         true},
        {"Konvertieren",
         "Es wurde nichts konvertiert.\nWarten Sie, bis es fertig ist, w\xe4hlen Sie dann den "
         "Datenbereich noch einmal und konvertieren Sie.",
         false},
    };
    for (const auto &c : told) {
        SCOPED_TRACE(c.how);
        std::string text;
        ASSERT_TRUE(readBox(b, dialogB, text)) << "copy B said nothing";
        EXPECT_NE(text.find(busyFolder), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_EQ(text.find("abgebrochen"), std::string::npos) << text;
        // A's run is as it left it.
        EXPECT_FALSE(fileExists("M_CODE\\0003.epn"));
        EXPECT_EQ(readFile("M_CODE\\" + aside), "PRECIOUS");
        EXPECT_TRUE(fileExists("M_CODE\\zuvede.$$$"));
        EXPECT_EQ(work.logOf("pce2epn.exe").size(), 1u) << "copy B ran the converter";
        if (c.thenConvert) {
            EXPECT_EQ(listItems(dialogB, IDC_TEILE).size(), kCode.size())
                << "the area was not listed";
            selectLines(dialogB, {kAermel});
            postClick(dialogB, IDC_KONVERTIEREN);
        }
    }

    // A goes on: its run ends as if B were not there.
    writeFile(gate, "");
    EXPECT_TRUE(captionIs(dialogA, "1 Teil konvertiert - " + std::string(kTitle)))
        << caption(dialogA);
    waitIdle(dialogA);
    EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
    EXPECT_EQ(readFile("M_CODE\\AERMEL.epn"), "EPN M:CODE 0003\r\n");
    EXPECT_EQ(filesIn("M_CODE"), (std::vector<std::string>{"0003.epn", "AERMEL.epn"}));

    // Then B converts there, once it has chosen the area again.
    choose(dialogB, IDC_DATENBEREICH, "CODE");
    selectLines(dialogB, {kAermel});
    clickAnswering(dialogB, IDC_KONVERTIEREN, IDC_FRAGE_ERSETZEN);
    EXPECT_EQ(caption(dialogB), "1 Teil konvertiert - " + std::string(kTitle));
    EXPECT_EQ(work.logOf("pce2epn.exe").size(), 2u);
    EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
    EXPECT_EQ(filesIn("M_CODE"), (std::vector<std::string>{"0003.epn", "AERMEL.epn"}));
    PostMessageA(dialogA, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(dialogB, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    EXPECT_TRUE(a.ended(code)) << "copy A did not end";
    EXPECT_TRUE(b.ended(code)) << "copy B did not end";
}

TEST(TwoCopies, AKilledCopysFolderIsNoLongerHeld) {
    // Copy A is ended from outside in the middle of its run, or a hold's
    // file is left from a run whose system could not delete it (a network
    // share whose connection broke off): copy B, running meanwhile, puts back
    // at the choice of the area and tells it, as ever.
    struct {
        const char *how;
        bool killed;
    } cases[] = {{"a copy ended from outside", true}, {"a hold's file left behind", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        clearDrives();
        makeArea('M', "userroot\\storage", "CODE", listingOf(kCode));
        WorkDir work;
        makeDirs("M_CODE");
        const std::string exe = programIn(work);
        Program b;
        b.start(exe);
        HWND dialogB = b.window(kTitle);
        ASSERT_NE(dialogB, nullptr);
        choose(dialogB, IDC_LAUFWERK, "M:");
        if (c.killed) {
            writeFile("M_CODE\\0003.epn", "PRECIOUS");
            Program a;
            ASSERT_NE(convertingAtTheGate(a, exe, work, work.path + "\\tor"), nullptr);
            ASSERT_TRUE(TerminateProcess(a.process.hProcess, 1));
            DWORD code = 0;
            ASSERT_TRUE(a.ended(code));
            EXPECT_TRUE(noneLeft(work.path + "\\pce2epn.exe"))
                << "the converter outlived its program";
        } else {
            writeFile("M_CODE\\zuv1A2B.tmp", "PRECIOUS");
            writeFile("M_CODE\\zuvede.$$$", "zuv1A2B.tmp|0003.epn\r\n");
            writeFile("M_CODE\\zuvede.lck", "");
        }
        postChoice(dialogB, IDC_DATENBEREICH, "CODE");
        std::string text;
        ASSERT_TRUE(readBox(b, dialogB, text)) << "the killed run was not told";
        EXPECT_NE(text.find("zuvede.exe wurde w\xe4hrend einer Konvertierung in den Ordner "),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("M_CODE beendet"), std::string::npos) << text;
        EXPECT_NE(text.find("Eine Datei liegt wieder unter ihrem Namen."), std::string::npos)
            << text;
        EXPECT_EQ(text.find("konvertiert gerade"), std::string::npos) << text;
        EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
        EXPECT_EQ(filesIn("M_CODE"), std::vector<std::string>{"0003.epn"});
        // And B converts there.
        selectLines(dialogB, {kAermel});
        click(dialogB, IDC_KONVERTIEREN);
        EXPECT_EQ(caption(dialogB), "1 Teil konvertiert - " + std::string(kTitle));
        EXPECT_EQ(filesIn("M_CODE"), (std::vector<std::string>{"0003.epn", "AERMEL.epn"}));
        EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
        EXPECT_TRUE(closed(b, dialogB)) << "copy B did not end";
    }
}

TEST(TwoCopies, TheHoldHoldsWhateverStandsAtTheHoldsName) {
    // What stands at the hold's name when copy A starts: a file left behind
    // read-only (copied from a backup or a CD), or a folder of that name.
    // A holds the folder all the same, and copy B puts nothing back under
    // A's running converter.
    struct {
        const char *how;
        bool folder;
    } cases[] = {{"a read-only hold's file left behind", false}, {"a folder zuvede.lck", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        clearDrives();
        makeArea('M', "userroot\\storage", "CODE", listingOf(kCode));
        WorkDir work;
        makeDirs("M_CODE");
        writeFile("M_CODE\\0003.epn", "PRECIOUS");
        if (c.folder) {
            makeDirs("M_CODE\\zuvede.lck");
        } else {
            writeFile("M_CODE\\zuvede.lck", "");
            ASSERT_TRUE(SetFileAttributesA("M_CODE\\zuvede.lck", FILE_ATTRIBUTE_READONLY));
        }
        const std::string exe = programIn(work);
        const std::string gate = work.path + "\\tor";
        Program a;
        HWND dialogA = convertingAtTheGate(a, exe, work, gate);
        ASSERT_NE(dialogA, nullptr);
        const std::string aside = asideIn("M_CODE")[0];

        Program b;
        b.start(exe);
        HWND dialogB = b.window(kTitle);
        ASSERT_NE(dialogB, nullptr);
        choose(dialogB, IDC_LAUFWERK, "M:");
        postChoice(dialogB, IDC_DATENBEREICH, "CODE");
        HWND box = messageBox(b);
        ASSERT_NE(box, nullptr) << "copy B said nothing";
        const std::string text = staticTexts(box);
        closeBox(box);
        waitIdle(dialogB);
        EXPECT_NE(text.find("konvertiert gerade ein anderes zuvede.exe"), std::string::npos)
            << text;
        EXPECT_FALSE(fileExists("M_CODE\\0003.epn")) << "copy B put A's file back";
        EXPECT_EQ(readFile("M_CODE\\" + aside), "PRECIOUS");

        writeFile(gate, "");
        EXPECT_TRUE(captionIs(dialogA, "1 Teil konvertiert - " + std::string(kTitle)))
            << caption(dialogA);
        waitIdle(dialogA);
        EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
        EXPECT_EQ(readFile("M_CODE\\AERMEL.epn"), "EPN M:CODE 0003\r\n");
        PostMessageA(dialogA, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageA(dialogB, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD code = 99;
        EXPECT_TRUE(a.ended(code)) << "copy A did not end";
        EXPECT_TRUE(b.ended(code)) << "copy B did not end";
        SetFileAttributesA("M_CODE\\zuvede.lck", FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(TwoCopies, WhileOneAsksBeforeConvertingAgainTheOtherConvertsNothingThere) {
    // Copy A is asked whether to replace AERMEL.epn; while the question
    // waits, copy B converts AERMEL too. B is told and changes nothing;
    // A's answer then converts as ever, and B converts once A is done.
    clearDrives();
    makeArea('M', "userroot\\storage", "CODE", listingOf(kCode));
    WorkDir work;
    makeDirs("M_CODE");
    writeFile("M_CODE\\0003.epn", "PRECIOUS");
    writeFile("M_CODE\\AERMEL.epn", "OLD AERMEL");
    const std::string exe = programIn(work);
    Program a;
    a.start(exe);
    HWND dialogA = dialogWithArea(a, kTitle, "CODE");
    ASSERT_NE(dialogA, nullptr);
    selectLines(dialogA, {kAermel});
    postClick(dialogA, IDC_KONVERTIEREN);
    HWND question = messageBox(a);
    ASSERT_NE(question, nullptr) << "copy A did not ask";
    ASSERT_NE(staticTexts(question).find("Was m\xf6"
                                         "chten Sie tun?"),
              std::string::npos)
        << staticTexts(question);

    Program b;
    b.start(exe);
    HWND dialogB = dialogWithArea(b, kTitle, "CODE");
    ASSERT_NE(dialogB, nullptr);
    selectLines(dialogB, {kAermel});
    const BoxSeen told = clickAnswering(dialogB, IDC_KONVERTIEREN, IDOK);
    EXPECT_NE(told.text.find("konvertiert gerade ein anderes zuvede.exe"), std::string::npos)
        << told.caption << ": " << told.text;
    EXPECT_TRUE(work.logOf("pce2epn.exe").empty()) << "copy B ran the converter";
    EXPECT_EQ(asideIn("M_CODE"), std::vector<std::string>{}) << "copy B set a file aside";
    EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
    EXPECT_EQ(readFile("M_CODE\\AERMEL.epn"), "OLD AERMEL");

    PostMessageA(question, WM_COMMAND, IDC_FRAGE_ERSETZEN, 0);
    EXPECT_TRUE(boxGone(question)) << "copy A's question stays after its answer";
    EXPECT_TRUE(captionIs(dialogA, "1 Teil konvertiert - " + std::string(kTitle)))
        << caption(dialogA);
    waitIdle(dialogA);
    EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
    EXPECT_EQ(readFile("M_CODE\\AERMEL.epn"), "EPN M:CODE 0003\r\n");

    clickAnswering(dialogB, IDC_KONVERTIEREN, IDC_FRAGE_ERSETZEN);
    EXPECT_EQ(caption(dialogB), "1 Teil konvertiert - " + std::string(kTitle));
    EXPECT_EQ(work.logOf("pce2epn.exe").size(), 2u);
    EXPECT_EQ(filesIn("M_CODE"), (std::vector<std::string>{"0003.epn", "AERMEL.epn"}));
    EXPECT_EQ(readFile("M_CODE\\0003.epn"), "PRECIOUS");
    PostMessageA(dialogA, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(dialogB, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD code = 99;
    EXPECT_TRUE(a.ended(code)) << "copy A did not end";
    EXPECT_TRUE(b.ended(code)) << "copy B did not end";
}
