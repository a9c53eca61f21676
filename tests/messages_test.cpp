// What did not work is told once, in a message box owned by the dialog, and
// the dialog works on; what worked shows none.
#include "DialogHarness.h"
#include "RealProgram.h"
#include "WineDriver.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Visible message boxes of the program; none after a run that worked.
bool noBox(const Program &program) {
    // A box that is still open would be found here too, so the case closes its own box before it
    // calls this.
    return messageBox(program, 300) == nullptr;
}

} // namespace

// One table drives the whole test. Each case gets fresh drives, a new work folder and a new
// process, then runs prepare, start, act, the box, its texts and check in that order. The ASSERT
// lines leave the whole test, so the cases after a missing dialog or a missing box do not run; the
// EXPECT lines go on and name the case by its cause.
TEST(Messages, EachFailureIsToldOnceAndTheDialogWorksOn) {
    struct Case {
        const char *cause;
        // Called without a test for emptiness, and calling an empty std::function throws, so a
        // case with nothing to prepare gives an empty lambda and not nullptr.
        std::function<void(WorkDir &)> prepare; // before the program starts
        // Where a case gives a directory, the box has to name that folder and not the one the
        // program lies in.
        const char *directory;                  // the program's current directory
        // The last step has to be posted, not sent: the box is modal and comes up inside the
        // handler, so a sent message would hold this thread until someone closed the box it is
        // meant to find.
        std::function<void(HWND)> act;          // posts the user's action
        // Each string is looked for on its own, so neither their order nor the text between them
        // is checked. A message is cut where a part is left open, such as the number after
        // "(Windows-Fehler ".
        std::vector<std::string> told;          // in the box's text
        // May be nullptr; the loop tests it before the call.
        std::function<void(WorkDir &)> check;   // after the box is closed
    };
    // The area is captured by value because the returned lambda runs later, when this parameter is
    // gone. The pointer itself stays good, as the callers pass string literals.
    const auto listArea = [](const char *area) {
        return [area](HWND dialog) {
            choose(dialog, IDC_LAUFWERK, "M:");
            postChoice(dialog, IDC_DATENBEREICH, area);
        };
    };
    const auto convertLines = [](const char *area) {
        return [area](HWND dialog) {
            choose(dialog, IDC_LAUFWERK, "M:");
            choose(dialog, IDC_DATENBEREICH, area);
            // Indexes 0 to 23 are the 24 pieces of VIELE. GUT has a single piece, so only index 0
            // names a line there.
            selectLines(dialog, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
            postClick(dialog, IDC_KONVERTIEREN);
        };
    };
    // "%WORK%" stands for the work folder, which is also the program's folder.
    const Case cases[] = {
        {"neither the interpreter nor the listing tool; a stale scratch file",
         [](WorkDir &) {
             DeleteFileA("command.com");
             DeleteFileA("ctllist.exe");
             // The stale file is a well-formed listing with a piece ALT, so a program that read it
             // without a fresh run would show a piece the area does not have. The check wants it
             // gone even though no tool ran.
             writeFile("tmp.$$$", listingOf({{"ALT", "0001"}}));
         },
         nullptr,
         listArea("GUT"),
         {"Das Programm ctllist.exe wurde nicht gefunden (Windows-Fehler 2).\n",
          "Kopieren Sie ctllist.exe aus Ihrer Gerber-Installation in den Ordner %WORK%, in dem "
          "auch zuvede.exe liegt, und w\xe4hlen Sie den Datenbereich dann noch einmal."},
         [](WorkDir &) { EXPECT_FALSE(fileExists("tmp.$$$")); }},
        {"the listing tool prints its complaint",
         [](WorkDir &) {},
         nullptr,
         listArea("GESPERRT"),
         {"Das Programm ctllist.exe hat f\xfcr den Datenbereich GESPERRT auf Laufwerk M: keine "
          "Teileliste geliefert, sondern Folgendes:",
          "Bereich GESPERRT ist gesperrt", "Benutzer TORVIN", "in der Gerber-Software"},
         nullptr},
        {"the listing tool prints nothing",
         [](WorkDir &) {},
         nullptr,
         listArea("LEER"),
         {"f\xfcr den Datenbereich LEER auf Laufwerk M: nichts ausgegeben."},
         nullptr},
        {"the interpreter's line ran in a folder that takes no files",
         [](WorkDir &) {},
         "Z:\\proc",
         listArea("GUT"),
         {"Die Teileliste f\xfcr den Datenbereich GUT auf Laufwerk M: bleibt leer.",
          "Das Programm ctllist.exe wurde gestartet, im Arbeitsordner Z:\\proc ist aber keine "
          "Hilfsdatei tmp.$$$ entstanden.\nMeist liegt das daran, dass Sie in diesem Ordner "
          "keine Dateien anlegen d\xfcrfen.",
          "Schreibrechte f\xfcr den Ordner Z:\\proc", "in dem Sie Dateien anlegen d\xfcrfen",
          "\nF\xfcr den Systembetreuer: gestartet wurde \x84"
          "command.com /c ctllist.exe M:GUT > tmp.$$$\x93"},
         nullptr},
        {"no interpreter, and a folder that takes no files",
         [](WorkDir &) { DeleteFileA("command.com"); },
         "Z:\\proc",
         listArea("GUT"),
         {"Die Teileliste f\xfcr den Datenbereich GUT auf Laufwerk M: bleibt leer. Im "
          "Arbeitsordner Z:\\proc l\xe4sst sich die Hilfsdatei tmp.$$$ nicht anlegen",
          "(Windows-Fehler ",
          ").\nBitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner Z:\\proc, oder "
          "kopieren Sie zuvede.exe, ctllist.exe und pce2epn.exe zusammen in einen Ordner"},
         [](WorkDir &work) { EXPECT_TRUE(work.logOf("ctllist.exe").empty()); }},
        {"a folder named like the scratch file",
         [](WorkDir &) { CreateDirectoryA("tmp.$$$", nullptr); },
         nullptr,
         listArea("GUT"),
         {"Im Arbeitsordner %WORK% liegt noch eine alte Hilfsdatei tmp.$$$, die sich nicht "
          "l\xf6schen l\xe4sst",
          "(Windows-Fehler ", "). Die Teileliste bleibt deshalb leer.", "den Ordner tmp.$$$"},
         [](WorkDir &work) {
             // An empty log shows that the program gave up before it started the listing tool, not
             // after.
             EXPECT_TRUE(work.logOf("ctllist.exe").empty());
             // RemoveDirectory fails for a folder that is missing or not empty, so success also
             // shows that the program left the folder as it was.
             EXPECT_TRUE(RemoveDirectoryA("tmp.$$$"));
         }},
        // Started at a drive's root, where the folder's name keeps its backslash.
        {"a folder named like the scratch file, at a drive's root",
         [](WorkDir &) { CreateDirectoryA("S:\\tmp.$$$", nullptr); },
         "S:\\",
         listArea("GUT"),
         {"Im Arbeitsordner S:\\ liegt noch eine alte Hilfsdatei tmp.$$$"},
         [](WorkDir &work) {
             EXPECT_TRUE(work.logOf("ctllist.exe").empty());
             EXPECT_TRUE(RemoveDirectoryA("S:\\tmp.$$$"));
         }},
        {"a file has the output folder's name, at a drive's root",
         [](WorkDir &) { writeFile("S:\\M_GUT", "eine Datei"); },
         "S:\\",
         convertLines("GUT"),
         {"Der Ausgabeordner S:\\M_GUT kann nicht angelegt werden: Dort liegt schon eine "
          "Datei mit diesem Namen.",
          "Benennen Sie die Datei M_GUT im Ordner S:\\ um oder verschieben Sie sie"},
         [](WorkDir &work) { EXPECT_TRUE(work.logOf("pce2epn.exe").empty()); }},
        {"an area the interpreter would read as syntax",
         [](WorkDir &) {},
         nullptr,
         listArea("A&B"),
         {"Der Datenbereich A&B auf Laufwerk M: enth\xe4lt im Namen das Zeichen \x84&\x93",
          "Geben Sie ihm in der Gerber-Software einen neuen Namen ohne dieses Zeichen."},
         [](WorkDir &work) { EXPECT_TRUE(work.logOf("ctllist.exe").empty()); }},
        {"a file has the output folder's name",
         [](WorkDir &) { writeFile("M_GUT", "eine Datei"); },
         nullptr,
         convertLines("GUT"),
         {"Der Ausgabeordner %WORK%\\M_GUT kann nicht angelegt werden: Dort liegt schon eine "
          "Datei mit diesem Namen. Es wurde nichts konvertiert.",
          "Benennen Sie die Datei M_GUT im Ordner %WORK% um oder verschieben Sie sie"},
         [](WorkDir &work) { EXPECT_TRUE(work.logOf("pce2epn.exe").empty()); }},
        {"pieces that do not end under their names",
         [](WorkDir &) {
             // Twenty codes without a file: VORDERTEIL's 0123 and the 19 from 0900 to 0918. The
             // converter can see the variable only because it is set before the program starts and
             // is handed down from process to process.
             SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", "0123 0900 0901 0902 0903 0904 0905 "
                                                            "0906 0907 0908 0909 0910 0911 0912 "
                                                            "0913 0914 0915 0916 0917 0918");
         },
         nullptr,
         convertLines("VIELE"),
         {"1 von 24 Teilen wurde konvertiert, 23 nicht (Liste unten). Die Dateien liegen im "
          "Ordner %WORK%\\M_VIELE.",
          "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code in der Gerber-Software",
          "\r\nCODE\t0&11\tCode ung\xfcltig\t\r\n",
          "Keine Datei von pce2epn.exe: Pr\xfc"
          "fen Sie das Teil in der Gerber-Software",
          "\r\nVORDERTEIL\t0123\tpce2epn.exe hat keine Datei erzeugt\t\r\n",
          "\r\nFEHLT-0\t0900\tpce2epn.exe hat keine Datei erzeugt\t\r\n",
          "Name ung\xfcltig oder belegt: Benennen Sie das Teil in der Gerber-Software um",
          "\r\nA/B\t0003\tName enth\xe4lt \x84/\x93, das in Dateinamen nicht erlaubt "
          "ist\t0003.epn\r\n",
          "\r\nVORDERTEIL\t0459\tName doppelt (auch Teil \x84VORDERTEIL\x93, Code \x84"
          "0123\x93)\t0459.epn\r\n",
          // Every piece of the report, none left out.
          "\r\nFEHLT-18\t0918\tpce2epn.exe hat keine Datei erzeugt\t\r\n"},
         [](WorkDir &) {
             // Only GUT counts as converted. 0003 and 0459 have files, but under their codes
             // instead of their names, so the report counts them among the 23; the other 21 pieces
             // leave nothing in the folder.
             EXPECT_EQ(filesIn("M_VIELE"),
                       (std::vector<std::string>{"0003.epn", "0459.epn", "GUT.epn"}));
         }},
    };
    for (const Case &c : cases) {
        clearDrives();
        // The same five areas are made for each case, GUT, GESPERRT, LEER, A&B and VIELE, and the
        // end of the loop counts on exactly five.
        makeArea('M', "userroot\\storage", "GUT", listingOf({{"GUT-1", "0101"}}));
        makeArea(
            'M', "userroot\\storage", "GESPERRT",
            "ctllist V2.3 Benutzer TORVIN\r\n\r\n   \r\nFehler: Bereich GESPERRT ist gesperrt\r\n");
        makeArea('M', "userroot\\storage", "LEER", "");
        makeArea('M', "userroot\\storage", "A&B", listingOf({{"UND", "0001"}}));
        std::vector<Piece> many = {{"VORDERTEIL", "0123"},
                                   {"VORDERTEIL", "0459"},
                                   {"A/B", "0003"},
                                   {"CODE", "0&11"},
                                   {"GUT", "0005"}};
        // Runs from 0 to 18 inclusive, 19 pieces, which with the five above makes the 24 of the
        // report. The extra zero keeps the codes at four digits: 7 gives FEHLT-7 with 0907, 18
        // gives FEHLT-18 with 0918.
        for (int i = 0; i <= 18; ++i)
            many.push_back({"FEHLT-" + std::to_string(i),
                            "09" + std::string(i < 10 ? "0" : "") + std::to_string(i)});
        makeArea('M', "userroot\\storage", "VIELE", listingOf(many));
        WorkDir work;
        // Runs after the work folder exists, since it uses names relative to it, and before the
        // start, since the program inherits the environment as it is at that moment.
        c.prepare(work);
        Program program;
        program.start(programIn(work), c.directory);
        // A null value removes the variable. The running program keeps its own copy of the
        // environment, while the next case starts without it.
        SetEnvironmentVariableA("ZUVEDE_FIXTURE_SKIP", nullptr);
        HWND dialog = program.window(kTitle);
        ASSERT_NE(dialog, nullptr) << c.cause;
        c.act(dialog);
        HWND box = messageBox(program);
        ASSERT_NE(box, nullptr) << c.cause << ": nothing was told";
        EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << c.cause;
        const std::string text = boxText(box);
        // Taken by value, because the placeholder is replaced in the copy and the table is const.
        for (std::string t : c.told) {
            // 6 is the length of "%WORK%". The search starts from the front again after each
            // replacement, so the loop ends only because the folder's path does not itself contain
            // the placeholder.
            for (size_t at = t.find("%WORK%"); at != std::string::npos; at = t.find("%WORK%"))
                t.replace(at, 6, work.path);
            EXPECT_NE(text.find(t), std::string::npos) << c.cause << ": no \"" << t << "\" in\n"
                                                       << text;
        }
        // Closed before the next look, or this same box would count as a second one; it also has
        // to go before the dialog can take the actions below.
        closeBox(box);
        EXPECT_TRUE(noBox(program)) << c.cause << ": told twice";
        if (c.check)
            c.check(work);
        // The dialog works on: it answers and lists the drives' areas.
        DWORD took = 0;
        EXPECT_TRUE(answers(dialog, kWaitMs, took)) << c.cause;
        choose(dialog, IDC_LAUFWERK, "M:");
        // All five areas are listed again whatever the case broke, since the faults lie in the
        // tools and in the working folder and not on drive M:.
        EXPECT_EQ(comboItems(dialog, IDC_DATENBEREICH).size(), 5u) << c.cause;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_KONVERTIEREN))) << c.cause;
        EXPECT_TRUE(closed(program, dialog)) << c.cause;
    }
}
