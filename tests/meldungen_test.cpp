// The texts of the program's messages, put together from their parts.
#include "Meldungen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The text lies in m.text.ch from index 0, while pos counts from 1, so pos(m.length + 1) is the
// character right behind the text. The string is built from the length, not up to the first NUL,
// so a NUL inside the text would stay visible to the comparisons.
std::string textOf(const Meldung &m) {
    EXPECT_EQ(m.text.pos(m.length + 1), '\0') << "no NUL after the text";
    return std::string(m.text.ch, size_t(m.length));
}

// Gives the field as the messages receive it: padded with blanks and without a NUL. The text must
// not be longer than AREA_LENGTH, since the copy goes by its strlen alone.
AreaField area(const char *text) {
    AreaField a;
    std::memset(a.ch, ' ', AREA_LENGTH);
    std::memcpy(a.ch, text, std::strlen(text));
    return a;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t count(const std::string &s, const std::string &part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(Meldung, PiecesAreNamedUpToFifteenThenCounted) {
    struct {
        int pieces;
        int named;
        const char *tail; // nullptr: no count at the end
    } cases[] = {
        {1, 1, nullptr},
        {15, 15, nullptr},
        {16, 15, "\n... und 1 weiteres Teil."},
        {40, 15, "\n... und 25 weitere Teile."},
    };
    const TextField<4> code = {{'0', '1', '2', '3'}};
    TextField<20> name;
    // The name is padded with blanks and its length of 4 is passed separately; the expected
    // "TEIL:" has no blanks before the colon.
    std::memset(name.ch, ' ', 20);
    std::memcpy(name.ch, "TEIL", 4);
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        for (int i = 0; i < c.pieces; ++i)
            meldeTeil(m, lit(".\\C_DATA     "), 8, name.text(), 4, code, TEIL_KEINE_DATEI, lit(""),
                      0);
        // The total is known only after the last piece, so the closing count comes from this call:
        // 16 pieces leave 16 - 15 = 1 and the singular, 40 leave 25 and the plural.
        meldeTeileEnde(m);
        const std::string t = textOf(m);
        // Each piece passes the folder again, yet its heading may appear just once.
        EXPECT_EQ(count(t, "Ordner .\\C_DATA:"), 1u) << c.pieces;
        EXPECT_EQ(count(t, "\nTEIL: pce2epn.exe hat keine Datei 0123.epn erzeugt."),
                  size_t(c.named))
            << c.pieces;
        if (c.tail != nullptr) {
            EXPECT_EQ(t.substr(t.size() - std::strlen(c.tail)), c.tail) << c.pieces;
        } else {
            // "weitere" is also the start of "weiteres", so one search rules out both the singular
            // and the plural ending.
            EXPECT_EQ(t.find("weitere"), std::string::npos) << c.pieces;
        }
    }
}

TEST(Meldung, EveryReasonNamesThePiece) {
    const TextField<4> code = {{'0', '&', '1', '1'}};
    struct {
        TeilGrund grund;
        // Umlauts are single bytes written as hex escapes. Such an escape takes in every hex digit
        // that follows, so a letter from a to f right after one needs a split literal.
        const char *expected;
    } cases[] = {
        {TEIL_KEINE_DATEI, "AB: pce2epn.exe hat keine Datei 0&11.epn erzeugt."},
        {TEIL_NAME_BELEGT, "AB: Den Namen gibt es schon; die neue Datei bleibt als 0&11.epn "
                           "daneben."},
        {TEIL_NAME_ABGELEHNT, "AB: Der Name ist kein zul\xe4ssiger Dateiname; die Datei bleibt "
                              "als 0&11.epn."},
        {TEIL_CODE_ABGELEHNT, "AB: Der Code \"0&11\" ist kein zul\xe4ssiger Dateiname"},
        {TEIL_CODE_BEFEHLSZEILE, "AB: Der Code \"0&11\" enth\xe4lt ein Zeichen"},
        {TEIL_UMBENENNEN_FEHLER, "AB: Die Datei 0&11.epn kann nicht umbenannt werden. Fehler 5: "
                                 "Zugriff verweigert"},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        // Error text and number 5 are passed for every reason, but only TEIL_UMBENENNEN_FEHLER is
        // expected to show them.
        meldeTeil(m, lit(".\\C_X"), 5, lit("AB      "), 2, code, c.grund,
                  lit("Zugriff verweigert   "), 5);
        EXPECT_NE(textOf(m).find(c.expected), std::string::npos) << c.grund << "\n" << textOf(m);
    }
    Meldung m;
    meldungLeeren(m);
    // A name of length 0 is replaced by "(ohne Namen)", even though the field itself holds blanks.
    meldeTeil(m, lit(".\\C_X"), 5, lit("        "), 0, code, TEIL_KEINE_DATEI, lit(""), 0);
    EXPECT_NE(textOf(m).find("(ohne Namen): "), std::string::npos) << textOf(m);
}

TEST(Meldung, ToolOutputIsQuotedByItsFirstLines) {
    struct {
        std::vector<std::string> lines;
        const char *expected;
    } cases[] = {
        {{},
         "Die Ausgabe von ctllist.exe f\xfcr den Datenbereich M:DATA ist leer.\n"
         "Die Teileliste bleibt leer."},
        {{"Fehler: gesperrt   "},
         "Die Ausgabe von ctllist.exe f\xfcr den Datenbereich M:DATA ist "
         "keine Teileliste. ctllist.exe schrieb:\n"
         "    Fehler: gesperrt\n"
         "Die Teileliste bleibt leer."},
        {{"1", "2", "3", "4", "5", "6", "7"},
         "schrieb:\n    1\n    2\n    3\n    4\n    5\n"
         "Die Teileliste bleibt leer."},
        {{std::string(100, 'x')}, "schrieb:\n    "},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        // This call gets the same arguments whether or not lines follow, so the choice between
        // "ist leer" and "keine Teileliste" depends on the calls after it. Of seven lines the
        // first five are quoted and the closing sentence follows directly.
        meldeKeineTeileliste(m, area("M:DATA"), 6);
        for (const std::string &l : c.lines)
            meldeAusgabeZeile(m, Text{l.data(), int32_t(l.size())}, int32_t(l.size()));
        meldeAusgabeEnde(m);
        EXPECT_NE(textOf(m).find(c.expected), std::string::npos) << textOf(m);
    }
    // A long line is cut to its first 70 characters.
    Meldung m;
    meldungLeeren(m);
    meldeKeineTeileliste(m, area("M:DATA"), 6);
    const std::string longLine(256, 'x');
    meldeAusgabeZeile(m, Text{longLine.data(), 256}, 256);
    // The line break is expected without meldeAusgabeEnde, so meldeAusgabeZeile has to write it
    // itself.
    EXPECT_NE(textOf(m).find("    " + std::string(MELDUNG_ZEILE_BREITE, 'x') + "\n"),
              std::string::npos);
    EXPECT_EQ(textOf(m).find(std::string(MELDUNG_ZEILE_BREITE + 1, 'x')), std::string::npos);
}

TEST(Meldung, AreaRefusedNamesItsCharacter) {
    struct {
        const char *area;
        // k is the length of the area without padding, at the position of the refused character
        // counted from 1: in "M:A&B" the "&" is number 4. A tab cannot be shown in quotes and is
        // named by its code, 9.
        int32_t k, at;
        const char *expected;
    } cases[] = {
        {"M:A&B", 5, 4, "Der Datenbereich M:A&B enth\xe4lt das Zeichen \"&\", das"},
        {"M:A%B%", 6, 4, "Der Datenbereich M:A%B% enth\xe4lt das Zeichen \"%\", das"},
        {"M:A\tB", 5, 4, "enth\xe4lt das Steuerzeichen Nr. 9, das"},
    };
    for (const auto &c : cases) {
        Meldung m;
        meldungLeeren(m);
        meldeBereichAbgelehnt(m, area(c.area), c.k, c.at);
        EXPECT_NE(textOf(m).find(c.expected), std::string::npos) << c.area << textOf(m);
    }
}

TEST(Meldung, StaysWithinItsFieldAndParagraphsAreSeparated) {
    Meldung m;
    meldungLeeren(m);
    EXPECT_TRUE(meldungLeer(m));
    const std::string systemText(256, 'e');
    meldeStartFehler(m, lit("pce2epn.exe"), Text{systemText.data(), 256}, 2);
    // The end of the first message is kept, so that the two characters from there on are what the
    // second message puts before its own text.
    const int32_t one = m.length;
    meldeOrdnerFehler(m, lit(".\\M_DATA"), 8, lit("Zugriff verweigert"), 5);
    EXPECT_EQ(textOf(m).substr(size_t(one), 2), "\n\n") << "no blank line between the messages";
    for (int i = 0; i < 40; ++i)
        meldeStartFehler(m, lit("pce2epn.exe"), Text{systemText.data(), 256}, 2);
    // The text may fill all but the last position, which holds the NUL. Equality is asked for, so
    // the messages must use the field right up to that limit.
    EXPECT_EQ(m.length, MELDUNG_LENGTH - 1);
    EXPECT_EQ(m.text.pos(MELDUNG_LENGTH), '\0');
    EXPECT_FALSE(meldungLeer(m));
    meldungLeeren(m);
    EXPECT_TRUE(meldungLeer(m));
    // textOf also checks that the NUL has moved to position 1 after emptying a full field.
    EXPECT_EQ(textOf(m), "");
}
