/*
 * Finds where a standing player can get to in a level, then tests whether each live interactable
 * can be offered to him from one of those spots. A flood fill starts under the player and collects
 * floor cells in which his capsule fits. That list feeds a search for a walkable path between two
 * points, and a test that turns the player toward each thing and asks the level's own target
 * picker what it would choose, in both the 3D and the flat view. The chapter run enters each
 * registered scene, waits for it to settle, applies the fill and the test, and passes only when
 * nothing was missed.
 */
#include "scripts/dev/ReachCheck.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneTree.h"
#include "engine/physics/CollisionShape.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/LibraryAccess.h"
#include "scripts/dev/PhysicsRuns.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/state/GameState.h"
#include "scripts/world/WorldBase.h"

namespace {

// Without the gap the floor underfoot could itself count as an overlap and no cell would fit.
constexpr float LIFT = 0.04f;  // the capsule is tested this far above the floor it stands on

// A cell of the fill: the column and the floor's height in 5 cm bands.
uint64_t key_of(int ix, int iz, float y) {
    // Heights that round to the same band are one cell: 1.18 and 1.22 both give 24. The band is
    // part of the key so that two storeys over one column stay apart. Column indices keep 16 bits
    // each, so they must stay within -32768 to 32767 or they wrap on to other cells.
    const int iy = int(std::lround(y / 0.05f));
    return (uint64_t(uint32_t(ix + 32768) & 0xffffu) << 40) | (uint64_t(uint32_t(iz + 32768) & 0xffffu) << 24) |
           uint64_t(uint32_t(iy + (1 << 23)) & 0xffffffu);
}

// Holds the space by reference, so it must not outlive it. The excluded objects are skipped by
// both queries; the fill passes the player here, whose own body would otherwise block the cell he
// stands in.
struct Probe {
    const eng::PhysicsSpace& space;
    std::vector<const eng::CollisionObject3D*> exclude;
    eng::ShapeRef capsule = eng::CollisionShape::capsule(FPSPlayer::RADIUS, FPSPlayer::STAND_HEIGHT);

    // The first walkable floor straight down from `from_y` to `to_y` (NaN when none).
    float floor_at(float x, float z, float from_y, float to_y) const {
        const eng::PhysicsSpace::RayResult r =
            space.ray({x, from_y, z}, {x, to_y, z}, eng::collision_layer::LEVEL, exclude);
        // Only the first hit counts: a surface too steep to stand on gives NaN even if level floor
        // lies beneath it.
        if (!r.hit || r.normal.y < ReachCheck::FLOOR_MIN_UP) return NAN;
        return r.position.y;
    }
    // A standing player fits with its feet there.
    bool fits(glm::vec3 feet) const {
        // The shape is placed by its centre, hence half the standing height on top of the feet and
        // the lift.
        const glm::vec3 centre = feet + glm::vec3(0.0f, LIFT + FPSPlayer::STAND_HEIGHT * 0.5f, 0.0f);
        return space.intersect_shape(*capsule, centre, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), eng::collision_layer::LEVEL,
                                     exclude)
            .empty();
    }
};

// Where a standing player's camera is and where it looks when he faces the
// point (the player's own aim, the pitch held to its limit).
void face(glm::vec3 feet, glm::vec3 point, glm::vec3& cam, glm::vec3& fwd) {
    cam = feet + glm::vec3(0.0f, FPSPlayer::STAND_EYE + FPSPlayer::CAMERA_REST_Y, 0.0f);
    const glm::vec3 off = point - cam;
    // Yaw 0 looks along -Z, which is why both offsets are negated. A point due +X gives a yaw of
    // -90 degrees, and the forward vector below then comes out as +X again.
    const double yaw = std::atan2(-off.x, -off.z);
    const double flat = std::max(double(glm::length(glm::vec2(off.x, off.z))), 0.001);
    // For a thing nearly overhead or underfoot the clamp leaves the view pointing short of it,
    // just as the player's own look would, so the picker may not choose it.
    const double pitch = std::clamp(std::atan2(double(off.y), flat), -double(FPSPlayer::PITCH_LIMIT),
                                    double(FPSPlayer::PITCH_LIMIT));
    fwd = glm::vec3(float(-std::sin(yaw) * std::cos(pitch)), float(std::sin(pitch)),
                    float(-std::cos(yaw) * std::cos(pitch)));
}

}  // namespace

// Breadth-first fill over a grid of CELL spacing. Returns nothing when there is no player, no
// physics space, no floor under him, or no room to stand at the start.
std::vector<glm::vec3> ReachCheck::standing_spots(const WorldBase& level) {
    std::vector<glm::vec3> out;
    const FPSPlayer* p = level.player;
    const eng::PhysicsSpace* space = p ? p->space() : nullptr;
    if (!space) return out;
    const Probe probe{*space, {p}};
    const glm::vec3 at = p->global_position();
    // The start snaps to the grid so that all cells share the same columns; the player may stand
    // up to half a cell off it.
    const int sx = int(std::lround(at.x / CELL)), sz = int(std::lround(at.z / CELL));
    const float sy = probe.floor_at(float(sx) * CELL, float(sz) * CELL, at.y + 0.5f, at.y - MAX_DROP);
    if (std::isnan(sy)) return out;
    struct Cell {
        int ix, iz;
        float y;
    };
    std::deque<Cell> open;
    std::unordered_set<uint64_t> seen;
    seen.insert(key_of(sx, sz, sy));
    if (probe.fits({float(sx) * CELL, sy, float(sz) * CELL})) open.push_back({sx, sz, sy});
    static constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // At the cap the fill just stops. Being breadth-first, it has by then kept the spots fewest
    // moves from the start.
    while (!open.empty() && int(out.size()) < MAX_SPOTS) {
        const Cell c = open.front();
        open.pop_front();
        out.emplace_back(float(c.ix) * CELL, c.y, float(c.iz) * CELL);
        for (const auto& s : STEPS) {
            const int nx = c.ix + s[0], nz = c.iz + s[1];
            const float x = float(nx) * CELL, z = float(nz) * CELL;
            // Up a step no higher than the player's, or down any drop.
            const float ny = probe.floor_at(x, z, c.y + FPSPlayer::STEP_UP + 0.02f, c.y - MAX_DROP);
            // The ray starts just over a step's height above the current floor, so a higher ledge
            // is not seen as floor. Floor below the out-of-world height is dropped, since the
            // player could not stay there.
            if (std::isnan(ny) || ny < FPSPlayer::OUT_OF_WORLD_Y) continue;
            if (probe.fits({x, ny, z})) {
                // Only cells that fit are marked as seen. One that fails may be tried again from
                // another neighbour, whose different height starts the ray elsewhere.
                if (seen.insert(key_of(nx, nz, ny)).second) open.push_back({nx, nz, ny});
                continue;
            }
            // Too near a step to stand at its foot: the step-up lifts the
            // body over the edge on to the cell beyond, when the ledge rises
            // no more than a step above that foot.
            const int fx = nx + s[0], fz = nz + s[1];
            const float x2 = float(fx) * CELL, z2 = float(fz) * CELL;
            // Looks one cell further in the same direction, and hardly below the current floor, so
            // this covers steps up and not gaps with a drop behind them.
            const float top = probe.floor_at(x2, z2, c.y + FPSPlayer::STEP_UP + 0.02f, c.y - 0.1f);
            // The rise is measured from the foot, not from the current cell. With the current
            // floor at 0, the foot at -0.3 and the ledge at 0.1, the body has to climb 0.4.
            if (std::isnan(top) || top - ny > FPSPlayer::STEP_UP + 0.01f) continue;
            if (seen.count(key_of(fx, fz, top)) || !probe.fits({x2, top, z2})) continue;
            seen.insert(key_of(fx, fz, top));
            open.push_back({fx, fz, top});
        }
    }
    return out;
}

// Breadth-first search over the spots, giving the path from start to goal with both ends included,
// or nothing when they are not linked. Both points snap to their nearest spot however far off it
// is, so the path's ends may differ from what was asked.
std::vector<glm::vec3> ReachCheck::route(const std::vector<glm::vec3>& spots, glm::vec3 from, glm::vec3 to) {
    std::vector<glm::vec3> out;
    if (spots.empty()) return out;
    // The spots by column; a column may hold several floors.
    auto column = [](glm::vec3 p) {
        return (uint64_t(uint32_t(int(std::lround(p.x / CELL)) + 32768) & 0xffffu) << 16) |
               uint64_t(uint32_t(int(std::lround(p.z / CELL)) + 32768) & 0xffffu);
    };
    std::unordered_map<uint64_t, std::vector<int>> at;
    for (size_t i = 0; i < spots.size(); ++i) at[column(spots[i])].push_back(int(i));
    auto nearest = [&spots](glm::vec3 p) {
        int best = 0;
        float best_d = 1e30f;
        for (size_t i = 0; i < spots.size(); ++i) {
            const glm::vec3 d = spots[i] - p;
            // Height weighs double: 1 m up costs as much as 2 m sideways, which favours a spot on
            // the right storey over a closer one on another.
            const float k = d.x * d.x + d.z * d.z + 4.0f * d.y * d.y;
            if (k < best_d) {
                best_d = k;
                best = int(i);
            }
        }
        return best;
    };
    // The spot of a neighbouring column one step up or down from `y`, or -1.
    auto step_to = [&](glm::vec3 p, int dx, int dz, float y) {
        // Links are one-way. A drop within MAX_DROP is allowed but a climb only up to a step, so a
        // path down may have no path back.
        const glm::vec3 q(p.x + float(dx) * CELL, y, p.z + float(dz) * CELL);
        const auto it = at.find(column(q));
        if (it == at.end()) return -1;
        for (int j : it->second)
            if (spots[size_t(j)].y - y <= FPSPlayer::STEP_UP + 0.02f && y - spots[size_t(j)].y <= MAX_DROP) return j;
        return -1;
    };
    const int start = nearest(from), goal = nearest(to);
    // -2 means not visited, -1 marks the start, and any other value is the index of the spot it
    // was reached from.
    std::vector<int> prev(spots.size(), -2);
    std::deque<int> open{start};
    prev[size_t(start)] = -1;
    static constexpr int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!open.empty() && prev[size_t(goal)] == -2) {
        const int c = open.front();
        open.pop_front();
        const glm::vec3 p = spots[size_t(c)];
        for (const auto& s : STEPS) {
            // A diagonal needs both of its side cells to be walkable, or the body would cut across
            // a corner.
            if (s[0] != 0 && s[1] != 0 && (step_to(p, s[0], 0, p.y) < 0 || step_to(p, 0, s[1], p.y) < 0)) continue;
            int n = step_to(p, s[0], s[1], p.y);
            // Over a step's edge the fill went two cells at once.
            if (n < 0 && (s[0] == 0 || s[1] == 0)) {
                n = step_to(p, 2 * s[0], 2 * s[1], p.y);
                // The double move must rise at least 5 cm. A level or falling one would be a leap
                // over a cell in which nobody can stand.
                if (n >= 0 && spots[size_t(n)].y < p.y + 0.05f) n = -1;
            }
            if (n < 0 || prev[size_t(n)] != -2) continue;
            prev[size_t(n)] = c;
            open.push_back(n);
        }
    }
    if (prev[size_t(goal)] == -2) return out;
    // Follows the links back until the start's -1, so the list is built goal first and must be
    // reversed. When start and goal are the same spot, it holds that one.
    for (int c = goal; c >= 0; c = prev[size_t(c)]) out.push_back(spots[size_t(c)]);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<ReachCheck::Miss> ReachCheck::unreached(const WorldBase& level, const std::vector<glm::vec3>& spots) {
    std::vector<Miss> out;
    for (size_t i = 0; i < level.interactables.size(); ++i) {
        const InteractEntry& e = level.interactables[i];
        if (!e.node_alive()) continue;
        const glm::vec3 tp = e.target_point();
        // The picker is asked separately for each view, so one thing can be missed twice, once per
        // view.
        for (const bool is_2d : {false, true}) {
            int in_reach = 0, in_window = 0;
            std::string taken_by;
            bool offered = false;
            for (const glm::vec3& floor : spots) {
                // A body resting there stands within a few millimetres of
                // the floor the ray found, either side: both must do.
                const glm::vec3 feet = floor - glm::vec3(0.0f, FEET_SLACK, 0.0f);
                if (glm::length(tp - feet) > e.dist) continue;
                ++in_reach;
                if (!WorldBase::in_height_window(tp, feet) ||
                    !WorldBase::in_height_window(tp, floor + glm::vec3(0.0f, FEET_SLACK, 0.0f)))
                    continue;
                ++in_window;
                glm::vec3 cam, fwd;
                face(feet, tp, cam, fwd);
                const int chosen = level.pick_target(feet, cam, fwd, is_2d);
                if (chosen == int(i)) {
                    offered = true;
                    break;
                }
                // Only the first rival is kept for the report; other spots may lose to other
                // things.
                if (chosen >= 0 && taken_by.empty()) taken_by = level.interactables[size_t(chosen)].prompt;
            }
            if (offered) continue;
            // The counts tell the causes apart: no spot in reach means too far, some in reach but
            // none in the window means the wrong height, and both above zero means the picker
            // chose something else or nothing.
            std::string why = eng::format("够得着的站点 %d 个，高度也合的 %d 个", in_reach, in_window);
            if (!taken_by.empty()) why += "，被「" + taken_by + "」抢先";
            out.push_back(Miss{int(i), is_2d, why});
        }
    }
    return out;
}

eng::Task<> ReachCheck::run(DevHarness& h) {
    int entries = 0, misses = 0, chapters = 0;
    for (const char* path : CHAPTERS) {
        if (!SceneRegistry::find(path)) {
            DevReport::say("[REACHALL] %s 还不在游戏里", path);
            continue;
        }
        PhysicsRuns::prepare(false, "");
        WorldBase* level = co_await PhysicsRuns::enter(h, path, SETTLE_FRAMES);
        if (!level) {
            DevReport::say("[REACHALL] 没进到场景：%s", path);
            h.finish(DevHarness::FAILED);
            co_return;
        }
        // A chapter that lays itself out over its floor registers what it placed once that is done.
        const eng::Weak<eng::Node> alive(level);
        if (auto* lib = dynamic_cast<LibraryAccess*>(level)) {
            // The handle is tested before the library pointer, which points into the same object.
            // Running out of frames is no failure; the check goes on with what has been
            // registered.
            for (int i = 0; i < LAYOUT_FRAMES && alive.get() && !lib->dev_alcove(); ++i) co_await eng::next_frame();
            co_await eng::process_frames(4);
        }
        if (!alive.get()) {
            DevReport::say("[REACHALL] %s 自己走开了", path);
            h.finish(DevHarness::FAILED);
            co_return;
        }
        ++chapters;
        // Nothing is awaited from here to the end of the chapter's report, so the level and the
        // indices held by the misses stay valid.
        const std::vector<glm::vec3> spots = standing_spots(*level);
        const std::vector<Miss> missed = unreached(*level, spots);
        int alive_entries = 0;
        for (const InteractEntry& e : level->interactables) alive_entries += e.node_alive() ? 1 : 0;
        entries += alive_entries;
        misses += int(missed.size());
        DevReport::say("[REACHALL] %s 站点=%d%s 入口=%d 够不着=%d", path, int(spots.size()),
                       int(spots.size()) >= MAX_SPOTS ? "（满了）" : "", alive_entries, int(missed.size()));
        for (const Miss& m : missed) {
            const InteractEntry& e = level->interactables[size_t(m.index)];
            const glm::vec3 tp = e.target_point();
            DevReport::say("[REACHALL] 够不着：%s 「%s」 %s 目标(%.2f, %.2f, %.2f) 够 %.1f：%s", path, e.prompt,
                           m.is_2d ? "2D" : "3D", double(tp.x), double(tp.y), double(tp.z), e.dist, m.why);
        }
    }
    DevReport::say("[REACHALL] %d 章，入口 %d 个，够不着 %d 处", chapters, entries, misses);
    h.finish(misses > 0 ? DevHarness::FAILED : DevHarness::PASSED);
}
