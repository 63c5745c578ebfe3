/*
 * Holds the table of maps in static storage and looks rows up by id, comparing the text and not
 * the pointer, so returned row pointers stay valid.
 */
#include "scenes/screens/title/TitleMaps.h"

const std::vector<TitleMapRow>& TitleMaps::MAP_LIST() {
    static const std::vector<TitleMapRow> rows = {
        {"school", "学校", "SCHOOL", "暴雨夜的校园，出口被课桌堵死。", "BLOOD", {0.06f, 0.07f, 0.10f, 1}, {0.16f, 0.17f, 0.20f, 1}},
        {"hl_frenzy", "血腥竞技场", "FRENZY", "半条命的多人竞技场，高低台到处是掩体。", "BLOOD", {0.05f, 0.04f, 0.05f, 1},
         {0.17f, 0.12f, 0.11f, 1}},
        {"industrial_yard", "废弃厂区", "YARD", "集装箱和吊机的堆场，绕一圈全是死角。", "GOLD", {0.04f, 0.05f, 0.07f, 1},
         {0.14f, 0.14f, 0.15f, 1}},
    };
    return rows;
}

const TitleMapRow* TitleMaps::find(const std::string& id) {
    for (const TitleMapRow& r : MAP_LIST())
        if (id == r.id) return &r;
    return nullptr;
}

// An unknown id gives the first map's name instead of an empty text, so callers need no null
// check.
std::string TitleMaps::name_of(const std::string& id) {
    const TitleMapRow* r = find(id);
    return r ? r->name : "学校";
}
