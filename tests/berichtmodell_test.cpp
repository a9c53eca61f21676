// The pieces' report's model: its pieces grouped by their next steps and
// ordered, the cells of its columns, the next steps once each, the copy for
// the clipboard and the message box form.
#include "BerichtModell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string textOf(const Meldung &m) {
    EXPECT_EQ(m.text.pos(m.length + 1), '\0') << "no NUL after the text";
    return std::string(m.text.ch, size_t(m.length));
}

std::string textOf(const BerichtFeld &f) {
    EXPECT_EQ(f.text.pos(f.length + 1), '\0') << "no NUL after the cell";
    return std::string(f.text.ch, size_t(f.length));
}

TextField<4> code(const char *c) {
    TextField<4> t;
    std::memcpy(t.ch, c, 4);
    return t;
}

Text text(const std::string &s) {
    return Text{s.data(), int32_t(s.size())};
}

const std::string kFolder = "C:\\Konvert\\M_DATA";

BerichtTeil berichtTeilVon(const TeilGrund &grund, const int32_t &systemCode, const char *ablage,
                           const bool &hatteDatei) {
    Bericht b;
    EXPECT_TRUE(berichtAnlegen(b, 1));
    berichtTeil(b, 7, lit("VORDERTEIL"), 10, code("0123"), grund, systemCode,
                Text{ablage, int32_t(std::strlen(ablage))}, hatteDatei);
    EXPECT_EQ(b.anzahl, 1);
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
    // What happened, and the file where the piece's new file lies now.
    struct {
        TeilGrund grund;
        int32_t systemCode;
        const char *ablage;
        bool hatteDatei;
        const char *was;
        const char *datei;
    } cases[] = {
        {TEIL_CODE_BEFEHLSZEILE, 0, "", false, "Code ung\xfcltig", ""},
        {TEIL_CODE_ABGELEHNT, 0, "", false, "Code ung\xfcltig", ""},
        {TEIL_CODE_DOPPELT, 0, "", false, "Code doppelt", ""},
        {TEIL_CODE_DOPPELT, 0, "zuv1a2b.tmp", false, "Code doppelt", "zuv1a2b.tmp"},
        {TEIL_KEINE_DATEI, 0, "", false, "keine neue Datei erhalten", ""},
        {TEIL_KEINE_DATEI, 0, "", true, "keine neue Datei erhalten, die bisherige bleibt", ""},
        {TEIL_KEINE_NEUE_DATEI, 0, "", false,
         "keine neue Datei erhalten (0123.epn ist von fr\xfcher)", ""},
        {TEIL_ABGEBROCHEN, 0, "", false, "beim Abbrechen unfertig", "0123.epn"},
        {TEIL_ABGEBROCHEN_WEG, 0, "", false, "beim Abbrechen unfertig, gel\xf6scht", ""},
        {TEIL_ABGEBROCHEN_LEER, 0, "", false, "beim Abbrechen ohne neue Datei", ""},
        {TEIL_ABGEBROCHEN_LEER, 0, "", true, "beim Abbrechen ohne neue Datei, die bisherige bleibt",
         ""},
        {TEIL_LEER, 0, "", false, "leere Datei erhalten", "0123.epn"},
        {TEIL_LEER_UMBENANNT, 0, "", false, "leere Datei erhalten", "VORDERTEIL.epn"},
        {TEIL_LEER_WEG, 0, "", false, "leere Datei erhalten, gel\xf6scht", ""},
        {TEIL_NAME_ABGELEHNT, 0, "", false, "Name als Dateiname ung\xfcltig", "0123.epn"},
        {TEIL_NAME_ABGELEHNT, 0, "zuv1a2b.tmp", false, "Name als Dateiname ung\xfcltig",
         "zuv1a2b.tmp"},
        {TEIL_NAME_DOPPELT, 0, "", false, "Name doppelt", "0123.epn"},
        {TEIL_NAME_BELEGT, 0, "", true, "Name schon von einer anderen Datei belegt", "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 32, "", false,
         "Datei in einem anderen Programm ge\xf6"
         "ffnet (Fehler 32)",
         "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 33, "", false,
         "Datei in einem anderen Programm ge\xf6"
         "ffnet (Fehler 33)",
         "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 5, "", false, "keine Berechtigung f\xfcr die Datei (Fehler 5)",
         "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 112, "", false, "Laufwerk voll (Fehler 112)", "0123.epn"},
        {TEIL_UMBENENNEN_FEHLER, 87, "", false,
         "Ablegen unter dem Namen nicht m\xf6glich (Fehler 87)", "0123.epn"},
        {TEIL_ABGELEGT, 0, "zuv1a2b.tmp", true, "liegt unter einem anderen Namen", "zuv1a2b.tmp"},
        {TEIL_NAME_KURZ, 0, "", false, "Name ist Kurzname einer anderen Datei", "0123.epn"},
    };
    for (const auto &c : cases) {
        const BerichtTeil t = berichtTeilVon(c.grund, c.systemCode, c.ablage, c.hatteDatei);
        EXPECT_EQ(feldVon(t, SPALTE_TEIL), "VORDERTEIL") << c.grund;
        EXPECT_EQ(feldVon(t, SPALTE_CODE), "0123") << c.grund;
        EXPECT_EQ(feldVon(t, SPALTE_WAS), c.was) << c.grund << ", had a file: " << c.hatteDatei;
        EXPECT_EQ(feldVon(t, SPALTE_DATEI), c.datei) << c.grund << ", aside: " << c.ablage;
        if (!c.hatteDatei) {
            EXPECT_EQ(feldVon(t, SPALTE_WAS).find("bisherige"), std::string::npos) << c.grund;
        }
        for (const char *jargon : {"umbenannt", "Hilfsname", "Windows-Fehler"}) {
            EXPECT_EQ(feldVon(t, SPALTE_WAS).find(jargon), std::string::npos)
                << c.grund << ": " << jargon;
        }
    }
    // Every reason has words of its own.
    for (int g = 1; g < TEIL_GRUENDE; ++g)
        EXPECT_NE(feldVon(berichtTeilVon(TeilGrund(g), 32, "", false), SPALTE_WAS), "") << g;
    // A piece without a name, and one whose name fills its field.
    const struct {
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
    const char *titles[BERICHT_SPALTEN] = {"Teil", "Code", "Was geschah", "Datei"};
    for (int s = 0; s < BERICHT_SPALTEN; ++s)
        EXPECT_STREQ(berichtSpaltenTitel(BerichtSpalte(s)), titles[s]) << s;
}

TEST(BerichtModell, GroupsItsPiecesAndNamesEachStepOnce) {
    // Every reason is in exactly one group, and the group's table holds it.
    for (int g = 1; g < TEIL_GRUENDE; ++g) {
        const BerichtGruppe k = berichtGruppe(TeilGrund(g));
        ASSERT_LT(k, BERICHT_GRUPPEN) << "reason " << g << " is in no group";
        int held = 0;
        for (int j = 0; j < BERICHT_GRUPPEN; ++j)
            for (const TeilGrund r : berichtGruppenGruende[j])
                held += r == TeilGrund(g) ? 1 : 0;
        EXPECT_EQ(held, 1) << "reason " << g;
    }
    EXPECT_EQ(berichtGruppe(TEIL_OK), BERICHT_GRUPPEN);
    Bericht b;
    ASSERT_TRUE(berichtAnlegen(b, 6));
    // In table order: the pieces come out grouped by their next step.
    const struct {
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
    berichtTeil(b, 9, lit("OK"), 2, code("0101"), TEIL_OK, 0, lit(""), false);
    EXPECT_EQ(b.anzahl, 5) << "a piece that ended under its name is no report's";
    berichtAbschliessen(b, text(kFolder), 19, 24);
    EXPECT_EQ(std::string(b.kopf.text.ch, size_t(b.kopf.length)),
              "Ordner C:\\Konvert\\M_DATA: 19 von 24 Teilen konvertiert.");
    const int32_t order[] = {3, 2, 4, 1, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.teile[i].index, order[i]) << i;
    Meldung steps;
    meldungLeeren(steps);
    berichtSchritte(steps, b);
    EXPECT_EQ(textOf(steps), "Code ung\xfcltig oder doppelt: den Code in der Gerber-Software "
                             "\xe4ndern, dann noch einmal konvertieren.\n"
                             "Keine neue Datei erhalten: das Teil in der Gerber-Software pr\xfc"
                             "fen, dann noch einmal konvertieren.\n"
                             "Name ung\xfcltig oder doppelt: das Teil in der Gerber-Software "
                             "umbenennen, dann noch einmal konvertieren.");
    // The clipboard's text: the heading, then one piece a line.
    const int32_t n = berichtKopie(b, nullptr, 0);
    std::vector<char> copy(size_t(n) + 1, 'x');
    EXPECT_EQ(berichtKopie(b, copy.data(), n + 1), n);
    EXPECT_EQ(std::string(copy.data()),
              "Ordner C:\\Konvert\\M_DATA: 19 von 24 Teilen konvertiert.\r\n"
              "CODE-1\t0100\tCode doppelt\t\r\n"
              "KEIN-1\t0100\tkeine neue Datei erhalten\t\r\n"
              "KEIN-2\t0100\tkeine neue Datei erhalten (0100.epn ist von fr\xfcher)\t\r\n"
              "NAME-1\t0100\tName doppelt\t0100.epn\r\n"
              "NAME-2\t0100\tName als Dateiname ung\xfcltig\t0100.epn\r\n");
    // Too little room: cut, and still ended by a NUL.
    char small[8];
    EXPECT_EQ(berichtKopie(b, small, sizeof small), n);
    EXPECT_STREQ(small, "Ordner ");
    // The message box form, when the window cannot be had.
    Meldung box;
    meldungLeeren(box);
    berichtAlsMeldung(box, b);
    EXPECT_EQ(textOf(box).find("Ordner C:\\Konvert\\M_DATA: 19 von 24 Teilen konvertiert.\n\n"
                               "Code ung\xfcltig"),
              0u)
        << textOf(box);
    berichtFreigeben(b);
    EXPECT_EQ(b.teile, nullptr);

    // The heading counts also when none came through.
    struct {
        int konvertiert, gesamt;
        const char *heading;
    } headings[] = {
        {0, 40, "Ordner C:\\Konvert\\M_DATA: 0 von 40 Teilen konvertiert."},
        {0, 1, "Ordner C:\\Konvert\\M_DATA: 0 von 1 Teil konvertiert."},
        {3, 3, "Ordner C:\\Konvert\\M_DATA: Alle 3 Teile konvertiert."},
    };
    for (const auto &h : headings) {
        ASSERT_TRUE(berichtAnlegen(b, 1));
        berichtAbschliessen(b, text(kFolder), h.konvertiert, h.gesamt);
        EXPECT_EQ(std::string(b.kopf.text.ch, size_t(b.kopf.length)), h.heading);
        berichtFreigeben(b);
    }
}

TEST(BerichtModell, StepsOnANearlyFullDrive) {
    struct {
        uint64_t frei;
        const char *expected;
    } cases[] = {
        {512, "Leere Datei erhalten, auf dem Laufwerk sind nur noch 512 Byte frei: "
              "Platz schaffen, dann noch einmal konvertieren."},
        {5 * 1024, "Leere Datei erhalten, auf dem Laufwerk sind nur noch 5 KB frei: "
                   "Platz schaffen, dann noch einmal konvertieren."},
        {300 * 1024, "Leere Datei erhalten, auf dem Laufwerk sind nur noch 300 KB frei: "
                     "Platz schaffen, dann noch einmal konvertieren."},
    };
    for (const auto &c : cases) {
        Bericht b;
        ASSERT_TRUE(berichtAnlegen(b, 1));
        berichtTeil(b, 1, lit("A"), 1, code("0100"), TEIL_LEER, 0, lit(""), false);
        b.platzKnapp = true;
        b.freiBytes = c.frei;
        Meldung steps;
        meldungLeeren(steps);
        berichtSchritte(steps, b);
        EXPECT_EQ(textOf(steps), c.expected) << c.frei;
        berichtFreigeben(b);
    }
}
