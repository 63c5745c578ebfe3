/*
 * Builds the HUD's status widgets (prompt row, hint line, mirror button, clock and fragment row)
 * in the view's named slots and keeps them in step with the HUD and the game state. The texts and
 * flags live on the HUD and the widgets only show them, so the setters check for missing widgets
 * and still record the values. The prompt row and the hint share one height, _prompt_bottom:
 * set_prompt_target moves it, clear_prompt resets it, and place_hint and layout_prompt apply it.
 * The clock and fragments are redrawn from the game state by their refresh methods.
 */
#include "scripts/hud/HudStatus.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudDrawn.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;

namespace {

// The id is the key looked up in the game state's fragments, the label the character drawn under
// the shard. The position in the table is also the index into _icons and _frag_labels.
struct Fragment {
    const char* id;
    const char* label;
};
constexpr Fragment FRAGMENTS[4] = {{"courage", "勇"}, {"patience", "耐"}, {"time", "时"}, {"guilt", "愧"}};

constexpr float CELL_W = 34.0f;
constexpr float ROW_RIGHT = 96.0f;  // room for the pause button at the top right

eng::Control* slot_of(HudView& view, const char* name) { return view.slot(name); }

}  // namespace

void HudStatus::build(HudView& view) {
    // Once the prompt label exists a further call does nothing, so the widgets are not added
    // twice.
    if (_prompt_label) return;
    if (eng::Control* slot = slot_of(view, "prompt")) {
        std::unique_ptr<eng::Label> l = UIStyle::label("", PROMPT_SIZE, UIStyle::PAPER, 3);
        l->vertical_alignment = eng::VAlign::Center;
        l->hide();
        _prompt_label = slot->add_child(std::move(l));
        std::unique_ptr<eng::Button> b = UIStyle::button("查看", 22, UIStyle::CYAN);
        b->set_custom_minimum_size({92, 48});
        b->pressed.connect(&_hud, [this] {
            // The button asks for the same interaction as the key, but a press while the HUD is
            // busy or the gameplay layer is hidden is dropped.
            if (_hud.is_busy() || !_hud.gameplay_visible()) return;
            _hud.interact_pressed.emit();
        });
        b->hide();
        _view_button = slot->add_child(std::move(b));
    }
    if (eng::Control* slot = slot_of(view, "hint")) {
        std::unique_ptr<eng::Label> l = UIStyle::label("", 20, UIStyle::PAPER_DARK, 2);
        l->horizontal_alignment = eng::HAlign::Center;
        l->vertical_alignment = eng::VAlign::Bottom;
        // A long hint wraps upward inside the band rather than running under the buttons.
        l->set_autowrap_mode(eng::AutowrapMode::Word);
        // Anchored to the bottom centre and growing upward; place_hint supplies the offsets.
        l->set_anchors(0.5f, 1, 0.5f, 1);
        l->set_grow_vertical(eng::GrowDirection::Begin);
        _hint_label = slot->add_child(std::move(l));
        place_hint();
    }
    if (eng::Control* slot = slot_of(view, "mirror_button")) {
        std::unique_ptr<eng::Button> b = UIStyle::button("照镜子", 20, UIStyle::CYAN);
        // Over the right thumb's cluster, above the aim button: anchored to
        // the same corner, so no screen shape brings it down onto the cluster.
        b->set_anchors(1, 1, 1, 1);
        // Offsets count from the bottom right corner, hence the negative values: the button's
        // right edge is MIRROR_RIGHT in from the side and its lower edge MIRROR_BOTTOM up.
        b->set_offsets(-MIRROR_RIGHT - MIRROR_W, -MIRROR_BOTTOM - MIRROR_H, -MIRROR_RIGHT, -MIRROR_BOTTOM);
        b->set_grow_horizontal(eng::GrowDirection::Begin);
        b->pressed.connect(&_hud, [this] { mirror_pressed(); });
        b->hide();
        _mirror_button = slot->add_child(std::move(b));
    }
    if (eng::Control* slot = slot_of(view, "clock")) {
        std::unique_ptr<eng::Label> l = UIStyle::label("", 20, UIStyle::PAPER_DARK, 2);
        l->horizontal_alignment = eng::HAlign::Center;
        l->set_anchors(0.5f, 0, 0.5f, 0);
        l->set_offsets(-200, 14, 200, 40);
        l->set_grow_horizontal(eng::GrowDirection::Both);
        _clock = slot->add_child(std::move(l));
    }
    if (eng::Control* slot = slot_of(view, "fragments")) {
        _fragments = slot->make_child<eng::Control>("FragmentRow");
        _fragments->mouse_filter = eng::MouseFilter::Ignore;
        _fragments->set_anchors(1, 0, 1, 0);
        // Four cells of 34 make 136, so the row runs from 232 to 96 left of the right edge.
        _fragments->set_offsets(-ROW_RIGHT - 4 * CELL_W, 14, -ROW_RIGHT, 64);
        // A dark plate like the doorplate's, so the shards and their names
        // read over the paper of the 2D view as over the dark of the 3D one.
        HudDrawn* plate = _fragments->make_child<HudDrawn>("FragmentPlate");
        plate->mouse_filter = eng::MouseFilter::Ignore;
        plate->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
        // Lets the plate stand out 4 beyond the row on each side.
        plate->set_offsets(-4, -4, 4, 4);
        plate->paint = [](eng::Canvas& c, glm::vec2 s) {
            c.draw_rect({0, 0, s.x, s.y}, FRAGMENT_PLATE);
            c.draw_rect({0, 0, s.x, s.y}, UIStyle::PAPER_DARK, false, 2.0f);
        };
        for (int i = 0; i < 4; ++i) {
            PixelIcon* icon = _fragments->add_child(std::make_unique<PixelIcon>("shard", UIStyle::PAPER_DIM));
            // The 5 centres a 24 wide icon in its 34 wide cell; the third icon (i = 2) stands at
            // 73.
            icon->set_position({i * CELL_W + 5, 0});
            icon->set_size({24, 24});
            _icons[i] = icon;
            std::unique_ptr<eng::Label> l = UIStyle::label(FRAGMENTS[i].label, 16, UIStyle::PAPER_DIM, 2);
            l->horizontal_alignment = eng::HAlign::Center;
            l->set_position({i * CELL_W, 26});
            l->set_size({CELL_W, 22});
            _frag_labels[i] = _fragments->add_child(std::move(l));
        }
    }
    // New widgets start with neutral text and colours, so they take on the current state at once.
    refresh_fragments();
    refresh_clock();
}

// --- prompt and hint ------------------------------------------------------------------

void HudStatus::set_prompt(const std::string& text, bool talk) {
    if (text.empty()) {
        clear_prompt();
        return;
    }
    const bool shown = _prompt_label && _prompt_label->is_visible();
    // Nothing to do when the same prompt is already showing, or is already recorded while there is
    // no label. A hidden label with the same text goes on, so that the row is shown again.
    if (text == _hud.prompt_text && talk == _hud.prompt_talk && (shown || !_prompt_label)) return;
    _hud.prompt_text = text;
    _hud.prompt_talk = talk;
    if (!_prompt_label || !_view_button) return;
    _prompt_label->set_text(text);
    const Color accent = talk ? UIStyle::GOLD : UIStyle::CYAN;
    _view_button->set_text(talk ? "对话" : "查看");
    _view_button->add_theme_color_override("font_color", accent);
    _view_button->add_theme_color_override("font_hover_color", accent);
    _prompt_label->show();
    _view_button->show();
    // Comes last because the layout measures the button, whose width depends on the caption set
    // above.
    layout_prompt();
}

// Fits the name beside the button and centres the two as one row at the height _prompt_bottom. It
// starts from the full text on the HUD, so a name shortened for an earlier layout is not shortened
// further.
void HudStatus::layout_prompt() {
    ++_prompt_layouts;
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    const glm::vec2 bs = _view_button->combined_minimum_size();
    // The row keeps inside the band between the stick and the buttons: a
    // long name is set smaller, and one still too long ends in "…".
    const float room = CENTRE_BAND - PROMPT_GAP - bs.x - 8.0f;
    int size = PROMPT_SIZE;
    std::string shown = _hud.prompt_text;
    if (font) {
        while (size > PROMPT_MIN_SIZE && font->measure(shown, size) > room) --size;
        if (font->measure(shown, size) > room) {
            // Cut by whole code points, since cutting UTF-8 bytes could split a Chinese character.
            // The ellipsis is measured along with the rest so that it fits as well.
            std::u32string cps = eng::text::to_u32(shown);
            while (!cps.empty() && font->measure(eng::text::from_u32(cps) + "…", size) > room) cps.pop_back();
            shown = eng::text::from_u32(cps) + "…";
        }
    }
    _prompt_label->add_theme_font_size_override("font_size", size);
    _prompt_label->set_text(shown);
    // The 8 of slack is the same 8 taken off the room above, so a text that just fits keeps the
    // row within the band. Without a font there is nothing to measure and a fixed 200 is used.
    const float tw = font ? std::ceil(font->measure(shown, size)) + 8.0f : 200.0f;
    const float total = tw + PROMPT_GAP + bs.x;
    // Half the total to each side of the centre. With a text of 150, a gap of 10 and a button of
    // 92 the total is 252: the text starts at -126 and the button runs from 34 to 126.
    const float left = std::round(-total * 0.5f);
    // The height of the row's middle above the bottom edge, negated below because offsets grow
    // downward: at 100 with a 48 high button the row spans -124 to -76.
    const float y = _prompt_bottom;
    _prompt_label->set_anchors(0.5f, 1, 0.5f, 1);
    _prompt_label->set_offsets(left, -y - bs.y * 0.5f, left + tw, -y + bs.y * 0.5f);
    _view_button->set_anchors(0.5f, 1, 0.5f, 1);
    const float bl = left + tw + PROMPT_GAP;
    _view_button->set_offsets(bl, -y - bs.y * 0.5f, bl + bs.x, -y + bs.y * 0.5f);
}

// Picks the row's height so that it does not cover the thing it names, given as two screen points.
// With no target the row goes to its usual place.
void HudStatus::set_prompt_target(bool has, glm::vec2 base, glm::vec2 top) {
    float want = PROMPT_BOTTOM;
    if (has && _view_button) {
        const glm::vec2 screen = _hud.screen_size();
        const float h = _view_button->combined_minimum_size().y;
        const float half_w = CENTRE_BAND * 0.5f + PROMPT_CLEARANCE;
        // The test uses the row's usual place, not where it stands now; otherwise lifting the row
        // would clear the overlap and send it straight back down.
        const float row_top = screen.y - PROMPT_BOTTOM - h * 0.5f - PROMPT_CLEARANCE;
        const float row_bottom = screen.y - PROMPT_BOTTOM + h * 0.5f + PROMPT_CLEARANCE;
        auto under_row = [&](glm::vec2 p) {
            return std::fabs(p.x - screen.x * 0.5f) < half_w && p.y > row_top && p.y < row_bottom;
        };
        // The signs standing where the row would be count as part of the thing.
        float words_top = 1e9f;
        const eng::Rect2 row(screen.x * 0.5f - half_w, row_top, 2.0f * half_w, row_bottom - row_top);
        for (const eng::Rect2& w : _hud.world_words()) {
            const eng::Rect2 i = w.intersection(row);
            if (i.w > 0.0f && i.h > 0.0f) words_top = std::min(words_top, w.y);
        }
        // Still near 1e9 when no sign overlaps the row; it then also drops out of the minimum
        // below.
        if (under_row(base) || under_row(top) || words_top < 1e8f) {
            // Above the thing named, but below the crosshair.
            const float thing_top = std::min({base.y, top.y, words_top});
            const float lifted = screen.y - (thing_top - PROMPT_CLEARANCE - h * 0.5f);
            // On a 720 high screen with h 48, a clearance of 6, a crosshair gap of 40 and a thing
            // top at 300, lifted is 720 - 270 = 450, but the limit is 360 - 40 - 24 = 296, so the
            // row stops there. The next line keeps it from sinking below its usual place.
            want = std::min(lifted, screen.y * 0.5f - PROMPT_CROSSHAIR_GAP - h * 0.5f);
            want = std::max(want, PROMPT_BOTTOM);
        }
    }
    // Moves under 4 are ignored, so a target that shifts slightly does not make the row tremble or
    // cost a new layout.
    if (std::fabs(want - _prompt_bottom) < 4.0f) return;
    _prompt_bottom = want;
    place_hint();
    // A hidden row needs no layout now; set_prompt does one when it shows the row.
    if (_prompt_label && _prompt_label->is_visible()) layout_prompt();
}

// The hint line stands over the prompt row, wherever the row stands, so a
// lifted row never lands on the hint's words.
void HudStatus::place_hint() {
    if (!_hint_label) return;
    // Keeps the usual distance between the two: a row lifted by 50 lifts the hint by 50.
    const float bottom = _prompt_bottom + (HINT_BOTTOM - PROMPT_BOTTOM);
    _hint_label->set_offsets(-CENTRE_BAND * 0.5f, -bottom - 16, CENTRE_BAND * 0.5f, -bottom + 16);
}

void HudStatus::clear_prompt() {
    _hud.prompt_text.clear();
    _hud.prompt_talk = false;
    // With no row to keep clear of, the hint goes back to its place.
    if (_prompt_bottom != PROMPT_BOTTOM) {
        _prompt_bottom = PROMPT_BOTTOM;
        place_hint();
    }
    if (_prompt_label) {
        _prompt_label->set_text("");
        _prompt_label->hide();
    }
    if (_view_button) _view_button->hide();
}

void HudStatus::set_hint(const std::string& text) {
    _hud.hint_text = text;
    if (_hint_label) _hint_label->set_text(text);
}

void HudStatus::keep_clock_off(const std::vector<eng::Rect2>& words) {
    if (!_clock) return;
    const eng::Rect2 r = _hud.view() ? _hud.view()->layout_rect(*_clock) : eng::Rect2();
    // Where the clock's words stand in its row (it is centred in it).
    const float w = std::min(r.w, _clock->combined_minimum_size().x);
    const eng::Rect2 ink(r.x + (r.w - w) * 0.5f, r.y, w, r.h);
    bool under = false;
    for (const eng::Rect2& s : words) {
        const eng::Rect2 i = s.intersection(ink);
        // Both sides must be positive; rects that merely touch do not count.
        if (i.w > 0.0f && i.h > 0.0f) under = true;
    }
    // Set on each call, so the clock returns to full strength once the words have moved away.
    _clock->modulate.a = under ? CLOCK_SHY : 1.0f;
}

void HudStatus::set_mode_hint(const std::string& text) {
    set_hint(text);
    _hud.notify(text, UIStyle::CYAN);
}

// --- mirror -----------------------------------------------------------------------------

void HudStatus::set_mirror_mode_visible(bool v) {
    _hud.mirror_button_visible = v;
    if (_mirror_button) _mirror_button->set_visible(v);
    follow_mode();
}

void HudStatus::follow_mode() {
    const GameState* gs = GameState::get();
    // Overwrites whatever the player chose with the button: the mirror view starts on in 2D and is
    // off in 3D.
    _hud.mirror_view = gs && gs->is_2d;
    mirror_look();
}

void HudStatus::mirror_pressed() {
    const GameState* gs = GameState::get();
    // A missing game state is treated as 3D: the player gets the notice and nothing is toggled.
    if (!gs || !gs->is_2d) {
        _hud.notify("先切到 2D，才照得见背面。", UIStyle::CYAN);
        return;
    }
    _hud.mirror_view = !_hud.mirror_view;
    AudioDirector::sfx("flip", -4.0);
    if (ModeFX* fx = ModeFX::get()) fx->glitch();
    mirror_look();
}

void HudStatus::mirror_look() {
    if (_mirror_button) _mirror_button->set_text(_hud.mirror_view ? "看穿·开" : "照镜子");
}

// --- clock and fragments ------------------------------------------------------------------

std::string HudStatus::daylight_tag(double daylight) {
    // The bounds are exclusive: 0.34 is night, 0.35 already dusk, and 0.8 already day.
    if (daylight < 0.35) return "夜";
    if (daylight < 0.8) return "黄昏";
    return "昼";
}

void HudStatus::show_clock(const std::string& clock_text) {
    if (!_clock) return;
    const GameState* gs = GameState::get();
    // Full daylight is assumed without a game state, which gives the day tag.
    const double daylight = gs ? gs->daylight : 1.0;
    _clock->set_text(eng::format("%s · %s", clock_text, daylight_tag(daylight)));
    // The same 0.35 as in daylight_tag; the two have to change together for the moon colour to go
    // with the night tag.
    _clock->add_theme_color_override("font_color", daylight < 0.35 ? UIStyle::MOON : UIStyle::PAPER_DARK);
}

void HudStatus::refresh_clock() {
    if (const GameState* gs = GameState::get()) show_clock(gs->clock_text());
}

Color HudStatus::fragment_color(int index) const {
    const GameState* gs = GameState::get();
    // The range is checked before the table is read, so an index outside 0 to 3 gives the dim
    // colour, as does a fragment with no entry in the game state.
    const bool owned = gs && index >= 0 && index < 4 && gs->fragments.get_bool(FRAGMENTS[index].id, false);
    return owned ? UIStyle::GOLD : UIStyle::PAPER_DIM;
}

void HudStatus::refresh_fragments() {
    for (int i = 0; i < 4; ++i) {
        const Color c = fragment_color(i);
        // The pointers stay null when the view has no fragments slot.
        if (_icons[i]) _icons[i]->set_color(c);
        if (_frag_labels[i]) _frag_labels[i]->add_theme_color_override("font_color", c);
    }
}
