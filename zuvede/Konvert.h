// The conversion dialog: its procedure, its handlers and the state they share.
#pragma once

#include "Befehl.h"
#include "BerichtModell.h"
#include "Busy.h"
#include "Dateiregeln.h"
#include "Meldungen.h"
#include "PieceTable.h"
#include "TestHooks.h"

#include <windows.h>

// The data area chosen last: drive and colon in [1..2], the area's name in
// [3..10]. Ten NULs at program start, ten blanks once the dialog is open.
extern AreaField AreaSpec;

// The pieces of the area chosen last.
extern PieceTable pieceTable;

INT_PTR CALLBACK DlgKonvert(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Drives and data areas (Laufwerke.cpp, the threads in LaufwerkThreads.cpp).
// listDrives starts a probe of each drive, in a thread of its own, and waits
// a moment for them: the drives that answer meanwhile are in the box when
// the dialog first shows. Each answer comes as a task for onDriveFound
// (DialogTasks.h; first: the probes' generation; second: the drive's
// letter), which adds the drive and keeps the user's selection.
// onDriveChosen reads the chosen drive in a thread of its own while the
// dialog keeps answering; the busy state holds meanwhile.
void listDrives(HWND dialog);
void onDriveFound(HWND dialog, const WPARAM &generation, const LPARAM &letter);
INT_PTR onDriveChosen(HWND dialog);

// The text of a combo box's selected entry (the drive box, the data-area
// box) in text[1..length], a NUL after it; false when none is selected or
// its text cannot be read or is longer than BOX_TEXT_MAX.
enum { BOX_TEXT_MAX = 256 };
typedef TextField<BOX_TEXT_MAX + 1> BoxText;
bool boxSelection(HWND box, BoxText &text, int16_t &length);

// The piece list of the chosen area (Teileliste.cpp); fillPieceList shows the
// table's pieces in it.
INT_PTR onAreaChosen(HWND dialog);
void fillPieceList(HWND dialog);

// Converting the selected pieces, or all of them (Konvertieren.cpp).
void convertPieces(HWND dialog, bool all);
// A run killed in the output folder of the area AreaSpec names left files
// aside: they are put back now, and m tells what was done.
void putBackAfterKilledRun(HWND dialog, Meldung &m);

// The runs of a tool for one user action: the interpreter's line and, for a
// machine where the interpreter cannot be started, the tool's own line (with
// its standard output in `output` when that is given). Once the interpreter
// could not be started, the action's further runs start the tool directly.
struct ToolRun {
    Werkzeug tool;
    CommandField *interpreter;
    TextRef direct;
    const Text *output;
    int32_t showMode;
    bool noInterpreter;
    // The converter's piece of this run, for the question on a second close
    // request: name[1..h]; for "Alle Konvertieren" (`all`) the whole area.
    Text piece;
    int32_t h;
    bool all;
    // What came of the last run: it went through the interpreter; the
    // program ended the tool on the user's request.
    bool viaInterpreter;
    bool ended;
};

// Runs the tool and waits for its end. A close request meanwhile ends the
// listing tool at once; for the converter, the first one is shown in the
// caption and the run goes on, a second one asks the user whether to end it
// now. False, and the reason in m, when it could be started on neither road.
bool runTool(HWND dialog, ToolRun &runs, Meldung &m);

// The system's text for an error code, without its line break, and the
// folders the messages name (Melden.cpp), as full paths without a backslash
// at the end. A text of these ends at its length; a NUL follows it.
enum { SYSTEM_TEXT_LENGTH = 256 };
typedef TextField<SYSTEM_TEXT_LENGTH> SystemText;
struct FolderText {
    TextField<MAX_PATH + 1> ch;
    int32_t len;
    Text text() const { return Text{ch.ch, len}; }
};
void systemText(SystemText &text, const int32_t &code);
// Its length, without the trailing blanks.
Text systemTextOf(const SystemText &text);
void programFolder(FolderText &folder);
void workFolder(FolderText &folder);
// The full path of a relative path[1..n].
void fullPath(FolderText &folder, const Text &path, const int32_t &n);

// Shows what m collected in one message box owned by the dialog; nothing
// when m is empty. The busy state holds while the box is open. A test that
// drives the dialog in its own thread keeps the message instead
// (TestHooks.h).
void showMessage(HWND dialog, const Meldung &m);

// Asks the question in m in a Yes/No box owned by the dialog, "Nein" the
// default; true for "Ja". A test keeps it and answers it instead
// (TestHooks.h).
bool askYesNo(HWND dialog, const Meldung &m);

// The question before converting again, in a dialog of the program's own
// (Frage.cpp) owned by the dialog: "Ersetzen", "Nur neue" (offered with
// `offerOnlyNew`) or "Abbrechen", the default. A test keeps it and answers it
// instead (TestHooks.h).
FrageAntwort askReplaceQuestion(HWND dialog, const Meldung &m, const bool &offerOnlyNew);

// The pieces' report in a window of its own (Bericht.cpp), owned by the
// dialog, while the busy state holds. reportWindowAvailable says whether it
// can be had: the common controls' list is there, and no test keeps the
// messages (TestHooks.h); otherwise the report is told in the message
// box, as meldeTeil and meldeTeileEnde put it. Nothing is shown for a
// report without a piece.
bool reportWindowAvailable();
void showReportWindow(HWND dialog, const Bericht &b);

// The fatal error: the scratch file cannot be deleted (`deleting`) or read
// again. Shown owned by the dialog, then the program ends.
void fatalError(HWND dialog, const bool &deleting);

// After a long run: when the dialog is not the foreground window, its
// taskbar button flashes until the user comes back to it.
void drawAttention(HWND dialog);
