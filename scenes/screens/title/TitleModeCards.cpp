/*
 * Builds a full-layer chooser where the player picks a game mode by tab, then a map from a grid of
 * painted cards, then starts from a footer button. The constructor lays out the fixed parts once;
 * opening or changing tab recolours the tabs, chooses the footer buttons and refills the grid. The
 * open tab and the picked map id are the shared state: the grid, hint, thumbnails and launches
 * read them. A pick stays local until the endless launch writes it to GameState. Opening hides or
 * disables parts of the menu stage, and closing must give them back, so launches to endless and
 * online close first.
 */
#include "scenes/screens/title/TitleModeCards.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Tween.h"
#include "engine/render/Canvas.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleConfirm.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleMaps.h"
#include "scenes/screens/title/TitleMenuStage.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::Rect2;

// The rows are built on the first call and live until the program ends, so references handed out
// stay valid. The order here is the tab order. An empty map list is what marks a mode as having
// nothing to pick, and the grid, the caption and the stepping all branch on it.
const std::vector<TitleModeCards::ModeRow>& TitleModeCards::MODE_LIST() {
    static const std::vector<ModeRow> rows = {
        {"story_new", "剧情模式", "STORY", "BLOOD", {"school"}, "从台风夜的 302 开始，读完每一条规则。"},
        {"endless", "无尽模式", "ENDLESS", "GOLD", {"school", "hl_frenzy", "industrial_yard"},
         "丧尸一波比一波多，看你能撑到第几波。"},
        {"online", "联机大厅", "ONLINE", "PAPER", {}, "好友房间、剧情联机、房间内聊天。"},
        {"team", "团队模式", "TEAM", "CYAN", {}, "三人小队，占点夺旗。"},
        {"more", "敬请期待", "MORE", "PAPER", {}, "更多模式正在路上。"},
    };
    return rows;
}

// An unknown id yields a blank row without maps, so callers take the same path as for a mode that
// has no maps and need no null check.
const TitleModeCards::ModeRow& TitleModeCards::_mode_def(const std::string& id) {
    for (const ModeRow& r : MODE_LIST())
        if (id == r.id) return r;
    static const ModeRow empty{"", "", "", "PAPER", {}, ""};
    return empty;
}

// Names are matched exactly. "PAPER" gives the dark paper tone, while a name not listed here falls
// through to the lighter one. Map rows use the same names for their thumbnail frames.
Color TitleModeCards::_mode_accent(const std::string& name) {
    if (name == "BLOOD") return UIStyle::BLOOD;
    if (name == "GOLD") return UIStyle::GOLD;
    if (name == "CYAN") return UIStyle::CYAN;
    if (name == "CYAN_DIM") return UIStyle::CYAN_DIM;
    if (name == "PAPER") return UIStyle::PAPER_DARK;
    return UIStyle::PAPER;
}

// Nine percent of the view, but at least 56: a view 1280 wide gets 115.2, and the floor takes over
// below about 622.
float TitleModeCards::side_margin(float view_w) { return std::max(56.0f, 0.09f * view_w); }

// The 36 is the two 18-pixel gaps between three columns, so it must change together with the
// grid's h_separation and column count. A view 1280 wide with margin 115.2 gives (1280 - 230.4 -
// 36) / 3, about 337.9. A view 2560 wide would give about 687.7 and is held at 520.
float TitleModeCards::card_width(float view_w, float margin) {
    return std::clamp((view_w - 2.0f * margin - 36.0f) / 3.0f, 200.0f, 520.0f);
}

// The backdrop is added first so that it lies behind the rest. The layout containers ignore the
// mouse, which lets a click in the gaps between controls reach the backdrop and close the panel.
TitleModeCards::TitleModeCards(Title& title) : eng::Control("ModeCards"), _title(title) {
    TitleKit::full_layer(this);
    eng::ColorRect* backdrop = TitleKit::cover(this, TitleKit::COVER.with_alpha(0.94f));
    backdrop->gui_input.connect(this, [this](const eng::InputEvent& ev) {
        if (ev.type == eng::InputEvent::Type::MouseButton && ev.pressed && ev.button == eng::MouseButton::Left) {
            // The click is taken here before the panel hides, so that it does not go on to
            // something else as well.
            eng::Control::accept_event();
            _close_mode_cards();
        }
    });

    auto* margin = make_child<eng::MarginContainer>("Margin");
    margin->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    margin->mouse_filter = eng::MouseFilter::Ignore;
    // Cutting to a whole number only makes the column slightly wider than the cards assume: at
    // 1280 it is 1280 - 2 * 115 = 1050, and three cards with their gaps need about 1049.6.
    const int side = int(side_margin(layer_size().x));
    margin->set_margins(side, 40, side, 28);
    auto* col = margin->make_child<eng::VBoxContainer>("Column");
    col->add_theme_constant_override("separation", 14);
    col->mouse_filter = eng::MouseFilter::Ignore;

    auto* head = col->make_child<eng::HBoxContainer>("Head");
    head->mouse_filter = eng::MouseFilter::Ignore;
    auto* titles = head->make_child<eng::VBoxContainer>("Titles");
    titles->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    titles->mouse_filter = eng::MouseFilter::Ignore;
    eng::Label* h = TitleKit::headline(titles, "选 择 模 式", 48, UIStyle::PAPER);
    h->horizontal_alignment = eng::HAlign::Left;
    TitleKit::text(titles, "先挑模式，再挑地图。地图决定地形和走位。", 18, UIStyle::PAPER_DIM, false);
    eng::Button* x = TitleKit::button(head, "×", 30, UIStyle::PAPER_DIM, [this] { _close_mode_cards(); }, this);
    x->set_custom_minimum_size({56.0f, 56.0f});

    auto* tabs = col->make_child<eng::HBoxContainer>("Tabs");
    tabs->add_theme_constant_override("separation", 12);
    tabs->mouse_filter = eng::MouseFilter::Ignore;
    for (const ModeRow& row : MODE_LIST()) {
        auto* tab = tabs->make_child<eng::Button>("", row.id);
        tab->focus_mode = eng::FocusMode::None;
        tab->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        tab->set_custom_minimum_size({0.0f, 72.0f});
        const std::string id = row.id;
        tab->pressed.connect(this, [this, id] { _on_mode_tab_pressed(id); });
        auto* lines = tab->make_child<eng::VBoxContainer>("Lines");
        lines->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        lines->set_alignment(eng::BoxAlignment::Center);
        lines->add_theme_constant_override("separation", 0);
        lines->mouse_filter = eng::MouseFilter::Ignore;
        // _refresh_mode_tabs finds these two labels by the names "Name" and "En" to recolour them,
        // so a rename here must be made there too.
        TitleKit::text(lines, row.name, 24, UIStyle::PAPER)->set_name("Name");
        TitleKit::text(lines, row.en, 14, UIStyle::PAPER_DARK)->set_name("En");
        _mode_tabs[id] = tab;
    }
    col->add_child(UIStyle::hsep(UIStyle::PAPER_DARK));
    _map_caption = TitleKit::text(col, "选择地图", 20, UIStyle::GOLD, false);
    _map_caption->set_name("MapCaption");

    _map_scroll = col->make_child<eng::ScrollContainer>("Maps");
    _map_scroll->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    _map_scroll->horizontal_scroll_mode = eng::ScrollMode::Disabled;
    _map_grid = _map_scroll->make_child<eng::GridContainer>(3, "Grid");
    _map_grid->set_columns(3);
    _map_grid->add_theme_constant_override("h_separation", 18);
    _map_grid->add_theme_constant_override("v_separation", 18);
    _map_grid->mouse_filter = eng::MouseFilter::Ignore;
    // Where a tab without maps has none: it keeps their room, so the footer
    // stands at the bottom on every tab.
    _map_room = col->make_child<eng::Control>("NoMaps");
    _map_room->set_size_flags_vertical(eng::size_flags::EXPAND_FILL);
    _map_room->mouse_filter = eng::MouseFilter::Ignore;
    // The grid and this spacer share one place in the column. _rebuild_mode_maps shows one and
    // hides the other; with both visible they would split the height.
    _map_room->hide();

    auto* footer = col->make_child<eng::HBoxContainer>("Footer");
    // As tall as its buttons on a tab that shows none of them (set below).
    footer->set_alignment(eng::BoxAlignment::End);
    footer->add_theme_constant_override("separation", 12);
    footer->mouse_filter = eng::MouseFilter::Ignore;
    _hint = TitleKit::text(footer, "", 18, UIStyle::PAPER_DIM, false);
    _hint->horizontal_alignment = eng::HAlign::Right;
    _hint->vertical_alignment = eng::VAlign::Center;
    // The hint takes the footer's spare width and is cut with an ellipsis when too long, so that a
    // long map description does not push the buttons aside.
    _hint->set_text_overrun_behavior(eng::OverrunBehavior::TrimEllipsis);
    _hint->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    _mode_continue_btn = TitleKit::button(footer, "继续游戏", 22, UIStyle::CYAN, [this] { _title._on_continue_pressed(); }, this);
    _mode_new_btn = TitleKit::button(footer, "新游戏", 22, UIStyle::BLOOD, [this] { _on_new_game_from_cards(); }, this);
    _mode_confirm = TitleKit::button(footer, "开始游戏", 22, UIStyle::GOLD, [this] { _on_mode_confirm(); }, this);
    _mode_online_btn = TitleKit::button(footer, "暂未开放", 22, UIStyle::GOLD, [this] { _on_online_from_cards(); }, this);
    for (eng::Button* b : {_mode_continue_btn, _mode_new_btn, _mode_confirm, _mode_online_btn})
        b->set_custom_minimum_size({150.0f, 54.0f});
    // Measured after the loop above has set the 54-pixel minimum, otherwise the footer could come
    // out lower than its buttons. The team and "more" tabs are the ones that show no button and
    // depend on this height.
    footer->set_custom_minimum_size({0.0f, _mode_new_btn->combined_minimum_size().y});
}

// --- opening, closing -----------------------------------------------------------------------

void TitleModeCards::_open_mode_cards() {
    // What is hidden and disabled on the menu stage here is given back by _close_mode_cards; a
    // change to one side needs the same change on the other.
    _title._bring_to_front(this);
    if (TitleMenuStage* st = _title._menu_stage) {
        if (st->_mode_card) st->_mode_card->hide();
        if (st->_right_card) st->_right_card->hide();
        if (st->_play_btn) st->_play_btn->set_disabled(true);
    }
    _refresh_mode_buttons();
    // The tab is set directly, because _on_mode_tab_pressed returns early when the tab is
    // unchanged, which would leave the grid unfilled on a reopen. Anything but "endless",
    // "story_continue" included, opens the story tab.
    _mode_tab = _title._selected_mode == "endless" ? "endless" : "story_new";
    const GameState* gs = GameState::get();
    // This may be a map the tab does not offer; _rebuild_mode_maps then replaces it. With
    // "industrial_yard" stored, the story tab ends up on "school".
    _mode_map_pick = gs ? gs->selected_map : std::string("school");
    _mode_map_cards.clear();
    _refresh_mode_tabs();
    _rebuild_mode_maps();
    show();
    modulate.a = 0.0f;
    if (std::shared_ptr<eng::Tween> tw = create_tween())
        tw->tween_method<double>([this](double a) { modulate.a = float(a); }, 0.0, 1.0, 0.18);
    AudioDirector::sfx("blip");
}

// Leaves the pick out of GameState, so closing without a launch keeps the previously stored map.
// Only the table of cards is emptied; the card nodes stay in the grid until the next rebuild frees
// them.
void TitleModeCards::_close_mode_cards() {
    hide();
    // A close during the fade-in would otherwise leave the panel partly transparent.
    modulate.a = 1.0f;
    _mode_map_cards.clear();
    if (TitleMenuStage* st = _title._menu_stage) {
        if (st->_mode_card) st->_mode_card->show();
        if (st->_right_card) st->_right_card->show();
        if (st->_play_btn) st->_play_btn->set_disabled(false);
    }
    _refresh_selected_mode_card();
}

void TitleModeCards::_on_card_endless() {
    // Must be set before opening, since _open_mode_cards derives the starting tab from it.
    _title._selected_mode = "endless";
    _open_mode_cards();
}

// --- tabs and footer -----------------------------------------------------------------------------

void TitleModeCards::_on_mode_tab_pressed(const std::string& id) {
    // With the net open the online tab is a shortcut that leaves for the multiplayer page at once.
    // With it closed the tab opens like the others and its caption tells why.
    if (Net::is_open() && id == "online") {
        _on_online_from_cards();
        return;
    }
    // Pressing the open tab again does nothing, which spares a rebuild of the cards and a second
    // click sound.
    if (id == _mode_tab) return;
    _mode_tab = id;
    AudioDirector::sfx("click", -10.0);
    _refresh_mode_tabs();
    _rebuild_mode_maps();
}

// Moves by dir and wraps at both ends. With five rows, stepping by -1 from index 0 gives (-1 % 5 +
// 5) % 5 = 4; the added n is needed because % keeps the negative sign in C++. It goes through the
// click handler, so stepping onto "online" with the net open leaves the panel.
void TitleModeCards::step_tab(int dir) {
    const std::vector<ModeRow>& rows = MODE_LIST();
    int at = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (_mode_tab == rows[i].id) at = int(i);
    const int n = int(rows.size());
    _on_mode_tab_pressed(rows[size_t(((at + dir) % n + n) % n)].id);
}

// Styles are made anew for each tab on every change, the open one with a lighter fill and a strong
// accent border. The footer follows from the same tab id, so callers need only this one call for
// both.
void TitleModeCards::_refresh_mode_tabs() {
    for (const ModeRow& row : MODE_LIST()) {
        auto it = _mode_tabs.find(row.id);
        if (it == _mode_tabs.end()) continue;
        eng::Button* tab = it->second;
        const Color accent = _mode_accent(row.accent_name);
        const bool open = _mode_tab == row.id;
        const Color fill = open ? Color(0.09f, 0.085f, 0.08f, 0.96f) : Color(0.035f, 0.038f, 0.048f, 0.94f);
        tab->add_theme_stylebox_override("normal", TitleKit::frame(fill, accent.with_alpha(open ? 0.95f : 0.22f), 2));
        tab->add_theme_stylebox_override("hover", TitleKit::frame(fill.lightened(0.04f), accent.with_alpha(0.7f), 2));
        tab->add_theme_stylebox_override("pressed", TitleKit::frame(fill, accent, 3));
        if (auto* name = dynamic_cast<eng::Label*>(tab->find_child("Name", true)))
            name->add_theme_color_override("font_color", open ? UIStyle::PAPER : UIStyle::PAPER_DIM);
        if (auto* en = dynamic_cast<eng::Label*>(tab->find_child("En", true)))
            en->add_theme_color_override("font_color", open ? accent.with_alpha(0.9f) : UIStyle::PAPER_DARK);
    }
    _refresh_mode_footer();
}

// Each button belongs to one tab, and press_main relies on that to find the single main action.
void TitleModeCards::_refresh_mode_footer() {
    _mode_continue_btn->set_visible(_mode_tab == "story_new");
    _mode_new_btn->set_visible(_mode_tab == "story_new");
    _mode_confirm->set_visible(_mode_tab == "endless");
    _mode_online_btn->set_visible(_mode_tab == "online");
    _refresh_mode_buttons();
}

void TitleModeCards::_refresh_mode_buttons() {
    // The save is looked up again on opening and on each tab change, so the button follows a save
    // that has come or gone since.
    if (_mode_continue_btn) _mode_continue_btn->set_disabled(!Title::has_continuable_save());
}

// --- the map grid -------------------------------------------------------------------------------------

void TitleModeCards::_rebuild_mode_maps() {
    for (auto& [id, card] : _mode_map_cards) card->queue_free();
    // The grid's children are walked as well as the table, because opening and closing empty the
    // table without freeing its cards. Without this loop the old cards would remain beside the new
    // ones.
    for (const eng::NodePtr& n : _map_grid->children()) n->queue_free();
    _mode_map_cards.clear();
    const ModeRow& mode = _mode_def(_mode_tab);
    const Color accent = _mode_accent(mode.accent_name);
    if (mode.maps.empty()) {
        _map_scroll->hide();
        _map_room->show();
        _mode_confirm->set_disabled(true);
        // This branch serves every mode without maps. It returns before the pick is touched, so
        // going from endless to team and back keeps the chosen map.
        _map_caption->set_text(_mode_tab == "online" && !Net::is_open() ? std::string(Net::CLOSED_TEXT)
                                                                   : eng::format("%s · 暂未开放", mode.desc));
        _hint->set_text("该模式暂未开放");
        return;
    }
    _map_scroll->show();
    _map_room->hide();
    _mode_confirm->set_disabled(false);
    // Keeps the pick among the maps on show, so that confirming cannot store a map from another
    // tab. A pick the new tab lacks becomes its first map.
    if (std::find(mode.maps.begin(), mode.maps.end(), _mode_map_pick) == mode.maps.end()) _mode_map_pick = mode.maps[0];
    _map_caption->set_text(eng::format("选择地图 · %s", mode.desc));
    const float view_w = layer_size().x;
    const float w = card_width(view_w, side_margin(view_w));
    for (const std::string& id : mode.maps) _mode_map_cards[id] = _make_map_card(id, w, accent);
    _refresh_mode_pick();
}

// Makes a 16:9 card, about 190 high at a width of 337.9. A map id without a row in TitleMaps still
// gets a card with the id as its text, but _on_map_card_pressed ignores presses on it.
eng::Button* TitleModeCards::_make_map_card(const std::string& map_id, float width, Color accent) {
    const TitleMapRow* info = TitleMaps::find(map_id);
    const float height = width * 9.0f / 16.0f;
    auto* card = _map_grid->make_child<eng::Button>("", map_id);
    card->focus_mode = eng::FocusMode::None;
    card->flat = true;
    card->set_custom_minimum_size({width, height});
    card->pressed.connect(this, [this, map_id] { _on_map_card_pressed(map_id); });
    // The whole face is the thumbnail, its frame following the pick.
    auto* face = card->make_child<eng::Control>("Thumb");
    face->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    face->mouse_filter = eng::MouseFilter::Ignore;
    // The pick is compared at draw time, so a new choice needs a redraw and no new cards. The info
    // pointer is kept for the card's life, so the map rows must outlive the cards.
    face->custom_draw = [this, map_id, info](eng::Control& c, eng::Canvas& canvas) {
        _draw_map_thumb(canvas, c.size(), map_id, info, map_id == _mode_map_pick);
    };
    // A half-transparent strip over the lower 46 % keeps the text readable on the picture. The
    // text starts a little lower, at 58 %, and is packed towards the bottom edge.
    auto* band = card->make_child<eng::ColorRect>(Color(0, 0, 0, 0.55f), "Band");
    band->set_anchors(0.0f, 0.54f, 1.0f, 1.0f);
    band->set_offsets(0, 0, 0, 0);
    band->mouse_filter = eng::MouseFilter::Ignore;
    auto* text = card->make_child<eng::VBoxContainer>("Text");
    text->set_anchors(0.0f, 0.58f, 1.0f, 1.0f);
    text->set_offsets(16, 0, -16, -12);
    text->set_alignment(eng::BoxAlignment::End);
    text->add_theme_constant_override("separation", 0);
    text->mouse_filter = eng::MouseFilter::Ignore;
    TitleKit::text(text, info ? info->en : map_id.c_str(), 14, accent.with_alpha(0.95f), false);
    eng::Label* name = TitleKit::text(text, info ? info->name : map_id.c_str(), 28, UIStyle::PAPER, false);
    name->add_theme_constant_override("outline_size", 3);
    name->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.9f));
    TitleKit::text(text, info ? info->desc : "", 15, UIStyle::PAPER_DIM, false, true);
    return card;
}

bool TitleModeCards::_map_panel_gone() const { return !is_inside_tree() || !_title.is_inside_tree(); }

void TitleModeCards::_on_map_card_pressed(const std::string& map_id) {
    // Ids without a map row are turned away here, so neither a click nor step_pick can make one
    // the pick.
    if (_map_panel_gone() || !TitleMaps::find(map_id)) return;
    _mode_map_pick = map_id;
    AudioDirector::sfx("blip");
    _refresh_mode_pick();
}

// Wraps like step_tab: from the first of three maps, -1 lands on the third. A pick missing from
// the list counts as index 0. With a single map the step picks the same one again, sound included.
void TitleModeCards::step_pick(int dir) {
    const ModeRow& mode = _mode_def(_mode_tab);
    if (mode.maps.empty()) return;
    const auto it = std::find(mode.maps.begin(), mode.maps.end(), _mode_map_pick);
    const int n = int(mode.maps.size());
    const int at = it == mode.maps.end() ? 0 : int(it - mode.maps.begin());
    _on_map_card_pressed(mode.maps[size_t(((at + dir) % n + n) % n)]);
}

void TitleModeCards::_refresh_mode_pick() {
    // The thumbnails draw every frame and follow the pick by themselves.
    for (auto& [id, card] : _mode_map_cards) card->queue_redraw();
    const ModeRow& mode = _mode_def(_mode_tab);
    std::string hint = eng::format("%s · %s", TitleMaps::name_of(_mode_map_pick), mode.desc);
    // On the story tab an existing save matters more than the map, so its notice replaces the map
    // line.
    if (_mode_tab == "story_new" && Title::has_continuable_save()) hint = SAVE_HINT;
    _hint->set_text(hint);
}

// --- launches -------------------------------------------------------------------------------------------

void TitleModeCards::_on_new_game_from_cards() {
    AudioDirector::sfx("click", -8.0);
    _title._selected_mode = "story_new";
    _mode_tab = "story_new";
    if (GameState* gs = GameState::get()) {
        // A new story takes "school" whatever was picked on another tab. Both values are set
        // before the confirmation below, so they are in place when _do_new_game runs from either
        // branch.
        gs->selected_map = "school";
        gs->free_mode = false;
    }
    // With a save to continue, the new game starts only from the dialog's callback; without one
    // there is nothing to overwrite and it starts at once.
    if (Title::has_continuable_save()) _title._show_confirm(OVERWRITE_TEXT, [this] { _title._do_new_game(); });
    else _title._do_new_game();
}

void TitleModeCards::_on_mode_confirm() {
    if (GameState* gs = GameState::get()) {
        // The one place where the picked map leaves the panel. It is stored and saved before the
        // launch, which comes last.
        gs->selected_map = _mode_map_pick;
        gs->save_profile();
    }
    AudioDirector::sfx("click", -8.0);
    _close_mode_cards();
    _title._selected_mode = "endless";
    // Closing has already refreshed the menu's mode card, but with the previous mode; it is done
    // again now that endless is selected.
    _refresh_selected_mode_card();
    _title._launch_endless();
}

void TitleModeCards::_on_online_from_cards() {
    AudioDirector::sfx("click", -8.0);
    // Closing first brings back the menu's cards and play button before the multiplayer page takes
    // over.
    _close_mode_cards();
    _title._on_multi_pressed();
}

// Runs the open tab's main action through the button's own signal, so it behaves as a click does.
// On the story tab that is a new game, as the continue button is not in the list; tabs without a
// footer button do nothing. It stops after one, because the handler may change which buttons show.
void TitleModeCards::press_main() {
    for (eng::Button* b : {_mode_confirm, _mode_new_btn, _mode_online_btn})
        if (b->is_visible() && !b->is_disabled()) {
            b->pressed.emit();
            return;
        }
}

void TitleModeCards::_refresh_selected_mode_card() {
    TitleMenuStage* st = _title._menu_stage;
    if (!st || !st->_mode_card_title || !st->_mode_card_sub) return;
    // A remembered "continue" whose save is gone turns into a new game in the title's own state,
    // not just in the text, so later reads of the mode agree with the card.
    if (_title._selected_mode == "story_continue" && !Title::has_continuable_save()) _title._selected_mode = "story_new";
    const std::string& mode = _title._selected_mode;
    // These defaults describe a new story and stand for any mode not handled below.
    std::string title = "剧情模式", sub = "新游戏 · 从序章开始";
    Color accent = UIStyle::BLOOD;
    if (mode == "story_continue") {
        sub = "继续游戏 · 读取上次存档";
        accent = UIStyle::CYAN;
    } else if (mode == "endless") {
        const GameState* gs = GameState::get();
        title = "无尽模式";
        sub = eng::format("%s · 越刷越多", TitleMaps::name_of(gs ? gs->selected_map : std::string("school")));
        accent = UIStyle::GOLD;
    }
    st->_mode_card_title->set_text(title);
    st->_mode_card_title->add_theme_color_override("font_color", UIStyle::PAPER);
    st->_mode_card_sub->set_text(sub);
    st->_mode_card_sub->add_theme_color_override("font_color", accent);
}

// --- the painted thumbnails --------------------------------------------------------------------------

void TitleModeCards::_draw_map_thumb(eng::Canvas& c, glm::vec2 size, const std::string& map_id,
                                     const TitleMapRow* info, bool picked) {
    const float w = size.x, h = size.y;
    // Skips sizes too small to show anything, such as a card that has not been laid out yet.
    if (w < 4.0f || h < 4.0f) return;
    const float hz = 0.5f * h;
    const Color sky = info ? info->sky : Color(0.05f, 0.06f, 0.08f, 1);
    const Color ground = info ? info->ground : Color(0.15f, 0.16f, 0.20f, 1);
    // Twelve bands brighten from the sky colour at the top to 18 % towards white at the horizon.
    // Each is one pixel taller than its step to hide seams: at a height of 198 they start 9 apart
    // and are 10 high. The last starts on the horizon itself and is covered by the ground, which
    // must therefore be drawn after the sky.
    for (int i = 0; i < 12; ++i) {
        const float k = float(i) / 11.0f;
        c.draw_rect(Rect2(0, hz * k, w, hz / 11.0f + 1.0f), sky.lerp(sky.lerp(Color(1, 1, 1, 1), 0.18f), k));
    }
    c.draw_rect(Rect2(0, hz, w, h - hz), ground);
    if (map_id == "school") {
        for (int i = 0; i < 5; ++i)
            c.draw_rect(Rect2(w * (0.06f + 0.21f * float(i)), 0.22f * hz, 0.05f * w, hz - 0.22f * hz),
                        Color(0.20f, 0.21f, 0.24f, 1));
        const Color stroke(0.62f, 0.64f, 0.70f, 0.45f);
        // The strokes mirror each other, starting 31 % in from the sides at the horizon and
        // reaching the edges at the bottom. The min keeps the lower ends inside the picture: at t
        // = 0.75 the sum would be 1.03.
        for (int i = 0; i < 5; ++i) {
            const float t = float(i) / 4.0f;
            const float y0 = hz + (h - hz) * t, y1 = hz + (h - hz) * std::min(1.0f, t + 0.28f);
            const float inset = 0.31f * w * (1.0f - t);
            c.draw_line({inset, y0}, {inset + 0.06f * w, y1}, stroke, 2);
            c.draw_line({w - inset, y0}, {w - inset - 0.06f * w, y1}, stroke, 2);
        }
        const Color lamp(1.0f, 0.9f, 0.65f, 1);
        for (int i = 0; i < 3; ++i) {
            const float x = w * (0.18f + 0.3f * float(i));
            c.draw_rect(Rect2(x, 0.3f * hz, 0.1f * w, 4), lamp.with_alpha(0.85f));
            c.draw_rect(Rect2(x + 0.035f * w, 0.3f * hz + 4, 0.03f * w, 0.55f * hz), lamp.with_alpha(0.07f));
        }
    } else if (map_id == "hl_frenzy") {
        // This fill runs from above the horizon to the bottom edge, so the map's ground colour
        // does not show here. The platforms, posts and crates have to come after it.
        c.draw_rect(Rect2(0, 0.62f * hz, w, h - 0.62f * hz), Color(0.14f, 0.10f, 0.09f, 1));
        const Color platform(0.20f, 0.15f, 0.13f, 1);
        c.draw_rect(Rect2(0, 0.3f * hz, 0.24f * w, h - 0.3f * hz), platform);
        c.draw_rect(Rect2(w - 0.24f * w, 0.3f * hz, 0.24f * w, h - 0.3f * hz), platform);
        for (int i = 0; i < 7; ++i)
            c.draw_rect(Rect2(w * (0.03f + 0.145f * float(i)), 0.22f * hz, 0.012f * w, 0.5f * hz),
                        Color(0.34f, 0.28f, 0.24f, 1));
        for (int i = 0; i < 3; ++i)
            c.draw_rect(Rect2(w * (0.3f + 0.16f * float(i)), 0.62f * h, 0.1f * w, 0.16f * h), Color(0.32f, 0.26f, 0.20f, 1));
        c.draw_rect(Rect2(0, 0.22f * hz, w, 3), Color(0.75f, 0.20f, 0.16f, 0.75f));
    } else if (map_id == "industrial_yard") {
        const float b = 0.16f * w;
        for (int i = 0; i < 5; ++i) {
            // The index modulo 3 varies the heights as 0.34, 0.46, 0.58, 0.34 and 0.46 of the
            // horizon height. The blocks are 0.95 b wide at steps of 1.03 b, which leaves a narrow
            // gap between them.
            const float sh = hz * (0.34f + 0.12f * float(i % 3));
            const float x = 0.02f * w + 1.03f * b * float(i), top = hz - sh;
            c.draw_rect(Rect2(x, top, 0.95f * b, sh), Color(0.16f, 0.18f, 0.20f, 1));
            for (float q : {0.25f, 0.5f, 0.75f}) c.draw_rect(Rect2(x, top + sh * q, 0.95f * b, 1.5f), Color(0, 0, 0, 0.35f));
        }
        const Color ochre(0.55f, 0.45f, 0.20f, 1);
        c.draw_rect(Rect2(0.72f * w, 0.1f * hz, 0.02f * w, 0.9f * hz), ochre);
        c.draw_rect(Rect2(0.5f * w, 0.1f * hz, 0.34f * w, 0.022f * h), ochre);
        c.draw_rect(Rect2(0.5f * w, 0.12f * hz, 0.004f * w, 0.22f * h), Color(0.40f, 0.34f, 0.16f, 1));
        for (int i = 0; i < 6; ++i)
            c.draw_rect(Rect2(w * (0.05f + 0.16f * float(i)), 0.8f * h, 0.1f * w, 0.06f * h), Color(0.22f, 0.20f, 0.16f, 1));
    }
    // The frame comes last so that the scene cannot paint over it. Its colour is the map's own
    // accent, not the mode's; the picked map has it at full strength and 3 pixels, the others at a
    // quarter and 2.
    const Color frame = _mode_accent(info ? info->accent_name : "PAPER");
    if (picked) c.draw_rect(Rect2(0, 0, w, h), frame, false, 3);
    else c.draw_rect(Rect2(0, 0, w, h), frame.with_alpha(0.25f), false, 2);
}
