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

// Appends t[0..n) to the copy, as far as `platz` allows; counts it all.
void kopieAnhaengen(char *ziel, const int32_t &platz, int32_t &laenge, const char *t,
                    const int32_t &n) {
    for (int32_t i = 0; i < n; ++i, ++laenge)
        if (ziel != nullptr && laenge < platz)
            ziel[laenge] = t[i];
}

} // namespace

bool berichtAnlegen(Bericht &b, const int32_t &platz) {
    b.anzahl = 0;
    b.platz = 0;
    b.platzKnapp = false;
    b.freiBytes = 0;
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
}

void berichtAbschliessen(Bericht &b, const Text &ordner, const int32_t &konvertiert,
                         const int32_t &gesamt) {
    meldungLeeren(b.kopf);
    berichtKopfText(b.kopf, ordner, konvertiert, gesamt);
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
        berichtSchritt(m, static_cast<BerichtGruppe>(k), b.platzKnapp, b.freiBytes);
    }
}

int32_t berichtKopie(const Bericht &b, char *ziel, const int32_t &platz) {
    int32_t laenge = 0;
    const int32_t raum = platz > 0 ? platz - 1 : 0;
    kopieAnhaengen(ziel, raum, laenge, b.kopf.text.ch, b.kopf.length);
    kopieAnhaengen(ziel, raum, laenge, "\r\n", 2);
    BerichtFeld feld;
    for (int32_t i = 0; i < b.anzahl; ++i) {
        for (int32_t s = 0; s < BERICHT_SPALTEN; ++s) {
            if (s > 0)
                kopieAnhaengen(ziel, raum, laenge, "\t", 1);
            berichtFeld(feld, b.teile[i], static_cast<BerichtSpalte>(s));
            kopieAnhaengen(ziel, raum, laenge, feld.text.ch, feld.length);
        }
        kopieAnhaengen(ziel, raum, laenge, "\r\n", 2);
    }
    if (ziel != nullptr && platz > 0)
        ziel[laenge < raum ? laenge : raum] = '\0';
    return laenge;
}

void berichtAlsMeldung(Meldung &m, const Bericht &b) {
    berichtMeldungKopf(m, b.kopf);
    berichtSchritte(m, b);
}
