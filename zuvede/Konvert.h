// The conversion dialog: its procedure, its handlers and the state they share.
#pragma once

#include "Befehl.h"
#include "Meldungen.h"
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

// While a tool runs (Werkzeug.cpp), the dialog keeps painting and answering,
// but its controls are disabled and it takes no command; the Cancel id is
// kept as a request to end once the work in hand is done.
enum { WERKZEUG_CONTROLS = 5 };
struct WerkzeugZustand {
    bool laeuft;  // a tool runs
    bool abbruch; // the Cancel id came while it ran
    char titel[128];
    bool aktiv[WERKZEUG_CONTROLS];
    HWND fokus;
    HCURSOR cursor;
};
extern WerkzeugZustand werkzeug;

// Disables the controls, shows the wait cursor; werkzeugEnde brings back the
// controls, the caption and the cursor as they were.
void werkzeugBeginn(HWND dialog);
// The caption says what is going on: `was` + " - " + the dialog's title.
void werkzeugFortschritt(HWND dialog, const Text &was);
void werkzeugEnde(HWND dialog);

// The runs of a tool for one user action: the interpreter's line and, for a
// machine where the interpreter cannot be started, the tool's own line (with
// its standard output in `output` when that is given). Once the interpreter
// could not be started, the action's further runs start the tool directly.
struct WerkzeugAufruf {
    Text tool; // its name, for the messages
    CommandField *interpreter;
    TextRef direct;
    const Text *output;
    int32_t showMode;
    bool ohneInterpreter;
};

// Runs the tool and waits for its end. False, and the reason in m, when it
// could be started on neither road.
bool runTool(WerkzeugAufruf &aufruf, Meldung &m);

// The system's text for an error code, without its line break (Melden.cpp).
enum { SYSTEM_TEXT_LENGTH = 256 };
typedef TextField<SYSTEM_TEXT_LENGTH> SystemText;
void systemText(SystemText &text, const int32_t &code);

// Shows what m collected in one message box owned by the dialog; nothing
// when m is empty. Tests that drive the dialog in their own thread set
// meldungProtokoll: the message is then kept there instead of shown.
void meldungZeigen(HWND dialog, const Meldung &m);
extern Meldung *meldungProtokoll;
extern int32_t meldungenGezeigt;
