/*
 * Starts a level, runs its frames and takes its bindings off again when it leaves the tree. On
 * entry the HUD and game state are bound first, then build_scene runs, then the tagged objects,
 * the view and the online part are set up on what it built. Each frame the drag goes to the
 * player, and a target is picked from the registered entries into current_interact, which a later
 * button press acts on. A switch of view goes through the game state's mode signal and comes back
 * to _switch_view. The pickup list and the choice made from it are tied together by entry serials,
 * since the registry can shrink in between.
 */
#include "scripts/world/WorldBase.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/audio/AudioServer.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Environment.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Spirit3D.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/ModeFX.h"
#include "scripts/kit3d/Build.h"
#include "scripts/online/LevelNet.h"
#include "scripts/online/Net.h"
#include "scripts/world/NetPeers.h"
#include "scripts/online/StoryNet.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "scripts/world/FlatLabels.h"
#include "scripts/world/FlatMarks.h"
#include "scripts/world/Vision.h"

namespace {

void toast(const std::string& text, eng::Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

// Connects a handler to a signal and remembers how to take it off again.
template <class... A, class F>
void hook(std::vector<std::function<void()>>& list, eng::Signal<A...>& sig, const eng::Node* owner, F fn) {
    // The stored closure holds the signal by reference and the connection by value, so the list
    // has to be run while the signal still exists.
    const eng::Connection c = sig.connect(owner, std::move(fn));
    list.push_back([&sig, c] { sig.disconnect(c); });
}

}  // namespace

WorldBase::WorldBase(std::string name, std::string path) : eng::Node3D(std::move(name)), scene_path(std::move(path)) {
    // Frames stay off until _start has built the level, so process never meets a half-made one.
    set_process(false);
}

WorldBase::~WorldBase() = default;

// --- start and exit --------------------------------------------------------------------

void WorldBase::ready() { _start(); }

void WorldBase::_start() {
    // exit_tree leaves this flag set, so the set-up below is not repeated if ready runs again on
    // the same object.
    if (started) return;
    started = true;
    GameState* gs = GameState::get();
    HUD* hud = HUD::get();

    // 1-2.
    if (gs) {
        gs->penalty_enabled = true;
        gs->current_scene_path = scene_path;
    }
    // 3-4.
    if (hud) {
        // Bound before build_scene, so a chapter can already use the HUD with this level as its
        // world while it builds.
        hud->bind_world(this);
        hud->set_flat_look(false);
        hud->set_stamina_visible(true);
        hook(_hud_disconnects, hud->interact_pressed, this, [this] { _on_interact_pressed(); });
        hook(_hud_disconnects, hud->pickup_chosen, this, [this](int i) { _on_pickup_chosen(i); });
        hook(_hud_disconnects, hud->jump_pressed, this, [this] { _on_jump_pressed(); });
        hook(_hud_disconnects, hud->crouch_pressed, this, [this] { _on_crouch_pressed(); });
        hook(_hud_disconnects, hud->aim_changed, this, [this](bool on) { _on_aim_changed(on); });
        hook(_hud_disconnects, hud->cola_pressed, this, [this] { _on_cola_pressed(); });
    }
    // 5.
    if (gs) {
        // The view follows the game state: try_toggle_mode and lock_mode only call set_mode, and
        // the camera, buttons and light change when this signal arrives.
        gs->mode_changed.connect(this, [this](bool is_2d) { _on_mode_changed(is_2d); });
        gs->timer_zero.connect(this, [this] { _on_timer_zero(); });
        gs->player_dead.connect(this, [this] { _on_player_dead(); });
    }
    // 6-8.
    _make_environment();
    flat_marks = add_child(std::make_unique<FlatMarks>(this));
    flat_labels = add_child(std::make_unique<FlatLabels>(this));
    // The flat view's letters keep off the overlay and off what the player may use.
    flat_labels->keep_out = [](glm::vec2 screen) {
        const HUD* h = HUD::get();
        return h && h->view() ? h->view()->flat_keep_out(screen) : std::vector<eng::Rect2>();
    };
    // The callback yields world boxes: the mesh bounds of each live, visible interactable, and for
    // the player a box 0.7 m square and 1.8 m high standing on its feet. Capturing this is sound
    // because the labels are a child of the level.
    flat_labels->things = [this] {
        std::vector<eng::Aabb> out;
        for (const InteractEntry& e : interactables)
            if (const eng::Node3D* n = e.node.get(); e.node_alive() && n->is_visible_in_tree())
                if (eng::Aabb b = FlatLabels::mesh_bounds(n); !b.empty()) out.push_back(b);
        if (player) {
            const glm::vec3 p = player->global_position();
            out.push_back(eng::Aabb(p - glm::vec3(0.35f, 0.0f, 0.35f), p + glm::vec3(0.35f, 1.8f, 0.35f)));
        }
        return out;
    };
    build_scene();
    // A chapter may spawn its own player in build_scene; only when it has not does one appear at
    // the origin, so the code after this can count on a player.
    if (!player) spawn_player(glm::vec3(0.0f), 0.0);
    // 9-10.
    collect_vision();
    // Read after build_scene, since a chapter that calls lock_mode there may have sent the game
    // back to 3D.
    const bool is_2d = gs && gs->is_2d;
    // A start in 3D makes no switch here, so on_dimension_changed is not called from this line
    // then. The overhead light needs none: it was made hidden with no energy.
    if (is_2d) _switch_view(true, true);
    // 11-12.
    if (hud) hud->set_mirror_mode_visible(true);
    if (ModeFX* fx = ModeFX::get()) fx->set_2d(is_2d, true);
    // 13-14.
    set_process(true);
    _net_setup();
}

// The HUD clean-up reads hiding_now, drinking and the player's crouch, so it comes before those
// flags are cleared. The base class's exit runs last, after the level has let go of its signals.
void WorldBase::exit_tree() {
    HUD* hud = HUD::get();
    if (hud) hud->set_mirror_mode_visible(false);
    // A hide or a drink this level began ends with it; its routines are gone.
    if (hud && hiding_now) hud->show_hide_exit(false);
    if (hud && drinking) hud->drink_end();
    // A crouch is this level's player's; the next scene starts standing.
    if (hud && player && player->crouching) hud->set_crouch(false);
    hiding_now = false;
    drinking = false;
    if (Net* net = Net::get()) net->stop_pose_relay();
    GameState* gs = GameState::get();
    if (gs) gs->net_chat_enabled = false;
    for (auto& off : _hud_disconnects) off();
    _hud_disconnects.clear();
    // Only this level's own binding is undone; a HUD that is already bound to another world keeps
    // it.
    if (hud && hud->bound_world() == this) hud->unbind_world();
    if (gs) {
        gs->running = false;
        gs->lantern_lit = false;
        gs->doorplate_held = false;
    }
    _net_release();
    eng::Node3D::exit_tree();
}

// Each call makes a new environment, so the per-frame blend of one level cannot change the one
// another level starts from.
std::shared_ptr<eng::Environment> WorldBase::make_environment() {
    auto env = std::make_shared<eng::Environment>();
    env->background = eng::Environment::Background::Color;
    env->background_color = eng::Color(0.012f, 0.014f, 0.02f, 1.0f);
    env->ambient_color = eng::Color(0.22f, 0.25f, 0.33f, 1.0f);
    // This and the fog density below equal the 3D targets of _blend_environment at full daylight
    // with a fog factor of 1 (0.55 × 1.0 and 0.035), so such a level starts without a drift in its
    // light.
    env->ambient_energy = 0.55f;
    env->tonemap = eng::Environment::ToneMap::Filmic;
    env->fog_enabled = true;
    env->fog_color = eng::Color(0.03f, 0.035f, 0.05f, 1.0f);
    env->fog_density = 0.035f;
    env->fog_sky_affect = 0.0f;
    env->glow_enabled = true;
    env->glow_intensity = 0.55f;
    env->glow_bloom = 0.15f;
    env->adjustments_enabled = true;
    env->contrast = 1.08f;
    return env;
}

void WorldBase::_make_environment() {
    // The level keeps its own pointer to the resource, because _blend_environment writes to it
    // directly each frame.
    env_resource = make_environment();
    world_environment = make_child<eng::WorldEnvironment>("WorldEnvironment", env_resource);
    pixel_light = make_child<eng::DirectionalLight3D>("PixelLight");
    pixel_light->set_rotation(glm::vec3(glm::radians(-64.0f), glm::radians(18.0f), 0.0f));
    pixel_light->color = eng::Color(0.72f, 0.82f, 0.88f, 1.0f);
    // Dark and hidden until _switch_view turns it on for the flat view, where it gets
    // PIXEL_LIGHT_2D.
    pixel_light->energy = 0.0f;
    pixel_light->shadow_enabled = false;
    pixel_light->hide();
}

// --- per frame ---------------------------------------------------------------------------

bool WorldBase::_holds_doorplate() const {
    const HUD* hud = HUD::get();
    return hud && hud->is_busy();
}

void WorldBase::process(double dt) {
    // Counted down before the test for a player and stopped at 0, which is the value
    // try_toggle_mode waits for.
    mode_cooldown = std::max(0.0, mode_cooldown - dt);
    if (GameState* gs = GameState::get()) gs->doorplate_held = _holds_doorplate();
    if (!player) return;
    _net_tick(dt);
    if (HUD* hud = HUD::get()) {
        // The drag is spent before _choose_target runs, so that the target is picked after the
        // player has turned.
        const glm::vec2 look = hud->take_look();
        if (look.x != 0.0f || look.y != 0.0f) player->apply_look(look);
    }
    _tell_world_words();
    _choose_target();
    _blend_environment();
    // Positional sounds (the monster's alarm) are heard from the player's view.
    if (player->camera) {
        const eng::Camera3D& cam = *player->camera;
        eng::AudioServer::set_listener(cam.global_position(), cam.forward(), cam.up());
    }
}

void WorldBase::_tell_world_words() {
    HUD* hud = HUD::get();
    if (!hud) return;
    // The list is handed over even when it stays empty, as in the flat view or without a camera,
    // so the overlay does not keep the places of signs from an earlier frame.
    std::vector<eng::Rect2> words;
    const GameState* gs = GameState::get();
    eng::Camera3D* cam = player ? player->camera : nullptr;
    // The flat view letters its signs itself, clear of the overlay.
    if (cam && !(gs && gs->is_2d) && tree()) {
        const glm::vec2 win = hud->window_size();
        const float k = hud->ui_scale();
        const glm::vec3 eye = cam->global_position();
        std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(tree());
        std::vector<eng::Label3D*> labels;
        // Goes through the level's whole subtree, so labels at any depth are found, including
        // those under figures or holders added since the last frame.
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (auto* l = dynamic_cast<eng::Label3D*>(n)) labels.push_back(l);
            for (const eng::NodePtr& c : n->children()) walk(c.get());
        };
        walk(this);
        for (eng::Label3D* l : labels) {
            if (!l->show_mesh || l->text.empty() || !l->is_visible_in_tree()) continue;
            const glm::vec3 at = l->global_position();
            const float far = glm::length(at - eye);
            if (far > WORDS_FAR) continue;
            const eng::Rect2 r = FlatLabels::seen_in_3d(*l, *cam, win);
            // The least height is in layout units and grows with the overlay's scale: at k = 1.5 a
            // sign must be 18 window pixels tall. Signs wholly outside the window are dropped as
            // well.
            if (r.h < WORDS_MIN_PX * k || r.x + r.w < 0.0f || r.x > win.x || r.y + r.h < 0.0f || r.y > win.y) continue;
            // A label drawn without a depth test shows through walls, so no ray is cast for it.
            if (!l->no_depth_test && space) {
                const eng::PhysicsSpace::RayResult hit = space->ray(eye, at, 1u);
                // A hit counts as a cover only when it lies over 0.3 m short of the sign, so the
                // wall a sign hangs on does not hide it. For a sign 10 m off, a hit at 9.8 m
                // leaves it in the list and one at 9.5 m takes it out.
                if (hit.hit && glm::length(hit.position - eye) < far - 0.3f) continue;
            }
            // From window pixels to the overlay's layout units: at k = 1.5 a left edge at 300
            // becomes 200.
            words.emplace_back(r.x / k, r.y / k, r.w / k, r.h / k);
        }
    }
    hud->set_world_words(std::move(words));
}

int WorldBase::pick_target(glm::vec3 feet, glm::vec3 cam_pos, glm::vec3 fwd, bool is_2d) const {
    int best = -1;
    double best_score = -999.0;
    for (size_t i = 0; i < interactables.size(); ++i) {
        const InteractEntry& e = interactables[i];
        if (!e.node_alive()) continue;
        const glm::vec3 tp = e.target_point();
        if (!in_height_window(tp, feet) || !_offers_interact(e, feet)) continue;
        const double d = glm::length(tp - feet);
        // The reach is measured from the feet in all three axes in both views, so height still
        // uses up reach in the flat view even though the score there ignores it.
        if (d > e.dist) continue;
        double score;
        if (is_2d) {
            // Seen from above nothing shows how high a thing is: the nearest
            // is the nearest over the floor (a phone lifted to eye height
            // does not lose to a can lying beside it).
            score = -double(glm::length(glm::vec2(tp.x - feet.x, tp.z - feet.z)));
        } else {
            const glm::vec3 t = tp - cam_pos;
            const double along = glm::dot(fwd, t);
            // Drops what is behind the camera or less than 15 cm ahead of it. The length along the
            // view is right only for an fwd of length 1.
            if (along <= 0.15) continue;
            const double perp = glm::length(t - float(along) * fwd);
            // The allowed offset from the line of sight is 0.62 m up close and widens with
            // distance from about 1.5 m on: at 1 m ahead it is 0.62 m, at 3 m it is 1.26 m.
            if (perp > std::max(0.62, 0.42 * along)) continue;
            // Aim counts most, then priority, then nearness. With prio 1, a thing 2 m ahead scores
            // 2.5 dead centre and 0.7 when 0.3 m off the line; one point of priority makes up for
            // 0.5 m of offset. The flat view does not use prio.
            score = -6.0 * perp - 0.25 * along + 3.0 * e.prio;
        }
        // The comparison is strict, so of two equal scores the entry registered first wins.
        if (score > best_score) {
            best_score = score;
            best = int(i);
        }
    }
    return best;
}

bool WorldBase::_hiding() const {
    const HUD* hud = HUD::get();
    return hud && hud->hide_exit_visible;
}

void WorldBase::_choose_target() {
    HUD* hud = HUD::get();
    const bool busy = hud && hud->is_busy();
    if (busy || !player || _hiding()) {
        if (hud) hud->clear_prompt();
        // With no current target a press of the interact button does nothing, so nothing can be
        // used from behind a panel or out of a hiding place.
        current_interact.reset();
        return;
    }
    const GameState* gs = GameState::get();
    const bool is_2d = gs && gs->is_2d;
    const glm::vec3 feet = player->global_position();
    // Without a camera the 3D choice falls back to looking along -z from the feet.
    glm::vec3 cam_pos = feet, fwd(0.0f, 0.0f, -1.0f);
    if (player->camera) {
        cam_pos = player->camera->global_position();
        fwd = player->camera->forward();
    }

    const int best = pick_target(feet, cam_pos, fwd, is_2d);
    bool any_gone = false;
    for (const InteractEntry& e : interactables) any_gone = any_gone || !e.node_alive();
    std::optional<InteractEntry> winner;
    // Copied out before the dead entries are erased, because erasing moves the later ones up: with
    // entry 1 gone, index 3 would name what used to be entry 4.
    if (best >= 0) winner = interactables[size_t(best)];
    if (any_gone) std::erase_if(interactables, [](const InteractEntry& e) { return !e.node_alive(); });

    if (!winner) {
        current_interact.reset();
        if (hud) {
            hud->clear_prompt();
            // The label is changed back only when it still shows the talk word, so a different
            // label set elsewhere is left alone.
            if (hud->interact_label == "对话") hud->set_interact_label("查看");
        }
        return;
    }
    current_interact = std::move(winner);
    if (hud) {
        hud->set_prompt(current_interact->prompt, current_interact->talk);
        // The row keeps off the thing it names: seen from above, the whole
        // of it from its base up; in 3D, the point looked at.
        const eng::Node3D* n = current_interact->node.get();
        eng::Camera3D* cam = player->camera;
        const glm::vec3 tp = current_interact->target_point();
        // A point behind the camera has no meaningful place on the screen, so the row then gets no
        // target to keep clear of.
        if (n && cam && glm::dot(cam->forward(), tp - cam->global_position()) > 0.0f) {
            // Window pixels, then the overlay's layout space the row is placed in.
            const glm::vec2 win = hud->window_size();
            const float k = hud->ui_scale();
            const glm::vec2 top = cam->unproject_position(tp, win) / k;
            const glm::vec2 base = is_2d ? cam->unproject_position(n->global_position(), win) / k : top;
            hud->set_prompt_target(true, base, top);
        } else {
            hud->set_prompt_target(false);
        }
        if (current_interact->talk && hud->interact_label == "查看") hud->set_interact_label("对话");
        else if (!current_interact->talk && hud->interact_label == "对话") hud->set_interact_label("查看");
    }
}

void WorldBase::_blend_environment() {
    if (!env_resource) return;
    const GameState* gs = GameState::get();
    const double daylight = gs ? gs->daylight : 1.0;
    const bool is_2d = gs && gs->is_2d;
    // Light never falls below 0.24 of full. With daylight at 0 the ambient target is about 0.13 in
    // 3D and 0.23 in the flat view.
    const double light = 0.24 + 0.76 * daylight;
    const Quality* q = Quality::get();
    const double m = q ? q->fog_mul() : 1.0;
    double ambient_target, fog_target;
    if (is_2d) {
        ambient_target = 0.95 * light;
        fog_target = 0.012 * m;
    } else {
        ambient_target = 0.55 * light;
        // Darkness thickens the fog in 3D only: with a factor of 1 it goes from 0.035 at full
        // daylight to 0.055 at none.
        fog_target = (0.035 + 0.02 * (1.0 - daylight)) * m;
    }
    eng::Environment& env = *env_resource;
    // Each call closes a twentieth of the remaining gap, whatever the frame's length, so about
    // half of it is gone after 14 frames. A switch of view therefore fades instead of jumping.
    env.ambient_energy = float(env.ambient_energy + (ambient_target - env.ambient_energy) * BLEND_PER_FRAME);
    env.fog_density = float(env.fog_density + (fog_target - env.fog_density) * BLEND_PER_FRAME);
}

// --- the player and the registry -----------------------------------------------------------

FPSPlayer* WorldBase::spawn_player(glm::vec3 pos, double yaw_value) {
    auto made = std::make_unique<FPSPlayer>();
    made->set_position(pos);
    player = add_child(std::move(made));
    player->set_flat_view_size(SceneTable::flat_view_of(scene_path));
    // The physics body is moved once the node has its parent, since only then is the global
    // position the final one.
    if (eng::CharacterBody* c = player->character()) c->teleport(player->global_position());
    player->yaw = yaw_value;
    player->pitch = 0.0;
    // Comes after yaw and pitch are set, so that the view takes up the new angles.
    player->apply_view();
    return player;
}

bool WorldBase::has_player() const { return player != nullptr; }
glm::vec3 WorldBase::player_position() const { return player ? player->global_position() : glm::vec3(0.0f); }
double WorldBase::player_yaw() const { return player ? player->yaw : 0.0; }

HudPlayer* WorldBase::world_player() const { return player; }

void WorldBase::register_interact(eng::Node3D* node, std::string prompt, std::function<void()> callback,
                                  InteractOptions options) {
    InteractEntry e;
    // Held weakly: the registry does not keep a node alive. An entry whose node is freed is
    // skipped by the searches and erased by the next _choose_target that gets as far as choosing.
    e.node = eng::Weak<eng::Node3D>(node);
    e.prompt = std::move(prompt);
    e.callback = std::move(callback);
    e.dist = options.dist;
    e.height = options.height;
    e.prio = options.prio;
    e.pickup = options.pickup;
    e.talk = options.talk;
    // The counter is shared by all levels and only goes up, so a serial names one entry even after
    // its index has changed.
    e.serial = ++_next_serial;
    interactables.push_back(std::move(e));
}

void WorldBase::_on_interact_pressed() {
    if (!current_interact) return;
    // The target was chosen in an earlier frame; a panel may have opened or the node may have been
    // freed since, so both are tested again.
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    if (!current_interact->node_alive()) {
        current_interact.reset();
        return;
    }
    // A copy: the callback may register, free or rebuild what the registry holds.
    const InteractEntry e = *current_interact;
    AudioDirector::sfx("click");
    if (e.callback) e.callback();
    if (e.pickup && player) player->play_pickup_anim();
}

std::vector<PickupOption> WorldBase::pickup_options() {
    std::vector<PickupOption> out;
    _listed_serials.clear();
    // Taken before the early return and for every entry, not just pickups, because a row's index
    // counts places in the whole registry.
    for (const InteractEntry& e : interactables) _listed_serials.push_back(e.serial);
    const HUD* hud = HUD::get();
    if (!player || (hud && hud->is_busy())) return out;
    const glm::vec3 feet = player->global_position();
    for (size_t i = 0; i < interactables.size(); ++i) {
        const InteractEntry& e = interactables[i];
        if (!e.pickup || !e.node_alive()) continue;
        const glm::vec3 tp = e.target_point();
        if (!in_height_window(tp, feet) || !_offers_interact(e, feet)) continue;
        const double d = glm::length(tp - feet);
        if (d > e.dist) continue;
        // Rows come in registry order with their distance, not sorted. Unlike the target choice
        // there is no test of where the player looks, so pickups behind the player are listed too.
        out.push_back(PickupOption{int(i), e.prompt, d});
    }
    return out;
}

void WorldBase::_on_pickup_chosen(int index) {
    // The row's index counts the registry as it was when the list was made;
    // entries whose nodes were freed since then have dropped out and moved
    // the later ones up, so the entry is found by what it was then.
    if (!_listed_serials.empty()) {
        if (index < 0 || size_t(index) >= _listed_serials.size()) return;
        const uint64_t serial = _listed_serials[size_t(index)];
        // For example, with serials 1 to 5 listed, a row with index 4 stands for serial 5. If the
        // second entry has dropped out since, that serial is now found at index 3.
        const auto it = std::find_if(interactables.begin(), interactables.end(),
                                     [serial](const InteractEntry& e) { return e.serial == serial; });
        if (it == interactables.end()) return;  // its node is gone
        index = int(it - interactables.begin());
    }
    if (index < 0 || size_t(index) >= interactables.size()) return;
    // A row chosen while a dialogue line or a panel holds the screen must not
    // run the pickup behind it.
    HUD* hud = HUD::get();
    if (hud && hud->is_busy()) return;
    const InteractEntry e = interactables[size_t(index)];
    if (!e.node_alive()) return;
    // The player may have moved while the list was open, hence the slack: a cola with a reach of
    // 2.3 m can still be taken from 3.8 m. The distance here runs to the node's own position, not
    // to target_point.
    if (!player || glm::length(player->global_position() - e.node->global_position()) > e.dist + PICKUP_SLACK) {
        toast("太远了，够不着。", hud_palette::PAPER_DIM);
        return;
    }
    AudioDirector::sfx("click");
    if (e.callback) e.callback();
    if (e.pickup && player) player->play_pickup_anim();
}

eng::Node3D* WorldBase::add_cola(glm::vec3 pos, Degrees turn) {
    eng::Node3D* can = Build::pepsi(this, pos, turn.value);
    // The entry hangs on a bare node 0.18 m above the can's position instead of on the can itself.
    // This node is also what the caller gets back.
    auto* probe = make_child<eng::Node3D>("ColaProbe");
    probe->set_position(pos + glm::vec3(0.0f, 0.18f, 0.0f));
    eng::Weak<eng::Node3D> weak_can(can), weak_probe(probe);
    register_interact(
        probe, "地上的可乐",
        [weak_can, weak_probe] {
            GameState* gs = GameState::get();
            if (!gs) return;
            // A refusal leaves the can and its entry where they are, so the player can drink one
            // and come back.
            if (!gs->pick_cola()) {
                AudioDirector::sfx("wrong", -10.0);
                toast(eng::format("兜里已经塞满 %d 瓶了，先喝一瓶。", GameState::COLA_MAX), hud_palette::PAPER_DIM);
                return;
            }
            AudioDirector::sfx("pickup", -4.0, 1.15);
            toast(eng::format("捡起来一罐可乐。身上 %d/%d 瓶。", gs->colas, GameState::COLA_MAX), hud_palette::GOLD);
            if (eng::Node3D* c = weak_can.get()) c->queue_free();
            // Freeing the probe is what ends the entry: its weak reference goes dead and the
            // registry drops it.
            if (eng::Node3D* p = weak_probe.get()) p->queue_free();
        },
        {.dist = 2.3, .height = 0.0, .prio = 1.5, .pickup = true});
    return probe;
}

// --- relays -------------------------------------------------------------------------------------

void WorldBase::_on_jump_pressed() {
    const GameState* gs = GameState::get();
    // Jumping, crouching and aiming belong to the 3D view; without a game state the view counts as
    // 3D.
    if (player && !(gs && gs->is_2d)) player->jump();
}

void WorldBase::_on_crouch_pressed() {
    const GameState* gs = GameState::get();
    if (player && !(gs && gs->is_2d)) player->toggle_crouch();
}

void WorldBase::_on_aim_changed(bool on) {
    const GameState* gs = GameState::get();
    if (player && !(gs && gs->is_2d)) player->set_aiming(on);
}

// --- the 3D/2D switch ---------------------------------------------------------------------------

void WorldBase::try_toggle_mode() {
    if (mode_cooldown > 0.0 || !player) return;
    if (_hiding()) return;
    GameState* gs = GameState::get();
    HUD* hud = HUD::get();
    ModeFX* fx = ModeFX::get();
    // A refused switch returns before the cooldown is set, so each press under a lock costs its 15
    // seconds again.
    if (!mode_lock_reason.empty()) {
        AudioDirector::sfx("wrong");
        if (fx) fx->glitch();
        toast(mode_lock_reason, hud_palette::BLOOD);
        if (gs) gs->consume_time(LOCKED_SWITCH_COST);
        if (hud) hud->flash(eng::Color(0.6f, 0.05f, 0.08f, 1.0f), 0.35, 0.6);
        return;
    }
    mode_cooldown = MODE_COOLDOWN;
    if (!gs) return;
    gs->set_mode(!gs->is_2d);
    // is_2d already holds the new mode here, so the text names the view just entered.
    if (gs->is_2d) toast(gs->doorplate_active ? "降维。门牌流速 ×2。" : "降维完成。", hud_palette::CYAN);
    else toast("升维。回到 3D。", hud_palette::PAPER);
    if (fx) fx->glitch();
}

void WorldBase::_on_mode_changed(bool is_2d) { _switch_view(is_2d, false); }

// Reached from the mode signal with a moving change, and from _start with an instant one. The
// chapter's hook comes last, so it finds the camera, buttons, objects and light already switched
// and can override them.
void WorldBase::_switch_view(bool is_2d, bool instant) {
    if (player) player->set_dimension(is_2d, instant);
    if (HUD* hud = HUD::get()) hud->set_actions(_current_actions());
    apply_vision(is_2d);
    if (flat_marks) flat_marks->set_flat(is_2d);
    if (flat_labels) flat_labels->set_flat(is_2d);
    if (pixel_light) {
        pixel_light->set_visible(is_2d);
        pixel_light->energy = is_2d ? PIXEL_LIGHT_2D : 0.0f;
    }
    if (GameState* gs = GameState::get()) gs->lantern_lit = false;
    on_dimension_changed(is_2d);
}

eng::Array WorldBase::_current_actions() const { return eng::Array{eng::Variant("interact")}; }

void WorldBase::apply_vision(bool is_2d) {
    // Spirits are given the player after the view is applied, and at each switch, so they follow
    // the current player object. A freed node gives a null pointer, which the cast passes over.
    Vision::apply(vision_list, is_2d);
    for (const eng::Weak<eng::Node>& w : vision_list)
        if (auto* s = dynamic_cast<Spirit3D*>(w.get())) s->bind_player(player);
}

void WorldBase::collect_vision() {
    vision_list = Vision::collect(this);
    const GameState* gs = GameState::get();
    // Calls Vision directly, so a chapter's override of apply_vision takes no part here.
    Vision::apply(vision_list, gs && gs->is_2d);
}

void WorldBase::lock_mode(const std::string& reason) {
    // The text is itself the lock: try_toggle_mode refuses while it is not empty. An empty reason
    // would still send the game back to 3D but leave the switch free.
    mode_lock_reason = reason;
    GameState* gs = GameState::get();
    if (gs && gs->is_2d) gs->set_mode(false);
}

void WorldBase::unlock_mode() { mode_lock_reason.clear(); }

// --- failure roads ------------------------------------------------------------------------------

void WorldBase::_on_timer_zero() {
    GameState* gs = GameState::get();
    // A chapter can switch the penalty off in the game state; the player is then not frozen
    // either.
    if (!gs || !gs->penalty_enabled) return;
    if (player) player->freeze(true);
    gs->go_penalty("沙漏空了。你被规则降维。");
}

void WorldBase::_on_player_dead() {
    if (player) player->freeze(true);
    if (GameState* gs = GameState::get()) gs->doorplate_active = false;
    if (HUD* hud = HUD::get()) hud->show_game_over("门牌褪成了灰。你没能走出这一层。");
}

// --- online hooks -------------------------------------------------------------------------------

void WorldBase::_net_setup() {
    GameState* gs = GameState::get();
    Net* net = Net::get();
    // A room counts as joined when its member list has anyone in it. Otherwise whatever an earlier
    // room left on the service is cleared.
    const bool in_room = gs && !gs->net_room_players.empty();
    if (gs) gs->net_chat_enabled = in_room;
    if (!in_room) {
        if (net) {
            net->stop_pose_relay();
            net->set_pose_extra(eng::Dict());
            net->clear_want_join();
        }
        _net_release();
        return;
    }
    if (HUD* hud = HUD::get()) hud->setup_net_chat();
    net_story = gs->net_story_enabled();
    // These records are shared by all levels, and build_scene has already run by now, so a chapter
    // could still read there what the level before had left. peer_chapters is not cleared and
    // carries on.
    peer_pose = eng::Dict();
    welcome_record = eng::Dict();
    if (!net) return;
    if (net_story) {
        StoryNet::begin(scene_path);
        welcome_record = StoryNet::welcome();
        hook(_net_disconnects, net->custom_message, this,
             [this](const std::string& peer, const eng::Dict& msg) { _on_net_message(peer, msg); });
    }
    hook(_net_disconnects, net->chat_line, this,
         [this](const std::string& text, const std::string& kind) { _on_net_chat_line(text, kind); });
    if (gs->net_in_game || net->want_join) {
        gs->net_in_game = true;
        net->mark_in_game();
    }
    // The other members' bodies and name tags live under a holder of their own.
    if (!find_child("NetPeers", false)) {
        auto* holder = make_child<eng::Node3D>("NetPeers");
        net_peers = holder->make_child<NetPeers>();
        net_peers->setup(this);
    }
    if (net_story) net->announce_chapter(net->nickname, gs->chapter);
    net->start_pose_relay();
}

void WorldBase::_net_release() {
    for (auto& off : _net_disconnects) off();
    // Noted before the list is cleared, so the pose extra is reset only when something was hooked,
    // and a repeated release does nothing.
    const bool had = !_net_disconnects.empty();
    _net_disconnects.clear();
    if (had)
        if (Net* net = Net::get()) net->set_pose_extra(eng::Dict());
}

void WorldBase::_net_tick(double dt) {
    if (net_story) StoryNet::tick(dt, [this](const std::string& ch, const std::string& path) {
        net_goto_chapter(ch, path);
    });
    // Our pose goes out about ten times a second while a player with a camera stands here.
    Net* net = Net::get();
    // The story tick above does not depend on the peers or the camera, so it runs even when no
    // pose can be sent.
    if (!net || !net_peers || !player || !player->camera) return;
    net_peers->sync_camera(player->camera);
    if (net_story)
        if (const GameState* gs = GameState::get()) net_peers->publish_story(gs->chapter);
    net->tick_pose(player->global_position(), player->yaw);
}

void WorldBase::_on_net_chat_line(const std::string& text, const std::string& kind) {
    if (HUD* hud = HUD::get()) hud->net_chat_line(text, LevelNet::chat_color(kind));
}

void WorldBase::_on_net_message(const std::string& peer_id, const eng::Dict& message) {
    const GameState* gs = GameState::get();
    if (!gs) return;
    const std::string story = LevelNet::note_peer_story(peer_chapters, peer_id, message);
    if (story.empty()) return;
    // Only a peer in another chapter is remembered, and just the latest one. net_join_spawn uses
    // the pose once this player's chapter has become the one named in it.
    if (story != gs->chapter) {
        peer_pose = eng::Dict{{"story", story},
                              {"x", message.get_real("x", 0.0)},
                              {"y", message.get_real("y", 0.0)},
                              {"z", message.get_real("z", 0.0)},
                              {"yaw", message.get_real("yaw", 0.0)},
                              {"pid", peer_id}};
    }
}

bool WorldBase::net_hold_transition(const std::string& next_chapter, const std::string& next_scene) {
    if (!net_story || !StoryNet::is_live()) return false;
    return StoryNet::should_hold(next_chapter, next_scene);
}

void WorldBase::net_goto_chapter(const std::string& chapter_id, const std::string& path) {
    if (path.empty() || !SceneRegistry::has(path)) return;
    GameState* gs = GameState::get();
    if (!gs) return;
    // The room's owner saves the progress before the chapter changes and the scene is requested;
    // other members only follow.
    if (StoryNet::is_owner()) gs->net_commit_progress(chapter_id, path);
    gs->chapter = chapter_id;
    if (Net* net = Net::get()) net->announce_chapter(net->nickname, chapter_id);
    gs->request_scene(path, ScenePayload{{"loading", "联机 · " + NetMaps::chapter_label(chapter_id)}});
}

glm::vec3 WorldBase::net_join_spawn(glm::vec3 fallback) const {
    const GameState* gs = GameState::get();
    // The peer's pose is used only with a welcome record and when it belongs to the current
    // chapter; coordinates from another level would mean nothing here.
    if (welcome_record.empty() || !gs || peer_pose.get_text("story") != gs->chapter) return fallback;
    const double yaw = peer_pose.get_real("yaw", 0.0);
    const glm::vec3 p(float(peer_pose.get_real("x", 0.0)), float(peer_pose.get_real("y", 0.0)),
                      float(peer_pose.get_real("z", 0.0)));
    // Keeps the newcomer about 1.34 m from the peer at any yaw, so the two do not stand in each
    // other: yaw 0 adds (1.2, 0, 0.6), a quarter turn adds (0.6, 0, -1.2).
    return p + 1.2f * glm::vec3(float(std::cos(yaw)), 0.0f, float(-std::sin(yaw))) +
           0.6f * glm::vec3(float(std::sin(yaw)), 0.0f, float(std::cos(yaw)));
}

void WorldBase::net_place_spawn(glm::vec3 fallback) {
    if (welcome_record.empty() || !player) return;
    const glm::vec3 p = net_join_spawn(fallback);
    // A result this close to the fallback means there was no peer to join, so the player stays
    // put.
    if (glm::length(p - fallback) <= 0.05f) return;
    player->set_global_position(p);
    // Node and physics body are moved together and the speed is cleared, so the body neither stays
    // at the old place nor carries its motion to the new one.
    if (eng::CharacterBody* c = player->character()) c->teleport(p);
    player->velocity = glm::vec3(0.0f);
}
