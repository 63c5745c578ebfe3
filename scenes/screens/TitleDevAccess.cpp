// The title's answers to the developer runs: the panels' states and the
// handlers the runs press, read from the panels that own them.
#include <algorithm>

#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleCharacterPanel.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scenes/screens/title/TitleWarehouse.h"

// The panel pointers start as null, so a query made before the panel is built answers false rather
// than reading through null. The other panel queries and presses here keep the same rule.
bool Title::dev_character_panel_shown() const { return _character_panel && _character_panel->is_visible(); }

int Title::dev_character_cards() const { return _character_panel ? int(_character_panel->_character_cards.size()) : 0; }

// Reads the class's static list, not the panel, so it gives the ids in list order even while
// `_character_panel` is null.
std::vector<std::string> Title::dev_selectable_characters() const {
    std::vector<std::string> ids;
    for (const TitleCharacterPanel::CharacterRow& r : TitleCharacterPanel::selectable_characters()) ids.push_back(r.id);
    return ids;
}

// Without the mode picker the press is dropped silently, so a caller gets no sign that nothing
// ran.
void Title::dev_card_endless() {
    if (_mode_cards) _mode_cards->_on_card_endless();
}

bool Title::dev_mode_cards_shown() const { return _mode_cards && _mode_cards->is_visible(); }

std::string Title::dev_mode_tab() const { return _mode_cards ? _mode_cards->_mode_tab : std::string(); }

std::vector<std::string> Title::dev_mode_tabs() const {
    std::vector<std::string> out;
    for (const TitleModeCards::ModeRow& row : TitleModeCards::MODE_LIST()) out.push_back(row.id);
    return out;
}

void Title::dev_mode_tab_pressed(const std::string& id) {
    if (_mode_cards) _mode_cards->_on_mode_tab_pressed(id);
}

bool Title::dev_warehouse_shown() const { return _warehouse && _warehouse->is_visible(); }

void Title::dev_warehouse_select(const std::string& id) {
    if (_warehouse) _warehouse->_warehouse_select(id);
}

void Title::dev_warehouse_equip_selected() {
    if (_warehouse) _warehouse->_warehouse_equip_selected();
}

std::vector<std::string> Title::dev_warehouse_rows() const {
    std::vector<std::string> ids;
    if (_warehouse)
        for (const auto& [id, row] : _warehouse->_warehouse_rows) ids.push_back(id);
    // Sorting makes the result independent of the order in which the panel's container yields its
    // rows. The comparison is by character, so an id "w10" comes before "w2".
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Hands out the stage's own widget, not a copy. The result is null until the stage exists, so
// callers must check it.
eng::TextureRect* Title::dev_hero() const { return _menu_stage ? _menu_stage->_hero_tex : nullptr; }

eng::Control* Title::dev_menu_stage() const { return _menu_stage; }
