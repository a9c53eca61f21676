// The real zuvede.exe, started as a user starts it and driven from another
// process: its windows found by title, its message boxes read and closed.
#pragma once

#include "WineDriver.h"

#include <windows.h>

#include <string>
#include <vector>

// It runs in a job of the test's own: when the Program goes, so do the
// program and every tool it started, whatever state they are in.
struct Program {
    PROCESS_INFORMATION process{};
    HANDLE job = nullptr;
    bool running = false;

    // Starts `exe` (the built program unless given) with `directory` as its
    // current directory (the test's own unless given); with `inherit`, the
    // test's inheritable handles go to it.
    void start(const std::string &exe = PROGRAM_EXE, const char *directory = nullptr,
               bool inherit = false);
    // Its visible top-level window of that title, waiting up to waitMs.
    HWND window(const char *title, DWORD waitMs = 20000) const;
    // True when the program ended within the time; its exit code in code.
    bool ended(DWORD &code, DWORD waitMs = 20000);
    ~Program();
};

// The program's message box (caption "TORVIN - Gerber Datenkonvertierung"),
// waiting up to waitMs; nullptr when none came.
HWND messageBox(const Program &program, DWORD waitMs = 20000);
// Closes a message box with its OK button and waits until it is gone; a box
// still there after kWaitMs fails the test, naming it.
void closeBox(HWND box);
// Waits until the box (after an answer posted to it) is gone; false after waitMs.
bool boxGone(HWND box, DWORD waitMs = kWaitMs);
// The program's message box other than `earlier` (one answered a moment ago,
// which may still be there), waiting up to waitMs; nullptr when none came.
HWND boxAfter(const Program &program, HWND earlier, DWORD waitMs = kWaitMs);

// True when the window answered WM_NULL within `ms` milliseconds; the time it
// took in took.
bool answers(HWND w, DWORD ms, DWORD &took);

// The window's caption.
std::string caption(HWND w);
// Waits until the caption holds `part`; false after waitMs.
bool captionShows(HWND dialog, const std::string &part, DWORD waitMs = kWaitMs);
// Waits until the caption is `text`; false after waitMs.
bool captionIs(HWND dialog, const std::string &text, DWORD waitMs = kWaitMs);
// Waits until the controls take input again after a posted action, and the
// click's handler, which ends just after they come back, has ended; a dialog
// still busy after kWaitMs fails the test, naming its caption.
void waitIdle(HWND dialog);
// The program's dialog (its window of that title) with the data area `area`
// of drive M: listed; nullptr when the dialog did not come.
HWND dialogWithArea(const Program &program, const char *title, const std::string &area = "DATA");
// The program copied into the work folder, so that the work folder is the
// program's folder, where the system looks for command.com first.
std::string programIn(const WorkDir &work);
// Closes the dialog as the user does (its close box); true when the program
// ended within waitMs.
bool closed(Program &program, HWND dialog, DWORD waitMs = 20000);
// The box the running action ends in, waited for: its text (a report's whole
// text, see boxText) in `text`, the box closed with OK and the dialog taking
// input again; false when no box came. A failure on the way names the
// caller's line.
bool readBox(const Program &program, HWND dialog, std::string &text,
             const char *file = __builtin_FILE(), int line = __builtin_LINE());
// Makes another program save RUECKENTEIL.epn while the converter runs: the
// file fremd.txt of the work folder, which the converter's first run puts in
// its place when the program is started with ZUVEDE_FIXTURE_RESTORE set to
// the answer. With `vorderteilThere` VORDERTEIL.epn is there before.
std::string aFileComesDuringTheRun(const WorkDir &work, bool vorderteilThere);
// The files of a folder whose names the program had the system choose for
// files in the way: "zuv", up to four hexadecimal digits (Wine writes them
// without leading zeros), ".tmp".
std::vector<std::string> asideIn(const std::string &dir);

// The start most tests of the real program share. Made, it has the fixture
// drives cleared, the area `area` of M: listing `pieces` and a work folder of
// the test's own (its current directory while the scenario lives), for the
// test to put files there or set the environment; start() then starts the
// program copied into the folder and lists the area in its dialog. A failure
// inside a step names the test's line that took it: the default arguments
// __builtin_FILE() and __builtin_LINE() are the caller's.
struct Scenario {
    WorkDir work;
    Program program;
    HWND dialog = nullptr;
    std::string area;

    explicit Scenario(const std::vector<Piece> &pieces, const char *areaName = "DATA");
    // The program started and the area listed; false when its dialog did not
    // come.
    bool start(const char *file = __builtin_FILE(), int line = __builtin_LINE());
    // The same with the program started where it was built, the work folder
    // its current directory.
    bool startWhereBuilt(const char *file = __builtin_FILE(), int line = __builtin_LINE());
    // The box the running action ends in, read (readBox).
    bool told(std::string &text, const char *file = __builtin_FILE(), int line = __builtin_LINE());
    // Closes the dialog as the user does; true when the program ended.
    bool close(const char *file = __builtin_FILE(), int line = __builtin_LINE());
};

// An environment variable set for the programs started while it lives.
struct Env {
    const char *name;
    Env(const char *n, const std::string &value) : name(n) {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~Env() { SetEnvironmentVariableA(name, nullptr); }
};
