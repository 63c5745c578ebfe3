/*
 * Runs the common life of a flat level: it sets the game state, HUD and sound to their 2D form,
 * lets the derived level build itself, then ticks and paints it. Each frame, process advances the
 * level and the online hooks, and draw_screen fits a fixed W by H canvas into the window and calls
 * the level's drawing. The drawing helpers share _canvas, which is set during draw_screen alone.
 * running gates the level's logic, input and pose sending, and exit_tree undoes the HUD changes
 * and the network connections.
 */
#include "scripts/world2d/Level2D.h"

#include <algorithm>
#include <cmath>

#include "engine/os/InputEvent.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HUD.h"
#include "scripts/online/LevelNet.h"
#include "scripts/online/Net.h"
#include "scripts/online/StoryNet.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"

namespace {

constexpr const char* HUB_SCENE = "scenes/MindHub";

}  // namespace

Level2D::Level2D(std::string name, std::string path, std::string chapter)
    : eng::Node(std::move(name)), scene_path(std::move(path)), chapter_id(std::move(chapter)) {
    // Processing stays off until _start has built the level, so process does not run on a
    // half-made one.
    set_process(false);
}

Level2D::~Level2D() = default;

// --- start and exit ----------------------------------------------------------------------

void Level2D::ready() { _start(); }

void Level2D::_start() {
    // Start-up runs once, since a second pass would connect the signals and build the level again.
    if (_started) return;
    _started = true;
    GameState* gs = GameState::get();
    // 1. No doorplate, no pause, nothing blocking; the flat view.
    if (gs) {
        // The state is set before build_level and _setup_net, because the network part reads the
        // chapter written here when it announces it.
        gs->penalty_enabled = false;
        gs->stop_doorplate();
        gs->timer_paused = false;
        gs->ui_blocking = false;
        gs->chapter = chapter_id;
        gs->current_scene_path = scene_path;
        gs->set_mode(true);
    }
    // 2. The overlay in its flat form.
    if (HUD* hud = HUD::get()) {
        hud->bind_world(this);
        hud->set_flat_look(true);
        hud->set_gameplay_visible(true);
        hud->set_actions(eng::Array());
        hud->set_timer_visible(false);
        hud->set_joystick_visible(true);
        hud->set_stamina_visible(false);
        hud->set_hint("");
    }
    // 3. The 2D sound.
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_dimension(true);
        a->set_bloodmoon(false);
        a->set_tension(0.4);
        a->set_heart_bpm(64.0);
    }
    // 4. Death.
    if (gs) gs->player_dead.connect(this, [this] { _on_dead(); });
    // 5. The camera stays on the canvas centre.
    cam = glm::vec2(W * 0.5f, H * 0.5f);
    // 6-8.
    build_level();
    _setup_net();
    // This comes last, once the level and its network hooks exist.
    set_process(true);
}

void Level2D::exit_tree() {
    if (Net* net = Net::get()) net->stop_pose_relay();
    // Each entry removes one connection made in _setup_net. The list is emptied afterwards, so
    // leaving the tree again does not disconnect twice.
    for (auto& off : _disconnects) off();
    _disconnects.clear();
    if (HUD* hud = HUD::get()) {
        hud->set_flat_look(false);
        // Another world may already have bound itself to the HUD, and its binding must not be
        // cleared from here.
        if (hud->bound_world() == this) hud->unbind_world();
        hud->set_timer_visible(true);
        hud->set_joystick_visible(true);
        hud->set_stamina_visible(false);
        hud->set_actions(eng::Array{eng::Variant("interact"), eng::Variant("jump")});
    }
    eng::Node::exit_tree();
}

// --- per frame -------------------------------------------------------------------------------

void Level2D::process(double dt) {
    // Time goes on while the level is stopped, so drawing based on t keeps moving after running
    // turns false.
    t += dt;
    if (running) process_level(dt);
    // This is not tied to running, so a stopped level can still follow the others to a new
    // chapter.
    if (net_story) StoryNet::tick(dt, [this](const std::string& ch, const std::string& path) {
        net_goto_chapter(ch, path);
    });
    _net_tick(dt);
    // The canvas is repainted every frame from the level's state (draw_screen).
}

void Level2D::draw_screen(eng::Canvas& c, glm::vec2 screen) {
    // The window position of the canvas, for mapping taps back onto it.
    const float s = std::min(screen.x / W, screen.y / H);
    // The smaller of the two window ratios is kept, so the whole canvas fits. What is left over is
    // split evenly on both sides, and to_canvas uses this same scale and rectangle for taps.
    _view_scale = s;
    _view_rect = eng::Rect2(std::round((screen.x - W * s) * 0.5f), std::round((screen.y - H * s) * 0.5f), W * s, H * s);

    c.set_layer(LAYER, eng::Canvas::Space::Virtual);
    // px and _text draw through this pointer and do nothing while it is null, so a call from
    // outside draw_screen has no effect.
    _canvas = &c;
    c.draw_rect({0.0f, 0.0f, W, H}, bg);
    draw_world();
    draw_player();
    _canvas = nullptr;
}

// The result is false even after handle_input, so the event is never reported as used up.
bool Level2D::unhandled_input(const eng::InputEvent& ev) {
    // Dropped, not kept for later, while the level is stopped or the overlay speaks.
    if (!running) return false;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return false;
    handle_input(ev);
    return false;
}

// --- drawing routines --------------------------------------------------------------------------

glm::vec2 Level2D::to_canvas(glm::vec2 p) const {
    // Before the first draw there may be no scale yet, and the point comes back unchanged. With
    // scale 2 and the canvas starting at (100, 0), window point (300, 50) becomes (100, 25).
    if (_view_scale <= 0.0f) return p;
    return (p - _view_rect.position()) / _view_scale;
}

// Positions snap down to the grid, and sizes do too but never below one step, so thin parts do not
// vanish. With step 4, x 10.5 becomes 8, width 11 becomes 8 and width 3 becomes 4. A step of zero
// or less turns snapping off.
eng::Rect2 Level2D::px_rect(const eng::Rect2& r, float step) {
    if (step <= 0.0f) return r;
    const float x = std::floor(r.x / step) * step;
    const float y = std::floor(r.y / step) * step;
    const float w = std::max(step, std::floor(r.w / step) * step);
    const float h = std::max(step, std::floor(r.h / step) * step);
    return eng::Rect2(x, y, w, h);
}

void Level2D::px(const eng::Rect2& rect, eng::Color color, float step) {
    if (_canvas) _canvas->draw_rect(px_rect(rect, step), color);
}

void Level2D::text_at(glm::vec2 pos, const std::string& s, int size, eng::Color color, Align align) {
    _text(UIStyle::font(), pos, s, size, color, align);
}

void Level2D::display_at(glm::vec2 pos, const std::string& s, int size, eng::Color color, Align align) {
    // The size is converted once here, so _text measures and draws with the same value.
    _text(UIStyle::display_font(), pos, s, UIStyle::display_size(size), color, align);
}

void Level2D::_text(const std::shared_ptr<eng::Font>& font, glm::vec2 pos, const std::string& s, int size,
                    eng::Color color, Align align) {
    if (!_canvas || !font) return;
    float x = pos.x;
    // Text is drawn from its left edge, so centred text moves left by half its width and
    // right-aligned text by all of it. Left-aligned text skips the measuring.
    if (align != Align::Left) {
        const float w = font->measure(s, size);
        x -= align == Align::Center ? w * 0.5f : w;
    }
    _canvas->draw_text(*font, {x, pos.y}, s, size, color);
}

std::vector<Level2D::PersonPart> Level2D::person_parts(glm::vec2 pos, float scale, eng::Color body, eng::Color skin,
                                                       eng::Color hair, double walk, const std::string& mood) {
    // All measures are multiples of u, which is 4 at scale 1. At rest the hair starts 26u above
    // pos.y and the legs end 2u below it, so pos marks the feet: at scale 1 that is 104 above and
    // 8 below.
    const float u = 4.0f * scale;
    float bob = 0.0f, swing = 0.0f;
    // walk is a phase in radians, and exactly 0 means standing. At the top of the sine one leg is
    // 10u long and the other 6u, while the body sits half a unit lower.
    if (walk != 0.0) {
        bob = float(std::sin(walk)) * 0.5f * u;
        swing = float(std::sin(walk)) * 2.0f * u;
    }
    const float x = pos.x;
    const float y0 = pos.y - 18.0f * u + bob;
    const eng::Color legs = body.darkened(0.25f), arms = body.darkened(0.15f);
    const eng::Color ink(0.05f, 0.05f, 0.06f, 1.0f), white(0.93f, 0.92f, 0.88f, 1.0f);
    // The order matters, since later parts cover earlier ones: hair lies over the head, and the
    // eyes and mouth are added last.
    std::vector<PersonPart> p = {
        {{x - 6 * u, y0 + 12 * u, 4 * u, 8 * u + swing}, legs},
        {{x + 2 * u, y0 + 12 * u, 4 * u, 8 * u - swing}, legs},
        {{x - 8 * u, y0 + 4 * u, 16 * u, 10 * u}, body},
        {{x - 10 * u, y0 + 5 * u, 2 * u, 7 * u}, arms},
        {{x + 8 * u, y0 + 5 * u, 2 * u, 7 * u}, arms},
        {{x - 5 * u, y0 - 7 * u, 10 * u, 11 * u}, skin},
        {{x - 6 * u, y0 - 8 * u, 12 * u, 4 * u}, hair},
        {{x - 6 * u, y0 - 4 * u, 2 * u, 4 * u}, hair},
        {{x + 4 * u, y0 - 4 * u, 2 * u, 4 * u}, hair},
    };
    // Fear gives white eyes with small pupils, and any other mood gets two flat dark strips.
    if (mood == "fear") {
        p.push_back({{x - 3 * u, y0 - 3 * u, 2 * u, 2 * u}, white});
        p.push_back({{x + 2 * u, y0 - 3 * u, 2 * u, 2 * u}, white});
        p.push_back({{x - 3 * u, y0 - 2 * u, u, u}, ink});
        p.push_back({{x + 3 * u, y0 - 2 * u, u, u}, ink});
    } else {
        p.push_back({{x - 3 * u, y0 - 2 * u, 2 * u, u}, ink});
        p.push_back({{x + 2 * u, y0 - 2 * u, 2 * u, u}, ink});
    }
    p.push_back({{x - u, y0 + u, 3 * u, u}, skin.darkened(0.4f)});
    return p;
}

void Level2D::draw_person(glm::vec2 pos, float scale, eng::Color body, eng::Color skin, eng::Color hair, double walk,
                          const std::string& mood) {
    // The grid step stays 4 whatever the scale. At scale 1 one unit fills one cell, and at smaller
    // scales the parts are coarsened to whole cells.
    for (const PersonPart& part : person_parts(pos, scale, body, skin, hair, walk, mood)) px(part.rect, part.color, 4.0f);
}

void Level2D::flash_screen(eng::Color color, double alpha) {
    if (HUD* hud = HUD::get()) hud->flash(color, alpha, 0.5);
}

// --- leaving -------------------------------------------------------------------------------------

void Level2D::go_hub(const eng::Dict& payload) {
    GameState* gs = GameState::get();
    if (!gs) return;
    // The chapter is written first, so saving and the scene request both run with this level's
    // chapter in the state.
    gs->chapter = chapter_id;
    gs->save_game("mind");
    gs->request_scene(HUB_SCENE, payload, true);
}

void Level2D::_on_dead() {
    // This stops the level's logic, input and pose sending, while draw_screen goes on painting
    // behind the game-over panel.
    running = false;
    if (HUD* hud = HUD::get()) hud->show_game_over("你的心脏停在了心魔副本里。");
}

// --- online hooks (idle while online play is off) --------------------------------------------------

void Level2D::_setup_net() {
    net_story = false;
    GameState* gs = GameState::get();
    Net* net = Net::get();
    // With no players in the room the level is offline. Any relay and extra pose data left from an
    // earlier level are cleared, so they do not carry over.
    if (!gs || gs->net_room_players.empty()) {
        if (net) {
            net->stop_pose_relay();
            net->set_pose_extra(eng::Dict());
        }
        return;
    }
    if (!net) return;
    if (gs->net_in_game || net->want_join) {
        gs->net_in_game = true;
        net->mark_in_game();
    }
    // Read after net_in_game is settled above, so the answer reflects the joined state.
    net_story = gs->net_story_enabled();
    if (net_story) {
        StoryNet::begin(scene_path);
        const eng::Connection c = net->custom_message.connect(
            this, [this](const std::string& pid, const eng::Dict& msg) { _on_net_story_msg(pid, msg); });
        // The connection is captured by value, so the closure can still remove it in exit_tree
        // after this function has returned.
        _disconnects.push_back([net, c] { net->custom_message.disconnect(c); });
        net->announce_chapter(net->nickname, gs->chapter);
    }
    if (HUD* hud = HUD::get()) hud->setup_net_chat();
    const eng::Connection c = net->chat_line.connect(
        this, [this](const std::string& text, const std::string& kind) { _on_net_chat_line(text, kind); });
    _disconnects.push_back([net, c] { net->chat_line.disconnect(c); });
    net->start_pose_relay();
}

void Level2D::_net_tick(double) {
    const GameState* gs = GameState::get();
    if (!gs || gs->net_room_players.empty() || !running) return;
    Net* net = Net::get();
    if (!net) return;
    if (net_story) {
        // In story mode the pose also carries the chapter and the canvas position, so the
        // receiving side can tell which chapter it belongs to.
        net->set_pose_extra(eng::Dict{{"story", gs->chapter},
                                      {"position", eng::Array{eng::Variant(double(player_pos.x)),
                                                              eng::Variant(double(player_pos.y))}},
                                      {"yaw", 0.0}});
    }
    // The canvas is laid onto the ground plane: a player at (120, 80) is sent as (120, 0, 80),
    // with yaw 0.
    net->tick_pose(glm::vec3(player_pos.x, 0.0f, player_pos.y), 0.0);
}

void Level2D::_on_net_story_msg(const std::string& peer_id, const eng::Dict& payload) {
    LevelNet::note_peer_story(_peer_story, peer_id, payload);
}

void Level2D::_on_net_chat_line(const std::string& text, const std::string& kind) {
    if (HUD* hud = HUD::get()) hud->net_chat_line(text, LevelNet::chat_color(kind));
}

void Level2D::net_goto_chapter(const std::string& chapter, const std::string& path) {
    // Empty or unregistered paths are dropped before any state is touched, so a bad message cannot
    // change the chapter.
    if (path.empty() || !SceneRegistry::has(path)) return;
    GameState* gs = GameState::get();
    if (!gs) return;
    // Progress is committed by the story's owner alone, while the others just follow.
    if (StoryNet::is_owner()) gs->net_commit_progress(chapter, path);
    gs->chapter = chapter;
    if (!gs->net_room_players.empty()) {
        // The announcement goes out before the scene request, and the request then names the
        // chapter on the loading screen. With no players in the room, the plain request below is
        // used.
        if (Net* net = Net::get()) net->announce_chapter(net->nickname, chapter);
        gs->request_scene(path, ScenePayload{{"loading", "联机 · " + NetMaps::chapter_label(chapter)}});
        return;
    }
    gs->request_scene(path);
}

bool Level2D::net_hold_transition(const std::string& next_chapter, const std::string& next_scene) {
    // False means the level may change scene at once, which is the answer whenever story play is
    // off or not live.
    if (!net_story || !StoryNet::is_live()) return false;
    return StoryNet::should_hold(next_chapter, next_scene);
}
