#include "Meldungen.h"

// The texts are German in the Windows-1252 code page: \xfc is "ü", \xe4 "ä",
// \xf6 "ö", \xdf "ß".

const char meldungTitel[] = "TORVIN - Gerber Datenkonvertierung";

namespace {

// Appends t[1..n]; what would not fit is left out. A NUL always follows.
void add(Meldung &m, const Text &t, const int32_t &n) {
    const int32_t room = MELDUNG_LENGTH - 1 - m.length;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
        assignRange(m.text.ref(), m.length + 1, m.length + take, t, 1, take);
        m.length += take;
    }
    m.text.pos(m.length + 1) = '\0';
}

void add(Meldung &m, const Text &t) {
    add(m, t, t.len);
}

void addNumber(Meldung &m, const int32_t &value) {
    char digits[12];
    int32_t n = 0;
    uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        add(m, lit("-"));
    add(m, Text{digits + sizeof digits - n, n}, n);
}

// t[1..n] without its trailing blanks and NULs.
void addTrimmed(Meldung &m, const Text &t, const int32_t &n) {
    const int16_t n16 = static_cast<int16_t>(n > 32767 ? 32767 : n);
    add(m, t, nlaenge(t, n16));
}

void addSystemError(Meldung &m, const Text &systemText, const int32_t &code) {
    add(m, lit("Fehler "));
    addNumber(m, code);
    const int16_t n16 = static_cast<int16_t>(systemText.len > 32767 ? 32767 : systemText.len);
    if (nlaenge(systemText, n16) > 0) {
        add(m, lit(": "));
        addTrimmed(m, systemText, systemText.len);
    }
}

// A message that is not the first of the action starts after a blank line.
void startParagraph(Meldung &m) {
    if (m.length > 0)
        add(m, lit("\n\n"));
}

void addArea(Meldung &m, const AreaField &area, const int32_t &k) {
    add(m, area.text(), k);
}

} // namespace

void meldungLeeren(Meldung &m) {
    m.length = 0;
    m.teile = 0;
    m.zeilen = 0;
    m.teileBegonnen = false;
    m.text.pos(1) = '\0';
}

bool meldungLeer(const Meldung &m) {
    return m.length == 0;
}

void meldeStartFehler(Meldung &m, const Text &tool, const Text &systemText, const int32_t &code) {
    startParagraph(m);
    add(m, tool);
    add(m, lit(" kann nicht gestartet werden, weder \xfc"
               "ber command.com noch direkt.\n"));
    addSystemError(m, systemText, code);
    add(m, lit("\n\nLegen Sie "));
    add(m, tool);
    add(m, lit(" in den Ordner des Programms, in den aktuellen Ordner oder in einen Ordner des "
               "Suchpfads (PATH)."));
}

void meldeKeineAusgabe(Meldung &m, const AreaField &area, const int32_t &k) {
    startParagraph(m);
    add(m, lit("ctllist.exe hat f\xfc"
               "r den Datenbereich "));
    addArea(m, area, k);
    add(m, lit(" keine Ausgabe hinterlassen: Es gibt keine Datei tmp.$$$.\n"
               "Die Teileliste bleibt leer."));
}

void meldeKeineTeileliste(Meldung &m, const AreaField &area, const int32_t &k) {
    startParagraph(m);
    add(m, lit("Die Ausgabe von ctllist.exe f\xfc"
               "r den Datenbereich "));
    addArea(m, area, k);
    m.zeilen = 0;
}

void meldeAusgabeZeile(Meldung &m, const Text &line, const int32_t &n) {
    if (m.zeilen == MELDUNG_ZEILEN_MAX)
        return;
    if (m.zeilen == 0)
        add(m, lit(" ist keine Teileliste. ctllist.exe schrieb:\n"));
    m.zeilen += 1;
    add(m, lit("    "));
    const int32_t shown = n < MELDUNG_ZEILE_BREITE ? n : MELDUNG_ZEILE_BREITE;
    addTrimmed(m, line, shown);
    add(m, lit("\n"));
}

void meldeAusgabeEnde(Meldung &m) {
    if (m.zeilen == 0)
        add(m, lit(" ist leer.\n"));
    add(m, lit("Die Teileliste bleibt leer."));
}

void meldeBereichAbgelehnt(Meldung &m, const AreaField &area, const int32_t &k, const int32_t &at) {
    startParagraph(m);
    add(m, lit("Der Datenbereich "));
    addArea(m, area, k);
    const unsigned char c = static_cast<unsigned char>(area.pos(at));
    if (c < 0x20 || c == 0x7F) {
        add(m, lit(" enth\xe4lt das Steuerzeichen Nr. "));
        addNumber(m, c);
    } else {
        add(m, lit(" enth\xe4lt das Zeichen \""));
        add(m, Text{&area.pos(at), 1});
        add(m, lit("\""));
    }
    add(m, lit(", das der Befehlsinterpreter als eigenes Zeichen liest.\n"
               "Der Bereich wird weder gelesen noch konvertiert. Benennen Sie seinen Ordner "
               "um."));
}

void meldeOrdnerFehler(Meldung &m, const Text &folderPath, const int32_t &n, const Text &systemText,
                       const int32_t &code) {
    startParagraph(m);
    add(m, lit("Der Ausgabeordner "));
    addTrimmed(m, folderPath, n);
    add(m, lit(" kann nicht angelegt werden.\n"));
    addSystemError(m, systemText, code);
    add(m, lit("\npce2epn.exe wurde nicht gestartet."));
}

void meldeTeil(Meldung &m, const Text &folderPath, const int32_t &n, const Text &name,
               const int32_t &h, const TextField<4> &code, const TeilGrund &grund,
               const Text &systemText, const int32_t &systemCode) {
    if (!m.teileBegonnen) {
        startParagraph(m);
        add(m, lit("Nicht jedes gew\xe4hlte Teil steht als .epn-Datei unter seinem Namen im "
                   "Ordner "));
        addTrimmed(m, folderPath, n);
        add(m, lit(":\n"));
        m.teileBegonnen = true;
    }
    m.teile += 1;
    if (m.teile > MELDUNG_TEILE_MAX)
        return;
    add(m, lit("\n"));
    if (h > 0)
        add(m, name, h);
    else
        add(m, lit("(ohne Namen)"));
    add(m, lit(": "));
    const Text codeText = code.text();
    switch (grund) {
    case TEIL_KEINE_DATEI:
        add(m, lit("pce2epn.exe hat keine Datei "));
        add(m, codeText);
        add(m, lit(".epn erzeugt."));
        break;
    case TEIL_NAME_BELEGT:
        add(m, lit("Den Namen gibt es schon; die neue Datei bleibt als "));
        add(m, codeText);
        add(m, lit(".epn daneben."));
        break;
    case TEIL_NAME_ABGELEHNT:
        add(m, lit("Der Name ist kein zul\xe4ssiger Dateiname; die Datei bleibt als "));
        add(m, codeText);
        add(m, lit(".epn."));
        break;
    case TEIL_CODE_ABGELEHNT:
        add(m, lit("Der Code \""));
        add(m, codeText);
        add(m, lit("\" ist kein zul\xe4ssiger Dateiname; die Datei wird nicht umbenannt."));
        break;
    case TEIL_CODE_BEFEHLSZEILE:
        add(m, lit("Der Code \""));
        add(m, codeText);
        add(m, lit("\" enth\xe4lt ein Zeichen, das der Befehlsinterpreter als eigenes liest; "
                   "das Teil wurde nicht konvertiert."));
        break;
    case TEIL_UMBENENNEN_FEHLER:
        add(m, lit("Die Datei "));
        add(m, codeText);
        add(m, lit(".epn kann nicht umbenannt werden. "));
        addSystemError(m, systemText, systemCode);
        break;
    }
}

void meldeTeileEnde(Meldung &m) {
    if (m.teile <= MELDUNG_TEILE_MAX)
        return;
    add(m, lit("\n... und "));
    addNumber(m, m.teile - MELDUNG_TEILE_MAX);
    add(m, m.teile - MELDUNG_TEILE_MAX == 1 ? lit(" weiteres Teil.") : lit(" weitere Teile."));
}
