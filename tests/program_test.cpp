// The real zuvede.exe, started as a user starts it and driven from outside.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

TEST(Program, WholeJobDrivenFromOutside) {
    standardDrives();
    WorkDir work;
    Program program;
    program.start();
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    // The dialog manager gave the focus to the first control that takes the
    // tab, as WM_INITDIALOG asked it to.
    GUITHREADINFO gui;
    std::memset(&gui, 0, sizeof gui);
    gui.cbSize = sizeof gui;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui));
    EXPECT_EQ(gui.hwndFocus, GetDlgItem(dialog, IDC_KONVERTIEREN));
    EXPECT_EQ(comboItems(dialog, IDC_LAUFWERK),
              (std::vector<std::string>{"A:", "M:", "N:", "O:", "P:", "Q:", "R:", "T:"}));
    choose(dialog, IDC_LAUFWERK, "M:");
    EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH),
              (std::vector<std::string>{"DATA", "MUSTER", "PROBE"}));
    choose(dialog, IDC_DATENBEREICH, "DATA");
    EXPECT_EQ(listItems(dialog, IDC_TEILE),
              (std::vector<std::string>{padded20("VORDERTEIL"), padded20("RUECKENTEIL"),
                                        padded20("AERMEL")}));
    selectLines(dialog, {0, 2});
    EXPECT_EQ(listSelection(dialog, IDC_TEILE), (std::vector<int>{0, 2}));
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_EQ(filesIn(work.path + "\\M_DATA"),
              (std::vector<std::string>{"AERMEL.epn", "VORDERTEIL.epn"}));

    choose(dialog, IDC_LAUFWERK, "N:");
    choose(dialog, IDC_DATENBEREICH, "NORD");
    click(dialog, IDC_ALLE_KONVERTIEREN);
    EXPECT_EQ(filesIn(work.path + "\\N_NORD"),
              (std::vector<std::string>{"NORD-0001.epn", "NORD-0002.epn", "NORD-0003.epn"}));
    EXPECT_EQ(work.logOf("command.com"),
              (std::vector<std::string>{"command.com /c ctllist.exe M:DATA > tmp.$$$",
                                        "command.com /c pce2epn.exe M:DATA 012 4 .\\M_DATA\\",
                                        "command.com /c pce2epn.exe M:DATA 000 8 .\\M_DATA\\",
                                        "command.com /c ctllist.exe N:NORD > tmp.$$$",
                                        "command.com /c pce2epn.exe N:NORD -a -a .\\N_NORD\\"}));
    // The listing runs hidden, every converter run is shown.
    EXPECT_EQ(work.showsOf("command.com"), (std::vector<std::string>{"0", "1", "1", "0", "1"}));
    EXPECT_FALSE(fileExists(work.path + "\\tmp.$$$"));
    EXPECT_EQ(foldersIn(work.path), (std::vector<std::string>{"M_DATA", "N_NORD"}));

    pressEscape(dialog);
    DWORD code = 99;
    ASSERT_TRUE(program.ended(code)) << "Escape did not end the program";
    EXPECT_EQ(code, 0u);
}

TEST(Program, WarnsWhenTheCommonControlsCannotBeLoaded) {
    clearDrives();
    WorkDir work;
    // Wine's own setting for one program: its comctl32 disabled, so that the
    // load fails as on a system without the library.
    const char *key = "Software\\Wine\\AppDefaults\\zuvede.exe\\DllOverrides";
    HKEY overrides = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &overrides, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(overrides, "comctl32", 0, REG_SZ, reinterpret_cast<const BYTE *>(""), 1);
    RegCloseKey(overrides);
    Program program;
    program.start();
    HWND box = program.window("*** Error *** Fehler ***");
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    ASSERT_NE(box, nullptr) << "no warning";
    EXPECT_EQ(staticTexts(box).find("COMCTL32.DLL nicht geladen!!!") != std::string::npos, true)
        << staticTexts(box);
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "the warning has no owner";
    EXPECT_EQ(program.window(kTitle, 500), nullptr) << "the dialog came before the warning";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // Then the program goes on as usual.
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(closed(program, dialog));
}

TEST(Program, ScratchFileThatCannotBeDeletedAfterTheListingIsFatal) {
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(2, "T")));
    WorkDir work;
    // The interpreter leaves its output read-only: it cannot be deleted.
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_READONLY", "1");
    Program program;
    program.start();
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_READONLY", nullptr);
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    // The handler does not return: it reports and ends the program.
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    // Captioned like every box of the program.
    HWND box = program.window("TORVIN - Gerber Datenkonvertierung");
    ASSERT_NE(box, nullptr) << "no report";
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
    const std::string text = staticTexts(box);
    EXPECT_NE(text.find("Die Hilfsdatei tmp.$$$ im Arbeitsordner " + work.path +
                        " l\xe4sst sich nicht l\xf6schen. zuvede.exe wird beendet."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("l\xf6schen Sie tmp.$$$ im Ordner " + work.path), std::string::npos)
        << text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    DWORD code = 0;
    ASSERT_TRUE(program.ended(code));
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(work.logOf("ctllist.exe").size(), 1u);
    SetFileAttributesA((work.path + "\\tmp.$$$").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The tools run with the error mode the program was started with, as every
// program a user starts from it would: started with SEM_FAILCRITICALERRORS
// (no "no disk" box of the system), the listing tool and the converter get
// it too, on both roads.
TEST(Program, TheToolsGetTheErrorModeTheProgramWasStartedWith) {
    const UINT before = GetErrorMode();
    {
        // Whether this system passes a process's error mode on to the
        // processes it starts: the listing tool started from here.
        clearDrives();
        WorkDir work;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child = {};
        char line[] = "ctllist.exe M:NICHTS";
        SetErrorMode(SEM_FAILCRITICALERRORS);
        const BOOL started = CreateProcessA((work.path + "\\ctllist.exe").c_str(), line, nullptr,
                                            nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
        SetErrorMode(before);
        ASSERT_TRUE(started) << GetLastError();
        WaitForSingleObject(child.hProcess, kWaitMs);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        const std::vector<std::string> got = work.errorModesOf("ctllist.exe");
        ASSERT_EQ(got.size(), 1u) << "the listing tool logged no run";
        if (got[0] != std::to_string(SEM_FAILCRITICALERRORS))
            GTEST_SKIP() << "this system starts every process with error mode " << got[0]
                         << ", whatever its starter's (Wine does): what the program passes on "
                            "cannot be seen here";
    }
    const UINT modes[] = {0, SEM_FAILCRITICALERRORS,
                          SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX};
    for (const bool interpreter : {true, false})
        for (const UINT mode : modes) {
            const std::string how = std::string(interpreter ? "through" : "without") +
                                    " command.com, mode " + std::to_string(mode);
            clearDrives();
            makeArea('M', "userroot\\storage", "DATA", listingOf(numberedPieces(2, "T")));
            WorkDir work;
            if (!interpreter)
                DeleteFileA("command.com");
            Program program;
            // The program gets the test's error mode.
            SetErrorMode(mode);
            program.start(programIn(work));
            SetErrorMode(before);
            HWND dialog = dialogWithArea(program, kTitle);
            ASSERT_NE(dialog, nullptr) << how;
            selectLines(dialog, {0, 1});
            click(dialog, IDC_KONVERTIEREN);
            const std::string m = std::to_string(mode);
            EXPECT_EQ(work.errorModesOf("ctllist.exe"), std::vector<std::string>(1, m)) << how;
            EXPECT_EQ(work.errorModesOf("pce2epn.exe"), std::vector<std::string>(2, m)) << how;
            EXPECT_EQ(work.errorModesOf("command.com"),
                      std::vector<std::string>(interpreter ? 3 : 0, m))
                << how;
            EXPECT_TRUE(closed(program, dialog)) << how;
        }
}
