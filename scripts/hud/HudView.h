#pragma once
// What the overlay draws: its control tree on canvas layer 20, built once
// when the overlay is ready. Children of the full-screen root, bottom to top:
//   gameplay       the look layer, then one slot per widget of the other
//                  pieces (joystick, doorplate, vitals, rule-book button,
//                  clock, wave line, minimap, crosshair, boss bar, fragment
//                  row, pause button, action buttons, mirror button, pickup
//                  panel), the hurt edge and arrow, then the slots of the
//                  hide-exit button, prompt and hint lines, dialogue panel,
//                  film look and item bar
//   toasts, flash, modal_layer (with the holder `modal_center`), the pause
//   panel slot, the layout editor slot, fade_rect, loading, chat.
// The pieces of this frame draw themselves from their state; the other
// pieces add their controls under their slot (`slot(name)`).
//
// Everything is laid out and recorded without GL, so layout, hit tests and
// the draw-call count are checked headless.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"

namespace eng {
class Canvas;
class Font;
class Texture;
}  // namespace eng

class BossBar;
class Crosshair;
class DoorplateWidget;
class HUD;
class HudDrawn;
class VitalsWidget;

namespace eng {
class Button;
class CanvasLayer;
class Control;
class LineEdit;
}  // namespace eng

class HudView {
public:
    static constexpr const char* BACKDROP = "assets/ui/title_bloodmoon.png";

    // The slots of the gameplay layer, in drawing order ("hurt" is this
    // frame's own), and the overlay-wide slots.
    static const std::vector<std::string>& gameplay_slots();

    explicit HudView(HUD& hud);
    ~HudView();
    void build();
    void update(double dt);
    // Brings visibility and pointer filters up to date with the pieces' state.
    void sync();
    // Sizes the root to the overlay's layout space and scales it to the window.
    void fit_root();
    // Where a control of the overlay stands in its layout space (the
    // window's pixels divided by the overlay's scale).
    eng::Rect2 layout_rect(const eng::Control& c) const;
    void toast_added() {}
    // Whether the look layer is a control that the interface routes to.
    bool has_look_layer() const;

    // A named slot: a full-screen holder that lets the pointer through,
    // for another piece's controls. Null for an unknown name.
    eng::Control* slot(const std::string& name) const;
    eng::CanvasLayer* layer() const { return _layer; }
    eng::Control* root() const { return _root; }
    eng::Control* gameplay() const { return _gameplay; }
    eng::Control* modal_layer() const;
    eng::Control* modal_center() const { return _modal_center; }
    eng::Control* look_layer() const;
    eng::LineEdit* chat_entry() const { return _chat_entry; }
    eng::Button* chat_button() const { return _chat_button; }

    // The frame's own controls in the gameplay layer: the four status
    // widgets, the pause button "Ⅱ", the hide-exit button "出去" and the
    // rule-book button (built, never shown).
    DoorplateWidget* doorplate() const { return _doorplate; }
    VitalsWidget* vitals() const { return _vitals; }
    BossBar* boss_bar() const { return _boss_bar; }
    Crosshair* crosshair() const { return _crosshair; }
    eng::Button* pause_button() const { return _pause_button; }
    eng::Button* hide_exit_button() const { return _hide_exit; }
    eng::Button* rulebook_button() const { return _rulebook_button; }
    // "规则册 [R]  已收录 %d" with the number of visible collected rules.
    void refresh_rulebook_text();

    // The game-over panel in the modal holder: headline, reason and its two
    // buttons. Returns the panel (the slot frees it when it closes).
    eng::Control* build_game_over(const std::string& reason);
    // The open game-over panel's buttons, or null.
    eng::Button* restart_button() const;
    eng::Button* title_button() const;

    // The shared font of the overlay (the pixel font, else the system's).
    static std::shared_ptr<eng::Font> font();
    // The backdrop of the loading screen and the title, drawn to cover the
    // screen with its aspect kept.
    static std::shared_ptr<eng::Texture> backdrop();
    static eng::Rect2 cover_rect(glm::vec2 picture, glm::vec2 screen);

    // Text helpers shared with the title screen.
    static float text_centered(eng::Canvas& c, eng::Font& f, float cx, float top, const std::string& text, int size,
                               eng::Color color, int outline = 0);
    static void box(eng::Canvas& c, const eng::Rect2& r, eng::Color fill, eng::Color border, float width = 2.0f);
    // Where each standing toast's panel is drawn, oldest first: a column at
    // the first of a few places (below the top centre, above it, the left
    // under the doorplate, the right, the bottom) that keeps clear of what
    // the screen shows there (`toast_keep_out`); in a 3D level's flat view
    // the left comes first, off the middle where the level's writing runs.
    // The column stays where it stands while that place stays clear.
    std::vector<eng::Rect2> toast_rects(glm::vec2 screen) const;
    // What toasts keep off, in the overlay's layout space: every control
    // drawn with something on it (words, a button, a picture, a panel, a
    // widget) smaller than half the screen, on every layer, leaving out what
    // a dim drawn after it covers.
    std::vector<eng::Rect2> toast_keep_out(glm::vec2 screen) const;
    // What a 3D level's flat-view letters keep off, in window pixels: the
    // gameplay layer's drawn controls, and the bands the prompt row and the
    // hint line come up in (kept free whether they show or not, so the
    // letters do not jump when a prompt comes).
    std::vector<eng::Rect2> flat_keep_out(glm::vec2 window) const;
    // A toast's lines: wrapped to fit `width` less its padding.
    std::vector<std::string> toast_lines(const std::string& text, float width) const;
    static constexpr int TOAST_SIZE = 22;
    static constexpr float TOAST_PAD_X = 20, TOAST_PAD_Y = 10, TOAST_GAP = 8;
    static constexpr float TOAST_MAX_W = 720.0f, TOAST_SIDE_W = 420.0f;

private:
    eng::Control* add_slot(eng::Control* parent, const std::string& name);
    HudDrawn* add_drawn(eng::Control* parent, const std::string& name);
    void draw_hurt(eng::Canvas& c, glm::vec2 screen);
    void draw_toasts(eng::Canvas& c, glm::vec2 screen);
    void draw_modal(eng::Canvas& c, glm::vec2 screen);
    void draw_chapter_card(eng::Canvas& c, glm::vec2 screen);
    void draw_loading(eng::Canvas& c, glm::vec2 screen);
    void draw_chat(eng::Canvas& c, glm::vec2 screen);

    HUD& _hud;
    eng::CanvasLayer* _layer = nullptr;
    eng::Control* _root = nullptr;
    eng::Control* _gameplay = nullptr;
    eng::Control* _modal_center = nullptr;
    void build_chat_controls();
    void sync_chat();
    void build_frame_controls();
    void place_pause_button(bool beside_chat);

    HudDrawn *_look = nullptr, *_modal = nullptr, *_fade = nullptr, *_loading = nullptr, *_chat = nullptr;
    // The chat's entry field and button, built with the room chat.
    eng::LineEdit* _chat_entry = nullptr;
    eng::Button* _chat_button = nullptr;
    DoorplateWidget* _doorplate = nullptr;
    VitalsWidget* _vitals = nullptr;
    BossBar* _boss_bar = nullptr;
    Crosshair* _crosshair = nullptr;
    eng::Button* _pause_button = nullptr;
    eng::Button* _hide_exit = nullptr;
    eng::Button* _rulebook_button = nullptr;
    bool _pause_beside_chat = false;
    // Where the toast column stands now (an index into its places).
    mutable int _toast_spot = -1;
    mutable bool _toast_flat = false;
    std::vector<std::pair<std::string, eng::Control*>> _slots;
    std::unique_ptr<eng::Texture> _edge;  // the hurt effect's red rim

};
