// The pieces' report: its pieces grouped and ordered, its columns, its copy
// for the clipboard. The words come from Meldungen.cpp.
#include "BerichtModell.h"

#include <algorithm>
#include <cstring>
#include <new>

const TeilGrund berichtGruppenGruende[BERICHT_GRUPPEN][3] = {
    {TEIL_CODE_BEFEHLSZEILE, TEIL_CODE_ABGELEHNT, TEIL_CODE_DOPPELT},
    {TEIL_KEINE_DATEI, TEIL_KEINE_NEUE_DATEI, TEIL_OK},
    {TEIL_ABGEBROCHEN, TEIL_ABGEBROCHEN_WEG, TEIL_ABGEBROCHEN_LEER},
    {TEIL_LEER, TEIL_LEER_UMBENANNT, TEIL_LEER_WEG},
    {TEIL_NAME_ABGELEHNT, TEIL_NAME_DOPPELT, TEIL_NAME_KURZ},
    {TEIL_NAME_BELEGT, TEIL_UMBENENNEN_FEHLER, TEIL_OK},
    {TEIL_ABGELEGT, TEIL_OK, TEIL_OK},
};

BerichtGruppe berichtGruppe(const TeilGrund &grund) {
    for (int32_t k = 0; k < BERICHT_GRUPPEN; ++k)
        for (const TeilGrund g : berichtGruppenGruende[k])
            if (g == grund && g != TEIL_OK)
                return static_cast<BerichtGruppe>(k);
    return BERICHT_GRUPPEN;
}

namespace {

// Appends t[0..n) to a text record (text[1..length], a NUL after it); what
// would not fit is left out.
template <typename Record> void append(Record &r, const char *t, const int32_t &n) {
    const int32_t room = static_cast<int32_t>(sizeof r.text.ch) - 1 - r.length;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
        std::memcpy(r.text.ch + r.length, t, static_cast<size_t>(take));
        r.length += take;
    }
    r.text.ch[r.length] = '\0';
}

bool berichtVor(const BerichtTeil &a, const BerichtTeil &b) {
    const BerichtGruppe ga = berichtGruppe(a.grund);
    const BerichtGruppe gb = berichtGruppe(b.grund);
    return ga != gb ? ga < gb : a.index < b.index;
}

// "0123.epn"
void appendFileOfCode(BerichtFeld &f, const BerichtTeil &t) {
    append(f, t.code.ch, 4);
    append(f, ".epn", 4);
}

// The file where this run's file of the piece lies now, when there is one.
void appendDatei(BerichtFeld &f, const BerichtTeil &t) {
    if (t.ablage.pos(1) != '\0' && t.ablage.pos(1) != ' ') {
        append(f, t.ablage.ch, nlaenge(t.ablage.text(), 12));
        return;
    }
    switch (t.grund) {
    case TEIL_ABGEBROCHEN:
    case TEIL_LEER:
    case TEIL_NAME_ABGELEHNT:
    case TEIL_NAME_DOPPELT:
    case TEIL_NAME_BELEGT:
    case TEIL_UMBENENNEN_FEHLER:
    case TEIL_NAME_KURZ:
        appendFileOfCode(f, t);
        return;
    case TEIL_LEER_UMBENANNT:
        append(f, t.name.ch, t.h);
        append(f, ".epn", 4);
        return;
    default:
        return;
    }
}

// ---- the copies for the clipboard ----------------------------------------

// A copy being written: at most `raum` characters into `ziel` (nullptr:
// none), all of them counted in `laenge`; `html`: in UTF-8.
struct Kopie {
    char *ziel;
    int32_t raum;
    int32_t laenge;
    bool html;
};

// Code page 1252's characters 0x80 to 0x9F in Unicode; its five free places
// stand for themselves.
const uint16_t cp1252Oben[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void kopieByte(Kopie &k, const char &c) {
    if (k.ziel != nullptr && k.laenge < k.raum)
        k.ziel[k.laenge] = c;
    ++k.laenge;
}

// One character of the code page: in the HTML form in UTF-8.
void kopieZeichen(Kopie &k, const char &c) {
    if (!k.html) {
        kopieByte(k, c);
        return;
    }
    char bytes[3];
    const int32_t n = utf8AusCp1252(static_cast<unsigned char>(c), bytes);
    for (int32_t i = 0; i < n; ++i)
        kopieByte(k, bytes[i]);
}

void kopieText(Kopie &k, const char *t) {
    for (; *t != '\0'; ++t)
        kopieZeichen(k, *t);
}

// A number in ten digits, as the HTML form's header has its offsets.
void kopieZahl(Kopie &k, const int32_t &value) {
    char digits[10];
    uint32_t v = value < 0 ? 0u : static_cast<uint32_t>(value);
    for (int32_t i = 9; i >= 0; --i, v /= 10)
        digits[i] = static_cast<char>('0' + v % 10);
    for (const char d : digits)
        kopieByte(k, d);
}

// A cell's text as it may stand in the text form: a control character,
// which would end the cell or its line, becomes a blank.
char zellenZeichen(const char &c) {
    return static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
}

// A cell's text t[0..n). In the HTML form every character HTML reads is
// escaped, and blanks that HTML would drop (more than one, or one at an
// end) are kept as Excel keeps them.
void kopieZelle(Kopie &k, const char *t, const int32_t &n) {
    for (int32_t i = 0; i < n; ++i) {
        const char c = zellenZeichen(t[i]);
        if (!k.html) {
            kopieByte(k, c);
            continue;
        }
        switch (c) {
        case '&':
            kopieText(k, "&amp;");
            continue;
        case '<':
            kopieText(k, "&lt;");
            continue;
        case '>':
            kopieText(k, "&gt;");
            continue;
        case '"':
            kopieText(k, "&quot;");
            continue;
        case ' ':
            break;
        default:
            kopieZeichen(k, c);
            continue;
        }
        int32_t run = 1;
        while (i + run < n && zellenZeichen(t[i + run]) == ' ')
            ++run;
        const bool kept = run == 1 && i > 0 && i + run < n;
        if (!kept)
            kopieText(k, "<span style=\"mso-spacerun:yes\">");
        for (int32_t r = 0; r < run; ++r)
            kopieByte(k, ' ');
        if (!kept)
            kopieText(k, "</span>");
        i += run - 1;
    }
}

// Where a row and a cell begin and end. A cell of the HTML form is a text
// cell in Excel (mso-number-format) and in LibreOffice Calc (sdnum): "0921"
// keeps its zero, "=1+1" stays that text.
const char htmlZelle[] = "<td style='mso-number-format:\"\\@\"' sdnum=\"1031;0;@\">";

void zeileBeginnen(Kopie &k) {
    if (k.html)
        kopieText(k, "<tr>");
}

void zeileBeenden(Kopie &k) {
    kopieText(k, k.html ? "</tr>\r\n" : "\r\n");
}

void zelleSchreiben(Kopie &k, const int32_t &spalte, const char *t, const int32_t &n) {
    if (k.html)
        kopieText(k, htmlZelle);
    else if (spalte > 0)
        kopieByte(k, '\t');
    kopieZelle(k, t, n);
    if (k.html)
        kopieText(k, "</td>");
}

// A row of one cell, t[0..n); an empty one for n 0.
void zeileEinerZelle(Kopie &k, const char *t, const int32_t &n) {
    zeileBeginnen(k);
    if (n > 0 || k.html)
        zelleSchreiben(k, 0, t, n);
    zeileBeenden(k);
}

// The report's rows, in either form: the heading, an empty row, the
// columns' titles, the pieces, an empty row, one row for each next step.
void kopieSchreiben(Kopie &k, const Bericht &b) {
    zeileEinerZelle(k, b.kopf.text.ch, b.kopf.length);
    zeileEinerZelle(k, "", 0);
    zeileBeginnen(k);
    for (int32_t s = 0; s < BERICHT_SPALTEN; ++s) {
        const char *title = berichtSpaltenTitel(static_cast<BerichtSpalte>(s));
        zelleSchreiben(k, s, title, static_cast<int32_t>(std::strlen(title)));
    }
    zeileBeenden(k);
    BerichtFeld feld;
    for (int32_t i = 0; i < b.anzahl; ++i) {
        zeileBeginnen(k);
        for (int32_t s = 0; s < BERICHT_SPALTEN; ++s) {
            berichtFeld(feld, b.teile[i], static_cast<BerichtSpalte>(s));
            zelleSchreiben(k, s, feld.text.ch, feld.length);
        }
        zeileBeenden(k);
    }
    zeileEinerZelle(k, "", 0);
    Meldung steps;
    meldungLeeren(steps);
    berichtSchritte(steps, b);
    int32_t from = 0;
    for (int32_t i = 0; i <= steps.length; ++i) {
        if (i < steps.length && steps.text.ch[i] != '\n')
            continue;
        if (i > from)
            zeileEinerZelle(k, steps.text.ch + from, i - from);
        from = i + 1;
    }
}

// The HTML form around its fragment, and its header's length: five lines,
// each number in ten digits.
const char htmlVor[] = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=utf-8\"></head><body>\r\n<!--StartFragment-->";
const char htmlNach[] = "<!--EndFragment-->\r\n</body></html>\r\n";
enum { HTML_KOPF_LAENGE = 105 };

void htmlFragment(Kopie &k, const Bericht &b) {
    kopieText(k, "<table>\r\n");
    kopieSchreiben(k, b);
    kopieText(k, "</table>");
}

} // namespace

bool berichtAnlegen(Bericht &b, const int32_t &platz) {
    b.anzahl = 0;
    b.platz = 0;
    b.platzKnapp = false;
    b.freiBytes = 0;
    b.ordnerLaenge = 0;
    b.konvertiert = 0;
    b.gesamt = 0;
    meldungLeeren(b.kopf);
    b.teile = platz > 0 ? new (std::nothrow) BerichtTeil[static_cast<size_t>(platz)] : nullptr;
    if (b.teile == nullptr)
        return false;
    b.platz = platz;
    return true;
}

void berichtFreigeben(Bericht &b) {
    delete[] b.teile;
    b.teile = nullptr;
    b.anzahl = 0;
    b.platz = 0;
}

void berichtTeil(Bericht &b, const int32_t &index, const Text &name, const int32_t &h,
                 const TextField<4> &code, const TeilGrund &grund, const int32_t &systemCode,
                 const Text &ablage, const bool &hatteDatei) {
    if (grund <= TEIL_OK || grund >= TEIL_GRUENDE || b.anzahl >= b.platz)
        return;
    BerichtTeil &t = b.teile[b.anzahl];
    b.anzahl += 1;
    t.index = index;
    const int32_t n = h < 0 ? 0 : (h < 20 ? h : 20);
    assignRange(t.name.ref(), 1, 20, name, 1, n);
    t.h = static_cast<int16_t>(n);
    t.code = code;
    t.grund = grund;
    t.systemCode = systemCode;
    int32_t a = 0;
    while (a < ablage.len && a < 12 && ablage.at[a] != '\0')
        ++a;
    std::memset(t.ablage.ch, 0, sizeof t.ablage.ch);
    std::memcpy(t.ablage.ch, ablage.at, static_cast<size_t>(a));
    t.hatteDatei = hatteDatei;
    t.andererH = -1;
    std::memset(t.belegtVon.ch, 0, sizeof t.belegtVon.ch);
}

void berichtAnderesTeil(Bericht &b, const Text &name, const int32_t &h, const TextField<4> &code) {
    if (b.anzahl == 0)
        return;
    BerichtTeil &t = b.teile[b.anzahl - 1];
    const int32_t n = h < 0 ? 0 : (h < 20 ? h : 20);
    assignRange(t.andererName.ref(), 1, 20, name, 1, n);
    t.andererH = static_cast<int16_t>(n);
    t.andererCode = code;
}

void berichtBelegtVon(Bericht &b, const Text &datei) {
    if (b.anzahl == 0)
        return;
    BerichtTeil &t = b.teile[b.anzahl - 1];
    const int32_t room = static_cast<int32_t>(sizeof t.belegtVon.ch);
    int32_t n = 0;
    while (n < datei.len && n < room && datei.at[n] != '\0')
        ++n;
    std::memset(t.belegtVon.ch, 0, sizeof t.belegtVon.ch);
    std::memcpy(t.belegtVon.ch, datei.at, static_cast<size_t>(n));
}

void berichtAbschliessen(Bericht &b, const Text &ordner, const int32_t &konvertiert,
                         const int32_t &gesamt) {
    meldungLeeren(b.kopf);
    berichtKopfText(b.kopf, ordner, konvertiert, gesamt);
    const int32_t n = ordner.len < 0 ? 0 : ordner.len;
    b.ordnerLaenge =
        n < static_cast<int32_t>(sizeof b.ordner.ch) ? n : static_cast<int32_t>(sizeof b.ordner.ch);
    std::memcpy(b.ordner.ch, ordner.at, static_cast<size_t>(b.ordnerLaenge));
    b.konvertiert = konvertiert;
    b.gesamt = gesamt;
    if (b.anzahl > 0)
        std::stable_sort(b.teile, b.teile + b.anzahl, berichtVor);
}

void berichtFeldLeeren(BerichtFeld &f) {
    f.length = 0;
    f.text.ch[0] = '\0';
}

void berichtFeld(BerichtFeld &f, const BerichtTeil &t, const BerichtSpalte &spalte) {
    berichtFeldLeeren(f);
    switch (spalte) {
    case SPALTE_TEIL:
        if (t.h > 0)
            append(f, t.name.ch, t.h);
        else
            berichtOhneNamen(f);
        return;
    case SPALTE_CODE:
        append(f, t.code.ch, 4);
        return;
    case SPALTE_WAS:
        berichtWas(f, t);
        return;
    case SPALTE_DATEI:
        appendDatei(f, t);
        return;
    case BERICHT_SPALTEN:
        return;
    }
}

void berichtSchritte(Meldung &m, const Bericht &b) {
    bool da[BERICHT_GRUPPEN] = {};
    for (int32_t i = 0; i < b.anzahl; ++i) {
        const BerichtGruppe k = berichtGruppe(b.teile[i].grund);
        if (k < BERICHT_GRUPPEN)
            da[k] = true;
    }
    bool first = true;
    for (int32_t k = 0; k < BERICHT_GRUPPEN; ++k) {
        if (!da[k])
            continue;
        if (!first)
            append(m, "\n", 1);
        first = false;
        berichtSchritt(m, static_cast<BerichtGruppe>(k), b.platzKnapp, b.freiBytes,
                       b.ordner.text(1, b.ordnerLaenge));
    }
}

int32_t berichtKopie(const Bericht &b, char *ziel, const int32_t &platz) {
    Kopie k = {ziel, platz > 0 ? platz - 1 : 0, 0, false};
    kopieSchreiben(k, b);
    if (ziel != nullptr && platz > 0)
        ziel[k.laenge < k.raum ? k.laenge : k.raum] = '\0';
    return k.laenge;
}

int32_t berichtHtml(const Bericht &b, char *ziel, const int32_t &platz) {
    // The fragment's length first: the header's offsets depend on it, and
    // their ten digits each keep the header's own length fixed.
    Kopie zaehlen = {nullptr, 0, 0, true};
    htmlFragment(zaehlen, b);
    const int32_t startHtml = HTML_KOPF_LAENGE;
    const int32_t startFragment = startHtml + static_cast<int32_t>(std::strlen(htmlVor));
    const int32_t endFragment = startFragment + zaehlen.laenge;
    const int32_t endHtml = endFragment + static_cast<int32_t>(std::strlen(htmlNach));
    Kopie k = {ziel, platz > 0 ? platz - 1 : 0, 0, true};
    kopieText(k, "Version:0.9\r\nStartHTML:");
    kopieZahl(k, startHtml);
    kopieText(k, "\r\nEndHTML:");
    kopieZahl(k, endHtml);
    kopieText(k, "\r\nStartFragment:");
    kopieZahl(k, startFragment);
    kopieText(k, "\r\nEndFragment:");
    kopieZahl(k, endFragment);
    kopieText(k, "\r\n");
    kopieText(k, htmlVor);
    htmlFragment(k, b);
    kopieText(k, htmlNach);
    if (ziel != nullptr && platz > 0)
        ziel[k.laenge < k.raum ? k.laenge : k.raum] = '\0';
    return k.laenge;
}

void berichtAlsMeldung(Meldung &m, const Bericht &b) {
    for (int32_t i = 0; i < b.anzahl; ++i) {
        const BerichtTeil &t = b.teile[i];
        meldeTeil(m, t.name.text(), t.h, t.code, t.grund, t.systemCode, t.ablage.text());
    }
    if (b.platzKnapp)
        meldePlatzKnapp(m, b.freiBytes);
    meldeTeileEnde(m, b.ordner.text(1, b.ordnerLaenge), b.konvertiert, b.gesamt);
}

void berichtZeilenVerteilen(const int32_t (&zahl)[BERICHT_GRUPPEN], const int32_t &budget,
                            int32_t (&zeilen)[BERICHT_GRUPPEN]) {
    int32_t left = budget;
    for (int32_t k = 0; k < BERICHT_GRUPPEN; ++k)
        zeilen[k] = 0;
    for (bool more = true; more && left > 0;) {
        more = false;
        for (int32_t k = 0; k < BERICHT_GRUPPEN && left > 0; ++k) {
            if (zeilen[k] < zahl[k]) {
                ++zeilen[k];
                --left;
                more = true;
            }
        }
    }
}

int32_t utf8AusCp1252(const unsigned char &c, char (&ziel)[3]) {
    uint32_t u = c;
    if (c >= 0x80 && c < 0xA0)
        u = cp1252Oben[c - 0x80];
    if (u < 0x80) {
        ziel[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        ziel[0] = static_cast<char>(0xC0 | (u >> 6));
        ziel[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    ziel[0] = static_cast<char>(0xE0 | (u >> 12));
    ziel[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    ziel[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}
