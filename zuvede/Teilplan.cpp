#include "Teilplan.h"

#include "Befehl.h"
#include "CharCase.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A name or a code as Windows compares file names: upper case, blanks after.
struct Schluessel {
    char ch[21]; // 20 characters and the NUL that charUpper needs
    int32_t index;
};

void schluessel(Schluessel &s, const Text &t, const int32_t &n, const int32_t &index) {
    std::memset(s.ch, ' ', 20);
    std::memcpy(s.ch, t.at, static_cast<size_t>(n));
    s.ch[20] = '\0';
    charUpper(s.ch[0]);
    s.index = index;
}

bool vor(const Schluessel &a, const Schluessel &b) {
    const int c = std::memcmp(a.ch, b.ch, 20);
    return c != 0 ? c < 0 : a.index < b.index;
}

bool gleicherName(const Schluessel &a, const Schluessel &b) {
    return std::memcmp(a.ch, b.ch, 20) == 0;
}

int16_t nameLength(const PieceEntry &e) {
    return nlaenge(e.pieceName.text(), 20);
}

} // namespace

TeilPlan *allocatePlan(const int32_t &count) {
    return new (std::nothrow) TeilPlan[static_cast<size_t>(count > 0 ? count : 1)];
}

void releasePlan(TeilPlan *&plan) {
    delete[] plan;
    plan = nullptr;
}

bool codeArgumentsSafe(const TextField<4> &code) {
    TextField<5> arguments;
    pieceArguments(arguments, code);
    if (!commandTextSafe(arguments.text(), 5))
        return false;
    for (int32_t i = 1; i <= 5; ++i)
        if (i != 4 && arguments.pos(i) == ' ')
            return false;
    return true;
}

void planAuswahl(PieceTable &table, TeilPlan *plan, const bool &alle) {
    for (int32_t i = 1; i <= table.count; ++i) {
        const PieceEntry &e = pieceEntry(table, i);
        TeilPlan &p = plan[i - 1];
        std::memset(&p, 0, sizeof p);
        p.grund = TEIL_OK;
        std::memset(p.alt.ch, 0, sizeof p.alt.ch);
        std::memset(p.ablage.ch, 0, sizeof p.ablage.ch);
        std::memset(p.frueher.ch, 0, sizeof p.frueher.ch);
        p.vorherDa = false;
        p.leer = false;
        p.fremd = false;
        std::memset(p.fremdName.ch, 0, sizeof p.fremdName.ch);
        p.nameOk = fileNamePartSafe(e.pieceName.text(), nameLength(e));
        p.codeOk = fileNamePartSafe(e.pieceCode.text(), 4);
        if (e.selected != 1)
            continue;
        if (alle) {
            p.lauf = LAUF_LAEUFT;
        } else if (!codeArgumentsSafe(e.pieceCode)) {
            p.grund = TEIL_CODE_BEFEHLSZEILE;
        } else if (!p.codeOk) {
            p.grund = TEIL_CODE_ABGELEHNT;
        } else {
            p.lauf = LAUF_LAEUFT;
        }
    }
}

namespace {

// Marks the pieces of the run whose code another piece of the run has. For
// "Konvertieren" the first of them runs and takes its file, the later ones do
// not run. "Alle Konvertieren" writes the one file of that code for each of
// them, the last one's standing: whose it is cannot be known, and none of
// them takes it. False when the memory cannot be had.
bool markDoubleCodes(PieceTable &table, TeilPlan *plan, const bool &alle) {
    const int32_t count = table.count;
    Schluessel *codes = new (std::nothrow) Schluessel[static_cast<size_t>(count > 0 ? count : 1)];
    if (codes == nullptr)
        return false;
    int32_t n = 0;
    for (int32_t i = 1; i <= count; ++i)
        if (plan[i - 1].lauf == LAUF_LAEUFT && plan[i - 1].codeOk)
            schluessel(codes[n++], pieceEntry(table, i).pieceCode.text(), 4, i);
    std::sort(codes, codes + n, vor);
    int32_t first = 0;
    for (int32_t k = 0; k < n; ++k) {
        const bool another = k == 0 || !gleicherName(codes[k], codes[k - 1]);
        if (another)
            first = codes[k].index;
        plan[codes[k].index - 1].codeErster = first;
        if (another)
            continue;
        if (alle)
            plan[codes[k - 1].index - 1].codeDoppelt = true;
        TeilPlan &p = plan[codes[k].index - 1];
        p.codeDoppelt = true;
        if (!alle) {
            p.lauf = LAUF_NICHT;
            p.grund = TEIL_CODE_DOPPELT;
        }
    }
    delete[] codes;
    return true;
}

} // namespace

bool planNamen(PieceTable &table, TeilPlan *plan, const bool &alle) {
    const int32_t count = table.count;
    if (!markDoubleCodes(table, plan, alle))
        return false;
    Schluessel *namen = new (std::nothrow) Schluessel[static_cast<size_t>(count > 0 ? count : 1)];
    if (namen == nullptr)
        return false;
    int32_t n = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const PieceEntry &e = pieceEntry(table, i);
        if (plan[i - 1].nameOk)
            schluessel(namen[n++], e.pieceName.text(), nameLength(e), i);
    }
    std::sort(namen, namen + n, vor);
    Schluessel code;
    Schluessel name;
    for (int32_t i = 1; i <= count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != LAUF_LAEUFT)
            continue;
        const PieceEntry &e = pieceEntry(table, i);
        if (p.nameOk) {
            // The first piece of the run with this name keeps it.
            schluessel(name, e.pieceName.text(), nameLength(e), 0);
            const Schluessel *first = std::lower_bound(namen, namen + n, name, vor);
            p.erster = first < namen + n && gleicherName(*first, name) ? first->index : i;
            for (const Schluessel *at = std::lower_bound(namen, namen + n, name, vor);
                 at < namen + n && gleicherName(*at, name) && at->index < i; ++at)
                if (plan[at->index - 1].lauf == LAUF_LAEUFT) {
                    p.doppelt = true;
                    p.doppeltMit = at->index;
                    break;
                }
        }
        if (!p.codeOk)
            continue;
        schluessel(code, e.pieceCode.text(), 4, 0);
        if (p.nameOk) {
            schluessel(name, e.pieceName.text(), nameLength(e), 0);
            p.gleich = gleicherName(code, name);
        }
        const Schluessel *at = std::lower_bound(namen, namen + n, code, vor);
        if (at < namen + n && gleicherName(*at, code))
            p.besitzer = at->index;
        for (; at < namen + n && gleicherName(*at, code); ++at)
            if (at->index != i && plan[at->index - 1].lauf == LAUF_LAEUFT)
                p.umweg = true;
    }
    // Pieces with one code share its file, which the first of them moves:
    // where it is in another piece's way for one of them, it is for that one.
    for (int32_t i = 1; i <= count; ++i)
        if (plan[i - 1].lauf == LAUF_LAEUFT && plan[i - 1].umweg && plan[i - 1].codeErster > 0)
            plan[plan[i - 1].codeErster - 1].umweg = true;
    delete[] namen;
    return true;
}

namespace {

// A piece of the run whose new file would go to its NAME.epn: not one whose
// name an earlier piece of the run has, nor one whose file is in doubt.
bool takesItsName(const TeilPlan &p) {
    return p.lauf == LAUF_LAEUFT && p.nameOk && !p.doppelt && !p.codeDoppelt;
}

} // namespace

int32_t planVorhanden(const TeilPlan *plan, const int32_t &count) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        n += takesItsName(plan[i]) && plan[i].zielDa ? 1 : 0;
    return n;
}

int32_t planNeue(const TeilPlan *plan, const int32_t &count) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        n += plan[i].lauf == LAUF_LAEUFT && !plan[i].zielDa ? 1 : 0;
    return n;
}

int32_t planNurNeue(PieceTable &table, const TeilPlan *plan) {
    int32_t chosen = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        PieceEntry &e = pieceEntry(table, i);
        if (plan[i - 1].lauf == LAUF_LAEUFT && plan[i - 1].zielDa)
            e.selected = 0;
        chosen += e.selected == 1 ? 1 : 0;
    }
    return chosen;
}

void planErsetzen(TeilPlan *plan, const int32_t &count, const bool &ja) {
    for (int32_t i = 0; i < count; ++i) {
        TeilPlan &p = plan[i];
        p.ersetzen = ja && takesItsName(p) && p.zielDa;
    }
}

TeilGrund endGrund(const TeilPlan &p) {
    if (p.lauf != LAUF_LAEUFT)
        return p.grund;
    if (p.abgebrochen)
        return p.neu ? TEIL_ABGEBROCHEN : TEIL_ABGEBROCHEN_LEER;
    if (!p.codeOk)
        return TEIL_CODE_ABGELEHNT;
    if (p.codeDoppelt)
        return TEIL_CODE_DOPPELT;
    if (!p.neu)
        return p.vorherDa ? TEIL_KEINE_NEUE_DATEI : TEIL_KEINE_DATEI;
    if (p.leer) {
        // An empty file replaces nothing: the file from before comes back,
        // a piece file stays as it is.
        if (p.vorherDa)
            return TEIL_LEER_WEG;
        return takesItsName(p) && !p.zielDa && !p.fremd && !p.gleich ? TEIL_LEER_UMBENANNT
                                                                     : TEIL_LEER;
    }
    if (!p.nameOk)
        return TEIL_NAME_ABGELEHNT;
    if (p.doppelt)
        return TEIL_NAME_DOPPELT;
    if (p.fremd)
        return TEIL_NAME_KURZ;
    return TEIL_OK;
}
