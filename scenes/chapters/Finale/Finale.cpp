/*
 * Builds the arena, drives its frame and takes it down again, for both the story and the endless
 * mode. The mode is read once at the start of the build, and the later branches on it, in the
 * controls, the intro, the frame, the player's death and the exit, rely on it staying the same.
 * Run state such as the weapon, colas and health lives in the shared game state, so the build
 * resets it and the exit tidies what would otherwise leak into the next level. The HUD, audio and
 * game state are looked up on use and may be absent.
 */
#include "scenes/chapters/Finale/Finale.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/os/OS.h"
#include "engine/render/Environment.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/state/GameState.h"

const std::vector<Finale::ExternalMap> Finale::EXTERNAL_MAPS = {
    {"hl_frenzy", "assets/models/env/hl_frenzy/scene.gltf", 22.0f, "血腥竞技场", true},
    {"industrial_yard", "assets/models/env/industrial_yard/scene.gltf", 20.0f, "废弃厂区", false},
};

Finale::Finale() : Chapter("Finale", SCENE_PATH) {}

Finale::~Finale() = default;

void Finale::_toast(const std::string& text, eng::Color color) {
    if (HUD* hud = HUD::get()) hud->notify(text, color);
}

// A map chosen in the menu has no effect on the story, which never counts as being on an external
// map.
bool Finale::_map_is_external() const { return _free && _external_info().has_value(); }

// Gives none for an id outside the table, such as the built-in school map, and callers then treat
// the arena as the car park.
std::optional<Finale::ExternalMap> Finale::_external_info() const {
    const GameState* gs = GameState::get();
    if (!gs) return std::nullopt;
    for (const ExternalMap& m : EXTERNAL_MAPS)
        if (gs->selected_map == m.id) return m;
    return std::nullopt;
}

// Touching counts as overlap: a box from x = 30 to 35 passes, one starting at 30.1 does not. An
// empty box is turned away first, since its limits mean nothing.
bool Finale::_touches_arena(const eng::Aabb& b) {
    if (b.empty()) return false;
    return b.min.x <= ARENA_MAX.x && b.max.x >= ARENA_MIN.x && b.min.y <= ARENA_MAX.y && b.max.y >= ARENA_MIN.y &&
           b.min.z <= ARENA_MAX.z && b.max.z >= ARENA_MIN.z;
}

void Finale::build_scene() {
    GameState* gs = GameState::get();
    // Must come before everything below, which branches on it; without a game state the level runs
    // as the story.
    _free = gs && gs->free_mode;
    _begin_build();
    if (gs) {
        gs->penalty_enabled = false;
        gs->stop_doorplate();
        gs->end_boss();
    }
    if (_free && gs) {
        // The run starts from what the title hands over, made whole: a rifle
        // in hand, two colas, the torch carried but off, nothing dropped.
        gs->carried_knife = false;
        const eng::Dict& sel = WeaponDB::get_weapon(gs->selected_weapon);
        // A missing or melee choice falls back to the carried rifle if that is a real gun, and
        // otherwise to the default weapon. Both ids are then made equal, so the run has a single
        // rifle.
        if (sel.empty() || sel.get_bool("melee")) {
            const eng::Dict& rifle = WeaponDB::get_weapon(gs->rifle_id);
            gs->selected_weapon = !rifle.empty() && !rifle.get_bool("melee") ? gs->rifle_id : WeaponDB::DEFAULT_ID;
        }
        gs->rifle_id = gs->selected_weapon;
        gs->colas = 2;
        gs->colas_changed.emit(gs->colas);
        if (!gs->has_torch) gs->give_torch();
        gs->torch_on = false;
        gs->torch_changed.emit(false);
        // Items left on the ground in an earlier run are carried again.
        gs->dropped_items.clear();
        // Assigning or clearing a field does not notify listeners, so each change here is followed
        // by its signal.
        gs->items_changed.emit();
    }
    if (HUD* hud = HUD::get()) {
        hud->show_free_map(false);
        hud->set_wave_visible(false);
    }
    if (env_resource) {
        env_resource->ambient_color = eng::Color(0.62f, 0.7f, 0.88f, 1.0f);
        env_resource->ambient_energy = 1.35f;
        env_resource->glow_enabled = true;
    }
    _build_school();
    _build_lights();
    _build_storm();
    if (!_free) _build_story();

    // The spawn is a pair on the ground plane, so its y is the world's z. It is read after the
    // arena's build, as is the floor height.
    const glm::vec3 start = _map_is_external() ? glm::vec3(_ext_spawn.x, _floor_y(), _ext_spawn.y)
                                               : glm::vec3(0.0f, 0.0f, 34.0f);
    spawn_player(start, 0.0);
    if (!_free) net_place_spawn(start);

    if (HUD* hud = HUD::get()) {
        hud->set_kill_count(0);
        hud->set_timer_visible(false);
    }
    _finish_build();
    if (gs) gs->set_checkpoint(SCENE_PATH, _free ? "start" : "contract");
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_bloodmoon(false);
        a->set_tension(_free ? 0.85 : 0.7);
        a->set_heart_bpm(96);
    }
    _wire_controls();
    if (_free) {
        if (gs) {
            gs->max_hp = 100;
            gs->hp = gs->max_hp;
            gs->hp_changed.emit(gs->hp);
        }
        if (player) {
            player->gun_enabled = true;
            player->show_gun(true);
        }
        if (HUD* hud = HUD::get()) {
            hud->refresh_items();
            hud->show_free_map(true);
            hud->set_wave_visible(true);
            hud->set_wave_info(0, 60, 0);
        }
        _build_ammo_crate();
        // Text that is not a number becomes 0 through atoi, which means no crowd, and 1000 is cut
        // to 400.
        _dev_crowd = std::clamp(std::atoi(eng::OS::user_arg_value("--crowd").c_str()), 0, 400);
    }
}

void Finale::_wire_controls() {
    HUD* hud = HUD::get();
    if (!hud) return;
    // The connections end with the level: their owner is this node.
    hud->fire_pressed.connect(this, [this] { _on_fire(); });
    hud->reload_pressed.connect(this, [this] { _on_reload(); });
    hud->gun_pressed.connect(this, [this] { _on_gun_pressed(); });
    // The knife button is wired in the endless mode alone; in the story a press reaches nothing
    // here.
    if (_free) hud->knife_pressed.connect(this, [this] { _on_knife_pressed(); });
}

eng::Task<> Finale::_start_flow() {
    _mark_ready();
    // The level is marked ready before this, so a staged shot without the intro still counts as
    // started.
    if (skip_intro) co_return;
    if (_free) co_await _endless_intro();
    else co_await _story_intro();
}

void Finale::process(double dt) {
    Chapter::process(dt);
    // Held at zero so that a long quiet spell does not build up a negative count.
    _empty_notice_cd = std::max(0.0, _empty_notice_cd - dt);
    if (player && player->gun && player->gun->visible()) _pass_ammo();
    _boss_stagger = std::max(0.0, _boss_stagger - dt);
    if (_free) {
        _update_storm(dt);
        _update_colas(dt);
        _update_zombies(dt);
        _update_free_waves(dt);
        _update_knife(dt);
        // The endless mode has no boss, so the frame ends before the push and the boss's own
        // update.
        return;
    }
    // The story's frame work needs the boss's figure, so nothing below runs until that node
    // exists.
    if (!_shadow_node) return;
    _update_storm(dt);
    _update_colas(dt);
    _update_ammo(dt);
    _update_zombies(dt);
    _apply_knockback(dt);
    _update_boss(dt);
}

std::vector<HudWorld::ZombieMark> Finale::zombie_marks() const {
    std::vector<ZombieMark> out;
    // The list holds weak references, so a zombie already freed yields null and is left out;
    // inactive ones are still listed with their flag.
    for (const eng::Weak<Zombie>& w : _zombies)
        if (const Zombie* z = w.get()) out.push_back({z->global_position(), z->active, z->hp});
    return out;
}

void Finale::_on_player_dead() {
    if (!_free) {
        // The fight is stopped before the base class handles the death, so the boss's state
        // machine no longer steps against a dead player.
        if (_boss_fight) {
            _boss_fight = false;
            boss.finish();
        }
        Chapter::_on_player_dead();
        return;
    }
    // The endless mode does not call the base handler: the player is frozen and the score is shown
    // instead.
    if (player) player->freeze(true);
    if (HUD* hud = HUD::get())
        hud->show_game_over(eng::format("停车场安静下来：你撑到第 %d 波，击倒 %d 只丧尸。", waves.wave, _kills));
}

void Finale::exit_tree() {
    GameState* gs = GameState::get();
    // What lies on the ground goes with the level: it is carried again in the next run.
    if (gs)
        for (const auto& [id, node] : _dropped_nodes) gs->pick_item(id);
    // Cleared after the loop above has used the ids to hand each item back.
    _dropped_nodes.clear();
    if (_free) {
        if (HUD* hud = HUD::get()) {
            hud->show_free_map(false);
            hud->set_wave_visible(false);
        }
        if (gs) {
            gs->max_hp = 100;
            // A run that ended in death leaves 0 health, which would carry into the next level;
            // the clamp raises it to 1.
            gs->hp = std::clamp(gs->hp, 1, 100);
            gs->carried_knife = false;
        }
    }
    if (gs && gs->boss_max_hp > 0) gs->end_boss();
    // Comes last, so the cleanup above still runs while the level is whole.
    Chapter::exit_tree();
}
