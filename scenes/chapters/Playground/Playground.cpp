#include "scenes/chapters/Playground/Playground.h"

#include <cmath>
#include <random>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/PlaygroundText.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;
namespace text = playground_text;

namespace {

constexpr const char* SCRIPT = "ch7_playground_bloodmoon";
constexpr float CENTRE_Z = -10.0f;  // the track's centre lies 10 m beyond the start

// Wet cinder, the track's rubber and dead grass: light enough that the
// moon's red picks them out from each other at night.
const Color GROUND(0.26f, 0.15f, 0.13f, 1.0f);
const Color TRACK(0.46f, 0.18f, 0.14f, 1.0f);
const Color GRASS(0.12f, 0.14f, 0.09f, 1.0f);
const Color BLOCK(0.07f, 0.06f, 0.07f, 1.0f);
const Color MOON(0.9f, 0.12f, 0.1f, 1.0f);
const Color PUDDLE(0.3f, 0.06f, 0.06f, 1.0f);

}  // namespace

Playground::Playground() : Chapter("Playground", PATH) {}

double Playground::puddle_glow(int i, double t) { return 0.16 + 0.1 * std::sin(1.1 * t + i); }

eng::Node3D* Playground::person(const std::string& who) const {
    auto it = _people.find(who);
    return it == _people.end() ? nullptr : it->second;
}

// --- building ----------------------------------------------------------------------------------

void Playground::build_scene() {
    _begin_build();
    if (env_resource) {
        env_resource->background_color = Color(0.06f, 0.015f, 0.012f, 1.0f);
        // The moon's red is everywhere, in the air too: the far ground sinks
        // into a red haze rather than into black.
        env_resource->ambient_color = Color(1.0f, 0.55f, 0.45f, 1.0f);
        env_resource->ambient_energy = 0.34f;
        env_resource->fog_enabled = true;
        env_resource->fog_color = Color(0.26f, 0.06f, 0.05f, 1.0f);
        env_resource->fog_density = 0.04f;
    }
    _build_ground();
    _build_track();
    _build_school();
    _build_sky();
    _build_gate();
    _build_people();
    _spawn();
    register_interact(_gate_zone, "走到门前", [this] { _touch_gate(); }, {.dist = 3.0, .height = 1.0});
    _finish_build();
}

void Playground::_build_ground() {
    // The only solid thing in the level; its edge is the fall guard's.
    Build::box(this, {140.0f, 0.22f, 140.0f}, {0.0f, -0.11f, -10.0f}, GROUND);
    Build::collider(this, {140.0f, 0.22f, 140.0f}, {0.0f, -0.11f, -10.0f});
    // Puddles round the track, each with a material of its own so each
    // shimmers in its own time.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> size(1.5f, 3.4f), spread(-6.0f, 6.0f);
    for (int i = 0; i < PUDDLES; ++i) {
        const double a = glm::two_pi<double>() * i / PUDDLES;
        const float r = TRACK_R + spread(rng);
        const vec3 at(float(std::sin(a)) * r, 0.02f, float(std::cos(a)) * r + CENTRE_Z);
        auto m = std::make_shared<eng::Material>(*Build::mat(PUDDLE));
        m->roughness = 0.05f;
        m->emission_enabled = true;
        m->emission = MOON;
        m->emission_energy = float(puddle_glow(i, 0.0));
        const float w = size(rng), d = size(rng);
        _puddles.push_back(Build::box_mesh(this, {w, 0.01f, d}, at, m));
        _puddle_mats.push_back(m);
    }
    // Rain over the near half of the ground.
    Build::rain(this, {44.0f, 12.0f, 44.0f}, {0.0f, 7.0f, -6.0f}, 420);
}

void Playground::_build_track() {
    // 48 flat segments on the ring, each turned along it and a little longer
    // than its share, so they overlap.
    const int n = 48;
    const float seg = glm::two_pi<float>() * TRACK_R / float(n) * 1.12f;
    for (int k = 0; k < n; ++k) {
        const double a = glm::two_pi<double>() * k / n;
        const vec3 at(float(std::sin(a)) * TRACK_R, 0.01f, float(std::cos(a)) * TRACK_R + CENTRE_Z);
        Build::box(this, {TRACK_W, 0.02f, seg}, at, TRACK, false, 0.0, glm::degrees(a) + 90.0);
    }
    Build::box(this, {41.6f, 0.02f, 41.6f}, {0.0f, 0.005f, CENTRE_Z}, GRASS);
    // Lane lines just inside and outside the track.
    for (float r : {TRACK_R - TRACK_W * 0.5f, TRACK_R + TRACK_W * 0.5f})
        for (int k = 0; k < n; ++k) {
            const double a = glm::two_pi<double>() * (k + 0.5) / n;
            Build::box(this, {0.08f, 0.022f, glm::two_pi<float>() * r / float(n)},
                       {float(std::sin(a)) * r, 0.012f, float(std::cos(a)) * r + CENTRE_Z},
                       Color(0.75f, 0.7f, 0.62f, 1.0f), false, 0.0, glm::degrees(a) + 90.0);
        }
    // Three low stand steps behind the start, rising away from the track.
    for (int s = 0; s < 3; ++s) {
        const float h = 0.4f * float(s + 1);
        Build::box(this, {24.0f, h, 1.07f}, {0.0f, h * 0.5f, 18.8f + 1.07f * (float(s) + 0.5f)},
                   Color(0.2f, 0.2f, 0.22f, 1.0f));
    }
}

void Playground::_build_school() {
    // The dark block beyond the track, four rows of twelve black windows on
    // its face toward the ground.
    Build::box(this, {46.0f, 15.0f, 10.0f}, {0.0f, 7.5f, -46.0f}, BLOCK);
    const float face = -41.0f + 0.03f;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 12; ++col)
            Build::box(this, {1.9f, 1.6f, 0.06f}, {-20.35f + 3.7f * float(col), 2.6f + 3.4f * float(row), face},
                       Color(0.01f, 0.01f, 0.012f, 1.0f));
    // The roof edge catches the moon.
    Build::box(this, {46.4f, 0.3f, 10.4f}, {0.0f, 15.1f, -46.0f}, Color(0.25f, 0.08f, 0.07f, 1.0f));
}

void Playground::_build_sky() {
    // Unshaded and glowing hard enough to burn through the fog at 100 m.
    Build::sphere(this, 11.0f, {-30.0f, 42.0f, -95.0f}, MOON, 12.0);
    Build::light(this, {-24.0f, 36.0f, -80.0f}, Color(1.0f, 0.25f, 0.2f, 1.0f), 1.6f, 120.0f);
    // What the moon sheds on the ground, falling from where it hangs over
    // the school toward the start: every shape on the field gets a red edge.
    Vision::only_3d(Build::night_light(this, 34.0, 196.0, Color(1.0f, 0.5f, 0.42f, 1.0f), 1.3f));
}

void Playground::_build_gate() {
    _gate = make_child<eng::Node3D>("Gate");
    _gate->set_position({0.0f, 0.0f, GATE_Z});
    Build::box(_gate, {1.9f, 3.0f, 0.2f}, {0.0f, 1.5f, 0.0f}, Color(0.05f, 0.04f, 0.04f, 1.0f));
    Build::box(_gate, {1.4f, 2.5f, 0.08f}, {0.0f, 1.25f, 0.12f}, Color(0.16f, 0.1f, 0.09f, 1.0f));
    Build::sphere(_gate, 0.05f, {0.5f, 1.1f, 0.18f}, Color(0.7f, 0.55f, 0.3f, 1.0f));
    // The plate board above the frame, empty.
    Build::box(_gate, {0.7f, 0.26f, 0.05f}, {0.0f, 3.25f, 0.1f}, Color(0.55f, 0.5f, 0.42f, 1.0f));
    Build::light(_gate, {0.0f, 2.4f, 1.4f}, Color(0.9f, 0.6f, 0.5f, 1.0f), 0.8f, 6.0f);
    _gate_zone = make_child<eng::Node3D>("GateZone");
    _gate_zone->set_position({0.0f, 0.0f, GATE_Z + 1.6f});
}

void Playground::_build_people() {
    // The three stand facing the start.
    PersonOptions grey;
    grey.hair = Color(0.62f, 0.62f, 0.6f, 1.0f);
    grey.shirt = Color(0.32f, 0.36f, 0.42f, 1.0f);
    _people["xiaolong"] = Build::person(this, {-1.5f, 0.0f, 3.0f}, Color(0.2f, 0.22f, 0.28f, 1.0f),
                                        Color(0.8f, 0.66f, 0.54f, 1.0f));
    _people["zengliang"] = Build::person(this, {1.5f, 0.0f, 3.0f}, Color(0.24f, 0.27f, 0.33f, 1.0f),
                                         Color(0.78f, 0.66f, 0.55f, 1.0f), Degrees(), false, false, grey);
    _people["panzi"] = Build::person(this, {0.0f, 0.0f, 1.4f}, Color(0.3f, 0.24f, 0.2f, 1.0f),
                                     Color(0.82f, 0.68f, 0.56f, 1.0f), Degrees(), /*glasses=*/true);
}

// --- start and frame -----------------------------------------------------------------------------

eng::Task<> Playground::_start_flow() {
    const ChapterValues& v = values();
    co_await eng::wait(v.intro_wait);
    if (HUD* hud = HUD::get()) co_await hud->show_chapter_card(v.card_title, v.card_subtitle);
    co_await _play(SCRIPT, 0, 5);
    _broadcast();
    co_await _play(SCRIPT, 6, 999);
    co_await _collect_rule(v.rule);
    _broadcast_done = true;
    _started = true;
    _mark_ready();
    // Panzi steps back out of the others' shadows.
    if (eng::Node3D* panzi = person("panzi")) {
        const eng::Weak<eng::Node3D> who(panzi);
        const vec3 from = panzi->position();
        auto step = create_tween();
        step->tween_method(
            [who, from](double k) {
                if (eng::Node3D* p = who.get()) p->set_position(from + vec3(-0.9f, 0.0f, -0.6f) * float(k));
            },
            0.0, 1.0, 1.6);
        step->set_ease(eng::Ease::InOutSine);
    }
    if (AudioDirector* a = AudioDirector::get()) a->set_tension(0.55);
    if (HUD* hud = HUD::get()) hud->set_hint(text::HINT);
}

void Playground::_broadcast() {
    AudioDirector::sfx("blip", -2.0);
    if (HUD* hud = HUD::get()) hud->flash(Color(0.95f, 0.92f, 0.85f, 1.0f), 0.2, 0.4);
}

void Playground::process(double dt) {
    Chapter::process(dt);
    for (size_t i = 0; i < _puddle_mats.size(); ++i)
        _puddle_mats[i]->emission_energy = float(puddle_glow(int(i), _time));
}

// --- the door ------------------------------------------------------------------------------------

eng::Task<> Playground::_touch_gate() {
    if (_refused() || !_begin_exit()) co_return;
    co_await _say(text::AT_THE_DOOR);
    co_await _finish_exit();
}

void Playground::story_autopilot() {
    if (!player || _busy || _leaving || !_started || !_broadcast_done) return;
    player->respawn({0.0f, 0.1f, GATE_Z + 3.2f});
    _touch_gate();
}
