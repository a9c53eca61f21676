// Work that another thread hands to the dialog: the one way for every thread
// that has something for the dialog to do (the drive probes, today). The
// thread queues a task and rings the dialog with one message,
// WM_DIALOG_TASKS; the dialog's thread runs the tasks queued so far, in their
// order and each once, wherever it serves that message (the dialog manager's
// loop, or any wait of Busy.cpp), and at the dialog's start before it first
// shows. A task names a routine of the dialog's and two values, nothing of
// the thread's own records: what it says holds after the thread has ended.
#pragma once

#include <windows.h>

enum { WM_DIALOG_TASKS = WM_APP + 1 };

// `run` is called on the dialog's thread with the dialog and the two values.
struct DialogTask {
    void (*run)(HWND dialog, const WPARAM &first, const LPARAM &second);
    WPARAM first;
    LPARAM second;
};

// From any thread: queues the task and rings `dialog`. False when no storage
// can be had for it; the task is not queued then. A dialog that is gone gets
// no ring: its task waits for the next dialog's start.
bool postDialogTask(HWND dialog, const DialogTask &task);

// On the dialog's thread: runs the tasks queued so far, with `dialog`. The
// program has one dialog at a time; a task meant for an earlier one is told
// by its own values (the drive probes' generation) and does nothing.
void runDialogTasks(HWND dialog);
