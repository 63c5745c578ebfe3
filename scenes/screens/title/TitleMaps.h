#pragma once
// The endless mode's three maps as the title shows them: name, English
// caption, line, accent and the two base colours of the painted thumbnail.
// The mode picker and the single-game popup read the same table, and their
// modes share one row shape.
#include <string>
#include <vector>

#include "engine/core/Color.h"

struct TitleMapRow {
    const char* id;
    const char* name;
    const char* en;
    const char* desc;
    const char* accent_name;
    eng::Color sky, ground;
};

// One mode of the title's pickers: its name, English caption, accent, maps and line.
struct TitleModeRow {
    const char* id;
    const char* name;
    const char* en;
    const char* accent_name;
    std::vector<std::string> maps;
    const char* desc;
};

class TitleMaps {
public:
    TitleMaps() = delete;
    static const std::vector<TitleMapRow>& MAP_LIST();
    // The row of a map id, or null.
    static const TitleMapRow* find(const std::string& id);
    // The map's name, "学校" for an id without a row.
    static std::string name_of(const std::string& id);
};
