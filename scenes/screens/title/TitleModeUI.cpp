/*
 * Builds a hidden popup card in code and keeps it in step with two fields, _mode and _map_pick.
 * The mode and map buttons write one of these fields and call _refresh(), which makes the pair
 * valid, sets the toggles, rebuilds the map row and fits the card to the view again. open() loads
 * a requested pair the same way and fades the popup in, while _on_go() hides it and sends the pair
 * out through start_single.
 */
#include "scenes/screens/title/TitleModeUI.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Tween.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scenes/screens/title/TitleKit.h"
#include "scenes/screens/title/TitleMaps.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

// Each row needs at least one map, because _refresh() falls back to maps[0]. The vector is static,
// so references to its rows stay valid after the call.
const std::vector<TitleModeUI::ModeRow>& TitleModeUI::MODES() {
    static const std::vector<ModeRow> rows = {
        {"story_new", "剧情 · 新游戏", "STORY", "BLOOD", {"school"}, "从台风夜的 302 开始。"},
        {"story_continue", "剧情 · 继续", "CONTINUE", "CYAN", {"school"}, "读取上次存档。"},
        {"endless", "无尽模式", "ENDLESS", "GOLD", {"school", "hl_frenzy", "industrial_yard"},
         "丧尸一波比一波多，看你能撑到第几波。"},
    };
    return rows;
}

const TitleModeUI::ModeRow& TitleModeUI::_mode_def(const std::string& id) {
    for (const ModeRow& r : MODES())
        if (id == r.id) return r;
    // The fallback is the first row, so moving another mode to the top of MODES() changes what an
    // unknown id resolves to.
    return MODES()[0];
}

// Serves both mode rows and map rows; a name that matches none of the three gives PAPER.
Color TitleModeUI::_accent(const std::string& name) {
    if (name == "BLOOD") return UIStyle::BLOOD;
    if (name == "GOLD") return UIStyle::GOLD;
    if (name == "CYAN") return UIStyle::CYAN;
    return UIStyle::PAPER;
}

TitleModeUI::TitleModeUI() : eng::Control("TitleModeUI") {}

// Builds the whole tree once and leaves it hidden until open(). _refresh() comes last because it
// fills the buttons, the map row and the hint made above it.
void TitleModeUI::ready() {
    set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    mouse_filter = eng::MouseFilter::Stop;
    hide();
    eng::ColorRect* backdrop = TitleKit::cover(this, Color(0, 0, 0, 0.72f));
    backdrop->gui_input.connect(this, [this](const eng::InputEvent& ev) {
        // Only the left button going down closes the popup; its release and the other buttons do
        // nothing here.
        if (ev.type == eng::InputEvent::Type::MouseButton && ev.pressed && ev.button == eng::MouseButton::Left) {
            eng::Control::accept_event();
            close();
        }
    });
    _card = add_child(UIStyle::panel(UIStyle::PANEL, UIStyle::GOLD, 22));
    _card->set_name("Card");
    auto* col = _card->make_child<eng::VBoxContainer>("Column");
    col->add_theme_constant_override("separation", 12);
    auto* head = col->make_child<eng::HBoxContainer>("Head");
    auto* titles = head->make_child<eng::VBoxContainer>("Titles");
    titles->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
    eng::Label* h = TitleKit::headline(titles, "单独开一局", 32, UIStyle::PAPER);
    h->horizontal_alignment = eng::HAlign::Left;
    TitleKit::text(titles, "选模式、选地图，点开始直接进图。", 17, UIStyle::PAPER_DIM, false);
    eng::Button* x = TitleKit::button(head, "×", 26, UIStyle::PAPER_DIM, [this] { close(); }, this);
    x->set_custom_minimum_size({48.0f, 48.0f});

    auto* modes = col->make_child<eng::HBoxContainer>("Modes");
    modes->add_theme_constant_override("separation", 10);
    for (const ModeRow& r : MODES()) {
        // The handler runs long after this loop has ended, so it captures its own copy of the id.
        const std::string id = r.id;
        auto* b = modes->make_child<eng::Button>(r.name, id);
        b->focus_mode = eng::FocusMode::None;
        b->toggle_mode = true;
        b->add_theme_font_size_override("font_size", 19);
        b->set_size_flags_horizontal(eng::size_flags::EXPAND_FILL);
        b->set_custom_minimum_size({0.0f, 48.0f});
        b->pressed.connect(this, [this, id] { _pick_mode(id); });
        _mode_btns[id] = b;
    }
    TitleKit::text(col, "地图", 18, UIStyle::GOLD, false);
    _map_row = col->make_child<eng::HBoxContainer>("Maps");
    _map_row->add_theme_constant_override("separation", 10);
    _hint = TitleKit::text(col, "", 16, UIStyle::PAPER_DIM, false, true);
    _hint->set_custom_minimum_size({520.0f, 0.0f});
    auto* foot = col->make_child<eng::HBoxContainer>("Foot");
    foot->set_alignment(eng::BoxAlignment::End);
    _go = foot->make_child<eng::Button>("开始游戏", "Go");
    _go->focus_mode = eng::FocusMode::None;
    _go->add_theme_font_size_override("font_size", 22);
    _go->set_custom_minimum_size({170.0f, 52.0f});
    TitleKit::frames(_go, UIStyle::GOLD.darkened(0.55f), UIStyle::GOLD, UIStyle::GOLD.lightened(0.2f), UIStyle::GOLD, 2);
    _go->pressed.connect(this, [this] { _on_go(); });
    // The card is placed by hand from the popup's size, so it must be placed again whenever that
    // size changes.
    resized.connect(this, [this] { _fit_card(); });
    _refresh();
}

// Centres the card at a width of at most 620, keeping 40 free on each side in narrower views: a
// view 1280 wide gives 620, one 600 wide gives 520. Does nothing until ready() has made the card.
void TitleModeUI::_fit_card() {
    if (!_card) return;
    const glm::vec2 s = size();
    const float w = std::min(620.0f, s.x - 80.0f);
    _card->set_custom_minimum_size({w, 0.0f});
    // Asked for only after the width is set, so the height belongs to that width. With 620 × 400
    // in a 1280 × 720 view, the card lands at (330, 160).
    const glm::vec2 want = _card->combined_minimum_size();
    _card->set_anchors_preset(eng::LayoutPreset::TopLeft);
    _card->set_position((s - glm::vec2(w, want.y)) * 0.5f);
    _card->set_size({w, want.y});
}

// Unknown ids are replaced here by "story_new" and "school". A known map that the mode doesn't
// offer passes this check and is corrected by _refresh().
void TitleModeUI::open(const std::string& mode, const std::string& map_id) {
    const bool known = std::any_of(MODES().begin(), MODES().end(), [&](const ModeRow& r) { return mode == r.id; });
    _mode = known ? mode : "story_new";
    _map_pick = TitleMaps::find(map_id) ? map_id : "school";
    show();
    _refresh();
    // Set to transparent before the fade starts, so the popup doesn't flash at full strength
    // first.
    modulate.a = 0.0f;
    if (std::shared_ptr<eng::Tween> tw = create_tween())
        tw->tween_method<double>([this](double a) { modulate.a = float(a); }, 0.0, 1.0, 0.16);
}

// The accent grows stronger from idle (0.3 alpha) to hover (0.75) to chosen (full).
// "hover_pressed" repeats "pressed", so a chosen toggle looks the same under the pointer.
void TitleModeUI::_mode_btn_style(eng::Button* b, Color accent) {
    const Color fill(0.05f, 0.055f, 0.065f, 0.96f);
    b->add_theme_stylebox_override("normal", TitleKit::frame(fill, accent.with_alpha(0.3f), 2));
    b->add_theme_stylebox_override("hover", TitleKit::frame(fill, accent.with_alpha(0.75f), 2));
    b->add_theme_stylebox_override("pressed", TitleKit::frame(fill, accent, 3));
    b->add_theme_stylebox_override("hover_pressed", TitleKit::frame(fill, accent, 3));
}

void TitleModeUI::_refresh() {
    const ModeRow& mode = _mode_def(_mode);
    // Keeps the pick within the mode's maps. Going from "endless" with "hl_frenzy" to "story_new",
    // whose only map is "school", resets the pick to "school".
    if (std::find(mode.maps.begin(), mode.maps.end(), _map_pick) == mode.maps.end()) _map_pick = mode.maps[0];
    for (const ModeRow& r : MODES()) {
        eng::Button* b = _mode_btns[r.id];
        if (!b) continue;
        // Compares with the resolved row, not with _mode, so exactly one mode is lit even if _mode
        // held an unknown id.
        b->set_pressed_no_signal(r.id == mode.id);
        _mode_btn_style(b, _accent(r.accent_name));
    }
    if (_map_row) {
        // Deletion is deferred because this can run inside the pressed handler of one of these
        // very buttons, by way of _pick_map().
        for (const eng::NodePtr& n : _map_row->children()) n->queue_free();
        _map_btns.clear();
        for (const std::string& id : mode.maps) {
            // A map id without a row in TitleMaps still gets a button, labelled with the id itself
            // and drawn in the PAPER accent.
            const TitleMapRow* info = TitleMaps::find(id);
            auto* b = _map_row->make_child<eng::Button>(info ? info->name : id.c_str(), id);
            b->focus_mode = eng::FocusMode::None;
            b->toggle_mode = true;
            b->add_theme_font_size_override("font_size", 18);
            b->set_custom_minimum_size({150.0f, 44.0f});
            b->set_pressed_no_signal(id == _map_pick);
            _mode_btn_style(b, _accent(info ? info->accent_name : "PAPER"));
            b->pressed.connect(this, [this, id] { _pick_map(id); });
            _map_btns[id] = b;
        }
    }
    const TitleMapRow* pick = TitleMaps::find(_map_pick);
    if (_hint) _hint->set_text(eng::format("%s · %s", pick ? pick->desc : "", mode.desc));
    if (_go) _go->set_text("开始游戏");
    _fit_card();
}

void TitleModeUI::_pick_mode(const std::string& id) {
    if (id == _mode) {
        // Choosing the current mode changes nothing; its toggle stays on.
        if (eng::Button* b = _mode_btns[id]) b->set_pressed_no_signal(true);
        // Returns before the sound and the rebuild.
        return;
    }
    _mode = id;
    AudioDirector::sfx("click", -10.0);
    _refresh();
}

// Needs no check for the current map: _refresh() makes new buttons and sets the picked one on, so
// pressing it again cannot leave it off.
void TitleModeUI::_pick_map(const std::string& id) {
    _map_pick = id;
    AudioDirector::sfx("blip");
    _refresh();
}

void TitleModeUI::_on_go() {
    AudioDirector::sfx("click", -8.0);
    // Copied before the signal goes out, so a listener that calls open() again cannot change the
    // pair while it is being delivered.
    const std::string mode = _mode, map = _map_pick;
    close();
    start_single.emit(mode, map);
}
