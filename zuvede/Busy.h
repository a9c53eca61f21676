// The dialog's busy state, and the one frame of a user action.
//
// Every handler of a user action runs to its end before the next message is
// taken, as the dialog manager wants; while it waits (for a tool, a drive, a
// file, the user's answer in a box) it serves the dialog's messages, so that
// the dialog keeps painting and answering. While the dialog is busy no
// command starts anything: a Cancel id that comes meanwhile is counted, the
// work in hand decides what it means, and the dialog ends once the action
// is over.
//
// Busy comes in two strengths. Quietly busy: commands are dropped, nothing
// else changes (a box of the program is open, a drive is read that has not
// taken long yet). Shown: the controls take no input, the wait cursor is up
// and the caption says what goes on (a tool runs, a drive is read for longer
// than a moment, the renames run); it ends with the controls, the focus and
// the cursor as they were, and the caption the exact title or the action's
// result.
//
// The state itself lives in Busy.cpp alone; these calls are the only way to
// it. The messages are served, and handles waited on for the dialog, there
// and nowhere else, all through the one routine of MessagePump.h, the ending
// of a tool included. What another thread has for the dialog comes to it as
// a task (DialogTasks.h), run where the messages are served.
#pragma once

#include "Meldungen.h"
#include "ProgStart.h"

#include <windows.h>

// ---- the frame of a user action ----------------------------------------

// A user action begins: the caption is the exact title again, and no Cancel
// id has come for it yet.
void actionBegin(HWND dialog);
// The action is over: a Cancel id that came meanwhile ends the dialog now.
// Returns `result`, for the dialog procedure.
INT_PTR actionEnd(HWND dialog, const INT_PTR &result);

// A Cancel id came while the dialog was busy.
void cancelCounted();
// How many came since the action began; true when there was one.
int32_t cancelRequests();
bool cancelRequested();
// The user answered "Nein" to ending the converter: the next request asks
// again, as the second one did.
void cancelRequestsAskAgain();

// ---- busy ----------------------------------------------------------------

// True while the dialog is busy, quietly or shown.
bool busy();
// True while it is shown.
bool busyShown();

// Quietly busy, until the matching end.
void busyQuietBegin();
void busyQuietEnd();
// Shown busy, until the matching end; a nested begin adds to the one shown.
void busyShownBegin(HWND dialog);
void busyShownEnd(HWND dialog);
// The quiet hold that the caller took becomes a shown one, with no message
// served in between; it ends with busyShownEnd.
void busyQuietToShown(HWND dialog);

// The caption says what goes on: `caption` + " - " + the dialog's title; it is
// kept as what goes on.
void busyCaption(HWND dialog, const Zeile &caption);
// What the caption says goes on, without the title.
const Zeile &busyCaptionText();
// The caption shows `caption` + " - " + the title, for now, without keeping it.
void busyCaptionNote(HWND dialog, const Zeile &caption);
// The caption the shown busy state leaves when it ends: `caption` + " - " + the
// title, instead of the exact title.
void busyResult(const Zeile &caption);

// The dialog is activated again: where the focus goes, when the user left
// the dialog while it was busy (nullptr: the dialog manager's own choice).
HWND busyFocusWhenBack();

// ---- serving and waiting ------------------------------------------------

// What a wait ended with.
enum BusyWait {
    BUSY_WAIT_SIGNALLED, // the handle was signalled, the run has ended
    BUSY_WAIT_CANCEL,    // a Cancel id came meanwhile (the wait may be taken up again)
    BUSY_WAIT_TIME_UP    // the time is up
};

// Serves the dialog's waiting messages during a long loop of the dialog's
// own thread, at most every 20 ms (`last` keeps the time of the last time).
// Only while the dialog is busy: otherwise a served command would start an
// action inside this one.
void busyServe(DWORD &last);
// Lets `ms` pass, serving the dialog's messages (a file that is tried again).
void busyPause(const DWORD &ms);
// Waits up to `ms` for `handle` (a thread's), serving the dialog's messages.
BusyWait busyWaitHandle(HANDLE handle, const DWORD &ms);
// Waits for a tool's run to end, serving the dialog's messages.
BusyWait busyWaitRun(ProgLauf &run);
// Ends a tool's run and waits for its end, serving the dialog's messages.
void busyEndRun(ProgLauf &run);
// Waits up to `ms` for one of handles[0..n-1] (threads'), serving the
// dialog's messages: its index, or n when the time is up, the wait failed or
// a Cancel id came meanwhile.
DWORD busyWaitAny(const HANDLE *handles, const DWORD &n, const DWORD &ms);
// Shows a message box owned by the dialog and returns its answer; the dialog
// is quietly busy while it is open, and a run's taskbar button paused.
int busyMessageBox(HWND dialog, const char *text, const char *caption, const UINT &type);
// Shows the program's dialog template `id` owned by `owner`, modal to it,
// with `proc` and `param`, and returns its result (-1 when it cannot be
// made); the dialog is quietly busy while it is open, and a run's taskbar
// button paused.
INT_PTR busyDialogBox(HWND owner, const int32_t &id, DLGPROC proc, const LPARAM &param);

// The dialog's title as its template gives it, read when it opens; every
// caption the program shows ends in it.
extern char dialogTitle[128];
// The caption: the exact title.
void showTitle(HWND dialog);
