// Placing the controls of the program's own dialogs (the report, the
// question before converting again) at the dialog's font and the screen's
// DPI: sizes in dialog units, the height a text takes, the window's size
// and place over its owner.
#pragma once

#include <windows.h>

// `n` dialog units of the window's font, across (`across`) or down, in pixels.
int dialogUnits(HWND window, const int &n, const bool &across);
// The height the text of `control` takes at `width` pixels, broken between words.
int textHeight(HWND control, const int &width);
void placeControl(HWND window, const int &id, const int &x, const int &y, const int &w,
                  const int &h);
// The system's icon `name` in the icon static `id`.
void showIcon(HWND window, const int &id, LPCSTR name);
// Gives the window a client area of w x h pixels, at most the work area,
// and centres it over its owner within the work area.
void sizeAndCentre(HWND window, const int &w, const int &h);
