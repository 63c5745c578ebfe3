#pragma once
// The base of every flat level (the mind-trial hub and its trials, the
// punishment run, the werewolf game). Everything a flat level shows is
// painted every frame on the fixed 1280 × 720 canvas, y down, which the
// window scales to fit.
//
// When the level starts, the frame puts the game state, the overlay and the
// sound into their flat-level form (no doorplate, no action buttons, the
// flat film look, the 2D sound), then lets the level build itself
// (build_level), so the level's own settings win. Every frame it advances
// `t`, runs process_level while `running`, keeps the online hooks (idle
// while online play is off) and the level repaints (draw_world, then
// draw_player, over the `bg` fill). Input the overlay did not take reaches
// handle_input while `running` and the overlay is not busy. The frame also
// offers the grid-snapped drawing routines every level's pixels are made
// of, the screen flash, the way back to the hub and the answer to death.
// When the level is freed it hands the overlay back in its 3D form.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/core/Variant.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/hud/HudWorld.h"

namespace eng {
class Canvas;
class Font;
struct InputEvent;
}  // namespace eng

class Level2D : public eng::Node, public HudWorld, public CanvasScreen, public StoryHooks {
public:
    static constexpr float W = 1280.0f;
    static constexpr float H = 720.0f;
    // The canvas layer the level paints on (below the overlay at 20).
    static constexpr int LAYER = 1;

    enum class Align { Left, Center, Right };

    // One grid rectangle of the person figure, in drawing order.
    struct PersonPart {
        eng::Rect2 rect;
        eng::Color color;
    };

    Level2D(std::string name, std::string scene_path, std::string chapter = "mind");
    ~Level2D() override;

    void ready() override;
    void exit_tree() override;
    void process(double dt) override;
    bool unhandled_input(const eng::InputEvent& ev) override;
    void draw_screen(eng::Canvas& canvas, glm::vec2 screen) override;
    // Ready while no scripted beat holds the level.
    bool offers_story_ready() const override { return true; }
    bool story_ready() const override { return running; }

    // --- hooks a level overrides ---------------------------------------------------
    virtual void build_level() {}
    virtual void draw_world() {}
    virtual void draw_player() {}
    virtual void process_level(double /*delta*/) {}
    // An event the overlay did not take, while running and not busy.
    virtual void handle_input(const eng::InputEvent& /*ev*/) {}

    // --- routines for levels -------------------------------------------------------
    // A point in view coordinates (a tap from the overlay's screen_tapped)
    // on the canvas; unchanged before the level was ever drawn.
    glm::vec2 to_canvas(glm::vec2 viewport_pos) const;
    // The rectangle `px` draws: left and top floored to multiples of `step`,
    // width and height floored to multiples of it, at least one step.
    static eng::Rect2 px_rect(const eng::Rect2& rect, float step = 4.0f);
    void px(const eng::Rect2& rect, eng::Color color, float step = 4.0f);
    // Text with the start of its baseline at `pos` (centred on pos.x, or
    // ending there), in the shared font; no width limit.
    void text_at(glm::vec2 pos, const std::string& s, int size, eng::Color color, Align align = Align::Left);
    // A display line (a title) the same way, in the pixel face at the size
    // nearest `size` that its grid draws evenly.
    void display_at(glm::vec2 pos, const std::string& s, int size, eng::Color color, Align align = Align::Center);
    // The blocky pixel figure standing on `pos`; about 112 px tall at scale 1.
    void draw_person(glm::vec2 pos, float scale, eng::Color body, eng::Color skin, eng::Color hair,
                     double walk = 0.0, const std::string& mood = "normal");
    static std::vector<PersonPart> person_parts(glm::vec2 pos, float scale, eng::Color body, eng::Color skin,
                                                eng::Color hair, double walk = 0.0,
                                                const std::string& mood = "normal");
    // A full-screen flash through the overlay, up to `alpha` over 0.5 s.
    void flash_screen(eng::Color color, double alpha = 0.4);
    // Back to the hub: saves the chapter "mind" and asks for the hub with the payload.
    void go_hub(const eng::Dict& payload = eng::Dict());
    // Moves the story on to a chapter scene (nothing for an empty or unknown path).
    void net_goto_chapter(const std::string& chapter, const std::string& path);
    // Whether the shared online story holds the exit the level is about to make.
    bool net_hold_transition(const std::string& next_chapter, const std::string& next_scene);
    // The canvas while the level repaints (draw_world, draw_player), else null.
    eng::Canvas* canvas() const { return _canvas; }

    // --- handlers ----------------------------------------------------------------------
    virtual void _on_dead();
    void _on_net_story_msg(const std::string& peer_id, const eng::Dict& payload);
    void _on_net_chat_line(const std::string& text, const std::string& kind);

    // --- fields --------------------------------------------------------------------------
    const std::string scene_path;
    eng::Color bg{0.03f, 0.03f, 0.045f, 1.0f};
    std::string chapter_id;
    double t = 0.0;
    glm::vec2 player_pos{300.0f, 560.0f};
    bool running = true;
    // The 2D camera's centre: the canvas centre.
    glm::vec2 cam{W * 0.5f, H * 0.5f};
    bool net_story = false;
    eng::Dict _peer_story;

private:
    void _start();
    void _setup_net();
    void _net_tick(double delta);
    void _text(const std::shared_ptr<eng::Font>& font, glm::vec2 pos, const std::string& s, int size,
               eng::Color color, Align align);

    bool _started = false;
    eng::Canvas* _canvas = nullptr;
    // Where the canvas lay in the window when last drawn (scale 0: never drawn).
    eng::Rect2 _view_rect;
    float _view_scale = 0.0f;
    std::vector<std::function<void()>> _disconnects;
};
