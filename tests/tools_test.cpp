// The tools' processes, with the real program: a tool that leaves its work to
// a child, the program ended from outside while a tool runs, ending the
// converter, and "Alle Konvertieren" with no piece in the list.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

TEST(Tools, AConvertersChildWritesThePieceFilesAfterTheConverterHasEnded) {
    // The converter ends at once; its child writes the files 1.5 s later.
    struct {
        const char *how;
        bool all;
        bool interpreter;
        std::vector<std::string> files;
    } cases[] = {
        {"Konvertieren, through command.com", false, true, {"T-0001.epn", "T-0002.epn"}},
        {"Konvertieren, without command.com", false, false, {"T-0001.epn", "T-0002.epn"}},
        {"Alle Konvertieren", true, true, {"T-0001.epn", "T-0002.epn", "T-0003.epn"}},
    };
    for (const auto &c : cases) {
        Scenario s(numberedPieces(3, "T"));
        if (!c.interpreter)
            DeleteFileA("command.com");
        {
            Env env("ZUVEDE_FIXTURE_CHILD_MS", "1500");
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1});
        // A box (a piece told as without a file) fails the click.
        click(s.dialog, c.all ? IDC_ALLE_KONVERTIEREN : IDC_KONVERTIEREN);
        waitIdle(s.dialog);
        EXPECT_EQ(filesIn("M_DATA"), c.files) << c.how;
        EXPECT_EQ(readFile("M_DATA\\T-0002.epn"), "EPN M:DATA 0002\r\n") << c.how;
        EXPECT_EQ(caption(s.dialog),
                  std::to_string(c.files.size()) + " Teile konvertiert - " + kTitle)
            << c.how;
        EXPECT_EQ(s.work.logOf("pce2epn.exe").size(), c.all ? 1u : 2u) << c.how;
        EXPECT_TRUE(s.close()) << "the program did not end";
    }
}

TEST(Tools, AListingToolsChildPrintsTheWholeListing) {
    // The listing tool ends at once; its child prints the listing 1.5 s later
    // into the scratch file it inherited.
    for (const bool interpreter : {true, false}) {
        Scenario s(numberedPieces(3, "T"));
        if (!interpreter)
            DeleteFileA("command.com");
        {
            Env env("ZUVEDE_FIXTURE_LISTING_CHILD_MS", "1500");
            ASSERT_TRUE(s.start()) << interpreter;
        }
        EXPECT_EQ(listItems(s.dialog, IDC_TEILE).size(), 3u) << interpreter;
        EXPECT_FALSE(fileExists("tmp.$$$")) << interpreter;
        EXPECT_TRUE(s.close()) << "the program did not end";
    }
}

TEST(Tools, AFirstCloseRequestWhileTheConvertersChildWorksEndsTheProgramAfterThePiece) {
    Scenario s(numberedPieces(3, "T"));
    // The converter's child writes once the test has made the gate file.
    const std::string gate = s.work.path + "\\gate";
    {
        Env child("ZUVEDE_FIXTURE_CHILD_MS", "0");
        Env held("ZUVEDE_FIXTURE_CHILD_GATE", gate);
        ASSERT_TRUE(s.start());
    }
    selectLines(s.dialog, {0, 1});
    postClick(s.dialog, IDC_KONVERTIEREN);
    ASSERT_TRUE(captionShows(s.dialog, "Konvertieren: 1 von 2")) << caption(s.dialog);
    // The converter has left the piece to its child, which waits at the gate.
    ASSERT_TRUE(waitFor([&s]() { return !s.work.logOf("pce2epn.exe child").empty(); }))
        << "the converter's child did not start; the caption says " << caption(s.dialog);
    ASSERT_EQ(s.work.logOf("pce2epn.exe").size(), 1u);
    ASSERT_FALSE(fileExists("M_DATA\\0001.epn")) << "the child wrote before the gate";
    PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(captionShows(s.dialog, "Konvertieren: 1 von 2, dann Ende")) << caption(s.dialog);
    writeFile(gate, "");
    DWORD code = 99;
    ASSERT_TRUE(s.program.ended(code)) << "the program did not end after the piece";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"T-0001.epn"}));
    EXPECT_EQ(s.work.logOf("pce2epn.exe").size(), 1u) << "the next piece ran";
    EXPECT_TRUE(noneLeft(s.work.path + "\\pce2epn.exe", 0));
}

TEST(Tools, EndingTheConverterIsToldAtOnceAndLeavesNothingRunning) {
    struct {
        const char *how;
        const char *knob;
        const char *value;
        bool child; // the converter has ended, its child runs on
    } cases[] = {
        {"the converter hangs", "ZUVEDE_FIXTURE_HANG_EARLY", "0001", false},
        {"the converter's child hangs", "ZUVEDE_FIXTURE_CHILD_MS", "600000", true},
    };
    for (const auto &c : cases) {
        Scenario s(numberedPieces(3, "T"));
        const std::string converter = s.work.path + "\\pce2epn.exe";
        {
            Env env(c.knob, c.value);
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1});
        postClick(s.dialog, IDC_KONVERTIEREN);
        ASSERT_TRUE(captionShows(s.dialog, "Konvertieren: 1 von 2")) << c.how;
        // The converter that leaves its work to a child runs beside it a
        // moment: one process is the child's only once the child has started.
        ASSERT_TRUE(waitFor([&]() {
            return (!c.child || !s.work.logOf("pce2epn.exe child").empty()) &&
                   processesOf(converter) == 1;
        })) << c.how
            << ": " << processesOf(converter) << " processes of the converter run";
        PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(captionShows(s.dialog, ", dann Ende - ")) << c.how << caption(s.dialog);
        PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        HWND question = messageBox(s.program);
        ASSERT_NE(question, nullptr) << c.how << ": no question at the second request";
        PostMessageA(question, WM_COMMAND, IDYES, 0);
        // Under Wine a box takes 2 s to go after its answer, whatever it
        // asked: the time counts from its end.
        ASSERT_TRUE(boxGone(question)) << c.how << ": the question stays";
        const DWORD answered = GetTickCount();
        HWND box = boxAfter(s.program, question);
        const DWORD took = GetTickCount() - answered;
        ASSERT_NE(box, nullptr) << c.how << ": the ended piece was not told";
        EXPECT_LT(took, 1000u) << c.how << ": told " << took << " ms after the question";
        const std::string told = boxText(box);
        EXPECT_NE(told.find("\r\nT-0001\t0001\tbeim Abbrechen ohne neue Datei"), std::string::npos)
            << c.how << told;
        EXPECT_EQ(processesOf(converter), 0) << c.how << ": runs on after the report";
        closeBox(box);
        DWORD code = 99;
        ASSERT_TRUE(s.program.ended(code)) << c.how << ": the program did not end";
        EXPECT_TRUE(filesIn("M_DATA").empty()) << c.how;
    }
}

TEST(Tools, TheProgramEndedFromOutsideLeavesNoToolRunning) {
    // As the task manager ends it, or a log-off: TerminateProcess.
    struct {
        const char *how;
        const char *knob;
        const char *value;
        bool interpreter;
        bool converter;     // else the listing tool
        const char *logged; // the fixture log's name of what must not stay
    } cases[] = {
        {"a hanging converter, through command.com", "ZUVEDE_FIXTURE_HANG", "0001", true, true,
         "pce2epn.exe"},
        {"a hanging converter, without command.com", "ZUVEDE_FIXTURE_HANG", "0001", false, true,
         "pce2epn.exe"},
        {"the converter's child", "ZUVEDE_FIXTURE_CHILD_MS", "600000", true, true,
         "pce2epn.exe child"},
        {"a hanging listing tool, through command.com", "ZUVEDE_FIXTURE_DELAY_MS", "600000", true,
         false, "ctllist.exe"},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(3, "T")));
        WorkDir work;
        if (!c.interpreter)
            DeleteFileA("command.com");
        const std::string tool = work.path + (c.converter ? "\\pce2epn.exe" : "\\ctllist.exe");
        Program program;
        {
            Env env(c.knob, c.value);
            program.start(programIn(work));
        }
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        choose(dialog, IDC_LAUFWERK, "M:");
        if (c.converter) {
            choose(dialog, IDC_DATENBEREICH, "DATA");
            selectLines(dialog, {0, 1});
            postClick(dialog, IDC_KONVERTIEREN);
        } else {
            postChoice(dialog, IDC_DATENBEREICH, "DATA");
        }
        // The converter that leaves its work to a child ends once the child
        // has started (the child runs for ten minutes): the child is what
        // must not stay. The tool runs once it has logged its line: a tool
        // counted while it is still suspended may not yet be in the
        // program's job.
        ASSERT_TRUE(waitFor([&]() {
            return !work.logOf(c.logged).empty() && processesOf(tool) >= 1;
        })) << c.how
            << ": the tool does not run";
        ASSERT_TRUE(TerminateProcess(program.process.hProcess, 1)) << c.how;
        DWORD code = 0;
        ASSERT_TRUE(program.ended(code)) << c.how;
        EXPECT_TRUE(noneLeft(tool)) << c.how << ": the tool runs on";
        EXPECT_TRUE(noneLeft(work.path + "\\command.com")) << c.how << ": command.com runs on";
    }
}

TEST(Tools, AllKonvertierenWithNoPieceInTheListRunsNothingAndSaysWhy) {
    struct {
        const char *how;
        const char *area;     // chosen first; nullptr: none
        bool listingBox;      // the listing is told when the area is chosen
        const char *expected; // in the box of "Alle Konvertieren"
    } cases[] = {
        {"no data area chosen yet", nullptr, false,
         "Es ist noch kein Datenbereich gew\xe4hlt, es wurde nichts konvertiert.\n"
         "W\xe4hlen Sie zuerst einen Datenbereich"},
        {"a listing without pieces", "KEINE", false,
         "Die Teileliste f\xfcr den Datenbereich KEINE auf Laufwerk M: ist leer, es wurde "
         "nichts konvertiert."},
        {"a listing tool that printed nothing", "LEER", true,
         "Die Teileliste f\xfcr den Datenbereich LEER auf Laufwerk M: ist leer"},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(3, "T")));
        makeArea('M', "userroot\\storage", "KEINE", listingOf({}));
        makeDirs("M:\\userroot\\storage\\LEER"); // the tool finds nothing to print
        WorkDir work;
        Program program;
        program.start(programIn(work));
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        choose(dialog, IDC_LAUFWERK, "M:");
        if (c.area != nullptr && c.listingBox) {
            postChoice(dialog, IDC_DATENBEREICH, c.area);
            HWND told = messageBox(program);
            ASSERT_NE(told, nullptr) << c.how << ": the empty listing was not told";
            closeBox(told);
            waitIdle(dialog);
        } else if (c.area != nullptr) {
            choose(dialog, IDC_DATENBEREICH, c.area);
        }
        ASSERT_TRUE(listItems(dialog, IDC_TEILE).empty()) << c.how;
        work.clearLog();
        postClick(dialog, IDC_ALLE_KONVERTIEREN);
        HWND box = messageBox(program);
        ASSERT_NE(box, nullptr) << c.how << ": nothing was said";
        EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << c.how;
        EXPECT_NE(staticTexts(box).find(c.expected), std::string::npos)
            << c.how << ": " << staticTexts(box);
        closeBox(box);
        waitIdle(dialog);
        EXPECT_EQ(messageBox(program, 300), nullptr) << c.how << ": told twice";
        EXPECT_TRUE(work.log().empty()) << c.how << ": " << work.log().front();
        EXPECT_TRUE(foldersIn(".").empty()) << c.how << ": a folder was made";
        EXPECT_EQ(caption(dialog), kTitle) << c.how;
        EXPECT_TRUE(closed(program, dialog)) << "the program did not end";
    }
}
