/*
 * Polls the level for items in reach and shows them as a panel of buttons. tick() and toggle()
 * fetch the options, rebuild() turns them into rows and place() finds the panel a spot on the
 * screen. _signature is a short key of the last options seen, so an unchanged list only moves the
 * panel instead of recreating its buttons. The overlay's pickup_auto_ok decides whether tick() may
 * open a hidden panel. A pressed row goes through choose(), which emits the option's own index and
 * then asks the level again.
 */
#include "scripts/hud/HudPickup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudDrawn.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using namespace hud_palette;

namespace {
// ROW_H, HEAD_H and MIN_W are lower limits; rebuild() goes above them when the text or the buttons
// need more.
constexpr float PAD = 10.0f, ROW_H = 34.0f, HEAD_H = 30.0f, MIN_W = 200.0f, ABOVE = 10.0f, EDGE = 8.0f;
}  // namespace

// An option with i 3 at 1.24 m gives "3:1.2", and at 1.26 m "3:1.3". Movement that doesn't change
// the rounded tenth keeps the key, while a change of order alters it.
std::string HudPickup::signature_of(const std::vector<PickupOption>& options) {
    std::string out;
    for (const PickupOption& o : options) {
        if (!out.empty()) out += ",";
        out += eng::format("%d:%.1f", o.i, o.d);
    }
    return out;
}

void HudPickup::build(eng::Control* slot) {
    if (!slot || _panel) return;
    _panel = slot->make_child<HudDrawn>("PickupPanel");
    _panel->mouse_filter = eng::MouseFilter::Stop;
    _panel->on_input = [](const eng::InputEvent&) { return true; };
    _panel->paint = [](eng::Canvas& c, glm::vec2 s) {
        c.draw_rect({0, 0, s.x, s.y}, UIStyle::PANEL);
        c.draw_rect({1, 1, s.x - 2, s.y - 2}, GOLD, false, 2.0f);
    };
    _panel->hide();
    _title = _panel->add_child(UIStyle::label("附近：", FONT, GOLD));
    _title->set_position({PAD, PAD});
    std::unique_ptr<eng::Button> x = UIStyle::button("×", FONT);
    x->focus_mode = eng::FocusMode::None;
    _close = _panel->add_child(std::move(x));
    _close->pressed.connect(&_hud, [this] { close(); });
}

eng::Control* HudPickup::panel() const { return _panel; }

bool HudPickup::shown() const { return _panel && _panel->is_visible(); }

std::vector<PickupOption> HudPickup::ask() const {
    HudWorld* hooks = _hud.world_hooks();
    if (!hooks || !hooks->offers_pickup_options()) return {};
    return hooks->pickup_options();
}

void HudPickup::rebuild(const std::vector<PickupOption>& options) {
    if (!_panel) return;
    // Hidden at once and only queued for deletion, because choose() gets here from inside the
    // pressed signal of one of these buttons.
    for (eng::Button* b : _rows) {
        b->hide();
        b->queue_free();
    }
    _rows.clear();
    _row_index.clear();
    if (options.empty()) {
        _panel->hide();
        return;
    }
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    float w = MIN_W;
    std::vector<std::string> texts;
    for (const PickupOption& o : options) {
        texts.push_back(eng::format("%s（%.1f 米）", o.prompt.c_str(), o.d));
        // Text 250 wide asks for 250 + 20 + 24 = 294. The rows are 2 * PAD narrower than the
        // panel, which leaves 24 for the button's own padding.
        if (font) w = std::max(w, font->measure(texts.back(), FONT) + 2 * PAD + 24.0f);
    }
    // A styled button is never smaller than its text and padding, so the
    // rows and the head take the height the buttons really have: rows that
    // overlapped each other and ran out of the border are the alternative.
    const float close_w = std::max(30.0f, _close->combined_minimum_size().x);
    const float head = std::max(HEAD_H, _close->combined_minimum_size().y);
    _title->set_position({PAD, PAD + std::round((head - _title->combined_minimum_size().y) * 0.5f)});
    float y = PAD + head + 4.0f;
    for (size_t k = 0; k < options.size(); ++k) {
        std::unique_ptr<eng::Button> b = UIStyle::button(texts[k], FONT);
        b->focus_mode = eng::FocusMode::None;
        b->alignment = eng::HAlign::Left;
        // Measured once in the panel, where it finds its theme's font.
        eng::Button* made = _panel->add_child(std::move(b));
        const float row_h = std::max(ROW_H - 4.0f, made->combined_minimum_size().y);
        made->set_position({PAD, y});
        made->set_size({w - 2 * PAD, row_h});
        // Advances by the height the button really has, which may differ from the one asked for.
        y += made->size().y + 4.0f;
        const int row = int(k);
        made->pressed.connect(&_hud, [this, row] { choose(row); });
        _rows.push_back(made);
        // Kept in step with _rows: a button knows its row, and this turns the row into the index
        // the level uses.
        _row_index.push_back(options[k].i);
    }
    // Takes off the gap after the last row. With a head of 30 and one row of 30, y ends at 78 and
    // the panel is 78 - 4 + 10 = 84 high. place() reads this size, so it has to be set first.
    _panel->set_size({w, y - 4.0f + PAD});
    _close->set_position({w - PAD - close_w, PAD});
    _close->set_size({close_w, head});
    _panel->show();
    place();
}

// Centred above the pickup button (in the flat view, where that button
// gives way to the interact button, above that one), kept inside the screen
// and off every button it would lie on.
void HudPickup::place() {
    if (!_panel) return;
    const glm::vec2 screen = _hud.screen_size();
    const float k = _hud.ui_scale();
    const glm::vec2 s = _panel->size();
    // Gives the button only when it exists and is visible, otherwise null.
    auto shown = [&](const char* id) -> eng::Control* {
        auto it = _hud.action_buttons.find(id);
        return it != _hud.action_buttons.end() && it->second && it->second->is_visible() ? it->second : nullptr;
    };
    // Buttons' places in the overlay's layout space (their rectangles are in window pixels).
    auto layout_rect = [k](const eng::Control& c) {
        // At a scale of 1.5, a button at window x 600 lies at 400 in layout space.
        const eng::Rect2 r = c.global_rect();
        return eng::Rect2(r.x / k, r.y / k, r.w / k, r.h / k);
    };
    // Used when there is no button to sit above: centred, with the bottom edge at half the
    // screen's height.
    glm::vec2 at((screen.x - s.x) * 0.5f, screen.y * 0.5f - s.y);
    eng::Control* under = shown("pickup");
    if (!under) under = shown("interact");
    if (!under) {
        // Even a hidden pickup button still serves as the anchor.
        auto it = _hud.action_buttons.find("pickup");
        if (it != _hud.action_buttons.end()) under = it->second;
    }
    if (under) {
        const eng::Rect2 r = layout_rect(*under);
        at = glm::vec2(r.center().x - s.x * 0.5f, r.y - ABOVE - s.y);
    }
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow. On a screen 300 wide, a panel of 294 would give -2, so both bounds become 8 and
    // the left edge wins.
    at.x = std::clamp(at.x, EDGE, std::max(EDGE, screen.x - s.x - EDGE));
    // What it keeps off: the buttons, and the hint and prompt lines.
    std::vector<const eng::Control*> others;
    for (const auto& [id, b] : _hud.action_buttons)
        if (b && b->is_visible()) others.push_back(b);
    // The hint label is passed over while its text is empty, even if it is visible in the tree.
    for (const eng::Control* c : {static_cast<const eng::Control*>(_hud.status.hint_label()),
                                  static_cast<const eng::Control*>(_hud.status.prompt_label()),
                                  static_cast<const eng::Control*>(_hud.status.view_button())})
        if (c && c->is_visible_in_tree() && !(c == _hud.status.hint_label() && _hud.hint_text.empty())) others.push_back(c);
    // Clearing one control can put the panel on another, so the search starts again after each
    // move. Every move goes upward, so it can't swing between two controls, and six passes bound
    // the work.
    for (int pass = 0; pass < 6; ++pass) {
        const eng::Rect2 mine(at, s);
        bool moved = false;
        for (const eng::Control* b : others) {
            const eng::Rect2 r = layout_rect(*b);
            const eng::Rect2 i = mine.intersection(r);
            // Edges that merely touch don't count as an overlap.
            if (i.w <= 0.0f || i.h <= 0.0f) continue;
            // With a control's top at 500 and a panel 84 high, y becomes 500 - 10 - 84 = 406.
            at.y = r.y - ABOVE - s.y;
            moved = true;
            break;
        }
        if (!moved) break;
    }
    // Comes last, so staying on the screen wins over keeping off the controls.
    at.y = std::clamp(at.y, EDGE, std::max(EDGE, screen.y - s.y - EDGE));
    _panel->set_position({std::round(at.x), std::round(at.y)});
}

void HudPickup::choose(int row) {
    if (row < 0 || row >= int(_row_index.size())) return;
    _hud.pickup_chosen.emit(_row_index[size_t(row)]);
    // Asked after the emit, so that what its handlers took is no longer listed. Storing the new
    // signature spares the next poll a second rebuild of the same rows.
    const std::vector<PickupOption> now = ask();
    _signature = signature_of(now);
    rebuild(now);
}

void HudPickup::toggle() {
    if (shown()) {
        hide();
        // Opening the panel by hand further down does not give this permission back.
        _hud.pickup_auto_ok = false;
        return;
    }
    HudWorld* hooks = _hud.world_hooks();
    // Tested here rather than through ask(), whose empty list could also mean that the level
    // offers no options at all; the notice is only for a level that does.
    if (!hooks || !hooks->offers_pickup_options()) return;
    const std::vector<PickupOption> options = hooks->pickup_options();
    if (options.empty()) {
        _hud.notify("附近没有能拿的东西。", PAPER_DIM);
        return;
    }
    _signature = signature_of(options);
    rebuild(options);
}

// With pickup_auto_ok still set, a later poll opens the panel again if something is in reach.
void HudPickup::hide() {
    if (_panel) _panel->hide();
}

void HudPickup::close() {
    hide();
    _hud.pickup_auto_ok = false;
}

void HudPickup::level_bound() {
    _hud.pickup_auto_ok = true;
    _signature.clear();
    hide();
}

void HudPickup::tick(double dt) {
    _poll += dt;
    // Summed frame times can fall a hair short of 0.3 through rounding; the slack saves waiting
    // another frame.
    if (_poll < POLL_EVERY - 1e-9) return;
    _poll = 0.0;
    HudWorld* hooks = _hud.world_hooks();
    const GameState* gs = GameState::get();
    // Returns without touching the panel, so one already shown keeps its rows and place until
    // polling goes on.
    if (!hooks || !hooks->offers_pickup_options() || !_hud.gameplay_visible() || _hud.is_busy() || _hud.is_paused() ||
        (gs && gs->ui_blocking))
        return;
    const std::vector<PickupOption> options = hooks->pickup_options();
    const std::string sig = signature_of(options);
    if (shown()) {
        if (options.empty()) {
            _signature.clear();
            rebuild({});
        } else if (sig != _signature) {
            _signature = sig;
            rebuild(options);
        } else {
            // The rows are the same, but the buttons and lines it keeps off may have moved,
            // appeared or gone.
            place();
        }
        return;
    }
    _signature = sig;
    if (_hud.pickup_auto_ok && !options.empty()) rebuild(options);
}
