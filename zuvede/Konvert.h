// The conversion dialog: its procedure, its handlers and the state they share.
#pragma once

#include "Befehl.h"
#include "PieceTable.h"

#include <windows.h>

// The data area chosen last: drive and colon in [1..2], the area's name in
// [3..10]. Ten NULs at program start, ten blanks once the dialog is open.
extern AreaField AreaSpec;

// The pieces of the area chosen last.
extern PieceTable pieceTable;

INT_PTR CALLBACK DlgKonvert(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Drives and data areas (Laufwerke.cpp).
void listDrives(HWND dialog);
INT_PTR onDriveChosen(HWND dialog);

// The piece list of the chosen area (Teileliste.cpp); fillPieceList shows the
// table's pieces in it.
INT_PTR onAreaChosen(HWND dialog);
void fillPieceList(HWND dialog);

// Converting the selected pieces, or all of them (Konvertieren.cpp).
void convertPieces(HWND dialog, bool all);

// Runs a tool's command line and waits for its end, with the wait cursor
// showing meanwhile (Werkzeug.cpp).
void runTool(CommandField &command, const int32_t &showMode);
