// The endless mode's waves and entries, the story fight's trickle of
// zombies and the boss's roar, the storm that runs over both modes, and the
// cola cans that are put out again every 16 s.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Format.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/physics/CollisionShape.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/FinaleText.h"

// --- the intro ------------------------------------------------------------------------------------

eng::Task<> Finale::_endless_intro() {
    // The flag is read only after the wait, so skip_intro still works when it is set within these
    // first 0.6 s.
    co_await eng::wait(0.6);
    if (skip_intro) co_return;
    const std::optional<ExternalMap> info = _map_is_external() ? _external_info() : std::nullopt;
    const std::string place = info ? info->name : "学校";
    const SpokenLine& line = finale_text::endless_intro(info ? info->id : "");
    HUD* hud = HUD::get();
    if (!hud) co_return;
    co_await hud->show_chapter_card("自由模式", eng::format("%s · 无尽丧尸", place));
    co_await _say(line);
    // The card and the spoken line take many frames, so the HUD is fetched again instead of
    // trusting the pointer from before the waits.
    if ((hud = HUD::get())) hud->set_hint("每 60 秒刷一波 · 场上同时最多 30 只");
}

// --- waves ----------------------------------------------------------------------------------------

int Finale::_free_alive_count() const {
    // A zombie that has died but whose node still exists is not counted here, so the result can be
    // lower than _zombies.size(), which the story fight uses for its own cap.
    int n = 0;
    for (const eng::Weak<Zombie>& w : _zombies)
        if (const Zombie* z = w.get(); z && z->active && z->hp > 0) ++n;
    return n;
}

// Runs one frame of the endless mode: the wave clock decides how many zombies enter, they are
// spawned, and only then are new waves announced and the label renewed.
void Finale::_update_free_waves(double dt) {
    // The number is kept before step() moves it on. If it was 3 and two waves begin in this frame,
    // the loop below announces 4 with begun_alive[0] and 5 with begun_alive[1].
    const int wave_before = waves.wave;
    const ArenaWaves::Step s = waves.step(dt, [this] { return _free_alive_count(); });
    for (int i = 0; i < s.entries; ++i) _spawn_zombie(true);
    // The extra crowd comes in on top of the entries the wave clock allowed, and the counter is
    // run down to zero within one frame.
    for (; _dev_crowd > 0; --_dev_crowd) _spawn_zombie(true);
    // A wave that began in this frame is announced with the living count it met.
    for (int w = 0; w < s.waves_begun; ++w) _begin_free_wave(wave_before + w + 1, s.begun_alive[w]);
    // The living are counted anew after the spawns above, so this figure can differ from the one
    // in the wave's toast.
    if (s.refresh_label)
        if (HUD* hud = HUD::get()) hud->set_wave_info(waves.wave, waves.seconds_left(), _free_alive_count());
}

void Finale::_begin_free_wave(int wave_no, int alive) {
    AudioDirector::sfx("growl", -6.0, 0.8);
    _toast(eng::format("第 %d 波正在进场 · 场上 %d", wave_no, alive), hud_palette::BLOOD);
    _show_score();
}

// Both a new wave and a kill in the endless mode end here, so the hint is rewritten whenever
// either of its two numbers changes.
void Finale::_show_score() {
    if (HUD* hud = HUD::get()) hud->set_hint(eng::format("第 %d 波 · 已击杀 %d", waves.wave, _kills));
}

// --- where zombies come in ------------------------------------------------------------------------

bool Finale::_sight_blocked(glm::vec3 from, glm::vec3 to) const {
    // Without a tree there is no physics space to ask, and the line then counts as clear.
    if (!tree()) return false;
    return eng::PhysicsSpace::of(tree())->ray(from, to, eng::collision_layer::LEVEL).hit;
}

// The spots are sampled on first need and then kept. An empty result is tried again on later
// calls, but only SPAWN_TRIES times, so an arena without usable ground does not pay for the whole
// grid at every spawn.
std::vector<glm::vec3> Finale::_spawn_spots() {
    if (_spawn_points.empty() && _spawn_pts_tries < SPAWN_TRIES) {
        ++_spawn_pts_tries;
        _sample_spawn_points();
    }
    return _spawn_points;
}

void Finale::_sample_spawn_points() {
    if (!tree()) return;
    std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(tree());
    glm::vec2 lo(-28.0f, -6.0f), hi(28.0f, 38.0f);
    // Known ground can only shrink the default rectangle, and keeps 1.5 off its own edges: a
    // ground minimum of x = -20 moves the start to -18.5, while -40 gives -38.5 and the default
    // -28 stays.
    if (!_ground_aabb.empty() && _ground_aabb.size().x > 4.0f) {
        lo = glm::max(lo, glm::vec2(_ground_aabb.min.x, _ground_aabb.min.z) + 1.5f);
        hi = glm::min(hi, glm::vec2(_ground_aabb.max.x, _ground_aabb.max.z) - 1.5f);
    }
    const eng::ShapeRef capsule = eng::CollisionShape::capsule(0.55f, 1.8f);
    // The default rectangle gives 23 columns and 18 rows, so 414 probes. The small allowance keeps
    // the last row or column when the added-up float steps land just past the edge.
    for (float z = lo.y; z <= hi.y + 1e-3f; z += 2.5f)
        for (float x = lo.x; x <= hi.x + 1e-3f; x += 2.5f) {
            const eng::PhysicsSpace::RayResult g =
                space->ray({x, 3.0f, z}, {x, -1.5f, z}, eng::collision_layer::LEVEL);
            // Only nearly level ground close to height zero will do: a normal of 0.72 allows a
            // slope of about 44 degrees, and the height limits refuse tabletops and pits more than
            // 0.5 away.
            if (!g.hit || g.normal.y < 0.72f || g.position.y < -0.5f || g.position.y > 0.5f) continue;
            const glm::vec3 at(x, g.position.y, z);
            // The capsule's centre is raised by 0.9, half its height, to test whether a standing
            // body would overlap the level there.
            if (!space->intersect_shape(*capsule, at + glm::vec3(0.0f, 0.9f, 0.0f), glm::quat(1, 0, 0, 0),
                                        eng::collision_layer::LEVEL)
                     .empty())
                continue;
            _spawn_points.push_back(at);
        }
}

// Narrows the sampled spots by distance and then by sight. A filter that would leave nothing is
// passed over, so a cramped arena still yields a spot.
glm::vec3 Finale::_pick_spawn_spot() {
    const glm::vec3 P = player ? player->global_position() : glm::vec3(0.0f);
    const std::vector<glm::vec3> pts = _spawn_spots();
    std::vector<glm::vec3> pool;
    for (const glm::vec3& p : pts)
        if (glm::length(glm::vec2(p.x - P.x, p.z - P.z)) > SPAWN_FAR) pool.push_back(p);
    if (pool.empty()) pool = pts;
    if (player && !pool.empty()) {
        std::vector<glm::vec3> seen;
        // Spots in plain view of the player are preferred, measured from 1.5 above the player's
        // origin to 1.0 above the ground. If all are hidden, the pool stays as it was.
        for (const glm::vec3& p : pool)
            if (!_sight_blocked(P + glm::vec3(0.0f, 1.5f, 0.0f), p + glm::vec3(0.0f, 1.0f, 0.0f))) seen.push_back(p);
        if (!seen.empty()) pool = std::move(seen);
    }
    // Reached only when sampling found no spot at all: a random point on one of the four sides of
    // a fixed rectangle is used, half a unit inside the default sampling bounds.
    if (pool.empty()) {
        const float a = float(eng::randf_range(-27.5, 27.5)), b = float(eng::randf_range(-5.5, 37.5));
        switch (eng::randi_range(0, 3)) {
        case 0: return {a, 0.0f, -5.5f};
        case 1: return {a, 0.0f, 37.5f};
        case 2: return {-27.5f, 0.0f, b};
        default: return {27.5f, 0.0f, b};
        }
    }
    return pool[size_t(eng::randi_range(0, int(pool.size()) - 1))];
}

Zombie* Finale::_spawn_zombie(bool low_detail) {
    const glm::vec3 at = _pick_spawn_spot();
    auto z = std::make_unique<Zombie>();
    // Detail and variant are set before the zombie enters the tree and before setup(), so both
    // steps can already read them.
    z->low_detail = low_detail;
    z->variant = eng::randf() < TVMAN_SHARE ? Zombie::VARIANT_TVMAN : Zombie::VARIANT_ZOMBIE;
    Zombie* made = add_child(std::move(z));
    made->setup(player, at, _walk_rect());
    // Each kill pays one coin in either mode, and the profile is saved at once so the coin is not
    // lost if the run ends abruptly.
    made->died.connect(this, [this] {
        ++_kills;
        if (HUD* hud = HUD::get()) hud->set_kill_count(_kills);
        if (GameState* gs = GameState::get()) {
            gs->coins += 1;
            gs->save_profile();
        }
        if (_free) _show_score();
        else _toast("一只丧尸倒下了。", hud_palette::PAPER_DIM);
    });
    // The scene tree owns the zombie; this list only watches it, and _update_zombies drops the
    // entry once the node is gone.
    _zombies.emplace_back(made);
    AudioDirector::sfx("growl", -10.0, eng::randf_range(1.2, 1.5));
    return made;
}

void Finale::_update_zombies(double dt) {
    std::erase_if(_zombies, [](const eng::Weak<Zombie>& z) { return !z.get(); });
    // The clean-up above serves both modes, but the timed spawns and the roar belong to the boss
    // fight alone.
    if (_free || !_boss_fight) return;
    _spawn_t -= dt;
    if (_spawn_t <= 0.0) {
        // The timer is drawn again even when the arena is full, so a spawn that was refused waits
        // another 5 to 8 s instead of being retried in the next frame.
        _spawn_t = eng::randf_range(5.0, 8.0);
        if (int(_zombies.size()) < ZOMBIE_MAX) _spawn_zombie(false);
    }
    _command_t -= dt;
    if (_command_t <= 0.0) {
        _command_t = eng::randf_range(10.0, 14.0);
        _command_zombies();
    }
}

void Finale::_command_zombies() {
    // With nobody to command there is no roar or toast, though the caller has already started the
    // next 10 to 14 s.
    if (_zombies.empty()) return;
    AudioDirector::sfx("growl", 0.0, 0.7);
    _toast("黑暗纪元吼了一声 —— 它们全扑上来了。", hud_palette::BLOOD);
    for (const eng::Weak<Zombie>& w : _zombies)
        if (Zombie* z = w.get()) z->obey(3.5);
}

// --- the storm ------------------------------------------------------------------------------------

void Finale::_build_storm() {
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_rain_level(1.2);
        a->set_wind(0.9);
    }
    Build::rain(this, {74.0f, 5.0f, 60.0f}, {0.0f, 9.0f, 16.0f}, 420)->set_name("RainWide");
    Build::rain(this, {44.0f, 4.0f, 32.0f}, {0.0f, 13.0f, 16.0f}, 200)->set_name("RainHigh");
    auto paper = std::make_unique<eng::CPUParticles3D>("FlyingPaper");
    eng::ParticleEmitter& e = paper->emitter;
    paper->set_amount(26);
    e.lifetime = 6.0f;
    e.emission_box_extents = glm::vec3(28.0f, 1.5f, 23.0f);
    e.direction = glm::normalize(glm::vec3(0.92f, -0.16f, 0.24f));
    e.spread = 28.0f;
    e.velocity_min = 2.0f;
    e.velocity_max = 4.5f;
    // A pull of 1.1 is far weaker than real gravity, so the mostly sideways start speed carries
    // the scraps along.
    e.gravity = glm::vec3(0.0f, -1.1f, 0.0f);
    paper->mesh = eng::PrimitiveMesh::box({0.17f, 0.015f, 0.12f}, Build::mat(eng::Color(0.86f, 0.84f, 0.76f, 1.0f)));
    paper->set_position({0.0f, 1.8f, 16.0f});
    add_child(std::move(paper));
}

void Finale::_update_storm(double dt) {
    _next_bolt -= dt;
    if (_next_bolt <= 0.0) {
        _next_bolt = eng::randf_range(4.5, 11.0);
        // A flash lasts 0.5 s and the next bolt is at least 4.5 s away, so flashes do not run into
        // each other.
        _bolt_t = 0.5;
        // The task is not awaited: the storm goes on while the thunder follows 0.35 s later,
        // before the flash has quite faded.
        _thunder_after(0.35);
    }
    if (_bolt_t > 0.0) {
        _bolt_t -= dt;
        // The first 0.2 s are brightest at 2.4, the remaining 0.3 s hold 1.6, and the end sets 1.0
        // outright rather than restoring an earlier value.
        if (env_resource) env_resource->ambient_energy = _bolt_t > 0.3 ? 2.4f : 1.6f;
        if (_bolt_t <= 0.0) {
            _bolt_t = 0.0;
            if (env_resource) env_resource->ambient_energy = 1.0f;
        }
    }
    _gust_t -= dt;
    if (_gust_t <= 0.0) {
        _gust_t = eng::randf_range(1.6, 3.4);
        if (AudioDirector* a = AudioDirector::get()) {
            a->set_wind(eng::randf_range(0.55, 1.0));
            a->set_rain_level(eng::randf_range(1.05, 1.35));
        }
    }
}

eng::Task<> Finale::_thunder_after(double seconds) {
    co_await eng::wait(seconds);
    ++thunders;
    AudioDirector::sfx("thunder", -2.0, eng::randf_range(0.8, 1.05));
}

// --- colas ----------------------------------------------------------------------------------------

void Finale::_update_colas(double dt) {
    _cola_refresh -= dt;
    if (_cola_refresh > 0.0) return;
    _cola_refresh = COLA_REFILL;
    // Cans that are gone free their spots before the count is taken. Those still lying there stay
    // and count towards COLAS_OUT.
    std::erase_if(_cola_nodes, [](const auto& kv) { return !kv.second.get(); });
    int out = int(_cola_nodes.size());
    // Spots are tried in table order, so the lowest free index is filled first.
    for (int i = 0; i < int(std::size(COLA_SPOTS)) && out < COLAS_OUT; ++i) {
        if (_cola_nodes.count(i)) continue;
        const glm::vec2 s = COLA_SPOTS[i];
        _cola_nodes[i] = eng::Weak<eng::Node3D>(
            add_cola({s.x, _floor_y() + 0.01f, s.y}, Degrees(eng::randf_range(-40.0, 40.0))));
        ++out;
    }
}
