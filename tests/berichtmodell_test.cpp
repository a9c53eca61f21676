// The pieces' report's model: its pieces grouped by their next steps and
// ordered, the cells of its columns, the next steps once each, the copies
// for the clipboard (text and HTML) and the message box form.
#include "BerichtModell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The stored length leaves out the NUL, and pos counts from 1, so the NUL is expected at length +
// 1. The string is built from the length, not up to the first NUL, so a stray NUL inside the text
// would still show in a comparison.
std::string textOf(const Meldung &m) {
    EXPECT_EQ(m.text.pos(m.length + 1), '\0') << "no NUL after the text";
    return std::string(m.text.ch, size_t(m.length));
}

std::string textOf(const BerichtFeld &f) {
    EXPECT_EQ(f.text.pos(f.length + 1), '\0') << "no NUL after the cell";
    return std::string(f.text.ch, size_t(f.length));
}

// Copies exactly four characters and no NUL, so the argument must have at least four.
TextField<4> code(const char *c) {
    TextField<4> t;
    std::memcpy(t.ch, c, 4);
    return t;
}

// Passes the length along with the characters, so control characters inside a name get through to
// the report.
Text text(const std::string &s) {
    return Text{s.data(), int32_t(s.size())};
}

const std::string kFolder = "C:\\Konvert\\M_DATA";

// Makes a report of one piece and returns that piece's entry, for tests that look at single cells.
// The reason must not be TEIL_OK, as such a piece gets no entry and the count below would be 0.
BerichtTeil berichtTeilVon(const TeilGrund &grund, const int32_t &systemCode, const char *ablage,
                           const bool &hatteDatei) {
    Bericht b;
    // EXPECT and not ASSERT: a googletest ASSERT returns without a value and so can't be used in a
    // function that returns one.
    EXPECT_TRUE(berichtAnlegen(b, 1));
    berichtTeil(b, 7, lit("VORDERTEIL"), 10, code("0123"), grund, systemCode,
                Text{ablage, int32_t(std::strlen(ablage))}, hatteDatei);
    EXPECT_EQ(b.anzahl, 1);
    // The entry is copied out before the report is released, because releasing it gives up the
    // array that teile points to.
    const BerichtTeil t = b.teile[0];
    berichtFreigeben(b);
    return t;
}

std::string feldVon(const BerichtTeil &t, const BerichtSpalte &spalte) {
    BerichtFeld f;
    berichtFeld(f, t, spalte);
    return textOf(f);
}

} // namespace

TEST(BerichtModell, SaysWhatHappenedInAFewWords) {
    // Why the piece did not end under its name, and the file where its new
    // file lies now.
    struct {
        // The reason picks the words and also which file the last column names: the piece's code
        // with ".epn", its name with ".epn" for TEIL_LEER_UMBENANNT, or nothing where no new file
        // is left.
        TeilGrund grund;
        // Matters for TEIL_UMBENENNEN_FEHLER: 32 and 33 share one wording, 5 and 112 have their
        // own, and another number such as 87 gets the general sentence. The number itself is shown
        // in each of them.
        int32_t systemCode;
        // The name under which the new file was put aside. Where it is given it takes the place of
        // "0123.epn" in the file column, while the words for the reason stay the same.
        const char *ablage;
        bool hatteDatei;
        // Some literals are cut in two after a hex escape. The escape takes in each hex digit that
        // follows, so an "f" right after \xf6 would become part of the number; the cut ends it.
        const char *was;
        const char *datei;
    } cases[] = {
        {TEIL_CODE_BEFEHLSZEILE, 0, "", false, "Code ung\xfcltig", ""},
        {TEIL_CODE_ABGELEHNT, 0, "", false, "Code ung\xfcltig", ""},
        {TEIL_CODE_DOPPELT, 0, "", false, "Code doppelt", ""},
        {TEIL_CODE_DOPPELT, 0, "zuv1a2b.tmp", false, "Code doppelt", "zuv1a2b.tmp"},
        {TEIL_KEINE_DATEI, 0, "", false, "pce2epn.exe hat keine Datei erzeugt", ""},
        {TEIL_KEINE_DATEI, 0, "", true, "pce2epn.exe hat keine Datei erzeugt, die bisherige bleibt",
         ""},
        {TEIL_KEINE_NEUE_DATEI, 0, "", false,
         "pce2epn.exe hat keine neue Datei erzeugt (0123.epn ist von fr\xfcher)", ""},
        {TEIL_ABGEBROCHEN, 0, "", false, "beim Abbrechen unfertig", "0123.epn"},
        {TEIL_ABGEBROCHEN_WEG, 0, "", false, "beim Abbrechen unfertig, gel\xf6scht", ""},
        {TEIL_ABGEBROCHEN_LEER, 0, "", false, "beim Abbrechen ohne neue Datei", ""},
        {TEIL_ABGEBROCHEN_LEER, 0, "", true, "beim Abbrechen ohne neue Datei, die bisherige bleibt",
         ""},
        {TEIL_LEER, 0, "", false, "pce2epn.exe hat eine leere Datei geschrieben", "0123.epn"},
        {TEIL_LEER_UMBENANNT, 0, "", false, "pce2epn.exe hat eine leere Datei geschrieben",
         "VORDERTEIL.epn"},
        {TEIL_LEER_WEG, 0, "", false, "pce2epn.exe hat eine leere Datei geschrieben, gel\xf6scht",
         ""},
        {TEIL_NAME_ABGELEHNT, 0, "", false, "Name als Dateiname ung\xfcltig", "0123.epn"},
        {TEIL_NAME_ABGELEHNT, 0, "zuv1a2b.tmp", false, "Name als Dateiname ung\xfcltig",
         "zuv1a2b.tmp"},
        {TEIL_NAME_DOPPELT, 0, "", false, "Name doppelt", "0123.epn"},
        {TEIL_NAME_BELEGT, 0, "", true, "Name schon von einer anderen Datei belegt", "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 32, "", false,
         "Datei in einem anderen Programm ge\xf6"
         "ffnet (Windows-Fehler 32)",
         "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 33, "", false,
         "Datei in einem anderen Programm ge\xf6"
         "ffnet (Windows-Fehler 33)",
         "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 5, "", false,
         "keine Berechtigung f\xfcr die Datei (Windows-Fehler 5)", "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 112, "", false, "Laufwerk voll (Windows-Fehler 112)", "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 87, "", false,
         "Ablegen unter dem Namen nicht m\xf6glich (Windows-Fehler 87)", "0123.epn"},
        {TEIL_ABGELEGT, 0, "zuv1a2b.tmp", true, "liegt unter einem anderen Namen", "zuv1a2b.tmp"},
        {TEIL_NAME_KURZ, 0, "", false, "Name schon von einer anderen Datei belegt", "0123.epn"},
    };
    for (const auto &c : cases) {
        const BerichtTeil t = berichtTeilVon(c.grund, c.systemCode, c.ablage, c.hatteDatei);
        EXPECT_EQ(feldVon(t, SPALTE_TEIL), "VORDERTEIL") << c.grund;
        EXPECT_EQ(feldVon(t, SPALTE_CODE), "0123") << c.grund;
        EXPECT_EQ(feldVon(t, SPALTE_WAS), c.was) << c.grund << ", had a file: " << c.hatteDatei;
        EXPECT_EQ(feldVon(t, SPALTE_DATEI), c.datei) << c.grund << ", aside: " << c.ablage;
        // The words about the earlier file may appear only when the piece had one. The reverse
        // does not hold: TEIL_NAME_BELEGT is given one and does not mention it.
        if (!c.hatteDatei) {
            EXPECT_EQ(feldVon(t, SPALTE_WAS).find("bisherige"), std::string::npos) << c.grund;
        }
        // Words that the reader of the report is not to meet. "(Fehler" with its bracket refuses a
        // bare error number but lets "(Windows-Fehler 32)" pass.
        for (const char *jargon :
             {"umbenannt", "Hilfsname", "Kurzname", "beiseite", "(Fehler", "erhalten"}) {
            EXPECT_EQ(feldVon(t, SPALTE_WAS).find(jargon), std::string::npos)
                << c.grund << ": " << jargon;
        }
    }
    // Every reason has words of its own.
    for (int g = 1; g < TEIL_GRUENDE; ++g)
        EXPECT_NE(feldVon(berichtTeilVon(TeilGrund(g), 32, "", false), SPALTE_WAS), "") << g;
    // A piece without a name, and one whose name fills its field.
    const struct {
        // A name field of 20 characters, as the calls below pass that length; h says how many of
        // them count. With h = 0 the cell shows a substitute text instead of blanks, and with h =
        // 20 no blank is left behind the name to mark its end.
        const char *field;
        int32_t h;
        const char *teil;
    } names[] = {
        {"                    ", 0, "(ohne Namen)"},
        {"VORDERTEIL-LINKS-OBN", 20, "VORDERTEIL-LINKS-OBN"},
    };
    for (const auto &n : names) {
        Bericht b;
        ASSERT_TRUE(berichtAnlegen(b, 1));
        berichtTeil(b, 1, Text{n.field, 20}, n.h, code("0100"), TEIL_KEINE_DATEI, 0, lit(""),
                    false);
        EXPECT_EQ(feldVon(b.teile[0], SPALTE_TEIL), n.teil) << n.field;
        berichtFreigeben(b);
    }
    // In the order of the BerichtSpalte values, since the loop turns the index into the column.
    const char *titles[BERICHT_SPALTEN] = {"Teil", "Code", "Grund", "Datei"};
    for (int s = 0; s < BERICHT_SPALTEN; ++s)
        EXPECT_STREQ(berichtSpaltenTitel(BerichtSpalte(s)), titles[s]) << s;
}

TEST(BerichtModell, NamesTheCauseAndTheOtherPieceOrFile) {
    // A name that is no file name says what it holds; a name or code that
    // another piece has names that piece; a name another file holds names
    // that file.
    struct {
        std::string name;
        TeilGrund grund;
        // nullptr and "" mean different things: with nullptr no other piece is reported and the
        // words stay plain, with "" another piece is reported that has no name, and the cell says
        // so.
        const char *anderer; // the other piece's name, nullptr: none known
        // Empty in the rows that know no such file. It is handed to the report all the same, and
        // an empty name must leave the words as they are.
        const char *belegt;  // the file that holds the name
        const char *was;
    } cases[] = {
        {"A/B", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name enth\xe4lt \x84/\x93, das in Dateinamen nicht erlaubt ist"},
        {"Teil 1:2", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name enth\xe4lt \x84:\x93, das in Dateinamen nicht erlaubt ist"},
        {"Tab\there", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name enth\xe4lt einen Tabulator, der in Dateinamen nicht erlaubt ist"},
        {"Zwei\nZeilen", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name enth\xe4lt einen Zeilenumbruch, der in Dateinamen nicht erlaubt ist"},
        {"a\x01", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name enth\xe4lt ein unsichtbares Zeichen, das in Dateinamen nicht erlaubt ist"},
        {"..", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name nur aus Punkten, als Dateiname nicht erlaubt"},
        {"Con.txt", TEIL_NAME_ABGELEHNT, nullptr, "",
         "Name ist unter Windows einem Ger\xe4t vorbehalten"},
        {"VORDERTEIL", TEIL_NAME_DOPPELT, "Vorderteil", "",
         "Name doppelt (auch Teil \x84Vorderteil\x93, Code \x84"
         "0456\x93)"},
        {"VORDERTEIL", TEIL_NAME_DOPPELT, nullptr, "", "Name doppelt"},
        {"VORDERTEIL", TEIL_CODE_DOPPELT, "AERMEL", "",
         "Code doppelt (auch Teil \x84"
         "AERMEL\x93)"},
        {"VORDERTEIL", TEIL_CODE_DOPPELT, "", "", "Code doppelt (auch ein Teil ohne Namen)"},
        {"VORD~00F", TEIL_NAME_KURZ, nullptr, "VORDERTEIL-LINKS.epn",
         "Name schon von einer anderen Datei belegt (\x84VORDERTEIL-LINKS.epn\x93)"},
    };
    for (const auto &c : cases) {
        Bericht b;
        // Without its array the report can take no piece, so the test ends here.
        ASSERT_TRUE(berichtAnlegen(b, 1));
        berichtTeil(b, 3, text(c.name), int32_t(c.name.size()), code("0123"), c.grund, 0, lit(""),
                    false);
        // This call and the next one name no piece to which they belong, so they come after
        // berichtTeil has made the entry. For a double name the cell gives the other piece's name
        // and code; for a double code it gives the name alone.
        if (c.anderer != nullptr)
            berichtAnderesTeil(b, Text{c.anderer, int32_t(std::strlen(c.anderer))},
                               int32_t(std::strlen(c.anderer)), code("0456"));
        berichtBelegtVon(b, Text{c.belegt, int32_t(std::strlen(c.belegt))});
        ASSERT_EQ(b.anzahl, 1);
        EXPECT_EQ(feldVon(b.teile[0], SPALTE_WAS), c.was) << c.name;
        berichtFreigeben(b);
    }
    // The longest other file's name the plan keeps, whole in the cell.
    const std::string longName(64, 'L');
    Bericht b;
    ASSERT_TRUE(berichtAnlegen(b, 1));
    berichtTeil(b, 1, lit("L~1"), 3, code("0123"), TEIL_NAME_KURZ, 0, lit(""), false);
    // The finished cell has 43 characters up to the bracket, the two quotes, the 64 of the name
    // and the closing bracket: 110, and a NUL behind them. A smaller cell would cut the name or
    // lose the bracket.
    berichtBelegtVon(b, text(longName));
    EXPECT_EQ(feldVon(b.teile[0], SPALTE_WAS),
              "Name schon von einer anderen Datei belegt (\x84" + longName + "\x93)");
    berichtFreigeben(b);
}

TEST(BerichtModell, GroupsItsPiecesAndNamesEachStepOnce) {
    // Every reason is in exactly one group, and the group's table holds it.
    for (int g = 1; g < TEIL_GRUENDE; ++g) {
        // Must be below BERICHT_GRUPPEN, which is the answer for a reason without a group. A new
        // reason that is put in no group fails here.
        const BerichtGruppe k = berichtGruppe(TeilGrund(g));
        ASSERT_LT(k, BERICHT_GRUPPEN) << "reason " << g << " is in no group";
        // Counts instead of stopping at the first match, so a reason entered in two groups, or
        // twice in one, shows as 2.
        int held = 0;
        for (int j = 0; j < BERICHT_GRUPPEN; ++j)
            for (const TeilGrund r : berichtGruppenGruende[j])
                held += r == TeilGrund(g) ? 1 : 0;
        EXPECT_EQ(held, 1) << "reason " << g;
    }
    // A piece that went well has no next step, so it gets the value one past the last group.
    EXPECT_EQ(berichtGruppe(TEIL_OK), BERICHT_GRUPPEN);
    Bericht b;
    ASSERT_TRUE(berichtAnlegen(b, 6));
    // In table order: the pieces come out grouped by their next step.
    const struct {
        // Six characters in each row, as the call below passes that length as a fixed number.
        const char *name;
        TeilGrund grund;
    } pieces[] = {
        {"NAME-1", TEIL_NAME_DOPPELT},   {"KEIN-1", TEIL_KEINE_DATEI},
        {"CODE-1", TEIL_CODE_DOPPELT},   {"KEIN-2", TEIL_KEINE_NEUE_DATEI},
        {"NAME-2", TEIL_NAME_ABGELEHNT},
    };
    int32_t index = 0;
    for (const auto &p : pieces)
        berichtTeil(b, ++index, Text{p.name, 6}, 6, code("0100"), p.grund, 0, lit(""), false);
    // Offered to the report like the others but not taken in, so the count stays at 5 and the
    // caller may pass on its pieces without sorting them first.
    berichtTeil(b, 9, lit("OK"), 2, code("0101"), TEIL_OK, 0, lit(""), false);
    EXPECT_EQ(b.anzahl, 5) << "a piece that ended under its name is no report's";
    // Puts the entries in order and writes the heading, so it has to follow the last berichtTeil.
    // The number not converted is reckoned from the two counts, 24 - 19 = 5, not from the entries.
    berichtAbschliessen(b, text(kFolder), 19, 24);
    const std::string heading = "19 von 24 Teilen wurden konvertiert, 5 nicht (Liste unten). Die "
                                "Dateien liegen im Ordner C:\\Konvert\\M_DATA.";
    EXPECT_EQ(textOf(b.kopf), heading);
    // The pieces' numbers after sorting: first the code's group (3), then the missing files (2,
    // 4), then the names (1, 5). Within a group the order of the table is kept, although pieces 1
    // and 5 have different reasons.
    const int32_t order[] = {3, 2, 4, 1, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.teile[i].index, order[i]) << i;
    Meldung steps;
    meldungLeeren(steps);
    berichtSchritte(steps, b);
    // Five pieces, but three lines: the step belongs to the group, so KEIN-1 and KEIN-2 share one
    // although their reasons differ. The lines stand in the order of the sorted list.
    const std::string stepLines[] = {
        "Code ung\xfcltig oder doppelt: \xc4ndern Sie den Code in der Gerber-Software und "
        "konvertieren Sie dann noch einmal.",
        "Keine Datei von pce2epn.exe: Pr\xfc"
        "fen Sie das Teil in der Gerber-Software und konvertieren Sie dann noch einmal.",
        "Name ung\xfcltig oder belegt: Benennen Sie das Teil in der Gerber-Software um und "
        "konvertieren Sie dann noch einmal."};
    EXPECT_EQ(textOf(steps), stepLines[0] + "\n" + stepLines[1] + "\n" + stepLines[2]);
    // The clipboard's text: the heading, a blank line, the columns' titles,
    // one piece a line, a blank line, the steps.
    const int32_t n = berichtKopie(b, nullptr, 0);
    // The call without a buffer has returned the length without the NUL, so one more byte is
    // needed. The 'x' filling keeps a NUL that was not written from being mistaken for one that
    // was.
    std::vector<char> copy(size_t(n) + 1, 'x');
    EXPECT_EQ(berichtKopie(b, copy.data(), n + 1), n);
    // Each row has its three tabs even where the last cell is empty, so a row without a file ends
    // in a tab before the line break. Lines end in CR LF here, the last one too, while the steps
    // on their own are parted by a single LF.
    EXPECT_EQ(std::string(copy.data()),
              heading +
                  "\r\n"
                  "\r\n"
                  "Teil\tCode\tGrund\tDatei\r\n"
                  "CODE-1\t0100\tCode doppelt\t\r\n"
                  "KEIN-1\t0100\tpce2epn.exe hat keine Datei erzeugt\t\r\n"
                  "KEIN-2\t0100\tpce2epn.exe hat keine neue Datei erzeugt (0100.epn ist "
                  "von fr\xfcher)\t\r\n"
                  "NAME-1\t0100\tName doppelt\t0100.epn\r\n"
                  "NAME-2\t0100\tName als Dateiname ung\xfcltig\t0100.epn\r\n"
                  "\r\n" +
                  stepLines[0] + "\r\n" + stepLines[1] + "\r\n" + stepLines[2] + "\r\n");
    // Too little room: cut, and still ended by a NUL.
    char small[8];
    // The full length comes back even when the text is cut, so a caller can tell by comparing it
    // with the room it gave. Of the 8 bytes, seven hold text and the last the NUL.
    EXPECT_EQ(berichtKopie(b, small, sizeof small), n);
    EXPECT_STREQ(small, "19 von ");
    // The message box form, when the window cannot be had: the heading, then
    // each group's step with its pieces.
    Meldung box;
    meldungLeeren(box);
    // The box has no table, so each piece's line carries what its step leaves open. In the names'
    // group it puts NAME-2 before NAME-1, unlike the list: here the pieces follow their reason and
    // not the order of the table.
    berichtAlsMeldung(box, b);
    EXPECT_EQ(textOf(box), heading + "\n\n" + stepLines[0] +
                               "\n"
                               "    CODE-1 (Code \x84"
                               "0100\x93 doppelt)\n" +
                               stepLines[1] +
                               "\n"
                               "    KEIN-1 (Code \x84"
                               "0100\x93)\n"
                               "    KEIN-2 (0100.epn von fr\xfcher)\n" +
                               stepLines[2] +
                               "\n"
                               "    NAME-2 (0100.epn)\n"
                               "    NAME-1 (0100.epn, Name doppelt)");
    berichtFreigeben(b);
    // The pointer is cleared on release, and the same report is set up afresh in the loop further
    // down.
    EXPECT_EQ(b.teile, nullptr);

    // The heading says what the list shows: how many were converted, how
    // many not, and the folder.
    struct {
        // The two counts alone choose the wording. They decide between none, some and all, between
        // "wurde" and "wurden", and whether a single piece is called "Das Teil". With both counts
        // equal the list can still ask for something to be done, so the heading points to it.
        int konvertiert, gesamt;
        const char *heading;
    } headings[] = {
        {0, 40,
         "Keines der 40 Teile wurde konvertiert (Liste unten). Die Dateien liegen im "
         "Ordner C:\\Konvert\\M_DATA."},
        {0, 1,
         "Das Teil wurde nicht konvertiert (Liste unten). Die Dateien liegen im Ordner "
         "C:\\Konvert\\M_DATA."},
        {1, 30,
         "1 von 30 Teilen wurde konvertiert, 29 nicht (Liste unten). Die Dateien liegen im "
         "Ordner C:\\Konvert\\M_DATA."},
        {3, 30,
         "3 von 30 Teilen wurden konvertiert, 27 nicht (Liste unten). Die Dateien liegen "
         "im Ordner C:\\Konvert\\M_DATA."},
        {3, 3,
         "Alle 3 Teile wurden konvertiert; die Liste unten sagt, was noch zu tun ist. Die "
         "Dateien liegen im Ordner C:\\Konvert\\M_DATA."},
        {1, 1,
         "Das Teil wurde konvertiert; die Liste unten sagt, was noch zu tun ist. Die Dateien "
         "liegen im Ordner C:\\Konvert\\M_DATA."},
    };
    for (const auto &h : headings) {
        ASSERT_TRUE(berichtAnlegen(b, 1));
        // No piece has been entered in this report; the heading is made from the counts and the
        // folder and does not need any.
        berichtAbschliessen(b, text(kFolder), h.konvertiert, h.gesamt);
        EXPECT_EQ(textOf(b.kopf), h.heading) << h.konvertiert << " of " << h.gesamt;
        Meldung copied;
        meldungLeeren(copied);
        // The confirmation after copying repeats the heading and adds one line, so the text on
        // display keeps what it said before.
        berichtKopfKopiert(copied, b.kopf);
        EXPECT_EQ(textOf(copied),
                  std::string(h.heading) + "\nBericht in die Zwischenablage kopiert.");
        berichtFreigeben(b);
    }
}

TEST(BerichtModell, StepsOnANearlyFullDrive) {
    struct {
        // In bytes. Below 1024 it is shown as such, above that in KB of 1024 bytes: 5 * 1024 gives
        // "5 KB" and 300 * 1024 gives "300 KB".
        uint64_t frei;
        // The step names the place that needs room, taken from the front of the folder: the drive
        // with its colon, or for a network path the server and the share, without the folder below
        // them.
        const char *folder;
        const char *expected;
    } cases[] = {
        {512, "C:\\Konvert\\M_DATA",
         "Leere Datei von pce2epn.exe, nur noch 512 Byte frei: Schaffen Sie auf Laufwerk C: Platz "
         "(l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte Dateien), und konvertieren Sie "
         "die Teile dann noch einmal."},
        {5 * 1024, "D:\\M_DATA",
         "Leere Datei von pce2epn.exe, nur noch 5 KB frei: Schaffen Sie auf Laufwerk D: Platz "
         "(l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte Dateien), und konvertieren Sie "
         "die Teile dann noch einmal."},
        {300 * 1024, "\\\\server\\daten\\M_DATA",
         "Leere Datei von pce2epn.exe, nur noch 300 KB frei: Schaffen Sie auf \\\\server\\daten "
         "Platz (l\xf6schen oder verschieben Sie nicht mehr ben\xf6tigte Dateien), und "
         "konvertieren Sie die Teile dann noch einmal."},
    };
    for (const auto &c : cases) {
        Bericht b;
        ASSERT_TRUE(berichtAnlegen(b, 1));
        berichtTeil(b, 1, lit("A"), 1, code("0100"), TEIL_LEER, 0, lit(""), false);
        // The lack of space belongs to the report as a whole and not to a piece. Together with an
        // empty file as the reason it leads to the step about making room.
        b.platzKnapp = true;
        b.freiBytes = c.frei;
        // Has to come before the steps are asked for: berichtSchritte gets just the report, and
        // this is the call that hands over the folder whose drive it names.
        berichtAbschliessen(b, Text{c.folder, int32_t(std::strlen(c.folder))}, 0, 1);
        Meldung steps;
        meldungLeeren(steps);
        berichtSchritte(steps, b);
        EXPECT_EQ(textOf(steps), c.expected) << c.frei;
        berichtFreigeben(b);
    }
}

namespace {

// The copy of a report with the pieces given (name, code, reason), in the
// text form or the HTML form.
struct Stueck {
    // Kept as a std::string so that a name can hold tabs, line breaks and other control characters
    // with its true length.
    std::string name;
    // Exactly four characters, as code() copies four and does not look for an end.
    const char *code;
    TeilGrund grund;
};

// Both forms work in two passes, first measured without a buffer and then written into one of that
// size, and both passes must give the same length. The pieces are all entered as not converted, so
// the heading starts with "Keines" or, for one piece, "Das Teil".
std::string kopieVon(const std::vector<Stueck> &stuecke, const bool &html) {
    Bericht b;
    EXPECT_TRUE(berichtAnlegen(b, int32_t(stuecke.size())));
    int32_t index = 0;
    for (const Stueck &s : stuecke)
        berichtTeil(b, ++index, text(s.name), int32_t(s.name.size()), code(s.code), s.grund, 0,
                    lit(""), false);
    berichtAbschliessen(b, text(kFolder), 0, int32_t(stuecke.size()));
    const int32_t n = html ? berichtHtml(b, nullptr, 0) : berichtKopie(b, nullptr, 0);
    std::vector<char> out(size_t(n) + 1, 'x');
    EXPECT_EQ(html ? berichtHtml(b, out.data(), n + 1) : berichtKopie(b, out.data(), n + 1), n);
    // The buffer was filled with 'x', so a NUL in the last byte was written by the copy itself.
    EXPECT_EQ(out[size_t(n)], '\0');
    berichtFreigeben(b);
    return std::string(out.data(), size_t(n));
}

// The lines of a text that ends them in CR LF; a lone CR or LF is a fault.
std::vector<std::string> zeilenVon(const std::string &t) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = t.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(t.substr(at, end - at));
    // After the last CR LF the next start must be the end of the text. For "a\r\n\r\n" it goes
    // from 0 to 3 to 5, which is the size, and gives the lines "a" and "".
    EXPECT_EQ(at, t.size()) << "the text does not end in CR LF";
    for (const std::string &l : lines)
        EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "a line break in: " << l;
    return lines;
}

// The number after `key` in the HTML form's header, -1 when none.
long kopfZahl(const std::string &html, const std::string &key) {
    // The CR LF in front ties the key to the start of a line. The first line of the header has
    // none before it and so can't be found this way; the tests compare it directly.
    const size_t at = html.find("\r\n" + key + ":");
    if (at == std::string::npos)
        return -1;
    // Skips the CR LF, the key and the colon, which is the key's length and 3. For StartHTML,
    // found at 11, the digits begin at 11 + 9 + 3 = 23. Leading zeros do no harm, as stol reads
    // base 10 unless told otherwise.
    return std::stol(html.substr(at + key.size() + 3, 10));
}

// The cells' texts of the HTML form, row by row, as a reader of HTML gets
// them: the markup and the blanks' spans dropped, the escapes read.
std::vector<std::vector<std::string>> zellenVon(const std::string &fragment) {
    std::vector<std::vector<std::string>> rows;
    for (size_t tr = fragment.find("<tr>"); tr != std::string::npos;
         tr = fragment.find("<tr>", tr + 1)) {
        rows.emplace_back();
        const size_t end = fragment.find("</tr>", tr);
        // The bound at the row's end keeps the search from running on into the next row and
        // counting its cells here.
        for (size_t td = fragment.find("<td", tr); td != std::string::npos && td < end;
             td = fragment.find("<td", td + 1)) {
            const size_t open = fragment.find('>', td) + 1;
            const std::string inner = fragment.substr(open, fragment.find("</td>", open) - open);
            std::string cell;
            for (size_t i = 0; i < inner.size();) {
                // A "<" that belongs to a name arrives escaped, so a bare one starts a tag, and
                // the text goes on after the next ">".
                if (inner[i] == '<') {
                    i = inner.find('>', i) + 1;
                    continue;
                }
                // The four escapes expected are turned back; another one becomes "?", which then
                // differs from the cell the test expects instead of passing unnoticed.
                if (inner[i] == '&') {
                    const size_t semi = inner.find(';', i);
                    const std::string entity = inner.substr(i, semi + 1 - i);
                    cell += entity == "&amp;"    ? "&"
                            : entity == "&lt;"   ? "<"
                            : entity == "&gt;"   ? ">"
                            : entity == "&quot;" ? "\""
                                                 : "?";
                    i = semi + 1;
                    continue;
                }
                cell += inner[i++];
            }
            rows.back().push_back(cell);
        }
    }
    return rows;
}

} // namespace

TEST(BerichtModell, TheCopyKeepsEveryCellInItsColumn) {
    // A tab or a line break in a name becomes a blank: no cell moves to
    // another column or line. A name that a spreadsheet would read as a
    // formula stays as the window shows it.
    struct {
        std::string name;
        // Each control character becomes one blank, so the cell is as long as the name: CR LF
        // gives two blanks, and a CR at the end leaves a blank at the end.
        std::string cell;
    } cases[] = {
        {"Tab\there", "Tab here"},
        {"Zwei\r\nZeilen", "Zwei  Zeilen"},
        {"Ende\r", "Ende "},
        {"Neu\nLinie", "Neu Linie"},
        {"=1+1", "=1+1"},
        {"@SUMME(A1)", "@SUMME(A1)"},
        {"-2", "-2"},
        {"+49 Teil", "+49 Teil"},
        {"Nul\x01", "Nul "},
    };
    for (const auto &c : cases) {
        // One piece makes six lines: the heading, an empty line, the titles, the piece, an empty
        // line and its step. The reason is the one handed in and is not worked out again, so "-2"
        // is reported here as well although nothing in it is forbidden.
        const std::vector<std::string> lines =
            zeilenVon(kopieVon({{c.name, "0921", TEIL_NAME_ABGELEHNT}}, false));
        ASSERT_EQ(lines.size(), 6u) << c.name;
        EXPECT_EQ(lines[1], "") << c.name;
        EXPECT_EQ(lines[2], "Teil\tCode\tGrund\tDatei") << c.name;
        const std::string row = lines[3];
        // The 6 is the code's four characters with the tab before and after it. Taking the piece
        // from the line's start shows that nothing stands before the name, such as an apostrophe
        // against formulas.
        EXPECT_EQ(row.substr(0, c.cell.size() + 6), c.cell + "\t0921\t") << c.name;
        // Four columns need three tabs. One more would mean that a tab of the name had got through
        // and moved the cells behind it.
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 3) << c.name << ": " << row;
        EXPECT_EQ(row.substr(row.rfind('\t')), "\t0921.epn") << c.name;
        EXPECT_EQ(lines[4], "") << c.name;
        EXPECT_EQ(lines[5].find("Name ung\xfcltig oder belegt: "), 0u) << c.name;
    }
}

TEST(BerichtModell, TheHtmlFormIsATableOfTextCellsInUtf8) {
    // Each name tests something else: a formula, markup characters, bytes above 0x7F with two
    // blanks in a row, and a blank at the start with a tab behind it. The codes begin with zeros,
    // which a spreadsheet would drop from a number. The three equal reasons come first, so sorting
    // leaves the order as it is here.
    const std::vector<Stueck> stuecke = {
        {"=1+1", "0921", TEIL_KEINE_DATEI},
        {"<b>A&B\"", "0007", TEIL_KEINE_DATEI},
        {"\xc4RMEL  \x80", "0100", TEIL_KEINE_DATEI},
        {" Tab\there", "0200", TEIL_NAME_ABGELEHNT},
    };
    const std::string html = kopieVon(stuecke, true);
    // The header and its byte offsets.
    ASSERT_EQ(html.find("Version:0.9\r\nStartHTML:"), 0u) << html;
    const long startHtml = kopfZahl(html, "StartHTML");
    const long endHtml = kopfZahl(html, "EndHTML");
    const long startFragment = kopfZahl(html, "StartFragment");
    const long endFragment = kopfZahl(html, "EndFragment");
    // Fits numbers of ten digits in the header: its lines take 13, 22, 20, 26 and 24 bytes with
    // their CR LF, together 105. The fixed width lets the numbers be filled in without moving what
    // they point to.
    ASSERT_EQ(startHtml, 105) << html;
    EXPECT_EQ(html.find("<html>"), size_t(startHtml));
    // Offsets count bytes of the UTF-8 text, and the end is the text's length without the closing
    // NUL.
    EXPECT_EQ(endHtml, long(html.size()));
    // The order is checked first because the substrings below are cut with these offsets; a
    // negative or swapped one would ask for a place outside the text.
    ASSERT_GT(startFragment, startHtml);
    ASSERT_GT(endFragment, startFragment);
    ASSERT_LE(endFragment, endHtml);
    // The fragment lies between the two markers and does not include them: 20 characters of the
    // opening one end where it starts, and the 18 of the closing one begin where it ends.
    EXPECT_EQ(html.substr(size_t(startFragment) - 20, 20), "<!--StartFragment-->");
    EXPECT_EQ(html.substr(size_t(endFragment), 18), "<!--EndFragment-->");
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    const std::string fragment =
        html.substr(size_t(startFragment), size_t(endFragment - startFragment));
    // Every cell a text cell, for Excel and for LibreOffice Calc.
    const std::string textCell = "<td style='mso-number-format:\"\\@\"' sdnum=\"1031;0;@\">";
    size_t cells = 0;
    for (size_t at = fragment.find("<td"); at != std::string::npos;
         at = fragment.find("<td", at + 1), ++cells)
        EXPECT_EQ(fragment.substr(at, textCell.size()), textCell) << cells;
    // Row for row and cell for cell as the text form, in UTF-8.
    const std::vector<std::vector<std::string>> rows = zellenVon(fragment);
    // Heading, empty row, titles, four pieces, empty row and two steps make 10. The piece rows
    // have four cells and the others one, which gives the 25 cells counted next.
    ASSERT_EQ(rows.size(), 10u) << fragment;
    EXPECT_EQ(cells, 1 + 1 + 4 * 5 + 1 + 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{
                           "Keines der 4 Teile wurde konvertiert (Liste unten). Die Dateien "
                           "liegen im Ordner C:\\Konvert\\M_DATA."}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{""}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Teil", "Code", "Grund", "Datei"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"=1+1", "0921",
                                                 "pce2epn.exe hat keine Datei erzeugt", ""}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"<b>A&B\"", "0007",
                                                 "pce2epn.exe hat keine Datei erzeugt", ""}));
    // The byte 0xC4 becomes the two bytes C3 84, and 0x80 becomes the three bytes of the euro
    // sign. The two blanks between them have to come through as two.
    EXPECT_EQ(rows[5], (std::vector<std::string>{"\xc3\x84RMEL  \xe2\x82\xac", "0100",
                                                 "pce2epn.exe hat keine Datei erzeugt", ""}));
    EXPECT_EQ(rows[6], (std::vector<std::string>{
                           " Tab here", "0200",
                           "Name enth\xc3\xa4lt einen Tabulator, der in Dateinamen nicht erlaubt "
                           "ist",
                           "0200.epn"}));
    EXPECT_EQ(rows[7], (std::vector<std::string>{""}));
    EXPECT_EQ(rows[8][0].find("Keine Datei von pce2epn.exe: Pr\xc3\xbc"
                              "fen Sie"),
              0u);
    EXPECT_EQ(rows[9][0].find("Name ung\xc3\xbcltig oder belegt: "), 0u);
    // Nothing of the name is markup: its "<" and "&" are escaped.
    EXPECT_EQ(fragment.find("<b>"), std::string::npos);
    // Checked in the raw fragment, since the cells read above have their escapes turned back and
    // would not show whether the name had been written as markup.
    EXPECT_NE(fragment.find("&lt;b&gt;A&amp;B&quot;"), std::string::npos);
    // Blanks that HTML would drop are kept as Excel keeps them.
    EXPECT_NE(fragment.find("RMEL<span style=\"mso-spacerun:yes\">  </span>"), std::string::npos);
    // A single blank at the start of a cell needs the span too. The one between "Tab" and "here"
    // stands between letters, where HTML keeps it, and is written plainly.
    EXPECT_NE(fragment.find("<span style=\"mso-spacerun:yes\"> </span>Tab here"),
              std::string::npos);
    // No byte of the code page is left: all of it is UTF-8.
    for (size_t i = 0; i < html.size(); ++i) {
        // A plain char may be signed; a byte such as 0xC3 would then be negative and pass as ASCII
        // in the next line.
        const unsigned char c = static_cast<unsigned char>(html[i]);
        if (c < 0x80)
            continue;
        const size_t n = c >= 0xE0 ? 3 : 2;
        // C0 and C1 never start a character in UTF-8, and F0 upwards starts one of four bytes,
        // which no Windows-1252 character needs. A leftover 0xFC fails here; a leftover 0xC4
        // before "R" passes as a first byte but fails below, as "R" does not continue it.
        ASSERT_TRUE(c >= 0xC2 && c < 0xF0) << "byte " << i << ": " << int(c);
        for (size_t k = 1; k < n; ++k)
            ASSERT_EQ(static_cast<unsigned char>(html[i + k]) & 0xC0, 0x80) << "byte " << i + k;
        // Steps over the bytes just checked; the loop's own step adds the last one.
        i += n - 1;
    }
    // Too little room: cut, and ended by a NUL.
    Bericht b;
    ASSERT_TRUE(berichtAnlegen(b, 1));
    berichtAbschliessen(b, text(kFolder), 0, 1);
    char small[12];
    // The length returned is that of the whole form and so exceeds the 105 bytes of the header
    // alone, even though 12 bytes were offered. Eleven of them hold the first line, the last its
    // NUL.
    EXPECT_GT(berichtHtml(b, small, sizeof small), 105);
    EXPECT_STREQ(small, "Version:0.9");
    berichtFreigeben(b);
}

TEST(BerichtModell, Cp1252InUtf8) {
    struct {
        // Unsigned, so that the values from 0x80 to 0xFF keep their size when they are passed on
        // and printed.
        unsigned char c;
        const char *utf8;
    } cases[] = {
        {'A', "A"},
        {0x7F, "\x7f"},
        {0x80, "\xe2\x82\xac"}, // the euro sign
        {0x81, "\xc2\x81"},     // a free place stands for itself
        {0x84, "\xe2\x80\x9e"}, // the German opening quote
        {0x93, "\xe2\x80\x9c"}, // and the closing one
        {0x96, "\xe2\x80\x93"}, // the en dash
        {0x9F, "\xc5\xb8"},
        {0xA0, "\xc2\xa0"},
        {0xC4, "\xc3\x84"}, // A umlaut
        {0xDF, "\xc3\x9f"}, // the sharp s
        {0xFC, "\xc3\xbc"}, // u umlaut
        {0xFF, "\xc3\xbf"},
    };
    for (const auto &c : cases) {
        // Three bytes are the most that a character of this code page needs, as the euro sign
        // shows. The result is read by the returned count, so there is no room for a NUL and none
        // is expected.
        char out[3] = {};
        // From 0xA0 on the byte is also the character's Unicode number and is split over two
        // bytes: 0xC4 gives C3 84. Between 0x80 and 0x9F most places stand for other characters,
        // so 0x9F becomes U+0178, the bytes C5 B8.
        const int32_t n = utf8AusCp1252(c.c, out);
        EXPECT_EQ(std::string(out, size_t(n)), c.utf8) << int(c.c);
    }
}
