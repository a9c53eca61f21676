// The system services, run for real: directory search, directory operations,
// dialog-item enabling and starting processes.
#include "DirOper.h"
#include "DirSuche.h"
#include "DlgAktiv.h"
#include "EntryStamp.h"
#include "FehlerMeldSpy.h"
#include "MessagePump.h"
#include "ProgStart.h"
#include "WineDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// A folder of the test's own under the current directory, removed afterwards.
struct Scratch {
    std::string root;
    Scratch()
        : Scratch(std::string("ws_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    explicit Scratch(const std::string &name) : root(name) {
        removeTree(root);
        CreateDirectoryA(root.c_str(), nullptr);
    }
    ~Scratch() {
        DirSuche(status, mode3, dummy.ref(), length, attributes, info); // no handle left open
        removeTree(root);
    }
    std::string path(const std::string &rel) const { return root + "\\" + rel; }
    void dir(const std::string &rel) const { CreateDirectoryA(path(rel).c_str(), nullptr); }
    void file(const std::string &rel) const { std::ofstream(path(rel)) << "x"; }
    int16_t status = 0, length = 0, attributes = 0;
    const int16_t mode3 = 3;
    TextField<4> dummy{};
    DirEntryInfo info{};
};

struct Search {
    TextField<260> name;
    int16_t status = -1, length = 0, attributes = 0;
    DirEntryInfo info{};
    int16_t first(const std::string &pattern, int16_t filter) {
        std::memset(name.ch, ' ', sizeof name.ch);
        std::memcpy(name.ch, pattern.data(), pattern.size());
        length = static_cast<int16_t>(pattern.size());
        attributes = filter;
        DirSuche(status, 1, name.ref(), length, attributes, info);
        return status;
    }
    int16_t call(int16_t mode) {
        DirSuche(status, mode, name.ref(), length, attributes, info);
        return status;
    }
    std::string current() const { return std::string(name.ch, static_cast<size_t>(length)); }
    std::set<std::string> walk(const std::string &pattern, int16_t filter) {
        std::set<std::string> names;
        for (first(pattern, filter); status == 0; call(2))
            names.insert(current());
        return names;
    }
};

std::string childprobe() {
    return std::string(FIXTURE_DIR) + "\\childprobe.exe";
}

int32_t start(const std::string &line, int32_t show, int32_t wait) {
    TextField<260> command;
    std::memset(command.ch, ' ', sizeof command.ch);
    std::memcpy(command.ch, line.data(), line.size());
    command.ch[line.size()] = '\0';
    return ProgStart(command.ref(), show, wait);
}

std::string readText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The probe child this process started, opened, or null when none runs.
HANDLE runningChildProbe() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return nullptr;
    PROCESSENTRY32 process;
    process.dwSize = sizeof process;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &process); more && found == 0;
         more = Process32Next(snapshot, &process)) {
        if (process.th32ParentProcessID == GetCurrentProcessId() &&
            lstrcmpiA(process.szExeFile, "childprobe.exe") == 0)
            found = process.th32ProcessID;
    }
    CloseHandle(snapshot);
    if (found == 0)
        return nullptr;
    return OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, found);
}

} // namespace

TEST(DirSuche, WalkWithDirectoryFilterAndWithout) {
    Scratch s;
    s.dir("sub1");
    s.dir(".hidden");
    s.file("file.txt");
    // ".hidden" is no 8.3 name: where the system gives it a short name, that
    // name comes back instead.
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(s.path(".hidden").c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    const std::string hidden = d.cAlternateFileName[0] ? d.cAlternateFileName : ".hidden";
    Search q;
    const std::set<std::string> dirs = q.walk(s.path("*.*"), 16);
    EXPECT_EQ(q.status, 1);
    EXPECT_EQ(dirs, (std::set<std::string>{".", "..", hidden, "sub1"}));
    const std::set<std::string> all = q.walk(s.path("*.*"), 0);
    EXPECT_EQ(all, (std::set<std::string>{".", "..", hidden, "sub1", "file.txt"}));
    EXPECT_EQ(q.call(2), 4) << "the walk's end closed the search";
}

TEST(DirSuche, FilterThatMatchesNothingLeavesNoSearchOpen) {
    Scratch s;
    s.file("a.txt");
    s.file("b.txt");
    Search q;
    EXPECT_EQ(q.first(s.path("*.txt"), 16), 1);
    EXPECT_EQ(q.call(2), 4);
    // No match at all: the system's "file not found", not "no more files".
    EXPECT_EQ(q.first(s.path("nothing*"), 0), 2);
    EXPECT_EQ(q.first(s.path("missing\\*.*"), 16), 2);
    EXPECT_EQ(q.call(2), 4);
}

TEST(DirSuche, ModesAndTheOneOpenSearch) {
    Scratch s;
    s.dir("one");
    s.dir("two");
    s.file("f1.txt");
    s.file("f2.txt");
    Search q;
    EXPECT_EQ(q.call(3), 0) << "mode 3 without a search";
    EXPECT_EQ(q.call(2), 4) << "mode 2 without a search";

    // Mode 1 twice: the second search replaces the first.
    ASSERT_EQ(q.first(s.path("one"), 0), 0);
    ASSERT_EQ(q.first(s.path("*.txt"), 0), 0);
    std::set<std::string> names{q.current()};
    EXPECT_EQ(q.call(2), 0);
    names.insert(q.current());
    EXPECT_EQ(names, (std::set<std::string>{"f1.txt", "f2.txt"}));
    EXPECT_EQ(q.call(2), 1);

    // An unknown mode leaves an open search open; mode 2 continues it.
    ASSERT_EQ(q.first(s.path("*.txt"), 0), 0);
    const std::string firstName = q.current();
    EXPECT_EQ(q.call(5), 3);
    EXPECT_EQ(q.call(2), 0);
    EXPECT_NE(q.current(), firstName);
    EXPECT_EQ(q.call(3), 0);
    EXPECT_EQ(q.call(2), 4) << "mode 3 closed it";
}

// Two threads walk two folders in turns, one call each: each walks its own
// search, and a thread that has started none has none open, whatever the
// other holds.
TEST(DirSuche, EachThreadWalksASearchOfItsOwn) {
    Scratch s;
    s.dir("eins");
    s.dir("zwei");
    for (const char *f :
         {"eins\\a1.txt", "eins\\a2.txt", "eins\\a3.txt", "zwei\\b1.txt", "zwei\\b2.txt"})
        s.file(f);
    struct Walker {
        std::string pattern;
        Search q;
        int16_t before = -1; // mode 2 before its own mode 1
        std::set<std::string> names;
        int16_t last = -1;
        bool done = false;
    } walkers[2];
    walkers[0].pattern = s.path("eins\\*.txt");
    walkers[1].pattern = s.path("zwei\\*.txt");
    HANDLE turn[2] = {CreateEventA(nullptr, FALSE, TRUE, nullptr),
                      CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    // Each thread takes its turn, makes one call, and hands the turn over;
    // one that is done only hands it over, until both are.
    auto walk = [&](int me) {
        Walker &w = walkers[me];
        for (int step = 0; step < 20; ++step) {
            if (WaitForSingleObject(turn[me], 10000) != WAIT_OBJECT_0)
                return;
            if (!w.done) {
                if (step == 0) {
                    w.before = w.q.call(2);
                    w.last = w.q.first(w.pattern, 0);
                } else {
                    w.last = w.q.call(2);
                }
                if (w.last == 0)
                    w.names.insert(w.q.current());
                else
                    w.done = true;
            }
            SetEvent(turn[1 - me]);
        }
        w.q.call(3);
    };
    std::thread one(walk, 0);
    std::thread two(walk, 1);
    one.join();
    two.join();
    CloseHandle(turn[0]);
    CloseHandle(turn[1]);
    const struct {
        std::set<std::string> names;
    } expected[] = {{{"a1.txt", "a2.txt", "a3.txt"}}, {{"b1.txt", "b2.txt"}}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(walkers[i].before, 4) << walkers[i].pattern << ": a search before its own";
        EXPECT_EQ(walkers[i].names, expected[i].names) << walkers[i].pattern;
        EXPECT_EQ(walkers[i].last, 1) << walkers[i].pattern;
    }
}

TEST(DirSuche, OnlyTheNameIsWrittenItsTailStays) {
    Scratch s("t23");
    s.dir("abcdefghijklmno");
    // A 23-character pattern whose first entry is ".": only position 1 changes.
    const std::string pattern = s.path("abcdefghijklmno\\*.*");
    ASSERT_EQ(pattern.size(), 23u);
    const std::string padded = pattern;
    Search q;
    std::memset(q.name.ch, ' ', sizeof q.name.ch);
    std::memcpy(q.name.ch, pattern.data(), pattern.size());
    q.length = 23;
    q.attributes = 16;
    DirSuche(q.status, 1, q.name.ref(), q.length, q.attributes, q.info);
    ASSERT_EQ(q.status, 0);
    ASSERT_EQ(q.current(), ".");
    EXPECT_EQ(std::string(q.name.ch + 1, 22), padded.substr(1, 22));
    EXPECT_EQ(q.attributes & 16, 16);
}

TEST(DirSuche, ShortNameLeavesTheLongNamesTail) {
    Scratch s;
    s.dir("Program Files Long");
    Search q;
    ASSERT_EQ(q.first(s.path("Prog*"), 16), 0);
    // The long name does not pass as 8.3: the short one comes back over it.
    ASSERT_LT(q.length, 18);
    EXPECT_EQ(q.current().find('~') != std::string::npos, true) << q.current();
    EXPECT_EQ(std::string(q.name.ch + q.length, 18 - q.length),
              std::string("Program Files Long").substr(static_cast<size_t>(q.length)));
}

TEST(DirSuche, NeverWritesPastTheField) {
    Scratch s("nw");
    s.dir("a_rather_long_folder_name");
    const std::string pattern = s.path("a_rather*");
    ASSERT_EQ(pattern.size(), 12u);
    // The pattern stands in a 12-character field inside a larger buffer; the
    // result comes back into that field, and the bytes after it must stay.
    TextField<260> big;
    std::memset(big.ch, '#', sizeof big.ch);
    std::memcpy(big.ch, pattern.data(), pattern.size());
    int16_t status = 0, length = static_cast<int16_t>(pattern.size()), attributes = 0;
    DirEntryInfo info;
    DirSuche(status, 1, TextRef{big.ch, 12}, length, attributes, info);
    ASSERT_EQ(status, 0);
    // The long name, cut to 12, fails the 8.3 tests (9 or more without a
    // dot); the short name replaces it and the cut long name's tail stays.
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(s.path("a_rather_long_folder_name").c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    const std::string alias = d.cAlternateFileName;
    ASSERT_FALSE(alias.empty());
    EXPECT_EQ(length, static_cast<int16_t>(alias.size()));
    EXPECT_EQ(std::string(big.ch, 12), alias + std::string("a_rather_lon").substr(alias.size()));
    EXPECT_EQ(std::string(big.ch + 12, 4), "####") << "written past 12";
}

TEST(DirSuche, PatternIsReadOnlyUpToTheFieldsEnd) {
    Scratch s("pf");
    s.file("ab.txt");
    // A 9-character field holding the whole pattern, then bytes that would
    // make it a pattern that finds nothing.
    struct {
        TextField<9> name;
        char after[8];
    } record;
    const std::string pattern = s.path("ab.txt");
    ASSERT_EQ(pattern.size(), sizeof record.name.ch);
    struct {
        int16_t nameLength;
        int16_t status;
        int16_t length;    // nameLength afterwards
        const char *field; // the field afterwards
    } cases[] = {
        {9, 0, 6, "ab.txttxt"},  // the field exactly
        {10, 0, 6, "ab.txttxt"}, // one more than the field
        {17, 0, 6, "ab.txttxt"}, // up to the last byte after the field
        {8, 2, 8, "pf\\ab.txt"}, // shorter than the field: its first 8 find nothing
    };
    for (const auto &c : cases) {
        std::memcpy(record.name.ch, pattern.data(), pattern.size());
        std::memset(record.after, 'Q', sizeof record.after);
        int16_t status = -1, length = c.nameLength, attributes = 0;
        DirEntryInfo info;
        DirSuche(status, 1, record.name.ref(), length, attributes, info);
        EXPECT_EQ(status, c.status) << "nameLength " << c.nameLength;
        EXPECT_EQ(std::string(record.name.ch, sizeof record.name.ch), c.field)
            << "nameLength " << c.nameLength;
        EXPECT_EQ(length, c.length) << "nameLength " << c.nameLength;
        EXPECT_EQ(std::string(record.after, sizeof record.after), "QQQQQQQQ")
            << "nameLength " << c.nameLength;
    }
}

namespace {

// A page no one may read, right after a field; a read of it is noted, the
// page opened (filled with 'Q') and the read let through, so that the test
// can fail with a message.
struct GuardPage {
    char *base = nullptr;
    char *page = nullptr;
    DWORD size = 0;
    bool touched = false;
};
GuardPage guard;

LONG CALLBACK noteGuardRead(EXCEPTION_POINTERS *e) {
    const EXCEPTION_RECORD &r = *e->ExceptionRecord;
    if (r.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const char *at = reinterpret_cast<const char *>(r.ExceptionInformation[1]);
    if (at < guard.page || at >= guard.page + guard.size)
        return EXCEPTION_CONTINUE_SEARCH;
    guard.touched = true;
    DWORD old = 0;
    VirtualProtect(guard.page, guard.size, PAGE_READWRITE, &old);
    std::memset(guard.page, 'Q', guard.size);
    return EXCEPTION_CONTINUE_EXECUTION;
}

} // namespace

TEST(DirSuche, PatternFieldJustBeforeAnUnreadablePage) {
    Scratch s("pg");
    s.file("ab.txt");
    const std::string pattern = s.path("ab.txt");
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    guard.size = system.dwPageSize;
    guard.base = static_cast<char *>(
        VirtualAlloc(nullptr, 2 * guard.size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(guard.base, nullptr);
    guard.page = guard.base + guard.size;
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(guard.page, guard.size, PAGE_NOACCESS, &old));
    void *handler = AddVectoredExceptionHandler(1, noteGuardRead);
    ASSERT_NE(handler, nullptr);
    // The field ends where the unreadable page begins.
    char *field = guard.page - pattern.size();
    std::memcpy(field, pattern.data(), pattern.size());
    int16_t status = -1, length = 259, attributes = 0;
    DirEntryInfo info;
    DirSuche(status, 1, TextRef{field, static_cast<int32_t>(pattern.size())}, length, attributes,
             info);
    RemoveVectoredExceptionHandler(handler);
    EXPECT_FALSE(guard.touched) << "read past the field's end";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(field, static_cast<size_t>(length > 0 ? length : 0)), "ab.txt");
    VirtualFree(guard.base, 0, MEM_RELEASE);
}

TEST(DirSuche, PatternIsCutAt259) {
    Scratch s;
    s.file("x.txt");
    // 259 characters that find x.txt, then characters that would find nothing.
    std::string pattern;
    std::string tail = s.path("*.txt");
    if ((259 - tail.size()) % 2 != 0)
        tail += "*"; // the prefix is made of ".\\" pairs
    const size_t dots = 259 - tail.size();
    for (size_t i = 0; i < dots / 2; ++i)
        pattern += ".\\";
    pattern += tail;
    ASSERT_EQ(pattern.size(), 259u);
    TextField<300> name;
    std::memset(name.ch, 'Q', sizeof name.ch);
    std::memcpy(name.ch, pattern.data(), pattern.size());
    int16_t status = 0, length = 300, attributes = 0;
    DirEntryInfo info;
    DirSuche(status, 1, name.ref(), length, attributes, info);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(name.ch, static_cast<size_t>(length)), "x.txt");
}

TEST(DirSuche, SizeAndTimeStamp) {
    Scratch s;
    { std::ofstream(s.path("data.bin"), std::ios::binary) << std::string(1234, 'x'); }
    HANDLE h = CreateFileA(s.path("data.bin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SYSTEMTIME local = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME localStamp, utc;
    SystemTimeToFileTime(&local, &localStamp);
    LocalFileTimeToFileTime(&localStamp, &utc);
    SetFileTime(h, nullptr, nullptr, &utc);
    CloseHandle(h);
    Search q;
    ASSERT_EQ(q.first(s.path("data.bin"), 0), 0);
    EXPECT_EQ(q.info.size, 1234);
    EXPECT_EQ(q.info.year, 2001);
    EXPECT_EQ(q.info.month, 2);
    EXPECT_EQ(q.info.day, 3);
    EXPECT_EQ(q.info.hour, 4);
    EXPECT_EQ(q.info.minute, 5);
    EXPECT_EQ(q.info.second, 6);

    // A directory reports its creation time when it has one.
    s.dir("sub");
    WIN32_FIND_DATAA d;
    HANDLE f = FindFirstFileA(s.path("sub").c_str(), &d);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    FindClose(f);
    const FILETIME expected = (d.ftCreationTime.dwLowDateTime || d.ftCreationTime.dwHighDateTime)
                                  ? d.ftCreationTime
                                  : d.ftLastWriteTime;
    FILETIME el;
    SYSTEMTIME es;
    FileTimeToLocalFileTime(&expected, &el);
    FileTimeToSystemTime(&el, &es);
    ASSERT_EQ(q.first(s.path("sub"), 16), 0);
    EXPECT_EQ(q.info.year, es.wYear);
    EXPECT_EQ(q.info.minute, es.wMinute);
    EXPECT_EQ(q.info.second, es.wSecond);
    EXPECT_EQ(q.attributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

TEST(EntryStamp, DirectoryCreationTimeElseLastWrite) {
    const FILETIME created = {0x11111111, 0x01D00000};
    const FILETIME written = {0x22222222, 0x01D10000};
    const FILETIME none = {0, 0};
    const FILETIME highOnly = {0, 0x01C00000};
    const FILETIME lowOnly = {0x33333333, 0};
    struct {
        const char *what;
        DWORD attributes;
        FILETIME creation, lastWrite, expected;
    } cases[] = {
        {"directory with a creation time", FILE_ATTRIBUTE_DIRECTORY, created, written, created},
        {"directory without a creation time", FILE_ATTRIBUTE_DIRECTORY, none, written, written},
        {"directory, only the high half", FILE_ATTRIBUTE_DIRECTORY, highOnly, written, highOnly},
        {"directory, only the low half", FILE_ATTRIBUTE_DIRECTORY, lowOnly, written, lowOnly},
        {"hidden read-only directory",
         FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, created,
         written, created},
        {"every attribute bit", 0xFFFFFFFF, created, written, created},
        {"archive file", FILE_ATTRIBUTE_ARCHIVE, created, written, written},
        {"file without attributes", 0, created, written, written},
        {"file without a creation time", FILE_ATTRIBUTE_NORMAL, none, written, written},
        {"file, only the high half", FILE_ATTRIBUTE_ARCHIVE, highOnly, written, written},
        {"every bit but the directory", ~DWORD(FILE_ATTRIBUTE_DIRECTORY), created, written,
         written},
    };
    for (const auto &c : cases) {
        const FILETIME got = entryStamp(c.attributes, c.creation, c.lastWrite);
        EXPECT_EQ(got.dwLowDateTime, c.expected.dwLowDateTime) << c.what;
        EXPECT_EQ(got.dwHighDateTime, c.expected.dwHighDateTime) << c.what;
    }
}

TEST(EntryStamp, CalendarFieldsInLocalTime) {
    struct {
        SYSTEMTIME local;
    } cases[] = {
        {{2001, 2, 0, 3, 4, 5, 6, 0}},     {{1999, 3, 5, 12, 0, 0, 0, 0}},
        {{2038, 1, 2, 19, 3, 14, 8, 999}}, {{2107, 12, 6, 31, 23, 59, 59, 0}},
        {{1980, 1, 2, 1, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const SYSTEMTIME &t = c.local;
        const std::string row = std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" +
                                std::to_string(t.wDay) + " " + std::to_string(t.wHour) + ":" +
                                std::to_string(t.wMinute) + ":" + std::to_string(t.wSecond);
        FILETIME localStamp, utc;
        ASSERT_TRUE(SystemTimeToFileTime(&t, &localStamp)) << row;
        ASSERT_TRUE(LocalFileTimeToFileTime(&localStamp, &utc)) << row;
        fehlerMeldCalls.clear();
        DirEntryInfo info = {4711, -1, -1, -1, -1, -1, -1};
        stampToCalendar(utc, info);
        EXPECT_EQ(info.year, t.wYear) << row;
        EXPECT_EQ(info.month, t.wMonth) << row;
        EXPECT_EQ(info.day, t.wDay) << row;
        EXPECT_EQ(info.hour, t.wHour) << row;
        EXPECT_EQ(info.minute, t.wMinute) << row;
        EXPECT_EQ(info.second, t.wSecond) << row;
        EXPECT_EQ(info.size, 4711) << row;
        EXPECT_TRUE(fehlerMeldCalls.empty()) << row;
    }
}

TEST(EntryStamp, StampTheSystemRejectsGivesZerosAndSyslib1) {
    struct {
        FILETIME stamp;
    } cases[] = {
        {{0, 0x80000000}},
        {{0xFFFFFFFF, 0xFFFFFFFF}},
        {{0x12345678, 0x9ABCDEF0}},
    };
    for (const auto &c : cases) {
        char row[32];
        std::snprintf(row, sizeof row, "%08lX:%08lX", c.stamp.dwHighDateTime,
                      c.stamp.dwLowDateTime);
        fehlerMeldCalls.clear();
        DirEntryInfo info = {4711, 1999, 3, 12, 10, 20, 30};
        SetLastError(0);
        stampToCalendar(c.stamp, info);
        EXPECT_EQ(info.year, 0) << row;
        EXPECT_EQ(info.month, 0) << row;
        EXPECT_EQ(info.day, 0) << row;
        EXPECT_EQ(info.hour, 0) << row;
        EXPECT_EQ(info.minute, 0) << row;
        EXPECT_EQ(info.second, 0) << row;
        EXPECT_EQ(info.size, 4711) << row;
        ASSERT_EQ(fehlerMeldCalls.size(), 1u) << row;
        EXPECT_EQ(fehlerMeldCalls[0].errorCode, ERROR_INVALID_PARAMETER) << row;
        EXPECT_EQ(fehlerMeldCalls[0].text, "SYSLIB-1") << row;
    }
}

namespace {

int16_t dirOper(int16_t mode, const std::string &path, int16_t length) {
    TextField<300> field;
    std::memset(field.ch, ' ', sizeof field.ch);
    std::memcpy(field.ch, path.data(), path.size());
    int16_t status = -1;
    DirOper(status, mode, 0, field.text(), length);
    return status;
}

bool isDir(const std::string &p) {
    const DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TEST(DirOper, StatusForEveryCase) {
    Scratch s;
    const std::string made = s.path("made");
    EXPECT_EQ(dirOper(1, made, static_cast<int16_t>(made.size())), 0);
    EXPECT_TRUE(isDir(made));
    EXPECT_EQ(dirOper(1, made, static_cast<int16_t>(made.size())), 0) << "exists already";
    s.file("made\\inside.txt");
    EXPECT_EQ(dirOper(2, made, static_cast<int16_t>(made.size())), 2) << "not empty";
    DeleteFileA(s.path("made\\inside.txt").c_str());
    EXPECT_EQ(dirOper(4, made, static_cast<int16_t>(made.size())), 3);
    EXPECT_TRUE(isDir(made)) << "mode 4 did nothing";
    EXPECT_EQ(dirOper(2, made, static_cast<int16_t>(made.size())), 0);
    EXPECT_FALSE(isDir(made));
    EXPECT_EQ(dirOper(7, made, 261), 1) << "length before mode";
    EXPECT_EQ(dirOper(1, made, 261), 1);
    EXPECT_FALSE(isDir(made));
    EXPECT_EQ(dirOper(1, "", 0), 2);
    EXPECT_EQ(dirOper(1, "abc", -5), 2);
    EXPECT_EQ(dirOper(1, "     ", 5), 2);

    // Trailing blanks are dropped, leading ones kept.
    const std::string trailing = s.path("trail") + "   ";
    EXPECT_EQ(dirOper(1, trailing, static_cast<int16_t>(trailing.size())), 0);
    EXPECT_TRUE(isDir(s.path("trail")));
    const std::string leading = s.root + "\\  lead";
    EXPECT_EQ(dirOper(1, leading, static_cast<int16_t>(leading.size())), 0);
    EXPECT_TRUE(isDir(s.root + "\\  lead"));
    // Only pathLength characters count.
    const std::string longer = s.path("cutXYZ");
    EXPECT_EQ(dirOper(1, longer, static_cast<int16_t>(longer.size() - 3)), 0);
    EXPECT_TRUE(isDir(s.path("cut")));
}

TEST(DirOper, ExactlyTwoHundredSixtyCharacters) {
    Scratch s;
    const std::string tail = s.path("full");
    std::string path;
    ASSERT_EQ((260 - tail.size()) % 2, 0u);
    while (path.size() + tail.size() < 260)
        path += ".\\";
    path += tail;
    ASSERT_EQ(path.size(), 260u);
    EXPECT_EQ(dirOper(1, path + "XX", 260), 0);
    EXPECT_TRUE(isDir(s.path("full")));
    EXPECT_FALSE(isDir(s.path("fullXX")));
}

TEST(DirOper, ChangesTheCurrentDirectory) {
    Scratch s;
    s.dir("cd");
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    EXPECT_EQ(dirOper(3, s.path("cd"), static_cast<int16_t>(s.path("cd").size())), 0);
    char after[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, after);
    SetCurrentDirectoryA(before);
    EXPECT_EQ(std::string(after), std::string(before) + "\\" + s.path("cd"));
    EXPECT_EQ(dirOper(3, s.path("nope"), static_cast<int16_t>(s.path("nope").size())), 2);
}

TEST(DlgAktiv, EnablesWithAnyNonzeroValue) {
    HWND parent = CreateWindowExA(0, "STATIC", "p", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr) << GetLastError();
    HWND child = CreateWindowExA(0, "BUTTON", "b", WS_CHILD, 0, 0, 10, 10, parent,
                                 reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    const int32_t dialog = static_cast<int32_t>(reinterpret_cast<intptr_t>(parent));
    DlgAktiv(dialog, 1001, 0);
    EXPECT_FALSE(IsWindowEnabled(child));
    DlgAktiv(dialog, 1001, 5);
    EXPECT_TRUE(IsWindowEnabled(child));
    DlgAktiv(dialog, 1001, 0);
    DlgAktiv(dialog, 1001, 1);
    EXPECT_TRUE(IsWindowEnabled(child));
    DlgAktiv(dialog, 4711, 0); // no such item: nothing happens
    EXPECT_TRUE(IsWindowEnabled(child));
    DestroyWindow(parent);
}

TEST(ProgStart, MissingProgramReturnsTheErrorAtOnce) {
    EXPECT_EQ(start("no_such_program_here.exe arg", 0, 1), ERROR_FILE_NOT_FOUND);
}

TEST(ProgStart, ShowValueAndFlagsReachTheChild) {
    Scratch s;
    struct {
        int32_t showMode;
        const char *expected;
    } cases[] = {{0, "flags=1 show=0\n"}, {1, "flags=1 show=1\n"}, {65536, "flags=1 show=0\n"}};
    for (const auto &c : cases) {
        const std::string out = s.path("probe" + std::to_string(c.showMode) + ".txt");
        EXPECT_EQ(start("\"" + childprobe() + "\" out=" + out, c.showMode, 1), 0);
        // With wait set, the child has ended and its file is complete.
        EXPECT_EQ(readText(out), c.expected) << "showMode " << c.showMode;
    }
}

TEST(ProgStart, WithoutWaitReturnsWhileTheChildRuns) {
    ASSERT_EQ(runningChildProbe(), nullptr) << "a probe child runs already";
    // The child would run for a minute; it is ended below. A start that
    // waited for it would take that minute.
    const DWORD t0 = GetTickCount();
    EXPECT_EQ(start("\"" + childprobe() + "\" sleep=60000 exit=0", 1, 0), 0);
    const DWORD took = GetTickCount() - t0;
    EXPECT_LT(took, kWaitMs) << "returned only after " << took << " ms";
    HANDLE child = runningChildProbe();
    ASSERT_NE(child, nullptr) << "no probe child of this process";
    EXPECT_EQ(WaitForSingleObject(child, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the child had ended when the call returned";
    TerminateProcess(child, 0);
    WaitForSingleObject(child, 5000);
    CloseHandle(child);
}

TEST(ProgStart, ChildEndingWithStillActiveCodeDoesNotHangTheWait) {
    // The exit code 259 looks like a running process to the exit-code
    // question; the process handle's signal ends the wait.
    EXPECT_EQ(start("\"" + childprobe() + "\" exit=259", 0, 1), 0);
}

namespace {

// Another thread asks a window of this thread every 50 ms and counts the
// answers that came while `waiting` was set: a question is answered only
// where this thread serves its messages, inside a wait or afterwards.
struct Asker {
    HWND window = nullptr;
    volatile LONG questions = 0;
    volatile LONG answeredWhileWaiting = 0;
    volatile LONG waiting = 1;
    volatile LONG stop = 0;
    volatile LONG asked = 0;
    std::thread thread;
    explicit Asker(HWND w) : window(w) {
        thread = std::thread([this] {
            while (!stop) {
                DWORD_PTR r = 0;
                if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &r) && waiting)
                    InterlockedIncrement(&answeredWhileWaiting);
                InterlockedIncrement(&questions);
                Sleep(50);
            }
            asked = 1;
        });
    }
    // The wait is over: the asker stops, its last question served here,
    // leaving a quit message where it is.
    void end() {
        waiting = 0;
        stop = 1;
        while (!asked) {
            MSG none;
            PeekMessageA(&none, nullptr, WM_APP + 77, WM_APP + 77, PM_NOREMOVE);
            Sleep(10);
        }
        thread.join();
    }
    ~Asker() {
        if (thread.joinable())
            end();
    }
};

} // namespace

TEST(ProgStart, TheWaitServesTheThreadsWindowsAndKeepsAQuitMessage) {
    // A window of this thread, asked by another thread while ProgStart waits.
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Asker asker(window);
    PostQuitMessage(7);
    const DWORD t0 = GetTickCount();
    EXPECT_EQ(start("\"" + childprobe() + "\" sleep=3000", 0, 1), 0);
    const DWORD took = GetTickCount() - t0;
    asker.end();
    EXPECT_GE(took, 2900u) << "returned before the child's end";
    // Served every few milliseconds, some sixty questions are answered in
    // the three seconds; a wait that looked at its messages only every half
    // second would answer six.
    EXPECT_GE(asker.answeredWhileWaiting, 15)
        << "of " << asker.questions << " questions in " << took << " ms";
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit message was lost";
    EXPECT_EQ(msg.wParam, 7u);
    DestroyWindow(window);
}

// Ending a run waits for its processes' end; the thread's windows answer
// meanwhile, and a quit message is kept. Under Wine the processes of a job
// end the moment they are ended, so this run is one that the system does not
// end at once: a tool whose handle may wait on it but not end it, in no job,
// that goes on for 1.5 s, as a tool that holds out against its end.
TEST(ProgLauf, EndingARunServesTheThreadsWindows) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    std::string line = "\"" + childprobe() + "\" sleep=1500";
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
    HANDLE waitOnly = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), child.hProcess, GetCurrentProcess(), &waitOnly,
                                SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, 0));
    HWND window =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ProgLauf run = {waitOnly, nullptr, nullptr, nullptr, true, GetTickCount()};
    DWORD took = 0;
    {
        Asker asker(window);
        PostQuitMessage(9);
        const DWORD t0 = GetTickCount();
        ProgLaufBeenden(run);
        took = GetTickCount() - t0;
        asker.end();
        EXPECT_EQ(WaitForSingleObject(child.hProcess, 0), WAIT_OBJECT_0)
            << "returned while the tool ran, after " << took << " ms";
        EXPECT_GE(took, 1000u) << "the tool was ended at once: nothing to serve meanwhile";
        // Some thirty questions come in the 1.5 s; an ending that served
        // nothing answers none of them.
        EXPECT_GE(asker.answeredWhileWaiting, 8)
            << "of " << asker.questions << " questions in " << took << " ms";
    }
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit message was lost";
    DestroyWindow(window);
    CloseHandle(waitOnly);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

namespace {

// The requests a served message makes, as a dialog counts a Cancel id.
int32_t requests = 0;

LRESULT CALLBACK countRequests(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP)
        requests += 1;
    return DefWindowProcA(w, message, wParam, lParam);
}

} // namespace

TEST(WaitServingOne, EndsOnTheSignalOnARequestOrWhenTheTimeIsUp) {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = countRequests;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "ZuvedeRequests";
    RegisterClassA(&cls);
    HWND window = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  cls.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    const struct {
        const char *what;
        bool signal;  // the handle is signalled 200 ms after the call
        UINT message; // posted 200 ms after the call; 0 for none
        uint32_t ms;
        int32_t result;
        DWORD atLeast, below;
    } cases[] = {
        {"the handle signalled", true, 0, 5000, 1, 150, 2000},
        {"a served message that makes a request", false, WM_APP, 5000, 0, 150, 2000},
        {"a served message that makes none", false, WM_APP + 1, 800, 2, 750, 3000},
        {"nothing", false, 0, 800, 2, 750, 3000},
    };
    for (const auto &c : cases) {
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        requests = 0;
        std::thread later([&] {
            Sleep(200);
            if (c.signal)
                SetEvent(event);
            if (c.message != 0)
                PostMessageA(window, c.message, 0, 0);
        });
        void *const handle = event;
        const DWORD t0 = GetTickCount();
        const int32_t result = waitServingOne(handle, requests, c.ms);
        const DWORD took = GetTickCount() - t0;
        later.join();
        CloseHandle(event);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_GE(took, c.atLeast) << c.what;
        EXPECT_LT(took, c.below) << c.what;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    DestroyWindow(window);
    UnregisterClassA(cls.lpszClassName, cls.hInstance);
}

TEST(ProgStart, AWaitThatFailsDoesNotEndTheWait) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    std::string line = "\"" + childprobe() + "\" sleep=1200";
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
    // A handle that may ask for the exit code but not wait on the process.
    HANDLE query = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), child.hProcess, GetCurrentProcess(), &query,
                                PROCESS_QUERY_INFORMATION, FALSE, 0));
    ASSERT_EQ(WaitForSingleObject(query, 0), WAIT_FAILED) << "the handle can be waited on";
    const DWORD t0 = GetTickCount();
    // The run's wait on that handle, without a job: as for a process that
    // is in no job of the program's.
    ProgLauf run = {query, nullptr, nullptr, nullptr, false, GetTickCount()};
    while (ProgLaufWarten(run, 0) == 0) {
    }
    EXPECT_GE(GetTickCount() - t0, 1000u) << "the failed wait ended the wait";
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 0), WAIT_OBJECT_0) << "returned while it ran";
    CloseHandle(query);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

namespace {

// The listing tool's road: started with its standard output in a file, and
// waited for; the start's error code.
int32_t startWithOutput(const TextRef &command, const std::string &output) {
    const std::string name = output + '\0';
    const Text file{name.data(), int32_t(name.size())};
    ProgLauf run;
    int32_t failedStep = 0;
    const int32_t error = ProgLaufStart(run, command, 0, &file, failedStep);
    if (error != 0)
        return error;
    while (ProgLaufWarten(run, 0) == 0) {
    }
    ProgLaufSchliessen(run);
    return 0;
}

} // namespace

TEST(ProgLaufStart, StandardOutputInItsFileAndNoFileWhenNothingStarted) {
    Scratch s;
    makeDirs("C:\\userroot\\storage\\DRUCK");
    std::ofstream("C:\\userroot\\storage\\DRUCK\\ctllist.txt", std::ios::binary)
        << "Zeile 1\r\nZeile 2\r\n";
    struct {
        std::string line;
        std::string output;
        int32_t result;
        bool fileLeft;
        const char *content;
    } cases[] = {
        {"\"" + std::string(FIXTURE_DIR) + "\\ctllist.exe\" C:DRUCK", s.path("out.txt"), 0, true,
         "Zeile 1\r\nZeile 2\r\n"},
        // The startup record: the show value, and the standard handles.
        {"\"" + childprobe() + "\" out=" + s.path("flags.txt"), s.path("probe.txt"), 0, true, ""},
        {"no_such_program_here.exe C:DRUCK", s.path("none.txt"), ERROR_FILE_NOT_FOUND, false,
         nullptr},
        {"\"" + childprobe() + "\"", s.path("no\\such\\folder.txt"), ERROR_PATH_NOT_FOUND, false,
         nullptr},
    };
    for (const auto &c : cases) {
        TextField<260> command;
        std::memset(command.ch, ' ', sizeof command.ch);
        std::memcpy(command.ch, c.line.data(), c.line.size());
        command.ch[c.line.size()] = '\0';
        EXPECT_EQ(startWithOutput(command.ref(), c.output), c.result) << c.line;
        EXPECT_EQ(fileExists(c.output), c.fileLeft) << c.line;
        if (c.content != nullptr) {
            EXPECT_EQ(readFile(c.output), c.content) << c.line;
        }
    }
    EXPECT_EQ(readText(s.path("flags.txt")), "flags=257 show=0\n");
    removeTree("C:\\userroot");
}

namespace {

// An environment variable set for the processes started while it lives.
struct Env {
    const char *name;
    Env(const char *n, const std::string &value) : name(n) {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~Env() { SetEnvironmentVariableA(name, nullptr); }
};

std::string fullPath(const std::string &path) {
    char full[MAX_PATH] = "";
    GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return full;
}

// The converter stand-in copied into the scratch folder, so that the
// processes of that program file are this test's own; its full path.
std::string converterIn(const Scratch &s) {
    const std::string exe = fullPath(s.path("pce2epn.exe"));
    CopyFileA((std::string(FIXTURE_DIR) + "\\pce2epn.exe").c_str(), exe.c_str(), FALSE);
    return exe;
}

// The converter's line for the piece with the code 0010 into the scratch
// folder: it writes 0010.epn there.
std::string convertLine(const Scratch &s, const std::string &exe) {
    return "\"" + exe + "\" M:X 001 1 " + fullPath(s.root) + "\\";
}

TextField<260> commandOf(const std::string &line) {
    TextField<260> command;
    std::memset(command.ch, ' ', sizeof command.ch);
    std::memcpy(command.ch, line.data(), line.size());
    command.ch[line.size()] = '\0';
    return command;
}

} // namespace

TEST(ProgStart, TheWaitEndsWhenTheToolsChildHasEndedToo) {
    // Each tool leaves its work to a child of its own and ends at once; the
    // child writes 1 s later.
    Scratch s;
    makeDirs("C:\\storage\\SPAET");
    std::ofstream("C:\\storage\\SPAET\\ctllist.txt", std::ios::binary) << "Zeile 1\r\nZeile 2\r\n";
    const std::string converter = converterIn(s);
    struct {
        const char *what;
        const char *knob;
        std::string line;
        std::string output; // "" for none: ProgStart, else the road with an output file
        std::string file;
        const char *content;
    } cases[] = {
        {"the converter", "ZUVEDE_FIXTURE_CHILD_MS", convertLine(s, converter), "",
         s.path("0010.epn"), "EPN M:X 0010\r\n"},
        {"the listing tool, its output in a file", "ZUVEDE_FIXTURE_LISTING_CHILD_MS",
         "\"" + std::string(FIXTURE_DIR) + "\\ctllist.exe\" C:SPAET", s.path("liste.txt"),
         s.path("liste.txt"), "Zeile 1\r\nZeile 2\r\n"},
    };
    for (const auto &c : cases) {
        Env late(c.knob, "1000");
        TextField<260> command = commandOf(c.line);
        const DWORD t0 = GetTickCount();
        const int32_t result = c.output.empty() ? ProgStart(command.ref(), 0, 1)
                                                : startWithOutput(command.ref(), c.output);
        const DWORD took = GetTickCount() - t0;
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_GE(took, 900u) << c.what << ": returned before the child's end";
        EXPECT_EQ(readFile(c.file), c.content) << c.what;
    }
    removeTree("C:\\storage\\SPAET");
}

TEST(ProgLauf, TheRunIsOverWhenItsJobIsEmpty) {
    // The converter ends at once; its child runs on for a minute.
    Scratch s;
    const std::string exe = converterIn(s);
    Env late("ZUVEDE_FIXTURE_CHILD_MS", "60000");
    TextField<260> command = commandOf(convertLine(s, exe));
    ProgLauf run;
    int32_t failedStep = 99;
    ASSERT_EQ(ProgLaufStart(run, command.ref(), 0, nullptr, failedStep), 0);
    EXPECT_EQ(failedStep, PROG_STUFE_OK);
    ASSERT_EQ(WaitForSingleObject(static_cast<HANDLE>(run.process), kWaitMs), WAIT_OBJECT_0)
        << "the converter itself did not end";
    EXPECT_EQ(processesOf(exe), 1) << "its child does not run";
    EXPECT_FALSE(ProgLaufEnde(run)) << "the run ended with its first process";
    // The wait goes on while the child runs, until a served message makes a
    // request.
    WNDCLASSA cls = {};
    cls.lpfnWndProc = countRequests;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "ZuvedeRequestsOfARun";
    RegisterClassA(&cls);
    HWND window = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  cls.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    requests = 0;
    std::thread later([&] {
        Sleep(500);
        PostMessageA(window, WM_APP, 0, 0);
    });
    EXPECT_EQ(ProgLaufWarten(run, requests), 0) << "the wait ended while the child ran";
    later.join();
    EXPECT_EQ(requests, 1);
    DestroyWindow(window);
    UnregisterClassA(cls.lpszClassName, cls.hInstance);
    // Ended, the job's word that it is empty comes at once: no waiting out.
    const DWORD t0 = GetTickCount();
    ProgLaufBeenden(run);
    const DWORD took = GetTickCount() - t0;
    EXPECT_LT(took, 1000u) << "ending took " << took << " ms";
    EXPECT_TRUE(ProgLaufEnde(run));
    EXPECT_EQ(processesOf(exe), 0) << "the child runs on after the end";
    EXPECT_EQ(ProgLaufWarten(run, requests), 1);
    ProgLaufSchliessen(run);
    EXPECT_FALSE(fileExists(s.path("0010.epn")));
}

namespace {

// The slot of this program's import table through which its code calls
// `name` (a routine of a system library, imported by name); nullptr when it
// has none.
void **importSlot(const char *name) {
    BYTE *base = reinterpret_cast<BYTE *>(GetModuleHandleA(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (const auto *library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        if (library->OriginalFirstThunk == 0)
            continue;
        const auto *names =
            reinterpret_cast<const IMAGE_THUNK_DATA *>(base + library->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), name) == 0)
                return reinterpret_cast<void **>(&slots->u1.Function);
        }
    }
    return nullptr;
}

// Puts `routine` in the import slot, and gives back what was there before.
void *swapImport(void **slot, void *routine) {
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return nullptr;
    void *before = *slot;
    *slot = routine;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return before;
}

typedef DWORD(WINAPI *ResumeRoutine)(HANDLE);
ResumeRoutine systemResume = nullptr;
std::string heldUntilIn; // the fixture log the held starter looks at

// The line the converter's job child wrote in the fixture log, "" before it
// has.
std::string jobChildSaid(const std::string &log) {
    std::istringstream lines(readFile(log));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("pce2epn.exe child in ", 0) == 0)
            return line.substr(0, line.find('|'));
    return "";
}

// ResumeThread as the starter gets it while a test holds it: the thread
// runs, and the starter goes on only once the tool's child has said whether
// it is in a job (at most kWaitMs), as a busy machine may hold the starter
// up the moment after it has let the tool run.
DWORD WINAPI resumeAndHold(HANDLE thread) {
    const DWORD r = systemResume(thread);
    waitFor([]() { return !jobChildSaid(heldUntilIn).empty(); });
    return r;
}

// While it lives, this program's ResumeThread holds the starter up so.
struct ResumeHold {
    void **slot;
    void *before;
    explicit ResumeHold(const std::string &log) {
        heldUntilIn = log;
        slot = importSlot("ResumeThread");
        before =
            slot != nullptr
                ? swapImport(slot,
                             reinterpret_cast<void *>(reinterpret_cast<void (*)()>(resumeAndHold)))
                : nullptr;
        systemResume = reinterpret_cast<ResumeRoutine>(reinterpret_cast<void (*)()>(before));
    }
    bool held() const { return before != nullptr; }
    ~ResumeHold() {
        if (before != nullptr)
            swapImport(slot, before);
    }
};

// Ends every process of `exe` that still runs: what a failed check left.
void endProcessesOf(const std::string &exe) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE,
                               entry.th32ProcessID);
        if (p == nullptr)
            continue;
        char path[MAX_PATH] = "";
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameA(p, 0, path, &size) && lstrcmpiA(path, exe.c_str()) == 0)
            TerminateProcess(p, 1);
        CloseHandle(p);
    }
    CloseHandle(snapshot);
}

} // namespace

// The tool is let run only once it is in the run's job, so that a child it
// starts at once is in the job too: the run waits for it, and ending the run
// ends it. Here the starter is held up right after it has let the tool run,
// until the tool's child has said whether it is in a job: a tool let run
// before it is in the job has started that child outside.
TEST(ProgLauf, AChildTheToolStartsAtOnceIsInTheJob) {
    Scratch s;
    const std::string exe = converterIn(s);
    const std::string log = fullPath(s.path("log.txt"));
    Env logged("ZUVEDE_FIXTURE_LOG", log);
    Env child("ZUVEDE_FIXTURE_JOB_CHILD_MS", "1500");
    const struct {
        const char *what;
        bool ended; // the run is ended at once, else waited for
    } cases[] = {
        {"the run waited for", false},
        {"the run ended", true},
    };
    for (const auto &c : cases) {
        DeleteFileA(log.c_str());
        TextField<260> command = commandOf(convertLine(s, exe));
        ProgLauf run;
        int32_t failedStep = 0;
        int32_t error = 0;
        {
            ResumeHold hold(log);
            ASSERT_TRUE(hold.held()) << "this program calls ResumeThread through no import";
            error = ProgLaufStart(run, command.ref(), 0, nullptr, failedStep);
        }
        ASSERT_EQ(error, 0) << c.what;
        EXPECT_EQ(jobChildSaid(log), "pce2epn.exe child in a job") << c.what;
        if (c.ended)
            ProgLaufBeenden(run);
        while (ProgLaufWarten(run, 0) == 0) {
        }
        EXPECT_EQ(processesOf(exe), 0) << c.what << ": the tool's child runs on";
        ProgLaufSchliessen(run);
        endProcessesOf(exe);
        EXPECT_TRUE(noneLeft(exe)) << c.what;
    }
}

TEST(ProgLauf, ClosingARunEndsWhatStillRunsOfIt) {
    // The job ends its processes when its handle is closed, as the system
    // closes it when the program ends or dies.
    Scratch s;
    const std::string exe = converterIn(s);
    struct {
        const char *what;
        const char *knob;
        bool firstEnded; // closed once the converter itself has ended
    } cases[] = {
        {"the converter itself, hanging", "ZUVEDE_FIXTURE_DELAY_MS", false},
        {"the child it left", "ZUVEDE_FIXTURE_CHILD_MS", true},
    };
    for (const auto &c : cases) {
        Env hang(c.knob, "60000");
        TextField<260> command = commandOf(convertLine(s, exe));
        ProgLauf run;
        int32_t failedStep = 0;
        ASSERT_EQ(ProgLaufStart(run, command.ref(), 0, nullptr, failedStep), 0) << c.what;
        HANDLE first = nullptr;
        DuplicateHandle(GetCurrentProcess(), static_cast<HANDLE>(run.process), GetCurrentProcess(),
                        &first, SYNCHRONIZE, FALSE, 0);
        const DWORD firstWait = WaitForSingleObject(first, c.firstEnded ? kWaitMs : 0);
        EXPECT_EQ(firstWait, c.firstEnded ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << c.what;
        ASSERT_TRUE(waitFor([&exe]() { return processesOf(exe) == 1; }))
            << c.what << ": " << processesOf(exe) << " processes of the run run";
        ProgLaufSchliessen(run);
        EXPECT_TRUE(noneLeft(exe)) << c.what << ": runs on after the close";
        CloseHandle(first);
    }
}
