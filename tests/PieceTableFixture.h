// The pieces of a table as the core's tests write them, and the table over
// them with room for its plan.
#pragma once

#include "PieceTable.h"
#include "Teilplan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

struct Teil {
    const char *name;
    const char *code;
    bool selected;
};

// A table of the pieces; its storage lives as long as the holder.
struct Tabelle {
    std::vector<PieceEntry> entries;
    PieceTable table;
    std::vector<TeilPlan> plan;
    explicit Tabelle(const std::vector<Teil> &teile) {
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
    }
    void planen(bool alle) {
        planAuswahl(table, plan.data(), alle);
        ASSERT_TRUE(planNamen(table, plan.data(), alle));
    }
};
