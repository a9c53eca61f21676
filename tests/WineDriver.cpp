/*
 * Builds the drives and work folders the tests run over and drives the program's dialog by window
 * messages, from its own thread or from another process. Choices and clicks pass through
 * dialogFree and then sendCommand, which sends from a helper thread and meanwhile watches for
 * message boxes. An action that takes longer than actionWaitMs goes to the givenUp list, and
 * dialogFree refuses further actions on that dialog until it has ended. Reports are read twice,
 * through the clipboard and from the list's cells, and compared. The post functions skip all this
 * and return at once.
 */
#include "WineDriver.h"

#include "WindowFinder.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Sleeps between looks without handling messages, so it suits conditions that other processes or
// threads bring about; for windows of the caller's own thread there is serveUntil. The unsigned
// difference of tick counts stays right when GetTickCount wraps.
bool waitFor(const std::function<bool()> &holds, DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (holds())
            return true;
        Sleep(20);
    }
    // A last look catches what came true during the final sleep and makes a wait of 0 ms a single
    // check.
    return holds();
}

// Dispatches the calling thread's messages while it waits. A dialog of this thread gets its timers
// and posted messages only that way, so a plain sleep would keep the awaited state from ever
// coming.
bool serveUntil(const std::function<bool()> &holds, DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (holds())
            return true;
        // Wakes as soon as a message arrives, and after 50 ms at the latest for a condition that
        // changes without one.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

void makeDirs(const std::string &path) {
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '\\')
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

void removeTree(const std::string &path) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string n = d.cFileName;
            if (n == "." || n == "..")
                continue;
            const std::string child = path + "\\" + n;
            // A read-only file could not be deleted. The attributes in `d` were read before this,
            // so they still tell a folder from a file.
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileA(child.c_str());
        } while (FindNextFileA(h, &d));
        FindClose(h);
    }
    // A path of up to three characters, such as "M:", is a drive: it is emptied but its root
    // stays. The search handle is closed by now, as an open one could keep the folder from being
    // removed.
    if (path.size() > 3)
        RemoveDirectoryA(path.c_str());
}

void writeFile(const std::string &path, const std::string &content) {
    // Binary mode keeps the bytes as given, so the "\r\n" of a listing does not become "\r\r\n".
    // The folder must exist already.
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

std::string readFile(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    // A missing file reads like an empty one; rawLog relies on this when no program has written a
    // log yet.
    if (f == nullptr)
        return std::string();
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

bool fileExists(const std::string &path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool dirExists(const std::string &path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The sorted names of a folder's files, or of its folders ("." and ".." left out).
std::vector<std::string> entriesIn(const std::string &dir, bool folders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string n = d.cFileName;
        const bool folder = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder == folders && n != "." && n != "..")
            names.push_back(n);
    } while (FindNextFileA(h, &d));
    FindClose(h);
    // The order FindNextFileA gives depends on the file system; sorted names can be compared with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<std::string> filesIn(const std::string &dir) {
    return entriesIn(dir, false);
}

std::vector<std::string> foldersIn(const std::string &dir) {
    return entriesIn(dir, true);
}

void setSlowDelay(int ms) {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ZUVEDE_SLOW_DELAY_FILE", path, sizeof path);
    // The call gives 0 for a missing variable and the size needed when the buffer is too small, so
    // both ends have to be tested before `path` is used.
    ASSERT_TRUE(n > 0 && n < sizeof path)
        << "ZUVEDE_SLOW_DELAY_FILE is not set; run the tests with scripts/test.sh";
    // Written aside and moved over it: the file system never reads half a number.
    const std::string next = std::string(path) + ".next";
    writeFile(next, std::to_string(ms) + "\n");
    ASSERT_TRUE(MoveFileExA(next.c_str(), path, MOVEFILE_REPLACE_EXISTING))
        << path << ": " << GetLastError();
}

void setSlowSpace(long long bytes) {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ZUVEDE_SLOW_DELAY_FILE", path, sizeof path);
    ASSERT_TRUE(n > 0 && n < sizeof path)
        << "ZUVEDE_SLOW_DELAY_FILE is not set; run the tests with scripts/test.sh";
    const std::string space = std::string(path) + ".space";
    // A negative number takes the setting away by deleting its file; 0 is a value like others and
    // is written.
    if (bytes < 0) {
        DeleteFileA(space.c_str());
        ASSERT_FALSE(fileExists(space)) << space;
        return;
    }
    const std::string next = space + ".next";
    writeFile(next, std::to_string(bytes) + "\n");
    ASSERT_TRUE(MoveFileExA(next.c_str(), space.c_str(), MOVEFILE_REPLACE_EXISTING))
        << space << ": " << GetLastError();
}

void setSlowReadOnly(bool on) {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ZUVEDE_SLOW_DELAY_FILE", path, sizeof path);
    ASSERT_TRUE(n > 0 && n < sizeof path)
        << "ZUVEDE_SLOW_DELAY_FILE is not set; run the tests with scripts/test.sh";
    const std::string readOnly = std::string(path) + ".readonly";
    // The setting is the file's presence, its content does not matter. The check below serves both
    // directions: the file must be there after `true` and gone after `false`.
    if (on)
        writeFile(readOnly, "");
    else
        DeleteFileA(readOnly.c_str());
    ASSERT_EQ(fileExists(readOnly), on) << readOnly;
}

void clearDrives() {
    // The settings live in files and outlast a test, so they go back to their defaults here as
    // well; otherwise a test could inherit the ones an earlier test left behind.
    setSlowDelay(0);
    setSlowSpace(-1);
    setSlowReadOnly(false);
    for (const char letter : std::string("AMNOPQRSTVW")) {
        const std::string root = std::string(1, letter) + ":\\";
        ASSERT_NE(GetDriveTypeA(root.c_str()), UINT(DRIVE_NO_ROOT_DIR))
            << "drive " << letter << ": is not mapped; run the tests with scripts/test.sh";
        // The slow drive is emptied through its fast letter.
        if (letter != SLOW_DRIVE)
            removeTree(root.substr(0, 2));
    }
}

std::string pieceLine(const Piece &p) {
    std::string line = p.name;
    // Fills the name to the 20 columns of the listing and cuts a longer one. The code is split
    // after its third character: "0012" becomes "001 2". It needs at least three characters, as
    // substr throws beyond the end.
    line.resize(20, ' ');
    line += ' ' + p.code.substr(0, 3) + ' ' + p.code.substr(3, 1) + "  12.03.1999  TORVIN";
    return line;
}

std::string listingOf(const std::vector<Piece> &pieces) {
    std::string s = "CTLLIST  Gerber Teileliste\r\n"
                    "Teilebezeichner      Code  Datum       Benutzer\r\n"
                    "-------------------------------------------------\r\n";
    // One line per piece between the three heading lines and the count. An empty vector gives a
    // valid listing with no piece lines and "0 Teile".
    for (const Piece &p : pieces)
        s += pieceLine(p) + "\r\n";
    s += "\r\n" + std::to_string(pieces.size()) + " Teile\r\n";
    return s;
}

std::vector<Piece> numberedPieces(int count, const char *prefix) {
    std::vector<Piece> pieces;
    for (int i = 1; i <= count; ++i) {
        char name[32], code[8];
        std::snprintf(name, sizeof name, "%s-%04d", prefix, i);
        // The remainder keeps the code at four digits: piece 10000 gets "0000" and piece 12345
        // gets "2345". The names go on with five digits and stay distinct, while codes repeat
        // after 10000 pieces.
        std::snprintf(code, sizeof code, "%04d", i % 10000);
        pieces.push_back({name, code});
    }
    return pieces;
}

void makeArea(char drive, const std::string &root, const std::string &name,
              const std::string &listing) {
    const std::string dir = std::string(1, drive) + ":\\" + root + "\\" + name;
    // The folders come first, since fopen creates none. An area made twice keeps its folder and
    // gets the new listing.
    makeDirs(dir);
    writeFile(dir + "\\ctllist.txt", listing);
}

WorkDir::WorkDir() {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, cwd);
    previous = cwd;
    // Named after the running test, so a WorkDir must be made inside one: outside,
    // current_test_info() is null. Two in the same test get the same name, and the second would
    // empty the first one's folder if made from the same directory.
    path = previous + "\\wd_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    removeTree(path);
    makeDirs(path);
    for (const char *tool : {"command.com", "ctllist.exe", "pce2epn.exe"})
        CopyFileA((std::string(FIXTURE_DIR) + "\\" + tool).c_str(), (path + "\\" + tool).c_str(),
                  FALSE);
    // Programs started from now on inherit this variable and the current directory set below; one
    // already running would keep its old ones.
    SetEnvironmentVariableA("ZUVEDE_FIXTURE_LOG", (path + "\\fixture.log").c_str());
    SetCurrentDirectoryA(path.c_str());
}

namespace {

// Ends every other process started from a program file in `folder` (a full
// path), and waits for its end; their file names, each followed by a blank.
std::string endProcessesIn(const std::string &folder) {
    // The backslash at the end keeps a folder "wd_A" from matching programs in "wd_AB".
    const std::string prefix = folder + "\\";
    std::string ended;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ended;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId())
            continue;
        // TERMINATE is needed to end the process and SYNCHRONIZE to wait for it. Processes that
        // refuse these rights are passed over.
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                               FALSE, entry.th32ProcessID);
        if (p == nullptr)
            continue;
        char path[MAX_PATH] = "";
        DWORD size = MAX_PATH;
        // The path must be longer than the prefix and begin with it, whatever its case. The wait
        // of 0 ms leaves out a process that has ended but is still listed.
        if (QueryFullProcessImageNameA(p, 0, path, &size) && size > prefix.size() &&
            lstrcmpiA(std::string(path, prefix.size()).c_str(), prefix.c_str()) == 0 &&
            WaitForSingleObject(p, 0) == WAIT_TIMEOUT) {
            TerminateProcess(p, 1);
            // TerminateProcess returns before the process is gone; its files and handles are free
            // only after this wait.
            WaitForSingleObject(p, kWaitMs);
            ended += std::string(path + prefix.size()) + " ";
        }
        CloseHandle(p);
    }
    CloseHandle(snapshot);
    return ended;
}

} // namespace

WorkDir::~WorkDir() {
    // Back to where the constructor started, so that the next WorkDir makes its folder beside this
    // one and not inside it.
    SetCurrentDirectoryA(previous.c_str());
    // A test that failed half-way may have left the program's tools running
    // (a hanging stand-in sleeps for minutes): they would hold the test's
    // output, which the test runner waits for, and this folder, which the
    // next run of the test empties first.
    const std::string ended = endProcessesIn(path);
    if (!ended.empty())
        std::printf("Ended what still ran from %s: %s\n", path.c_str(), ended.c_str());
}

namespace {

// The fixture log's lines, "NAME|SHOW|MODE|COMMAND LINE" each.
std::vector<std::string> rawLog(const std::string &path) {
    std::vector<std::string> lines;
    const std::string s = readFile(path + "\\fixture.log");
    size_t at = 0;
    while (at < s.size()) {
        const size_t lf = s.find('\n', at);
        // Without a final line feed `lf` is npos, and the huge count makes substr take the rest of
        // the text. A line feed at the very end adds no empty line.
        lines.push_back(s.substr(at, lf - at));
        if (lf == std::string::npos)
            break;
        at = lf + 1;
    }
    return lines;
}

// Field `field` (1: SHOW, 2: MODE) of each run of `program` in the log.
std::vector<std::string> fieldOf(const std::string &path, const std::string &program, int field) {
    std::vector<std::string> values;
    for (const std::string &l : rawLog(path)) {
        // The bar belongs to the comparison, so a program whose name merely begins the same does
        // not match.
        if (l.compare(0, program.size() + 1, program + "|") != 0)
            continue;
        size_t begin = program.size() + 1;
        // For a line "X|1|2|cmd" and program "X", `begin` starts at the 1. Field 1 needs no step;
        // field 2 takes one and lands on the 2.
        for (int f = 1; f < field && begin != std::string::npos; ++f) {
            begin = l.find('|', begin);
            begin = begin == std::string::npos ? begin : begin + 1;
        }
        const size_t end = begin == std::string::npos ? begin : l.find('|', begin);
        // A run whose line lacks the field still gives an entry, an empty one, so the result has
        // one value per run.
        values.push_back(begin == std::string::npos ? std::string() : l.substr(begin, end - begin));
    }
    return values;
}

} // namespace

std::vector<std::string> WorkDir::log() const {
    std::vector<std::string> lines;
    for (const std::string &l : rawLog(path)) {
        const size_t name = l.find('|');
        const size_t show = name == std::string::npos ? name : l.find('|', name + 1);
        const size_t mode = show == std::string::npos ? show : l.find('|', show + 1);
        // Drops SHOW and MODE: "X|1|2|cmd" becomes "X|cmd". Just the first three bars count, so a
        // command line may contain bars itself; a line with fewer is kept whole.
        lines.push_back(mode == std::string::npos ? l : l.substr(0, name + 1) + l.substr(mode + 1));
    }
    return lines;
}

std::vector<std::string> WorkDir::showsOf(const std::string &program) const {
    return fieldOf(path, program, 1);
}

std::vector<std::string> WorkDir::errorModesOf(const std::string &program) const {
    return fieldOf(path, program, 2);
}

std::vector<std::string> WorkDir::logOf(const std::string &program) const {
    std::vector<std::string> lines;
    for (const std::string &l : log())
        if (l.compare(0, program.size() + 1, program + "|") == 0)
            lines.push_back(l.substr(program.size() + 1));
    return lines;
}

void WorkDir::clearLog() const {
    DeleteFileA((path + "\\fixture.log").c_str());
}

namespace {

// The ANSI text messages come back as wide characters across processes under
// Wine; the wide forms work everywhere.
std::string narrow(const std::wstring &w) {
    // WideCharToMultiByte treats a length of 0 as an error, so an empty text has to be settled
    // first.
    if (w.empty())
        return std::string();
    // The first call only measures. With an explicit length no NUL is counted, so `n` is exactly
    // the size of the result.
    const int n =
        WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

std::string itemText(HWND control, UINT lenMsg, UINT textMsg, int i) {
    const LRESULT n = SendMessageW(control, lenMsg, WPARAM(i), 0);
    if (n < 0)
        return std::string();
    // One more character than the length, for the NUL the control writes behind the text.
    std::wstring w(size_t(n) + 1, L'\0');
    const LRESULT got = SendMessageW(control, textMsg, WPARAM(i), LPARAM(&w[0]));
    // The length message may promise more than the text has; what was really copied decides. An
    // error gives "".
    w.resize(got < 0 ? 0 : size_t(got));
    return narrow(w);
}

} // namespace

std::vector<std::string> comboItems(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    const LRESULT n = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
        items.push_back(itemText(box, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
    return items;
}

int comboSelection(HWND dialog, int id) {
    return int(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

std::vector<std::string> listItems(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> items;
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
        items.push_back(itemText(list, LB_GETTEXTLEN, LB_GETTEXT, i));
    return items;
}

std::vector<int> listSelection(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<int> selected;
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // LB_GETSEL gives a positive value for a selected line, 0 for others and a negative one on
    // error, so the test is for more than 0.
    for (int i = 0; i < n; ++i)
        if (SendMessageW(list, LB_GETSEL, WPARAM(i), 0) > 0)
            selected.push_back(i);
    return selected;
}

int entryPosition(HWND dialog, int id, const std::string &item) {
    int position = -1;
    // Reads the whole box anew at each look, since entries may arrive or move while the dialog
    // fills it. The match is exact, case included.
    const auto found = [&]() {
        const std::vector<std::string> items = comboItems(dialog, id);
        const auto at = std::find(items.begin(), items.end(), item);
        position = at == items.end() ? -1 : int(at - items.begin());
        return position >= 0;
    };
    if (found())
        return position;
    // If the dialog belongs to this thread, the messages that fill its box are handled here or not
    // at all, so the wait must serve them. For another thread or process plain polling is enough.
    const bool own = GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId();
    if (!(own ? serveUntil(found) : waitFor(found)))
        ADD_FAILURE() << "no entry " << item << " in box " << id << " within " << kWaitMs / 1000
                      << " s";
    return position;
}

namespace {

// Makes `item` the selection of combo box `id`, as a user does; the box, or
// nullptr when it has no such entry.
HWND selectItem(HWND dialog, int id, const std::string &item) {
    const int at = entryPosition(dialog, id, item);
    if (at < 0)
        return nullptr;
    HWND box = GetDlgItem(dialog, id);
    // CB_SETCURSEL does not send CBN_SELCHANGE to the dialog, as a user's choice would; the
    // callers send or post that themselves.
    SendMessageW(box, CB_SETCURSEL, WPARAM(at), 0);
    return box;
}

// The texts of a window's child controls of class `cls`, each followed by "|".
std::string controlTexts(HWND w, const char *cls) {
    std::string all;
    // Goes through the direct children in their Z order. Buttons "Ja" and "Nein" would give
    // "Ja|Nein|"; controls without text add nothing.
    for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[32];
        GetClassNameA(c, name, sizeof name);
        if (lstrcmpiA(name, cls) != 0)
            continue;
        std::vector<char> text(8192);
        if (GetWindowTextA(c, text.data(), int(text.size())) > 0)
            all += std::string(text.data()) + "|";
    }
    return all;
}

std::string windowText(HWND w) {
    char text[256];
    windowCaption(w, text);
    return text;
}

DWORD initialActionWait() {
    char text[16];
    const DWORD n = GetEnvironmentVariableA("ZUVEDE_ACTION_SECONDS", text, sizeof text);
    // A missing variable, one too long for the buffer, and text that is not a positive number all
    // lead to 60 s; "5" gives 5000 ms.
    const long seconds = n > 0 && n < sizeof text ? std::strtol(text, nullptr, 10) : 0;
    return seconds > 0 ? DWORD(seconds) * 1000 : 60000;
}

// The captions of the program's own message boxes.
const char *const kBoxCaptions[] = {"TORVIN - Gerber Datenkonvertierung",
                                    "*** Error *** Fehler ***"};

// A WM_COMMAND sent to a dialog of another process from a thread of its own,
// so that the caller can watch the program meanwhile. The thread only sends;
// the record stays until the thread has ended.
struct SentAction {
    HWND dialog;
    WPARAM wParam;
    LPARAM lParam;
    std::string what; // the action, as failures name it
    // Owned by the record; whoever deletes the record closes it first.
    HANDLE thread;
};

DWORD WINAPI sendAction(LPVOID p) {
    const SentAction &a = *static_cast<const SentAction *>(p);
    // Returns when the dialog has handled the command, so the end of this thread is the sign
    // sendCommand waits for. A modal box opened by the handler holds it up until the box is
    // answered.
    SendMessageW(a.dialog, WM_COMMAND, a.wParam, a.lParam);
    return 0;
}

// The actions the driver stopped waiting for; each one's thread ends when its
// dialog answers, or when its program ends.
std::vector<SentAction *> &givenUp() {
    static std::vector<SentAction *> actions;
    return actions;
}

// False, and a failure, when an action given up on is still pending at the
// dialog; the records of those that have ended meanwhile go.
bool dialogFree(HWND dialog, const std::string &what) {
    std::vector<SentAction *> &actions = givenUp();
    bool free = true;
    // `i` moves on only when nothing was erased, as erasing shifts the next record into its place.
    for (size_t i = 0; i < actions.size();) {
        SentAction *a = actions[i];
        // A wait of 0 ms merely asks whether the thread has ended. Until then it may still read
        // the record, so deleting it earlier would leave the thread with freed memory.
        if (WaitForSingleObject(a->thread, 0) == WAIT_OBJECT_0) {
            CloseHandle(a->thread);
            delete a;
            actions.erase(actions.begin() + long(i));
            continue;
        }
        // One failure is enough per call, but the loop goes on to release the ended records behind
        // this one.
        if (a->dialog == dialog && free) {
            ADD_FAILURE() << what << ": not sent, the dialog has not yet handled the " << a->what
                          << " given up on before";
            free = false;
        }
        ++i;
    }
    return free;
}

// What isNewBox needs to know, passed through the finder's void pointer. It points into the
// caller's data and is used only during that one search.
struct BoxSearch {
    HWND dialog;
    const std::vector<HWND> *handled;
};

bool boxCaption(const std::string &caption) {
    for (const char *c : kBoxCaptions)
        if (caption == c)
            return true;
    return false;
}

bool isNewBox(HWND w, void *data) {
    const BoxSearch &s = *static_cast<const BoxSearch *>(data);
    if (w == s.dialog)
        return false;
    // An answered box stays visible until its program gets round to closing it; without this list
    // it would be taken for a new one.
    if (std::find(s.handled->begin(), s.handled->end(), w) != s.handled->end())
        return false;
    // Either sign is enough: a box owned by the dialog may have another caption, and one with a
    // known caption may have another owner.
    return GetWindow(w, GW_OWNER) == s.dialog || boxCaption(windowText(w));
}

// A message box of the dialog's program not in `handled`, or nullptr.
HWND newBox(HWND dialog, const std::vector<HWND> &handled) {
    BoxSearch s{dialog, &handled};
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    return findWindowOf(pid, isNewBox, &s);
}

// Closes an unexpected box as a careful user does: "Nein" for a question,
// else OK (or Cancel where there is no OK). The button's text.
std::string closeUnexpected(HWND box) {
    int id = IDCANCEL;
    if (GetDlgItem(box, IDNO) != nullptr)
        id = IDNO;
    else if (GetDlgItem(box, IDOK) != nullptr)
        id = IDOK;
    // Posted, so that the driver does not hang if the answer leads straight to the next box.
    PostMessageW(box, WM_COMMAND, WPARAM(id), 0);
    return windowText(GetDlgItem(box, id));
}

// True when `thread` ended within ms; messages sent to the caller's thread
// meanwhile are handled, as a plain SendMessage handles them.
bool threadEnded(HANDLE thread, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        // Waits only for what is left of `ms`, so messages in between do not prolong the whole.
        // With nothing left, the wait of 0 ms is a last check of the thread.
        const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, waited < ms ? ms - waited : 0,
                                                  QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        // The second value means that a sent message is waiting for this thread; a timeout or an
        // error ends the wait.
        if (r != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        // Peeking is what delivers sent messages to their window procedures. PM_NOREMOVE and the
        // restriction to QS_SENDMESSAGE leave posted messages in the queue. Without this, a
        // program that sends to this thread and the test could wait for each other.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// Sends WM_COMMAND (wParam, lParam) to the dialog and returns once it is
// handled, or once actionWaitMs have passed (a failure). Each
// message box that comes meanwhile is a failure and is closed, except that
// with `expected` the first one is read into it and answered with `answer`.
void sendCommand(HWND dialog, WPARAM wParam, LPARAM lParam, const std::string &what,
                 BoxSeen *expected, int answer) {
    // Sending to a window of the same thread calls its procedure directly. A helper thread would
    // need this one to handle messages meanwhile, and nobody would be left to watch for boxes.
    if (GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId()) {
        if (expected != nullptr)
            ADD_FAILURE() << what << ": a dialog of the test's own thread shows no message box";
        SendMessageW(dialog, WM_COMMAND, wParam, lParam);
        return;
    }
    // On the heap, because the helper thread may outlive this call when the action is given up.
    SentAction *a = new SentAction{dialog, wParam, lParam, what, nullptr};
    a->thread = CreateThread(nullptr, 0, sendAction, a, 0, nullptr);
    if (a->thread == nullptr) {
        ADD_FAILURE() << what << ": no thread to send it from, error " << GetLastError();
        delete a;
        return;
    }
    std::vector<HWND> handled;
    bool boxCame = false;
    const DWORD start = GetTickCount();
    // Each round waits up to 20 ms for the command to end and then looks for one new box. A box
    // blocks the handler, so the loop ends only once the boxes are answered or the time is up.
    while (!threadEnded(a->thread, 20)) {
        if (GetTickCount() - start >= actionWaitMs) {
            ADD_FAILURE() << what << ": the dialog did not handle it within "
                          << actionWaitMs / 1000.0 << " s";
            // The record now belongs to the list, and its thread still waits for the dialog.
            // dialogFree releases both once the thread has ended.
            givenUp().push_back(a);
            return;
        }
        HWND box = newBox(dialog, handled);
        if (box == nullptr)
            continue;
        // Noted before it is answered, so that the next round does not take the same box again.
        handled.push_back(box);
        if (expected != nullptr && !boxCame) {
            // The box is read completely before the answer is posted, since its controls go with
            // it. A second box falls through to the unexpected ones below, even when the first was
            // expected.
            expected->caption = windowText(box);
            expected->text = staticTexts(box);
            expected->report = isReport(box) ? reportText(box) : std::string();
            expected->buttons = controlTexts(box, "Button");
            expected->owner = GetWindow(box, GW_OWNER);
            boxCame = true;
            PostMessageW(box, WM_COMMAND, WPARAM(answer), 0);
            continue;
        }
        const std::string caption = windowText(box);
        const std::string text = boxText(box);
        const std::string button = closeUnexpected(box);
        ADD_FAILURE() << what << " brought up a message box \"" << caption << "\": " << text
                      << " (closed with \"" << button << "\")";
    }
    CloseHandle(a->thread);
    delete a;
    // Reached only when the command was handled; an action given up on has already recorded its
    // failure.
    if (expected != nullptr && !boxCame)
        ADD_FAILURE() << what << ": no message box came";
}

std::string clickName(HWND dialog, int id) {
    return "click on \"" + windowText(GetDlgItem(dialog, id)) + "\" (" + std::to_string(id) + ")";
}

} // namespace

// Set once as the test process starts. sendCommand reads it in every round, so a changed value
// takes effect at once.
DWORD actionWaitMs = initialActionWait();

std::string staticTexts(HWND w) {
    return controlTexts(w, "Static");
}

void choose(HWND dialog, int id, const std::string &item) {
    const std::string what = "choice of \"" + item + "\" in box " + std::to_string(id);
    // Asked before the selection is touched, so a refused choice leaves the combo box as it was.
    if (!dialogFree(dialog, what))
        return;
    if (HWND box = selectItem(dialog, id, item))
        sendCommand(dialog, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(box), what, nullptr, 0);
}

void postChoice(HWND dialog, int id, const std::string &item) {
    // Returns without waiting for the dialog. A box this brings up is not closed here, so the test
    // has to deal with it itself.
    if (HWND box = selectItem(dialog, id, item))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(box));
}

void click(HWND dialog, int id) {
    const std::string what = clickName(dialog, id);
    if (dialogFree(dialog, what))
        sendCommand(dialog, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)), what,
                    nullptr, 0);
}

BoxSeen clickAnswering(HWND dialog, int id, int answer) {
    // Filled by sendCommand when the first box comes. If the click was not sent or no box came, it
    // is returned as constructed, along with a recorded failure.
    BoxSeen seen;
    const std::string what = clickName(dialog, id);
    if (dialogFree(dialog, what))
        sendCommand(dialog, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)), what, &seen,
                    answer);
    return seen;
}

void postClick(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

bool isReport(HWND w) {
    // The copy button is what tells a report from a plain message box.
    return GetDlgItem(w, IDC_BERICHT_KOPIEREN) != nullptr;
}

namespace {

// The clipboard's CF_TEXT, "" when there is none; tried for a while, as
// the program may hold the clipboard open a moment.
std::string clipboardText() {
    const DWORD start = GetTickCount();
    // OpenClipboard fails while another program has the clipboard open, hence the retries every 20
    // ms.
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount() - start >= kWaitMs) {
            ADD_FAILURE() << "the clipboard stayed busy for " << kWaitMs / 1000 << " s, error "
                          << GetLastError();
            return std::string();
        }
        Sleep(20);
    }
    std::string text;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char *at = data != nullptr ? static_cast<const char *>(GlobalLock(data)) : nullptr;
    if (at != nullptr) {
        // The memory belongs to the clipboard: it is copied while locked and must not be freed
        // here. CF_TEXT ends with a NUL, which ends the copy.
        text = at;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Empties the clipboard, so that what is read afterwards is new.
void emptyClipboard() {
    const DWORD start = GetTickCount();
    while (!OpenClipboard(nullptr) && GetTickCount() - start < kWaitMs)
        Sleep(20);
    EmptyClipboard();
    CloseClipboard();
}

} // namespace

std::string reportCells(HWND report) {
    HWND list = GetDlgItem(report, IDC_BERICHT_LISTE);
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    // LVM_GETITEMTEXTA carries a pointer that the system does not translate between processes,
    // unlike the text messages of combo and list boxes. The item and its buffer therefore have to
    // lie in memory of the list's own process.
    HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) {
        ADD_FAILURE() << "the report's process cannot be read, error " << GetLastError();
        return std::string();
    }
    // The item and the cell's buffer, in the list's process: the list
    // writes the text where the item points.
    enum { CELL_MAX = 512 };
    // One block: the LVITEMA at its start and the 512 bytes for the text right behind it.
    char *remote = static_cast<char *>(VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + CELL_MAX,
                                                      MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (remote == nullptr) {
        ADD_FAILURE() << "no memory in the report's process, error " << GetLastError();
        CloseHandle(process);
        return std::string();
    }
    std::string cells;
    // Stays 0 when the list does not answer; the loop below then reads nothing and the block is
    // still released.
    DWORD_PTR rows = 0;
    if (SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &rows) == 0)
        ADD_FAILURE() << "the report's list did not tell its rows within " << kWaitMs / 1000
                      << " s";
    const int columns = 4; // Teil, Code, Was geschah, Datei
    for (int row = 0; row < int(rows); ++row) {
        for (int column = 0; column < columns; ++column) {
            LVITEMA item = {};
            item.iSubItem = column;
            // An address in the other process. It is only calculated here and must not be followed
            // in this one.
            item.pszText = remote + sizeof item;
            item.cchTextMax = CELL_MAX;
            char text[CELL_MAX] = "";
            SIZE_T moved = 0;
            DWORD_PTR length = 0;
            // The order matters: put the item there, let the list write the text, fetch the text
            // back. The first step that fails skips the rest. The item is written for every cell,
            // as the list may change it.
            if (!WriteProcessMemory(process, remote, &item, sizeof item, &moved) ||
                SendMessageTimeoutA(list, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(remote),
                                    SMTO_ABORTIFHUNG, kWaitMs, &length) == 0 ||
                !ReadProcessMemory(process, remote + sizeof item, text, sizeof text, &moved)) {
                ADD_FAILURE() << "cell " << column << " of row " << row << " cannot be read, error "
                              << GetLastError();
                // Ends the outer loop too, since `break` leaves only the columns. What was read so
                // far is returned after the clean-up.
                row = int(rows);
                break;
            }
            text[CELL_MAX - 1] = '\0';
            // Tabs between the cells and "\r\n" after the row, the layout of the copied text, so
            // that reportText can compare the two directly.
            cells += (column > 0 ? "\t" : "") + std::string(text);
        }
        cells += "\r\n";
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return cells;
}

std::string reportText(HWND report) {
    // Without this a copy that failed would show the text of an earlier report.
    emptyClipboard();
    DWORD_PTR result = 0;
    // Sent, not posted: once the call returns, the report has handled the click and the clipboard
    // can be read.
    if (SendMessageTimeoutW(report, WM_COMMAND, MAKEWPARAM(IDC_BERICHT_KOPIEREN, BN_CLICKED),
                            LPARAM(GetDlgItem(report, IDC_BERICHT_KOPIEREN)), SMTO_ABORTIFHUNG,
                            kWaitMs, &result) == 0) {
        ADD_FAILURE() << "the report did not answer \"Kopieren\" within " << kWaitMs / 1000 << " s";
        return std::string();
    }
    const std::string copied = clipboardText();
    // What the window shows is what it copies: its list's rows are the
    // copy's lines after the columns' titles, up to the blank line before
    // the steps, cell by cell.
    const std::string titles = "\r\nTeil\tCode\tGrund\tDatei\r\n";
    const size_t rows = copied.find(titles);
    if (rows != std::string::npos) {
        const size_t from = rows + titles.size();
        const size_t blank = copied.find("\r\n\r\n", from);
        // The blank line is found at the end of the last row, so 2 more characters take in that
        // row's own "\r\n", which reportCells writes as well. Without a blank line the rows reach
        // to the end.
        const size_t to = blank == std::string::npos ? copied.size() : blank + 2;
        EXPECT_EQ(reportCells(report), copied.substr(from, to - from))
            << "the report's list shows other cells than it copies";
    } else if (!copied.empty()) {
        ADD_FAILURE() << "the copy has no columns' titles: " << copied;
    }
    return copied;
}

std::string boxText(HWND box) {
    return isReport(box) ? staticTexts(box) + reportText(box) : staticTexts(box);
}

void selectLines(HWND dialog, const std::vector<int> &positions) {
    HWND list = GetDlgItem(dialog, IDC_TEILE);
    // Position -1 means every line, so the old selection goes first. An empty `positions`
    // therefore leaves nothing selected.
    SendMessageW(list, LB_SETSEL, FALSE, LPARAM(-1));
    for (const int p : positions)
        SendMessageW(list, LB_SETSEL, TRUE, LPARAM(p));
}

void pressEscape(HWND dialog) {
    GUITHREADINFO info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    // GetFocus would tell only about the calling thread, so the dialog's thread is asked. If that
    // fails, `info` is still zero and the key goes to the dialog itself.
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    PostMessageA(info.hwndFocus != nullptr ? info.hwndFocus : dialog, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The handles the test process holds. GetProcessHandleCount always says 0
// under Wine; the system's list of every process's handles is right.
unsigned long openHandles() {
    typedef LONG(NTAPI * Query)(ULONG, PVOID, ULONG, PULONG);
    // Through void (*)(), the type that any function pointer may be cast to.
    const Query query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr)
        return 0;
    // The layout of one record in the system's list. The members' order and sizes must stay as
    // they are, since the buffer is read through this type.
    struct Entry {
        ULONG process;
        UCHAR type;
        UCHAR flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    const ULONG SYSTEM_HANDLE_INFORMATION = 16;
    const LONG INFO_LENGTH_MISMATCH = LONG(0xC0000004);
    std::vector<char> buffer(1 << 20);
    LONG status = 0;
    // The size needed is not known beforehand and changes as handles come and go, so the buffer
    // doubles from 1 MiB until the list fits. At 64 MiB it stops, and the failed status gives 0
    // below.
    while ((status = query(SYSTEM_HANDLE_INFORMATION, buffer.data(), ULONG(buffer.size()),
                           nullptr)) == INFO_LENGTH_MISMATCH &&
           buffer.size() < (64u << 20))
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    const ULONG count = *reinterpret_cast<const ULONG *>(buffer.data());
    // The records start at the alignment of a pointer: behind the 4 bytes of the count in a 32-bit
    // process, after 4 more bytes of padding in a 64-bit one.
    const Entry *entries = reinterpret_cast<const Entry *>(buffer.data() + sizeof(ULONG_PTR));
    ULONG mine = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].process == GetCurrentProcessId())
            mine += 1;
    return mine;
}

int processesOf(const std::string &exe) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // -1 and not 0, so that noneLeft does not take a failed snapshot for "no process left".
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        // Processes that cannot be opened are not counted. The snapshot holds only file names, so
        // the full path has to be asked of the process itself.
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (p == nullptr)
            continue;
        char path[MAX_PATH] = "";
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameA(p, 0, path, &size) && lstrcmpiA(path, exe.c_str()) == 0)
            ++n;
        CloseHandle(p);
    }
    CloseHandle(snapshot);
    return n;
}

bool noneLeft(const std::string &exe, DWORD waitMs) {
    // Must be exactly 0: the -1 of a failed snapshot keeps the wait going.
    return waitFor([&exe]() { return processesOf(exe) == 0; }, waitMs);
}
