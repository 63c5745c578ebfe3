/*
 * Builds the character picker once, one card per selectable row, and carries a press on a card
 * through to the stored profile. The id ties everything together: the catalogue decides which ids
 * may be chosen, the row table supplies their texts and pictures, and the card map finds the
 * button to restyle. Opening goes through `_on_character_pressed`, which restyles the cards before
 * showing them. A card press goes through `_on_character_chosen`, which updates the game state,
 * has the title apply the character and hides the panel.
 */
#include "scenes/screens/title/TitleCharacterPanel.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/render/Texture.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/Characters.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PictureSlot.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

// The table is built on the first call and lives until the program ends, so the row pointers that
// `_character_by_id` returns stay valid.
const std::vector<TitleCharacterPanel::CharacterRow>& TitleCharacterPanel::CHARACTERS() {
    static const std::vector<CharacterRow> rows = {
        {"student_new", "大学生", "主角", "assets/ui/lobby_fit_student_new.png", "assets/ui/lobby_card_student_new.png"},
        {"rodezaza", "潘博文", "NPC", "assets/ui/lobby_fit_rodezaza.png", "assets/ui/lobby_card_rodezaza.png"},
        {"zombie", "丧尸", "敌人", "assets/ui/lobby_fit_zombie.png", "assets/ui/lobby_card_zombie.png"},
    };
    return rows;
}

const std::vector<std::string>& TitleCharacterPanel::MAIN_CHARACTERS() { return Characters::MAIN; }

bool TitleCharacterPanel::is_main_character(const std::string& id) { return Characters::is_main(id); }

const TitleCharacterPanel::CharacterRow* TitleCharacterPanel::_character_by_id(const std::string& id) {
    for (const CharacterRow& r : CHARACTERS())
        if (id == r.id) return &r;
    return nullptr;
}

// The order comes from the catalogue, not from the row table. An id without a row is skipped and a
// repeated id is taken once: a list of "zombie", "ghost", "zombie" would give the single row
// "zombie".
std::vector<TitleCharacterPanel::CharacterRow> TitleCharacterPanel::selectable_characters() {
    std::vector<CharacterRow> out;
    for (const std::string& id : MAIN_CHARACTERS()) {
        const CharacterRow* r = _character_by_id(id);
        if (!r) continue;
        if (std::none_of(out.begin(), out.end(), [&](const CharacterRow& o) { return id == o.id; })) out.push_back(*r);
    }
    return out;
}

TitleCharacterPanel::TitleCharacterPanel(Title& title) : eng::Control("CharacterPanel"), _title(title) {
    TitleKit::full_layer(this);
    mouse_filter = eng::MouseFilter::Stop;
    TitleKit::cover(this, Color(0, 0, 0, 0.74f));
    eng::VBoxContainer* col = TitleKit::centered_column(this, UIStyle::PANEL, UIStyle::PAPER_DARK, 26, 868.0f, 14);
    // The column's parent is the panel made by `centered_column`; 920 is the column's 868 plus the
    // margin of 26 on both sides. Three cards of 270 with two gaps of 18 take 846, so a full line
    // of cards fits the column.
    if (eng::Control* panel = col->parent_control()) panel->set_custom_minimum_size({920.0f, 640.0f});
    auto* head = col->make_child<eng::HBoxContainer>("Head");
    eng::Label* h = TitleKit::headline(head, "选择角色", 48, UIStyle::PAPER);
    h->horizontal_alignment = eng::HAlign::Left;
    h->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    eng::Button* x = TitleKit::button(head, "×", 30, UIStyle::PAPER_DIM, [this] { hide(); }, this);
    x->set_custom_minimum_size({56.0f, 56.0f});

    const std::vector<CharacterRow> rows = selectable_characters();
    _character_count = TitleKit::text(col, eng::format("共 %d 位 · 点击卡片立即切换", int(rows.size())), 18,
                                      UIStyle::PAPER_DIM, false);
    _character_grid = col->make_child<eng::GridContainer>(3, "Grid");
    _character_grid->set_columns(3);
    _character_grid->add_theme_constant_override("h_separation", 18);
    _character_grid->add_theme_constant_override("v_separation", 18);
    _character_grid->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    for (const CharacterRow& r : rows) {
        // An own string, because the press handler below outlives both the loop variable and the
        // local `rows`; the handler captures a copy of it.
        const std::string id = r.id;
        auto* card = _character_grid->make_child<eng::Button>("", id);
        card->focus_mode = eng::FocusMode::None;
        card->set_custom_minimum_size({270.0f, 420.0f});
        card->pressed.connect(this, [this, id] { _on_character_chosen(id); });
        auto* lines = card->make_child<eng::VBoxContainer>("Lines");
        lines->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        lines->set_offsets(10, 10, -10, -12);
        // The content covers nearly the whole card, so it must let the pointer through for the
        // button underneath to be pressed.
        lines->mouse_filter = eng::MouseFilter::Ignore;
        std::shared_ptr<eng::Texture> pic = PictureSlot::load(r.card);
        // A picture that doesn't load leaves the pointer null; the card is still built, with its
        // name and tag.
        if (pic) pic->set_filter(eng::Texture::Filter::Mipmapped);
        auto* picture = lines->make_child<eng::TextureRect>(pic, "Picture");
        picture->stretch_mode = eng::StretchMode::KeepAspectCentered;
        picture->set_expand_mode(eng::ExpandMode::IgnoreSize);
        picture->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
        picture->material = TitleMenuStage::_chroma_material();
        picture->mouse_filter = eng::MouseFilter::Ignore;
        TitleKit::text(lines, r.name, 26, UIStyle::PAPER);
        TitleKit::text(lines, r.tag, 17, UIStyle::GOLD);
        _character_cards[id] = card;
    }
    _refresh_character_cards();
    TitleKit::text(col, "角色只改变大厅展示，不改变游戏内第一人称视角。", 17, UIStyle::PAPER_DARK);
}

// Compares each card's id with the stored selection and replaces all its boxes, so the card chosen
// before loses its gold border in the same pass. Without a game state the comparison runs against
// an empty id, which no row has, and every card gets the plain look.
void TitleCharacterPanel::_refresh_character_cards() {
    const GameState* gs = GameState::get();
    const std::string current = gs ? gs->selected_character : std::string();
    for (auto& [id, card] : _character_cards) {
        const bool on = id == current;
        TitleKit::frames(card, on ? Color(0.16f, 0.12f, 0.05f, 0.96f) : Color(0.035f, 0.04f, 0.05f, 0.94f),
                         on ? UIStyle::GOLD : Color(0.24f, 0.25f, 0.28f, 1), UIStyle::CYAN_DIM, UIStyle::BLOOD, 2, 8);
    }
}

void TitleCharacterPanel::_on_character_pressed() {
    AudioDirector::sfx("click", -12.0);
    // The selection may have changed since the cards were last styled, so the marks are renewed
    // before the panel appears.
    _refresh_character_cards();
    // The last layer the title builds: already above the others.
    show();
}

// The id must be selectable and have a row; otherwise the method returns before `hide()` and the
// panel stays open. The selection is stored and saved before the title is told to apply it.
// Without a game state nothing is saved, but the title is still told and the panel still closes.
void TitleCharacterPanel::_on_character_chosen(const std::string& id) {
    if (!is_main_character(id) || !_character_by_id(id)) return;
    if (GameState* gs = GameState::get()) {
        gs->selected_character = id;
        gs->save_profile();
    }
    _title._apply_character(true);
    hide();
}
