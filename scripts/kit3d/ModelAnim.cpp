/*
 * Turns a ground speed into a playing clip and its rate. Setup resolves the wanted roles to clip
 * names once; after that the per-frame step measures or takes the speed, chooses a role, starts
 * its clip if it is not already running and sets the rate. Freezing and one-shot playing both
 * switch that step off, since it would otherwise choose a role and a rate again on the next frame,
 * and nothing here switches it back on.
 */
#include "scripts/kit3d/ModelAnim.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/vec2.hpp>

#include "engine/scene3d/Node3D.h"

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

std::string ModelAnim::resolve_clip(const eng::AnimationPlayer* p, const std::string& key) {
    if (!p || key.empty()) return "";
    const std::string k = lower(key);
    const std::vector<std::string> names = p->get_animation_list();
    for (const std::string& n : names)
        if (lower(n) == k) return n;
    for (const std::string& n : names)
        if (lower(n).find(k) != std::string::npos) return n;
    return "";
}

void ModelAnim::setup(eng::AnimationPlayer* p, eng::Skeleton* s, const std::map<std::string, std::string>& wanted) {
    player = p;
    skeleton = s;
    clips.clear();
    for (const auto& [role, key] : wanted) {
        const std::string clip = resolve_clip(p, key);
        if (!clip.empty()) clips[role] = clip;
    }
    if (!p) return;
    p->set_speed_scale(1.0f);
    auto it = clips.find("idle");
    if (it != clips.end()) {
        p->play(it->second);
        _current = "idle";
    }
}

// Takes the faster of the two native speeds times the highest rate: 1.5 for walk and 3.5 for run
// give 3.5 * 2.6 = 9.1 metres a second.
double ModelAnim::speed_limit() const {
    double native = 0.0;
    for (const char* role : {"walk", "run"}) {
        auto it = clip_speed.find(role);
        if (it != clip_speed.end()) native = std::max(native, it->second);
    }
    return native > 0.001 ? native * RATE_MAX : 1000000000.0;
}

void ModelAnim::freeze() {
    set_process(false);
    if (eng::AnimationPlayer* p = player.get()) p->set_speed_scale(0.0f);
}

void ModelAnim::play_once(const std::string& role) {
    auto it = clips.find(role);
    eng::AnimationPlayer* p = player.get();
    if (it == clips.end() || !p) return;
    p->set_speed_scale(1.0f);
    p->play(it->second);
    _current = role;
    set_process(false);
}

glm::vec3 ModelAnim::head_world() const {
    eng::Skeleton* s = skeleton.get();
    if (!s) {
        const auto* group = dynamic_cast<const eng::Node3D*>(parent());
        return (group ? group->global_position() : glm::vec3(0.0f)) + glm::vec3(0, 1.8f, 0);
    }
    if (s->bone_count() == 0) return glm::vec3(std::numeric_limits<float>::infinity());
    glm::vec3 best(0.0f);
    float top = -std::numeric_limits<float>::infinity();
    for (int b = 0; b < s->bone_count(); ++b) {
        const glm::vec3 p = s->bone_world_position(b);
        if (p.y > top) top = p.y, best = p;
    }
    return best;
}

void ModelAnim::process(double dt) {
    if (auto_move)
        if (auto* group = dynamic_cast<eng::Node3D*>(parent())) {
            const glm::vec3 pos = group->global_position();
            if (_has_last) {
                // Height is left out, so a rise or fall adds no gait speed. Moving 0.025 m in 1/60
                // s is 1.5 m/s, which gives speed 1.
                const glm::vec2 d(pos.x - _last_pos.x, pos.z - _last_pos.z);
                speed = std::clamp(double(glm::length(d)) / std::max(dt, 0.0001) / 1.5, 0.0, 1.8);
            }
            _last_pos = pos;
            _has_last = true;
        }
    phase += dt * (0.8 + 1.6 * speed);
    eng::AnimationPlayer* p = player.get();
    if (!p) return;
    // Back to metres a second; with walk_speed 1.5 the run clip is taken above 1.5 * 1.45 = 2.175,
    // if there is one, else the walk clip.
    const double g = speed * std::max(walk_speed, 0.001);
    auto has = [&](const char* role) { return clips.count(role) > 0; };
    std::string role = "idle";
    if (lunge > 0.55 && has("attack")) role = "attack";
    else if (g > walk_speed * RUN_AT && has("run")) role = "run";
    else if (g > 0.06 && has("walk")) role = "walk";
    if (auto it = clips.find(role); it != clips.end()) {
        // Starting the clip on every frame would hold it at its beginning; one that has ended is
        // started again here. A role without a clip leaves the player as it is.
        if (!(p->current_animation() == it->second && p->is_playing())) {
            p->play(it->second);
            _current = role;
        }
    }
    double rate = 1.0;
    if (rate_override > 0.0) {
        rate = rate_override;
    } else if (role == "walk" || role == "run") {
        // The clip's own speed, else the walk's, else the walking pace.
        double native = 0.001;
        for (double v : {clip_speed.count(role) ? clip_speed.at(role) : 0.0,
                         clip_speed.count("walk") ? clip_speed.at("walk") : 0.0, walk_speed})
            if (v > 0.001) {
                native = v;
                break;
            }
        // Rate is ground speed over the clip's native speed: 3 m/s on a clip made for 1.5 plays at
        // 2. The lower bound keeps a slow walk from standing still.
        rate = std::clamp(g / native, 0.06, RATE_MAX);
    } else if (role == "idle") {
        rate = std::clamp(1.0 + 0.12 * std::max(g - walk_speed, 0.0), 1.0, 1.4);
    }
    p->set_speed_scale(float(rate));
}
