// The driver's sent actions against the real program: a message box an
// action brings up fails the test at once, naming the box, and is closed; an
// action the program does not handle in time fails it, and so does every
// later one to that dialog while the first is pending; a box the test expects
// is read and answered.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs `act` with its failures caught rather than counted against the test:
// their messages, and the milliseconds it took in took.
std::vector<std::string> failuresOf(const std::function<void()> &act, DWORD &took) {
    testing::TestPartResultArray caught;
    const DWORD start = GetTickCount();
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &caught);
        act();
    }
    took = GetTickCount() - start;
    std::vector<std::string> messages;
    for (int i = 0; i < caught.size(); ++i)
        messages.push_back(caught.GetTestPartResult(i).message());
    return messages;
}

bool holds(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The time sent actions may take, for one test's actions.
struct ActionWait {
    DWORD before;
    explicit ActionWait(DWORD ms) : before(actionWaitMs) { actionWaitMs = ms; }
    ~ActionWait() { actionWaitMs = before; }
};

void prepareDrives() {
    clearDrives();
    makeArea('M', "userroot\\storage", "GUT", listingOf({{"GUT-1", "0101"}}));
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(2, "T")));
    makeArea('N', "storage", "NORD", listingOf(numberedPieces(3, "NORD")));
    writeFile("N:\\gerber.ctl", "");
}

// The dialog still answers and lists a drive's areas, and no box is left.
void worksOn(const Program &program, HWND dialog, const char *cause) {
    EXPECT_EQ(messageBox(program, 300), nullptr) << cause << ": a box is left open";
    DWORD took = 0;
    EXPECT_TRUE(answers(dialog, kWaitMs, took)) << cause;
    choose(dialog, IDC_LAUFWERK, "N:");
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH), (std::vector<std::string>{"NORD"})) << cause;
}

} // namespace

TEST(Driver, AnUnexpectedBoxFailsTheActionAtOnceNamingTheBox) {
    struct {
        const char *cause;
        bool fileForFolder;   // a file has the name of the output folder
        const char *readOnly; // the interpreter leaves its output read-only
        bool convert;         // the action is "Konvertieren", else the area's choice
        std::vector<std::string> named;
        bool programEnds;
    } cases[] = {
        {"the output folder cannot be made",
         true,
         nullptr,
         true,
         {"click on \"Konvertieren\"", "message box \"TORVIN - Gerber Datenkonvertierung\"",
          "\\M_GUT kann nicht angelegt werden", "closed with \"OK\""},
         false},
        {"the scratch file cannot be deleted",
         false,
         "1",
         false,
         {"choice of \"GUT\" in box", "message box \"TORVIN - Gerber Datenkonvertierung\"",
          "tmp.$$$"},
         true},
    };
    for (const auto &c : cases) {
        prepareDrives();
        WorkDir work;
        if (c.fileForFolder)
            writeFile("M_GUT", "eine Datei");
        SetEnvironmentVariableA("ZUVEDE_FIXTURE_READONLY", c.readOnly);
        Program program;
        program.start();
        SetEnvironmentVariableA("ZUVEDE_FIXTURE_READONLY", nullptr);
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.cause;
        choose(dialog, IDC_LAUFWERK, "M:");
        if (c.convert) {
            choose(dialog, IDC_DATENBEREICH, "GUT");
            selectLines(dialog, {0});
        }
        DWORD took = 0;
        const std::vector<std::string> failures = failuresOf(
            [&] {
                if (c.convert)
                    click(dialog, IDC_KONVERTIEREN);
                else
                    choose(dialog, IDC_DATENBEREICH, "GUT");
            },
            took);
        ASSERT_EQ(failures.size(), 1u) << c.cause;
        for (const std::string &part : c.named)
            EXPECT_TRUE(holds(failures[0], part)) << c.cause << ": no \"" << part << "\" in\n"
                                                  << failures[0];
        EXPECT_LT(took, 10000u) << c.cause;
        if (c.programEnds) {
            DWORD code = 0;
            ASSERT_TRUE(program.ended(code)) << c.cause << ": the closed box did not end it";
            EXPECT_EQ(code, 3u) << c.cause;
            SetFileAttributesA((work.path + "\\tmp.$$$").c_str(), FILE_ATTRIBUTE_NORMAL);
            continue;
        }
        worksOn(program, dialog, c.cause);
        EXPECT_TRUE(closed(program, dialog)) << c.cause;
    }
}

TEST(Driver, ABoxTheTestExpectsIsReadAndAnswered) {
    struct {
        const char *cause;
        bool fileForFolder;
        const char *caption; // "" for none
        const char *told;
        const char *buttons;
        std::vector<std::string> failures; // a part of each one's message
    } cases[] = {
        {"the output folder cannot be made",
         true,
         "TORVIN - Gerber Datenkonvertierung",
         "\\M_GUT kann nicht angelegt werden",
         "OK|",
         {}},
        {"a conversion that worked",
         false,
         "",
         "",
         "",
         {"click on \"Konvertieren\" (1): no message box came"}},
    };
    for (const auto &c : cases) {
        prepareDrives();
        WorkDir work;
        if (c.fileForFolder)
            writeFile("M_GUT", "eine Datei");
        Program program;
        program.start();
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.cause;
        choose(dialog, IDC_LAUFWERK, "M:");
        choose(dialog, IDC_DATENBEREICH, "GUT");
        selectLines(dialog, {0});
        BoxSeen box;
        DWORD took = 0;
        const std::vector<std::string> failures =
            failuresOf([&] { box = clickAnswering(dialog, IDC_KONVERTIEREN, IDOK); }, took);
        ASSERT_EQ(failures.size(), c.failures.size()) << c.cause;
        for (size_t i = 0; i < failures.size(); ++i)
            EXPECT_TRUE(holds(failures[i], c.failures[i])) << c.cause << ": " << failures[i];
        EXPECT_LT(took, 10000u) << c.cause;
        EXPECT_EQ(box.caption, c.caption) << c.cause;
        EXPECT_TRUE(holds(box.text, c.told)) << c.cause << ": " << box.text;
        EXPECT_EQ(box.buttons, c.buttons) << c.cause;
        EXPECT_EQ(box.owner, *c.caption ? dialog : nullptr) << c.cause;
        EXPECT_EQ(fileExists("M_GUT\\GUT-1.epn"), !c.fileForFolder) << c.cause;
        worksOn(program, dialog, c.cause);
        EXPECT_TRUE(closed(program, dialog)) << c.cause;
    }
}

TEST(Driver, AnActionNotHandledInTimeFailsAndSoDoesTheNextWhileItIsPending) {
    prepareDrives();
    WorkDir work;
    // Each run of the converter waits at the gate until the test makes the
    // file: the click is not handled before.
    const std::string gate = work.path + "\\gate";
    Program program;
    {
        Env held("ZUVEDE_FIXTURE_CONVERTER_GATE", gate);
        program.start();
    }
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    selectLines(dialog, {0, 1});
    {
        ActionWait shorter(1000);
        DWORD took = 0;
        std::vector<std::string> failures =
            failuresOf([&] { click(dialog, IDC_KONVERTIEREN); }, took);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(holds(failures[0], "click on \"Konvertieren\" (1): the dialog did not "
                                       "handle it within 1 s"))
            << failures[0];
        EXPECT_GE(took, 1000u);
        // A driver that waited for the action would wait for the gate.
        EXPECT_LT(took, kWaitMs) << "the click waited for the converter";

        failures = failuresOf([&] { choose(dialog, IDC_LAUFWERK, "N:"); }, took);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_TRUE(holds(failures[0], "choice of \"N:\" in box 1000: not sent, the dialog has "
                                       "not yet handled the click on \"Konvertieren\" (1)"))
            << failures[0];
        EXPECT_LT(took, kWaitMs) << "the choice waited for the pending click";
        const std::vector<std::string> drives = comboItems(dialog, IDC_LAUFWERK);
        const int chosen = comboSelection(dialog, IDC_LAUFWERK);
        ASSERT_TRUE(chosen >= 0 && chosen < int(drives.size()));
        EXPECT_EQ(drives[size_t(chosen)], "M:") << "the drive was chosen";
    }
    // The converter runs on, once for each piece.
    for (size_t k = 1; k <= 2; ++k) {
        ASSERT_TRUE(waitFor([&]() { return work.logOf("pce2epn.exe").size() == k; }))
            << "piece " << k << " did not begin; the caption says " << caption(dialog);
        writeFile(gate, "");
    }
    // Once the conversion is done the dialog takes actions again, and its
    // caption tells the result.
    const std::string done = "2 Teile konvertiert - " + std::string(kTitle);
    ASSERT_TRUE(captionIs(dialog, done)) << "the caption says " << caption(dialog);
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"T-0001.epn", "T-0002.epn"}));
    worksOn(program, dialog, "after the conversion");
    EXPECT_TRUE(closed(program, dialog));
}
