// The real program on both kinds of machine: with a command interpreter in
// its folder, and without one (64-bit Windows, Wine), where it starts the
// tools itself; a run that worked shows no box.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A piece name with a blank in it.
const std::vector<Piece> kWithBlank = {
    {"VORDERTEIL", "0123"}, {"RUECKENTEIL", "0459"}, {"LINKER AERMEL", "0007"}};

// Visible message boxes of the program; none after a run that worked.
bool noBox(const Program &program) {
    return messageBox(program, 300) == nullptr;
}

} // namespace

// Both cases run the same steps and expect the same output files; they differ in which process
// starts the tools and so in what each tool logs. The failures carry the road's name because the
// two share every check.
TEST(Roads, WholeJobWithAndWithoutTheInterpreter) {
    struct {
        const char *road;
        bool interpreter;
        // Lines and shows run in parallel, one show value for each logged start. A tool that the
        // program starts itself has 0 for a listing and 1 for a conversion; "-" stands where the
        // interpreter started it.
        std::vector<std::string> interpreterLines, interpreterShows;
        std::vector<std::string> listerLines, listerShows;
        std::vector<std::string> converterLines, converterShows;
    } cases[] = {
        {"command.com in the program's folder",
         true,
         {"command.com /c ctllist.exe M:DATA > tmp.$$$",
          "command.com /c pce2epn.exe M:DATA 012 4 .\\M_DATA\\",
          "command.com /c pce2epn.exe M:DATA 000 8 .\\M_DATA\\",
          "command.com /c ctllist.exe N:NORD > tmp.$$$",
          "command.com /c pce2epn.exe N:NORD -a -a .\\N_NORD\\"},
         {"0", "1", "1", "0", "1"},
         // The interpreter hands on the line as it stood before ">".
         {"ctllist.exe M:DATA ", "ctllist.exe N:NORD "},
         {"-", "-"},
         {"pce2epn.exe M:DATA 012 4 .\\M_DATA\\", "pce2epn.exe M:DATA 000 8 .\\M_DATA\\",
          "pce2epn.exe N:NORD -a -a .\\N_NORD\\"},
         {"-", "-", "-"}},
        {"no command.com anywhere",
         false,
         {},
         {},
         {"ctllist.exe M:DATA", "ctllist.exe N:NORD"},
         {"0", "0"},
         {"pce2epn.exe M:DATA 012 4 .\\M_DATA\\", "pce2epn.exe M:DATA 000 8 .\\M_DATA\\",
          "pce2epn.exe N:NORD -a -a .\\N_NORD\\"},
         {"1", "1", "1"}},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kWithBlank));
        makeArea('N', "storage", "NORD", listingOf(numberedPieces(3, "NORD")));
        writeFile("N:\\gerber.ctl", "");
        WorkDir work;
        // This has to happen before the program starts, so that it finds no interpreter from its
        // first listing on.
        if (!c.interpreter)
            DeleteFileA("command.com");
        Program program;
        program.start(programIn(work));
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.road;

        choose(dialog, IDC_LAUFWERK, "M:");
        choose(dialog, IDC_DATENBEREICH, "DATA");
        EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kWithBlank)) << c.road;
        EXPECT_FALSE(fileExists("tmp.$$$")) << c.road;
        // Entries 0 and 2 are VORDERTEIL (0123) and LINKER AERMEL (0007). The converter lines
        // expected below hold the first three digits and then the last digit plus one: 0123 gives
        // "012 4", 0007 gives "000 8".
        selectLines(dialog, {0, 2});
        click(dialog, IDC_KONVERTIEREN);
        EXPECT_EQ(filesIn("M_DATA"),
                  (std::vector<std::string>{"LINKER AERMEL.epn", "VORDERTEIL.epn"}))
            << c.road;
        choose(dialog, IDC_LAUFWERK, "N:");
        choose(dialog, IDC_DATENBEREICH, "NORD");
        // One converter start with "-a -a" has to yield all three files, whereas the two selected
        // pieces above took one start each.
        click(dialog, IDC_ALLE_KONVERTIEREN);
        EXPECT_EQ(filesIn("N_NORD"),
                  (std::vector<std::string>{"NORD-0001.epn", "NORD-0002.epn", "NORD-0003.epn"}))
            << c.road;
        EXPECT_FALSE(fileExists("tmp.$$$")) << c.road;
        // Looked at while the program still runs, since Escape below ends it and would take a box
        // along.
        EXPECT_TRUE(noBox(program)) << c.road << ": a run that worked told something";

        // The logs cover both drives, in the order of the starts. Without the interpreter the
        // expected list is empty, which proves that it was not started at all.
        EXPECT_EQ(work.logOf("command.com"), c.interpreterLines) << c.road;
        EXPECT_EQ(work.showsOf("command.com"), c.interpreterShows) << c.road;
        EXPECT_EQ(work.logOf("ctllist.exe"), c.listerLines) << c.road;
        EXPECT_EQ(work.showsOf("ctllist.exe"), c.listerShows) << c.road;
        EXPECT_EQ(work.logOf("pce2epn.exe"), c.converterLines) << c.road;
        EXPECT_EQ(work.showsOf("pce2epn.exe"), c.converterShows) << c.road;

        pressEscape(dialog);
        // A value other than 0, so that a code that was never filled in cannot pass for success.
        DWORD code = 99;
        ASSERT_TRUE(program.ended(code)) << c.road << ": Escape did not end the program";
        EXPECT_EQ(code, 0u);
    }
}

// The probe is first shown to work on a tool started directly with all inheritable handles; only
// then does an unchanged probe file say something about the program.
TEST(Roads, TheListingToolInheritsNoOtherHandle) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kWithBlank));
    WorkDir work;
    // With no interpreter in between, the program starts the listing tool itself, so the handles
    // it passes on reach the tool directly.
    DeleteFileA("command.com");
    // An inheritable handle of the program's own (it gets it from its
    // starter): the listing tool writes to that handle's value if it has it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    // Sharing matters because the file is read below while this handle is still open.
    HANDLE probe = CreateFileA("geerbt.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE);
    char value[32];
    // An inherited handle has the same value in the child, so the number can be passed as text.
    // Windows handles fit in 32 bits, even in a 64-bit process.
    std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(uintptr_t(probe)));
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_PROBE_HANDLE", value);

    // The probe itself: a tool started with every inheritable handle has it.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    char line[] = "ctllist.exe M:DATA";
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &child));
    // The tool must have ended before its mark is read.
    WaitForSingleObject(child.hProcess, 20000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    ASSERT_EQ(readFile("geerbt.txt"), "geerbt\r\n") << "the probe cannot see an inherited handle";

    Program program;
    program.start(programIn(work), nullptr, true);
    // The program got its own copy of the environment and of the handle when it started, so both
    // can go here without spoiling the probe; later tests then start without the variable.
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_PROBE_HANDLE", nullptr);
    CloseHandle(probe);
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(listItems(dialog, IDC_TEILE), names20(kWithBlank));
    // One start by the test and one by the program: without the second, the check below would pass
    // with nothing tested.
    EXPECT_EQ(work.logOf("ctllist.exe").size(), 2u);
    // Inherited handles share one file position, so a second write would add a second "geerbt"
    // line instead of covering the first.
    EXPECT_EQ(readFile("geerbt.txt"), "geerbt\r\n") << "a handle of the program reached the tool";
    EXPECT_TRUE(closed(program, dialog));
}
