// The conversion's file rules on a folder in memory: the files before, what
// the converter writes, the user's answer, and the files and reasons after;
// the clicks run the program's own sequence.
#include "Dateiregeln.h"
#include "PieceTableFixture.h"
#include "Umwandlung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One file of the folder: its name, the short name that also reaches it
// ("" for none), its content.
struct Datei {
    std::string name;
    std::string kurz;
    std::string inhalt;
};

std::string upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The last part of ".\FOLDER\NAME".
std::string lastPart(const char *path) {
    const char *at = std::strrchr(path, '\\');
    return at == nullptr ? path : at + 1;
}

// The output folder in memory, as the system would keep it: names compared
// without regard to case, a short name reaches its file too, a folder
// answers as no file.
struct Ordner {
    std::vector<Datei> dateien;
    std::vector<std::string> unterordner;
    int naechster = 1;
    bool hilfsnamenFehlen = false;
    bool ohneJournal = false; // the journal cannot be written
    uint64_t frei = 1u << 30;
    int weiterBis = -1; // the check that the user ends: its number (-1 none)
    int weiterAufrufe = 0;
    // The file operations asked for: looks at one name, reads, looks at the
    // whole folder; and the caption's counts while a journal is followed.
    int blicke = 0;
    int gelesen = 0;
    int auflistungen = 0;
    int angehaengt = 0; // lines added to the journal
    std::vector<std::pair<int32_t, int32_t>> zuruecklegen;
    std::vector<std::string> pfade; // every path a move was asked for
    // Around a click: the user's answer to the question (none set:
    // "Abbrechen"), the converter's runs (none set: it writes nothing), and
    // after how many of them the user asks to end (-1: never).
    std::function<FrageAntwort(const Meldung &frage, bool nurNeue)> frage;
    std::function<KonverterErgebnis(const PieceEntry *teil, Meldung &m)> konverter;
    int beendenNach = -1;
    int laeufe = 0;
    std::vector<Datei> kommenBeiFrage; // saved by another program while the question is open
    std::vector<std::string> offen;    // open in another program: they cannot be deleted
    bool weg = false;                  // the folder itself is gone
    bool bereichWeg = false;           // the data area answers no more

    Datei *find(const std::string &name) {
        for (Datei &d : dateien)
            if (upper(d.name) == upper(name) || (!d.kurz.empty() && upper(d.kurz) == upper(name)))
                return &d;
        return nullptr;
    }
    bool isFolder(const std::string &name) const {
        for (const std::string &f : unterordner)
            if (upper(f) == upper(name))
                return true;
        return false;
    }
    // The converter writes a file: through a short name, the file it reaches.
    void write(const std::string &name, const std::string &inhalt) {
        if (Datei *d = find(name))
            d->inhalt = inhalt;
        else
            dateien.push_back({name, "", inhalt});
    }
    std::vector<std::string> listing() const {
        std::vector<std::string> all;
        for (const Datei &d : dateien)
            all.push_back(d.name + "=" + d.inhalt);
        std::sort(all.begin(), all.end());
        return all;
    }
};

Ordner &of(void *k) {
    return *static_cast<Ordner *>(k);
}

void memStand(void *k, const char *path, DateiStand &s) {
    of(k).blicke += 1;
    s.da = false;
    s.bytes = 0;
    s.langName[0] = '\0';
    const Datei *d = of(k).find(lastPart(path));
    if (d == nullptr)
        return;
    s.da = true;
    s.bytes = d->inhalt.size();
    std::snprintf(s.langName, sizeof s.langName, "%s", d->name.c_str());
}

bool memVerschieben(void *k, const char *from, const char *to, const bool &ersetzen,
                    int32_t &fehler) {
    Ordner &o = of(k);
    o.pfade.push_back(from);
    o.pfade.push_back(to);
    Datei *source = o.find(lastPart(from));
    if (source == nullptr) {
        fehler = 2;
        return false;
    }
    if (o.isFolder(lastPart(to))) {
        fehler = 5;
        return false;
    }
    Datei *target = o.find(lastPart(to));
    if (target == source) {
        source->name = lastPart(to);
        return true;
    }
    if (target != nullptr && !ersetzen) {
        fehler = 183;
        return false;
    }
    Datei moved = *source;
    moved.name = lastPart(to);
    moved.kurz = "";
    const std::string gone = source->name;
    const std::string replaced = target != nullptr ? target->name : "";
    o.dateien.erase(std::remove_if(o.dateien.begin(), o.dateien.end(),
                                   [&](const Datei &d) {
                                       return d.name == gone ||
                                              (!replaced.empty() && d.name == replaced);
                                   }),
                    o.dateien.end());
    o.dateien.push_back(moved);
    return true;
}

bool memLoeschen(void *k, const char *path) {
    Ordner &o = of(k);
    const Datei *d = o.find(lastPart(path));
    if (d == nullptr || std::find(o.offen.begin(), o.offen.end(), d->name) != o.offen.end())
        return false;
    const std::string name = d->name;
    o.dateien.erase(std::remove_if(o.dateien.begin(), o.dateien.end(),
                                   [&](const Datei &x) { return x.name == name; }),
                    o.dateien.end());
    return true;
}

bool memHilfsname(void *k, const char *, TextField<12> &name, int32_t &fehler) {
    Ordner &o = of(k);
    if (o.hilfsnamenFehlen) {
        fehler = 5;
        return false;
    }
    char text[16];
    std::snprintf(text, sizeof text, "zuv%X.tmp", o.naechster++);
    std::memset(name.ch, 0, sizeof name.ch);
    std::memcpy(name.ch, text, std::strlen(text));
    o.dateien.push_back({text, "", ""});
    return true;
}

bool memAnhaengen(void *k, const char *path, const char *text, const int32_t &n) {
    Ordner &o = of(k);
    o.angehaengt += 1;
    if (o.ohneJournal)
        return false;
    if (Datei *d = o.find(lastPart(path)))
        d->inhalt += std::string(text, size_t(n));
    else
        o.dateien.push_back({lastPart(path), "", std::string(text, size_t(n))});
    return true;
}

bool memLesen(void *k, const char *path, char *buf, const int32_t &cap, int32_t &n) {
    of(k).gelesen += 1;
    const Datei *d = of(k).find(lastPart(path));
    if (d == nullptr)
        return false;
    n = int32_t(std::min(d->inhalt.size(), size_t(cap)));
    std::memcpy(buf, d->inhalt.data(), size_t(n));
    return true;
}

// "????.epn" as the system matches it: a name of up to four characters and
// ".epn"; the short names match too.
bool matchesNumbered(const std::string &name) {
    return !name.empty() && name.size() <= 8 && name.size() >= 5 &&
           upper(name.substr(name.size() - 4)) == ".EPN";
}

// "zuv*.tmp": "zuv", anything, ".tmp", in any case.
bool matchesHelper(const std::string &name) {
    return name.size() >= 7 && upper(name.substr(0, 3)) == "ZUV" &&
           upper(name.substr(name.size() - 4)) == ".TMP";
}

void memAuflisten(void *k, const char *, const char *muster,
                  void (*gefunden)(void *arg, const char *name), void *arg) {
    const bool helpers = std::strcmp(muster, "zuv*.tmp") == 0;
    if (!helpers) {
        EXPECT_STREQ(muster, "????.epn");
    }
    Ordner &o = of(k);
    o.auflistungen += 1;
    for (const Datei &d : o.dateien) {
        if (helpers ? matchesHelper(d.name) || matchesHelper(d.kurz)
                    : matchesNumbered(d.name) || matchesNumbered(d.kurz))
            gefunden(arg, d.name.c_str());
    }
}

bool memFrei(void *k, const char *, uint64_t &bytes) {
    bytes = of(k).frei;
    return true;
}

bool memWeiter(void *k, const DateiSchritt &schritt, const int32_t &erledigt,
               const int32_t &gesamt) {
    Ordner &o = of(k);
    if (schritt == DATEI_ZURUECKLEGEN)
        o.zuruecklegen.push_back({erledigt, gesamt});
    if (schritt != DATEI_PRUEFEN)
        return true;
    o.weiterAufrufe += 1;
    return o.weiterBis < 0 || o.weiterAufrufe < o.weiterBis;
}

bool memBeenden(void *k) {
    const Ordner &o = of(k);
    return o.beendenNach >= 0 && o.laeufe >= o.beendenNach;
}

FrageAntwort memFragen(void *k, const Meldung &frage, const bool &nurNeue) {
    Ordner &o = of(k);
    for (const Datei &d : o.kommenBeiFrage)
        o.dateien.push_back(d);
    return o.frage ? o.frage(frage, nurNeue) : FRAGE_ABBRECHEN;
}

KonverterErgebnis memKonverter(void *k, const PieceEntry *teil, const int32_t &, const int32_t &,
                               Meldung &m) {
    Ordner &o = of(k);
    o.laeufe += 1;
    return o.konverter ? o.konverter(teil, m) : KONVERTER_FERTIG;
}

bool memOrdnerDa(void *k, const char *) {
    return !of(k).weg;
}

bool memBereichDa(void *k) {
    return !of(k).bereichWeg;
}

// A table of the pieces, its plan, and the folder M_DATA in memory.
struct Lauf : Tabelle {
    Ordner ordner;
    DateiDienste dienste;
    DateiOrdner o;
    AreaField area; // M:DATA
    explicit Lauf(const std::vector<Teil> &teile, const std::vector<Datei> &vorher)
        : Tabelle(teile) {
        ordner.dateien = vorher;
        dienste = {&ordner,      memStand,  memVerschieben, memLoeschen, memHilfsname,
                   memAnhaengen, memLesen,  memAuflisten,   memFrei,     memWeiter,
                   memBeenden,   memFragen, memKonverter,   memOrdnerDa, memBereichDa};
        std::memcpy(area.ch, "M:DATA    ", 10);
        std::memcpy(o.folder.ch, "M_DATA    ", 10);
        std::memcpy(o.folderPath.ch, ".\\M_DATA    ", 12);
        o.pathLength = 8;
        o.e = 6;
    }
};

// What the converter writes: a file name of the folder and its content;
// or what another program does meanwhile: a file deleted (no content), one
// saved that has a short name.
struct Schreiben {
    const char *name;
    const char *inhalt;
    const char *kurz = "";
};

struct Ausgang {
    bool gefragt = false; // the question came: there were pieces' files
    bool nurNeue = false; // ... and it offered "Nur neue"
    int32_t vorhanden = 0;
    bool lief = false;             // the converter's turn came
    std::vector<std::string> fuer; // whom the converter ran for: a code, or "alle"
    ConversionRun run = {};
    std::string meldung; // what the click told
};

// The full path the messages name the folder by.
const Text kVoll = lit("C:\\Konvert\\M_DATA");

std::string textOf(const Meldung &m) {
    return std::string(m.text.ch, size_t(m.length));
}

// The converter's run for the whole area (teil nullptr) or one piece.
using Konverter = std::function<KonverterErgebnis(const PieceEntry *teil, Meldung &m)>;

// One click through the program's sequence, the question answered with
// `antwort`.
Ausgang klicken(Lauf &l, const bool &alle, const FrageAntwort &antwort,
                const Konverter &konverter) {
    Ausgang a;
    l.ordner.frage = [&](const Meldung &, bool nurNeue) {
        a.gefragt = true;
        a.nurNeue = nurNeue;
        a.vorhanden = planVorhanden(l.plan.data(), l.table.count);
        return antwort;
    };
    l.ordner.konverter = [&](const PieceEntry *teil, Meldung &m) {
        a.fuer.push_back(teil == nullptr ? "alle" : std::string(teil->pieceCode.ch, 4));
        return konverter(teil, m);
    };
    Meldung m;
    meldungLeeren(m);
    Bericht bericht = {};
    const ConversionPlace place = {l.o, kVoll, l.area, 6};
    runConversion(l.dienste, place, l.table, l.plan.data(), alle, m, bericht, a.run);
    l.ordner.frage = nullptr;
    l.ordner.konverter = nullptr;
    a.lief = a.run.ran;
    a.meldung = std::string(m.text.ch, size_t(m.length));
    return a;
}

// The same with the converter's writes, all in its first run (a file that
// comes during the run comes then); ended in its run for the whole area
// with `alleBeendet`.
Ausgang klicken(Lauf &l, const bool &alle, const FrageAntwort &antwort,
                const std::vector<Schreiben> &writes, const bool &alleBeendet = false) {
    bool first = true;
    return klicken(l, alle, antwort, [&](const PieceEntry *teil, Meldung &) {
        for (const Schreiben &w : writes) {
            if (!first)
                break;
            if (w.inhalt == nullptr)
                memLoeschen(&l.ordner, w.name);
            else if (w.kurz[0] != '\0')
                l.ordner.dateien.push_back({w.name, w.kurz, w.inhalt});
            else
                l.ordner.write(w.name, w.inhalt);
        }
        first = false;
        return teil == nullptr && alleBeendet ? KONVERTER_BEENDET : KONVERTER_FERTIG;
    });
}

// The same, the question answered "Ersetzen" (`ja`) or "Abbrechen".
Ausgang klicken(Lauf &l, const bool &alle, const bool &ja, const std::vector<Schreiben> &writes,
                const bool &alleBeendet = false) {
    return klicken(l, alle, ja ? FRAGE_ERSETZEN : FRAGE_ABBRECHEN, writes, alleBeendet);
}

const std::vector<Teil> kDrei = {
    {"VORDERTEIL", "0123", true}, {"RUECKENTEIL", "0459", true}, {"AERMEL", "0007", true}};

} // namespace

TEST(Dateiregeln, FilesBeforeWritesAnswerAndFilesAfter) {
    struct {
        const char *how;
        std::vector<Teil> teile;
        std::vector<Datei> vorher;
        bool alle;
        bool ja;
        std::vector<Schreiben> writes;
        int32_t vorhanden; // counted for the question
        std::vector<std::string> nachher;
        std::vector<TeilGrund> gruende;
    } cases[] = {
        {"the first time",
         {{"VORDERTEIL", "0123", true}},
         {},
         false,
         false,
         {{"0123.epn", "neu"}},
         0,
         {"VORDERTEIL.epn=neu"},
         {TEIL_OK}},
        {"again, Ja",
         {{"VORDERTEIL", "0123", true}},
         {{"VORDERTEIL.epn", "", "alt"}},
         false,
         true,
         {{"0123.epn", "neu"}},
         1,
         {"VORDERTEIL.epn=neu"},
         {TEIL_OK}},
        {"again, Nein",
         {{"VORDERTEIL", "0123", true}},
         {{"VORDERTEIL.epn", "", "alt"}, {"0123.epn", "", "gestern"}},
         false,
         false,
         {},
         1,
         {"0123.epn=gestern", "VORDERTEIL.epn=alt"},
         {TEIL_OK}},
        // A full drive: the converter leaves empty files. They replace
        // nothing, and once judged they go: none is left to mislead the
        // next run.
        {"empty files for good ones, Ja",
         kDrei,
         {{"VORDERTEIL.epn", "", "gut 1"},
          {"RUECKENTEIL.epn", "", "gut 2"},
          {"AERMEL.epn", "", "gut 3"}},
         false,
         true,
         {{"0123.epn", ""}, {"0459.epn", ""}, {"0007.epn", ""}},
         3,
         {"AERMEL.epn=gut 3", "RUECKENTEIL.epn=gut 2", "VORDERTEIL.epn=gut 1"},
         {TEIL_LEER_WEG, TEIL_LEER_WEG, TEIL_LEER_WEG}},
        {"an empty file left from an earlier run goes before the run",
         {{"VORDERTEIL", "0123", true}},
         {{"VORDERTEIL.epn", "", "gut"}, {"0123.epn", "", ""}},
         false,
         true,
         {},
         1,
         {"VORDERTEIL.epn=gut"},
         {TEIL_KEINE_DATEI}},
        // Another program saves the piece's file while the converter runs,
        // which writes no byte: the empty file is moved onto nothing.
        {"an empty file and a file that comes during the run, the first time",
         kDrei,
         {},
         false,
         false,
         {{"0123.epn", "EPN 0123"},
          {"RUECKENTEIL.epn", "fremd"},
          {"0459.epn", ""},
          {"0007.epn", "EPN 0007"}},
         0,
         {"AERMEL.epn=EPN 0007", "RUECKENTEIL.epn=fremd", "VORDERTEIL.epn=EPN 0123"},
         {TEIL_OK, TEIL_LEER_WEG, TEIL_OK}},
        {"an empty file and a file that comes during the run, Ja",
         kDrei,
         {{"RUECKENTEIL.epn", "", "gut 2"}},
         false,
         true,
         {{"0123.epn", "EPN 0123"},
          {"RUECKENTEIL.epn", "fremd"},
          {"0459.epn", ""},
          {"0007.epn", "EPN 0007"}},
         1,
         {"AERMEL.epn=EPN 0007", "RUECKENTEIL.epn=fremd", "VORDERTEIL.epn=EPN 0123"},
         {TEIL_OK, TEIL_LEER_WEG, TEIL_OK}},
        {"an empty file the first time",
         {{"VORDERTEIL", "0123", true}, {"AERMEL", "0007", true}},
         {},
         false,
         false,
         {{"0123.epn", ""}, {"0007.epn", "neu"}},
         0,
         {"AERMEL.epn=neu", "VORDERTEIL.epn="},
         {TEIL_LEER_UMBENANNT, TEIL_OK}},
        {"an empty file for a numbered file from before",
         {{"VORDERTEIL", "0123", true}},
         {{"0123.epn", "", "gestern"}},
         false,
         false,
         {{"0123.epn", ""}},
         0,
         {"0123.epn=gestern"},
         {TEIL_LEER_WEG}},
        {"an empty file of a piece named like its code",
         {{"0123", "0123", true}},
         {{"0123.epn", "", "gut"}},
         true,
         true,
         {{"0123.epn", ""}},
         1,
         {"0123.epn=gut"},
         {TEIL_LEER_WEG}},
        // A numbered file from before is aside: what stands there after the
        // run is the run's, whatever its size and time stamp.
        {"a numbered file from before, the converter writes nothing",
         {{"VORDERTEIL", "0123", true}, {"AERMEL", "0007", true}},
         {{"0123.epn", "", "gestern"}},
         false,
         false,
         {{"0007.epn", "neu"}},
         0,
         {"0123.epn=gestern", "AERMEL.epn=neu"},
         {TEIL_KEINE_NEUE_DATEI, TEIL_OK}},
        {"a numbered file from before, written again alike",
         {{"VORDERTEIL", "0123", true}},
         {{"0123.epn", "", "EPN 0123"}, {"VORDERTEIL.epn", "", "alt"}},
         true,
         true,
         {{"0123.epn", "EPN 0123"}},
         1,
         {"VORDERTEIL.epn=EPN 0123"},
         {TEIL_OK}},
        // The piece VORD~00F: its name reaches VORDERTEIL-LINKS.epn through
        // that file's short name.
        {"a piece named like another file's short name",
         {{"VORD~00F", "2003", true}},
         {{"VORDERTEIL-LINKS.epn", "VORD~00F.EPN", "links"}},
         false,
         true,
         {{"2003.epn", "neu"}},
         0,
         {"2003.epn=neu", "VORDERTEIL-LINKS.epn=links"},
         {TEIL_NAME_KURZ}},
        {"a short name, counted only the real file",
         {{"VORD~00F", "2003", true}, {"AERMEL", "0007", true}},
         {{"VORDERTEIL-LINKS.epn", "VORD~00F.EPN", "links"}, {"AERMEL.epn", "", "alt"}},
         true,
         true,
         {{"2003.epn", "neu"}, {"0007.epn", "neu 7"}},
         1,
         {"2003.epn=neu", "AERMEL.epn=neu 7", "VORDERTEIL-LINKS.epn=links"},
         {TEIL_NAME_KURZ, TEIL_OK}},
        {"a short name that comes during the run, Ja",
         {{"VORD~00F", "2003", true}},
         {{"VORD~00F.epn", "", "eigen"}},
         false,
         true,
         {{"2003.epn", "neu"},
          {"VORD~00F.epn", nullptr},
          {"VORDERTEIL-LINKS.epn", "links", "VORD~00F.EPN"}},
         1,
         {"2003.epn=neu", "VORDERTEIL-LINKS.epn=links"},
         {TEIL_NAME_KURZ}},
        {"another piece's file at a numbered name, Ja",
         {{"A", "0011", true}, {"0011", "0022", true}},
         {{"0011.epn", "", "Teil 0011"}},
         false,
         true,
         {{"0011.epn", "EPN 0011"}, {"0022.epn", "EPN 0022"}},
         1,
         {"0011.epn=EPN 0022", "A.epn=EPN 0011"},
         {TEIL_OK, TEIL_OK}},
        {"another piece's file at a numbered name, that piece not chosen",
         {{"A", "0011", true}, {"0011", "0022", false}},
         {{"0011.epn", "", "Teil 0011"}},
         false,
         false,
         {{"0011.epn", "EPN 0011"}},
         0,
         {"0011.epn=Teil 0011", "A.epn=EPN 0011"},
         {TEIL_OK, TEIL_OK}},
        {"another piece's file at a numbered name, no new file",
         {{"A", "0011", true}, {"0011", "0022", false}},
         {{"0011.epn", "", "Teil 0011"}},
         false,
         false,
         {},
         0,
         {"0011.epn=Teil 0011"},
         {TEIL_KEINE_DATEI, TEIL_OK}},
        {"an empty file in another piece's way",
         {{"A", "0011", true}, {"0011", "0022", true}},
         {{"0011.epn", "", "Teil 0011"}},
         true,
         true,
         {{"0011.epn", ""}, {"0022.epn", "EPN 0022"}},
         1,
         {"0011.epn=EPN 0022"},
         {TEIL_LEER_WEG, TEIL_OK}},
        // The first 0033 is not chosen: the second replaces their file, which
        // B's code had set aside, with the user's consent.
        {"a name of two pieces, the second chosen, replaced",
         {{"0033", "0011", false}, {"0033", "0022", true}, {"B", "0033", true}},
         {{"0033.epn", "", "alt"}},
         false,
         true,
         {{"0022.epn", "EPN 0022"}, {"0033.epn", "EPN B"}},
         1,
         {"0033.epn=EPN 0022", "B.epn=EPN B"},
         {TEIL_OK, TEIL_OK, TEIL_OK}},
        {"a file that comes during the run",
         kDrei,
         {},
         false,
         false,
         {{"0123.epn", "EPN 0123"},
          {"RUECKENTEIL.epn", "fremd"},
          {"0459.epn", "EPN 0459"},
          {"0007.epn", "EPN 0007"}},
         0,
         {"0459.epn=EPN 0459", "AERMEL.epn=EPN 0007", "RUECKENTEIL.epn=fremd",
          "VORDERTEIL.epn=EPN 0123"},
         {TEIL_OK, TEIL_NAME_BELEGT, TEIL_OK}},
    };
    for (const auto &c : cases) {
        Lauf l(c.teile, c.vorher);
        const Ausgang a = klicken(l, c.alle, c.ja, c.writes);
        EXPECT_EQ(a.vorhanden, c.vorhanden) << c.how;
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        if (!a.lief)
            continue;
        for (size_t i = 0; i < c.gruende.size(); ++i) {
            EXPECT_EQ(l.plan[i].lauf == LAUF_LAEUFT ? l.plan[i].grund : TEIL_OK, c.gruende[i])
                << c.how << ", piece " << c.teile[i].name;
            // The file that holds a piece's name is named for the report.
            if (c.gruende[i] == TEIL_NAME_KURZ) {
                const TextField<64> &f = l.plan[i].fremdName;
                EXPECT_EQ(std::string(f.ch, strnlen(f.ch, sizeof f.ch)), "VORDERTEIL-LINKS.epn")
                    << c.how;
            }
        }
    }
}

TEST(Dateiregeln, TheFileThatHoldsAPiecesNameIsKeptByItsOwnName) {
    // Its name as the system keeps it, not in capitals; one too long for
    // the report is cut and ends in "...".
    const std::string longName = "Vorderteil links mit einem sehr langen Namen fuer das Modell "
                                 "Sommer.epn";
    struct {
        std::string file;
        std::string kept;
    } cases[] = {
        {"Vorderteil-Links.epn", "Vorderteil-Links.epn"},
        {longName, longName.substr(0, 61) + "..."},
    };
    for (const auto &c : cases) {
        Lauf l({{"VORD~00F", "2003", true}}, {{c.file, "VORD~00F.EPN", "links"}});
        klicken(l, false, false, {{"2003.epn", "neu"}});
        EXPECT_EQ(l.plan[0].grund, TEIL_NAME_KURZ) << c.file;
        const TextField<64> &f = l.plan[0].fremdName;
        EXPECT_EQ(std::string(f.ch, strnlen(f.ch, sizeof f.ch)), c.kept) << c.file;
    }
}

TEST(Dateiregeln, TheRunsEmptyFilesGoOnceJudged) {
    // Whatever else the piece is told, an empty file the converter gave the
    // run does not stay under its code.
    struct {
        const char *how;
        std::vector<Teil> teile;
        bool alleBeendet;
        std::vector<Schreiben> writes;
        std::vector<std::string> nachher;
        std::vector<TeilGrund> gruende; // of the pieces that ran to their turn
    } cases[] = {
        {"pieces with one code",
         {{"T-1", "0001", true}, {"T-2", "0002", true}, {"T-3", "0002", true}},
         false,
         {{"0001.epn", "EPN 1"}, {"0002.epn", ""}},
         {"T-1.epn=EPN 1"},
         {TEIL_OK, TEIL_CODE_DOPPELT, TEIL_CODE_DOPPELT}},
        {"ended on an empty file",
         {{"T-1", "0001", true}, {"T-2", "0002", true}, {"T-3", "0003", true}},
         true,
         {{"0001.epn", "EPN 1"}, {"0002.epn", ""}},
         {"T-1.epn=EPN 1"},
         {TEIL_OK, TEIL_ABGEBROCHEN_LEER}},
        {"a piece named like its code",
         {{"0123", "0123", true}},
         false,
         {{"0123.epn", ""}},
         {},
         {TEIL_LEER_WEG}},
    };
    for (const auto &c : cases) {
        Lauf l(c.teile, {});
        klicken(l, true, false, c.writes, c.alleBeendet);
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        for (size_t i = 0; i < c.gruende.size(); ++i)
            EXPECT_EQ(l.plan[i].grund, c.gruende[i]) << c.how << ", piece " << i + 1;
    }
}

TEST(Dateiregeln, OnAFullDriveTheDriveIsNamedNotTheFile) {
    // A numbered file from before cannot go aside: no name of the folder's
    // own, no line of the journal can be had on the full drive.
    Lauf l({{"VORDERTEIL", "0123", true}}, {{"0123.epn", "", "gestern"}});
    l.ordner.frei = 0;
    l.ordner.hilfsnamenFehlen = true;
    const Ausgang a = klicken(l, false, false, {{"0123.epn", ""}});
    Meldung voll;
    meldungLeeren(voll);
    meldeSchutzFehlerVoll(voll, kVoll, pieceEntry(l.table, 1).pieceCode, 0);
    EXPECT_EQ(a.meldung, textOf(voll));
    EXPECT_TRUE(a.fuer.empty());
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0123.epn=gestern"}));

    // An empty numbered file left from an earlier full run needs no room to
    // go: the run goes on, and its empty file is told with the free space.
    Lauf n({{"VORDERTEIL", "0123", true}}, {{"VORDERTEIL.epn", "", "gut"}, {"0123.epn", "", ""}});
    n.ordner.frei = 0;
    n.ordner.hilfsnamenFehlen = true;
    n.ordner.ohneJournal = true;
    const Ausgang b = klicken(n, false, true, {{"0123.epn", ""}});
    EXPECT_EQ(b.fuer, (std::vector<std::string>{"0123"}));
    EXPECT_EQ(n.ordner.listing(), (std::vector<std::string>{"VORDERTEIL.epn=gut"}));
    Meldung bericht;
    meldungLeeren(bericht);
    meldeTeil(bericht, lit("VORDERTEIL"), 10, pieceEntry(n.table, 1).pieceCode, TEIL_LEER_WEG, 0,
              lit(""));
    meldePlatzKnapp(bericht, 0);
    meldeTeileEnde(bericht, kVoll, 0, 1);
    EXPECT_EQ(b.meldung, textOf(bericht));
}

TEST(Dateiregeln, PiecesWithoutAFileAreToldByTheCauseAroundThem) {
    // The converter makes no file for VORDERTEIL and RUECKENTEIL. The output
    // folder and the data area are looked at once: a cause there is told
    // for both, with its step, instead of blaming each piece.
    struct {
        const char *how;
        void (*around)(Ordner &);
        Umfeld umfeld;
    } cases[] = {
        {"the folder takes no file",
         [](Ordner &o) { o.hilfsnamenFehlen = true; },
         {UMFELD_GESPERRT, 5, false, 0}},
        {"the folder is gone", [](Ordner &o) { o.weg = true; }, {UMFELD_ORDNER_WEG, 0, false, 0}},
        {"the drive is full", [](Ordner &o) { o.frei = 1000; }, {UMFELD_VOLL, 0, true, 1000}},
        {"the data area is gone",
         [](Ordner &o) { o.bereichWeg = true; },
         {UMFELD_BEREICH_WEG, 0, false, 0}},
        {"the folder and the area as they were", [](Ordner &) {}, {UMFELD_OK, 0, false, 0}},
    };
    for (const auto &c : cases) {
        for (const bool alle : {false, true}) {
            Lauf l(kDrei, {});
            c.around(l.ordner);
            const Ausgang a = klicken(l, alle, false, {{"0007.epn", "EPN 0007"}});
            EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"AERMEL.epn=EPN 0007"}))
                << c.how << ", " << alle;
            EXPECT_EQ(a.run.converted, 1) << c.how << ", " << alle;
            Meldung erwartet;
            meldungLeeren(erwartet);
            if (c.umfeld.grund != UMFELD_OK) {
                meldeUmfeld(erwartet, kVoll, l.area, 6, c.umfeld, 2);
            } else {
                meldeTeil(erwartet, lit("VORDERTEIL"), 10, pieceEntry(l.table, 1).pieceCode,
                          TEIL_KEINE_DATEI, 0, lit(""));
                meldeTeil(erwartet, lit("RUECKENTEIL"), 11, pieceEntry(l.table, 2).pieceCode,
                          TEIL_KEINE_DATEI, 0, lit(""));
                meldeTeileEnde(erwartet, kVoll, 1, 3);
            }
            EXPECT_EQ(a.meldung, textOf(erwartet)) << c.how << ", " << alle;
        }
    }
}

TEST(Dateiregeln, AFolderAtThePiecesNameKeepsTheFileAside) {
    // A's new 0011.epn goes out of the way of the piece 0011; a folder at
    // A.epn keeps it from its name: it stays aside, and is told there.
    Lauf l({{"A", "0011", true}, {"0011", "0022", true}}, {{"0011.epn", "", "Teil 0011"}});
    l.ordner.unterordner = {"A.epn"};
    klicken(l, false, true, {{"0011.epn", "EPN 0011"}, {"0022.epn", "EPN 0022"}});
    EXPECT_EQ(l.ordner.listing(),
              (std::vector<std::string>{"0011.epn=EPN 0022", "zuv2.tmp=EPN 0011"}));
    EXPECT_EQ(l.plan[0].grund, TEIL_UMBENENNEN_FEHLER);
    EXPECT_EQ(std::string(l.plan[0].ablage.ch, 8), "zuv2.tmp");
    EXPECT_EQ(l.plan[0].fehler, 5);
    EXPECT_EQ(l.plan[1].grund, TEIL_OK);
}

TEST(Dateiregeln, AnEndedAllRunLeavesTheLastFileThatCameUnfinished) {
    // The converter was ended while it wrote T-3's file: whatever the time
    // stamps, the last file of the listing's order that came is the one.
    struct {
        const char *how;
        std::vector<Schreiben> writes;
        std::vector<TeilGrund> gruende;
        std::vector<std::string> nachher;
        std::vector<Teil> teile = {
            {"T-1", "0001", true}, {"T-2", "0002", true}, {"T-3", "0003", true}};
        std::vector<Datei> vorher = {};
    } cases[] = {
        {"ended in the third",
         {{"0001.epn", "EPN 1"}, {"0002.epn", "EPN 2"}, {"0003.epn", "EPN-ANFANG"}},
         {TEIL_OK, TEIL_OK, TEIL_ABGEBROCHEN},
         {"0003.epn=EPN-ANFANG", "T-1.epn=EPN 1", "T-2.epn=EPN 2"}},
        {"ended in the first",
         {{"0001.epn", "EPN-ANFANG"}},
         {TEIL_ABGEBROCHEN, TEIL_OK, TEIL_OK},
         {"0001.epn=EPN-ANFANG"}},
        // T-2 and T-3 share a code: their one file is the unfinished one,
        // and the numbered file from before comes back in its place.
        {"ended in a code of two pieces",
         {{"0001.epn", "EPN 1"}, {"0002.epn", "EPN-ANFANG"}},
         {TEIL_OK, TEIL_ABGEBROCHEN_LEER, TEIL_CODE_DOPPELT},
         {"0002.epn=gestern", "T-1.epn=EPN 1"},
         {{"T-1", "0001", true}, {"T-2", "0002", true}, {"T-3", "0002", true}},
         {{"0002.epn", "", "gestern"}}},
        // The unfinished file of T-2 stands at the name of the piece 0002:
        // it is deleted, never left aside for the user to take as T-2's.
        {"ended in a file at another piece's name",
         {{"0001.epn", "EPN 1"}, {"0002.epn", "EPN-ANFANG"}},
         {TEIL_OK, TEIL_ABGEBROCHEN_WEG},
         {"0002.epn=EPN 1"},
         {{"0002", "0001", true}, {"T-2", "0002", true}},
         {}},
    };
    for (const auto &c : cases) {
        Lauf l(c.teile, c.vorher);
        klicken(l, true, false, c.writes, true);
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        for (size_t i = 0; i < c.gruende.size(); ++i)
            if (l.plan[i].lauf == LAUF_LAEUFT) {
                EXPECT_EQ(l.plan[i].grund, c.gruende[i]) << c.how << ", piece " << i + 1;
            }
    }
    // A numbered file from before comes back in place of the unfinished one.
    Lauf l({{"T-1", "0001", true}, {"T-2", "0002", true}}, {{"0002.epn", "", "gestern"}});
    klicken(l, true, false, {{"0001.epn", "EPN 1"}, {"0002.epn", "EPN-ANFANG"}}, true);
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0002.epn=gestern", "T-1.epn=EPN 1"}));
    EXPECT_EQ(l.plan[1].grund, TEIL_ABGEBROCHEN_LEER);
}

TEST(Dateiregeln, AFileThatCannotGoAsideRunsNothingAndPutsBackTheOthers) {
    Lauf l({{"A", "0011", true}, {"0011", "0022", true}, {"B", "0033", true}},
           {{"0011.epn", "", "Teil 0011"}, {"0033.epn", "", "gestern"}});
    planAuswahl(l.table, l.plan.data(), false);
    ASSERT_TRUE(planNamen(l.table, l.plan.data(), false));
    // The first goes aside; then no helper name is to be had.
    l.ordner.naechster = 1;
    struct Fail {
        static bool second(void *k, const char *f, TextField<12> &n, int32_t &e) {
            Ordner &o = of(k);
            if (o.naechster > 1)
                o.hilfsnamenFehlen = true;
            return memHilfsname(k, f, n, e);
        }
    };
    l.dienste.hilfsname = Fail::second;
    int32_t failed = 0;
    EXPECT_EQ(nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed), SCHUTZ_FEHLER);
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(l.ordner.listing(),
              (std::vector<std::string>{"0011.epn=Teil 0011", "0033.epn=gestern"}));
}

TEST(Dateiregeln, EndedDuringTheChecksEverythingIsBack) {
    // The user ends the program while the numbered files are checked: what
    // went aside so far is back, and nothing else is touched.
    for (const int at : {1, 2, 3}) {
        Lauf l({{"A", "0001", true}, {"B", "0002", true}, {"C", "0003", true}},
               {{"0001.epn", "", "eins"}, {"0002.epn", "", "zwei"}, {"0003.epn", "", "drei"}});
        planAuswahl(l.table, l.plan.data(), false);
        ASSERT_TRUE(planNamen(l.table, l.plan.data(), false));
        ASSERT_TRUE(dateienVorhanden(l.dienste, l.o, l.table, l.plan.data()));
        l.ordner.weiterAufrufe = 0;
        l.ordner.weiterBis = at;
        int32_t failed = 0;
        EXPECT_EQ(nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed), SCHUTZ_BEENDET)
            << at;
        EXPECT_EQ(l.ordner.listing(),
                  (std::vector<std::string>{"0001.epn=eins", "0002.epn=zwei", "0003.epn=drei"}))
            << at;
    }
    // Ended while the pieces' files are counted: false at once.
    Lauf l({{"A", "0001", true}}, {});
    planAuswahl(l.table, l.plan.data(), false);
    ASSERT_TRUE(planNamen(l.table, l.plan.data(), false));
    l.ordner.weiterBis = 1;
    EXPECT_FALSE(dateienVorhanden(l.dienste, l.o, l.table, l.plan.data()));
}

TEST(Dateiregeln, TheFreeSpaceIsToldWithEmptyFilesOnAFullDrive) {
    struct {
        const char *how;
        const char *inhalt; // of the new file
        uint64_t frei;
        bool knapp;
    } cases[] = {
        {"empty, the drive full", "", 0, true},
        {"empty, little left", "", DATEI_PLATZ_KNAPP - 1, true},
        {"empty, room enough", "", DATEI_PLATZ_KNAPP, false},
        {"a good file, the drive full", "neu", 0, false},
    };
    for (const auto &c : cases) {
        Lauf l({{"VORDERTEIL", "0123", true}}, {});
        l.ordner.frei = c.frei;
        klicken(l, false, false, {{"0123.epn", c.inhalt}});
        uint64_t bytes = 12345;
        EXPECT_EQ(platzKnapp(l.dienste, l.o, l.table, l.plan.data(), bytes), c.knapp) << c.how;
        if (c.knapp) {
            EXPECT_EQ(bytes, c.frei) << c.how;
        }
    }
}

TEST(Dateiregeln, AKilledRunIsPutBackTheNextTime) {
    // VORDERTEIL's numbered file 0123.epn is the file of the piece 0123. The
    // run sets it aside and is killed while the converter writes 0123.epn.
    struct {
        const char *how;
        std::vector<Schreiben> writes; // before the kill
        bool helperGone;               // the run had dealt with it already
        int32_t zurueck;
        std::vector<std::string> nachher;
        int32_t unvollstaendig; // files told as the killed run's
    } cases[] = {
        {"killed while the converter wrote",
         {{"0123.epn", "EPN-ANFANG"}},
         false,
         1,
         {"0123.epn=Teil 0123", "zuv2.tmp=EPN-ANFANG"},
         1},
        {"killed before the converter wrote", {}, false, 1, {"0123.epn=Teil 0123"}, 0},
        {"killed after the file was back", {}, true, 0, {"0123.epn=Teil 0123"}, 0},
    };
    for (const auto &c : cases) {
        Lauf l({{"VORDERTEIL", "0123", true}, {"0123", "0999", false}},
               {{"0123.epn", "", "Teil 0123"}});
        planAuswahl(l.table, l.plan.data(), false);
        ASSERT_TRUE(planNamen(l.table, l.plan.data(), false));
        int32_t failed = 0;
        ASSERT_EQ(nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed), SCHUTZ_OK)
            << c.how;
        ASSERT_NE(l.ordner.find("zuvede.$$$"), nullptr) << c.how << ": no journal";
        EXPECT_EQ(l.ordner.find("zuvede.$$$")->inhalt, "zuv1.tmp|0123.epn\r\n") << c.how;
        for (const Schreiben &w : c.writes)
            l.ordner.write(w.name, w.inhalt);
        if (c.helperGone) {
            int32_t e = 0;
            ASSERT_TRUE(memVerschieben(&l.ordner, "zuv1.tmp", "0123.epn", false, e)) << c.how;
        }
        // The next start: a new plan, the journal found.
        JournalBericht b;
        journalNachholen(l.dienste, l.o, b);
        EXPECT_TRUE(b.gefunden) << c.how;
        EXPECT_EQ(b.zurueck, c.zurueck) << c.how;
        EXPECT_EQ(b.gemeldet, c.unvollstaendig) << c.how;
        if (b.gemeldet > 0) {
            EXPECT_EQ(b.eintrag[0].folge, JOURNAL_UNVOLLSTAENDIG) << c.how;
            EXPECT_STREQ(b.eintrag[0].name, "0123.epn") << c.how;
            EXPECT_STREQ(b.eintrag[0].jetzt, "zuv2.tmp") << c.how;
        }
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        journalNachholen(l.dienste, l.o, b);
        EXPECT_FALSE(b.gefunden) << c.how << ": the journal is still there";
    }
}

TEST(Dateiregeln, TheJournalTakesTheFilesBackLatestFirstAndTellsWhatStays) {
    // 0011.epn went aside twice: the piece 0011's file first, then A's new
    // file out of 0011's way; then a file whose name is taken by a folder.
    Lauf l({{"X", "0001", true}}, {{"zuv1.tmp", "", "Teil 0011"},
                                   {"zuv2.tmp", "", "EPN 0011"},
                                   {"zuv3.tmp", "", "Teil B"},
                                   {"zuvede.$$$", "",
                                    "zuv1.tmp|0011.epn\r\nzuv2.tmp|0011.epn\r\n"
                                    "zuv3.tmp|B.epn\r\n"}});
    l.ordner.naechster = 4;
    l.ordner.unterordner = {"B.epn"};
    JournalBericht b;
    journalNachholen(l.dienste, l.o, b);
    EXPECT_EQ(b.zurueck, 2);
    ASSERT_EQ(b.gemeldet, 2);
    EXPECT_EQ(b.eintrag[0].folge, JOURNAL_NICHT_ZURUECK);
    EXPECT_STREQ(b.eintrag[0].name, "B.epn");
    EXPECT_STREQ(b.eintrag[0].hilfsname, "zuv3.tmp");
    EXPECT_EQ(b.eintrag[1].folge, JOURNAL_UNVOLLSTAENDIG);
    EXPECT_STREQ(b.eintrag[1].jetzt, "zuv4.tmp");
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0011.epn=Teil 0011", "zuv3.tmp=Teil B",
                                                            "zuv4.tmp=EPN 0011"}));
}

// The moves asked for that reach beyond a name of the folder itself.
std::vector<std::string> pathsOutside(const Ordner &o) {
    std::vector<std::string> outside;
    for (const std::string &p : o.pfade)
        if (p.rfind(".\\M_DATA\\", 0) != 0 || p.find('\\', 9) != std::string::npos ||
            p.find("..") != std::string::npos)
            outside.push_back(p);
    return outside;
}

TEST(Dateiregeln, AJournalLineIsFollowedOnlyAsTheProgramWritesIt) {
    // The folder holds the helper file zuv1.tmp; the journal one line.
    const std::string lang(1000, 'x');
    struct {
        const char *how;
        std::string zeile;
        bool passt;
        std::string nachher; // the file that holds "beiseite" after
        std::string gezeigt; // the line as told, when it is not followed
        const char *bleibt;  // the helper file told to stay
    } cases[] = {
        {"sound", "zuv1.tmp|0123.epn\r\n", true, "0123.epn", "", ""},
        {"sound, the helper in capitals", "ZUV1.TMP|0123.epn\r\n", true, "0123.epn", "", ""},
        {"sound, a name of 20", "zuv1.tmp|VORDERTEIL-LINKS-20X.epn\r\n", true,
         "VORDERTEIL-LINKS-20X.epn", "", ""},
        {"sound, an umlaut", "zuv1.tmp|\xc4RMEL.epn\r\n", true, "\xc4RMEL.epn", "", ""},
        {"..\\ on the name's side", "zuv1.tmp|..\\canary.txt\r\n", false, "zuv1.tmp",
         "zuv1.tmp|..\\canary.txt", "zuv1.tmp"},
        {"..\\ on the helper's side", "..\\zuvede.exe|0005.epn\r\n", false, "zuv1.tmp",
         "..\\zuvede.exe|0005.epn", ""},
        {"..\\ before a piece's name", "zuv1.tmp|..\\0123.epn\r\n", false, "zuv1.tmp",
         "zuv1.tmp|..\\0123.epn", "zuv1.tmp"},
        {"two dots in the name", "zuv1.tmp|01..23.epn\r\n", false, "zuv1.tmp",
         "zuv1.tmp|01..23.epn", "zuv1.tmp"},
        {"absolute path", "zuv1.tmp|C:\\Konvert\\canary.epn\r\n", false, "zuv1.tmp",
         "zuv1.tmp|C:\\Konvert\\canary.epn", "zuv1.tmp"},
        {"root of the drive", "zuv1.tmp|\\0123.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|\\0123.epn",
         "zuv1.tmp"},
        {"absolute helper", "C:\\Konvert\\M_DATA\\zuv1.tmp|0123.epn\r\n", false, "zuv1.tmp",
         "C:\\Konvert\\M_DATA\\zuv1.tmp|0123.epn", ""},
        {"drive", "zuv1.tmp|C:0123.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|C:0123.epn", "zuv1.tmp"},
        {"drive on the helper's side", "C:zuv1.tmp|0123.epn\r\n", false, "zuv1.tmp",
         "C:zuv1.tmp|0123.epn", ""},
        {"slash", "zuv1.tmp|teile/0123.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|teile/0123.epn",
         "zuv1.tmp"},
        {"device", "zuv1.tmp|CON.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|CON.epn", "zuv1.tmp"},
        {"device, lower case", "zuv1.tmp|com1.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|com1.epn",
         "zuv1.tmp"},
        {"device with an extension", "zuv1.tmp|nul.txt.epn\r\n", false, "zuv1.tmp",
         "zuv1.tmp|nul.txt.epn", "zuv1.tmp"},
        {"device with a blank", "zuv1.tmp|LPT9 .epn\r\n", false, "zuv1.tmp", "zuv1.tmp|LPT9 .epn",
         "zuv1.tmp"},
        {"device as the helper", "AUX|0123.epn\r\n", false, "zuv1.tmp", "AUX|0123.epn", ""},
        {"wildcard", "zuv1.tmp|01*3.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|01*3.epn", "zuv1.tmp"},
        {"a second bar", "zuv1.tmp|01|3.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|01|3.epn",
         "zuv1.tmp"},
        {"another extension", "zuv1.tmp|0123.txt\r\n", false, "zuv1.tmp", "zuv1.tmp|0123.txt",
         "zuv1.tmp"},
        {"no name", "zuv1.tmp|.epn\r\n", false, "zuv1.tmp", "zuv1.tmp|.epn", "zuv1.tmp"},
        {"not the program's helper", "zuvede.exe|0123.epn\r\n", false, "zuv1.tmp",
         "zuvede.exe|0123.epn", ""},
        {"truncated in the name", "zuv1.tmp|00", false, "zuv1.tmp", "zuv1.tmp|00", "zuv1.tmp"},
        {"truncated before the line break", "zuv1.tmp|0123.epn", false, "zuv1.tmp",
         "zuv1.tmp|0123.epn", "zuv1.tmp"},
        {"truncated in the helper", "zuv1.t", false, "zuv1.tmp", "zuv1.t", ""},
        {"over-long name", "zuv1.tmp|VORDERTEIL-LINKS-21XY.epn\r\n", false, "zuv1.tmp",
         "zuv1.tmp|VORDERTEIL-LINKS-21XY.epn", "zuv1.tmp"},
        {"over-long helper", "zuv12345.tmp|0123.epn\r\n", false, "zuv1.tmp",
         "zuv12345.tmp|0123.epn", ""},
        {"over-long line", "zuv1.tmp|" + lang, false, "zuv1.tmp",
         "zuv1.tmp|" + lang.substr(0, 31) + "...", "zuv1.tmp"},
        {"NUL",
         std::string("zuv1.tmp|01\0"
                     "23.epn\r\n",
                     20),
         false, "zuv1.tmp", "zuv1.tmp|01?23.epn", "zuv1.tmp"},
        {"empty", "\r\n", false, "zuv1.tmp", "", ""},
        {"CR only", "\r", false, "zuv1.tmp", "?", ""},
        {"CR only after the line", "zuv1.tmp|0123.epn\r", false, "zuv1.tmp", "zuv1.tmp|0123.epn?",
         "zuv1.tmp"},
        {"LF only after the line", "zuv1.tmp|0123.epn\n", false, "zuv1.tmp", "zuv1.tmp|0123.epn",
         "zuv1.tmp"},
        {"another character before the LF", "zuv1.tmp|0123.epn.\n", false, "zuv1.tmp",
         "zuv1.tmp|0123.epn.", "zuv1.tmp"},
        {"garbage", std::string("\xff\xfe\0\x01|\x7f", 6), false, "zuv1.tmp", "\xff\xfe??|?", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const Text zeile = {c.zeile.data(), int32_t(c.zeile.size())};
        EXPECT_EQ(journalZeilePasst(zeile), c.passt);
        Lauf l({}, {{"zuv1.tmp", "", "beiseite"}, {"zuvede.$$$", "", c.zeile}});
        l.ordner.naechster = 2;
        JournalBericht b;
        journalNachholen(l.dienste, l.o, b);
        EXPECT_TRUE(b.gefunden);
        EXPECT_EQ(l.ordner.listing(), std::vector<std::string>{c.nachher + "=beiseite"});
        EXPECT_EQ(pathsOutside(l.ordner), std::vector<std::string>{});
        EXPECT_EQ(b.zurueck, c.passt ? 1 : 0);
        EXPECT_EQ(b.gemeldet, 0);
        EXPECT_EQ(b.nichtBefolgt, c.passt ? 0 : 1);
        ASSERT_EQ(b.gezeigt, c.passt ? 0 : 1);
        if (!c.passt) {
            EXPECT_EQ(b.zeilen[0].zeile, 1);
            EXPECT_EQ(std::string(b.zeilen[0].text), c.gezeigt);
            EXPECT_STREQ(b.zeilen[0].bleibt, c.bleibt);
        }
    }
}

TEST(Dateiregeln, AJournalOfAnotherFormMovesNothingOfItsOwnAndTellsWhatStays) {
    // The hostile journal: a line that would bring a file from outside into
    // the folder, one that would take the program itself in, a cut last
    // line; between them the killed run's own line, a line of garbage that
    // names the helper that own line takes back, and one whose helper is
    // not there.
    Lauf l({}, {{"zuv1D9F.tmp", "", "beiseite 1"},
                {"zuv1.tmp", "", "Teil 0123"},
                {"zuv1DA3.tmp", "", "beiseite 3"},
                {"zuvede.$$$", "",
                 "zuv1d9f.tmp|..\\canary.txt\r\n"
                 "..\\zuvede.exe|0005.epn\r\n"
                 "zuv1.tmp|0123.epn\r\n"
                 "zuv1.tmp|0123.epn|\r\n"
                 "zuv77.tmp|..\\x\r\n"
                 "zuv1da3.tmp|00"}});
    l.ordner.naechster = 2;
    JournalBericht b;
    journalNachholen(l.dienste, l.o, b);
    EXPECT_EQ(l.ordner.listing(),
              (std::vector<std::string>{"0123.epn=Teil 0123", "zuv1D9F.tmp=beiseite 1",
                                        "zuv1DA3.tmp=beiseite 3"}));
    EXPECT_EQ(pathsOutside(l.ordner), std::vector<std::string>{});
    EXPECT_EQ(b.zurueck, 1);
    EXPECT_EQ(b.gemeldet, 0);
    EXPECT_EQ(b.nichtBefolgt, 5);
    ASSERT_EQ(b.gezeigt, 5);
    // What stays is told where its helper file is there and no line
    // followed took it.
    const struct {
        int32_t zeile;
        const char *bleibt;
    } told[] = {{1, "zuv1d9f.tmp"}, {2, ""}, {4, ""}, {5, ""}, {6, "zuv1da3.tmp"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(b.zeilen[i].zeile, told[i].zeile) << i;
        EXPECT_STREQ(b.zeilen[i].bleibt, told[i].bleibt) << "line " << told[i].zeile;
    }
    // Beyond the lines told, the others are counted.
    std::string many;
    for (int i = 0; i < 12; ++i)
        many += "Unsinn " + std::to_string(i) + "\r\n";
    Lauf v({}, {{"zuvede.$$$", "", many}});
    journalNachholen(v.dienste, v.o, b);
    EXPECT_EQ(b.nichtBefolgt, 12);
    EXPECT_EQ(b.gezeigt, JOURNAL_ZEILEN_GEZEIGT);
    EXPECT_EQ(b.zeilen[JOURNAL_ZEILEN_GEZEIGT - 1].zeile, JOURNAL_ZEILEN_GEZEIGT);
    EXPECT_EQ(v.ordner.listing(), std::vector<std::string>{});
}

TEST(Dateiregeln, AHelperFileComesBackByItsLatestLineOnly) {
    // zuv5.tmp went aside for A.epn, came back, and its name was given again
    // for B.epn, which cannot go back (a folder has its name): the file is
    // B's, and it stays where it is rather than take A's name.
    Lauf l({}, {{"zuv5.tmp", "", "Teil B"},
                {"zuvede.$$$", "", "zuv5.tmp|A.epn\r\nzuv5.tmp|B.epn\r\n"}});
    l.ordner.unterordner = {"B.epn"};
    l.ordner.naechster = 6;
    JournalBericht b;
    journalNachholen(l.dienste, l.o, b);
    EXPECT_EQ(b.zurueck, 0);
    ASSERT_EQ(b.gemeldet, 1);
    EXPECT_EQ(b.eintrag[0].folge, JOURNAL_NICHT_ZURUECK);
    EXPECT_STREQ(b.eintrag[0].name, "B.epn");
    EXPECT_STREQ(b.eintrag[0].hilfsname, "zuv5.tmp");
    EXPECT_EQ(l.ordner.listing(), std::vector<std::string>{"zuv5.tmp=Teil B"});
}

TEST(Dateiregeln, AKilledRunWithManyFilesAsideGetsThemAllBack) {
    // Three files go aside: a piece's file on another piece's code and two
    // numbered files from before. The run is killed while the converter
    // writes the first.
    Lauf l({{"VORDERTEIL", "0123", true},
            {"0123", "0999", false},
            {"RUECKENTEIL", "0459", true},
            {"AERMEL", "0007", true}},
           {{"0123.epn", "", "Teil 0123"},
            {"0459.epn", "", "alt 0459"},
            {"0007.epn", "", "alt 0007"}});
    planAuswahl(l.table, l.plan.data(), false);
    ASSERT_TRUE(planNamen(l.table, l.plan.data(), false));
    int32_t failed = 0;
    ASSERT_EQ(nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed), SCHUTZ_OK);
    ASSERT_NE(l.ordner.find("zuvede.$$$"), nullptr);
    EXPECT_EQ(l.ordner.find("zuvede.$$$")->inhalt,
              "zuv1.tmp|0123.epn\r\nzuv2.tmp|0459.epn\r\nzuv3.tmp|0007.epn\r\n");
    l.ordner.write("0123.epn", "EPN-ANFANG");
    JournalBericht b;
    journalNachholen(l.dienste, l.o, b);
    EXPECT_EQ(b.zurueck, 3);
    EXPECT_EQ(b.nichtBefolgt, 0);
    EXPECT_EQ(l.ordner.listing(),
              (std::vector<std::string>{"0007.epn=alt 0007", "0123.epn=Teil 0123",
                                        "0459.epn=alt 0459", "zuv4.tmp=EPN-ANFANG"}));
}

TEST(Dateiregeln, AJournalIsReadWithOneLookAtTheFolderWhateverItsLength) {
    // Just below the bound: lines of the program's form whose helpers are
    // gone, lines of garbage, and two whose helpers are there. The folder is
    // looked at once; a line whose helper is not there costs nothing more.
    std::string journal = "zuv7.tmp|0007.epn\r\n";
    const std::string gone = "zuvFFF.tmp|0999.epn\r\n";
    const std::string garbage = "Unsinn|..\\x\r\n";
    while (journal.size() + gone.size() + garbage.size() + 40 < JOURNAL_BYTES_MAX)
        journal += gone + garbage;
    journal += "zuv8.tmp|0008.epn\r\n";
    const int32_t lines = int32_t(std::count(journal.begin(), journal.end(), '\n'));
    Lauf l({}, {{"zuv7.tmp", "", "sieben"}, {"zuv8.tmp", "", "acht"}, {"zuvede.$$$", "", journal}});
    l.ordner.naechster = 9;
    JournalBericht b;
    journalNachholen(l.dienste, l.o, b);
    EXPECT_EQ(b.zurueck, 2);
    EXPECT_EQ(b.nichtBefolgt, (lines - 2) / 2);
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0007.epn=sieben", "0008.epn=acht"}));
    EXPECT_EQ(l.ordner.gelesen, 1);
    EXPECT_EQ(l.ordner.auflistungen, 1);
    EXPECT_LE(l.ordner.blicke, 10) << "a look at the folder for each line";
    // The caption counts the lines all the way.
    ASSERT_GE(l.ordner.zuruecklegen.size(), size_t(lines / 256));
    for (size_t i = 1; i < l.ordner.zuruecklegen.size(); ++i) {
        ASSERT_GE(l.ordner.zuruecklegen[i].first, l.ordner.zuruecklegen[i - 1].first) << i;
        ASSERT_EQ(l.ordner.zuruecklegen[i].second, lines) << i;
    }
    EXPECT_EQ(l.ordner.zuruecklegen.back(), std::make_pair(lines, lines));
}

TEST(Dateiregeln, AJournalLongerThanTheProgramWritesIsNotReadAndGoesAside) {
    std::string line = "zuv1.tmp|0123.epn\r\n";
    std::string journal;
    while (journal.size() + line.size() <= JOURNAL_BYTES_MAX)
        journal += line;
    journal += std::string(JOURNAL_BYTES_MAX - journal.size(), '\n');
    ASSERT_EQ(journal.size(), size_t(JOURNAL_BYTES_MAX));
    struct {
        const char *how;
        size_t bytes;
        bool hilfsnamen; // a helper name is to be had
        bool abgelehnt;
        std::vector<std::string> nachher;
        const char *abgelegt;
    } cases[] = {
        {"at the bound: read", JOURNAL_BYTES_MAX, true, false, {"0123.epn=beiseite"}, ""},
        {"beyond: not read",
         JOURNAL_BYTES_MAX + 1,
         true,
         true,
         {"zuv1.tmp=beiseite", "zuv2.tmp=J"},
         "zuv2.tmp"},
        {"beyond, no name to go to",
         JOURNAL_BYTES_MAX + 1,
         false,
         true,
         {"zuv1.tmp=beiseite", "zuvede.$$$=J"},
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        std::string inhalt = journal;
        inhalt.resize(c.bytes, '\n');
        Lauf l({}, {{"zuv1.tmp", "", "beiseite"}, {"zuvede.$$$", "", inhalt}});
        l.ordner.naechster = 2;
        l.ordner.hilfsnamenFehlen = !c.hilfsnamen;
        JournalBericht b;
        journalNachholen(l.dienste, l.o, b);
        EXPECT_TRUE(b.gefunden);
        EXPECT_EQ(b.abgelehnt, c.abgelehnt);
        EXPECT_STREQ(b.abgelegt, c.abgelegt);
        EXPECT_EQ(l.ordner.gelesen, c.abgelehnt ? 0 : 1);
        std::vector<std::string> nachher;
        for (const Datei &d : l.ordner.dateien)
            nachher.push_back(d.name + "=" + (d.inhalt == inhalt ? "J" : d.inhalt));
        std::sort(nachher.begin(), nachher.end());
        EXPECT_EQ(nachher, c.nachher);
        EXPECT_EQ(b.zurueck, c.abgelehnt ? 0 : 1);
    }
}

TEST(Dateiregeln, TheJournalGetsNoLineItWouldNotFollowNorGrowsBeyondItsBound) {
    struct {
        const char *how;
        Teil teil;
        size_t journal; // bytes in the journal before
        SchutzErgebnis schutz;
    } cases[] = {
        {"a line", {"VORDERTEIL", "0123", true}, 0, SCHUTZ_OK},
        {"up to the bound", {"VORDERTEIL", "0123", true}, JOURNAL_BYTES_MAX - 19, SCHUTZ_OK},
        {"beyond the bound", {"VORDERTEIL", "0123", true}, JOURNAL_BYTES_MAX - 18, SCHUTZ_FEHLER},
        {"two dots in the code", {"VORDERTEIL", "1..2", true}, 0, SCHUTZ_FEHLER},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const std::string code(c.teil.code, 4);
        const std::string before(c.journal, '\n');
        std::vector<Datei> vorher = {{code + ".epn", "", "gestern"}};
        if (c.journal > 0)
            vorher.push_back({"zuvede.$$$", "", before});
        Lauf l({c.teil}, vorher);
        planAuswahl(l.table, l.plan.data(), false);
        ASSERT_TRUE(planNamen(l.table, l.plan.data(), false));
        int32_t failed = 0;
        EXPECT_EQ(nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed), c.schutz);
        const Datei *j = l.ordner.find("zuvede.$$$");
        if (c.schutz == SCHUTZ_OK) {
            ASSERT_NE(j, nullptr);
            EXPECT_EQ(j->inhalt.size(), c.journal + 19);
            EXPECT_TRUE(j->inhalt == before + "zuv1.tmp|" + code + ".epn\r\n");
            EXPECT_EQ(l.ordner.find(code + ".epn"), nullptr);
        } else {
            // Nothing was added; the guard put back what it had and ended
            // the journal.
            EXPECT_EQ(l.ordner.angehaengt, 0);
            ASSERT_NE(l.ordner.find(code + ".epn"), nullptr);
            EXPECT_EQ(l.ordner.find(code + ".epn")->inhalt, "gestern");
            EXPECT_EQ(l.ordner.find("zuv1.tmp"), nullptr);
        }
    }
}

TEST(Dateiregeln, TheEmptyNamesAKilledRunLeftGoOrAreTold) {
    // A run killed while it set 0123.epn aside: it had made its name of the
    // folder's own, zuv1.tmp, an empty file, and maybe the journal's line.
    struct {
        const char *how;
        std::vector<Datei> vorher;
        std::vector<std::string> offen;
        std::vector<std::string> nachher;
        bool journal;
        int32_t zurueck;
    } cases[] = {
        {"killed before the file went into its name aside",
         {{"0123.epn", "", "Teil 0123"},
          {"zuv1.tmp", "", ""},
          {"zuvede.$$$", "", "zuv1.tmp|0123.epn\r\n"}},
         {},
         {"0123.epn=Teil 0123"},
         true,
         0},
        {"killed before the journal's line",
         {{"0123.epn", "", "Teil 0123"}, {"zuv1.tmp", "", ""}},
         {},
         {"0123.epn=Teil 0123"},
         false,
         0},
        {"an empty file set aside, its name free",
         {{"zuv1.tmp", "", ""}, {"zuvede.$$$", "", "zuv1.tmp|0123.epn\r\n"}},
         {},
         {"0123.epn="},
         true,
         1},
        // Only the program's own names, and only empty ones, go.
        {"other names",
         {{"ZUV1A.TMP", "", ""},
          {"zuv5.tmp", "", "EPN 0011"},
          {"zuvG.tmp", "", ""},
          {"zuvede.txt", "", ""},
          {"zuv12345.tmp", "", ""}},
         {},
         {"zuv12345.tmp=", "zuv5.tmp=EPN 0011", "zuvG.tmp=", "zuvede.txt="},
         false,
         0},
        {"open in another program",
         {{"zuv1.tmp", "", ""}, {"zuv2.tmp", "", ""}, {"zuv3.tmp", "", ""}},
         {"zuv2.tmp", "zuv3.tmp"},
         {"zuv2.tmp=", "zuv3.tmp="},
         false,
         0},
    };
    for (const auto &c : cases) {
        Lauf l({{"VORDERTEIL", "0123", true}, {"0123", "0999", false}}, c.vorher);
        l.ordner.offen = c.offen;
        l.ordner.naechster = 7;
        Meldung m;
        meldungLeeren(m);
        putBackKilledRun(l.dienste, l.o, kVoll, m);
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        Meldung erwartet;
        meldungLeeren(erwartet);
        if (c.journal) {
            JournalBericht b = {};
            b.gefunden = true;
            b.zurueck = c.zurueck;
            meldeJournal(erwartet, kVoll, b);
        }
        if (!c.offen.empty())
            meldeHilfsreste(erwartet, kVoll, lit("zuv2.tmp"), 2);
        EXPECT_EQ(textOf(m), textOf(erwartet)) << c.how;
    }
    // Killed as the converter began 0123.epn, before it wrote a byte: the
    // killed run's empty file goes aside as ever and, named in the message,
    // stays there.
    Lauf l({{"VORDERTEIL", "0123", true}, {"0123", "0999", false}},
           {{"zuv1.tmp", "", "Teil 0123"},
            {"0123.epn", "", ""},
            {"zuvede.$$$", "", "zuv1.tmp|0123.epn\r\n"}});
    l.ordner.naechster = 7;
    Meldung m;
    meldungLeeren(m);
    putBackKilledRun(l.dienste, l.o, kVoll, m);
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0123.epn=Teil 0123", "zuv7.tmp="}));
    JournalBericht b = {};
    b.gefunden = true;
    b.zurueck = 1;
    b.gemeldet = 1;
    b.eintrag[0] = {JOURNAL_UNVOLLSTAENDIG, "0123.epn", "zuv1.tmp", "zuv7.tmp"};
    Meldung erwartet;
    meldungLeeren(erwartet);
    meldeJournal(erwartet, kVoll, b);
    EXPECT_EQ(textOf(m), textOf(erwartet));
}

TEST(Dateiregeln, NoJournalNoSetAside) {
    // Without its journal line, no file goes aside: nothing runs.
    Lauf l({{"VORDERTEIL", "0123", true}}, {{"0123.epn", "", "gestern"}});
    l.ordner.ohneJournal = true;
    const Ausgang a = klicken(l, false, false, {{"0123.epn", "neu"}});
    Meldung schutz;
    meldungLeeren(schutz);
    meldeSchutzFehler(schutz, kVoll, pieceEntry(l.table, 1).pieceCode);
    EXPECT_EQ(a.meldung, std::string(schutz.text.ch, size_t(schutz.length)));
    EXPECT_FALSE(a.lief);
    EXPECT_TRUE(a.fuer.empty());
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0123.epn=gestern"}));
}

TEST(Dateiregeln, NurNeueConvertsTheNewPiecesOnlyAndReplacesNothing) {
    // A and C have their files; B, D and E have none. Whichever button was
    // clicked, "Nur neue" runs the converter for B, D and E, one by one.
    // B.epn comes while the question is open, D.epn while the converter
    // runs: both stay, the pieces' new files under their codes.
    for (const bool alle : {false, true}) {
        Lauf l({{"A", "0001", true},
                {"B", "0002", true},
                {"C", "0003", true},
                {"D", "0004", true},
                {"E", "0005", true}},
               {{"A.epn", "", "alt A"}, {"C.epn", "", "alt C"}});
        l.ordner.kommenBeiFrage = {{"B.epn", "", "fremd B"}};
        const Ausgang a = klicken(l, alle, FRAGE_NUR_NEUE,
                                  {{"0002.epn", "EPN 0002"},
                                   {"D.epn", "fremd D"},
                                   {"0004.epn", "EPN 0004"},
                                   {"0005.epn", "EPN 0005"}});
        EXPECT_TRUE(a.gefragt) << alle;
        EXPECT_TRUE(a.nurNeue) << alle;
        EXPECT_EQ(a.vorhanden, 2) << alle;
        EXPECT_EQ(a.fuer, (std::vector<std::string>{"0002", "0004", "0005"})) << alle;
        EXPECT_EQ(l.ordner.listing(),
                  (std::vector<std::string>{"0002.epn=EPN 0002", "0004.epn=EPN 0004", "A.epn=alt A",
                                            "B.epn=fremd B", "C.epn=alt C", "D.epn=fremd D",
                                            "E.epn=EPN 0005"}))
            << alle;
        EXPECT_FALSE(a.run.all) << alle;
        EXPECT_EQ(a.run.chosen, 3) << alle;
        EXPECT_EQ(a.run.converted, 1) << alle;
        EXPECT_EQ(l.entries[0].selected, 0) << alle;
        EXPECT_EQ(l.entries[2].selected, 0) << alle;
        Meldung bericht;
        meldungLeeren(bericht);
        for (const int32_t i : {2, 4})
            meldeTeil(bericht, pieceEntry(l.table, i).pieceName.text(), 1,
                      pieceEntry(l.table, i).pieceCode, TEIL_NAME_BELEGT, 0, lit(""));
        meldeTeileEnde(bericht, kVoll, 1, 3);
        EXPECT_EQ(a.meldung, textOf(bericht)) << alle;
    }
}

TEST(Dateiregeln, AClickPutsBackWhatAKilledRunLeftFirst) {
    // A killed run had set the piece 0123's file aside for VORDERTEIL's
    // numbered file; the next click puts it back, tells so, and runs.
    struct {
        const char *how;
        std::vector<Datei> vorher;
        std::vector<std::string> nachher;
        int32_t gemeldet; // the killed run's file told
    } cases[] = {
        {"killed before the converter wrote",
         {{"zuv1.tmp", "", "Teil 0123"}, {"zuvede.$$$", "", "zuv1.tmp|0123.epn\r\n"}},
         {"0123.epn=Teil 0123", "VORDERTEIL.epn=EPN 0123"},
         0},
        {"killed while the converter wrote",
         {{"zuv1.tmp", "", "Teil 0123"},
          {"0123.epn", "", "EPN-ANFANG"},
          {"zuvede.$$$", "", "zuv1.tmp|0123.epn\r\n"}},
         {"0123.epn=Teil 0123", "VORDERTEIL.epn=EPN 0123", "zuv2.tmp=EPN-ANFANG"},
         1},
    };
    for (const auto &c : cases) {
        Lauf l({{"VORDERTEIL", "0123", true}, {"0123", "0999", false}}, c.vorher);
        l.ordner.naechster = 2;
        const Ausgang a = klicken(l, false, false, {{"0123.epn", "EPN 0123"}});
        EXPECT_TRUE(a.lief) << c.how;
        EXPECT_FALSE(a.gefragt) << c.how;
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        JournalBericht b = {};
        b.gefunden = true;
        b.zurueck = 1;
        b.gemeldet = c.gemeldet;
        b.eintrag[0] = {JOURNAL_UNVOLLSTAENDIG, "0123.epn", "zuv1.tmp", "zuv2.tmp"};
        Meldung erwartet;
        meldungLeeren(erwartet);
        meldeJournal(erwartet, kVoll, b);
        EXPECT_EQ(a.meldung, textOf(erwartet)) << c.how;
    }
}

TEST(Dateiregeln, TheConverterRunsPieceByPieceUntilItIsEndedOrCannotStart) {
    // Each run writes its piece's numbered file. A close request, or a
    // converter that cannot be started, ends the runs before the next
    // piece: those are neither renamed nor told. One ended in its run
    // leaves its file under its code, told.
    struct {
        const char *how;
        int beendenNach;
        int32_t bei; // the run that ends or cannot start (0: none)
        KonverterErgebnis ergebnis;
        std::vector<std::string> fuer;
        std::vector<std::string> nachher;
        int32_t converted;
    } cases[] = {
        {"every piece",
         -1,
         0,
         KONVERTER_FERTIG,
         {"0001", "0002", "0003"},
         {"A.epn=EPN 0001", "B.epn=EPN 0002", "C.epn=EPN 0003"},
         3},
        {"a close request after the first",
         1,
         0,
         KONVERTER_FERTIG,
         {"0001"},
         {"A.epn=EPN 0001"},
         1},
        {"ended in the second",
         -1,
         2,
         KONVERTER_BEENDET,
         {"0001", "0002"},
         {"0002.epn=EPN 0002", "A.epn=EPN 0001"},
         1},
        {"the second cannot start",
         -1,
         2,
         KONVERTER_NICHT_GESTARTET,
         {"0001", "0002"},
         {"A.epn=EPN 0001"},
         1},
    };
    for (const auto &c : cases) {
        Lauf l({{"A", "0001", true}, {"B", "0002", true}, {"C", "0003", true}}, {});
        l.ordner.beendenNach = c.beendenNach;
        int32_t run = 0;
        const Ausgang a =
            klicken(l, false, FRAGE_ABBRECHEN, [&](const PieceEntry *teil, Meldung &m) {
                run += 1;
                if (run == c.bei && c.ergebnis == KONVERTER_NICHT_GESTARTET) {
                    meldeStartFehler(m, WERKZEUG_KONVERTER, lit("C:\\Konvert"), lit(""), 2);
                    return c.ergebnis;
                }
                const std::string code(teil->pieceCode.ch, 4);
                l.ordner.write(code + ".epn", "EPN " + code);
                return run == c.bei ? c.ergebnis : KONVERTER_FERTIG;
            });
        EXPECT_EQ(a.fuer, c.fuer) << c.how;
        EXPECT_EQ(l.ordner.listing(), c.nachher) << c.how;
        EXPECT_EQ(a.run.chosen, 3) << c.how;
        EXPECT_EQ(a.run.converted, c.converted) << c.how;
        Meldung erwartet;
        meldungLeeren(erwartet);
        if (c.ergebnis == KONVERTER_NICHT_GESTARTET)
            meldeStartFehler(erwartet, WERKZEUG_KONVERTER, lit("C:\\Konvert"), lit(""), 2);
        if (c.ergebnis == KONVERTER_BEENDET)
            meldeTeil(erwartet, lit("B"), 1, pieceEntry(l.table, 2).pieceCode, TEIL_ABGEBROCHEN, 0,
                      lit(""));
        meldeTeileEnde(erwartet, kVoll, c.converted, 3);
        EXPECT_EQ(a.meldung, textOf(erwartet)) << c.how;
    }
    // A close request before the converter's turn: nothing runs, nothing is
    // told.
    Lauf l({{"A", "0001", true}}, {{"0001.epn", "", "gestern"}});
    l.ordner.beendenNach = 0;
    const Ausgang a = klicken(l, false, false, {{"0001.epn", "EPN 0001"}});
    EXPECT_FALSE(a.lief);
    EXPECT_TRUE(a.fuer.empty());
    EXPECT_EQ(a.meldung, "");
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0001.epn=gestern"}));
}

TEST(Dateiregeln, NumberedFilesOfNoListedPieceAreCounted) {
    // The list lacks pieces of the area: "Alle Konvertieren" writes their
    // numbered files all the same. Counted are the new ones that are no
    // listed piece's code or name; files from before and other names are not.
    Lauf l({{"VORDERTEIL", "0123", true}, {"ABCD", "0459", true}},
           {{"0900.epn", "", "gestern"}, {"NOTIZ.epn", "", "x"}});
    planAuswahl(l.table, l.plan.data(), true);
    ASSERT_TRUE(planNamen(l.table, l.plan.data(), true));
    ASSERT_TRUE(dateienVorhanden(l.dienste, l.o, l.table, l.plan.data()));
    int32_t failed = 0;
    ASSERT_EQ(nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed), SCHUTZ_OK);
    NummernListe vorher;
    ASSERT_TRUE(nummernAuflisten(l.dienste, l.o, vorher));
    EXPECT_EQ(vorher.anzahl, 1);
    for (const char *f : {"0123.epn", "0459.epn", "0901.epn", "0902.epn", "abcd.epn", "AB.epn"})
        l.ordner.write(f, "EPN");
    EXPECT_EQ(fremdeNummern(l.dienste, l.o, l.table, vorher), 2);
    ergebnisseBeurteilen(l.dienste, l.o, l.table, l.plan.data(), false);
    umbenennen(l.dienste, l.o, l.table, l.plan.data());
    zurueckLegen(l.dienste, l.o, l.table, l.plan.data());
    EXPECT_EQ(fremdeNummern(l.dienste, l.o, l.table, vorher), 2);
    nummernFreigeben(vorher);
    EXPECT_EQ(vorher.schluessel, nullptr);
    // A folder that lists its files in no order (FAT does, in the order they
    // came): every file from before is found there all the same.
    Lauf u({{"VORDERTEIL", "0123", true}}, {{"0905.epn", "", "a"},
                                            {"0901.epn", "", "b"},
                                            {"0903.epn", "", "c"},
                                            {"0902.epn", "", "d"}});
    NummernListe unsorted;
    ASSERT_TRUE(nummernAuflisten(u.dienste, u.o, unsorted));
    u.ordner.write("0123.epn", "EPN");
    EXPECT_EQ(fremdeNummern(u.dienste, u.o, u.table, unsorted), 0);
    nummernFreigeben(unsorted);
}
