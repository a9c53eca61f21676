// The texts of the program's messages, questions and captions, put together
// from their parts: cause in, text out.
#include "Meldungen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// length counts the characters without the NUL and pos counts from 1, so pos(length + 1) is the
// character right after the text: with "abc" the length is 3 and pos(4) must be NUL. A test that
// reads a message through here checks its end along the way.
std::string textOf(const Meldung &m) {
    EXPECT_EQ(m.text.pos(m.length + 1), '\0') << "no NUL after the text";
    return std::string(m.text.ch, size_t(m.length));
}

// The same for a caption. The largest length that can pass is ZEILE_LENGTH - 1, which leaves the
// record's last character for the NUL.
std::string textOf(const Zeile &z) {
    EXPECT_EQ(z.text.pos(z.length + 1), '\0') << "no NUL after the caption";
    return std::string(z.text.ch, size_t(z.length));
}

// An area field has a fixed width and no NUL: blanks fill it and the text is copied over its
// start. text must not be longer than AREA_LENGTH, since memcpy writes strlen(text) characters
// unchecked. The field does not tell where the text ends, so callers pass the length beside it: 5
// for "M:GUT", 6 for "M:DATA", 0 for an area not yet chosen.
AreaField area(const char *text) {
    AreaField a;
    std::memset(a.ch, ' ', AREA_LENGTH);
    std::memcpy(a.ch, text, std::strlen(text));
    return a;
}

// Copies four bytes whatever c holds, so c needs at least four characters; the field gets no NUL.
// The code is text and not a number, so leading zeros count: "0100" belongs to the file 0100.epn.
TextField<4> code(const char *c) {
    TextField<4> t;
    std::memcpy(t.ch, c, 4);
    return t;
}

// The result points into s and owns nothing, so s has to live until the call that takes it is
// over. A temporary string in the argument lasts that long; a Text kept beyond the statement would
// point at freed characters.
Text text(const std::string &s) {
    return Text{s.data(), int32_t(s.size())};
}

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count(const std::string &s, const std::string &part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

// The expected texts below spell these paths out, so a change here has to be made there as well.
// kFolder is kProgram with the output folder's name behind it.
const std::string kProgram = "C:\\Konvert";
// On another drive than the output folder, so a message that mixes the two up fails: a full drive
// must read "Laufwerk D:" for the scratch file and "Laufwerk C:" for the output folder.
const std::string kWork = "D:\\Arbeit";
const std::string kFolder = "C:\\Konvert\\M_DATA";
// The output folder of a program started at a drive's root.
const std::string kRootFolder = "C:\\M_DATA";

// Words that the person at the machine should not have to read, in the
// body of a message (what follows "F\xfcr den Systembetreuer:" is for the
// administrator).
const char *const kJargon[] = {"Befehlsinterpreter",
                               "weder \xfc"
                               "ber",
                               ".\\M_",
                               "Fehler 2:",
                               "aktuelle",
                               "Suchpfad",
                               "PATH",
                               "Steuerelement",
                               "command.com",
                               "/c ",
                               "Aufruf",
                               "umbenannt",
                               "Hilfsname",
                               "Verzeichnis",
                               "Nummer",
                               "Lauf von zuvede",
                               "verweigert",
                               "beiseite"};

// The line feed in front is part of the mark, so it matches only at the start of a line; "Ihren
// Systembetreuer" within a sentence does not end the body.
const char kAdministrator[] = "\nF\xfcr den Systembetreuer: ";

// The jargon words in t's body.
std::string jargonIn(const std::string &t) {
    // Without the mark find gives npos and substr(0, npos) takes the whole text, so a message that
    // has no administrator's part is checked to its end.
    const std::string body = t.substr(0, t.find(kAdministrator));
    // Gathers all hits instead of stopping at the first, so a failed comparison with "" prints the
    // words themselves. The search is for letters and minds upper and lower case: "Nummer" also
    // strikes "Nummern", while "nummer" inside a longer word passes.
    std::string found;
    for (const char *word : kJargon)
        if (body.find(word) != std::string::npos)
            found += std::string(" \"") + word + "\"";
    return found;
}

} // namespace

TEST(Meldung, EachCauseInPlainWordsWithWhatToDoNext) {
    // tell puts one message into an emptied record; expected holds parts of its text. The parts
    // need not touch each other, so the wording between them is left free, and a line feed at a
    // part's end fixes where a paragraph stops.
    struct Case {
        const char *cause;
        std::function<void(Meldung &)> tell;
        std::vector<std::string> expected; // each in the text, in this order
    };
    // The lambdas below hold gut by reference, so it has to outlive the loop that calls them. Its
    // length, 5, goes in separately because the field is filled up with blanks.
    const AreaField gut = area("M:GUT");
    const Case cases[] = {
        {"listing tool not found",
         [&](Meldung &m) {
             // The tool decides the program's name and the last step: choosing the area again for
             // ctllist.exe, converting again for pce2epn.exe. The number decides the sentence.
             // "Datei nicht gefunden" goes in as the system's text, yet the expected sentence is
             // the program's own, with the number in brackets.
             meldeStartFehler(m, WERKZEUG_LISTE, text(kProgram), lit("Datei nicht gefunden"), 2);
         },
         {"Das Programm ctllist.exe wurde nicht gefunden (Windows-Fehler 2).\n",
          "Kopieren Sie ctllist.exe aus Ihrer Gerber-Installation in den Ordner C:\\Konvert, in "
          "dem auch zuvede.exe liegt, und w\xe4hlen Sie den Datenbereich dann noch einmal."}},
        {"converter path not found",
         [&](Meldung &m) {
             // Windows tells a missing path, 3, from a missing file, 2. For the user both come to
             // the same sentence and the same step, copying the program into the folder.
             meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), lit("Pfad"), 3);
         },
         {"Das Programm pce2epn.exe wurde nicht gefunden (Windows-Fehler 3).\n",
          "in den Ordner C:\\Konvert", "und konvertieren Sie die Teile dann noch einmal."}},
        {"converter access denied",
         [&](Meldung &m) {
             // Copying the file again would not help against a missing right, so this step leads
             // to the administrator and names the program that needs the permission.
             meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), lit("Zugriff"), 5);
         },
         {"pce2epn.exe l\xe4sst sich nicht starten: keine Berechtigung (Windows-Fehler 5).\n",
          "Bitten Sie Ihren Systembetreuer, Ihnen das Starten von pce2epn.exe zu erlauben"}},
        // 64-bit Windows says so of a 16-bit program: the message says it
        // plainly, with both ways out.
        {"a 16-bit listing tool on 64-bit Windows",
         [&](Meldung &m) {
             // The parts must come in this order: what is wrong, where to get a newer copy and
             // where to put it, the step for this tool, and last the other way out, a PC with
             // 32-bit Windows. The blank that opens the last part shows that it follows in the
             // same paragraph.
             meldeStartFehler(m, WERKZEUG_LISTE, text(kProgram), lit("Falsches Format"), 193);
         },
         {"Das Programm ctllist.exe ist ein 16-Bit-Programm, das 64-Bit-Windows nicht "
          "ausf\xfchren kann (Windows-Fehler 193).\n",
          "Besorgen Sie eine neuere Fassung von ctllist.exe bei Ihrem Gerber-H\xe4ndler, kopieren "
          "Sie sie in den Ordner C:\\Konvert, in dem auch zuvede.exe liegt, und w\xe4hlen Sie den "
          "Datenbereich dann noch einmal.",
          " Gibt es keine neuere Fassung, arbeiten Sie an einem PC mit 32-Bit-Windows."}},
        {"a 16-bit converter, told by another number",
         [&](Meldung &m) {
             // 216 must give the same sentence as 193; the number in brackets, the tool's name and
             // the step at the end are what differs.
             meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), lit("Typ"), 216);
         },
         {"Das Programm pce2epn.exe ist ein 16-Bit-Programm, das 64-Bit-Windows nicht "
          "ausf\xfchren kann (Windows-Fehler 216).\n",
          "neuere Fassung von pce2epn.exe", "und konvertieren Sie die Teile dann noch einmal.",
          "PC mit 32-Bit-Windows."}},
        // A bad format is not said to be a 16-bit program for sure.
        {"a program this Windows does not run",
         [&](Meldung &m) {
             // 11 gets a weaker sentence: "zum Beispiel weil" names the 16-bit program as one
             // possible cause, where 193 and 216 state it as the cause.
             meldeStartFehler(m, WERKZEUG_LISTE, text(kProgram), lit("Format"), 11);
         },
         {"Das Programm ctllist.exe l\xe4sst sich unter dieser Windows-Version nicht ausf\xfchren, "
          "zum Beispiel weil es ein 16-Bit-Programm ist",
          "(Windows-Fehler 11).\n", "f\xfcr diese Windows-Version",
          "und w\xe4hlen Sie den Datenbereich dann noch einmal."}},
        {"another start error names the system's text",
         [&](Meldung &m) {
             // For 8 the message has no words of its own, so the system's text stands after the
             // colon and before the number: "Zu wenig Speicher (Windows-Fehler 8)".
             meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), lit("Zu wenig Speicher"), 8);
         },
         {"pce2epn.exe konnte nicht gestartet werden: Zu wenig Speicher (Windows-Fehler 8).\n",
          "Pr\xfc"
          "fen Sie, ob pce2epn.exe im Ordner C:\\Konvert neben zuvede.exe liegt"}},
        {"a start error that is common is told in words, not by the system's text",
         [&](Meldung &m) {
             // "Sharing violation" goes in as the system's text and must give way to the program's
             // own words for 32. Together with the case before, this shows the order of choice:
             // own words where there are some, otherwise the system's text.
             meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), lit("Sharing violation"), 32);
         },
         {"pce2epn.exe konnte nicht gestartet werden: in einem anderen Programm ge\xf6"
          "ffnet (Windows-Fehler 32).\n"}},
        {"no scratch file can be created",
         [&](Meldung &m) { meldeHilfsdateiFehler(m, gut, 5, text(kWork), lit("Zugriff"), 5); },
         {"Datenbereich GUT auf Laufwerk M: bleibt leer.",
          "Im Arbeitsordner D:\\Arbeit l\xe4sst sich die Hilfsdatei tmp.$$$ nicht anlegen: keine "
          "Berechtigung (Windows-Fehler 5).\n",
          // Who can mend it, or where the three programs go instead.
          "Bitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner D:\\Arbeit, oder "
          "kopieren Sie zuvede.exe, ctllist.exe und pce2epn.exe zusammen in einen Ordner, in dem "
          "Sie Dateien anlegen d\xfcrfen",
          "und starten Sie zuvede.exe dort",
          "unter \x84"
          "Ausf\xfchren in\x93 einzutragen).",
          " W\xe4hlen Sie den Datenbereich dann noch einmal."}},
        {"a stale scratch file that stays",
         [&](Meldung &m) { meldeAlteHilfsdatei(m, text(kWork), lit("Zugriff"), 5); },
         {"Im Arbeitsordner D:\\Arbeit liegt noch eine alte Hilfsdatei tmp.$$$, die sich nicht "
          "l\xf6schen l\xe4sst: keine Berechtigung (Windows-Fehler 5). Die Teileliste bleibt "
          "deshalb leer.\n",
          "l\xf6schen Sie tmp.$$$"}},
        {"the interpreter's line ran and left nothing",
         [&](Meldung &m) {
             // The last argument is the command line that was run. It holds "command.com" and "/c
             // ", both on the list of jargon, so it may stand only behind the administrator's
             // mark; the check on the body would report it anywhere before. The next case hands in
             // an empty line and gets another first sentence, which speaks of the run of
             // ctllist.exe itself.
             meldeKeineAusgabe(m, gut, 5, text(kWork),
                               lit("command.com /c ctllist.exe M:GUT > tmp.$$$"));
         },
         {"Die Teileliste f\xfcr den Datenbereich GUT auf Laufwerk M: bleibt leer. Das Programm "
          "ctllist.exe wurde gestartet, im Arbeitsordner D:\\Arbeit ist aber keine Hilfsdatei "
          "tmp.$$$ entstanden.\n"
          "Meist liegt das daran, dass Sie in diesem Ordner keine Dateien anlegen d\xfcrfen. "
          "Bitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner D:\\Arbeit, oder "
          "kopieren Sie zuvede.exe, ctllist.exe und pce2epn.exe zusammen in einen Ordner",
          " W\xe4hlen Sie den Datenbereich dann noch einmal.",
          // The command line, last, for the administrator.
          "\nF\xfcr den Systembetreuer: gestartet wurde \x84"
          "command.com /c ctllist.exe M:GUT > tmp.$$$\x93"}},
        {"the tool by itself left nothing",
         [&](Meldung &m) { meldeKeineAusgabe(m, gut, 5, text(kWork), lit("")); },
         {"Nach dem Lauf von ctllist.exe ist die Hilfsdatei tmp.$$$ im Arbeitsordner D:\\Arbeit "
          "nicht mehr da oder nicht lesbar.",
          "fragen Sie Ihren Systembetreuer."}},
        {"an area with a character of the interpreter's",
         [&](Meldung &m) { meldeBereichAbgelehnt(m, area("M:A&B"), 5, 4); },
         {"Der Datenbereich A&B auf Laufwerk M: enth\xe4lt im Namen das Zeichen \x84&\x93",
          "weder gelesen noch konvertiert",
          "Geben Sie ihm in der Gerber-Software einen neuen Namen"}},
        {"an area with a control character",
         [&](Meldung &m) { meldeBereichAbgelehnt(m, area("M:A\tB"), 5, 4); },
         {"ein unsichtbares Sonderzeichen (Zeichen Nr. 9)"}},
        {"a file where the output folder must go",
         [&](Meldung &m) { meldeOrdnerFehler(m, text(kFolder), true, lit(""), 183); },
         {"Der Ausgabeordner C:\\Konvert\\M_DATA kann nicht angelegt werden",
          "schon eine Datei mit diesem Namen", "Es wurde nichts konvertiert.",
          "Benennen Sie die Datei M_DATA im Ordner C:\\Konvert um oder verschieben Sie sie"}},
        {"a folder that cannot be made",
         [&](Meldung &m) { meldeOrdnerFehler(m, text(kFolder), false, lit("Zugriff"), 5); },
         {"kann nicht angelegt werden: keine Berechtigung (Windows-Fehler 5). Es wurde nichts "
          "konvertiert.\nBitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner "
          "C:\\Konvert, oder kopieren Sie zuvede.exe, ctllist.exe und pce2epn.exe zusammen",
          " Konvertieren Sie die Teile dann noch einmal."}},
        {"a full drive where the output folder must go",
         [&](Meldung &m) { meldeOrdnerFehler(m, text(kFolder), false, lit("Voll"), 112); },
         {"kann nicht angelegt werden: Laufwerk voll (Windows-Fehler 112). Es wurde nichts "
          "konvertiert.\nSchaffen Sie auf Laufwerk C: Platz",
          "und konvertieren Sie die Teile dann noch einmal."}},
        {"a full drive where the scratch file must go",
         [&](Meldung &m) { meldeHilfsdateiFehler(m, gut, 5, text(kWork), lit("Voll"), 112); },
         {"tmp.$$$ nicht anlegen: Laufwerk voll (Windows-Fehler 112).\nSchaffen Sie auf "
          "Laufwerk D: Platz (l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte Dateien), "
          "und w\xe4hlen Sie den Datenbereich dann noch einmal."}},
        // A working folder on a network share: the share is the drive.
        {"a full share where the scratch file must go",
         [&](Meldung &m) {
             // A share has no drive letter, so server and share together stand for the drive: from
             // \\server\daten\Arbeit the message takes \\server\daten and leaves the folder out.
             // The word "Laufwerk" is dropped with the letter.
             meldeHilfsdateiFehler(m, gut, 5, lit("\\\\server\\daten\\Arbeit"), lit("Voll"), 112);
         },
         {"(Windows-Fehler 112).\nSchaffen Sie auf \\\\server\\daten Platz"}},
        // At a drive's root the parent folder keeps its backslash.
        {"a file where the output folder must go, at a drive's root",
         [&](Meldung &m) { meldeOrdnerFehler(m, text(kRootFolder), true, lit(""), 183); },
         {"Der Ausgabeordner C:\\M_DATA kann nicht angelegt werden",
          "Benennen Sie die Datei M_DATA im Ordner C:\\ um oder verschieben Sie sie"}},
        {"a folder that cannot be made at a drive's root",
         [&](Meldung &m) { meldeOrdnerFehler(m, text(kRootFolder), false, lit("Zugriff"), 5); },
         {"kann nicht angelegt werden: keine Berechtigung (Windows-Fehler 5). Es wurde nichts "
          "konvertiert.",
          "um Schreibrechte f\xfcr den Ordner C:\\, oder"}},
        {"a full drive where the output folder must go, at a drive's root",
         [&](Meldung &m) { meldeOrdnerFehler(m, text(kRootFolder), false, lit("Voll"), 112); },
         {"\nSchaffen Sie auf Laufwerk C: Platz"}},
        {"\"Alle Konvertieren\" before any data area was chosen",
         [&](Meldung &m) { meldeKeineTeile(m, area(""), 0); },
         {"Es ist noch kein Datenbereich gew\xe4hlt, es wurde nichts konvertiert.",
          "W\xe4hlen Sie zuerst einen Datenbereich",
          "und klicken Sie dann noch einmal auf \x84"
          "Alle Konvertieren\x93."}},
        {"\"Alle Konvertieren\" on an area whose list is empty",
         [&](Meldung &m) { meldeKeineTeile(m, area("M:LEER"), 6); },
         {"Die Teileliste f\xfcr den Datenbereich LEER auf Laufwerk M: ist leer, es wurde "
          "nichts konvertiert.",
          "W\xe4hlen Sie den Datenbereich noch einmal oder einen anderen",
          "in der Gerber-Software"}},
        {"another piece's numbered file cannot be set aside",
         [&](Meldung &m) { meldeSchutzFehler(m, text(kFolder), code("0100")); },
         {"Im Ordner C:\\Konvert\\M_DATA liegt die Datei 0100.epn eines anderen Teils, die "
          "pce2epn.exe \xfc"
          "berschreiben w\xfcrde; zuvede.exe kann sie nicht vor\xfc"
          "bergehend umbenennen, um sie zu sch\xfctzen. Es wurde nichts konvertiert.\n",
          "Schlie\xdf"
          "en Sie 0100.epn in anderen Programmen; hilft das nicht, bitten Sie Ihren "
          "Systembetreuer um Schreibrechte f\xfcr den Ordner C:\\Konvert\\M_DATA.",
          " Konvertieren Sie die Teile dann noch einmal."}},
        // A full drive leaves no room for the journal's line nor the name
        // aside: the drive is named, not the file.
        {"a numbered file that cannot be set aside on a full drive",
         [&](Meldung &m) { meldeSchutzFehlerVoll(m, text(kFolder), code("0100"), 512); },
         {"Im Ordner C:\\Konvert\\M_DATA liegt die Datei 0100.epn, die pce2epn.exe \xfc"
          "berschreiben w\xfcrde; zuvede.exe kann sie nicht vor\xfc"
          "bergehend umbenennen, um sie zu sch\xfctzen, weil auf dem Laufwerk nur noch 512 Byte "
          "frei sind. Es wurde nichts konvertiert.\n"
          "Schaffen Sie auf Laufwerk C: Platz",
          "und konvertieren Sie die Teile dann noch einmal."}},
        {"the same with some KB left",
         [&](Meldung &m) { meldeSchutzFehlerVoll(m, text(kFolder), code("0100"), 300 * 1024); },
         {"weil auf dem Laufwerk nur noch 300 KB frei sind."}},
        // Pieces without a file, their cause around them.
        {"the output folder vanished during the run",
         [&](Meldung &m) {
             // The braces hold the cause, the Windows number, a flag for the free space and the
             // free bytes; the argument after them is the count of pieces without a file. With
             // number 0 the sentence has no bracket. A count of 3 takes the verb "haben", the 1 in
             // the next case "hat".
             meldeUmfeld(m, text(kFolder), area("M:DATA"), 6, {UMFELD_ORDNER_WEG, 0, false, 0}, 3);
         },
         {"Der Ausgabeordner C:\\Konvert\\M_DATA ist w\xe4hrend der Konvertierung "
          "verschwunden, deshalb haben 3 Teile keine Datei erhalten.\n",
          "ob ein anderes Programm oder ein anderer Benutzer den Ordner gel\xf6scht oder "
          "verschoben hat, und konvertieren Sie die Teile dann noch einmal. Der Ordner wird "
          "dabei neu angelegt."}},
        {"the output folder takes no file",
         [&](Meldung &m) {
             // The number has words, and the sentence runs on after the bracket with the count of
             // pieces. The folder named for the write access is the output folder itself, whereas
             // a folder that cannot be made names its parent.
             meldeUmfeld(m, text(kFolder), area("M:DATA"), 6, {UMFELD_GESPERRT, 5, false, 0}, 1);
         },
         {"Im Ausgabeordner C:\\Konvert\\M_DATA lassen sich keine Dateien anlegen: keine "
          "Berechtigung (Windows-Fehler 5), deshalb hat 1 Teil keine Datei erhalten.\n",
          "Bitten Sie Ihren Systembetreuer um Schreibrechte f\xfcr den Ordner "
          "C:\\Konvert\\M_DATA (ist er oder sein Laufwerk schreibgesch\xfctzt, heben Sie den "
          "Schutz auf),",
          "und konvertieren Sie die Teile dann noch einmal."}},
        {"the output folder takes no file, another cause",
         [&](Meldung &m) {
             // 1392 has no words, so the colon is left out along with them and the bracket follows
             // "anlegen" directly.
             meldeUmfeld(m, text(kFolder), area("M:DATA"), 6, {UMFELD_GESPERRT, 1392, false, 0}, 2);
         },
         {"lassen sich keine Dateien anlegen (Windows-Fehler 1392), deshalb haben 2 Teile"}},
        {"the output folder's drive is full",
         [&](Meldung &m) {
             // With the flag true the free bytes count as known, so 0 is a real value here and
             // reads "nur noch 0 Byte frei". In the cases with false the same 0 carries no meaning
             // and must not be shown.
             meldeUmfeld(m, text(kFolder), area("M:DATA"), 6, {UMFELD_VOLL, 0, true, 0}, 2);
         },
         {"Das Laufwerk des Ausgabeordners C:\\Konvert\\M_DATA hat nur noch 0 Byte frei, "
          "deshalb haben 2 Teile keine Datei erhalten.\n",
          "Schaffen Sie auf Laufwerk C: Platz",
          "und konvertieren Sie die Teile dann noch einmal."}},
        {"the output folder's drive is full by the system's word",
         [&](Meldung &m) {
             // The drive is full by error 112 alone and the flag is false: the text says just "ist
             // voll", without a figure for the free space.
             meldeUmfeld(m, text(kFolder), area("M:DATA"), 6, {UMFELD_VOLL, 112, false, 0}, 2);
         },
         {"Das Laufwerk des Ausgabeordners C:\\Konvert\\M_DATA ist voll, deshalb haben 2 "
          "Teile keine Datei erhalten.\n"}},
        {"the data area vanished during the run",
         [&](Meldung &m) {
             // The source is what went missing here, so the message takes its names from "M:DATA",
             // the area DATA and the drive M:. Its step has the user choose the area again before
             // converting, because the list on the screen belongs to an area that could not be
             // reached.
             meldeUmfeld(m, text(kFolder), area("M:DATA"), 6, {UMFELD_BEREICH_WEG, 0, false, 0},
                         24);
         },
         {"Der Datenbereich DATA auf Laufwerk M: ist nicht mehr erreichbar, deshalb haben 24 "
          "Teile keine Datei erhalten.\n",
          "ob das Laufwerk M: noch verbunden ist",
          "w\xe4hlen Sie den Datenbereich dann noch einmal und konvertieren Sie die Teile."}},
        {"an empty file a killed run left under a name of the folder's own",
         [&](Meldung &m) { meldeHilfsreste(m, text(kFolder), lit("zuv1A2B.tmp"), 1); },
         {"Im Ordner C:\\Konvert\\M_DATA liegt von einer beendeten Konvertierung noch die "
          "leere Datei zuv1A2B.tmp, die sich nicht l\xf6schen l\xe4sst.\n",
          "Sie enth\xe4lt nichts: L\xf6schen Sie sie von Hand"}},
        {"three of them",
         [&](Meldung &m) { meldeHilfsreste(m, text(kFolder), lit("zuv1A2B.tmp"), 3); },
         {"Im Ordner C:\\Konvert\\M_DATA liegen von einer beendeten Konvertierung noch 3 "
          "leere Dateien (etwa zuv1A2B.tmp), die sich nicht l\xf6schen lassen.\n",
          "Sie enthalten nichts: L\xf6schen Sie sie von Hand"}},
        {"no memory for the plan",
         [&](Meldung &m) { meldeSpeicherFehler(m); },
         {"reicht der Arbeitsspeicher nicht. Es wurde nichts konvertiert.\n",
          "und konvertieren Sie die Teile dann noch einmal."}},
        {"the scratch file cannot be deleted",
         [&](Meldung &m) { meldeLaufzeitfehler(m, true, text(kWork)); },
         {"Die Hilfsdatei tmp.$$$ im Arbeitsordner D:\\Arbeit l\xe4sst sich nicht l\xf6schen.",
          "zuvede.exe wird beendet.", "l\xf6schen Sie tmp.$$$ im Ordner D:\\Arbeit",
          "starten Sie zuvede.exe dann neu"}},
        {"the scratch file cannot be read again",
         [&](Meldung &m) { meldeLaufzeitfehler(m, false, text(kWork)); },
         {"l\xe4sst sich nicht erneut lesen", "Starten Sie zuvede.exe neu"}},
    };
    for (const Case &c : cases) {
        Meldung m;
        // The message functions append to what the record holds, so each case empties its own
        // first; what is compared below is then one message alone.
        meldungLeeren(m);
        c.tell(m);
        const std::string t = textOf(m);
        // at moves past each part that was found, so the next one must stand behind it and the
        // same words in another order fail. A missing part leaves at where it was and the parts
        // after it are still looked for, so one run can report several of them.
        size_t at = 0;
        for (const std::string &e : c.expected) {
            const size_t found = t.find(e, at);
            EXPECT_NE(found, std::string::npos) << c.cause << ": no \"" << e << "\" in\n" << t;
            if (found != std::string::npos)
                at = found + e.size();
        }
        // Runs for every cause in the table, so a new case is held to plain words without any line
        // of its own for that.
        EXPECT_EQ(jargonIn(t), "") << c.cause << ":\n" << t;
        // The administrator's part, when there is one, stands last, once.
        const size_t admin = t.find(kAdministrator);
        // The mark itself begins with the line feed at admin, so the search starts one character
        // later. When no further line feed follows, the administrator's line is the last one, and
        // a second mark, which would bring a line feed of its own, cannot follow either.
        if (admin != std::string::npos) {
            EXPECT_EQ(t.find('\n', admin + 1), std::string::npos) << c.cause << ":\n" << t;
        }
    }
}

TEST(Meldung, TheCommonSystemErrorsInWordsWithTheNumberAfter) {
    // Each number must be told with the same words in three different messages. 2 and 3 share
    // their words, and so do 32 and 33.
    struct {
        int32_t code;
        const char *words; // nullptr: the number alone
    } cases[] = {
        {2, "nicht gefunden"},
        {3, "nicht gefunden"},
        {5, "keine Berechtigung"},
        {32, "in einem anderen Programm ge\xf6"
             "ffnet"},
        {33, "in einem anderen Programm ge\xf6"
             "ffnet"},
        {112, "Laufwerk voll"},
        {1392, nullptr},
    };
    for (const auto &c : cases) {
        // Carries the blank in front and the full stop behind, so it fits after words as well as
        // directly after the sentence.
        const std::string number = " (Windows-Fehler " + std::to_string(c.code) + ").";
        // For 5 this gives ": keine Berechtigung (Windows-Fehler 5).", for 1392 just "
        // (Windows-Fehler 1392).": the colon comes only with words.
        const std::string cause =
            c.words != nullptr ? std::string(": ") + c.words + number : number;
        // Built anew for each number, as the lambdas hold c by reference and expected contains its
        // cause. For the folder and the old scratch file more text follows in the same line after
        // the full stop; for the new scratch file the line ends there, hence the line feed in its
        // expected text.
        const struct {
            const char *what;
            std::function<void(Meldung &)> tell;
            std::string expected;
        } messages[] = {
            {"folder",
             [&](Meldung &m) { meldeOrdnerFehler(m, text(kFolder), false, lit("System"), c.code); },
             "Der Ausgabeordner C:\\Konvert\\M_DATA kann nicht angelegt werden" + cause},
            {"scratch file",
             [&](Meldung &m) {
                 meldeHilfsdateiFehler(m, area("M:GUT"), 5, text(kWork), lit("System"), c.code);
             },
             "l\xe4sst sich die Hilfsdatei tmp.$$$ nicht anlegen" + cause + "\n"},
            {"old scratch file",
             [&](Meldung &m) { meldeAlteHilfsdatei(m, text(kWork), lit("System"), c.code); },
             "die sich nicht l\xf6schen l\xe4sst" + cause},
        };
        // All three messages get "System" as the system's text. "Systembetreuer" begins with the
        // same letters, so the last check compares places: the first "System" must be the start of
        // the first "Systembetreuer", or neither may occur.
        for (const auto &msg : messages) {
            Meldung m;
            meldungLeeren(m);
            msg.tell(m);
            const std::string t = textOf(m);
            EXPECT_NE(t.find(msg.expected), std::string::npos)
                << c.code << " " << msg.what << ": no \"" << msg.expected << "\" in\n"
                << t;
            // Once and no more: the number must not come again in the step that follows the
            // sentence.
            EXPECT_EQ(count(t, "Windows-Fehler"), 1u) << c.code << " " << msg.what << ":\n" << t;
            // The system's own text is for the causes that have no words.
            EXPECT_EQ(t.find("System"), t.find("Systembetreuer")) << c.code << " " << msg.what;
        }
    }
}

TEST(Meldung, ToolOutputIsQuotedByItsFirstLines) {
    // The quote is built by three calls in a fixed order: meldeKeineTeileliste opens it,
    // meldeAusgabeZeile adds one line of output, meldeAusgabeEnde closes it. Without a line in
    // between the text says that nothing came. Blanks at a line's end are dropped, and of seven
    // lines the first five are quoted.
    struct {
        std::vector<std::string> lines;
        const char *expected;
    } cases[] = {
        {{},
         "Das Programm ctllist.exe hat f\xfcr den Datenbereich DATA auf Laufwerk M: nichts "
         "ausgegeben.\nDie Teileliste bleibt leer. Pr\xfc"
         "fen Sie den Datenbereich in der Gerber-Software"},
        {{"Fehler: gesperrt   "},
         "auf Laufwerk M: keine Teileliste geliefert, sondern Folgendes:\n"
         "    Fehler: gesperrt\n"
         "Die Teileliste bleibt leer."},
        {{"1", "2", "3", "4", "5", "6", "7"},
         "Folgendes:\n    1\n    2\n    3\n    4\n    5\nDie Teileliste bleibt leer."},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        meldeKeineTeileliste(m, area("M:DATA"), 6);
        for (const std::string &l : c.lines)
            meldeAusgabeZeile(m, text(l), int32_t(l.size()));
        // Must come after the last line: the sentence that the list stays empty stands behind the
        // quote, and the expected texts reach up to it.
        meldeAusgabeEnde(m);
        EXPECT_NE(textOf(m).find(c.expected), std::string::npos) << textOf(m);
    }
    // A long line is cut to its first 70 characters.
    Meldung m;
    // This time the closing call is left out: the quoted line has to be in the text as soon as
    // meldeAusgabeZeile returns.
    meldungLeeren(m);
    meldeKeineTeileliste(m, area("M:DATA"), 6);
    const std::string longLine(256, 'x');
    meldeAusgabeZeile(m, text(longLine), 256);
    // Two checks hold the cut from both sides: MELDUNG_ZEILE_BREITE letters stand between the
    // indent and the line feed, and nowhere is there a run one letter longer.
    EXPECT_NE(textOf(m).find("    " + std::string(MELDUNG_ZEILE_BREITE, 'x') + "\n"),
              std::string::npos);
    EXPECT_EQ(textOf(m).find(std::string(MELDUNG_ZEILE_BREITE + 1, 'x')), std::string::npos);
}

namespace {

// A report of `n` pieces for each reason given, named T-<reason>-<i>, codes
// counting from 0100. With `longNames` each name is as long as a name can be,
// in words, as the box wraps them.
std::string report(const std::vector<std::pair<TeilGrund, int>> &pieces, int konvertiert,
                   int gesamt, bool longNames = false) {
    Meldung m;
    meldungLeeren(m);
    // One counter for all reasons, so no two pieces of a report share a code: two pieces of the
    // first reason and one of the next get 0100, 0101 and 0102.
    int c = 100;
    for (const auto &p : pieces)
        for (int i = 0; i < p.second; ++i) {
            // The reason's number in the name lets a test count the lines of a single reason, as
            // "\n    T-7-" does. With longNames "T-4-0" becomes "T-4-0 Vorderteil Gr.", exactly 20
            // characters; the blanks inside give the box places to break the line.
            std::string name = "T-" + std::to_string(int(p.first)) + "-" + std::to_string(i);
            if (longNames)
                name = (name + " Vorderteil Gr. 52").substr(0, 20);
            char digits[8];
            std::snprintf(digits, sizeof digits, "%04d", c++);
            // 32 goes in as the error number with each piece, but the expected lines show it for
            // TEIL_UMBENENNEN_FEHLER alone. A name aside is given for TEIL_ABGELEGT only; how the
            // other reasons tell such a name is tested further down, without this helper.
            meldeTeil(m, text(name), int32_t(name.size()), code(digits), p.first, 32,
                      p.first == TEIL_ABGELEGT ? lit("zuv1A2B.tmp") : lit(""));
        }
    // Ends the report; the two counts, pieces converted and pieces in all, make its first
    // sentence.
    meldeTeileEnde(m, text(kFolder), konvertiert, gesamt);
    // A copy taken before the second end call, so that the text after that call can be held
    // against it.
    const std::string report = textOf(m);
    // The report is closed: a second end writes nothing more.
    meldeTeileEnde(m, text(kFolder), konvertiert, gesamt);
    EXPECT_EQ(textOf(m), report) << "the report was not closed";
    return report;
}

// Thirty pieces of every reason, one of each the converter was ended on.
std::vector<std::pair<TeilGrund, int>> c_all() {
    std::vector<std::pair<TeilGrund, int>> all;
    // 0 is left out and the reasons run up to TEIL_GRUENDE - 1, so a reason added to the
    // enumeration joins the report without a change here.
    for (int g = 1; g < TEIL_GRUENDE; ++g)
        all.push_back({TeilGrund(g), g == TEIL_ABGEBROCHEN || g == TEIL_ABGEBROCHEN_WEG ||
                                             g == TEIL_ABGEBROCHEN_LEER
                                         ? 1
                                         : 30});
    return all;
}

} // namespace

TEST(Meldung, ReportGroupsThePiecesByReasonOneLineEach) {
    const std::string t =
        report({{TEIL_KEINE_DATEI, 2}, {TEIL_NAME_ABGELEHNT, 1}, {TEIL_NAME_DOPPELT, 1}}, 20, 24);
    // The whole text is compared, blank lines included. TEIL_NAME_ABGELEHNT and TEIL_NAME_DOPPELT,
    // numbers 7 and 8, share one heading, and the bracket tells them apart. Where the converter
    // wrote a file the line names it, as 0102.epn; where there is none the code stands in its
    // place. No line feed follows the last piece.
    EXPECT_EQ(t, "20 von 24 Teilen wurden konvertiert, 4 nicht (Liste unten). Die Dateien liegen "
                 "im Ordner C:\\Konvert\\M_DATA.\n\n"
                 "Keine Datei von pce2epn.exe: Pr\xfc"
                 "fen Sie das Teil in der Gerber-Software und konvertieren Sie dann noch "
                 "einmal.\n"
                 "    T-4-0 (Code \x84"
                 "0100\x93)\n"
                 "    T-4-1 (Code \x84"
                 "0101\x93)\n"
                 "Name ung\xfcltig oder belegt: Benennen Sie das Teil in der Gerber-Software um "
                 "und konvertieren Sie dann noch einmal.\n"
                 "    T-7-0 (0102.epn)\n"
                 "    T-8-0 (0103.epn, Name doppelt)");
    // What each reason's line names besides the piece, and under which
    // step: every group has its own, spoken to the user.
    struct {
        // heading is the beginning of the group's heading, line the complete last line. Several
        // reasons stand under the same heading and are told apart by what the line says in
        // brackets: the three for an ended converter have the bare file name, the file name with
        // its deletion, and "keine neue Datei".
        TeilGrund grund;
        const char *heading;
        const char *line;
    } cases[] = {
        {TEIL_CODE_BEFEHLSZEILE, "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code",
         "    T-1-0 (Code \x84"
         "0100\x93)"},
        {TEIL_CODE_ABGELEHNT, "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code",
         "    T-2-0 (Code \x84"
         "0100\x93)"},
        {TEIL_CODE_DOPPELT, "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code",
         "    T-3-0 (Code \x84"
         "0100\x93 doppelt)"},
        {TEIL_KEINE_NEUE_DATEI,
         "Keine Datei von pce2epn.exe: Pr\xfc"
         "fen Sie das Teil",
         "    T-5-0 (0100.epn von fr\xfcher)"},
        {TEIL_ABGEBROCHEN, "Beim Abbrechen unfertig: Konvertieren Sie das Teil noch einmal.",
         "    T-6-0 (0100.epn)"},
        {TEIL_ABGEBROCHEN_WEG, "Beim Abbrechen unfertig: Konvertieren Sie",
         "    T-12-0 (0100.epn gel\xf6scht)"},
        {TEIL_ABGEBROCHEN_LEER, "Beim Abbrechen unfertig: Konvertieren Sie",
         "    T-13-0 (keine neue Datei)"},
        {TEIL_NAME_BELEGT,
         "Datei in einem anderen Programm ge\xf6"
         "ffnet oder Name belegt: Schlie\xdf"
         "en Sie die Datei dort",
         "    T-9-0 (0100.epn, Name belegt)"},
        {TEIL_UMBENENNEN_FEHLER,
         "Datei in einem anderen Programm ge\xf6"
         "ffnet oder Name belegt: Schlie\xdf"
         "en Sie",
         "    T-10-0 (0100.epn, in einem anderen Programm ge\xf6"
         "ffnet, Windows-Fehler 32)"},
        {TEIL_ABGELEGT,
         "Unter einem anderen Namen abgelegt: Benennen Sie die Datei von Hand in den Namen des "
         "Teils mit .epn um.",
         "    T-11-0 (jetzt zuv1A2B.tmp)"},
        {TEIL_LEER,
         "Leere Datei von pce2epn.exe: Konvertieren Sie das Teil noch einmal; bleibt die Datei "
         "leer, pr\xfc"
         "fen Sie das Teil in der Gerber-Software.",
         "    T-14-0 (0100.epn leer)"},
        {TEIL_LEER_UMBENANNT, "Leere Datei von pce2epn.exe: Konvertieren Sie", "    T-15-0 (leer)"},
        {TEIL_LEER_WEG, "Leere Datei von pce2epn.exe: Konvertieren Sie",
         "    T-16-0 (0100.epn leer, gel\xf6scht)"},
        {TEIL_NAME_KURZ, "Name ung\xfcltig oder belegt: Benennen Sie das Teil",
         "    T-17-0 (0100.epn, Name belegt)"},
    };
    for (const auto &c : cases) {
        // One piece, none converted, which also calls for the singular: "Das Teil wurde nicht
        // konvertiert" in place of the two counts. Its code is 0100, where report starts counting.
        const std::string one = report({{c.grund, 1}}, 0, 1);
        EXPECT_EQ(one.find("Das Teil wurde nicht konvertiert (Liste unten). Die Dateien liegen im "
                           "Ordner C:\\Konvert\\M_DATA.\n\n"),
                  0u)
            << one;
        // The blank line in front is part of the search, so the heading has to open a paragraph
        // and cannot match inside a sentence.
        EXPECT_NE(one.find(std::string("\n\n") + c.heading), std::string::npos) << one;
        // Compares the end of the text, so it also fails when something comes after the piece's
        // line, be it only a line feed.
        EXPECT_EQ(one.substr(one.size() - std::strlen(c.line)), c.line) << c.grund;
        EXPECT_EQ(jargonIn(one), "") << one;
        // "Kurzname" is not among the jargon words above. The other two are, but here the whole
        // text is searched and not just the part before the administrator's mark.
        for (const char *word : {"Kurzname", "beiseite", "Hilfsname"})
            EXPECT_EQ(one.find(word), std::string::npos) << c.grund << ": " << word;
    }
    // A file that had to go out of another piece's way is named where it
    // lies now, whatever the reason it is told for.
    struct {
        // The name aside takes the place of the numbered file in the bracket, "jetzt zuv1a2b.tmp"
        // instead of "0100.epn", and what else the reason has to say follows it. For a doubled
        // code the code stays in front and the name aside comes last.
        TeilGrund grund;
        const char *line;
    } aside[] = {
        {TEIL_NAME_ABGELEHNT, "    CON (jetzt zuv1a2b.tmp)"},
        {TEIL_NAME_BELEGT, "    CON (jetzt zuv1a2b.tmp, Name belegt)"},
        {TEIL_ABGEBROCHEN, "    CON (jetzt zuv1a2b.tmp)"},
        {TEIL_CODE_DOPPELT, "    CON (Code \x84"
                            "0100\x93 doppelt, jetzt zuv1a2b.tmp)"},
    };
    for (const auto &c : aside) {
        Meldung m;
        meldungLeeren(m);
        // Told directly and not through report(), which hands in a name aside for TEIL_ABGELEGT
        // alone. 3 is the length of "CON"; the 0 is the error number, which does not show in these
        // lines.
        meldeTeil(m, lit("CON"), 3, code("0100"), c.grund, 0, lit("zuv1a2b.tmp"));
        meldeTeileEnde(m, text(kFolder), 0, 1);
        const std::string told = textOf(m);
        EXPECT_EQ(told.substr(told.size() - std::strlen(c.line)), c.line) << c.grund;
    }

    // With 3 of 3 converted and no piece told, the end call must write nothing at all, not even
    // the sentence with the counts.
    Meldung none;
    meldungLeeren(none);
    meldeTeileEnde(none, text(kFolder), 3, 3);
    EXPECT_TRUE(meldungLeer(none)) << "a report without a failed piece";
}

namespace {

// The lines a text takes in a box whose lines hold about `width` characters,
// broken between words as the box breaks them.
size_t boxLines(const std::string &t, size_t width) {
    // Splits t at its line feeds and lays each line out word by word; a word moves to the next box
    // line when it and the blank before it would pass width. With a width of 10, "abc defg hij"
    // takes two lines: 3, then 3 + 1 + 4 = 8, and 8 + 1 + 3 = 12 is too much.
    size_t lines = 0;
    size_t at = 0;
    for (;;) {
        const size_t lf = t.find('\n', at);
        // Without a further line feed the rest of t is the line. Two line feeds in a row give an
        // empty line here.
        const std::string line = t.substr(at, (lf == std::string::npos ? t.size() : lf) - at);
        size_t held = 0; // characters on the box line so far
        // Counted before a word is placed, so the empty line between two paragraphs takes a box
        // line too.
        lines += 1;
        // Blanks at the start of a line come out as words of length 0 and leave held at 0, so the
        // indent of a piece's line adds nothing to the measure.
        for (size_t w = 0; w < line.size();) {
            const size_t blank = line.find(' ', w);
            const size_t end = blank == std::string::npos ? line.size() : blank;
            const size_t word = end - w;
            // A word wider than the box is not broken: at the start of a box line held is 0, and
            // the word is placed there whole.
            if (held > 0 && held + 1 + word > width) {
                lines += 1;
                held = 0;
            }
            held += (held > 0 ? 1 : 0) + word;
            // Steps over the blank as well. After the last word w is line.size() + 1, which ends
            // the loop.
            w = end + 1;
        }
        // The last line is the one without a line feed behind it, so the count is complete here. A
        // text that ends in a line feed is counted with the empty line after it.
        if (lf == std::string::npos)
            return lines;
        at = lf + 1;
    }
}

} // namespace

TEST(Meldung, ReportNamesFifteenPiecesThenCounts) {
    struct {
        // named is 15 less one for each group after the first. Three groups leave 15 - 2 = 13; the
        // thirteen reasons of the last case fall into six groups and leave 10. tail counts the
        // rest: 41 pieces less 13 are 28, and 303 less 10 are 293.
        std::vector<std::pair<TeilGrund, int>> pieces;
        int named;
        const char *tail; // nullptr: no count at the end
    } cases[] = {
        {{{TEIL_KEINE_DATEI, 15}}, 15, nullptr},
        {{{TEIL_KEINE_DATEI, 16}}, 15, "\n... und 1 weiteres Teil."},
        {{{TEIL_NAME_BELEGT, 40}}, 15, "\n... und 25 weitere Teile."},
        // Every group gets at least one line; the rest go in order. Each
        // group's step takes the line of a piece more.
        {{{TEIL_KEINE_DATEI, 20}, {TEIL_NAME_ABGELEHNT, 20}, {TEIL_ABGELEGT, 1}},
         13,
         "\n... und 28 weitere Teile."},
        // Every reason at once: the longest report there is.
        {{{TEIL_CODE_BEFEHLSZEILE, 30},
          {TEIL_CODE_ABGELEHNT, 30},
          {TEIL_CODE_DOPPELT, 30},
          {TEIL_KEINE_DATEI, 30},
          {TEIL_KEINE_NEUE_DATEI, 30},
          {TEIL_ABGEBROCHEN, 1},
          {TEIL_NAME_ABGELEHNT, 30},
          {TEIL_NAME_DOPPELT, 30},
          {TEIL_NAME_BELEGT, 30},
          {TEIL_UMBENENNEN_FEHLER, 30},
          {TEIL_ABGELEGT, 30},
          {TEIL_ABGEBROCHEN_WEG, 1},
          {TEIL_ABGEBROCHEN_LEER, 1}},
         10,
         "\n... und 293 weitere Teile."},
    };
    for (const auto &c : cases) {
        // Goes in as the total for the first sentence, with none converted; the number in tail is
        // this sum less the pieces named.
        int total = 0;
        for (const auto &p : c.pieces)
            total += p.second;
        const std::string t = report(c.pieces, 0, total, true);
        // Names made by report begin with "T-", so the indent with these two letters marks a
        // piece's line. Headings are not indented and are not counted.
        EXPECT_EQ(count(t, "\n    T-"), size_t(c.named)) << total << "\n" << t;
        if (c.tail != nullptr) {
            EXPECT_EQ(t.substr(t.size() - std::strlen(c.tail)), c.tail) << total;
        } else {
            // Fifteen pieces in one group fit exactly, so the text must not speak of further ones.
            EXPECT_EQ(t.find(" weitere"), std::string::npos) << total;
        }
        // A box under Wine breaks its lines at about 50 characters. At 192
        // DPI 38 such lines took 1017 pixels, 17 more than a 1920 x 1080
        // screen has above its taskbar; 36 fit.
        EXPECT_LE(boxLines(t, 50), 36u) << boxLines(t, 50) << " lines:\n" << t;
    }
    // The box's worst: thirty pieces of every reason, even of those only one
    // piece of a run can have.
    std::vector<std::pair<TeilGrund, int>> worst;
    // The reasons for an empty file add a seventh group to the six of the table above, so 15 - 6 =
    // 9 pieces are named.
    for (int g = 1; g < TEIL_GRUENDE; ++g)
        worst.push_back({TeilGrund(g), 30});
    const std::string w = report(worst, 0, 30 * (TEIL_GRUENDE - 1), true);
    EXPECT_EQ(count(w, "\n    T-"), 9u) << w;
    // The names are long here too, and the extra heading with its step has to fit into the same 36
    // lines. A longer wording for a group shows first in this check.
    EXPECT_LE(boxLines(w, 50), 36u) << boxLines(w, 50) << " lines:\n" << w;
    // A small group is named whole; the large one gets the lines left.
    const std::string fair = report({{TEIL_KEINE_DATEI, 20}, {TEIL_NAME_ABGELEHNT, 3}}, 0, 23);
    // Two groups leave 14 lines. The small group takes three of them for its three pieces, and the
    // large one gets the other 11 for its 20; 7 and 4 in the names are the numbers of the two
    // reasons.
    EXPECT_EQ(count(fair, "\n    T-7-"), 3u) << fair;
    EXPECT_EQ(count(fair, "\n    T-4-"), 11u) << fair;
    // Every group has a line in the longest report.
    const std::string longest = report(c_all(), 0, 303);
    // The box knows nothing of earlier files: it never says there is one.
    EXPECT_EQ(longest.find("bisherige"), std::string::npos) << longest;
    for (const char *heading :
         {"\nCode ung\xfcltig oder doppelt: ", "\nKeine Datei von pce2epn.exe: ",
          "\nBeim Abbrechen unfertig: ", "\nName ung\xfcltig oder belegt: ",
          "\nDatei in einem anderen Programm ge\xf6"
          "ffnet oder Name belegt: ",
          "\nUnter einem anderen Namen abgelegt: ", "\nLeere Datei von pce2epn.exe: "}) {
        // Each heading is searched with the line feed in front of it, so it has to stand at the
        // start of a line.
        const size_t at = longest.find(heading);
        // Leaves the test when a heading is missing, because the searches in the next check start
        // from at and would mean nothing with npos.
        ASSERT_NE(at, std::string::npos) << heading << "\n" << longest;
        // The second search starts behind the heading's own leading line feed and finds the end of
        // its line. The first piece's line must begin at just that place, so a heading without a
        // piece fails.
        EXPECT_EQ(longest.find("\n    T-", at), longest.find('\n', at + 1)) << heading;
    }
}

TEST(Meldung, Questions) {
    // Before converting again: for how many of the pieces there is a file,
    // in which folder, the question itself, and what each answer does; "Nur
    // neue" only when there is a new piece. Each piece has its own file: the
    // count is of pieces, never "eine Datei der 2 Teile".
    struct {
        // vorhanden pieces have a file and neue have none; in every case the two add up to
        // gewaehlt, as 7 + 1 = 8. alle tells whether the pieces are the whole data area or a
        // selection, which changes how the question names them.
        int vorhanden, gewaehlt, neue;
        bool alle;
        // Parts that may stand anywhere in the text; order is checked only inside a part that runs
        // over several sentences.
        std::vector<const char *> expected;
    } cases[] = {
        {7,
         8,
         1,
         false,
         {"F\xfcr 7 der 8 gew\xe4hlten Teile gibt es im Ordner C:\\Konvert\\M_DATA schon eine "
          "Datei. Was m\xf6"
          "chten Sie tun?\n\n"
          "\x84"
          "Ersetzen\x93 konvertiert alle 8 Teile und ersetzt die 7 Dateien.\n"
          "\x84Nur neue\x93 konvertiert nur das eine Teil ohne Datei; die 7 vorhandenen Dateien "
          "bleiben unver\xe4ndert.\n"
          "\x84"
          "Abbrechen\x93 konvertiert nichts und \xe4ndert nichts."}},
        {1,
         3,
         2,
         false,
         {"F\xfcr eines der 3 gew\xe4hlten Teile gibt es im Ordner C:\\Konvert\\M_DATA schon "
          "eine Datei.",
          "konvertiert alle 3 Teile und ersetzt die Datei.",
          "konvertiert nur die 2 Teile ohne Datei; die vorhandene Datei bleibt unver\xe4ndert."}},
        {1,
         2,
         1,
         false,
         {"F\xfcr eines der 2 gew\xe4hlten Teile gibt es", "konvertiert beide Teile und ersetzt "
                                                           "die Datei."}},
        {2,
         2,
         0,
         false,
         {"F\xfcr beide gew\xe4hlten Teile gibt es im Ordner C:\\Konvert\\M_DATA schon eine "
          "Datei.",
          "konvertiert beide Teile und ersetzt die 2 Dateien."}},
        {2, 2, 0, true, {"F\xfcr beide Teile des Datenbereichs gibt es"}},
        {3, 3, 0, false, {"F\xfcr alle 3 gew\xe4hlten Teile gibt es"}},
        {1,
         1,
         0,
         true,
         {"F\xfcr das einzige Teil des Datenbereichs gibt es im Ordner C:\\Konvert\\M_DATA schon "
          "eine Datei."}},
        {1,
         1,
         0,
         false,
         {"F\xfcr das gew\xe4hlte Teil gibt es im Ordner C:\\Konvert\\M_DATA schon eine Datei. "
          "Was m\xf6"
          "chten Sie tun?\n\n\x84"
          "Ersetzen\x93 konvertiert das Teil und ersetzt die Datei.\n\x84"
          "Abbrechen\x93"}},
        {190,
         200,
         10,
         true,
         {"F\xfcr 190 der 200 Teile des Datenbereichs gibt es im Ordner C:\\Konvert\\M_DATA "
          "schon eine Datei.",
          "konvertiert alle 200 Teile und ersetzt die 190 Dateien.",
          "konvertiert nur die 10 Teile ohne Datei; die 190 vorhandenen Dateien bleiben"}},
        {1, 200, 199, true, {"F\xfcr eines der 200 Teile des Datenbereichs gibt es"}},
        {200, 200, 0, true, {"F\xfcr alle 200 Teile des Datenbereichs gibt es"}},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        // The counts choose the wording: 1 of 3 reads "eines der 3", 2 of 2 "beide", 3 of 3 "alle
        // 3". For 1 of 1 the piece is "das einzige Teil" when it makes up the whole area, and
        // otherwise the selected piece.
        frageDreiAntworten(m, text(kFolder), c.vorhanden, c.gewaehlt, c.neue, c.alle);
        const std::string t = textOf(m);
        for (const char *part : c.expected)
            EXPECT_NE(t.find(part), std::string::npos)
                << c.vorhanden << " of " << c.gewaehlt << ": " << part << "\n"
                << t;
        // Checked both ways: with a new piece the answer must be explained, and without one it
        // must not be mentioned, as it would have nothing to convert.
        EXPECT_EQ(t.find("Nur neue") != std::string::npos, c.neue > 0) << t;
        // It asks of the pieces, then the answers follow.
        EXPECT_EQ(t.find("F\xfcr "), 0u) << t;
        // Holds the end of the question, the blank line and the start of the first answer in one
        // string, so nothing can come between them.
        EXPECT_NE(t.find(" schon eine Datei. Was m\xf6"
                         "chten Sie tun?\n\n\x84"
                         "Ersetzen\x93"),
                  std::string::npos)
            << t;
        // The five checks from here hold for every case: no file that belongs to several pieces at
        // once, "beide" and not "alle 2", and no "Ja" or "Nein", since the answers are called
        // Ersetzen, Nur neue and Abbrechen. The search is for letters, so any word that begins
        // with "Ja" fails as well.
        EXPECT_EQ(t.find("Datei der "), std::string::npos) << t;
        EXPECT_EQ(t.find("Dateien der "), std::string::npos) << t;
        EXPECT_EQ(t.find("alle 2 "), std::string::npos) << t;
        EXPECT_EQ(t.find("Ja"), std::string::npos) << t;
        EXPECT_EQ(t.find("Nein"), std::string::npos) << t;
    }
    Meldung m;
    meldungLeeren(m);
    // The name comes padded to 20 characters, and 10 is its length without the blanks. The closing
    // quotation mark must follow directly after "VORDERTEIL", so the padding may not show.
    frageKonverterBeenden(m, lit("VORDERTEIL          "), 10, false);
    EXPECT_NE(textOf(m).find("pce2epn.exe konvertiert gerade das Teil \x84VORDERTEIL\x93.\nSoll "
                             "pce2epn.exe jetzt abgebrochen werden? Die Datei dieses Teils kann "
                             "dann unvollst\xe4ndig sein und wird nicht unter seinem Namen "
                             "abgelegt;"),
              std::string::npos)
        << textOf(m);
    EXPECT_EQ(jargonIn(textOf(m)), "") << textOf(m);
    meldungLeeren(m);
    // true asks about the whole area; the name is empty then and the text speaks of all pieces
    // instead.
    frageKonverterBeenden(m, lit(""), 0, true);
    EXPECT_NE(textOf(m).find("alle Teile des Datenbereichs"), std::string::npos) << textOf(m);
    EXPECT_EQ(jargonIn(textOf(m)), "") << textOf(m);
    // A piece without a name is one piece, not the whole area.
    meldungLeeren(m);
    // 20 blanks with length 0, and the flag false: the flag and not the empty name decides between
    // one piece and the area. Compared up to the line feed, so no empty quotation marks can stand
    // beside "(ohne Namen)".
    frageKonverterBeenden(m, lit("                    "), 0, false);
    EXPECT_NE(textOf(m).find("gerade das Teil (ohne Namen).\n"), std::string::npos) << textOf(m);
}

TEST(Meldung, Captions) {
    // zeileErgebnis takes the pieces converted and then all of them. Zero goes before equality: 0
    // and 0 are equal, yet the caption is "Kein Teil konvertiert" and not a count.
    // zeileEndetDanach takes the text of another caption and adds ", dann Ende".
    struct {
        std::function<void(Zeile &)> make;
        const char *expected;
    } cases[] = {
        {[](Zeile &m) { zeileErgebnis(m, 24, 24); }, "24 Teile konvertiert"},
        {[](Zeile &m) { zeileErgebnis(m, 1, 1); }, "1 Teil konvertiert"},
        {[](Zeile &m) { zeileErgebnis(m, 3, 24); }, "3 von 24 Teilen konvertiert"},
        {[](Zeile &m) { zeileErgebnis(m, 0, 5); }, "Kein Teil konvertiert"},
        {[](Zeile &m) { zeileErgebnis(m, 0, 0); }, "Kein Teil konvertiert"},
        {[](Zeile &m) { zeileKeinTeilGewaehlt(m); }, "Kein Teil gew\xe4hlt \x96 Teile markieren"},
        {[](Zeile &m) { zeileKonvertieren(m, 12, 200); }, "Konvertieren: 12 von 200"},
        {[](Zeile &m) { zeileUmbenennen(m, 500, 2000); }, "Umbenennen: 500 von 2000"},
        {[](Zeile &m) { zeilePruefen(m, 1200, 20000); }, "Dateien pr\xfc"
                                                         "fen: 1200 von 20000"},
        {[](Zeile &m) { zeileZuruecklegen(m, 1200, 220000); }, "Dateien zur\xfc"
                                                               "cklegen: 1200 von 220000"},
        {[](Zeile &m) { zeileTeileliste(m); }, "Teileliste wird gelesen"},
        {[](Zeile &m) { zeileAlleKonvertieren(m); }, "Alle Teile werden konvertiert"},
        {[](Zeile &m) { zeileLaufwerk(m, lit("V:")); }, "Laufwerk V: wird gelesen"},
        {[](Zeile &m) { zeileEndetDanach(m, lit("Konvertieren: 12 von 200")); },
         "Konvertieren: 12 von 200, dann Ende"},
        {[](Zeile &m) { zeileEndetDanach(m, lit("Alle Teile werden konvertiert")); },
         "Alle Teile werden konvertiert, dann Ende"},
    };
    for (const auto &c : cases) {
        Zeile m;
        zeileLeeren(m);
        c.make(m);
        // The whole caption is compared, so nothing of the fixed record behind the text can show.
        EXPECT_EQ(textOf(m), c.expected);
    } // A caption's record is small: what does not fit is cut, and the NUL
    // stays inside it.
    const std::string drive(300, 'X');
    Zeile z;
    zeileLeeren(z);
    // The drive stands in the middle of the caption, so an overlong one pushes out the words after
    // it as well as its own end.
    zeileLaufwerk(z, text(drive));
    // Full up to the last character, which is the NUL's. "Laufwerk " takes 9 characters, so
    // ZEILE_LENGTH - 1 - 9 letters of the drive remain and " wird gelesen" is gone.
    EXPECT_EQ(z.length, ZEILE_LENGTH - 1);
    EXPECT_EQ(textOf(z), "Laufwerk " + drive.substr(0, ZEILE_LENGTH - 1 - 9));
}

namespace {

// The width in pixels of each printable Windows-1252 character, 0x20 to
// 0xFF, in the caption's font at 96 DPI: the widest of Tahoma 8 and "MS Sans
// Serif" 8, each regular and bold (Windows 2000 and XP draw captions in
// Tahoma 8 bold, Windows 98 in MS Sans Serif 8 bold). Measured once under
// Wine 8.0 with its own fonts (Debian's fonts-wine: tahoma.ttf, tahomabd.ttf,
// sserife.fon, drawn to their metrics), with GetTextExtentPoint32A on each
// character alone; a text's extent there is the sum of its characters'. The
// codes that Windows-1252 leaves free (81, 8D, 8F, 90, 9D) have the width of
// the font's box for a missing character.
const int kCaptionFontWidth[0x100 - 0x20] = {
    4,  4,  6, 9, 7, 14, 9,  4,  5, 5,  8, 9, 4,  5,  4,  6,  // 20-2F
    7,  7,  7, 7, 7, 7,  7,  7,  7, 7,  4, 4, 9,  9,  9,  7,  // 30-3F
    12, 8,  8, 8, 9, 8,  7,  9,  9, 6,  6, 8, 7,  10, 9,  9,  // 40-4F
    8,  9,  9, 8, 8, 9,  8,  12, 8, 8,  8, 5, 6,  5,  9,  7,  // 50-5F
    6,  7,  7, 7, 8, 7,  4,  8,  8, 4,  4, 7, 4,  10, 7,  7,  // 60-6F
    7,  8,  5, 6, 5, 8,  7,  10, 7, 6,  6, 7, 7,  7,  9,  5,  // 70-7F
    7,  11, 4, 7, 6, 11, 7,  7,  6, 19, 8, 7, 12, 11, 8,  11, // 80-8F
    11, 4,  4, 5, 5, 8,  7,  10, 6, 9,  6, 7, 11, 11, 7,  8,  // 90-9F
    4,  4,  7, 7, 7, 7,  7,  7,  5, 11, 6, 8, 9,  5,  10, 11, // A0-AF
    6,  9,  6, 5, 6, 8,  8,  4,  6, 6,  5, 8, 12, 13, 12, 7,  // B0-BF
    8,  8,  8, 8, 8, 8,  11, 8,  8, 8,  8, 8, 6,  6,  6,  6,  // C0-CF
    9,  9,  9, 9, 9, 9,  9,  9,  9, 9,  9, 9, 9,  8,  8,  7,  // D0-DF
    7,  7,  7, 7, 7, 7,  11, 7,  7, 7,  7, 7, 4,  5,  5,  5,  // E0-EF
    7,  7,  7, 7, 7, 7,  7,  8,  7, 8,  8, 8, 8,  6,  7,  6,  // F0-FF
};

// t's width in the caption's font; -1 for a character the table lacks.
int captionWidth(const std::string &t) {
    // Adds up the widths of the single characters: "..." is 3 * 4 = 12 pixels.
    int width = 0;
    for (const char ch : t) {
        // char may be signed. 0xFC, a small u with two dots in Windows-1252, would then be -4, and
        // the comparison below would take it for a control character.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20)
            return -1;
        // The table begins with the blank at index 0. "W" is 0x57, so its width stands at index
        // 0x37: 12 pixels.
        width += kCaptionFontWidth[c - 0x20];
    }
    return width;
}

// The room for the caption's text at 96 DPI. The dialog is 185 dialog units
// wide; MS Sans Serif 8, its font, has an average character width of 6
// pixels there, and a horizontal dialog unit is a quarter of it: 185 * 6 / 4
// = 277.5, which the dialog manager rounds to 278 pixels, the width of the
// caption bar between the frames. Of it the close box takes 18 pixels at the
// right (SM_CXSIZE: a 16-pixel button and its margin), the text begins 2
// pixels in, and a dialog with a modal frame shows no icon. (Wine with its
// fonts draws the text of such a window between 5 and 264 of its 284 pixels:
// 259.) The dialog's title follows every caption, cut with "...": that
// ellipsis needs its room after the caption's own text.
const int kCaptionRoom = 278 - 18 - 2;

} // namespace

TEST(Meldung, EveryCaptionFitsTheCaptionBarAt96Dpi) {
    // The widest capital for a drive letter, counts of four digits (pieces)
    // and five (the files of a folder).
    const std::string konvertieren = [] {
        // Made once, as a string that lives to the end of the test, because the case for the first
        // close request hands over a Text that only points into it. "Konvertieren: 9999 von 9999"
        // is 169 pixels wide.
        Zeile m;
        zeileLeeren(m);
        zeileKonvertieren(m, 9999, 9999);
        return textOf(m);
    }();
    const struct {
        // All digits are 7 pixels wide in the table, so only the number of digits matters and 9999
        // stands for any count of four. 9998 of 9999 brings in the longer wording with "von",
        // which equal counts would not.
        const char *caption;
        std::function<void(Zeile &)> make;
    } cases[] = {
        {"drive", [](Zeile &m) { zeileLaufwerk(m, lit("W:")); }},
        {"listing", [](Zeile &m) { zeileTeileliste(m); }},
        {"converting", [](Zeile &m) { zeileKonvertieren(m, 9999, 9999); }},
        {"converting all", [](Zeile &m) { zeileAlleKonvertieren(m); }},
        {"checking", [](Zeile &m) { zeilePruefen(m, 99999, 99999); }},
        {"renaming", [](Zeile &m) { zeileUmbenennen(m, 9999, 9999); }},
        {"putting back, a journal of its longest",
         [](Zeile &m) { zeileZuruecklegen(m, 220000, 220000); }},
        {"first close request", [&](Zeile &m) { zeileEndetDanach(m, text(konvertieren)); }},
        {"first close request, all",
         [](Zeile &m) {
             // alle has to live until zeileEndetDanach is done with its text; text(1, alle.length)
             // is the filled part of the record, counted from 1. The finished caption measures 246
             // pixels, and with 12 for the ellipsis that is 258, all the room there is: one pixel
             // more in its wording and the check fails.
             Zeile alle;
             zeileLeeren(alle);
             zeileAlleKonvertieren(alle);
             zeileEndetDanach(m, alle.text.text(1, alle.length));
         }},
        {"all converted", [](Zeile &m) { zeileErgebnis(m, 9999, 9999); }},
        {"some converted", [](Zeile &m) { zeileErgebnis(m, 9998, 9999); }},
        {"one converted", [](Zeile &m) { zeileErgebnis(m, 1, 1); }},
        {"none converted", [](Zeile &m) { zeileErgebnis(m, 0, 9999); }},
        {"none selected", [](Zeile &m) { zeileKeinTeilGewaehlt(m); }},
    };
    // 12 pixels, which leaves 258 - 12 = 246 for a caption's own text.
    const int ellipsis = captionWidth("...");
    for (const auto &c : cases) {
        Zeile m;
        zeileLeeren(m);
        c.make(m);
        const std::string t = textOf(m);
        // "Laufwerk W: wird gelesen", for one, comes to 156 pixels.
        const int width = captionWidth(t);
        // captionWidth gives -1 for a character the table lacks, and -1 would pass the upper limit
        // below. So it is caught here, together with an empty caption.
        EXPECT_GT(width, 0) << c.caption << ": \"" << t << "\"";
        // Putting back 220000 of 220000 files takes 245 pixels and leaves one to spare, so that
        // wording has no room to grow either.
        EXPECT_LE(width + ellipsis, kCaptionRoom)
            << c.caption << ": \"" << t << "\" is " << width << " pixels wide, "
            << kCaptionRoom - ellipsis << " fit";
    }
    // The measure tells a caption that was cut from one that fits.
    EXPECT_GT(captionWidth("Konvertieren: 12 von 200 (Programm endet nach diesem Teil)") + ellipsis,
              kCaptionRoom);
}

TEST(Meldung, StaysWithinItsFieldAndParagraphsAreSeparated) {
    Meldung m;
    meldungLeeren(m);
    EXPECT_TRUE(meldungLeer(m));
    // 8 is a number for which the message prints the system's text, so these letters go into the
    // record with each start error below.
    const std::string systemText(256, 'e');
    meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), text(systemText), 8);
    // The length after the first message is also the index, counted from 0, of the first character
    // that the next one adds.
    const int32_t one = m.length;
    // Appended to the same record, without emptying it in between: several messages can be
    // gathered into one text, and the function puts the blank line between them itself.
    meldeOrdnerFehler(m, text(kFolder), false, lit("Zugriff verweigert"), 5);
    EXPECT_EQ(textOf(m).substr(size_t(one), 2), "\n\n") << "no blank line between the messages";
    // Forty more messages, each handed 256 letters, run far past the end of the record.
    for (int i = 0; i < 40; ++i)
        meldeStartFehler(m, WERKZEUG_KONVERTER, text(kProgram), text(systemText), 8);
    // A full record has the length MELDUNG_LENGTH - 1 and the NUL in its last position. What does
    // not fit is dropped, and the message functions may still be called.
    EXPECT_EQ(m.length, MELDUNG_LENGTH - 1);
    EXPECT_EQ(m.text.pos(MELDUNG_LENGTH), '\0');
    EXPECT_FALSE(meldungLeer(m));
    // After an overflow the record must be usable again: length 0, and the NUL at position 1,
    // which textOf checks.
    meldungLeeren(m);
    EXPECT_TRUE(meldungLeer(m));
    EXPECT_EQ(textOf(m), "");
}

TEST(Meldung, AnotherCopyConvertsIntoTheFolder) {
    struct {
        // false is the choice of a data area, true a conversion. The first sentence is the same
        // for both; what was left undone and the step after the waiting differ, as only the second
        // asks to convert at the end.
        bool konvertieren;
        const char *expected;
    } cases[] = {
        {false, "In den Ordner C:\\Konvert\\M_DATA konvertiert gerade ein anderes zuvede.exe, "
                "auf diesem oder einem anderen Computer. Dort wurde nichts ver\xe4ndert.\n"
                "Warten Sie, bis es fertig ist, und w\xe4hlen Sie dann den Datenbereich noch "
                "einmal, bevor Sie konvertieren."},
        {true, "In den Ordner C:\\Konvert\\M_DATA konvertiert gerade ein anderes zuvede.exe, "
               "auf diesem oder einem anderen Computer. Es wurde nichts konvertiert.\n"
               "Warten Sie, bis es fertig ist, w\xe4hlen Sie dann den Datenbereich noch einmal "
               "und konvertieren Sie."},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        meldeOrdnerBelegt(m, text(kFolder), c.konvertieren);
        // Compared as a whole, so nothing may follow the last step, not even a line feed.
        EXPECT_EQ(textOf(m), c.expected) << (c.konvertieren ? "converting" : "choosing the area");
        EXPECT_EQ(jargonIn(textOf(m)), "") << c.konvertieren;
    }
}

TEST(Meldung, AKilledRunsFilesPutBack) {
    // The braces set the counts to 0 and the names to empty, so each record states only what
    // differs. bothBack, allBack and told start as copies of back, and oneMore as a copy of told,
    // so a change to back reaches all four.
    JournalBericht back = {};
    back.gefunden = true;
    back.zurueck = 1;
    JournalBericht bothBack = back;
    bothBack.zurueck = 2;
    JournalBericht allBack = back;
    allBack.zurueck = 3;
    // gemeldet says how many entries of eintrag count. The file in this one is back under its
    // name, so it is among the 3 in zurueck and the text can say "Alle 3"; it is told all the
    // same, because a file of the ended conversion lies beside it.
    allBack.gemeldet = 1;
    // For this kind the text uses the first name, 0123.epn, and the last, zuv1.tmp, where the file
    // of the ended conversion lies. The name in the middle, zuv737E.tmp, does not appear in the
    // expected text.
    allBack.eintrag[0] = {JOURNAL_UNVOLLSTAENDIG, "0123.epn", "zuv737E.tmp", "zuv1.tmp"};
    JournalBericht told = back;
    told.zurueck = 2;
    told.gemeldet = 2;
    told.eintrag[0] = {JOURNAL_UNVOLLSTAENDIG, "0123.epn", "zuv737E.tmp", "zuv1.tmp"};
    // A file that is not back: it lies under the second name, zuv3.tmp, and the last name stays
    // empty. One such entry changes the step from "nothing to do" to renaming by hand, and the
    // count of the files back reads "2 Dateien" and no longer "Beide Dateien".
    told.eintrag[1] = {JOURNAL_NICHT_ZURUECK, "B.epn", "zuv3.tmp", ""};
    // Counts files beyond the two entries. They get a line of their own without names, with a
    // singular for 1 in the next record.
    told.weitere = 4;
    JournalBericht oneMore = told;
    oneMore.weitere = 1;
    // zurueck stays 0 and one file is not back: the count turns into "Keine Datei liegt wieder
    // unter ihrem Namen", since a "0 Dateien" is not allowed.
    JournalBericht stays = {};
    stays.gefunden = true;
    stays.gemeldet = 1;
    stays.eintrag[0] = {JOURNAL_NICHT_ZURUECK, "B.epn", "zuv3.tmp", ""};
    // The journal was found and all counts are 0. The sentence then says that no file lies under
    // another name any more, which differs by one word and its meaning from the case where none
    // came back.
    JournalBericht nothingLeft = {};
    nothingLeft.gefunden = true;
    // The parts are joined in this order: opening, count, entries, step, deletion. This one ends
    // in a blank, as the count follows in the same line; the other parts bring a line feed or a
    // blank in front.
    const std::string killed =
        "zuvede.exe wurde w\xe4hrend einer Konvertierung in den Ordner C:\\Konvert\\M_DATA "
        "beendet (etwa im Task-Manager oder beim Abmelden); dabei lagen Dateien dieses Ordners "
        "kurz unter anderen Namen. ";
    const std::string nothingToDo =
        "\nAn den Dateien m\xfcssen Sie nichts tun. Konvertieren Sie die Teile noch einmal, denn "
        "die Konvertierung ist nicht zu Ende gekommen.";
    // The example in brackets is taken from the entry that is not back, zuv3.tmp and B.epn, so a
    // case that uses this step needs that entry in its record.
    const std::string renameByHand =
        "\nSchlie\xdf"
        "en Sie Programme, die diese Dateien ge\xf6"
        "ffnet haben, und benennen Sie dann jede Datei, die noch unter einem anderen Namen "
        "liegt, von Hand wieder in ihren Namen um (zuv3.tmp in B.epn). Konvertieren Sie die Teile "
        "dann noch einmal, denn die Konvertierung ist nicht zu Ende gekommen.";
    const std::string incomplete =
        "\n    0123.epn: wieder die Datei von vorher; die Datei der beendeten Konvertierung, "
        "vielleicht unvollst\xe4ndig, liegt jetzt unter zuv1.tmp";
    // Comes last, and only where an entry names a file of the ended conversion: "nothing back" has
    // no such entry and stops after the renaming.
    const std::string deleteAfter =
        " Danach k\xf6nnen Sie die Dateien der beendeten Konvertierung l\xf6schen.";
    struct {
        const char *how;
        // Refers to the records above instead of copying them; they live to the end of the test,
        // as the table does.
        const JournalBericht &b;
        std::string expected;
    } cases[] = {
        {"everything back", back,
         killed + "Eine Datei liegt wieder unter ihrem Namen." + nothingToDo},
        {"both back", bothBack,
         killed + "Beide Dateien liegen wieder unter ihrem Namen." + nothingToDo},
        {"all back, one beside its old file", allBack,
         killed + "Alle 3 Dateien liegen wieder unter ihrem Namen." + incomplete + nothingToDo +
             deleteAfter},
        {"some told", told,
         killed + "2 Dateien liegen wieder unter ihrem Namen." + incomplete +
             "\n    B.epn: nicht wieder unter ihrem Namen; die Datei liegt unter zuv3.tmp"
             "\n    ... und 4 weitere Dateien" +
             renameByHand + deleteAfter},
        {"one more than are named", oneMore,
         killed + "2 Dateien liegen wieder unter ihrem Namen." + incomplete +
             "\n    B.epn: nicht wieder unter ihrem Namen; die Datei liegt unter zuv3.tmp"
             "\n    ... und 1 weitere Datei" +
             renameByHand + deleteAfter},
        {"nothing back", stays,
         killed +
             "Keine Datei liegt wieder unter ihrem Namen."
             "\n    B.epn: nicht wieder unter ihrem Namen; die Datei liegt unter zuv3.tmp" +
             renameByHand},
        {"nothing left aside", nothingLeft,
         killed + "Keine Datei liegt mehr unter einem anderen Namen." + nothingToDo},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        meldeJournal(m, text(kFolder), c.b);
        EXPECT_EQ(textOf(m), c.expected) << c.how;
        EXPECT_EQ(jargonIn(textOf(m)), "") << c.how;
        // Fits the small counts used here. A case with 10 files would contain the same letters and
        // fail.
        EXPECT_EQ(textOf(m).find("0 Dateien"), std::string::npos) << c.how;
    }
}

TEST(Meldung, AJournalNotFollowedIsToldWithWhatStays) {
    JournalBericht hostile = {};
    hostile.gefunden = true;
    // Counts the journal's lines that were not followed, while gezeigt says how many of them are
    // kept in zeilen. Neither is a count of files, and with zurueck at 0 the text has no sentence
    // about files put back.
    hostile.nichtBefolgt = 2;
    hostile.gezeigt = 2;
    // The number of the line, its text as it stands in the journal, and the file that stays in the
    // folder because the line was not followed. The expected text quotes the line and then names
    // that file.
    hostile.zeilen[0] = {1, "zuv1d9f.tmp|..\\canary.txt", "zuv1d9f.tmp"};
    // An empty last field means that no file stays for this line, so the expected line stops after
    // the quotation.
    hostile.zeilen[1] = {2, "..\\zuvede.exe|0005.epn", ""};
    JournalBericht empty = {};
    empty.gefunden = true;
    empty.zurueck = 1;
    empty.nichtBefolgt = 1;
    empty.gezeigt = 1;
    // 3 is the line's own number in the journal, though it is the only one shown. An empty line
    // reads "leer" in place of empty quotation marks, and as no file stays the step says that
    // nothing needs doing.
    empty.zeilen[0] = {3, "", ""};
    JournalBericht both = {};
    both.gefunden = true;
    both.zurueck = 2;
    both.gemeldet = 1;
    both.eintrag[0] = {JOURNAL_NICHT_ZURUECK, "B.epn", "zuv3.tmp", ""};
    // Eight lines are counted but five are shown, so the list ends with 8 - 5 = 3 further ones. A
    // file not back and a file that stays come together here, and both steps are expected: the
    // renaming by hand first, then the opening of the files left.
    both.nichtBefolgt = 8;
    both.gezeigt = JOURNAL_ZEILEN_GEZEIGT;
    for (int i = 0; i < JOURNAL_ZEILEN_GEZEIGT; ++i)
        both.zeilen[i] = {i + 1, "Unsinn", ""};
    // Replaces the last of the five shown lines, so this one alone names a file that stays.
    both.zeilen[4] = {5, "zuv1da3.tmp|00", "zuv1da3.tmp"};
    JournalBericht refused = {};
    refused.gefunden = true;
    // The journal as a whole was turned down for its length, so no single line is counted or
    // quoted. abgelegt is the name it was set aside under.
    refused.abgelehnt = true;
    std::strcpy(refused.abgelegt, "zuv5.tmp");
    JournalBericht stuck = refused;
    // Without a name the journal still lies where it was. The text then says so, and the step is
    // to delete it or move it by hand.
    stuck.abgelegt[0] = '\0';
    // No blank at the end, because in the first case a line feed follows directly: no file is back
    // and none is told, so the sentence with the count is missing.
    const std::string opening = "zuvede.exe wurde w\xe4hrend einer Konvertierung in den Ordner "
                                "C:\\Konvert\\M_DATA beendet (etwa im Task-Manager oder beim "
                                "Abmelden); dabei lagen Dateien dieses Ordners kurz unter anderen "
                                "Namen.";
    // Goes between the count, "2 Zeilen" or "1 Zeile", and the verb, hence the blank at both ends.
    const std::string lines = " der Datei zuvede.$$$, in der zuvede.exe festh\xe4lt, welche "
                              "Dateien es w\xe4hrend einer Konvertierung kurz umbenennt, ";
    // The step for files that stay because their line was not followed. The request to convert
    // again comes behind it in the first case; in the third it already stands in the step before,
    // and this one closes the text on a line of its own.
    const std::string openStays = "\xd6"
                                  "ffnen Sie die Dateien, die weiter in diesem Ordner liegen: "
                                  "Geh\xf6rt eine zu einem Teil, benennen Sie sie von Hand in den "
                                  "Namen des Teils mit .epn um, sonst l\xf6schen Sie sie.";
    const std::string again = ", denn die Konvertierung ist nicht zu Ende gekommen.";
    // Stands in place of opening: for a journal that was turned down the text does not speak of a
    // conversion that was ended.
    const std::string tooLong =
        "Im Ordner C:\\Konvert\\M_DATA liegt eine Datei zuvede.$$$, l\xe4nger als jede, in der "
        "zuvede.exe festh\xe4lt, welche Dateien es w\xe4hrend einer Konvertierung kurz umbenennt. "
        "Sie ist nicht von zuvede.exe und wurde nicht befolgt, keine Datei wurde daf\xfcr "
        "verschoben.";
    struct {
        const char *how;
        const JournalBericht &b;
        std::string expected;
    } cases[] = {
        // No line followed: no count of files back, what stays is told with the lines.
        {"lines from outside", hostile,
         opening + "\n2 Zeilen" + lines +
             "sind unvollst\xe4ndig oder nicht von zuvede.exe; sie wurden nicht befolgt, die "
             "Dateien, die sie nennen, bleiben, wie sie sind:\n"
             "    Zeile 1: \x84zuv1d9f.tmp|..\\canary.txt\x93, zuv1d9f.tmp liegt weiter in diesem "
             "Ordner\n"
             "    Zeile 2: \x84..\\zuvede.exe|0005.epn\x93\n" +
             openStays + " Konvertieren Sie die Teile dann noch einmal" + again},
        {"an empty line, nothing stays", empty,
         opening + " Eine Datei liegt wieder unter ihrem Namen.\n1 Zeile" + lines +
             "ist unvollst\xe4ndig oder nicht von zuvede.exe; sie wurde nicht befolgt, die "
             "Dateien, die sie nennt, bleiben, wie sie sind:\n"
             "    Zeile 3: leer\n"
             "An den Dateien m\xfcssen Sie nichts tun. Konvertieren Sie die Teile noch einmal" +
             again},
        {"more lines than are shown, and a file told", both,
         opening +
             " 2 Dateien liegen wieder unter ihrem Namen.\n"
             "    B.epn: nicht wieder unter ihrem Namen; die Datei liegt unter zuv3.tmp\n8 Zeilen" +
             lines +
             "sind unvollst\xe4ndig oder nicht von zuvede.exe; sie wurden nicht befolgt, die "
             "Dateien, die sie nennen, bleiben, wie sie sind:\n"
             "    Zeile 1: \x84Unsinn\x93\n"
             "    Zeile 2: \x84Unsinn\x93\n"
             "    Zeile 3: \x84Unsinn\x93\n"
             "    Zeile 4: \x84Unsinn\x93\n"
             "    Zeile 5: \x84zuv1da3.tmp|00\x93, zuv1da3.tmp liegt weiter in diesem Ordner\n"
             "    ... und 3 weitere Zeilen\n"
             "Schlie\xdf"
             "en Sie Programme, die diese Dateien ge\xf6"
             "ffnet haben, und benennen Sie dann jede Datei, die noch unter einem anderen Namen "
             "liegt, von Hand wieder in ihren Namen um (zuv3.tmp in B.epn). Konvertieren Sie die "
             "Teile dann noch einmal" +
             again + "\n" + openStays},
        {"too long, set aside", refused,
         tooLong + " Sie liegt jetzt unter zuv5.tmp.\n\xd6"
                   "ffnen Sie die Dateien zuv\x85.tmp in diesem Ordner: Geh\xf6rt eine zu einem "
                   "Teil, benennen Sie sie von Hand in den Namen des Teils mit .epn um; die \xfc"
                   "brigen, auch zuv5.tmp, k\xf6nnen Sie l\xf6schen."},
        {"too long, still there", stuck,
         tooLong + " Sie liegt weiter dort.\nL\xf6schen Sie zuvede.$$$ in diesem Ordner oder "
                   "legen Sie die Datei in einen anderen Ordner und konvertieren Sie dann noch "
                   "einmal."},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        meldeJournal(m, text(kFolder), c.b);
        // The whole text is compared, so the line numbers, the quoted lines and the order of the
        // steps are all fixed, and a line from the journal must come out as it went in.
        EXPECT_EQ(textOf(m), c.expected) << c.how;
        EXPECT_EQ(jargonIn(textOf(m)), "") << c.how;
    }
}

TEST(Meldung, NumberedFilesOfNoListedPiece) {
    struct {
        // One file and several differ in more than the number: "deren Code" becomes "deren Codes",
        // and both verbs change as well. The step that follows is the same.
        int anzahl;
        const char *expected;
    } cases[] = {
        {1, "Im Ordner C:\\Konvert\\M_DATA hat pce2epn.exe eine Datei geschrieben, deren Code "
            "zu keinem Teil der Teileliste geh\xf6rt; sie hei\xdft weiter nach ihrem Code.\n"
            "Die Teileliste des Datenbereichs ist wohl unvollst\xe4ndig: W\xe4hlen Sie den "
            "Datenbereich noch einmal und konvertieren Sie dann noch einmal."},
        {33, "Im Ordner C:\\Konvert\\M_DATA hat pce2epn.exe 33 Dateien geschrieben, deren "
             "Codes zu keinem Teil der Teileliste geh\xf6ren; sie hei\xdf"
             "en weiter nach ihrem Code.\n"
             "Die Teileliste des Datenbereichs ist wohl unvollst\xe4ndig: W\xe4hlen Sie den "
             "Datenbereich noch einmal und konvertieren Sie dann noch einmal."},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        meldeFremdeNummern(m, text(kFolder), c.anzahl);
        EXPECT_EQ(textOf(m), c.expected) << c.anzahl;
    }
}

TEST(Meldung, EmptyFilesOnANearlyFullDriveTellItsFreeSpace) {
    // The step names the room left and the drive where to make room.
    struct {
        // In bytes: 512 reads "512 Byte", and 300 * 1024 = 307200 reads "300 KB".
        uint64_t frei;
        // Decides where to make room: "Laufwerk C:" for a folder with a drive letter, server and
        // share for one on the network.
        std::string folder;
        const char *heading;
    } cases[] = {
        {512, kFolder,
         "\nLeere Datei von pce2epn.exe, nur noch 512 Byte frei: Schaffen Sie auf Laufwerk C: "
         "Platz (l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte Dateien), und "
         "konvertieren Sie die Teile dann noch einmal.\n    T-14-0 (0100.epn leer)"},
        {300 * 1024, "\\\\server\\daten\\M_DATA",
         "\nLeere Datei von pce2epn.exe, nur noch 300 KB frei: Schaffen Sie auf "
         "\\\\server\\daten Platz (l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte "
         "Dateien), und konvertieren Sie die Teile dann noch einmal.\n"
         "    T-14-0 (0100.epn leer)"},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        // Told before the piece and the end call. The heading for empty files then names the room
        // left and asks to free some, in place of the usual advice to convert once more and check
        // the piece.
        meldePlatzKnapp(m, c.frei);
        meldeTeil(m, lit("T-14-0"), 6, code("0100"), TEIL_LEER, 0, lit(""));
        meldeTeileEnde(m, text(c.folder), 0, 1);
        const std::string t = textOf(m);
        // Only the group with its piece is looked for; the sentence with the counts before it is
        // left to the tests of the report.
        EXPECT_NE(t.find(c.heading), std::string::npos) << c.frei << "\n" << t;
    }
}

TEST(Meldung, CopyFailureNamesTheClipboardAndTheSystemsNumber) {
    Meldung m;
    meldungLeeren(m);
    meldeKopierenFehler(m, 1418);
    // The clipboard and the number in its bracket are fixed, the rest of the wording is free.
    EXPECT_NE(textOf(m).find("Zwischenablage"), std::string::npos) << textOf(m);
    EXPECT_NE(textOf(m).find("(Windows-Fehler 1418)."), std::string::npos) << textOf(m);
}
