#pragma once
// What the overlay draws. Every frame the view reads the pieces' state and
// records the whole overlay on the canvas at layer 20, bottom to top: the
// gameplay layer (its widget slots, the hurt edge and arrow), the toast
// column, the flash, the modal layer with its panel, the black cover, the
// loading screen and the room chat. The widgets of the other pieces (the
// dialogue box, rule cards, action buttons, status widgets, the layout
// editor, the pause panel) draw into their slots through `slot_drawers`.
//
// Everything is measured and recorded without GL, so layout, hit tests and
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

class HUD;

class HudView {
public:
    static constexpr const char* BACKDROP = "assets/ui/title_bloodmoon.png";

    // Where another piece draws, in the overlay's stacking order.
    enum class Slot { Gameplay, Modal, Pause, LayoutEditor };
    using Drawer = std::function<void(eng::Canvas&, glm::vec2 screen)>;

    explicit HudView(HUD& hud);
    ~HudView();
    void build();
    void update(double dt);
    void toast_added() {}
    // The look layer is fed from the pointer events that no control took.
    bool has_look_layer() const { return false; }

    // Records the overlay on the canvas (layer 20) for a screen of that size.
    void draw(eng::Canvas& canvas, glm::vec2 screen);
    void add_slot_drawer(Slot slot, Drawer d) { _drawers.push_back({slot, std::move(d)}); }

    // A pointer press on the modal layer: the open panel's buttons.
    // Returns true: the layer takes every press.
    bool modal_press(glm::vec2 pos);
    // The game-over panel's button rectangles as last laid out.
    eng::Rect2 restart_button() const { return _restart_rect; }
    eng::Rect2 title_button() const { return _title_rect; }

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

private:
    struct SlotDrawer {
        Slot slot;
        Drawer draw;
    };
    void draw_slots(eng::Canvas& c, glm::vec2 screen, Slot slot);
    void draw_hurt(eng::Canvas& c, glm::vec2 screen);
    void draw_toasts(eng::Canvas& c, glm::vec2 screen);
    void draw_modal(eng::Canvas& c, glm::vec2 screen);
    void draw_game_over(eng::Canvas& c, glm::vec2 screen);
    void draw_chapter_card(eng::Canvas& c, glm::vec2 screen);
    void draw_loading(eng::Canvas& c, glm::vec2 screen);
    void draw_chat(eng::Canvas& c, glm::vec2 screen);

    HUD& _hud;
    std::vector<SlotDrawer> _drawers;
    std::unique_ptr<eng::Texture> _edge;  // the hurt effect's red rim
    eng::Rect2 _restart_rect, _title_rect;
};
