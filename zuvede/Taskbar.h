// A conversion's progress on the program's taskbar button, as Explorer's
// copy shows its own: green while it runs (how many pieces are done of how
// many, or a running bar where that is not known), yellow while a box of the
// program waits for the user, red when the run ended with failures, while
// its report or message stands, and the plain button again at the end.
//
// The button is reached through the system's ITaskbarList3 (Windows 7 and
// later), got at the first need. Where the system has none (older Windows,
// a shell without it, COM not to be had) nothing is shown, and nothing is
// said. The calls go through a record of routines that the program fills
// with the system's and a test with a recorder of its own.
//
// Every call is the dialog's thread's; the interface needs COM started in
// it (main.cpp).
#pragma once

#include <windows.h>

#include <cstdint>

// What the button shows.
enum TaskbarState {
    TASKBAR_NONE,          // no progress: the plain button
    TASKBAR_INDETERMINATE, // a run goes on, how far it is is not known
    TASKBAR_NORMAL,        // a run goes on, so much of it done
    TASKBAR_PAUSED,        // a run waits for the user's answer in a box
    TASKBAR_ERROR          // a run ended with failures
};

// The button's calls. `open` gets the system's interface, false where there
// is none; `state` and `value` set what the button of `window` shows; `close`
// lets the interface go.
struct TaskbarCalls {
    void *context;
    bool (*open)(void *context);
    void (*state)(void *context, HWND window, const TaskbarState &state);
    void (*value)(void *context, HWND window, const uint64_t &done, const uint64_t &total);
    void (*close)(void *context);
};

// The system's calls, through ITaskbarList3.
TaskbarCalls taskbarSystemCalls();
// From now on the button is reached through `calls`: the interface of
// before goes, and the button is taken as showing nothing.
void taskbarUse(const TaskbarCalls &calls);

// ---- the run --------------------------------------------------------------

// A conversion of `dialog` begins; the button is not touched yet.
void taskbarRunBegin(HWND dialog);
// The run goes on, how far is not known.
void taskbarWorking();
// The converter's runs go on, `done` of `total` pieces done (a total of 0
// is one not known).
void taskbarProgress(const int32_t &done, const int32_t &total);
// The file checks or renames go on, `done` of `total` files: shown until the
// converter's turn comes in this run; its measure then stays, so that the
// bar does not go back for the renames after the pieces.
void taskbarFilesProgress(const int32_t &done, const int32_t &total);
// A box of the program waits for the user: the bar stands still with the
// pieces' count, or full, where there is none yet. The matching resume goes
// back to what was shown before, or, before the converter's turn, to
// nothing. Outside a run nothing changes.
void taskbarPause();
void taskbarResume();
// The run is over: with `failed` the button shows the error until
// taskbarClear, else nothing.
void taskbarRunEnd(const bool &failed);
// What the run left on the button goes: its report or message is closed.
void taskbarClear();

// ---- the button and the interface ----------------------------------------

// The message the taskbar sends when it has made the program's button (it
// does so again after Explorer started anew); 0 when there is none.
UINT taskbarButtonMessage();
// The taskbar made the button anew: what it showed is shown again, and an
// interface the system lacked before is looked for again at the next need.
void taskbarButtonCreated();
// The interface goes, before COM ends.
void taskbarRelease();
