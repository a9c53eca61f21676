// The plan of a conversion: which pieces run, which names and codes meet,
// and why a piece does not end under its name.
#include "PieceTableFixture.h"
#include "Teilplan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(Teilplan, WhichPiecesRunAndWhy) {
    struct {
        Teil teil;
        bool alle;
        TeilLauf lauf;
        TeilGrund grund;
        bool nameOk, codeOk;
    } cases[] = {
        {{"VORDERTEIL", "0123", true}, false, LAUF_LAEUFT, TEIL_OK, true, true},
        {{"VORDERTEIL", "0123", false}, false, LAUF_NICHT, TEIL_OK, true, true},
        // A blank in the first three shifts the converter's arguments.
        {{"BLANK", "01 1", true}, false, LAUF_NICHT, TEIL_CODE_BEFEHLSZEILE, true, true},
        {{"BLANK", " -a1", true}, false, LAUF_NICHT, TEIL_CODE_BEFEHLSZEILE, true, true},
        {{"UND", "0&11", true}, false, LAUF_NICHT, TEIL_CODE_BEFEHLSZEILE, true, true},
        // '$' + 1 is '%'; 0x1F + 1 is a blank.
        {{"PROZENT", "001$", true}, false, LAUF_NICHT, TEIL_CODE_BEFEHLSZEILE, true, true},
        {{"STEUER", "001\x1f", true}, false, LAUF_NICHT, TEIL_CODE_BEFEHLSZEILE, true, false},
        // Codes that are no file name in the folder.
        {{"PFAD", "..\\1", true}, false, LAUF_NICHT, TEIL_CODE_ABGELEHNT, true, false},
        {{"STROM", "ab:1", true}, false, LAUF_NICHT, TEIL_CODE_ABGELEHNT, true, false},
        {{"GERAET", "NUL0", true}, false, LAUF_LAEUFT, TEIL_OK, true, true},
        {{"GERAET", "COM1", true}, false, LAUF_NICHT, TEIL_CODE_ABGELEHNT, true, false},
        // "Alle Konvertieren" puts no code on the line: every piece runs.
        {{"UND", "0&11", true}, true, LAUF_LAEUFT, TEIL_OK, true, true},
        {{"PFAD", "..\\1", true}, true, LAUF_LAEUFT, TEIL_OK, true, false},
        {{"A/B", "0003", true}, true, LAUF_LAEUFT, TEIL_OK, false, true},
        {{"", "0055", true}, true, LAUF_LAEUFT, TEIL_OK, true, true},
        {{"..", "0001", true}, false, LAUF_LAEUFT, TEIL_OK, false, true},
        {{"CON", "0001", true}, false, LAUF_LAEUFT, TEIL_OK, false, true},
    };
    for (const auto &c : cases) {
        Tabelle t({c.teil});
        t.planen(c.alle);
        const TeilPlan &p = t.plan[0];
        const std::string what =
            std::string(c.teil.name) + "/" + std::string(c.teil.code, 4) + (c.alle ? " alle" : "");
        EXPECT_EQ(p.lauf, c.lauf) << what;
        EXPECT_EQ(p.grund, c.grund) << what;
        EXPECT_EQ(p.nameOk, c.nameOk) << what;
        EXPECT_EQ(p.codeOk, c.codeOk) << what;
    }
}

TEST(Teilplan, NamesAndCodesThatMeet) {
    // A is converted; B is named like A's code; C has B's name again; D is
    // named like its own code, in another case; E is not selected and named
    // like F's code.
    Tabelle t({{"A", "0011", true},
               {"0011", "0022", true},
               {"0011", "0033", true},
               {"ab12", "AB12", true},
               {"0044", "0055", false},
               {"F", "0044", true}});
    t.planen(false);
    struct {
        int index; // 1-based
        bool doppelt;
        int doppeltMit;
        bool umweg, gleich;
        int besitzer, erster;
    } cases[] = {
        {1, false, 0, true, false, 2, 1},  // its numbered file is B's name, which B needs
        {2, false, 0, false, false, 0, 2}, // B has the name first
        {3, true, 2, false, false, 0, 2},  // B came first with the name
        {4, false, 0, false, true, 4, 4},  // one file name, whatever the case
        {5, false, 0, false, false, 0, 0}, // not in the run
        {6, false, 0, false, false, 5, 6}, // E's file stands at F's numbered name; E does not run
    };
    for (const auto &c : cases) {
        const TeilPlan &p = t.plan[size_t(c.index - 1)];
        EXPECT_EQ(p.doppelt, c.doppelt) << c.index;
        EXPECT_EQ(p.doppeltMit, c.doppeltMit) << c.index;
        EXPECT_EQ(p.umweg, c.umweg) << c.index;
        EXPECT_EQ(p.gleich, c.gleich) << c.index;
        EXPECT_EQ(p.besitzer, c.besitzer) << c.index;
        EXPECT_EQ(p.erster, c.erster) << c.index;
    }

    // Pieces already there, and who may replace: only the first of a name,
    // and only after "Ja".
    for (size_t i = 0; i < t.plan.size(); ++i)
        t.plan[i].zielDa = true;
    EXPECT_EQ(planVorhanden(t.plan.data(), t.table.count), 4)
        << "E does not run, and C's name is B's: asked once";
    planErsetzen(t.plan.data(), t.table.count, true);
    const bool ersetzen[] = {true, true, false, true, false, true};
    for (size_t i = 0; i < t.plan.size(); ++i)
        EXPECT_EQ(t.plan[i].ersetzen, ersetzen[i]) << i + 1;
    planErsetzen(t.plan.data(), t.table.count, false);
    for (size_t i = 0; i < t.plan.size(); ++i)
        EXPECT_FALSE(t.plan[i].ersetzen) << i + 1;
}

TEST(Teilplan, PiecesWithOneCode) {
    // The converter writes one numbered file for a code. "Konvertieren" runs
    // only the first piece with it, which takes the file; "Alle Konvertieren"
    // writes it for each of them, the last one's standing, so none takes it.
    const std::vector<Teil> teile = {{"A", "0011", true}, {"B", "0011", true}, {"C", "0011", false},
                                     {"D", "0022", true}, {"E", "ab12", true}, {"F", "AB12", true},
                                     {"G", "01 1", true}, {"H", "01 1", true}};
    struct {
        bool alle;
        TeilLauf lauf[8];
        bool codeDoppelt[8];
        int codeErster[8];
        TeilGrund grund[8]; // after the run, each with a new file
        int vorhanden;      // with every NAME.epn there
    } cases[] = {
        // G and H may not stand on the converter's line.
        {false,
         {LAUF_LAEUFT, LAUF_NICHT, LAUF_NICHT, LAUF_LAEUFT, LAUF_LAEUFT, LAUF_NICHT, LAUF_NICHT,
          LAUF_NICHT},
         {false, true, false, false, false, true, false, false},
         {1, 1, 0, 4, 5, 5, 0, 0},
         {TEIL_OK, TEIL_CODE_DOPPELT, TEIL_OK, TEIL_OK, TEIL_OK, TEIL_CODE_DOPPELT,
          TEIL_CODE_BEFEHLSZEILE, TEIL_CODE_BEFEHLSZEILE},
         3},
        {true,
         {LAUF_LAEUFT, LAUF_LAEUFT, LAUF_LAEUFT, LAUF_LAEUFT, LAUF_LAEUFT, LAUF_LAEUFT, LAUF_LAEUFT,
          LAUF_LAEUFT},
         {true, true, true, false, true, true, true, true},
         {1, 1, 1, 4, 5, 5, 7, 7},
         {TEIL_CODE_DOPPELT, TEIL_CODE_DOPPELT, TEIL_CODE_DOPPELT, TEIL_OK, TEIL_CODE_DOPPELT,
          TEIL_CODE_DOPPELT, TEIL_CODE_DOPPELT, TEIL_CODE_DOPPELT},
         1},
    };
    for (const auto &c : cases) {
        Tabelle t(teile);
        for (PieceEntry &e : t.entries)
            e.selected = c.alle || e.selected == 1 ? 1 : 0; // as the dialog marks them
        t.planen(c.alle);
        for (size_t i = 0; i < teile.size(); ++i) {
            TeilPlan &p = t.plan[i];
            const std::string what = std::string(teile[i].name) + (c.alle ? " alle" : "");
            EXPECT_EQ(p.lauf, c.lauf[i]) << what;
            EXPECT_EQ(p.codeDoppelt, c.codeDoppelt[i]) << what;
            EXPECT_EQ(p.codeErster, c.codeErster[i]) << what;
            if (p.lauf == LAUF_LAEUFT) {
                p.neu = true;
                p.grund = endGrund(p);
            }
            if (t.entries[i].selected == 1) {
                EXPECT_EQ(p.grund, c.grund[i]) << what;
            }
        }
        // Asked about, and replaced, only where the piece takes the file.
        for (TeilPlan &p : t.plan)
            p.zielDa = true;
        EXPECT_EQ(planVorhanden(t.plan.data(), t.table.count), c.vorhanden) << c.alle;
        planErsetzen(t.plan.data(), t.table.count, true);
        for (size_t i = 0; i < teile.size(); ++i)
            EXPECT_EQ(t.plan[i].ersetzen, t.plan[i].lauf == LAUF_LAEUFT && !t.plan[i].codeDoppelt)
                << teile[i].name << (c.alle ? " alle" : "");
    }
}

TEST(Teilplan, TheFileOfPiecesWithOneCodeGoesOutOfTheWayByTheFirst) {
    // After "Alle Konvertieren" 0011.epn, the file of P and Q, is P's name:
    // P, the first of them, moves it out of P's way, though only for Q is it
    // another piece's name.
    Tabelle t({{"0011", "0011", true}, {"Q", "0011", true}});
    t.planen(true);
    struct {
        int index; // 1-based
        bool umweg;
        int codeErster, besitzer;
    } cases[] = {{1, true, 1, 1}, {2, true, 1, 1}};
    for (const auto &c : cases) {
        const TeilPlan &p = t.plan[size_t(c.index - 1)];
        EXPECT_EQ(p.umweg, c.umweg) << c.index;
        EXPECT_EQ(p.codeErster, c.codeErster) << c.index;
        EXPECT_EQ(p.besitzer, c.besitzer) << c.index;
    }
}

TEST(Teilplan, WhyAPieceDoesNotEndUnderItsName) {
    TeilPlan base;
    std::memset(&base, 0, sizeof base);
    base.lauf = LAUF_LAEUFT;
    base.nameOk = true;
    base.codeOk = true;
    base.neu = true;
    struct {
        const char *what;
        void (*change)(TeilPlan &);
        TeilGrund grund;
    } cases[] = {
        {"renamed", [](TeilPlan &) {}, TEIL_OK},
        {"not in the run", [](TeilPlan &p) { p.lauf = LAUF_NICHT, p.grund = TEIL_CODE_ABGELEHNT; },
         TEIL_CODE_ABGELEHNT},
        {"no file", [](TeilPlan &p) { p.neu = false; }, TEIL_KEINE_DATEI},
        {"an old file only", [](TeilPlan &p) { p.neu = false, p.vorherDa = true; },
         TEIL_KEINE_NEUE_DATEI},
        {"ended", [](TeilPlan &p) { p.abgebrochen = true; }, TEIL_ABGEBROCHEN},
        {"ended before its file", [](TeilPlan &p) { p.abgebrochen = true, p.neu = false; },
         TEIL_ABGEBROCHEN_LEER},
        {"ended before its file, an old one there",
         [](TeilPlan &p) { p.abgebrochen = true, p.neu = false, p.vorherDa = true; },
         TEIL_ABGEBROCHEN_LEER},
        {"code no file name", [](TeilPlan &p) { p.codeOk = false; }, TEIL_CODE_ABGELEHNT},
        {"name no file name", [](TeilPlan &p) { p.nameOk = false; }, TEIL_NAME_ABGELEHNT},
        {"name twice", [](TeilPlan &p) { p.doppelt = true; }, TEIL_NAME_DOPPELT},
        {"no file and no name", [](TeilPlan &p) { p.neu = false, p.nameOk = false; },
         TEIL_KEINE_DATEI},
        {"empty, its name free", [](TeilPlan &p) { p.leer = true; }, TEIL_LEER_UMBENANNT},
        {"empty, its file there", [](TeilPlan &p) { p.leer = true, p.zielDa = true; }, TEIL_LEER},
        {"empty, a file from before", [](TeilPlan &p) { p.leer = true, p.vorherDa = true; },
         TEIL_LEER_WEG},
        {"empty, no file name", [](TeilPlan &p) { p.leer = true, p.nameOk = false; }, TEIL_LEER},
        {"empty, named like its code", [](TeilPlan &p) { p.leer = true, p.gleich = true; },
         TEIL_LEER},
        {"empty, its name another's short name", [](TeilPlan &p) { p.leer = true, p.fremd = true; },
         TEIL_LEER},
        {"its name another's short name", [](TeilPlan &p) { p.fremd = true; }, TEIL_NAME_KURZ},
        {"ended on an empty file", [](TeilPlan &p) { p.leer = true, p.abgebrochen = true; },
         TEIL_ABGEBROCHEN},
    };
    for (const auto &c : cases) {
        TeilPlan p = base;
        c.change(p);
        EXPECT_EQ(endGrund(p), c.grund) << c.what;
    }
}

TEST(Teilplan, NurNeueLeavesThePiecesWithAFileOutOfTheRun) {
    // A and C have their files; B and D have none; E is not chosen; F's
    // code may not stand on the converter's line, so it does not run.
    struct {
        bool alle;
        int neue;
        int chosen;
        int selected[6];
    } cases[] = {
        {false, 2, 3, {0, 1, 0, 1, 0, 1}},
        {true, 4, 4, {0, 1, 0, 1, 1, 1}},
    };
    for (const auto &c : cases) {
        Tabelle t({{"A", "0001", true},
                   {"B", "0002", true},
                   {"C", "0003", true},
                   {"D", "0004", true},
                   {"E", "0005", false},
                   {"F", "0&06", true}});
        // "Alle Konvertieren" chooses every piece.
        for (PieceEntry &e : t.entries)
            e.selected = c.alle ? 1 : e.selected;
        t.planen(c.alle);
        for (const int i : {0, 2})
            t.plan[size_t(i)].zielDa = true;
        EXPECT_EQ(planNeue(t.plan.data(), t.table.count), c.neue) << c.alle;
        EXPECT_EQ(planNurNeue(t.table, t.plan.data()), c.chosen) << c.alle;
        for (size_t i = 0; i < t.entries.size(); ++i)
            EXPECT_EQ(t.entries[i].selected, c.selected[i]) << c.alle << ", piece " << i + 1;
        // Planned again, as "Konvertieren" of what stays chosen: the pieces
        // with files are not in the run.
        t.planen(false);
        for (const int i : {0, 2})
            EXPECT_EQ(t.plan[size_t(i)].lauf, LAUF_NICHT) << c.alle << ", piece " << i + 1;
        EXPECT_EQ(t.plan[1].lauf, LAUF_LAEUFT) << c.alle;
        EXPECT_EQ(t.plan[3].lauf, LAUF_LAEUFT) << c.alle;
    }
}
