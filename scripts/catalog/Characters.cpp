/*
 * Looks up what a character id is shown with. Ids pass through normalize first, so an unknown one
 * gets the fallback's model, height and card instead of an error; the display name is the same for
 * every id.
 */
#include "scripts/catalog/Characters.h"

#include "engine/core/Format.h"

namespace {

struct CharacterRow {
    const char* id;
    const char* model;  // inside the people folder
    double height;      // metres
};

// A new character needs a row here and an entry in MAIN: with the row alone, normalize still turns
// its id into FALLBACK.
const CharacterRow ROWS[] = {
    {"student_new", "student_new/scene.gltf", 1.72},
};

const CharacterRow& row_of(const std::string& cid) {
    const std::string id = Characters::normalize(cid);
    for (const CharacterRow& r : ROWS)
        if (id == r.id) return r;
    // Reached just when an id in MAIN has no row.
    return ROWS[0];
}

}  // namespace

const std::vector<std::string> Characters::MAIN = {"student_new"};

bool Characters::is_main(const std::string& cid) {
    for (const std::string& m : MAIN)
        if (m == cid) return true;
    return false;
}

std::string Characters::normalize(const std::string& cid) { return is_main(cid) ? cid : FALLBACK; }

std::string Characters::model_path(const std::string& cid) { return std::string(PEOPLE_DIR) + row_of(cid).model; }

double Characters::height(const std::string& cid) { return row_of(cid).height; }

std::string Characters::card_path(const std::string& cid) {
    return eng::format("assets/ui/lobby_card_%s.png", normalize(cid));
}

std::string Characters::display_name(const std::string&) { return "大学生"; }
