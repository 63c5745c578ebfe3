#include "scripts/hud/HudView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <typeinfo>

#include "engine/core/Format.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Container.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "scripts/ui/LayoutMarks.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudChat.h"
#include "scripts/hud/HudDrawn.h"
#include "scripts/hud/HudEffects.h"
#include "scripts/hud/HudLoading.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudPanels.h"
#include "scripts/hud/HudRouting.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/widgets/BossBar.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

using eng::Canvas;
using eng::Color;
using eng::Control;
using eng::Font;
using eng::Rect2;
using namespace hud_palette;

namespace {

const Color BUTTON_FILL(0.07f, 0.08f, 0.1f, 0.92f);
const Color TOAST_FILL(0.06f, 0.07f, 0.085f, 0.92f);
const Color MODAL_DIM(0.01f, 0.012f, 0.02f, 0.8f);
const Color GAME_OVER_FILL(0.13f, 0.025f, 0.035f, 0.96f);
const Color ARROW(0.96f, 0.22f, 0.16f, 1.0f);

// The red rim of the hurt effect: clear in the middle, reaching 0.66 at the
// middle of each edge and staying there into the corners.
std::unique_ptr<eng::Texture> make_edge() {
    constexpr int N = 256;
    eng::Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = (x + 0.5f) / N - 0.5f, dy = (y + 0.5f) / N - 0.5f;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy) / 0.5f);
            img.set_pixel(x, y, Color(0.8f, 0.05f, 0.05f, 0.66f * d));
        }
    return std::make_unique<eng::Texture>(std::move(img), eng::Texture::Filter::Linear);
}

Color faded(Color c, double k) { return c.with_alpha(c.a * float(k)); }

// Where the frame's own controls sit. The vitals leave the bottom strip to
// the item bar; the boss bar sits under the clock line; the pause button
// takes the corner the fragment row leaves free, and moves left of the
// chat button once the room chat is set up.
constexpr float EDGE = 18.0f;
constexpr float VITALS_BOTTOM = 100.0f;
constexpr float BOSS_TOP = 44.0f;
constexpr float PAUSE_W = 64.0f, PAUSE_TOP = 14.0f, PAUSE_H = 50.0f;
constexpr float PAUSE_BESIDE_CHAT = 120.0f;  // right edge, in from the screen's right
constexpr float HIDE_EXIT_W = 180.0f, HIDE_EXIT_H = 48.0f, HIDE_EXIT_BOTTOM = 188.0f;

}  // namespace

HudView::HudView(HUD& hud) : _hud(hud) {}
HudView::~HudView() = default;

const std::vector<std::string>& HudView::gameplay_slots() {
    static const std::vector<std::string> names = {
        "joystick", "doorplate", "vitals", "rulebook_button", "clock", "wave", "minimap", "crosshair",
        "boss_bar", "fragments", "PauseButton", "action_buttons", "mirror_button", "pickup_panel", "hurt",
        "hide_exit", "prompt", "hint", "dialogue", "film", "item_bar"};
    return names;
}

Control* HudView::add_slot(Control* parent, const std::string& name) {
    Control* c = parent->make_child<Control>(name);
    c->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    c->mouse_filter = eng::MouseFilter::Ignore;
    _slots.emplace_back(name, c);
    return c;
}

HudDrawn* HudView::add_drawn(Control* parent, const std::string& name) {
    HudDrawn* d = parent->make_child<HudDrawn>(name);
    d->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    d->mouse_filter = eng::MouseFilter::Ignore;
    return d;
}

Control* HudView::slot(const std::string& name) const {
    for (const auto& [n, c] : _slots)
        if (n == name) return c;
    return nullptr;
}

Control* HudView::modal_layer() const { return _modal; }
Control* HudView::look_layer() const { return _look; }

bool HudView::has_look_layer() const { return _look && eng::Gui::of(_hud.tree()) != nullptr; }

void HudView::build() {
    if (!_edge) _edge = make_edge();
    if (_layer) return;
    _layer = _hud.make_child<eng::CanvasLayer>("HudLayer", HUD::LAYER);
    _root = _layer->make_child<Control>("Root");
    _root->set_anchors(0, 0, 0, 0);
    _root->mouse_filter = eng::MouseFilter::Ignore;
    fit_root();
    _root->set_theme(UIStyle::theme());

    _gameplay = add_slot(_root, "gameplay");
    // Under every other gameplay control: touches that land on a button,
    // the joystick or a panel never reach it.
    _look = add_drawn(_gameplay, "look_layer");
    _look->on_input = [this](const eng::InputEvent& ev) { return _hud.routing.look_input(ev); };
    for (const std::string& name : gameplay_slots()) {
        if (name != "hurt") {
            add_slot(_gameplay, name);
            continue;
        }
        HudDrawn* hurt = add_drawn(_gameplay, "hurt");
        hurt->paint = [this](Canvas& c, glm::vec2 s) { draw_hurt(c, s); };
    }

    build_frame_controls();

    add_drawn(_root, "flash")->paint = [this](Canvas& c, glm::vec2 s) {
        if (_hud.flash_cover.opacity > 0.0) c.draw_rect({0, 0, s.x, s.y}, faded(_hud.flash_cover.color, _hud.flash_cover.opacity));
    };
    // The modal layer catches every pointer event; the open panel's buttons answer.
    _modal = add_drawn(_root, "modal_layer");
    _modal->mouse_filter = eng::MouseFilter::Stop;
    // Its dim stands over the game: what lies under it waits.
    _modal->set_meta(LayoutMarks::POPUP, true);
    _modal->paint = [this](Canvas& c, glm::vec2 s) { draw_modal(c, s); };
    _modal->on_input = [](const eng::InputEvent&) { return true; };
    // The centring holder in which exactly one panel shows at a time.
    _modal_center = _modal->make_child<eng::CenterContainer>("modal_center");
    _modal_center->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    _modal_center->mouse_filter = eng::MouseFilter::Ignore;
    _slots.emplace_back("modal_center", _modal_center);
    add_slot(_root, "pause_panel");
    add_slot(_root, "layout_editor");
    // Over every panel, so what a panel's own buttons report ("键位已保存",
    // the leaderboard's answer) is seen; under the black cover and the
    // loading screen, which hide the whole game.
    HudDrawn* toasts = add_drawn(_root, "toasts");
    toasts->paint = [this](Canvas& c, glm::vec2 s) { draw_toasts(c, s); };
    // A passing notice: the layout check holds it to the interface, not to
    // the signs the view moves past.
    toasts->set_meta(LayoutMarks::NOTICE, true);
    _fade = add_drawn(_root, "fade_rect");
    _fade->paint = [this](Canvas& c, glm::vec2 s) {
        if (_hud.fade_rect.opacity > 0.0) c.draw_rect({0, 0, s.x, s.y}, Color(0, 0, 0, float(_hud.fade_rect.opacity)));
    };
    _fade->on_input = [](const eng::InputEvent&) { return true; };
    _loading = add_drawn(_root, "loading");
    _loading->paint = [this](Canvas& c, glm::vec2 s) { draw_loading(c, s); };
    _loading->on_input = [](const eng::InputEvent&) { return true; };
    // The room chat: the log drawn here, the entry field and the button as
    // controls of their own once the chat is set up.
    _chat = add_drawn(_root, "chat");
    _chat->paint = [this](Canvas& c, glm::vec2 s) { draw_chat(c, s); };
    sync();
}

void HudView::build_frame_controls() {
    if (_doorplate) return;
    if (Control* s = slot("doorplate")) {
        _doorplate = s->add_child(std::make_unique<DoorplateWidget>());
        _doorplate->set_position({EDGE, 14.0f});
    }
    if (Control* s = slot("vitals")) {
        _vitals = s->add_child(std::make_unique<VitalsWidget>());
        _vitals->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
        _vitals->set_offsets(-VitalsWidget::W * 0.5f, -VITALS_BOTTOM - VitalsWidget::H, VitalsWidget::W * 0.5f,
                             -VITALS_BOTTOM);
    }
    if (Control* s = slot("rulebook_button")) {
        std::unique_ptr<eng::Button> b = UIStyle::button("", 20);
        b->set_name("RulebookButton");
        b->set_position({EDGE, 14.0f + DoorplateWidget::H + 8.0f});
        b->focus_mode = eng::FocusMode::None;
        b->hide();
        _rulebook_button = s->add_child(std::move(b));
        _rulebook_button->pressed.connect(&_hud, [this] { _hud.open_rule_book(); });
        // The rule book's close is a close of the slot.
        _hud.modal_closed.connect(&_hud, [this] { refresh_rulebook_text(); });
        refresh_rulebook_text();
    }
    if (Control* s = slot("crosshair")) {
        _crosshair = s->add_child(std::make_unique<Crosshair>());
        _crosshair->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    }
    if (Control* s = slot("boss_bar")) {
        _boss_bar = s->add_child(std::make_unique<BossBar>());
        _boss_bar->set_anchors(0.5f, 0.0f, 0.5f, 0.0f);
        _boss_bar->set_offsets(-BossBar::W * 0.5f, BOSS_TOP, BossBar::W * 0.5f, BOSS_TOP + BossBar::H);
    }
    if (Control* s = slot("PauseButton")) {
        std::unique_ptr<eng::Button> b = UIStyle::button("Ⅱ", 26);
        b->set_name("PauseButton");
        b->set_anchors(1.0f, 0.0f, 1.0f, 0.0f);
        b->focus_mode = eng::FocusMode::None;
        _pause_button = s->add_child(std::move(b));
        _pause_button->pressed.connect(&_hud, [this] { _hud.toggle_pause(); });
        place_pause_button(false);
    }
    if (Control* s = slot("hide_exit")) {
        std::unique_ptr<eng::Button> b = UIStyle::button("出去", 24, UIStyle::GOLD);
        b->set_name("HideExitButton");
        b->set_anchors(0.5f, 1.0f, 0.5f, 1.0f);
        b->set_offsets(-HIDE_EXIT_W * 0.5f, -HIDE_EXIT_BOTTOM - HIDE_EXIT_H * 0.5f, HIDE_EXIT_W * 0.5f,
                       -HIDE_EXIT_BOTTOM + HIDE_EXIT_H * 0.5f);
        b->focus_mode = eng::FocusMode::None;
        b->hide();
        _hide_exit = s->add_child(std::move(b));
        _hide_exit->pressed.connect(&_hud, [this] { _hud.hide_exit_pressed.emit(); });
    }
}

void HudView::place_pause_button(bool beside_chat) {
    if (!_pause_button) return;
    _pause_beside_chat = beside_chat;
    const float right = beside_chat ? PAUSE_BESIDE_CHAT : EDGE;
    _pause_button->set_offsets(-right - PAUSE_W, PAUSE_TOP, -right, PAUSE_TOP + PAUSE_H);
}

void HudView::refresh_rulebook_text() {
    if (!_rulebook_button) return;
    int n = 0;
    if (const GameState* gs = GameState::get())
        for (const RuleCard& c : gs->rules)
            if (gs->rule_visible(c)) ++n;
    _rulebook_button->set_text(eng::format("规则册 [R]  已收录 %d", n));
}

void HudView::fit_root() {
    if (!_root) return;
    const float k = _hud.ui_scale();
    const glm::vec2 s = _hud.screen_size();
    _root->scale = glm::vec2(k, k);
    if (_root->offset(eng::Side::Right) != s.x || _root->offset(eng::Side::Bottom) != s.y)
        _root->set_offsets(0, 0, s.x, s.y);
}

eng::Rect2 HudView::layout_rect(const Control& c) const {
    const Rect2 r = c.global_rect();
    const float k = _hud.ui_scale();
    return Rect2(r.x / k, r.y / k, r.w / k, r.h / k);
}

void HudView::sync() {
    if (!_layer) return;
    fit_root();
    _gameplay->set_visible(_hud.gameplay_visible());
    if (_doorplate) _doorplate->set_visible(_hud.timer_visible);
    if (_vitals) _vitals->set_visible(_hud.stamina_visible);
    if (_hide_exit) _hide_exit->set_visible(_hud.hide_exit_visible);
    // A flat level has no view to aim along, and nothing is aimed at while
    // pointer input goes to a level's own controls.
    if (_crosshair) _crosshair->set_visible(!_hud._flat_look && _hud.routing.look_layer_active);
    // The bottom of the screen is the dialogue box's while it speaks: the
    // stick, the vitals, the buttons and the pickup list beneath it fade out
    // of sight (they stay where they are: a press under a line goes on with
    // the line, and one just after it reaches the button at once).
    const bool talking = _hud.dialogue_covers() && !_hud.layout_editing();
    for (const char* name : {"joystick", "vitals", "action_buttons", "pickup_panel"})
        if (Control* s = slot(name)) s->modulate.a = talking ? 0.0f : 1.0f;
    // The room chat takes the top right: the fragment row goes for good and
    // the pause button stands left of the chat button.
    if (_hud.chat.built()) {
        if (Control* f = slot("fragments")) f->hide();
        if (!_pause_beside_chat) place_pause_button(true);
    }
    _look->mouse_filter = _hud.routing.look_layer_active ? eng::MouseFilter::Stop : eng::MouseFilter::Ignore;
    _modal->set_visible(_hud.modal_open);
    // The layout editor opened from the pause menu stands in for its panel.
    if (Control* p = slot("pause_panel")) p->set_visible(_hud.is_paused() && !_hud.layout_editing());
    _fade->mouse_filter = _hud.fade_rect.blocks_input ? eng::MouseFilter::Stop : eng::MouseFilter::Ignore;
    _loading->set_visible(_hud.loading.visible);
    _loading->mouse_filter = eng::MouseFilter::Stop;
    _chat->set_visible(_hud.chat.built());
    sync_chat();
}

void HudView::build_chat_controls() {
    // Top right: the button, and the entry bar in its place.
    auto entry = std::make_unique<eng::LineEdit>("chat_entry");
    entry->set_anchors(1, 0, 1, 0);
    entry->set_offsets(-392, 18, -18, 64);
    entry->placeholder_text = HudChat::PLACEHOLDER;
    entry->set_max_length(HudChat::MAX_ENTRY);
    entry->focus_mode = eng::FocusMode::Click;
    entry->add_theme_stylebox_override("normal", UIStyle::box(UIStyle::PANEL, UIStyle::GOLD, 2, 10));
    entry->add_theme_color_override("font_color", UIStyle::PAPER);
    entry->add_theme_font_size_override("font_size", 20);
    entry->hide();
    _chat_entry = _chat->add_child(std::move(entry));
    _chat_entry->text_changed.connect(&_hud, [this](const std::string& t) { _hud.chat.entry_text = t; });
    _chat_entry->text_submitted.connect(&_hud, [this](const std::string& t) { _hud.chat.submit(t); });

    std::unique_ptr<eng::Button> button = UIStyle::button("聊天", 22, UIStyle::CYAN_DIM);
    button->set_name("chat_button");
    button->set_anchors(1, 0, 1, 0);
    button->set_offsets(-110, 18, -18, 64);
    button->focus_mode = eng::FocusMode::None;
    _chat_button = _chat->add_child(std::move(button));
    _chat_button->pressed.connect(&_hud, [this] { _hud.chat.open(); });
}

// The entry bar opens with the keyboard focus in its field and closes
// taking the focus away; the button follows the chat's state.
void HudView::sync_chat() {
    if (!_hud.chat.built()) return;
    if (!_chat_entry) build_chat_controls();
    const bool open = _hud.chat.is_open();
    if (open && !_chat_entry->is_visible()) {
        _chat_entry->show();
        _chat_entry->set_text(_hud.chat.entry_text);
        _chat_entry->grab_focus();
    } else if (!open && _chat_entry->is_visible()) {
        _chat_entry->release_focus();
        _chat_entry->clear();
        _chat_entry->hide();
    }
    _chat_button->set_visible(_hud.chat.button_visible());
}

void HudView::update(double) { sync(); }

std::shared_ptr<Font> HudView::font() { return UIStyle::font(); }

std::shared_ptr<eng::Texture> HudView::backdrop() {
    // Tried once: a missing picture is logged by the loader and the screens
    // draw their dark scrim alone.
    static std::shared_ptr<eng::Texture> shared = eng::Texture::load(eng::res_path(BACKDROP));
    return shared;
}

Rect2 HudView::cover_rect(glm::vec2 picture, glm::vec2 screen) {
    if (picture.x <= 0 || picture.y <= 0) return Rect2(0, 0, screen.x, screen.y);
    const float k = std::max(screen.x / picture.x, screen.y / picture.y);
    const glm::vec2 size = picture * k;
    return Rect2((screen - size) * 0.5f, size);
}

float HudView::text_centered(Canvas& c, Font& f, float cx, float top, const std::string& text, int size, Color color,
                             int outline) {
    const float w = f.measure(text, size);
    Canvas::TextStyle st;
    st.outline = outline;
    st.outline_color = Color(0, 0, 0, 0.9f * color.a);
    c.draw_text(f, {std::round(cx - w * 0.5f), std::round(top + f.ascent(size))}, text, size, color, -1.0f,
                outline > 0 ? &st : nullptr);
    return f.line_height(size);
}

void HudView::box(Canvas& c, const Rect2& r, Color fill, Color border, float width) {
    c.draw_rect(r, fill);
    if (width > 0) c.draw_rect(r, border, false, width);
}

void HudView::draw_hurt(Canvas& c, glm::vec2 screen) {
    const HudHurt& h = _hud.hurt;
    if (h.edge_opacity > 0.0 && _edge)
        c.draw_texture(*_edge, {0, 0, screen.x, screen.y}, Color(1, 1, 1, float(h.edge_opacity)));
    if (!h.arrow_visible || h.arrow_opacity <= 0.0) return;
    // An arrowhead pointing up about its own origin, turned and put on the ring.
    const std::array<glm::vec2, 4> shape = {glm::vec2(0, -30), glm::vec2(24, 16), glm::vec2(0, 4), glm::vec2(-24, 16)};
    std::array<glm::vec2, 4> pts;
    const float s = std::sin(h.arrow_rotation), co = std::cos(h.arrow_rotation);
    for (size_t i = 0; i < shape.size(); ++i)
        pts[i] = h.arrow_pos + glm::vec2(shape[i].x * co - shape[i].y * s, shape[i].x * s + shape[i].y * co);
    c.draw_polygon(pts, ARROW.with_alpha(float(h.arrow_opacity)));
}

// --- toasts -----------------------------------------------------------------------------------

namespace {

// Controls that only hold others draw nothing of their own.
bool draws_itself(const Control& c) {
    if (typeid(c) == typeid(Control)) return false;
    if (dynamic_cast<const eng::Container*>(&c) && !dynamic_cast<const eng::PanelContainer*>(&c)) return false;
    if (const auto* l = dynamic_cast<const eng::Label*>(&c)) return !l->text().empty();
    if (const auto* r = dynamic_cast<const eng::ColorRect*>(&c)) return r->color.a * c.modulate.a >= 0.5f;
    return true;
}

// A dim over the page: what lies under it is not read while it is up.
bool dims(const Control& c, float share) {
    if (c.has_meta(LayoutMarks::POPUP)) return true;
    const auto* r = dynamic_cast<const eng::ColorRect*>(&c);
    return r && share >= LayoutMarks::BACKDROP_SHARE && r->color.a * c.modulate.a >= LayoutMarks::COVER_ALPHA;
}

void keep_out(const Control& c, const eng::Node* skip, float screen_area, float k, const eng::CanvasLayer* layer,
              std::vector<Rect2>& out, bool notices = true) {
    if (&c == skip || !c.is_visible() || c.modulate.a <= 0.05f) return;
    if (!notices && c.has_meta(LayoutMarks::NOTICE)) return;
    Rect2 r = c.global_rect();
    if (layer) r = layer->layer_to_window(r);
    r = Rect2(r.x / k, r.y / k, r.w / k, r.h / k);
    if (c.has_meta(LayoutMarks::KEEP_CLEAR)) {
        out.push_back(r);
        return;
    }
    const float share = r.w * r.h / std::max(1.0f, screen_area);
    if (dims(c, share)) {
        std::erase_if(out, [&](const Rect2& o) {
            const Rect2 i = o.intersection(r);
            return i.w * i.h >= 0.5f * o.w * o.h;
        });
        if (share < LayoutMarks::BACKDROP_SHARE) out.push_back(r);
    } else if (draws_itself(c) && share < LayoutMarks::BACKDROP_SHARE && r.w > 2.0f && r.h > 2.0f) {
        // A line of words covers only where its words stand in its row.
        if (const auto* l = dynamic_cast<const eng::Label*>(&c); l && l->autowrap_mode() == eng::AutowrapMode::Off) {
            // Its own units to the rectangle's (a scaled layer, the flat canvas).
            const float to_r = c.size().x > 0.0f ? r.w / c.size().x : 1.0f;
            // A line that may be cut short with "…" asks only for the "…" as
            // its least size: its words reach as far as its lines do.
            glm::vec2 m = l->combined_minimum_size();
            for (const eng::Font::Line& line : l->lines()) m.x = std::max(m.x, std::ceil(line.width));
            m *= to_r;
            const float w = std::min(r.w, m.x), h = std::min(r.h, m.y);
            const float x = l->horizontal_alignment == eng::HAlign::Center ? r.x + (r.w - w) * 0.5f
                            : l->horizontal_alignment == eng::HAlign::Right ? r.x + r.w - w
                                                                             : r.x;
            const float y = l->vertical_alignment == eng::VAlign::Center ? r.y + (r.h - h) * 0.5f
                            : l->vertical_alignment == eng::VAlign::Bottom ? r.y + r.h - h
                                                                            : r.y;
            r = Rect2(x, y, w, h);
        }
        out.push_back(r);
    }
    for (const eng::NodePtr& n : c.children())
        if (const auto* cc = dynamic_cast<const Control*>(n.get())) keep_out(*cc, skip, screen_area, k, layer, out, notices);
}

}  // namespace

std::vector<Rect2> HudView::toast_keep_out(glm::vec2 screen) const {
    std::vector<Rect2> out;
    const eng::Node* toasts = _root ? _root->find_child("toasts", false) : nullptr;
    const float k = _hud.ui_scale();
    const float area = screen.x * screen.y;
    if (eng::Gui* gui = eng::Gui::of(_hud.tree())) {
        for (const eng::Gui::LayerEntry& e : gui->layers()) {
            if (e.layer && !e.layer->is_visible()) continue;
            for (const Control* c : e.tops) keep_out(*c, toasts, area, k, e.layer, out);
        }
    } else if (_root) {
        keep_out(*_root, toasts, area, k, _layer, out);
    }
    return out;
}

std::vector<Rect2> HudView::flat_keep_out(glm::vec2 window) const {
    std::vector<Rect2> out;
    if (!_gameplay || !_gameplay->is_visible()) return out;
    const float k = _hud.ui_scale();
    const glm::vec2 s = window / k;
    // A passing panel (the dialogue box) stands over the world's words a while: they stay.
    keep_out(*_gameplay, nullptr, s.x * s.y, k, _layer, out, false);
    // The prompt row and the hint over it (two lines of it), at their own place.
    // A row lifted over the thing it names takes its hint up with it: the
    // letters keep off that band too while it stands there.
    const float band_w = HudStatus::CENTRE_BAND;
    for (const float row : {HudStatus::PROMPT_BOTTOM, _hud.status.prompt_bottom()}) {
        const float top = s.y - row - (HudStatus::HINT_BOTTOM - HudStatus::PROMPT_BOTTOM) - 16.0f - 26.0f;
        const float bottom = s.y - row + 24.0f;
        out.emplace_back((s.x - band_w) * 0.5f, top, band_w, bottom - top);
        if (row == _hud.status.prompt_bottom()) break;
    }
    // A hint of more lines than the band holds reaches above it.
    for (const Rect2& r : _hud.status.hint_ink()) out.push_back(r);
    for (Rect2& r : out) r = Rect2(r.x * k, r.y * k, r.w * k, r.h * k);
    return out;
}

std::vector<std::string> HudView::toast_lines(const std::string& text, float width) const {
    Font& f = *font();
    std::vector<std::string> out;
    for (const Font::Line& l : f.wrap(text, TOAST_SIZE, std::max(40.0f, width - 2 * TOAST_PAD_X)))
        out.push_back(text.substr(l.begin, l.end - l.begin));
    if (out.empty()) out.push_back(text);
    return out;
}

std::vector<Rect2> HudView::toast_rects(glm::vec2 screen) const {
    const std::deque<HudToasts::Toast>& list = _hud.toasts.list();
    if (list.empty()) {
        _toast_spot = -1;
        return {};
    }
    Font& f = *font();
    const GameState* gs = GameState::get();
    const bool flat_3d = gs && gs->is_2d && _hud.mode_available;
    const float line_h = f.line_height(TOAST_SIZE);
    // A place: which side the column keeps to (or where its left edge
    // stands), where its top stands, and how wide its panels may be.
    enum class Side { Centre, Left, Right, At };
    struct Place {
        Side side;
        float top;  // < 0: as far down as the column reaches the bottom edge
        float width = 0.0f;  // 0: the side's own width
        float x = 0.0f;      // the left edge, for Side::At
    };
    // Below the top centre, above it, the left under the doorplate, the
    // right, the top corners, the bottom; then every height down the screen
    // on each side, for pages with words everywhere; then narrower columns
    // anywhere across, for a page that fills the screen (the storehouse or
    // the picker on a small window) and leaves only gaps between its words.
    std::vector<Place> places = {{Side::Centre, 84.0f},
                                 {Side::Centre, 14.0f},
                                 {Side::Left, 14.0f + DoorplateWidget::H + 12.0f},
                                 {Side::Right, 84.0f},
                                 {Side::Right, 14.0f},
                                 {Side::Left, 14.0f},
                                 {Side::Centre, -1.0f}};
    if (flat_3d) std::swap(places[0], places[2]);
    for (float y = 14.0f; y < screen.y - 40.0f; y += 24.0f)
        for (Side side : {Side::Centre, Side::Right, Side::Left}) places.push_back({side, y});
    const float side_w = std::min(TOAST_SIDE_W, screen.x * 0.4f);
    for (float w : {side_w * 0.75f, side_w * 0.55f})
        for (float y = 14.0f; y < screen.y - 40.0f; y += 24.0f)
            for (float x = EDGE; x + w <= screen.x - EDGE; x += 32.0f) places.push_back({Side::At, y, w, x});
    // Each panel's size at a width, measured once: the places differ only in where they stand.
    std::map<float, std::vector<Rect2>> sized;
    auto sizes = [&](float max_w) -> const std::vector<Rect2>& {
        auto [it, fresh] = sized.emplace(max_w, std::vector<Rect2>());
        if (fresh)
            for (const HudToasts::Toast& t : list) {
                const float w = std::min(max_w, std::ceil(f.measure(t.text, TOAST_SIZE)) + 2 * TOAST_PAD_X);
                const float h = float(toast_lines(t.text, w).size()) * line_h + 2 * TOAST_PAD_Y;
                it->second.emplace_back(0.0f, 0.0f, w, h);
            }
        return it->second;
    };
    // The column at one place: each panel sized to its lines, the newest lowest.
    auto column = [&](const Place& p) {
        const float max_w = p.width > 0.0f                ? p.width
                            : p.side != Side::Centre ? side_w
                                                     : std::min(TOAST_MAX_W, screen.x - 2 * EDGE);
        std::vector<Rect2> out = sizes(max_w);
        float total = 0.0f;
        for (size_t i = 0; i < out.size(); ++i) total += out[i].h + (i > 0 ? TOAST_GAP : 0.0f);
        float y = p.top >= 0.0f ? p.top : screen.y - 24.0f - total;
        for (Rect2& r : out) {
            r.x = p.side == Side::At      ? p.x
                  : p.side == Side::Left  ? EDGE
                  : p.side == Side::Right ? screen.x - EDGE - r.w
                                          : std::round((screen.x - r.w) * 0.5f);
            r.y = y;
            y += r.h + TOAST_GAP;
        }
        return out;
    };
    const std::vector<Rect2> taken = toast_keep_out(screen);
    auto covered = [&](const std::vector<Rect2>& col) {
        float sum = 0.0f;
        for (const Rect2& r : col) {
            if (r.y < 0.0f || r.y + r.h > screen.y) sum += 1e7f;
            for (const Rect2& t : taken) {
                const Rect2 i = r.intersection(t);
                sum += i.w * i.h;
            }
        }
        return sum < 1.0f ? 0.0f : sum;
    };
    // Where it stands, while that stays clear; else the first clear place,
    // else the one least in the way.
    if (flat_3d != _toast_flat) _toast_spot = -1;
    _toast_flat = flat_3d;
    if (_toast_spot >= 0 && _toast_spot < int(places.size())) {
        std::vector<Rect2> here = column(places[size_t(_toast_spot)]);
        if (covered(here) <= 0.0f) return here;
    }
    int best = 0;
    float least = 1e30f;
    for (size_t i = 0; i < places.size(); ++i) {
        const float c = covered(column(places[i]));
        if (c < least) {
            least = c;
            best = int(i);
        }
        if (c <= 0.0f) break;
    }
    _toast_spot = best;
    return column(places[size_t(best)]);
}

void HudView::draw_toasts(Canvas& c, glm::vec2 screen) {
    Font& f = *font();
    const std::vector<Rect2> rects = toast_rects(screen);
    const float line_h = f.line_height(TOAST_SIZE);
    size_t i = 0;
    for (const HudToasts::Toast& t : _hud.toasts.list()) {
        if (i >= rects.size()) break;
        const Rect2& r = rects[i++];
        const double k = HudToasts::opacity_at(t.age);
        c.push_modulate(Color(1, 1, 1, float(k)));
        box(c, r, TOAST_FILL, HudToasts::border_of(t.color), 2.0f);
        float y = r.y + TOAST_PAD_Y + f.ascent(TOAST_SIZE);
        for (const std::string& line : toast_lines(t.text, r.w)) {
            c.draw_text(f, {r.x + TOAST_PAD_X, y}, line, TOAST_SIZE, t.color, r.w - 2 * TOAST_PAD_X + 1.0f);
            y += line_h;
        }
        c.pop_modulate();
    }
}

void HudView::draw_modal(Canvas& c, glm::vec2 screen) {
    c.draw_rect({0, 0, screen.x, screen.y}, MODAL_DIM);
    const std::string& kind = _hud.modal.kind();
    if (kind == "chapter_card") draw_chapter_card(c, screen);
}

void HudView::draw_chapter_card(Canvas& c, glm::vec2 screen) {
    const HudChapterCard& card = _hud.chapter_card;
    if (!card.showing) return;
    Font& f = *font();
    Font& display = *UIStyle::display_font();
    const int title_size = UIStyle::display_size(64);
    const float k = float(card.opacity);
    const float top = screen.y * 0.5f - display.line_height(title_size);
    const float h = text_centered(c, display, screen.x * 0.5f, top, card.title, title_size, PAPER.with_alpha(k), 3);
    text_centered(c, f, screen.x * 0.5f, top + h + 12, card.subtitle, 28, PAPER_DIM.with_alpha(k));
}

void HudView::draw_loading(Canvas& c, glm::vec2 screen) {
    const HudLoading& l = _hud.loading;
    Font& f = *font();
    c.push_modulate(Color(1, 1, 1, float(l.opacity)));
    c.draw_rect({0, 0, screen.x, screen.y}, INK);
    if (std::shared_ptr<eng::Texture> bg = backdrop())
        c.draw_texture(*bg, cover_rect({float(bg->width()), float(bg->height())}, screen), Color(0.55f, 0.5f, 0.5f, 1));
    c.draw_rect({0, 0, screen.x, screen.y}, Color(0.02f, 0.02f, 0.03f, 0.86f));
    const float cx = screen.x * 0.5f;
    float y = screen.y * 0.5f - 170.0f;
    y += text_centered(c, *UIStyle::display_font(), cx, y, "砂潮边境", UIStyle::display_size(64), PAPER, 3) + 4;
    y += text_centered(c, f, cx, y, "T H E   S A N D T I D E   M A R C H", 16, PAPER_DARK) + 30;
    y += text_centered(c, f, cx, y, l.caption, 30, GOLD, 2) + 22;
    const float bw = std::min(520.0f, screen.x - 80.0f);
    const Rect2 bar(std::round(cx - bw * 0.5f), y, bw, 14);
    box(c, bar, Color(0.03f, 0.035f, 0.045f, 0.9f), PAPER_DARK, 2.0f);
    if (l.shown > 0.0) c.draw_rect({bar.x + 2, bar.y + 2, (bar.w - 4) * float(l.shown), bar.h - 4}, GOLD);
    y += bar.h + 14;
    y += text_centered(c, f, cx, y, l.percent_text, 20, PAPER_DIM) + 6;
    y += text_centered(c, f, cx, y, l.spinner, 28, CYAN) + 10;
    text_centered(c, f, cx, y, "正在读取场景与模型…", 16, PAPER_DARK);
    c.pop_modulate();
}

void HudView::draw_chat(Canvas& c, glm::vec2 screen) {
    Font& f = *font();
    // Plain text as the room sent it: names and chat are never read as markup.
    Canvas::TextStyle st;
    st.outline = 2;
    st.outline_color = Color(0, 0, 0, 0.9f);
    const float x = screen.x - 392, w = 374;
    float y = 74;
    for (const HudChat::Line& line : _hud.chat.lines()) {
        for (const Font::Line& l : f.wrap(line.text, 18, w)) {
            c.draw_text(f, {x, y + f.ascent(18)}, line.text.substr(l.begin, l.end - l.begin), 18, line.color, -1, &st);
            y += f.line_height(18);
        }
    }
}

// --- the game-over panel ---------------------------------------------------------------

Control* HudView::build_game_over(const std::string& reason) {
    if (!_modal_center) return nullptr;
    std::unique_ptr<eng::PanelContainer> panel =
        UIStyle::panel(Color(0.13f, 0.025f, 0.035f, 0.96f), UIStyle::BLOOD_DIM, 28);
    panel->set_name("game_over");
    panel->set_custom_minimum_size({std::min(600.0f, _hud.screen_size().x - 40.0f), 0.0f});
    eng::VBoxContainer* column = panel->make_child<eng::VBoxContainer>("column");
    column->add_theme_constant_override("separation", 14);
    auto centred = [column](std::unique_ptr<eng::Label> l, bool wrap) {
        l->horizontal_alignment = eng::HAlign::Center;
        if (wrap) l->set_autowrap_mode(eng::AutowrapMode::Word);
        return column->add_child(std::move(l));
    };
    centred(UIStyle::display_label(HudGameOver::HEADLINE, 32, UIStyle::BLOOD), false);
    centred(UIStyle::label(reason, 22, UIStyle::PAPER), true);
    column->add_child(UIStyle::vspace(8));
    for (const char* text : {HudGameOver::RESTART_TEXT, HudGameOver::TITLE_TEXT}) {
        std::unique_ptr<eng::Button> b = UIStyle::button(text, 24);
        b->set_name(text == HudGameOver::RESTART_TEXT ? "restart" : "title");
        b->set_custom_minimum_size({0.0f, 58.0f});
        b->focus_mode = eng::FocusMode::None;
        eng::Button* btn = column->add_child(std::move(b));
        const bool restart = text == HudGameOver::RESTART_TEXT;
        btn->pressed.connect(&_hud, [this, restart] {
            if (restart) _hud.game_over.restart(_hud);
            else _hud.game_over.to_title(_hud);
        });
    }
    return _modal_center->add_child(std::move(panel));
}

eng::Button* HudView::restart_button() const {
    eng::Node* v = _hud.game_over.is_open(_hud) ? _hud.modal.view() : nullptr;
    return v ? dynamic_cast<eng::Button*>(v->find_child("restart")) : nullptr;
}

eng::Button* HudView::title_button() const {
    eng::Node* v = _hud.game_over.is_open(_hud) ? _hud.modal.view() : nullptr;
    return v ? dynamic_cast<eng::Button*>(v->find_child("title")) : nullptr;
}
