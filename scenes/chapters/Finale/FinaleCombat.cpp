// The arena's fighting: the fire control shoots the boss first (inside its
// cone) and then the zombies, or swings the knife or the fists; hits show a
// floating number; the reload control; the boss's push-back after a shot.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/Tween.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Finale/ArenaHits.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/state/GameState.h"

namespace {

const eng::Color RED_FLASH(0.8f, 0.05f, 0.05f, 1.0f);
const eng::Color CYAN_FLASH(0.3f, 0.9f, 1.0f, 1.0f);
const eng::Color HEAD_COLOR(1.0f, 0.38f, 0.22f, 1.0f);

void flash(eng::Color c, double peak, double time) {
    if (HUD* hud = HUD::get()) hud->flash(c, peak, time);
}

std::vector<ArenaHits::Target> targets_of(const std::vector<eng::Weak<Zombie>>& list) {
    std::vector<ArenaHits::Target> out;
    for (const eng::Weak<Zombie>& w : list) {
        const Zombie* z = w.get();
        if (!z) {
            // A zombie that no longer exists still gets an inactive entry. The hit tests return an
            // index into this list, which is then used on _zombies, so the two must keep the same
            // length and order.
            out.push_back({glm::vec3(0.0f), 0.0f, false});
            continue;
        }
        out.push_back({z->global_position(), z->height(), z->active && z->hp > 0});
    }
    return out;
}

}  // namespace

// Also guards against a missing node: callers dereference _shadow_node only after this has
// returned true.
bool Finale::_boss_visible() const { return _shadow_node && _shadow_node->visible(); }

void Finale::_pass_ammo() {
    if (HUD* hud = HUD::get(); hud && player) hud->set_ammo(player->gun_ammo, player->gun_reserve);
}

void Finale::_on_fire() {
    if (!_free && !_boss_fight) return;
    if (HUD* hud = HUD::get(); hud && hud->is_busy()) return;
    if (!player) return;
    // A refused shot has several possible causes, so the notice appears only for an empty gun that
    // is not being reloaded. The cooldown keeps a held fire control from repeating it.
    if (!player->fire()) {
        if (!player->is_melee() && player->gun_ammo <= 0 && !player->is_reloading() && _empty_notice_cd <= 0.0) {
            if (HUD* hud = HUD::get()) hud->notify("弹匣空了，点「换弹」。", hud_palette::BLOOD);
            _empty_notice_cd = EMPTY_NOTICE_EVERY;
        }
        return;
    }
    _pass_ammo();
    if (player->is_melee()) {
        _melee_hit();
        return;
    }
    const glm::vec3 d = ArenaHits::aim_dir(player->yaw, player->pitch);
    // Shots start at the camera, or at the player's position when there is no camera.
    const glm::vec3 eye = player->camera ? player->camera->global_position() : player->global_position();
    const float range = float(player->gun_range);
    const int dmg = player->gun_damage;
    // The boss is tested before the zombies and a hit on him ends the shot, so a zombie standing
    // in between does not shield him.
    const bool boss_hit = _boss_visible() && ArenaHits::boss_in_cone(eye, d, _shadow_node->global_position(), range);
    player->spawn_tracer(boss_hit ? _shadow_node->global_position() + glm::vec3(0.0f, 1.1f, 0.0f) : eye + d * range);
    if (!boss_hit) {
        _shoot_zombie(eye, d, dmg, range);
        return;
    }
    _boss_stagger = 0.18;
    _boss_knock = 1.0;
    const glm::vec2 flat(d.x, d.z);
    // Looking straight up or down leaves almost no horizontal part, and normalising it would
    // divide by zero, so a fixed push along +z is used instead.
    _boss_knock_vec = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(0.0f, 1.0f);
    boss.shot_hit();
    GameState* gs = GameState::get();
    // Without a GameState the remaining health reads as 0, which leads to _finish_boss below.
    const int left = gs ? gs->damage_boss(dmg) : 0;
    _damage_number(_shadow_node->global_position() + glm::vec3(0.0f, 2.0f, 0.0f), dmg);
    AudioDirector::sfx("hurt", -6.0, 1.4);
    flash(RED_FLASH, 0.12, 0.06);
    if (left > 0) {
        if (HUD* hud = HUD::get()) hud->notify(eng::format("命中！%d / %d", left, BOSS_MAX_HP), hud_palette::GOLD);
    } else {
        _finish_boss();
    }
}

bool Finale::_shoot_zombie(glm::vec3 origin, glm::vec3 dir, int dmg, float max_dist) {
    // The index in the result refers to the list built by targets_of and so to _zombies as well. A
    // miss returns false without any effect.
    const std::optional<ArenaHits::Shot> shot = ArenaHits::shoot(origin, dir, targets_of(_zombies), dmg, max_dist);
    if (!shot) return false;
    Zombie* z = _zombies[size_t(shot->index)].get();
    if (!z) return false;
    // Read before the hit is applied, so the tracer and the number mark the place where the zombie
    // was struck.
    const glm::vec3 at = z->global_position();
    if (player) player->spawn_tracer(at + glm::vec3(0.0f, 1.0f, 0.0f));
    z->hit(shot->damage, dir);
    _damage_number(at + glm::vec3(0.0f, 1.55f, 0.0f), shot->damage,
                   shot->head ? HEAD_COLOR : eng::Color(1.0f, 0.86f, 0.35f, 1.0f));
    if (shot->head) AudioDirector::sfx("hurt", -3.0, 1.7);
    else AudioDirector::sfx("hurt", -6.0, 1.3);
    flash(RED_FLASH, shot->head ? 0.14 : 0.1, 0.05);
    return true;
}

void Finale::_melee_hit() {
    if (!player) return;
    const glm::vec3 from = player->global_position();
    const int i = ArenaHits::melee(from, player->yaw, targets_of(_zombies), float(player->gun_range));
    // A zombie in reach takes the blow and ends it; the boss is tried only when the index is
    // negative.
    if (i >= 0) {
        if (Zombie* z = _zombies[size_t(i)].get()) {
            z->hit(player->gun_damage, ArenaHits::facing(player->yaw));
            _damage_number(z->global_position() + glm::vec3(0.0f, 1.45f, 0.0f), player->gun_damage, hud_palette::CYAN);
            flash(CYAN_FLASH, 0.08, 0.04);
            AudioDirector::sfx("hurt", -5.0, 1.05);
        }
        return;
    }
    if (!_boss_visible() || !ArenaHits::melee_boss(from, player->yaw, _shadow_node->global_position())) return;
    GameState* gs = GameState::get();
    // A melee blow lowers the boss's health but, unlike a shot, sets no stagger or knockback.
    const int left = gs ? gs->damage_boss(player->gun_damage) : 0;
    _damage_number(_shadow_node->global_position() + glm::vec3(0.0f, 2.0f, 0.0f), player->gun_damage,
                   hud_palette::CYAN);
    flash(CYAN_FLASH, 0.08, 0.04);
    if (left <= 0) _finish_boss();
}

void Finale::_damage_number(glm::vec3 at, int amount, eng::Color color) {
    auto label = std::make_unique<eng::Label3D>("DamageNumber", std::to_string(amount));
    label->font_size = 64;
    label->pixel_size = 0.0055f;
    label->modulate = color;
    label->outline_size = 12;
    label->outline_modulate = eng::Color(0.02f, 0.02f, 0.02f, 1.0f);
    label->billboard = true;
    label->no_depth_test = true;
    // A random shift of up to 0.18 in x and z keeps numbers from quick hits on one target from
    // covering each other.
    const glm::vec3 start =
        at + glm::vec3(float(eng::randf_range(-0.18, 0.18)), 0.0f, float(eng::randf_range(-0.18, 0.18)));
    label->set_position(start);
    eng::Label3D* l = add_child(std::move(label));
    ++damage_numbers;
    // The scene tree owns the label and may free it before the tween ends, so both callbacks go
    // through a weak reference and do nothing once it is gone.
    eng::Weak<eng::Label3D> weak(l);
    std::shared_ptr<eng::Tween> tw = l->create_tween();
    tw->set_parallel(true);
    // One value k runs from 0 to 1 in 0.55 seconds and drives everything: at k = 0.5 the label is
    // 0.425 higher, 1.125 times as large and half transparent, outline included.
    tw->tween_method<float>([weak, start](float k) {
        if (eng::Label3D* n = weak.get()) {
            n->set_position(start + glm::vec3(0.0f, 0.85f * k, 0.0f));
            n->set_scale(glm::vec3(1.0f + 0.25f * k));
            eng::Color c = n->modulate;
            c.a = 1.0f - k;
            n->modulate = c;
            eng::Color o = n->outline_modulate;
            o.a = 1.0f - k;
            n->outline_modulate = o;
        }
    }, 0.0f, 1.0f, 0.55);
    // Back to sequential steps, so the label is removed after the fade. Still in parallel, the
    // callback would run alongside it and free the label too early.
    tw->set_parallel(false);
    tw->chain();
    tw->tween_callback([weak] {
        if (eng::Label3D* n = weak.get()) n->queue_free();
    });
}

void Finale::_on_reload() {
    if (!player) return;
    // The ammo display is refreshed only when the reload was accepted.
    if (player->reload()) _pass_ammo();
}

void Finale::_apply_knockback(double dt) {
    // _on_fire starts the push by setting _boss_knock to 1.0; at zero or below the boss is left
    // where he is.
    if (_boss_knock <= 0.0 || !_shadow_node) return;
    _shadow_node->set_position(ArenaHits::knock_step(_shadow_node->position(), _boss_knock_vec, _boss_knock, dt));
}

// --- the developers' physics runs ------------------------------------------------------------

eng::Node3D* Finale::dev_dropped(const std::string& id) const {
    const auto it = _dropped_nodes.find(id);
    // Null both for an unknown id and for a listed node that no longer exists.
    return it == _dropped_nodes.end() ? nullptr : it->second.get();
}

void Finale::dev_list_zombie(Zombie* zombie) { _zombies.emplace_back(zombie); }

// Gives the constant from ArenaHits, not the player's current gun_damage, which is what the fire
// control applies.
int Finale::dev_gun_damage() const { return ArenaHits::GUN_DMG; }
