// The conversion's file rules (Dateiregeln.h). One file, though a long one:
// the steps around one run (the checks, the journal, setting aside, judging
// what came, the renames, putting back) share the plan of the run and the
// names they build, and are read best in the order they happen.
#include "Dateiregeln.h"

#include "CharCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

const char journalName[] = "zuvede.$$$";

void journalFile(TempText &path, const DateiOrdner &o) {
    concatTemp(path, {lit(".\\"), o.folder.text(1, o.e), lit("\\"),
                      Text{journalName, static_cast<int32_t>(std::strlen(journalName) + 1)}});
}

namespace {

// ".\FOLDER\" + part[1..n] + ".epn" and its NUL.
void epnName(TempText &name, const DateiOrdner &o, const Text &part, const int32_t &n) {
    concatTemp(name,
               {lit(".\\"), o.folder.text(1, o.e), lit("\\"), Text{part.at, n}, litz(".epn")});
}

void nameFile(TempText &name, const DateiOrdner &o, const PieceEntry &entry) {
    epnName(name, o, entry.pieceName.text(), nlaenge(entry.pieceName.text(), 20));
}

void codeFile(TempText &name, const DateiOrdner &o, const PieceEntry &entry) {
    epnName(name, o, entry.pieceCode.text(), 4);
}

int32_t keptLength(const TextField<12> &kept) {
    int32_t n = 0;
    while (n < 12 && kept.pos(n + 1) != '\0')
        ++n;
    return n;
}

bool isKept(const TextField<12> &kept) {
    return kept.pos(1) != '\0';
}

void forget(TextField<12> &kept) {
    std::memset(kept.ch, 0, sizeof kept.ch);
}

// ".\FOLDER\" + a name of the folder kept in a field of 12.
void keptFile(TempText &name, const DateiOrdner &o, const TextField<12> &kept) {
    concatTemp(name, {lit(".\\"), o.folder.text(1, o.e), lit("\\"), kept.text(1, keptLength(kept)),
                      litz("")});
}

bool exists(const DateiDienste &d, const TempText &path) {
    if (path.len == 0)
        return false;
    DateiStand s;
    d.stand(d.kontext, path.ch, s);
    return s.da;
}

// A file of no bytes answers to the path.
bool emptyFile(const DateiDienste &d, const TempText &path) {
    if (path.len == 0)
        return false;
    DateiStand s;
    d.stand(d.kontext, path.ch, s);
    return s.da && s.bytes == 0;
}

// The file at NAME.epn as the system answers: none, the piece's own (its
// long name is NAME.epn, case aside), or another one that the name reaches
// as that file's short name; that one's own name goes into `fremdName`.
enum NamensDatei { NAME_FREI, NAME_EIGEN, NAME_FREMD };

// `name` (NUL-ended) into a NUL-padded field; a name too long for it ends
// in "...".
void keepName(TextField<64> &field, const char *name) {
    std::memset(field.ch, 0, sizeof field.ch);
    const size_t n = std::strlen(name);
    if (n <= sizeof field.ch) {
        std::memcpy(field.ch, name, n);
        return;
    }
    std::memcpy(field.ch, name, sizeof field.ch - 3);
    std::memcpy(field.ch + sizeof field.ch - 3, "...", 3);
}

NamensDatei nameAnswers(const DateiDienste &d, const TempText &path, const PieceEntry &entry,
                        TextField<64> &fremdName) {
    if (path.len == 0)
        return NAME_FREI;
    DateiStand s;
    d.stand(d.kontext, path.ch, s);
    if (!s.da)
        return NAME_FREI;
    const int16_t h = nlaenge(entry.pieceName.text(), 20);
    char own[32];
    std::memcpy(own, entry.pieceName.ch, static_cast<size_t>(h));
    std::memcpy(own + h, ".epn", 5);
    char found[DATEI_LANGNAME_LAENGE];
    std::memcpy(found, s.langName, sizeof found);
    found[DATEI_LANGNAME_LAENGE - 1] = '\0';
    charUpper(own[0]);
    charUpper(found[0]);
    if (std::strcmp(own, found) == 0)
        return NAME_EIGEN;
    // Its own name as the system keeps it, not in capitals.
    std::memcpy(found, s.langName, sizeof found);
    found[DATEI_LANGNAME_LAENGE - 1] = '\0';
    keepName(fremdName, found);
    return NAME_FREMD;
}

// The part of `path` after its last backslash.
Text lastPart(const TempText &path) {
    int32_t at = path.len;
    while (at > 0 && path.ch[at - 1] != '\\')
        --at;
    int32_t n = path.len - at;
    if (n > 0 && path.ch[path.len - 1] == '\0')
        n -= 1;
    return Text{path.ch + at, n};
}

// The names hilfsname gives: "zuv", one to four hexadecimal digits, ".tmp".
enum { HELPER_NAMES = 16 + 256 + 4096 + 65536 };

int32_t hexValue(const char &c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// at[0..n) is `word` (lower case letters) in any case.
bool sameWord(const char *at, const char *word, const int32_t &n) {
    for (int32_t i = 0; i < n; ++i) {
        const char c = at[i] >= 'A' && at[i] <= 'Z' ? static_cast<char>(at[i] - 'A' + 'a') : at[i];
        if (c != word[i])
            return false;
    }
    return true;
}

// A helper name as hilfsname gives it: its place among all of them (those
// of fewer digits first), -1 for any other text.
int32_t helperIndex(const Text &t) {
    const int32_t digits = t.len - 7;
    if (digits < 1 || digits > 4 || !sameWord(t.at, "zuv", 3) ||
        !sameWord(t.at + 3 + digits, ".tmp", 4))
        return -1;
    int32_t value = 0;
    for (int32_t i = 0; i < digits; ++i) {
        const int32_t v = hexValue(t.at[3 + i]);
        if (v < 0)
            return -1;
        value = value * 16 + v;
    }
    int32_t before = 0;
    for (int32_t k = 1, many = 16; k < digits; ++k, many *= 16)
        before += many;
    return before + value;
}

bool holdsTwoDots(const Text &t) {
    for (int32_t i = 1; i < t.len; ++i)
        if (t.at[i - 1] == '.' && t.at[i] == '.')
            return true;
    return false;
}

// NAME.epn, NAME one to 20 characters that may be a file name in the folder.
bool pieceFileName(const Text &t) {
    const int32_t n = t.len - 4;
    return n >= 1 && n <= 20 && std::memcmp(t.at + n, ".epn", 4) == 0 &&
           fileNamePartSafe(Text{t.at, n}, n) && !holdsTwoDots(t);
}

// A journal line with its line break, as the program writes one: true, and
// its two sides.
bool splitLine(const Text &line, Text &helper, Text &name) {
    if (line.len < 4 || line.len > JOURNAL_ZEILE_MAX || line.at[line.len - 2] != '\r' ||
        line.at[line.len - 1] != '\n')
        return false;
    const int32_t n = line.len - 2;
    int32_t bar = 0;
    while (bar < n && line.at[bar] != '|')
        ++bar;
    if (bar == n)
        return false;
    helper = Text{line.at, bar};
    name = Text{line.at + bar + 1, n - bar - 1};
    return helperIndex(helper) >= 0 && pieceFileName(name);
}

// "HELPER|NAME" and a line break at the journal's end: only a line that
// the journal's reader follows, and none that takes the journal beyond its
// bound.
bool journalLine(const DateiDienste &d, const DateiOrdner &o, const TextField<12> &kept,
                 const TempText &from) {
    TempText path;
    journalFile(path, o);
    TempText line;
    concatTemp(line, {kept.text(1, keptLength(kept)), lit("|"), lastPart(from), lit("\r\n")});
    Text helper;
    Text name;
    if (path.len == 0 || line.len == 0 || !splitLine(line.text(), helper, name))
        return false;
    DateiStand s;
    d.stand(d.kontext, path.ch, s);
    if (s.da && s.bytes + static_cast<uint64_t>(line.len) > JOURNAL_BYTES_MAX)
        return false;
    return d.anhaengen(d.kontext, path.ch, line.ch, line.len);
}

// Moves `from` to a new name of the folder's own, kept in `kept`, once the
// journal says so. False, the system's number in `error`, when it did not
// move.
bool setAside(const DateiDienste &d, const DateiOrdner &o, const TempText &from,
              TextField<12> &kept, int32_t &error) {
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    TextField<12> name;
    if (folder.len == 0 || from.len == 0 || !d.hilfsname(d.kontext, folder.ch, name, error))
        return false;
    TempText to;
    keptFile(to, o, name);
    if (!journalLine(d, o, name, from)) {
        d.loeschen(d.kontext, to.ch);
        return false;
    }
    if (!d.verschieben(d.kontext, from.ch, to.ch, true, error)) {
        d.loeschen(d.kontext, to.ch);
        return false;
    }
    kept = name;
    return true;
}

// Serves the dialog in a long loop; false when the user asked to end.
bool goOn(const DateiDienste &d, const DateiSchritt &schritt, const int32_t &done,
          const int32_t &total) {
    return d.weiter(d.kontext, schritt, done, total);
}

int32_t piecesOfTheRun(const PieceTable &table, const TeilPlan *plan) {
    int32_t n = 0;
    for (int32_t i = 1; i <= table.count; ++i)
        n += plan[i - 1].lauf == LAUF_LAEUFT ? 1 : 0;
    return n;
}

// Takes piece p's new file `file` out of another piece's way: deleted when
// it holds nothing of use (the converter was ended on it, or it is empty);
// else, or where it cannot be deleted, to a name of the folder's own. Either
// is told. False when it is still there.
bool outOfTheWay(const DateiDienste &d, const DateiOrdner &o, const TempText &file, TeilPlan &p) {
    if (p.abgebrochen && d.loeschen(d.kontext, file.ch)) {
        p.grund = TEIL_ABGEBROCHEN_WEG;
        return true;
    }
    if (p.leer && d.loeschen(d.kontext, file.ch)) {
        p.grund = TEIL_LEER_WEG;
        return true;
    }
    return setAside(d, o, file, p.ablage, p.fehler);
}

} // namespace

bool dateienVorhanden(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                      TeilPlan *plan) {
    TempText name;
    const int32_t total = piecesOfTheRun(table, plan);
    int32_t done = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != LAUF_LAEUFT)
            continue;
        done += 1;
        if (!goOn(d, DATEI_PRUEFEN, done, total))
            return false;
        if (!p.nameOk)
            continue;
        const PieceEntry &entry = pieceEntry(table, i);
        nameFile(name, o, entry);
        const NamensDatei found = nameAnswers(d, name, entry, p.fremdName);
        p.zielDa = found == NAME_EIGEN;
        p.fremd = found == NAME_FREMD;
    }
    return true;
}

SchutzErgebnis nummernSchuetzen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                                TeilPlan *plan, int32_t &failed) {
    TempText name;
    const int32_t total = piecesOfTheRun(table, plan);
    int32_t done = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != LAUF_LAEUFT)
            continue;
        done += 1;
        if (!goOn(d, DATEI_PRUEFEN, done, total)) {
            zurueckLegen(d, o, table, plan);
            return SCHUTZ_BEENDET;
        }
        // Pieces with one code share its file: the first of them moves it.
        if (!p.codeOk || (p.codeErster != 0 && p.codeErster != i))
            continue;
        codeFile(name, o, pieceEntry(table, i));
        if (!exists(d, name))
            continue;
        int32_t error = 0;
        bool moved = true;
        if (p.besitzer != 0) {
            // Another piece's file, or this piece's own where its name is its code.
            TeilPlan &owner = plan[p.besitzer - 1];
            if (isKept(owner.alt))
                continue;
            moved = setAside(d, o, name, owner.alt, error);
            if (moved) {
                owner.ausloeser = i;
                p.schuetzen = true;
            }
        } else if (emptyFile(d, name) && d.loeschen(d.kontext, name.ch)) {
            // An empty numbered file left from earlier holds nothing: it
            // goes, and needs neither a line of the journal nor room.
            continue;
        } else {
            // A numbered file left from earlier: whatever stands there after
            // the run is the run's.
            moved = setAside(d, o, name, p.frueher, error);
            p.vorherDa = moved;
        }
        if (!moved) {
            zurueckLegen(d, o, table, plan);
            failed = i;
            return SCHUTZ_FEHLER;
        }
    }
    return SCHUTZ_OK;
}

void ergebnisseBeurteilen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                          TeilPlan *plan, const bool &alleBeendet) {
    TempText name;
    int32_t last = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != LAUF_LAEUFT || !p.codeOk)
            continue;
        codeFile(name, o, pieceEntry(table, i));
        DateiStand after;
        after.da = false;
        after.bytes = 0;
        if (name.len > 0)
            d.stand(d.kontext, name.ch, after);
        goOn(d, DATEI_WEITER, i, table.count);
        p.neu = after.da;
        p.leer = after.da && after.bytes == 0;
        if (p.neu)
            last = i;
        // The one who set a numbered file from before aside tells of it for
        // every piece of that code.
        if (p.codeErster != 0 && p.codeErster != i)
            p.vorherDa = plan[p.codeErster - 1].vorherDa;
    }
    if (alleBeendet) {
        // The converter was ended: it had not finished the file it wrote
        // last, and the pieces without a file were never reached.
        if (last != 0) {
            const int32_t first = plan[last - 1].codeErster;
            plan[(first != 0 ? first : last) - 1].abgebrochen = true;
        }
        for (int32_t i = 1; i <= table.count; ++i)
            if (plan[i - 1].lauf == LAUF_LAEUFT && plan[i - 1].codeOk && !plan[i - 1].neu)
                plan[i - 1].lauf = LAUF_NICHT_ERREICHT;
    }
    for (int32_t i = 1; i <= table.count; ++i)
        if (plan[i - 1].lauf == LAUF_LAEUFT)
            plan[i - 1].grund = endGrund(plan[i - 1]);
}

namespace {

// Before the renames, every new numbered file that another piece's name
// needs goes out of its way (once, where pieces share its code), so that no
// rename lands on a file still to be moved. One that cannot go keeps that
// piece from being renamed onto it.
void clearTheWay(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan) {
    TempText from;
    for (int32_t i = 1; i <= table.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (p.lauf != LAUF_LAEUFT || !p.umweg || !p.neu || p.codeErster != i)
            continue;
        codeFile(from, o, pieceEntry(table, i));
        if (outOfTheWay(d, o, from, p))
            continue;
        if (p.grund == TEIL_OK || p.grund == TEIL_LEER_UMBENANNT)
            p.grund = TEIL_UMBENENNEN_FEHLER;
        // The file stays on the other piece's name: that piece is not renamed
        // onto it.
        if (p.besitzer != 0 && plan[p.besitzer - 1].lauf == LAUF_LAEUFT &&
            plan[p.besitzer - 1].grund == TEIL_OK)
            plan[p.besitzer - 1].grund = TEIL_NAME_BELEGT;
    }
}

bool toBeRenamed(const TeilPlan &p) {
    return p.lauf == LAUF_LAEUFT && (p.grund == TEIL_OK || p.grund == TEIL_LEER_UMBENANNT);
}

} // namespace

void umbenennen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan) {
    TempText from;
    TempText to;
    int32_t total = 0;
    for (int32_t i = 1; i <= table.count; ++i)
        total += toBeRenamed(plan[i - 1]) ? 1 : 0;
    clearTheWay(d, o, table, plan);
    int32_t done = 0;
    for (int32_t i = 1; i <= table.count; ++i) {
        TeilPlan &p = plan[i - 1];
        if (!toBeRenamed(p))
            continue;
        const PieceEntry &entry = pieceEntry(table, i);
        done += 1;
        // The renames go on whatever the user asks meanwhile: a file left
        // under its code would be lost for its piece.
        goOn(d, DATEI_UMBENENNEN, done, total);
        // A piece named like its code is where it belongs already.
        if (p.gleich && !p.umweg) {
            plan[p.erster - 1].ersetzt = true;
            continue;
        }
        if (p.umweg)
            keptFile(from, o, p.ablage);
        else
            codeFile(from, o, entry);
        nameFile(to, o, entry);
        const bool replace = p.ersetzen && p.grund == TEIL_OK;
        // Only the piece's own file is replaced, never one that its name
        // reaches as that file's short name. Without replacing, the move
        // itself refuses any file there.
        if (replace && nameAnswers(d, to, entry, p.fremdName) == NAME_FREMD) {
            p.fremd = true;
            p.grund = TEIL_NAME_KURZ;
            continue;
        }
        int32_t error = 0;
        if (d.verschieben(d.kontext, from.ch, to.ch, replace, error)) {
            plan[p.erster - 1].ersetzt = true;
            forget(p.ablage);
            continue;
        }
        // A file set aside stays under its name of the folder's own: the
        // name of its code is another piece's.
        p.fehler = error;
        if (p.grund == TEIL_LEER_UMBENANNT)
            p.grund = TEIL_LEER;
        else
            p.grund = !replace && exists(d, to) ? TEIL_NAME_BELEGT : TEIL_UMBENENNEN_FEHLER;
    }
}

void leereEntfernen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table,
                    TeilPlan *plan) {
    TempText name;
    for (int32_t i = 1; i <= table.count; ++i) {
        TeilPlan &p = plan[i - 1];
        // Only where the file is known to stand under its code still: not
        // moved out of another piece's way, not renamed, not the one of a
        // numbered file from before (that one comes back in its place), and
        // once for pieces with one code.
        if (p.lauf != LAUF_LAEUFT || !p.neu || !p.leer || p.vorherDa || p.umweg ||
            (p.codeErster != 0 && p.codeErster != i))
            continue;
        if (p.grund != TEIL_LEER && p.grund != TEIL_CODE_DOPPELT && p.grund != TEIL_ABGEBROCHEN)
            continue;
        goOn(d, DATEI_WEITER, i, table.count);
        codeFile(name, o, pieceEntry(table, i));
        if (!emptyFile(d, name) || !d.loeschen(d.kontext, name.ch))
            continue;
        p.neu = false;
        if (p.grund == TEIL_LEER)
            p.grund = TEIL_LEER_WEG;
        else if (p.grund == TEIL_ABGEBROCHEN)
            p.grund = TEIL_ABGEBROCHEN_LEER;
    }
}

void zurueckLegen(const DateiDienste &d, const DateiOrdner &o, PieceTable &table, TeilPlan *plan) {
    TempText kept;
    TempText name;
    int32_t error = 0;
    for (int32_t q = 1; q <= table.count; ++q) {
        TeilPlan &p = plan[q - 1];
        if (!isKept(p.frueher))
            continue;
        goOn(d, DATEI_WEITER, q, table.count);
        // A numbered file from before: gone once the run wrote a good one of
        // its code, as the converter would have written over it; back where
        // no file came, or only an empty one or one the converter did not
        // finish.
        keptFile(kept, o, p.frueher);
        codeFile(name, o, pieceEntry(table, q));
        if (p.neu && !p.leer && !p.abgebrochen) {
            d.loeschen(d.kontext, kept.ch);
            forget(p.frueher);
            continue;
        }
        if (p.neu && d.loeschen(d.kontext, name.ch)) {
            if (p.grund == TEIL_ABGEBROCHEN)
                p.grund = TEIL_ABGEBROCHEN_LEER;
            p.neu = false;
        }
        if (d.verschieben(d.kontext, kept.ch, name.ch, false, error)) {
            forget(p.frueher);
            continue;
        }
        p.grund = TEIL_ABGELEGT;
        p.ablage = p.frueher;
    }
    for (int32_t q = 1; q <= table.count; ++q) {
        TeilPlan &owner = plan[q - 1];
        if (!isKept(owner.alt))
            continue;
        goOn(d, DATEI_WEITER, q, table.count);
        keptFile(kept, o, owner.alt);
        if (owner.ersetzt) {
            d.loeschen(d.kontext, kept.ch);
            forget(owner.alt);
            continue;
        }
        // A numbered file that stands in its way (its piece could not be
        // renamed) goes to a name of the folder's own and is told there; one
        // that holds nothing of use is deleted.
        nameFile(name, o, pieceEntry(table, q));
        bool back = d.verschieben(d.kontext, kept.ch, name.ch, false, error);
        if (!back && owner.ausloeser != 0 && exists(d, name)) {
            if (outOfTheWay(d, o, name, plan[owner.ausloeser - 1]))
                back = d.verschieben(d.kontext, kept.ch, name.ch, false, error);
        }
        if (back) {
            forget(owner.alt);
            continue;
        }
        owner.grund = TEIL_ABGELEGT;
        owner.ablage = owner.alt;
    }
    // What stays aside now is told: the journal's work is done.
    TempText journal;
    journalFile(journal, o);
    if (exists(d, journal))
        d.loeschen(d.kontext, journal.ch);
}

namespace {

void copyName(char *to, const int32_t &cap, const Text &from) {
    const int32_t n = from.len < cap - 1 ? from.len : cap - 1;
    std::memcpy(to, from.at, static_cast<size_t>(n > 0 ? n : 0));
    to[n > 0 ? n : 0] = '\0';
}

void tell(JournalBericht &b, const JournalFolge &folge, const Text &name, const Text &helper,
          const Text &now) {
    if (b.gemeldet >= JOURNAL_GEMELDET_MAX) {
        b.weitere += 1;
        return;
    }
    JournalEintrag &e = b.eintrag[b.gemeldet++];
    e.folge = folge;
    copyName(e.name, sizeof e.name, name);
    copyName(e.hilfsname, sizeof e.hilfsname, helper);
    copyName(e.jetzt, sizeof e.jetzt, now);
}

// The killed run had made the name of the folder's own (an empty file) but
// not moved the file into it: the file is still at its name, and the empty
// name goes. True when that was so.
bool madeButNotMoved(const DateiDienste &d, const TempText &helper, const TempText &name) {
    if (!emptyFile(d, helper) || !exists(d, name))
        return false;
    d.loeschen(d.kontext, helper.ch);
    return true;
}

// One line of the journal: HELPER back to NAME.
void undoLine(const DateiDienste &d, const DateiOrdner &o, const Text &helper, const Text &name,
              JournalBericht &b) {
    TempText from;
    TempText to;
    concatTemp(from, {lit(".\\"), o.folder.text(1, o.e), lit("\\"), helper, litz("")});
    concatTemp(to, {lit(".\\"), o.folder.text(1, o.e), lit("\\"), name, litz("")});
    // Gone: put back, or deleted as replaced, before the run was killed.
    if (!exists(d, from) || to.len == 0)
        return;
    if (madeButNotMoved(d, from, to))
        return;
    int32_t error = 0;
    TextField<12> moved;
    std::memset(moved.ch, 0, sizeof moved.ch);
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    if (exists(d, to)) {
        TempText aside;
        if (folder.len == 0 || !d.hilfsname(d.kontext, folder.ch, moved, error)) {
            tell(b, JOURNAL_NICHT_ZURUECK, name, helper, lit(""));
            return;
        }
        keptFile(aside, o, moved);
        if (!d.verschieben(d.kontext, to.ch, aside.ch, true, error)) {
            d.loeschen(d.kontext, aside.ch);
            tell(b, JOURNAL_NICHT_ZURUECK, name, helper, lit(""));
            return;
        }
    }
    if (!d.verschieben(d.kontext, from.ch, to.ch, false, error)) {
        tell(b, JOURNAL_NICHT_ZURUECK, name, helper, lit(""));
        return;
    }
    b.zurueck += 1;
    if (isKept(moved))
        tell(b, JOURNAL_UNVOLLSTAENDIG, name, helper, moved.text(1, keptLength(moved)));
}

// The helper files of the folder, from one look at it: HELPER_THERE at
// each one's helperIndex, else 0.
enum { HELPER_THERE = 1, HELPER_DONE = 2 };

void helperThere(void *arg, const char *name) {
    const int32_t at = helperIndex(Text{name, static_cast<int32_t>(std::strlen(name))});
    if (at >= 0)
        static_cast<uint8_t *>(arg)[at] = HELPER_THERE;
}

void helpersThere(const DateiDienste &d, const DateiOrdner &o, uint8_t *helpers) {
    std::memset(helpers, 0, HELPER_NAMES);
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    if (folder.len > 0)
        d.auflisten(d.kontext, folder.ch, "zuv*.tmp", helperThere, helpers);
}

// What a line not followed holds, as the message shows it.
void showLine(JournalZeile &z, const Text &line) {
    int32_t n = line.len;
    if (n > 0 && line.at[n - 1] == '\n') {
        n -= 1;
        if (n > 0 && line.at[n - 1] == '\r')
            n -= 1;
    }
    const int32_t shown = n < JOURNAL_ZEILE_ZEICHEN ? n : JOURNAL_ZEILE_ZEICHEN;
    for (int32_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(line.at[i]);
        z.text[i] = c < 0x20 || c == 0x7F ? '?' : line.at[i];
    }
    int32_t at = shown;
    if (n > shown)
        for (int32_t k = 0; k < 3; ++k)
            z.text[at++] = '.';
    z.text[at] = '\0';
}

// Every line of text that is not as the program writes one is counted in
// b, the first ones told with the helper name each begins with, if any. The
// number of lines.
int32_t linesNotFollowed(const Text &text, JournalBericht &b) {
    int32_t lines = 0;
    int32_t start = 0;
    while (start < text.len) {
        int32_t end = start;
        while (end < text.len && text.at[end] != '\n')
            ++end;
        end = end < text.len ? end + 1 : end;
        const Text line = {text.at + start, end - start};
        start = end;
        lines += 1;
        Text helper;
        Text name;
        if (splitLine(line, helper, name))
            continue;
        b.nichtBefolgt += 1;
        if (b.gezeigt >= JOURNAL_ZEILEN_GEZEIGT)
            continue;
        JournalZeile &z = b.zeilen[b.gezeigt++];
        z.zeile = lines;
        showLine(z, line);
        int32_t bar = 0;
        while (bar < line.len && line.at[bar] != '|' && line.at[bar] != '\r' &&
               line.at[bar] != '\n')
            ++bar;
        const Text named = {line.at, bar};
        if (helperIndex(named) >= 0)
            copyName(z.bleibt, sizeof z.bleibt, named);
    }
    return lines;
}

// A journal longer than the program writes one is not its own: not read,
// and out of the next run's way under a name of the folder's own.
void refuseJournal(const DateiDienste &d, const DateiOrdner &o, const TempText &path,
                   JournalBericht &b) {
    b.abgelehnt = true;
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    TextField<12> name;
    std::memset(name.ch, 0, sizeof name.ch);
    int32_t error = 0;
    if (folder.len == 0 || !d.hilfsname(d.kontext, folder.ch, name, error))
        return;
    TempText to;
    keptFile(to, o, name);
    if (to.len == 0 || !d.verschieben(d.kontext, path.ch, to.ch, true, error)) {
        d.loeschen(d.kontext, to.ch);
        return;
    }
    copyName(b.abgelegt, sizeof b.abgelegt, name.text(1, keptLength(name)));
}

} // namespace

bool journalZeilePasst(const Text &zeile) {
    Text helper;
    Text name;
    return splitLine(zeile, helper, name);
}

void journalNachholen(const DateiDienste &d, const DateiOrdner &o, JournalBericht &b) {
    std::memset(&b, 0, sizeof b);
    TempText path;
    journalFile(path, o);
    if (path.len == 0)
        return;
    DateiStand s;
    d.stand(d.kontext, path.ch, s);
    if (!s.da)
        return;
    b.gefunden = true;
    if (s.bytes > JOURNAL_BYTES_MAX) {
        refuseJournal(d, o, path, b);
        return;
    }
    const int32_t cap = static_cast<int32_t>(s.bytes) + 1;
    char *text = new (std::nothrow) char[static_cast<size_t>(cap)];
    uint8_t *helpers = new (std::nothrow) uint8_t[HELPER_NAMES];
    int32_t n = 0;
    if (text == nullptr || helpers == nullptr || !d.lesen(d.kontext, path.ch, text, cap, n)) {
        delete[] text;
        delete[] helpers;
        tell(b, JOURNAL_NICHT_ZURUECK, lastPart(path), lit(""), lit(""));
        return;
    }
    helpersThere(d, o, helpers);
    const int32_t lines = linesNotFollowed(Text{text, n}, b);
    // The latest first: a file set aside twice comes back in the order it
    // went. A helper file comes back by its latest line alone.
    int32_t end = n;
    int32_t done = 0;
    while (end > 0) {
        int32_t start = end - 1;
        while (start > 0 && text[start - 1] != '\n')
            --start;
        done += 1;
        if (done % 256 == 0)
            goOn(d, DATEI_ZURUECKLEGEN, done, lines);
        Text helper;
        Text name;
        const Text line = {text + start, end - start};
        end = start;
        if (!splitLine(line, helper, name))
            continue;
        uint8_t &there = helpers[helperIndex(helper)];
        if (there != HELPER_THERE)
            continue;
        there = HELPER_DONE;
        goOn(d, DATEI_ZURUECKLEGEN, done, lines);
        undoLine(d, o, helper, name, b);
    }
    goOn(d, DATEI_ZURUECKLEGEN, lines, lines);
    // The helper file a line not followed names stays, where it is there and
    // no line followed took it.
    for (int32_t i = 0; i < b.gezeigt; ++i) {
        JournalZeile &z = b.zeilen[i];
        const int32_t at = helperIndex(Text{z.bleibt, static_cast<int32_t>(std::strlen(z.bleibt))});
        if (at >= 0 && helpers[at] != HELPER_THERE)
            z.bleibt[0] = '\0';
    }
    delete[] text;
    delete[] helpers;
    d.loeschen(d.kontext, path.ch);
}

namespace {

// A name the program gives a file of the folder's own: "zuv", one to four
// hexadecimal digits, ".tmp", in any case.
bool helperName(const char *name) {
    const size_t n = std::strlen(name);
    if (n < 8 || n > 11)
        return false;
    char text[12];
    std::memcpy(text, name, n + 1);
    charUpper(text[0]);
    if (std::memcmp(text, "ZUV", 3) != 0 || std::memcmp(text + n - 4, ".TMP", 4) != 0)
        return false;
    for (size_t i = 3; i < n - 4; ++i)
        if (std::strchr("0123456789ABCDEF", text[i]) == nullptr)
            return false;
    return true;
}

// The helper names of the folder, each in a field of 16, NUL-ended.
struct Hilfsnamen {
    char (*name)[16];
    int32_t anzahl;
    int32_t platz;
    bool voll; // the memory ran out
};

void collectHelper(void *arg, const char *name) {
    Hilfsnamen &h = *static_cast<Hilfsnamen *>(arg);
    if (h.voll || !helperName(name))
        return;
    if (h.anzahl == h.platz) {
        const int32_t more = h.platz > 0 ? 2 * h.platz : 16;
        char(*grown)[16] = new (std::nothrow) char[static_cast<size_t>(more)][16];
        if (grown == nullptr) {
            h.voll = true;
            return;
        }
        if (h.anzahl > 0)
            std::memcpy(grown, h.name, sizeof h.name[0] * static_cast<size_t>(h.anzahl));
        delete[] h.name;
        h.name = grown;
        h.platz = more;
    }
    std::memcpy(h.name[h.anzahl], name, std::strlen(name) + 1);
    h.anzahl += 1;
}

// Two names of up to 15 characters, as Windows compares file names.
bool sameName(const char *a, const char *b) {
    char x[16];
    char y[16];
    std::snprintf(x, sizeof x, "%s", a);
    std::snprintf(y, sizeof y, "%s", b);
    charUpper(x[0]);
    charUpper(y[0]);
    return std::strcmp(x, y) == 0;
}

// The journal's message names the file under this name.
bool toldIn(const JournalBericht &b, const char *name) {
    for (int32_t i = 0; i < b.gemeldet && i < JOURNAL_GEMELDET_MAX; ++i)
        if (sameName(b.eintrag[i].hilfsname, name) || sameName(b.eintrag[i].jetzt, name))
            return true;
    return false;
}

} // namespace

void hilfsresteAufraeumen(const DateiDienste &d, const DateiOrdner &o, const JournalBericht &b,
                          Hilfsreste &rest) {
    rest.anzahl = 0;
    std::memset(rest.erste, 0, sizeof rest.erste);
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    if (folder.len == 0)
        return;
    Hilfsnamen h = {nullptr, 0, 0, false};
    d.auflisten(d.kontext, folder.ch, "zuv*.tmp", collectHelper, &h);
    TempText path;
    for (int32_t i = 0; i < h.anzahl; ++i) {
        const Text name = Text{h.name[i], static_cast<int32_t>(std::strlen(h.name[i]))};
        concatTemp(path, {lit(".\\"), o.folder.text(1, o.e), lit("\\"), name, litz("")});
        if (toldIn(b, h.name[i]) || !emptyFile(d, path) || d.loeschen(d.kontext, path.ch))
            continue;
        if (rest.anzahl == 0)
            std::memcpy(rest.erste, h.name[i], sizeof rest.erste);
        rest.anzahl += 1;
    }
    delete[] h.name;
}

bool platzKnapp(const DateiDienste &d, const DateiOrdner &o, const PieceTable &table,
                const TeilPlan *plan, uint64_t &bytes) {
    bool empty = false;
    for (int32_t i = 1; i <= table.count && !empty; ++i)
        empty = plan[i - 1].lauf == LAUF_LAEUFT && plan[i - 1].leer;
    if (!empty)
        return false;
    return ordnerFrei(d, o, bytes) && bytes < DATEI_PLATZ_KNAPP;
}

bool ordnerFrei(const DateiDienste &d, const DateiOrdner &o, uint64_t &bytes) {
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    return folder.len > 0 && d.frei(d.kontext, folder.ch, bytes);
}

void umfeldPruefen(const DateiDienste &d, const DateiOrdner &o, Umfeld &u) {
    u.grund = UMFELD_OK;
    u.fehler = 0;
    u.freiKnapp = false;
    u.frei = 0;
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    if (folder.len == 0)
        return;
    if (!d.ordnerDa(d.kontext, folder.ch)) {
        u.grund = UMFELD_ORDNER_WEG;
        return;
    }
    u.freiKnapp = d.frei(d.kontext, folder.ch, u.frei) && u.frei < DATEI_PLATZ_KNAPP;
    const bool full = u.freiKnapp;
    TextField<12> probe;
    int32_t error = 0;
    if (!d.hilfsname(d.kontext, folder.ch, probe, error)) {
        // ERROR_HANDLE_DISK_FULL and ERROR_DISK_FULL: a full drive too.
        u.fehler = error;
        u.grund = full || error == 39 || error == 112 ? UMFELD_VOLL : UMFELD_GESPERRT;
        return;
    }
    TempText made;
    keptFile(made, o, probe);
    d.loeschen(d.kontext, made.ch);
    if (full)
        u.grund = UMFELD_VOLL;
    else if (!d.bereichDa(d.kontext))
        u.grund = UMFELD_BEREICH_WEG;
}

namespace {

// "ABCD.epn", any case: true, and its four characters upper-cased in key.
bool numberedKey(const char *name, uint32_t &key) {
    if (std::strlen(name) != 8)
        return false;
    char text[9];
    std::memcpy(text, name, 9);
    charUpper(text[0]);
    if (std::memcmp(text + 4, ".EPN", 4) != 0)
        return false;
    key = 0;
    for (int i = 0; i < 4; ++i)
        key = (key << 8) | static_cast<unsigned char>(text[i]);
    return true;
}

struct Sammlung {
    NummernListe *liste;
    bool voll;             // the memory ran out
    const DateiDienste *d; // served now and then, where given
    int32_t gesehen;
};

void collect(void *arg, const char *name) {
    Sammlung &s = *static_cast<Sammlung *>(arg);
    s.gesehen += 1;
    if (s.d != nullptr && s.gesehen % 64 == 0)
        goOn(*s.d, DATEI_WEITER, s.gesehen, 0);
    uint32_t key = 0;
    if (s.voll || !numberedKey(name, key))
        return;
    NummernListe &l = *s.liste;
    if (l.anzahl == l.platz) {
        const int32_t more = l.platz > 0 ? 2 * l.platz : 64;
        uint32_t *grown = new (std::nothrow) uint32_t[static_cast<size_t>(more)];
        if (grown == nullptr) {
            s.voll = true;
            return;
        }
        if (l.anzahl > 0)
            std::memcpy(grown, l.schluessel, sizeof(uint32_t) * static_cast<size_t>(l.anzahl));
        delete[] l.schluessel;
        l.schluessel = grown;
        l.platz = more;
    }
    l.schluessel[l.anzahl++] = key;
}

bool inList(const NummernListe &l, const uint32_t &key) {
    return l.anzahl > 0 && std::binary_search(l.schluessel, l.schluessel + l.anzahl, key);
}

} // namespace

bool nummernAuflisten(const DateiDienste &d, const DateiOrdner &o, NummernListe &liste) {
    liste.schluessel = nullptr;
    liste.anzahl = 0;
    liste.platz = 0;
    TempText folder;
    concatTemp(folder, {o.folderPath.text(1, o.pathLength), litz("")});
    if (folder.len == 0)
        return false;
    Sammlung s = {&liste, false, &d, 0};
    d.auflisten(d.kontext, folder.ch, "????.epn", collect, &s);
    if (s.voll) {
        nummernFreigeben(liste);
        return false;
    }
    std::sort(liste.schluessel, liste.schluessel + liste.anzahl);
    return true;
}

void nummernFreigeben(NummernListe &liste) {
    delete[] liste.schluessel;
    liste.schluessel = nullptr;
    liste.anzahl = 0;
    liste.platz = 0;
}

int32_t fremdeNummern(const DateiDienste &d, const DateiOrdner &o, const PieceTable &table,
                      const NummernListe &vorher) {
    NummernListe nachher;
    if (!nummernAuflisten(d, o, nachher))
        return -1;
    // The codes and the names of four characters of the table's pieces.
    NummernListe eigene = {nullptr, 0, 0};
    Sammlung s = {&eigene, false, &d, 0};
    for (int32_t i = 1; i <= table.count && !s.voll; ++i) {
        const PieceEntry &e = table.entries[i - 1];
        char name[9];
        std::memcpy(name, e.pieceCode.ch, 4);
        std::memcpy(name + 4, ".epn", 5);
        collect(&s, name);
        if (nlaenge(e.pieceName.text(), 20) == 4) {
            std::memcpy(name, e.pieceName.ch, 4);
            collect(&s, name);
        }
    }
    int32_t n = -1;
    if (!s.voll) {
        std::sort(eigene.schluessel, eigene.schluessel + eigene.anzahl);
        n = 0;
        goOn(d, DATEI_WEITER, 0, 0);
        for (int32_t k = 0; k < nachher.anzahl; ++k)
            n += !inList(vorher, nachher.schluessel[k]) && !inList(eigene, nachher.schluessel[k])
                     ? 1
                     : 0;
    }
    nummernFreigeben(eigene);
    nummernFreigeben(nachher);
    return n;
}
