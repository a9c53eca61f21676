// The conversion's file rules on a folder in memory: the files before, what
// the converter writes, the user's answer, and the files and reasons after.
#include "Dateiregeln.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
    if (d == nullptr)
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
    if (o.ohneJournal)
        return false;
    if (Datei *d = o.find(lastPart(path)))
        d->inhalt += std::string(text, size_t(n));
    else
        o.dateien.push_back({lastPart(path), "", std::string(text, size_t(n))});
    return true;
}

bool memLesen(void *k, const char *path, char *buf, const int32_t &cap, int32_t &n) {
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

void memAuflisten(void *k, const char *, const char *muster,
                  void (*gefunden)(void *arg, const char *name), void *arg) {
    EXPECT_STREQ(muster, "????.epn");
    for (const Datei &d : of(k).dateien)
        if (matchesNumbered(d.name) || matchesNumbered(d.kurz))
            gefunden(arg, d.name.c_str());
}

bool memFrei(void *k, const char *, uint64_t &bytes) {
    bytes = of(k).frei;
    return true;
}

bool memWeiter(void *k, const DateiSchritt &schritt, const int32_t &, const int32_t &) {
    Ordner &o = of(k);
    if (schritt != DATEI_PRUEFEN)
        return true;
    o.weiterAufrufe += 1;
    return o.weiterBis < 0 || o.weiterAufrufe < o.weiterBis;
}

struct Teil {
    const char *name;
    const char *code;
    bool selected;
};

// A table of the pieces, its plan, and the folder M_DATA in memory.
struct Lauf {
    std::vector<PieceEntry> entries;
    PieceTable table;
    std::vector<TeilPlan> plan;
    Ordner ordner;
    DateiDienste dienste;
    DateiOrdner o;
    explicit Lauf(const std::vector<Teil> &teile, const std::vector<Datei> &vorher) {
        for (const Teil &t : teile) {
            PieceEntry e;
            std::memset(e.pieceName.ch, ' ', 20);
            std::memcpy(e.pieceName.ch, t.name, std::strlen(t.name));
            std::memcpy(e.pieceCode.ch, t.code, 4);
            e.selected = t.selected ? 1 : 0;
            entries.push_back(e);
        }
        table = {int32_t(entries.size()), int32_t(entries.size()), entries.data()};
        plan.resize(entries.size());
        ordner.dateien = vorher;
        dienste = {&ordner,      memStand, memVerschieben, memLoeschen, memHilfsname,
                   memAnhaengen, memLesen, memAuflisten,   memFrei,     memWeiter};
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
    int32_t vorhanden = 0;
    bool lief = false; // the converter ran
    SchutzErgebnis schutz = SCHUTZ_OK;
};

// One click: the checks, the question answered with `ja`, the guard, the
// converter's writes, the judgement, the renames and the put-back.
Ausgang klicken(Lauf &l, const bool &alle, const bool &ja, const std::vector<Schreiben> &writes,
                const bool &alleBeendet = false) {
    Ausgang a;
    planAuswahl(l.table, l.plan.data(), alle);
    EXPECT_TRUE(planNamen(l.table, l.plan.data(), alle));
    if (!dateienVorhanden(l.dienste, l.o, l.table, l.plan.data()))
        return a;
    a.vorhanden = planVorhanden(l.plan.data(), l.table.count);
    a.gefragt = a.vorhanden > 0;
    if (a.gefragt && !ja)
        return a;
    planErsetzen(l.plan.data(), l.table.count, ja);
    int32_t failed = 0;
    a.schutz = nummernSchuetzen(l.dienste, l.o, l.table, l.plan.data(), failed);
    if (a.schutz != SCHUTZ_OK)
        return a;
    a.lief = true;
    for (const Schreiben &w : writes) {
        if (w.inhalt == nullptr)
            memLoeschen(&l.ordner, w.name);
        else if (w.kurz[0] != '\0')
            l.ordner.dateien.push_back({w.name, w.kurz, w.inhalt});
        else
            l.ordner.write(w.name, w.inhalt);
    }
    ergebnisseBeurteilen(l.dienste, l.o, l.table, l.plan.data(), alleBeendet);
    umbenennen(l.dienste, l.o, l.table, l.plan.data());
    zurueckLegen(l.dienste, l.o, l.table, l.plan.data());
    return a;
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
        // A full drive: the converter leaves empty files.
        {"empty files for good ones, Ja",
         kDrei,
         {{"VORDERTEIL.epn", "", "gut 1"},
          {"RUECKENTEIL.epn", "", "gut 2"},
          {"AERMEL.epn", "", "gut 3"}},
         false,
         true,
         {{"0123.epn", ""}, {"0459.epn", ""}, {"0007.epn", ""}},
         3,
         {"0007.epn=", "0123.epn=", "0459.epn=", "AERMEL.epn=gut 3", "RUECKENTEIL.epn=gut 2",
          "VORDERTEIL.epn=gut 1"},
         {TEIL_LEER, TEIL_LEER, TEIL_LEER}},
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
            EXPECT_EQ(l.plan[i].lauf == 1 ? l.plan[i].grund : TEIL_OK, c.gruende[i])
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
            if (l.plan[i].lauf == 1) {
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

TEST(Dateiregeln, NoJournalNoSetAside) {
    // Without its journal line, no file goes aside: nothing runs.
    Lauf l({{"VORDERTEIL", "0123", true}}, {{"0123.epn", "", "gestern"}});
    l.ordner.ohneJournal = true;
    const Ausgang a = klicken(l, false, false, {{"0123.epn", "neu"}});
    EXPECT_EQ(a.schutz, SCHUTZ_FEHLER);
    EXPECT_FALSE(a.lief);
    EXPECT_EQ(l.ordner.listing(), (std::vector<std::string>{"0123.epn=gestern"}));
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
