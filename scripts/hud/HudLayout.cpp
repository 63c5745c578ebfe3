/*
 * Turns a dictionary of centres and sizes into anchored positions for the touch buttons and the
 * stick, and runs the overlay in which the player changes them. load fills the dictionary from the
 * config file, and apply clamps the entries to the screen, writes the clamped centres back and
 * sets the offsets. In the editor a pointer event goes through editor_input to hit_test, then
 * drag_to, which stores a new centre and calls apply again, and the release saves. Spots set by a
 * level lie beside the dictionary and are passed over while the editor is open. build has to run
 * before opening for the overlay, hint and bar to appear.
 */
#include "scripts/hud/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/UserDir.h"
#include "engine/os/InputMap.h"
#include "engine/render/Canvas.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudActions.h"
#include "scripts/hud/HudDrawn.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

namespace {

const eng::Color EDITOR_DIM(0.02f, 0.02f, 0.03f, 0.55f);

// The overlay's slots the title screen hides while its editor is open: only
// the controls being placed stay.
const char* const TITLE_HIDDEN[] = {"doorplate", "vitals", "clock", "crosshair", "boss_bar", "fragments",
                                    "item_bar", "prompt", "hint", "wave", "minimap", "hurt",
                                    "pickup_panel", "hide_exit", "PauseButton"};

// Centres and sizes share one flat dictionary and one file section, so the size needs a key of its
// own: "fire" holds the centre, "fire#d" the size.
std::string size_key(const std::string& id) { return id + "#d"; }

bool finite_point(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A centre as the file holds it: a point, or a list of exactly two finite numbers.
bool read_point(const eng::Variant& v, glm::vec2& out) {
    // A stored point is checked for finiteness alone; the 1e7 limit below applies to the list
    // form. `out` is written even when this returns false, so callers must drop it then.
    if (v.type() == eng::Variant::Type::Vec2) {
        out = v.as_vec2();
        return finite_point(out);
    }
    const eng::Array& a = v.as_array();
    if (!v.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number()) return false;
    // NaN is the fallback, so a number that cannot be read fails the finite test on the next line.
    const double x = a[0].as_real(std::nan("")), y = a[1].as_real(std::nan(""));
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7 || std::fabs(y) > 1e7) return false;
    out = glm::vec2(float(x), float(y));
    return true;
}

// A size as the file holds it: a finite number above 1.
bool read_size(const eng::Variant& v, float& out) {
    // `out` stays untouched on every failure. size_of relies on this: it passes in the default and
    // keeps it when the stored value is bad.
    if (!v.is_number()) return false;
    const double d = v.as_real(std::nan(""));
    // A loose check that only throws out nonsense; the control's own range is applied in size_of.
    // A button stored at 30 passes here and comes out as 56.
    if (!std::isfinite(d) || d <= 1.0 || d > 1e7) return false;
    out = float(d);
    return true;
}

// True for the press and the release alike; editor_input tells them apart by ev.pressed.
bool is_left(const eng::InputEvent& ev) {
    return ev.type == eng::InputEvent::Type::MouseButton && ev.button == eng::MouseButton::Left;
}

}  // namespace

// --- the controls and their defaults ---------------------------------------------------

const std::vector<std::string>& HudLayout::control_ids() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const HudActions::ControlDef& d : HudActions::CONTROL_DEFS) v.emplace_back(d.id);
        v.emplace_back(JOYSTICK);
        return v;
    }();
    return ids;
}

bool HudLayout::is_control(const std::string& id) { return id == JOYSTICK || HudActions::def_of(id) != nullptr; }

// An unknown id counts as anchored on the right, since there is no definition to ask.
bool HudLayout::from_left(const std::string& id) {
    if (id == JOYSTICK) return true;
    const HudActions::ControlDef* d = HudActions::def_of(id);
    return d && d->from_left;
}

// An unknown id gets the corner itself (0, 0); clamp_center then pulls it inside the margin.
glm::vec2 HudLayout::default_center(const std::string& id) {
    if (id == JOYSTICK) return JOYSTICK_HOME;
    const HudActions::ControlDef* d = HudActions::def_of(id);
    return d ? d->pos : glm::vec2(0.0f);
}

// For the stick this is the width alone. Its height follows in place(), which scales both sides of
// JOYSTICK_SIZE by the same factor.
float HudLayout::default_size(const std::string& id) {
    if (id == JOYSTICK) return JOYSTICK_SIZE.x;
    const HudActions::ControlDef* d = HudActions::def_of(id);
    return d ? d->d : BUTTON_MIN;
}

float HudLayout::min_size(const std::string& id) { return id == JOYSTICK ? JOYSTICK_MIN : BUTTON_MIN; }
float HudLayout::max_size(const std::string& id) { return id == JOYSTICK ? JOYSTICK_MAX : BUTTON_MAX; }

glm::vec2 HudLayout::center_of(const std::string& id) const {
    glm::vec2 p;
    // A stored value that cannot be read as a point falls through to the default just as a missing
    // one does.
    if (layout.has(id) && read_point(layout.get(id), p)) return p;
    return default_center(id);
}

float HudLayout::size_of(const std::string& id) const {
    float s = default_size(id);
    // The result of read_size can be ignored because `s` already holds the default and is left
    // alone on failure.
    if (layout.has(size_key(id))) read_size(layout.get(size_key(id)), s);
    return std::clamp(s, min_size(id), max_size(id));
}

// Keeps a centre far enough from the edges. A button of size 100 has lo = 50 + 6 = 56, so on a
// screen 1280 wide its x runs from 56 to 1224. The stick ignores `size`: only its centre is held
// inside, and its rim may pass the edge.
glm::vec2 HudLayout::clamp_center(const std::string& id, glm::vec2 p, float size, glm::vec2 screen) {
    // std::clamp would let NaN through and it would end up in the offsets and the file, so such a
    // point is replaced first.
    if (!finite_point(p)) p = default_center(id);
    if (id == JOYSTICK) {
        const float m = JOYSTICK_MARGIN;
        return {std::clamp(p.x, m, std::max(screen.x - m, m)), std::clamp(p.y, m, std::max(screen.y - m, m))};
    }
    const float lo = size * 0.5f + BUTTON_MARGIN;
    // The std::max keeps the upper bound from falling below the lower one on a small screen, where
    // std::clamp would be undefined; both bounds then equal lo.
    return {std::clamp(p.x, lo, std::max(screen.x - lo, lo)), std::clamp(p.y, lo, std::max(screen.y - lo, lo))};
}

// The inverse of the anchoring in place(). On a 1280 × 720 screen the point (1180, 600) becomes
// (100, 120) for a button anchored right and (1180, 120) for one anchored left, before clamping.
glm::vec2 HudLayout::to_layout(const std::string& id, glm::vec2 q, glm::vec2 screen) const {
    const glm::vec2 p(from_left(id) ? q.x : screen.x - q.x, screen.y - q.y);
    return clamp_center(id, p, size_of(id), screen);
}

// --- the file --------------------------------------------------------------------------

std::string HudLayout::path() { return eng::UserDir::path(FILE_NAME); }

// Sets entries in `layout` without clearing it or placing anything, so apply must follow for the
// values to show. A file with no version entry counts as version 1 and is passed over whole.
void HudLayout::load() {
    eng::ConfigFile cfg;
    const eng::ConfigFile::Status st = cfg.load(path(), FILE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing) return;
    if (st == eng::ConfigFile::Status::Corrupt) {
        const std::string why = cfg.problem().empty() ? std::string() : " (" + cfg.problem() + ")";
        eng::log_warn("[HUD] %s is unreadable%s; the default touch layout is used", FILE_NAME, why);
        return;
    }
    if (st == eng::ConfigFile::Status::Partial)
        eng::log_warn("[HUD] %s: %d unreadable lines skipped", FILE_NAME, cfg.skipped_lines());
    // Older layouts placed the controls for other screens and sizes.
    if (cfg.get_value("meta", "version", 1).as_int(1) < LAYOUT_VERSION) return;
    int skipped = 0;
    // Looks up known ids only. Other keys in the file do not reach `layout`, and because save
    // starts from an empty config they are gone after the next write.
    for (const std::string& id : control_ids()) {
        // Presence is tested first so that a missing entry, which is normal, is not counted as one
        // of the wrong kind.
        if (cfg.has_section_key("controls", id)) {
            glm::vec2 p;
            if (read_point(cfg.get_value("controls", id), p)) layout.set(id, p);
            else ++skipped;
        }
        if (cfg.has_section_key("controls", size_key(id))) {
            float s = 0.0f;
            if (read_size(cfg.get_value("controls", size_key(id)), s)) layout.set(size_key(id), double(s));
            else ++skipped;
        }
    }
    if (skipped > 0) eng::log_warn("[HUD] %s: %d entries of the wrong kind kept their defaults", FILE_NAME, skipped);
}

// Since place() stores clamped centres, a save after apply holds a centre for each control, moved
// or not. Sizes are in the file only if they were loaded or changed with the size buttons.
bool HudLayout::save() const {
    eng::ConfigFile cfg;
    for (const auto& [key, value] : layout) cfg.set_value("controls", key, value);
    cfg.set_value("meta", "version", LAYOUT_VERSION);
    // A failed write keeps the layout in memory as edited.
    eng::files::WriteFailure why = eng::files::WriteFailure::None;
    // `why` is filled by the failed save and handed to the game state when there is one; the
    // caller just gets false.
    if (cfg.save(path(), &why)) return true;
    if (GameState* gs = GameState::get()) gs->report_write_failure(FILE_NAME, why);
    return false;
}

// --- placing -----------------------------------------------------------------------------

void HudLayout::apply() {
    const glm::vec2 screen = _hud.screen_size();
    // place() stores the clamped centre, so laying out on a screen of width 0 would squeeze every
    // x to its margin and overwrite the player's layout.
    if (screen.x < MIN_WIDTH) return;
    for (const HudActions::ControlDef& d : HudActions::CONTROL_DEFS) place(d.id, screen);
    place(JOYSTICK, screen);
    // Comes after the controls because place_bar looks for room around their new rectangles.
    if (_editing_layout) place_bar();
}

// Places one control under the same width guard as apply, and leaves the editor's bar where it is.
void HudLayout::place_button(const std::string& id) {
    const glm::vec2 screen = _hud.screen_size();
    if (screen.x >= MIN_WIDTH) place(id, screen);
}

void HudLayout::place_joystick() { place_button(JOYSTICK); }

// Unknown ids and non-finite points are dropped. While the editor is open the spot is recorded but
// place() passes over it; it takes effect when the editor closes.
void HudLayout::set_level_spot(const std::string& id, glm::vec2 centre) {
    if (!is_control(id) || !finite_point(centre)) return;
    _level_spots[id] = centre;
    place_button(id);
}

void HudLayout::clear_level_spots() {
    if (_level_spots.empty()) return;
    // The ids are copied out first because the map must be empty before the controls are placed
    // again; otherwise place() would find the old spots and leave the controls there.
    std::vector<std::string> ids;
    for (const auto& [id, spot] : _level_spots) ids.push_back(id);
    _level_spots.clear();
    for (const std::string& id : ids) place_button(id);
}

void HudLayout::place(const std::string& id, glm::vec2 screen) {
    const float d = size_of(id);
    // Using end() while editing makes every level spot look absent, so the player drags and stores
    // their own place.
    const auto spot = _editing_layout ? _level_spots.end() : _level_spots.find(id);
    const bool own = spot != _level_spots.end();
    const glm::vec2 p = clamp_center(id, own ? spot->second : center_of(id), d, screen);
    // The level's spot is not the player's: only the player's place is kept.
    if (!own) layout.set(id, p);
    if (id == JOYSTICK) {
        PixelJoystick* j = _hud.joystick;
        if (!j) return;
        // The scale against the default width, used for the radius and for both sides. A size of
        // 630 gives s = 1.5 and a half extent of 315 × 285.
        const float s = d / JOYSTICK_SIZE.x;
        j->radius = PixelJoystick::RADIUS * s;
        const glm::vec2 half = JOYSTICK_SIZE * s * 0.5f;
        j->set_anchors(0, 1, 0, 1);
        // Anchored to the bottom-left corner, where screen y grows downwards, so the layout's
        // upward y is negated. The default centre (150, 215) at scale 1 gives x from -60 to 360
        // and y from -405 to -25.
        j->set_offsets(p.x - half.x, -p.y - half.y, p.x + half.x, -p.y + half.y);
        j->queue_redraw();
        return;
    }
    ActionButton* b = _hud.actions.button(id);
    if (!b) return;
    // Anchored to its bottom corner, so it keeps its distances when the window changes.
    const float h = d * 0.5f;
    if (from_left(id)) {
        b->set_anchors(0, 1, 0, 1);
        b->set_offsets(p.x - h, -p.y - h, p.x + h, -p.y + h);
    } else {
        b->set_anchors(1, 1, 1, 1);
        // From the bottom-right corner x is negated as well: centre (100, 120) with size 80 gives
        // x from -140 to -60 and y from -160 to -80.
        b->set_offsets(-p.x - h, -p.y - h, -p.x + h, -p.y + h);
    }
}

// --- the editor --------------------------------------------------------------------------

void HudLayout::build(HudView& view) {
    eng::Control* slot = view.slot("layout_editor");
    // Without the slot nothing is built, and a second call does nothing. The other methods
    // therefore test _editor, _hint and _bar for null.
    if (!slot || _editor) return;
    _editor = slot->make_child<HudDrawn>("LayoutEditor");
    _editor->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _editor->mouse_filter = eng::MouseFilter::Stop;
    // The dimming comes first so that the names and the ring are painted over it. This callback,
    // the input one and the bar's actions hold `this`, so the layout object must outlive their
    // use.
    _editor->paint = [this](eng::Canvas& c, glm::vec2 s) {
        c.draw_rect({0, 0, s.x, s.y}, EDITOR_DIM);
        draw_stacks(c);
        draw_picked(c);
    };
    _editor->on_input = [this](const eng::InputEvent& ev) { return editor_input(ev); };
    _editor->hide();

    std::unique_ptr<eng::Label> hint = UIStyle::label("", 20, UIStyle::GOLD, 2);
    hint->horizontal_alignment = eng::HAlign::Center;
    hint->set_autowrap_mode(eng::AutowrapMode::Word);
    // Under the clock line and between the doorplate and the fragment row.
    hint->set_anchors(0.5f, 0, 0.5f, 0);
    hint->set_offsets(-HINT_W * 0.5f, HINT_TOP, HINT_W * 0.5f, HINT_TOP + 52);
    hint->set_grow_horizontal(eng::GrowDirection::Both);
    _hint = _editor->add_child(std::move(hint));

    // Placed by place_bar, clear of the controls being placed.
    eng::HBoxContainer* bar = _editor->make_child<eng::HBoxContainer>("Bar");
    bar->add_theme_constant_override("separation", 10);
    _bar = bar;
    // One row per bar button: its text, font size, accent colour, minimum size and what a press
    // does.
    struct Entry {
        const char* text;
        int size;
        eng::Color accent;
        glm::vec2 min;
        std::function<void()> act;
    };
    // Narrow enough to stand between the stick and the right thumb's cluster.
    const Entry entries[] = {
        {"恢复默认", 21, UIStyle::PAPER_DIM, {124, 54}, [this] { reset_layout(); }},
        {"小 −", 22, UIStyle::PAPER_DIM, {96, 54}, [this] { step_size(-SIZE_STEP); }},
        {"大 ＋", 22, UIStyle::PAPER_DIM, {96, 54}, [this] { step_size(SIZE_STEP); }},
        {"完成", 22, UIStyle::GOLD, {124, 54}, [this] { close_layout_editor(); }},
    };
    for (const Entry& e : entries) {
        std::unique_ptr<eng::Button> b = UIStyle::button(e.text, e.size, e.accent);
        b->set_custom_minimum_size(e.min);
        b->pressed.connect(&_hud, e.act);
        bar->add_child(std::move(b));
    }
}

void HudLayout::open_layout_editor() {
    // A second opening would record was_visible after the buttons had all been shown, and closing
    // would then leave them visible.
    if (_editing_layout) return;
    _editing_layout = true;
    if (_editor) _editor->show();
    // A stick or fire button held when the editor opened must not act afterwards.
    if (PixelJoystick* j = _hud.joystick) {
        j->reset();
        // The stick and the buttons ignore the pointer while editing, so presses on them reach the
        // editor's layer, which does its own hit testing.
        j->mouse_filter = eng::MouseFilter::Ignore;
    }
    _hud.actions.fire_up();
    for (const HudActions::ControlDef& d : HudActions::CONTROL_DEFS) {
        ActionButton* b = _hud.actions.button(d.id);
        if (!b) continue;
        // Must be read before show(); close_layout_editor takes it back from the button's meta.
        b->set_meta("was_visible", b->is_visible());
        b->show();
        b->mouse_filter = eng::MouseFilter::Ignore;
    }
    _hud.actions.set_editing(true);
    _tapped.clear();
    // Needs the editing flag set and the buttons shown: the flag makes place() skip level spots
    // and apply place the bar, and the bar avoids only controls that are visible.
    apply();
    refresh_hint();
    AudioDirector::sfx("blip");
}

void HudLayout::open_layout_editor_from_title() {
    // Tested before _layout_from_title is set, so an editor opened in play is not later closed as
    // if it came from the title.
    if (_editing_layout) return;
    _layout_from_title = true;
    GameState* gs = GameState::get();
    // These four are taken before anything is changed below; close_layout_editor puts them back.
    _found_gameplay = _hud.gameplay_visible();
    _found_paused = _hud.is_paused();
    _found_tree_paused = _hud.tree() && _hud.tree()->paused();
    _found_timer_paused = gs && gs->timer_paused;
    _layout_saved_vis.clear();
    HudView* view = _hud.view();
    std::vector<eng::Control*> hidden;
    if (view) {
        if (eng::Control* look = view->look_layer()) hidden.push_back(look);
        for (const char* name : TITLE_HIDDEN)
            if (eng::Control* c = view->slot(name)) hidden.push_back(c);
    }
    for (eng::Control* c : hidden) {
        // Held weakly, so a control that is gone by the time the editor closes is skipped.
        _layout_saved_vis.push_back({eng::Weak<eng::Control>(c), c->is_visible()});
        c->hide();
    }
    // Comes before opening, because the bar is placed around controls that are visible in the
    // tree.
    _hud.set_gameplay_visible(true);
    open_layout_editor();
}

void HudLayout::close_layout_editor() {
    if (!_editing_layout) return;
    // Cleared before apply, which would otherwise still pass over the level's spots and place the
    // bar.
    _editing_layout = false;
    // A level's own spots come back.
    if (!_level_spots.empty()) apply();
    // Closing may come in the middle of a drag, for instance by the pause key. The dragged centre
    // is already in `layout`, so the save below keeps it.
    end_drag();
    _tapped.clear();
    restore_order();
    if (_editor) _editor->hide();
    if (PixelJoystick* j = _hud.joystick) j->mouse_filter = eng::MouseFilter::Stop;
    for (const HudActions::ControlDef& d : HudActions::CONTROL_DEFS) {
        ActionButton* b = _hud.actions.button(d.id);
        if (!b) continue;
        b->mouse_filter = eng::MouseFilter::Stop;
        // Falls back to hidden for a button that has no recorded state.
        b->set_visible(b->get_meta("was_visible", false).as_bool());
    }
    _hud.actions.set_editing(false);
    _hud.actions._set_mode_ui();
    save();
    if (_layout_from_title) {
        _layout_from_title = false;
        for (SavedVisibility& s : _layout_saved_vis)
            if (eng::Control* c = s.control.get()) c->set_visible(s.visible);
        _layout_saved_vis.clear();
        // Leave the title exactly as it was found: never paused without a
        // pause menu to resume from.
        if (_hud.is_paused() != _found_paused) _hud.toggle_pause();
        // Set after the pause toggle, so the recorded tree and timer states have the last word
        // over anything the toggle changes.
        if (eng::SceneTree* t = _hud.tree()) t->set_paused(_found_tree_paused);
        if (GameState* gs = GameState::get()) gs->timer_paused = _found_timer_paused;
        _hud.set_gameplay_visible(_found_gameplay);
    }
    _hud.notify("键位已保存", UIStyle::CYAN);
    // Emitted last, when visibility, pause state and file have been dealt with, so a listener may
    // open the editor again.
    _hud.layout_editor_closed.emit();
}

namespace {

// The buttons of the action slot from the one drawn on top down.
std::vector<const ActionButton*> front_to_back(const HUD& hud) {
    std::vector<const ActionButton*> out;
    // The parent of "fire" stands for the container of the buttons; without that button the list
    // is empty, and hit_test then finds no button.
    const ActionButton* any = hud.actions.button("fire");
    const eng::Node* parent = any ? any->parent() : nullptr;
    if (!parent) return out;
    const auto& kids = parent->children();
    // Later children are drawn over earlier ones, so the walk runs backwards. The decrement inside
    // the test handles an unsigned index and an empty list.
    for (size_t i = kids.size(); i-- > 0;)
        if (const auto* b = dynamic_cast<const ActionButton*>(kids[i].get())) out.push_back(b);
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> HudLayout::stacks() const {
    std::vector<std::vector<std::string>> groups;
    std::vector<glm::vec2> at;
    std::vector<float> smallest;
    if (!_hud.view()) return groups;
    // In a fixed order, the one drawn on top by default first, so tapping
    // goes round the same way whichever was brought up last.
    for (auto it = HudActions::CONTROL_DEFS.rbegin(); it != HudActions::CONTROL_DEFS.rend(); ++it) {
        const ActionButton* b = _hud.actions.button(it->id);
        // Hidden buttons belong to no stack, so a tap cannot cycle to one that is not on screen.
        if (!b || !b->is_visible_in_tree()) continue;
        const std::string id = b->id;
        const glm::vec2 c = _hud.view()->layout_rect(*b).center();
        const float d = size_of(id);
        bool placed = false;
        for (size_t g = 0; g < groups.size() && !placed; ++g) {
            // Distance is measured to the centre of the group's first button, which does not move
            // as others join, while the smallest size may shrink. Sizes 100 and 80 stack when
            // their centres are less than 20 apart. A button joins the first group that fits.
            if (glm::distance(c, at[g]) < 0.25f * std::min(d, smallest[g])) {
                groups[g].push_back(id);
                smallest[g] = std::min(smallest[g], d);
                placed = true;
            }
        }
        if (!placed) {
            groups.push_back({id});
            at.push_back(c);
            smallest.push_back(d);
        }
    }
    std::vector<std::vector<std::string>> out;
    // Groups of one are dropped, so an empty result means nothing is stacked.
    for (auto& g : groups)
        if (g.size() > 1) out.push_back(std::move(g));
    return out;
}

std::string HudLayout::hit_test(glm::vec2 p) const {
    std::string best;
    float best_dist = std::numeric_limits<float>::max();
    if (_hud.view()) {
        // Front to back, so of two at the same distance the one drawn on top wins.
        for (const ActionButton* b : front_to_back(_hud)) {
            if (!b->is_visible_in_tree()) continue;
            const float dist = glm::distance(p, _hud.view()->layout_rect(*b).center());
            // The nearest centre within reach wins. A button of size 100 is picked up to 62 from
            // its centre, a little beyond its rim at 50. The strict comparison with best_dist
            // keeps the earlier button on a tie.
            if (dist < HIT_SCALE * size_of(b->id) && dist < best_dist) {
                best = b->id;
                best_dist = dist;
            }
        }
    }
    if (!best.empty()) {
        // A press on a stack after a tap on one of its buttons picks the next one down.
        for (const std::vector<std::string>& s : stacks()) {
            const auto hit = std::find(s.begin(), s.end(), best);
            const auto tapped = std::find(s.begin(), s.end(), _tapped);
            // Steps round the stack: with [A, B] and A tapped, index (0 + 1) % 2 picks B, and
            // after a tap on B it wraps back to A. An empty _tapped is in no stack, so the nearest
            // button is returned instead.
            if (hit != s.end() && tapped != s.end()) return s[size_t(tapped - s.begin() + 1) % s.size()];
        }
        return best;
    }
    // The stick is tried last and by its whole rectangle, so buttons lying over that large area
    // can still be picked.
    if (const PixelJoystick* j = _hud.joystick;
        j && j->is_visible_in_tree() && _hud.view() && _hud.view()->layout_rect(*j).contains(p))
        return JOYSTICK;
    return std::string();
}

void HudLayout::bring_to_front(const std::string& id) {
    ActionButton* b = _hud.actions.button(id);
    // Index -1 makes it the last child, the one drawn on top. The stick has no ActionButton, so
    // its id does nothing here.
    if (b && b->parent()) b->parent()->move_child(b, -1);
}

void HudLayout::restore_order() {
    // Moving each button to the end in table order leaves them in that order with the last
    // definition on top, the same order stacks() assumes.
    for (const HudActions::ControlDef& d : HudActions::CONTROL_DEFS) bring_to_front(d.id);
}

eng::Rect2 HudLayout::bar_rect() const {
    if (!_bar || !_hud.view()) return eng::Rect2();
    return _hud.view()->layout_rect(*_bar);
}

void HudLayout::place_bar() {
    if (!_bar || !_hud.view()) return;
    const glm::vec2 screen = _hud.screen_size();
    // The minimum size is used because the bar's offsets are set from it below.
    const glm::vec2 size = _bar->combined_minimum_size();
    std::vector<eng::Rect2> taken;
    for (const ActionButton* b : front_to_back(_hud))
        if (b->is_visible_in_tree()) taken.push_back(_hud.view()->layout_rect(*b).grown(BAR_CLEARANCE));
    if (const PixelJoystick* j = _hud.joystick; j && j->is_visible_in_tree()) {
        // The stick counts as a square around its home point rather than its full rectangle, which
        // would block much more of the screen.
        const glm::vec2 c = _hud.view()->layout_rect(*j).position() + j->home();
        const float r = j->radius + 26.0f + BAR_CLEARANCE;
        taken.emplace_back(c.x - r, c.y - r, 2 * r, 2 * r);
    }
    auto clear = [&](const eng::Rect2& r) {
        for (const eng::Rect2& t : taken)
            if (r.x < t.x + t.w && t.x < r.x + r.w && r.y < t.y + t.h && t.y < r.y + r.h) return false;
        return true;
    };
    // At the bottom, as the hint says; else up under the hint; else in the middle.
    const float left = std::round((screen.x - size.x) * 0.5f);
    // In order of preference. For a bar 54 high on a screen 720 high the tops are 642, 114 and
    // 333.
    const float tops[] = {screen.y - BAR_BOTTOM - size.y, HINT_TOP + 64.0f, std::round((screen.y - size.y) * 0.5f)};
    const char* const where[] = {"下面", "上面", "中间"};
    // Stays 0 when no place is clear, so the bar then stands at the bottom over whatever is there.
    int chosen = 0;
    for (int i = 0; i < 3; ++i)
        if (clear(eng::Rect2(left, tops[i], size.x, size.y))) {
            chosen = i;
            break;
        }
    _bar_where = where[chosen];
    _bar->set_anchors(0, 0, 0, 0);
    _bar->set_offsets(left, tops[chosen], left + size.x, tops[chosen] + size.y);
    // Runs after _bar_where is set, since the hint's text names the bar's place.
    refresh_hint();
}

void HudLayout::draw_stacks(eng::Canvas& c) const {
    if (!_hud.view()) return;
    eng::Font& f = *UIStyle::font();
    constexpr int SIZE = 16;
    constexpr float PAD = 8.0f, GAP = 4.0f, H = 26.0f;
    for (const std::vector<std::string>& s : stacks()) {
        // Over the stack's tallest member, so no face peeks over the names.
        eng::Rect2 r;
        bool any = false;
        for (const std::string& id : s)
            if (const ActionButton* b = _hud.actions.button(id)) {
                const eng::Rect2 br = _hud.view()->layout_rect(*b);
                if (!any || br.y < r.y) r = br;
                any = true;
            }
        if (!any) continue;
        // Starts at minus one gap because the loop adds a gap after each name, the last included.
        // Two names 40 wide give 2 × (40 + 16 + 4) - 4 = 116.
        float w = -GAP;
        for (const std::string& id : s) w += f.measure(label_of(id), SIZE) + 2 * PAD + GAP;
        float x = std::round(r.center().x - w * 0.5f);
        const float y = r.y - H - 6.0f;
        for (size_t i = 0; i < s.size(); ++i) {
            const std::string name = label_of(s[i]);
            const float cw = f.measure(name, SIZE) + 2 * PAD;
            // stacks() keeps a fixed order, so gold marks the button that is on top by default,
            // whichever was last brought forward.
            const eng::Color edge = i == 0 ? UIStyle::GOLD : UIStyle::PAPER_DARK;
            c.draw_rect({x, y, cw, H}, UIStyle::BUTTON_FILL);
            c.draw_rect({x, y, cw, H}, edge, false, 2.0f);
            c.draw_text(f, {x + PAD, y + (H - f.line_height(SIZE)) * 0.5f + f.ascent(SIZE)}, name, SIZE,
                        i == 0 ? UIStyle::GOLD : UIStyle::PAPER_DIM);
            x += cw + GAP;
        }
    }
}

// Tries the action labels, then the label in the control's definition, and last the bare id, so an
// unknown control still shows something.
std::string HudLayout::label_of(const std::string& id) {
    if (id == JOYSTICK) return "摇杆";
    std::string name = HudActions::ACTION_LABELS.get_text(id);
    if (!name.empty()) return name;
    const HudActions::ControlDef* d = HudActions::def_of(id);
    return d ? d->label : id;
}

// The control being dragged comes first, then the last one picked. _size_id outlives the drag,
// which is how the size buttons know their target after the finger lifts.
std::string HudLayout::size_target() const {
    if (!_drag_id.empty()) return _drag_id;
    if (!_size_id.empty()) return _size_id;
    return "fire";
}

void HudLayout::step_size(float delta) {
    const std::string id = size_target();
    // Steps from the clamped size: 196 + 12 stops at 200, and the next step down gives 188.
    const float s = std::clamp(size_of(id) + delta, min_size(id), max_size(id));
    layout.set(size_key(id), double(s));
    // A button that grows near an edge is pushed inwards by the clamp in place(). Nothing is
    // written to disk here; a later drag release, reset or closing saves the size.
    apply();
    refresh_hint();
    AudioDirector::sfx("blip");
}

void HudLayout::reset_layout() {
    end_drag();
    // Empties centres and sizes; apply then stores the default centres again, clamped to this
    // screen, which is what the save writes.
    layout.clear();
    apply();
    save();
    _hud.notify("已恢复默认键位", UIStyle::GOLD);
    refresh_hint();
}

std::string HudLayout::hint_text() const {
    const std::string id = size_target();
    std::string name = id == JOYSTICK ? "摇杆" : HudActions::ACTION_LABELS.get_text(id);
    if (name.empty()) name = id;
    // The bar is at the bottom unless the player's buttons stand there.
    std::string text = eng::format("拖动改位置，选中的「%s」用%s的「小 / 大」单独调大小（现在是 %d）。", name,
                                   _bar_where, int(std::lround(size_of(id))));
    // Shown only while visible buttons are stacked, so it comes and goes as the player drags them
    // apart or together.
    if (!stacks().empty()) text += "叠在一起的按钮，轻点一下换下面那个。";
    return text;
}

void HudLayout::refresh_hint() {
    if (_hint) _hint->set_text(hint_text());
}

// The control being dragged, ringed above the dim backdrop so it stands out.
void HudLayout::draw_picked(eng::Canvas& c) const {
    // Paints nothing between drags, although the size buttons still have a target then.
    if (_drag_id.empty() || !_hud.view()) return;
    if (_drag_id == JOYSTICK) {
        if (const PixelJoystick* j = _hud.joystick) c.draw_rect(_hud.view()->layout_rect(*j), UIStyle::GOLD, false, 3.0f);
        return;
    }
    if (const ActionButton* b = _hud.actions.button(_drag_id)) {
        const eng::Rect2 r = _hud.view()->layout_rect(*b);
        c.draw_arc(r.center(), r.w * 0.5f + 3.0f, 0.0f, 6.2831853f, 64, UIStyle::GOLD, 3.0f);
    }
}

void HudLayout::set_dragged(const std::string& id, bool on) {
    // Does nothing for the stick, which is not an ActionButton; draw_picked still outlines it.
    if (ActionButton* b = _hud.actions.button(id)) b->dragged = on;
}

void HudLayout::end_drag() {
    if (_drag_id.empty()) return;
    set_dragged(_drag_id, false);
    _drag_id.clear();
    // -2 matches neither the mouse (-1) nor a finger (0 and up), so stray releases and motions
    // cannot act on a finished drag. Saving is left to the callers.
    _drag_pointer = -2;
}

void HudLayout::drag_to(glm::vec2 q) {
    const glm::vec2 screen = _hud.screen_size();
    // The control's centre goes to the pointer itself, with no grab offset kept. _drag_id must not
    // be empty here, or the point would be stored under an empty key.
    layout.set(_drag_id, to_layout(_drag_id, q, screen));
    apply();
}

bool HudLayout::editor_input(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    // -2 means the event is no press or release the editor uses, -1 the left mouse button, 0 and
    // up a finger.
    int who = -2;
    if (is_left(ev)) who = -1;
    else if (ev.type == T::TouchPress) who = ev.index;
    if (who != -2 && ev.pressed) {
        if (!_drag_id.empty()) return true;  // one control moves at a time
        const std::string id = hit_test(ev.position);
        // A press on empty space changes nothing: the size target and the tap memory stay as they
        // were.
        if (id.empty()) return true;
        _drag_id = id;
        _size_id = id;
        _drag_pointer = who;
        _moved = false;
        // Comes after hit_test, which depends on the drawing order when two centres are equally
        // far.
        bring_to_front(id);
        set_dragged(id, true);
        refresh_hint();
        AudioDirector::sfx("pickup", -6.0);
        return true;
    }
    if (who != -2) {
        // Only the pointer that began the drag can end it; another finger's release is taken
        // without effect.
        if (!_drag_id.empty() && who == _drag_pointer) {
            // A press that moved nothing is remembered as a tap, so the next press on that stack
            // goes one down. After a real drag the memory is emptied.
            _tapped = _moved ? std::string() : _drag_id;
            end_drag();
            save();
            refresh_hint();
        }
        return true;
    }
    // Mouse motion counts only in a drag begun with the mouse, and a finger's motion only if it is
    // the finger that pressed.
    const bool own_motion = (ev.type == T::TouchDrag && ev.index == _drag_pointer) ||
                            (ev.type == T::MouseMotion && _drag_pointer == -1);
    if (!_drag_id.empty() && own_motion) {
        _moved = true;
        drag_to(ev.position);
    }
    return true;
}

bool HudLayout::editor_hook(const eng::InputEvent& ev) {
    using T = eng::InputEvent::Type;
    if (!_editing_layout) return false;
    // Let through here so that it can still reach editor_input and the bar's buttons.
    if (ev.is_pointer()) return false;  // the editor's layer and its bar take those
    // Tested before the general hold on keys below, which would swallow it. Echoes are excluded,
    // so a held pause key closes the editor once at most.
    if (ev.type == T::Key && ev.pressed && !ev.echo && eng::InputMap::get().is_action_pressed(ev, "pause")) {
        close_layout_editor();  // the same as "完成"
        return true;
    }
    // Nothing behind the editor acts on a key while it is open.
    return ev.type == T::Key || ev.type == T::Text;
}
