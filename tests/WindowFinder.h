// Finding a process's windows from outside it: the tests' and the
// benchmarks' one way to find the program's dialog and its boxes.
#pragma once

#include <windows.h>

// The first visible top-level window of process `pid` that `accept` takes
// (all of them when accept is nullptr), in the system's Z order; nullptr
// when there is none.
typedef bool (*WindowTest)(HWND w, void *data);
HWND findWindowOf(DWORD pid, WindowTest accept, void *data);

// How many visible top-level windows of process `pid` `accept` takes (all of
// them when accept is nullptr).
int countWindowsOf(DWORD pid, WindowTest accept, void *data);

// Its visible top-level window captioned exactly `title`, or nullptr.
HWND windowTitled(DWORD pid, const char *title);

// The window's caption, up to 255 characters.
void windowCaption(HWND w, char (&text)[256]);
