// Helpers for the dialog tests under Wine: fixture drives and files, a work
// folder with the stand-in tools, and the dialog driven as a user drives it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// How long a test waits for a state it expects before it fails: generous,
// since on a busy machine every step of the program and of Wine may take
// many times as long as on an idle one.
const DWORD kWaitMs = 20000;
// Waits until `holds` is true, looking every 20 ms, for at most `ms`
// milliseconds of elapsed time (however few looks they allow); true when it
// held. It is looked at once more after the time is up.
bool waitFor(const std::function<bool()> &holds, DWORD ms = kWaitMs);
// The same for a dialog of the test's own thread, whose work comes to it as
// messages: serves the thread's messages, as the program's loop would, until
// `holds`; false after `ms`.
bool serveUntil(const std::function<bool()> &holds, DWORD ms = kWaitMs);

// Files and folders.
void makeDirs(const std::string &path);
void removeTree(const std::string &path);
void writeFile(const std::string &path, const std::string &content);
std::string readFile(const std::string &path);
bool fileExists(const std::string &path);
bool dirExists(const std::string &path);
std::vector<std::string> filesIn(const std::string &dir);   // sorted names, no folders
std::vector<std::string> foldersIn(const std::string &dir); // sorted, without "." and ".."

// The mapped fixture drives (letters A M N O P Q R S T, and the slow drive
// V: through W:): all emptied, and the slow drive's delay set to 0.
void clearDrives();

// The slow drive that scripts/test.sh mounts: V: waits on every look-up for
// the delay; W: is the same folder without the wait. V: holds no data until a
// test puts some there; set it up through W:, since on V: a single
// CreateDirectoryA or CreateFileA costs a dozen delays or more. The root
// itself answers at once, and so do Wine's reads of .windows-label and
// .windows-serial in it at each process start, so programs start as quickly
// as ever; every name below the root waits (V:\NAME, each match of V:\*.ctl,
// and a missing name in the root, whose search looks up one more).
const char SLOW_DRIVE = 'V';
const char SLOW_DRIVE_FAST = 'W';
// Sets the slow drive's delay for each look-up from now on, in milliseconds
// (0: none); it holds until set again, or by clearDrives().
void setSlowDelay(int ms);
// Gives the slow drive `bytes` free from now on: writes beyond them fail as
// on a full drive, and the drive reports what is left as free; a negative
// number gives it the space of its backing folder again (so does
// clearDrives()).
void setSlowSpace(long long bytes);
// Makes the slow drive read-only from now on (`on`), as a share the user may
// only read: every file made, written, renamed or deleted there is refused
// with "access denied"; or writable again (so does clearDrives()).
void setSlowReadOnly(bool on);

// A listing as the listing tool prints it.
struct Piece {
    std::string name;
    std::string code; // four characters
};
// The three pieces most tests list in the area DATA.
extern const std::vector<Piece> kData;
std::string pieceLine(const Piece &p);
std::string listingOf(const std::vector<Piece> &pieces);
std::vector<Piece> numberedPieces(int count, const char *prefix);

// X:\ROOT\NAME with its listing; root is "userroot\storage" or "storage".
void makeArea(char drive, const std::string &root, const std::string &name,
              const std::string &listing);

// A folder of the test's own, made the current directory, holding the
// stand-in command interpreter, listing tool and converter; they log what
// they receive to fixture.log there. When it goes, every process still
// running from a program file of the folder (a tool, or the program copied
// there) is ended, also when the test failed half-way.
struct WorkDir {
    std::string path;
    std::string previous;
    WorkDir();
    ~WorkDir();
    std::vector<std::string> log() const; // "NAME|COMMAND LINE" per run
    std::vector<std::string> logOf(const std::string &program) const;
    // The show value each run of the program was started with ("0", "1"), or
    // "-" when its starter gave none.
    std::vector<std::string> showsOf(const std::string &program) const;
    // The error mode each run of the program started with (GetErrorMode, in
    // decimal).
    std::vector<std::string> errorModesOf(const std::string &program) const;
    void clearLog() const;
};

// Reading the dialog's controls; these work from another process too.
std::vector<std::string> comboItems(HWND dialog, int id);
int comboSelection(HWND dialog, int id);
std::vector<std::string> listItems(HWND dialog, int id);
std::vector<int> listSelection(HWND dialog, int id);
// The position of `item` in combo box `id`, waited for: a drive joins the
// drive box when its probe answers, which on a busy machine may be a moment
// after the dialog's start. A dialog of the caller's own thread gets the
// probe's answer from the caller's messages, which are served meanwhile once
// the entry is missing. -1, and a failure, when it is not there after kWaitMs.
int entryPosition(HWND dialog, int id, const std::string &item);

// The texts of a window's static controls, each followed by "|".
std::string staticTexts(HWND w);

// A user's actions: a selection and its notification, a click. They return
// once the dialog has handled the action. A dialog of the caller's own thread
// gets it directly. A dialog of another process gets it from a thread of the
// driver's while the caller watches the program: a message box that comes up
// meanwhile (a visible top-level window of the program other than the
// dialog, owned by the dialog or captioned as the program's boxes are, the
// report window and the question before converting again among them) fails
// the test, naming the action, the box's caption and its text (for the
// report, its whole report), and is closed (with No for a Yes/No question,
// else with OK, or Cancel where there is no OK: "Abbrechen" for the
// question); then the action's end is awaited. An action not handled within
// actionWaitMs fails the test naming it; it is left pending (it ends with the
// program at the latest), and every later action to that dialog fails at
// once while it is.
void choose(HWND dialog, int id, const std::string &item);
void click(HWND dialog, int id);
// The same, posted, not sent: they return at once, so that a message box the
// action brings up does not hold the caller; messageBox(program) finds it.
void postChoice(HWND dialog, int id, const std::string &item);
void postClick(HWND dialog, int id);
// How long a sent action may take: ZUVEDE_ACTION_SECONDS when set, else 60 s.
// A test may change it for its own actions.
extern DWORD actionWaitMs;

// What a message box showed while an action waited for it: its caption (""
// when no box came), its static texts and its buttons' texts (each followed
// by "|"), and its owner.
struct BoxSeen {
    std::string caption;
    std::string text;
    std::string buttons;
    HWND owner = nullptr;
    // For the pieces' report window: the whole report, as "Kopieren" puts
    // it on the clipboard ("" for another box).
    std::string report;
};
// A click whose action ends in a message box the test expects, such as a
// question or a report: the first box that comes is read and answered with
// `answer` (IDOK, IDYES, IDNO, IDC_FRAGE_ERSETZEN, ...), and the click
// returns once the action is done, bounded as click is. No box at all fails
// the test; a further box is an unexpected one, as with click.
BoxSeen clickAnswering(HWND dialog, int id, int answer);

// True when the window is the program's pieces' report (it has "Kopieren").
bool isReport(HWND w);
// The whole report of a report window, as its "Kopieren" puts it on the
// clipboard (heading, then one piece a line, fields separated by tabs, CR
// LF); "" when it put nothing there. The window's list must show the same
// pieces, cell by cell, or the test fails.
std::string reportText(HWND report);
// The rows of the report's list as the list itself shows them, read from
// the cells (in the program's process): one row a line, its cells separated
// by tabs, each line ending in CR LF.
std::string reportCells(HWND report);
// What a box of the program says: its static texts, and for the report
// window its whole report after them.
std::string boxText(HWND box);

void selectLines(HWND dialog, const std::vector<int> &positions);
// The Escape key, posted to the control that has the focus in the dialog's thread.
void pressEscape(HWND dialog);
// A key alone, pressed and let go, as the keyboard gives it to the foreground
// window's focus.
void typeKey(const WORD &key);

// The handles the calling process holds, from the system's list of every
// process's handles (GetProcessHandleCount says 0 under Wine); 0 when that
// list cannot be had.
unsigned long openHandles();

// Running processes started from `exe` (a full path), by the name of their
// program file.
int processesOf(const std::string &exe);
// Waits until no process of `exe` runs, looking at least once; false after
// waitMs.
bool noneLeft(const std::string &exe, DWORD waitMs = kWaitMs);
