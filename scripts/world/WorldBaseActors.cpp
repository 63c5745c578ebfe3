// The level base's actors: companions that walk up to the player on the
// walk grid, turn to whoever speaks, talk with their arms and walk home.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "scripts/world/WorldBase.h"

namespace {

// Height is left out, so two points that differ only in y count as the same place.
float flat_dist(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Null, out of the tree and queued for deletion all count as gone. The coroutines below test this
// once on entry and rely on weak handles after each wait.
bool alive(const eng::Node3D* n) { return n && n->is_inside_tree() && !n->is_queued_for_deletion(); }

// The figure may itself be the animator, so the cast is tried before the search among its
// children. The result is null when there is no figure, and the callers test for null before use.
FigureAnimator* animator_of(eng::Node3D* figure) {
    if (!figure) return nullptr;
    if (auto* a = dynamic_cast<FigureAnimator*>(static_cast<eng::Node*>(figure))) return a;
    return figure->find_child_of_type<FigureAnimator>();
}

// The player's facing on the ground turned by `angle` radians (positive to the left).
glm::vec3 facing_turned(double yaw, double angle) {
    // Yaw 0 looks along -Z. With yaw 0 and an angle of +90 degrees the result is (-1, 0, 0), which
    // is the player's left.
    const double a = yaw + angle;
    return glm::vec3(float(-std::sin(a)), 0.0f, float(-std::cos(a)));
}

}  // namespace

// --- registry -------------------------------------------------------------------------------

void WorldBase::add_voice(const std::string& id, eng::Node3D* node) { voices[id] = eng::Weak<eng::Node3D>(node); }

void WorldBase::add_crowd(eng::Node3D* node) {
    if (node) walk_crowd.emplace_back(node);
}

void WorldBase::set_walk_area(eng::Rect2 rect) { walk_area = rect; }

// size.y runs along world Z, because the walk rectangles are seen from above. A centre at x 4, z 6
// with size (2, 1) gives a rectangle from (3, 5.5), 2 wide and 1 deep.
void WorldBase::block_walk(glm::vec3 center, glm::vec2 size) {
    walk_blocks.emplace_back(center.x - size.x * 0.5f, center.z - size.y * 0.5f, size.x, size.y);
}

// The grid is built anew from the current area and blocks on each call. A block added later
// therefore affects the next plan, but not a walk already under way.
std::vector<glm::vec3> WorldBase::plan_path(glm::vec3 from, glm::vec3 to) const {
    return WalkGrid(walk_area, walk_blocks).plan(from, to);
}

bool WorldBase::_standable(glm::vec3 point, float pad) const {
    return WalkGrid::standable(walk_area, walk_blocks, point, pad);
}

// The figure that asks is skipped in both loops, otherwise its own place would rule out spots
// beside it.
bool WorldBase::_crowded(glm::vec3 point, const eng::Node3D* self_node) const {
    for (const eng::Weak<eng::Node3D>& w : walk_crowd) {
        const eng::Node3D* n = w.get();
        if (!n || n == self_node) continue;
        if (flat_dist(n->global_position(), point) < 0.7f) return true;
    }
    // A spot another figure is on its way to counts as taken: two companions
    // sent at once would otherwise pick the same one and stand inside each other.
    for (const auto& [who, spot] : _talk_targets) {
        const eng::Node3D* n = who.get();
        if (n && n != self_node && flat_dist(spot, point) < 0.7f) return true;
    }
    return false;
}

// With no face_yaw, a point along +Z gives yaw 0 and one along +X gives 90 degrees, so figures
// look along +Z where the player looks along -Z. The face_yaw meta value is added for figures
// whose front points elsewhere.
void WorldBase::_face_toward(eng::Node3D* node, glm::vec3 point) {
    if (!node) return;
    const glm::vec3 from = node->global_position();
    const glm::vec2 d(point.x - from.x, point.z - from.z);
    // This close the direction means nothing, so the figure keeps its yaw.
    if (glm::length(d) < 0.02f) return;
    node->set_yaw(float(std::atan2(d.x, d.y) + node->meta.get_real("face_yaw", 0.0)));
}

// Unknown ids, freed figures and seated ones are passed over without a word, so a dialogue line
// may name any speaker.
void WorldBase::turn_speaker(const std::string& who) {
    const auto it = voices.find(who);
    if (it == voices.end() || !player) return;
    eng::Node3D* n = it->second.get();
    if (!alive(n) || n->meta.get_bool("seated", false)) return;
    _face_toward(n, player->global_position());
}

// --- the talk spot --------------------------------------------------------------------------

glm::vec3 WorldBase::_talk_spot(const eng::Node3D* node) const {
    // Without a player the search still runs, around the origin and with yaw 0.
    const glm::vec3 p = player ? player->global_position() : glm::vec3(0.0f);
    const double yaw = player ? player->yaw : 0.0;
    const glm::vec3 f = facing_turned(yaw, 0.0);
    bool found = false;
    double best_cost = 0.0;
    glm::vec3 best(0.0f);
    for (const double dist : {1.15, 1.4, 1.65, 1.9, 2.15, 2.4}) {
        for (const double deg : {0.0, 15.0, -15.0, 30.0, -30.0, 45.0, -45.0}) {
            const glm::vec3 c = p + facing_turned(yaw, glm::radians(deg)) * float(dist);
            if (!_standable(c, 0.3f) || _crowded(c, node)) continue;
            // Turning away from the player's view costs 0.03 per degree, and distance costs 0.6
            // per metre off 1.5. Straight ahead at 1.4 costs 0.06, and at 2.4 it costs 0.54, so 15
            // degrees aside at 1.4 (0.51) still beats the far spot. On a tie the earlier candidate
            // stays, which puts left before right.
            const double cost = 0.03 * std::abs(deg) + 0.6 * std::abs(dist - 1.5);
            if (!found || cost < best_cost) {
                found = true;
                best_cost = cost;
                best = c;
            }
        }
    }
    if (found) return best;
    // Nowhere in front: somewhere between the player and the figure.
    glm::vec3 toward = node ? node->global_position() - p : glm::vec3(0.0f);
    toward.y = 0.0f;
    // A figure standing almost on the player gives no usable direction, and normalizing a zero
    // vector would yield NaN, so the player's facing takes its place.
    const glm::vec3 dir = glm::length(toward) < 0.05f ? f : glm::normalize(toward);
    for (const double dist : {1.4, 1.1, 0.9}) {
        for (const double a : {0.0, 0.4, -0.4}) {
            const double c = std::cos(a), s = std::sin(a);
            // This turns dir about the vertical axis by a, first straight at the figure and then
            // 0.4 radians to either side. Crowding is no longer asked about here, and the first
            // standable spot wins.
            const glm::vec3 d(float(dir.x * c + dir.z * s), 0.0f, float(-dir.x * s + dir.z * c));
            const glm::vec3 cand = p + d * float(dist);
            if (_standable(cand, 0.3f)) return cand;
        }
    }
    // The last resort is returned without a test, so the caller gets a point in every case.
    return p + f * 1.2f;
}

// --- walking ----------------------------------------------------------------------------------

eng::Task<> WorldBase::walk_actor(eng::Node3D* node, glm::vec3 to, double speed) {
    // The node can be freed during any co_await below, so after the first wait it is reached
    // through the weak handle.
    eng::Weak<eng::Node3D> fig(node);
    if (!alive(node)) co_return;
    const glm::vec3 start = node->global_position();
    if (flat_dist(start, to) < 0.08f) co_return;
    // The whole walk keeps the starting height, and to.y is ignored.
    const float height = start.y;
    const std::vector<glm::vec3> path =
        plan_path(glm::vec3(start.x, height, start.z), glm::vec3(to.x, height, to.z));
    eng::Weak<FigureAnimator> anim(animator_of(node));
    if (FigureAnimator* a = anim.get()) {
        // auto_move stays off while this walk sets the animator's speed itself, and it is handed
        // back at the end. The clamp touches the animation alone: a walk at 2.0 moves at 2.0 but
        // animates at 1.3.
        a->auto_move = false;
        a->speed = std::clamp(speed, 0.6, 1.3);
    }
    glm::vec3 cur = start;
    for (const glm::vec3& p : path) {
        eng::Node3D* n = fig.get();
        if (!n) break;
        // cur is not moved on when a point is skipped, so the next leg still starts where the
        // figure really stands.
        if (flat_dist(p, cur) < 0.05f) continue;
        _face_toward(n, p);
        const glm::vec3 target(p.x, height, p.z);
        // A leg of 2.2 at speed 1.1 takes 2 seconds. The floor of 0.3 keeps a zero or negative
        // speed from breaking the division.
        const double seconds = double(glm::length(target - cur)) / std::max(speed, 0.3);
        std::shared_ptr<eng::Tween> tw = create_tween();
        const glm::vec3 from = cur;
        tw->tween_method(
            [fig, from, target](double k) {
                if (eng::Node3D* f = fig.get()) f->set_global_position(from + (target - from) * float(k));
            },
            0.0, 1.0, seconds);
        co_await tw->finished;
        cur = target;
    }
    if (FigureAnimator* a = anim.get()) {
        a->speed = 0.0;
        a->auto_move = true;
    }
    // The figure ends exactly on the goal, even when the plan gave no points or stopped short of
    // it.
    if (eng::Node3D* n = fig.get()) n->set_global_position(glm::vec3(to.x, height, to.z));
}

eng::Task<> WorldBase::actor_approach(eng::Node3D* node) {
    eng::Weak<eng::Node3D> fig(node);
    if (!alive(node) || !player || node->meta.get_bool("seated", false)) co_return;
    if (node->meta.get_bool("no_walk", false)) {
        _face_toward(node, player->global_position());
        co_return;
    }
    const glm::vec3 spot = _talk_spot(node);
    // The spot is entered before the wait, so a second figure sent during this walk finds it taken
    // through _crowded.
    _talk_targets.emplace_back(fig, spot);
    co_await walk_actor(node, spot, 1.1);
    // Entries of figures that have since been freed are swept out along with this one.
    std::erase_if(_talk_targets, [&fig](const auto& t) { return !t.first.get() || t.first == fig; });
    eng::Node3D* n = fig.get();
    // The player may have walked off meanwhile. The limit of 2.6 lies just beyond the farthest
    // front spot, 2.4, so a player who stayed put still gets faced.
    if (n && player && flat_dist(n->global_position(), player->global_position()) <= 2.6f)
        _face_toward(n, player->global_position());
}

eng::Task<> WorldBase::actor_return(eng::Node3D* node, glm::vec3 home, double rot_y) {
    eng::Weak<eng::Node3D> fig(node);
    if (!alive(node) || node->meta.get_bool("seated", false) || node->meta.get_bool("no_walk", false)) co_return;
    co_await walk_actor(node, home, 1.0);
    if (eng::Node3D* n = fig.get()) {
        // rot_y is a finished yaw, so face_yaw is not added again. The x and z are set once more
        // because walk_actor returns early, without moving, when the figure is already within 0.08
        // of home.
        n->set_yaw(float(rot_y));
        const glm::vec3 p = n->global_position();
        n->set_global_position(glm::vec3(home.x, p.y, home.z));
    }
}

// --- speaking ---------------------------------------------------------------------------------------

eng::Task<> WorldBase::say_actor(eng::Node3D* node, std::string who, std::string text, std::string mood,
                                 std::string speaker) {
    eng::Weak<eng::Node3D> fig(node);
    // A missing figure leaves anim empty, and the line is still spoken through the HUD.
    eng::Weak<FigureAnimator> anim(alive(node) ? animator_of(node) : nullptr);
    if (FigureAnimator* a = anim.get()) a->talk = 1.0;
    if (alive(node) && player) _face_toward(node, player->global_position());
    if (HUD* hud = HUD::get()) co_await hud->say(std::move(who), std::move(text), std::move(mood), std::move(speaker));
    if (FigureAnimator* a = anim.get()) a->talk = 0.0;
}

eng::Task<> WorldBase::speak_walk(eng::Node3D* node, glm::vec3 home, std::string who, std::vector<std::string> lines,
                                  std::string mood, std::string speaker) {
    eng::Weak<eng::Node3D> fig(node);
    // With no figure or player to walk, the lines are still shown in order, so the story does not
    // lose them.
    if (!alive(node) || !player) {
        for (std::string& line : lines)
            if (HUD* hud = HUD::get()) co_await hud->say(who, std::move(line), mood, speaker);
        co_return;
    }
    // The heading must be read before the approach, which turns the figure towards the player.
    const double heading = node->yaw();
    co_await actor_approach(node);
    // The handle is read again for each line, so a figure freed in mid-talk becomes null, which
    // say_actor and actor_return accept. who, mood and speaker are copied because later lines need
    // them, while each line is used once and moved.
    for (std::string& line : lines) co_await say_actor(fig.get(), who, std::move(line), mood, speaker);
    co_await actor_return(fig.get(), home, heading);
}
