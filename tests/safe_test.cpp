// No good file lost, and no failure called success, with the real program:
// an empty file from a full drive replaces nothing, a piece named like
// another file's short name leaves that file alone, a new file is new by
// being there whatever its time stamp, an ended "Alle Konvertieren" holds
// back the file the converter had not finished, and pieces without a file
// are told by the cause around them.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The time the converter stand-in gives the files of ZUVEDE_FIXTURE_BACKDATE.
const ULONGLONG kFixtureTime = 126227808000000000ULL;

void setWriteTime(const std::string &path, ULONGLONG when) {
    HANDLE f = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    FILETIME t;
    t.dwLowDateTime = DWORD(when & 0xFFFFFFFFu);
    t.dwHighDateTime = DWORD(when >> 32);
    SetFileTime(f, nullptr, nullptr, &t);
    CloseHandle(f);
}

ULONGLONG writeTime(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

ULONGLONG sizeOf(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return ULONGLONG(-1);
    return (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The count of the checks' caption (N of "N von M"); -1 for another caption.
int checkedCount(const std::string &caption) {
    const std::string head = "Dateien pr\xfc"
                             "fen: ";
    if (caption.compare(0, head.size(), head) != 0)
        return -1;
    return std::atoi(caption.c_str() + head.size());
}

} // namespace

TEST(Safe, AnEmptyFileNeverReplacesAGoodOne) {
    // The drive fills while the converter runs: it leaves empty numbered
    // files. Good piece files stay, and the empty ones go once judged, so
    // that none misleads the next run; the first time, with nothing to
    // replace, they take the names. Either way the pieces are told and none
    // counts as converted.
    struct {
        const char *how;
        int button;
        bool goodFilesThere;
        std::vector<std::string> files;
        std::vector<std::string> lines;
    } cases[] = {
        {"Konvertieren again, Ersetzen",
         IDC_KONVERTIEREN,
         true,
         {"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"},
         {"VORDERTEIL\t0123\tpce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht\t\r\n",
          "AERMEL\t0007\tpce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht\t\r\n"}},
        {"Alle Konvertieren again, Ersetzen",
         IDC_ALLE_KONVERTIEREN,
         true,
         {"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"},
         {"RUECKENTEIL\t0459\tpce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht\t\r\n"}},
        {"Konvertieren, the first time",
         IDC_KONVERTIEREN,
         false,
         {"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"},
         {"VORDERTEIL\t0123\tpce2epn.exe hat eine leere Datei geschrieben\tVORDERTEIL.epn\r\n",
          "RUECKENTEIL\t0459\tpce2epn.exe hat eine leere Datei geschrieben\tRUECKENTEIL.epn\r\n"}},
    };
    for (const auto &c : cases) {
        Scenario s(kData);
        makeDirs("M_DATA");
        if (c.goodFilesThere)
            for (const Piece &p : kData)
                writeFile("M_DATA\\" + p.name + ".epn", "gut " + p.name);
        {
            Env empty("ZUVEDE_FIXTURE_EMPTY", "0123 0459 0007");
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1, 2});
        postClick(s.dialog, c.button);
        HWND question = nullptr;
        if (c.goodFilesThere) {
            question = messageBox(s.program);
            ASSERT_NE(question, nullptr) << c.how << ": no question";
            PostMessageA(question, WM_COMMAND, IDC_FRAGE_ERSETZEN, 0);
        }
        HWND box = boxAfter(s.program, question);
        ASSERT_NE(box, nullptr) << c.how << ": the empty files were not told";
        const std::string text = boxText(box);
        EXPECT_NE(text.find("Keines der 3 Teile wurde konvertiert (Liste unten). Die Dateien "
                            "liegen im Ordner " +
                            s.work.path + "\\M_DATA."),
                  std::string::npos)
            << c.how << text;
        EXPECT_NE(text.find("Leere Datei von pce2epn.exe: Konvertieren Sie das Teil noch einmal; "
                            "bleibt die Datei leer, pr\xfc"
                            "fen Sie das Teil in der Gerber-Software."),
                  std::string::npos)
            << c.how << text;
        for (const std::string &line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.how << ": " << line << " in\n"
                                                          << text;
        closeBox(box);
        waitIdle(s.dialog);
        EXPECT_EQ(filesIn("M_DATA"), c.files) << c.how;
        for (const Piece &p : kData)
            EXPECT_EQ(readFile("M_DATA\\" + p.name + ".epn"),
                      c.goodFilesThere ? "gut " + p.name : "")
                << c.how << ": " << p.name;
        EXPECT_EQ(caption(s.dialog), "Kein Teil konvertiert - " + std::string(kTitle)) << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Safe, AnEmptyFileIsNeverMovedOntoAFileThatCameDuringTheRun) {
    // While the converter runs, another program saves RUECKENTEIL.epn, and
    // the converter writes no byte of 0459.epn: the user's file stays as it
    // is, and the empty one goes.
    struct {
        const char *how;
        int button;
        bool vorderteilThere; // VORDERTEIL.epn is there before: asked, "Ersetzen"
    } cases[] = {
        {"Konvertieren, the first time", IDC_KONVERTIEREN, false},
        {"Konvertieren again, Ersetzen", IDC_KONVERTIEREN, true},
        {"Alle Konvertieren, the first time", IDC_ALLE_KONVERTIEREN, false},
    };
    for (const auto &c : cases) {
        Scenario s(kData);
        {
            Env empty("ZUVEDE_FIXTURE_EMPTY", "0459");
            Env restore("ZUVEDE_FIXTURE_RESTORE",
                        aFileComesDuringTheRun(s.work, c.vorderteilThere));
            ASSERT_TRUE(s.start()) << c.how;
        }
        selectLines(s.dialog, {0, 1, 2});
        postClick(s.dialog, c.button);
        HWND question = nullptr;
        if (c.vorderteilThere) {
            question = messageBox(s.program);
            ASSERT_NE(question, nullptr) << c.how << ": no question";
            PostMessageA(question, WM_COMMAND, IDC_FRAGE_ERSETZEN, 0);
        }
        HWND box = boxAfter(s.program, question);
        ASSERT_NE(box, nullptr) << c.how << ": the empty file was not told";
        const std::string text = boxText(box);
        EXPECT_NE(text.find("2 von 3 Teilen wurden konvertiert, 1 nicht (Liste unten)."),
                  std::string::npos)
            << c.how << text;
        EXPECT_NE(text.find("RUECKENTEIL\t0459\tpce2epn.exe hat eine leere Datei geschrieben, "
                            "gel\xf6scht\t\r\n"),
                  std::string::npos)
            << c.how << text;
        closeBox(box);
        waitIdle(s.dialog);
        EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), "fremde Datei")
            << c.how << ": the empty file was moved onto it";
        EXPECT_EQ(filesIn("M_DATA"),
                  (std::vector<std::string>{"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}))
            << c.how;
        EXPECT_EQ(caption(s.dialog), "2 von 3 Teilen konvertiert - " + std::string(kTitle))
            << c.how;
        EXPECT_TRUE(s.close()) << c.how;
    }
}

TEST(Safe, APieceNamedLikeAnotherFilesShortNameLeavesThatFile) {
    // VORDERTEIL-LINKS.epn has a short name of eight characters and three
    // ("VORD~00F.EPN"); a piece named like it converted alone must neither
    // count that file for the question nor take its place.
    clearDrives();
    WorkDir work;
    makeDirs("M_DATA");
    writeFile("M_DATA\\VORDERTEIL-LINKS.epn", "links");
    char shortPath[MAX_PATH] = "";
    ASSERT_GT(GetShortPathNameA("M_DATA\\VORDERTEIL-LINKS.epn", shortPath, MAX_PATH), 0u);
    std::string shortName = shortPath;
    shortName = shortName.substr(shortName.rfind('\\') + 1);
    ASSERT_NE(lstrcmpiA(shortName.c_str(), "VORDERTEIL-LINKS.epn"), 0)
        << "this drive gives files no short names";
    ASSERT_EQ(shortName.substr(shortName.size() - 4), ".EPN") << shortName;
    const std::string piece = shortName.substr(0, shortName.size() - 4);
    makeArea(
        'M', "userroot\\storage", "DATA",
        listingOf({{"VORDERTEIL-LINKS", "2001"}, {"VORDERTEIL-RECHTS", "2002"}, {piece, "2003"}}));
    Program program;
    program.start(programIn(work));
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    selectLines(dialog, {2});
    // No question: the only file there is another's.
    const BoxSeen told = clickAnswering(dialog, IDC_KONVERTIEREN, IDOK);
    EXPECT_EQ(told.text.find("Sollen"), std::string::npos) << told.text;
    EXPECT_EQ(told.text.find("Soll "), std::string::npos) << told.text;
    EXPECT_NE(told.report.find("Das Teil wurde nicht konvertiert (Liste unten)."),
              std::string::npos)
        << told.report;
    EXPECT_NE(told.report.find(piece + "\t2003\tName schon von einer anderen Datei belegt "
                                       "(\x84VORDERTEIL-LINKS.epn\x93)\t2003.epn"),
              std::string::npos)
        << told.report;
    waitIdle(dialog);
    EXPECT_EQ(readFile("M_DATA\\VORDERTEIL-LINKS.epn"), "links");
    EXPECT_EQ(readFile("M_DATA\\2003.epn"), "EPN M:DATA 2003\r\n");
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"2003.epn", "VORDERTEIL-LINKS.epn"}));
    EXPECT_EQ(caption(dialog), "Kein Teil konvertiert - " + std::string(kTitle));
    EXPECT_TRUE(closed(program, dialog)) << "short name";
}

TEST(Safe, ANewFileIsNewWhateverItsSizeAndTimeStamp) {
    // The numbered file of an earlier run is still there; the converter
    // writes a new one of the same size and keeps the old time stamp.
    for (const int button : {IDC_KONVERTIEREN, IDC_ALLE_KONVERTIEREN}) {
        const char *how = button == IDC_KONVERTIEREN ? "Konvertieren" : "Alle Konvertieren";
        Scenario s(kData);
        makeDirs("M_DATA");
        writeFile("M_DATA\\0123.epn", "EPN M:DATA 9999\r\n");
        setWriteTime("M_DATA\\0123.epn", kFixtureTime);
        writeFile("M_DATA\\VORDERTEIL.epn", "alt");
        {
            Env keep("ZUVEDE_FIXTURE_BACKDATE", "0123");
            ASSERT_TRUE(s.start()) << how;
        }
        selectLines(s.dialog, {0, 1, 2});
        clickAnswering(s.dialog, button, IDC_FRAGE_ERSETZEN);
        EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "EPN M:DATA 0123\r\n") << how;
        EXPECT_EQ(writeTime("M_DATA\\VORDERTEIL.epn"), kFixtureTime) << how;
        EXPECT_EQ(filesIn("M_DATA"),
                  (std::vector<std::string>{"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}))
            << how;
        EXPECT_EQ(caption(s.dialog), "3 Teile konvertiert - " + std::string(kTitle)) << how;
        EXPECT_TRUE(s.close()) << how;
    }
}

TEST(Safe, AnEndedAllRunHoldsBackTheFileItHadNotFinishedWhateverTheClock) {
    // The converter hangs in AERMEL's file, whose time stamp is years older
    // than the others' (a clock step): that file is the one held back.
    Scenario s(kData);
    makeDirs("M_DATA");
    writeFile("M_DATA\\AERMEL.epn", "gut AERMEL");
    {
        Env hang("ZUVEDE_FIXTURE_HANG", "0007");
        Env old("ZUVEDE_FIXTURE_BACKDATE", "0007");
        ASSERT_TRUE(s.start());
    }
    postClick(s.dialog, IDC_ALLE_KONVERTIEREN);
    HWND asked = messageBox(s.program);
    ASSERT_NE(asked, nullptr) << "no question about AERMEL.epn";
    PostMessageA(asked, WM_COMMAND, IDC_FRAGE_ERSETZEN, 0);
    // The converter has begun 0007.epn ("EPN-ANFANG", 10 bytes) and dated it.
    const auto begun = []() {
        return sizeOf("M_DATA\\0007.epn") == 10 && writeTime("M_DATA\\0007.epn") == kFixtureTime;
    };
    ASSERT_TRUE(waitFor(begun)) << "the converter did not begin 0007.epn";
    PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(captionShows(s.dialog, ", dann Ende - ")) << caption(s.dialog);
    PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND question = boxAfter(s.program, asked);
    ASSERT_NE(question, nullptr) << "no question at the second request";
    PostMessageA(question, WM_COMMAND, IDYES, 0);
    HWND box = boxAfter(s.program, question);
    ASSERT_NE(box, nullptr) << "the ended piece was not told";
    const std::string text = boxText(box);
    EXPECT_NE(text.find("Beim Abbrechen unfertig: Konvertieren Sie das Teil noch einmal."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nAERMEL\t0007\tbeim Abbrechen unfertig\t0007.epn\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("VORDERTEIL"), std::string::npos) << text;
    closeBox(box);
    DWORD code = 99;
    ASSERT_TRUE(s.program.ended(code)) << "the program did not end";
    EXPECT_EQ(readFile("M_DATA\\AERMEL.epn"), "gut AERMEL");
    EXPECT_EQ(readFile("M_DATA\\VORDERTEIL.epn"), "EPN M:DATA 0123\r\n");
    EXPECT_EQ(readFile("M_DATA\\RUECKENTEIL.epn"), "EPN M:DATA 0459\r\n");
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0007.epn", "AERMEL.epn",
                                                           "RUECKENTEIL.epn", "VORDERTEIL.epn"}));
}

TEST(Safe, AKilledRunLosesNothingAndIsToldTheNextTime) {
    // VORDERTEIL's numbered file 0123.epn is the file of the piece 0123. While
    // the converter hangs in VORDERTEIL's file, the program is killed (task
    // manager, log-off); then it is started again and converts another piece.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA",
             listingOf({{"VORDERTEIL", "0123"}, {"0123", "0999"}, {"RUECKENTEIL", "0459"}}));
    WorkDir work;
    makeDirs("M_DATA");
    writeFile("M_DATA\\0123.epn", "Teil 0123");
    {
        Program program;
        {
            Env hang("ZUVEDE_FIXTURE_HANG", "0123");
            program.start(programIn(work));
        }
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr);
        selectLines(dialog, {0});
        postClick(dialog, IDC_KONVERTIEREN);
        const auto begun = []() {
            const std::vector<std::string> aside = asideIn("M_DATA");
            return sizeOf("M_DATA\\0123.epn") == 10 && aside.size() == 1 &&
                   readFile("M_DATA\\" + aside[0]) == "Teil 0123";
        };
        ASSERT_TRUE(waitFor(begun))
            << "the converter did not begin 0123.epn with 0123's file aside";
        ASSERT_TRUE(TerminateProcess(program.process.hProcess, 1));
        DWORD code = 0;
        ASSERT_TRUE(program.ended(code));
        // The tools' job ends them with the program.
        EXPECT_TRUE(noneLeft(work.path + "\\pce2epn.exe")) << "the converter outlived the program";
    }
    const std::string killedAside = asideIn("M_DATA")[0];
    // The choice of the area puts back first and tells what it did.
    Program program;
    program.start(programIn(work));
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    std::string told;
    ASSERT_TRUE(readBox(program, dialog, told)) << "the killed run was not told";
    EXPECT_NE(told.find("zuvede.exe wurde w\xe4hrend einer Konvertierung in den Ordner " +
                        work.path + "\\M_DATA beendet"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("Eine Datei liegt wieder unter ihrem Namen."), std::string::npos) << told;
    EXPECT_EQ(readFile("M_DATA\\0123.epn"), "Teil 0123");
    const std::vector<std::string> aside = asideIn("M_DATA");
    ASSERT_EQ(aside.size(), 1u) << "the killed run's file is lost";
    EXPECT_NE(aside[0], killedAside);
    EXPECT_EQ(readFile("M_DATA\\" + aside[0]), "EPN-ANFANG");
    EXPECT_NE(told.find("    0123.epn: wieder die Datei von vorher; die Datei der beendeten "
                        "Konvertierung, vielleicht unvollst\xe4ndig, liegt jetzt unter " +
                        aside[0]),
              std::string::npos)
        << told;
    EXPECT_FALSE(fileExists("M_DATA\\zuvede.$$$"));
    EXPECT_EQ(listItems(dialog, IDC_TEILE).size(), 3u) << "the area was not listed";
    // Then the work goes on as ever, and the journal is not told again.
    selectLines(dialog, {2});
    click(dialog, IDC_KONVERTIEREN);
    EXPECT_EQ(filesIn("M_DATA"),
              (std::vector<std::string>{"0123.epn", "RUECKENTEIL.epn", aside[0]}));
    EXPECT_EQ(caption(dialog), "1 Teil konvertiert - " + std::string(kTitle));
    EXPECT_TRUE(closed(program, dialog)) << "after the killed run";
}

TEST(Safe, AKilledRunWithSeveralFilesAsideGetsThemAllBackAndCountsThem) {
    // Three files go aside before the converter hangs in VORDERTEIL's file:
    // the piece 0123's file and two numbered files from before. Each has its
    // line in the journal; the next start puts all three back.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA",
             listingOf({{"VORDERTEIL", "0123"},
                        {"0123", "0999"},
                        {"RUECKENTEIL", "0459"},
                        {"AERMEL", "0007"}}));
    WorkDir work;
    makeDirs("M_DATA");
    writeFile("M_DATA\\0123.epn", "Teil 0123");
    writeFile("M_DATA\\0459.epn", "alt 0459");
    writeFile("M_DATA\\0007.epn", "alt 0007");
    {
        Program program;
        {
            Env hang("ZUVEDE_FIXTURE_HANG", "0123");
            program.start(programIn(work));
        }
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr);
        selectLines(dialog, {0, 2, 3});
        postClick(dialog, IDC_KONVERTIEREN);
        const auto begun = []() {
            return sizeOf("M_DATA\\0123.epn") == 10 && asideIn("M_DATA").size() == 3;
        };
        if (!waitFor(begun)) {
            std::string seen;
            for (const std::string &f : filesIn("M_DATA"))
                seen += " " + f;
            FAIL() << "the converter did not begin 0123.epn with three files aside:" << seen;
        }
        ASSERT_TRUE(TerminateProcess(program.process.hProcess, 1));
        DWORD code = 0;
        ASSERT_TRUE(program.ended(code));
    }
    const std::vector<std::string> killedAside = asideIn("M_DATA");
    Program program;
    program.start(programIn(work));
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    std::string told;
    ASSERT_TRUE(readBox(program, dialog, told)) << "the killed run was not told";
    EXPECT_NE(told.find("3 Dateien liegen wieder unter ihrem Namen."), std::string::npos) << told;
    EXPECT_EQ(readFile("M_DATA\\0123.epn"), "Teil 0123");
    EXPECT_EQ(readFile("M_DATA\\0459.epn"), "alt 0459");
    EXPECT_EQ(readFile("M_DATA\\0007.epn"), "alt 0007");
    // The killed run's own file is told where it lies; nothing else stays.
    const std::vector<std::string> aside = asideIn("M_DATA");
    ASSERT_EQ(aside.size(), 1u) << "files stay under names of the folder's own";
    EXPECT_EQ(readFile("M_DATA\\" + aside[0]), "EPN-ANFANG");
    EXPECT_NE(told.find("    0123.epn: wieder die Datei von vorher; die Datei der beendeten "
                        "Konvertierung, vielleicht unvollst\xe4ndig, liegt jetzt unter " +
                        aside[0]),
              std::string::npos)
        << told;
    EXPECT_EQ(filesIn("M_DATA"),
              (std::vector<std::string>{"0007.epn", "0123.epn", "0459.epn", aside[0]}));
    EXPECT_TRUE(closed(program, dialog)) << "after the killed run";
}

TEST(Safe, AJournalThatIsNotTheProgramsMovesNothingAndIsTold) {
    // A journal of lines the program never writes: one that would bring a
    // file from the program's folder into the output folder, one that would
    // take the program itself in, and a cut last line. Among them one line
    // of its own, whose file comes back.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    const std::string exe = programIn(work);
    writeFile("canary.txt", "Kanarienvogel");
    makeDirs("M_DATA");
    writeFile("M_DATA\\zuv1d9f.tmp", "beiseite 1");
    writeFile("M_DATA\\zuv1da3.tmp", "beiseite 2");
    writeFile("M_DATA\\zuv2.tmp", "Teil 0123");
    writeFile("M_DATA\\zuvede.$$$", "zuv1d9f.tmp|..\\canary.txt\r\n"
                                    "..\\zuvede.exe|0005.epn\r\n"
                                    "zuv2.tmp|0123.epn\r\n"
                                    "zuv1da3.tmp|00");
    const ULONGLONG exeSize = sizeOf(exe);
    Program program;
    program.start(exe);
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    std::string told;
    ASSERT_TRUE(readBox(program, dialog, told)) << "the journal was not told";
    for (const std::string part :
         {"Eine Datei liegt wieder unter ihrem Namen.",
          "3 Zeilen der Datei zuvede.$$$, in der zuvede.exe festh\xe4lt, welche Dateien es "
          "w\xe4hrend einer Konvertierung kurz umbenennt, sind unvollst\xe4ndig oder nicht von "
          "zuvede.exe; sie wurden nicht "
          "befolgt",
          "    Zeile 1: \x84zuv1d9f.tmp|..\\canary.txt\x93, zuv1d9f.tmp liegt weiter in diesem "
          "Ordner\n",
          "    Zeile 2: \x84..\\zuvede.exe|0005.epn\x93\n",
          "    Zeile 4: \x84zuv1da3.tmp|00\x93, zuv1da3.tmp liegt weiter in diesem Ordner\n"})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in\n" << told;
    EXPECT_EQ(readFile("canary.txt"), "Kanarienvogel");
    EXPECT_EQ(sizeOf(exe), exeSize) << "the program's file was moved";
    EXPECT_EQ(filesIn("M_DATA"),
              (std::vector<std::string>{"0123.epn", "zuv1d9f.tmp", "zuv1da3.tmp"}));
    EXPECT_EQ(readFile("M_DATA\\0123.epn"), "Teil 0123");
    EXPECT_EQ(readFile("M_DATA\\zuv1d9f.tmp"), "beiseite 1");
    EXPECT_EQ(readFile("M_DATA\\zuv1da3.tmp"), "beiseite 2");
    EXPECT_EQ(listItems(dialog, IDC_TEILE).size(), kData.size()) << "the area was not listed";
    EXPECT_TRUE(closed(program, dialog)) << "after the journal";
}

TEST(Safe, AJournalOfAMillionLinesIsRefusedAtOnce) {
    // 22 MB of lines of the program's form: more than any run writes. It is
    // not followed; it goes aside, and the dialog goes on with the area.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    makeDirs("M_DATA");
    writeFile("M_DATA\\zuv1d9f.tmp", "beiseite");
    std::string journal;
    const std::string line = "zuv1d9f.tmp|0005.epn\r\n";
    journal.reserve(line.size() * 1000000);
    for (int i = 0; i < 1000000; ++i)
        journal += line;
    writeFile("M_DATA\\zuvede.$$$", journal);
    Program program;
    program.start(programIn(work));
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    const DWORD began = GetTickCount();
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    HWND box = messageBox(program);
    ASSERT_NE(box, nullptr) << "the journal was not told within 20 s: " << caption(dialog);
    const DWORD took = GetTickCount() - began;
    const std::string told = staticTexts(box);
    closeBox(box);
    waitIdle(dialog);
    EXPECT_NE(told.find("M_DATA liegt eine Datei zuvede.$$$, l\xe4nger als jede, in der "
                        "zuvede.exe festh\xe4lt, welche Dateien es w\xe4hrend einer Konvertierung "
                        "kurz umbenennt. Sie ist nicht von zuvede.exe und wurde nicht befolgt"),
              std::string::npos)
        << told;
    std::vector<std::string> aside = asideIn("M_DATA");
    ASSERT_EQ(aside.size(), 2u);
    const std::string moved = aside[0] == "zuv1d9f.tmp" ? aside[1] : aside[0];
    EXPECT_EQ(sizeOf("M_DATA\\" + moved), journal.size()) << moved;
    EXPECT_NE(told.find("Sie liegt jetzt unter " + moved + "."), std::string::npos) << told;
    EXPECT_EQ(readFile("M_DATA\\zuv1d9f.tmp"), "beiseite");
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"zuv1d9f.tmp", moved}));
    EXPECT_EQ(listItems(dialog, IDC_TEILE).size(), kData.size()) << "the area was not listed";
    EXPECT_LT(took, 5000u) << "the journal was not refused at once";
    std::printf("the journal of a million lines was told %lu ms after the choice\n",
                static_cast<unsigned long>(took));
    EXPECT_TRUE(closed(program, dialog)) << "after the long journal";
}

TEST(Safe, AJournalNearItsBoundIsFollowedWithinAMoment) {
    // Just below the most the program writes: some 400 000 lines of its form
    // whose files are back already, and at the end the line of a file that
    // is still aside. It comes back, and the dialog answers meanwhile.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    makeDirs("M_DATA");
    writeFile("M_DATA\\zuv2.tmp", "Teil 0123");
    const std::string gone = "zuvFFF.tmp|0999.epn\r\n";
    const std::string last = "zuv2.tmp|0123.epn\r\n";
    std::string journal;
    journal.reserve(8 * 1024 * 1024);
    while (journal.size() + gone.size() + last.size() <= 8 * 1024 * 1024)
        journal += gone;
    journal += last;
    writeFile("M_DATA\\zuvede.$$$", journal);
    Program program;
    program.start(programIn(work));
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    const DWORD began = GetTickCount();
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    HWND box = messageBox(program);
    ASSERT_NE(box, nullptr) << "the journal was not told within 20 s: " << caption(dialog);
    const DWORD took = GetTickCount() - began;
    const std::string told = staticTexts(box);
    closeBox(box);
    waitIdle(dialog);
    EXPECT_NE(told.find("Eine Datei liegt wieder unter ihrem Namen."), std::string::npos) << told;
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0123.epn"}));
    EXPECT_EQ(readFile("M_DATA\\0123.epn"), "Teil 0123");
    EXPECT_LT(took, 5000u) << "the journal was not read within a moment";
    std::printf("the journal of %zu bytes was followed %lu ms after the choice\n", journal.size(),
                static_cast<unsigned long>(took));
    EXPECT_TRUE(closed(program, dialog)) << "after the journal near its bound";
}

TEST(Safe, TheEmptyNamesAKilledRunLeftGoAtTheNextChoice) {
    // A run was killed while it set 0123.epn aside: the journal names
    // zuv1A2B.tmp, made empty, and the file never left its name; another
    // empty name of its own, zuvC.tmp, it made before it wrote its line.
    // The next choice of the area leaves the file where it is and takes both
    // empty names away; a file under such a name that holds something stays.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA",
             listingOf({{"VORDERTEIL", "0123"}, {"0123", "0999"}}));
    WorkDir work;
    makeDirs("M_DATA");
    writeFile("M_DATA\\0123.epn", "Teil 0123");
    writeFile("M_DATA\\zuv1A2B.tmp", "");
    writeFile("M_DATA\\zuvC.tmp", "");
    writeFile("M_DATA\\zuv5.tmp", "EPN 0011");
    writeFile("M_DATA\\zuvede.$$$", "zuv1A2B.tmp|0123.epn\r\n");
    Program program;
    program.start(programIn(work));
    HWND dialog = program.window(kTitle);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, IDC_LAUFWERK, "M:");
    postChoice(dialog, IDC_DATENBEREICH, "DATA");
    std::string told;
    ASSERT_TRUE(readBox(program, dialog, told)) << "the killed run was not told";
    EXPECT_NE(told.find("zuvede.exe wurde w\xe4hrend einer Konvertierung in den Ordner "),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("zuv1A2B.tmp"), std::string::npos) << told;
    EXPECT_EQ(readFile("M_DATA\\0123.epn"), "Teil 0123");
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0123.epn", "zuv5.tmp"}));
    EXPECT_EQ(readFile("M_DATA\\zuv5.tmp"), "EPN 0011");
    EXPECT_TRUE(closed(program, dialog)) << "after the killed run";
}

TEST(Safe, AFullDriveIsToldWithItsFreeSpace) {
    // The working folder on a drive that fills up: three good piece files,
    // "Konvertieren" of the three, "Ersetzen", and no byte left for the
    // converter. The same click again, the drive still full, names the full
    // drive again: no empty file of the first run is in its way.
    clearDrives();
    makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
    WorkDir work;
    // The slow drive without its delay; W: is its backing folder, beside
    // the file system that keeps the count of free bytes.
    const std::string folder = std::string(1, SLOW_DRIVE) + ":\\konvert";
    const std::string setUp = std::string(1, SLOW_DRIVE_FAST) + ":\\konvert";
    makeDirs(setUp + "\\M_DATA");
    for (const Piece &p : kData)
        writeFile(setUp + "\\M_DATA\\" + p.name + ".epn", "gut " + p.name);
    Program program;
    program.start(programIn(work), folder.c_str());
    HWND dialog = dialogWithArea(program, kTitle);
    ASSERT_NE(dialog, nullptr);
    setSlowSpace(0);
    for (const char *run : {"the first run", "the second run"}) {
        selectLines(dialog, {0, 1, 2});
        postClick(dialog, IDC_KONVERTIEREN);
        HWND question = messageBox(program);
        ASSERT_NE(question, nullptr) << run << ": no question";
        PostMessageA(question, WM_COMMAND, IDC_FRAGE_ERSETZEN, 0);
        HWND box = boxAfter(program, question, 30000);
        if (box == nullptr) {
            std::string seen;
            for (const std::string &f : filesIn(folder + "\\M_DATA"))
                seen += " " + f + ":" + std::to_string(sizeOf(folder + "\\M_DATA\\" + f));
            ULARGE_INTEGER free = {};
            GetDiskFreeSpaceExA((folder + "\\M_DATA").c_str(), &free, nullptr, nullptr);
            FAIL() << run << ": the full drive was not told; caption \"" << caption(dialog)
                   << "\", files" << seen << ", " << free.QuadPart << " bytes free";
        }
        const std::string text = boxText(box);
        EXPECT_NE(text.find("Keines der 3 Teile wurde konvertiert (Liste unten). Die Dateien "
                            "liegen im Ordner " +
                            folder + "\\M_DATA."),
                  std::string::npos)
            << run << text;
        EXPECT_NE(text.find(std::string("Leere Datei von pce2epn.exe, nur noch 0 Byte frei: "
                                        "Schaffen Sie auf Laufwerk ") +
                            SLOW_DRIVE +
                            ": Platz (l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte "
                            "Dateien), und konvertieren Sie die Teile dann noch einmal."),
                  std::string::npos)
            << run << text;
        for (const char *line :
             {"VORDERTEIL\t0123\tpce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht\t\r\n",
              "RUECKENTEIL\t0459\tpce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht\t\r\n",
              "AERMEL\t0007\tpce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht\t\r\n"})
            EXPECT_NE(text.find(line), std::string::npos) << run << ": " << line << " in\n" << text;
        closeBox(box);
        waitIdle(dialog);
        EXPECT_EQ(filesIn(setUp + "\\M_DATA"),
                  (std::vector<std::string>{"AERMEL.epn", "RUECKENTEIL.epn", "VORDERTEIL.epn"}))
            << run;
    }
    setSlowSpace(-1);
    for (const Piece &p : kData)
        EXPECT_EQ(readFile(setUp + "\\M_DATA\\" + p.name + ".epn"), "gut " + p.name) << p.name;
    EXPECT_EQ(caption(dialog), "Kein Teil konvertiert - " + std::string(kTitle));
    EXPECT_TRUE(closed(program, dialog)) << "full drive";
}

TEST(Safe, PiecesWithoutAFileAreToldByTheCauseAroundThem) {
    // "Alle Konvertieren" of three pieces, the program working in a folder of
    // the slow drive (without its delay). While the converter waits at its
    // gate, the output folder becomes read-only, or goes, or the data area
    // goes: the converter makes no file. The message names that cause once,
    // with its step, and blames no piece.
    const std::string folder = std::string(1, SLOW_DRIVE) + ":\\konvert";
    const std::string setUp = std::string(1, SLOW_DRIVE_FAST) + ":\\konvert";
    struct {
        const char *how;
        std::function<void()> change;
        std::string told;
    } cases[] = {
        {"the output folder read-only", []() { setSlowReadOnly(true); },
         "Im Ausgabeordner " + folder +
             "\\M_DATA lassen sich keine Dateien anlegen: keine Berechtigung (Windows-Fehler 5), "
             "deshalb haben 3 Teile keine Datei erhalten."},
        {"the output folder removed", [&]() { removeTree(setUp + "\\M_DATA"); },
         "Der Ausgabeordner " + folder +
             "\\M_DATA ist w\xe4hrend der Konvertierung verschwunden, deshalb haben 3 Teile "
             "keine Datei erhalten."},
        {"the data area removed", []() { removeTree("M:\\userroot\\storage\\DATA"); },
         "Der Datenbereich DATA auf Laufwerk M: ist nicht mehr erreichbar, deshalb haben 3 Teile "
         "keine Datei erhalten."},
    };
    for (const auto &c : cases) {
        clearDrives();
        makeArea('M', "userroot\\storage", "DATA", listingOf(kData));
        WorkDir work;
        makeDirs(setUp + "\\M_DATA");
        const std::string gate = work.path + "\\gate";
        Program program;
        {
            Env held("ZUVEDE_FIXTURE_CONVERTER_GATE", gate);
            program.start(programIn(work), folder.c_str());
        }
        HWND dialog = dialogWithArea(program, kTitle);
        ASSERT_NE(dialog, nullptr) << c.how;
        postClick(dialog, IDC_ALLE_KONVERTIEREN);
        ASSERT_TRUE(waitFor([&]() { return work.logOf("pce2epn.exe").size() == 1; }))
            << c.how << ": the converter did not start; the caption says " << caption(dialog);
        c.change();
        writeFile(gate, "");
        HWND box = messageBox(program);
        ASSERT_NE(box, nullptr) << c.how << ": nothing was told; the caption says "
                                << caption(dialog);
        const std::string text = boxText(box);
        EXPECT_NE(text.find(c.told), std::string::npos) << c.how << ":\n" << text;
        EXPECT_EQ(text.find("Gerber-Software pr\xfc"
                            "fen"),
                  std::string::npos)
            << c.how << ": a piece is blamed:\n"
            << text;
        closeBox(box);
        waitIdle(dialog);
        EXPECT_EQ(caption(dialog), "Kein Teil konvertiert - " + std::string(kTitle)) << c.how;
        setSlowReadOnly(false);
        EXPECT_TRUE(closed(program, dialog)) << c.how;
    }
}

TEST(Safe, NumberedFilesOfPiecesTheListLacksAreTold) {
    // The listing was cut short: the area has two pieces more, whose files
    // "Alle Konvertieren" writes all the same. They are told, not renamed.
    Scenario s(kData);
    {
        Env extra("ZUVEDE_FIXTURE_EXTRA", "0900 0901");
        ASSERT_TRUE(s.start());
    }
    const BoxSeen told = clickAnswering(s.dialog, IDC_ALLE_KONVERTIEREN, IDOK);
    EXPECT_NE(told.text.find("Im Ordner " + s.work.path +
                             "\\M_DATA hat pce2epn.exe 2 Dateien geschrieben, deren Codes zu "
                             "keinem Teil der Teileliste geh\xf6ren"),
              std::string::npos)
        << told.text;
    waitIdle(s.dialog);
    EXPECT_EQ(filesIn("M_DATA"), (std::vector<std::string>{"0900.epn", "0901.epn", "AERMEL.epn",
                                                           "RUECKENTEIL.epn", "VORDERTEIL.epn"}));
    EXPECT_EQ(caption(s.dialog), "3 Teile konvertiert - " + std::string(kTitle));
    EXPECT_TRUE(s.close()) << "cut listing";
}

TEST(Safe, TheChecksBeforeTheRunShowProgressAndAreEndedByACloseRequest) {
    // Many pieces, each with its numbered file from an earlier run: the
    // checks take a while, first while the pieces' names are looked at, then
    // while the numbered files are set aside. The caption says how far they
    // are, the dialog answers, and a close request in either step ends the
    // program at once: the count goes no further, the converter does not
    // run, and every file is back under its name.
    struct {
        const char *how;
        bool settingAside; // the request comes once files go aside
    } cases[] = {{"while the names are looked at", false}, {"while files are set aside", true}};
    const std::string checking = "Dateien pr\xfc"
                                 "fen: ";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const std::vector<Piece> pieces = numberedPieces(2000, "T");
        Scenario s(pieces);
        makeDirs("M_DATA");
        for (const Piece &p : pieces)
            writeFile("M_DATA\\" + p.code + ".epn", "alt " + p.code);
        ASSERT_TRUE(s.start());
        s.work.clearLog();
        postClick(s.dialog, IDC_ALLE_KONVERTIEREN);
        ASSERT_TRUE(captionShows(s.dialog, checking, 20000)) << caption(s.dialog);
        EXPECT_NE(caption(s.dialog).find(" von 2000 - " + std::string(kTitle)), std::string::npos)
            << caption(s.dialog);
        if (c.settingAside) {
            // The journal comes with the first file set aside; the count
            // begins again.
            ASSERT_TRUE(waitFor([]() { return fileExists("M_DATA\\zuvede.$$$"); }))
                << "no file was set aside: " << caption(s.dialog);
            const int first = checkedCount(caption(s.dialog));
            ASSERT_TRUE(waitFor([&]() {
                const int n = checkedCount(caption(s.dialog));
                return n >= 0 && n != first;
            })) << "the count did not go on while files were set aside: "
                << caption(s.dialog);
        }
        DWORD took = 0;
        EXPECT_TRUE(answers(s.dialog, 2000, took)) << "the dialog did not answer during the checks";
        if (!c.settingAside) {
            ASSERT_FALSE(fileExists("M_DATA\\zuvede.$$$"))
                << "the names were looked at before the request could come";
        }
        // The count may step once while the request is on its way, and once
        // as it is taken; then the program ends.
        const int requested = checkedCount(caption(s.dialog));
        PostMessageA(s.dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        std::vector<int> counts;
        const bool ended = waitFor([&]() {
            const int n = checkedCount(caption(s.dialog));
            if (n >= 0 && n != (counts.empty() ? requested : counts.back()))
                counts.push_back(n);
            return WaitForSingleObject(s.program.process.hProcess, 0) == WAIT_OBJECT_0;
        });
        std::string seen;
        for (const int n : counts)
            seen += " " + std::to_string(n);
        ASSERT_TRUE(ended) << "the close request was not taken: " << caption(s.dialog)
                           << "; counts after the request at " << requested << ":" << seen;
        EXPECT_LE(counts.size(), 2u)
            << "the count went on after the close request at " << requested << ":" << seen;
        DWORD code = 99;
        ASSERT_TRUE(s.program.ended(code, 0));
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(s.work.logOf("pce2epn.exe").empty()) << "the converter ran";
        const std::vector<std::string> files = filesIn("M_DATA");
        EXPECT_EQ(files.size(), pieces.size()) << "a helper file or the journal is left";
        EXPECT_TRUE(asideIn("M_DATA").empty());
        EXPECT_FALSE(fileExists("M_DATA\\zuvede.$$$"));
        for (const Piece &p : pieces)
            if (readFile("M_DATA\\" + p.code + ".epn") != "alt " + p.code) {
                ADD_FAILURE() << p.code << ".epn is not back";
                break;
            }
    }
}
