/*
 * Finds wall faces where a ladder can stand by casting segments at the level's collision. The
 * search walks a grid over the model box and tests each point in four directions, and a spot is
 * turned down at the first cast or limit it fails. The spots that pass are sorted by rise and then
 * thinned greedily, so their order decides which ladders are placed.
 */
#include "scenes/chapters/Finale/ArenaLadders.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the point only on a hit, so callers may read it only after a true result.
bool cast(const LibraryProbe& p, glm::vec3 a, glm::vec3 b, glm::vec3& hit) {
    const LibraryProbeHit h = p.cast(a, b);
    if (h.hit) hit = h.point;
    return h.hit;
}

}  // namespace

bool ArenaLadders::candidate(const LibraryProbe& probe, float x, float z, glm::vec3 d, float f, Spot& out) {
    glm::vec3 h, unused, roof, ground;
    const glm::vec3 low(x, f + LOW_RAY, z);
    if (!cast(probe, low, low + d * REACH, h)) return false;
    const glm::vec3 high(x, f + HIGH_RAY, z);
    if (!cast(probe, high, high + d * REACH, unused)) return false;
    const glm::vec3 behind = h + 0.25f * d;
    // Cast downward 0.25 m inside the face, so that it lands on the roof instead of grazing the
    // wall.
    if (!cast(probe, behind + glm::vec3(0, 30, 0), behind - glm::vec3(0, 32, 0), roof)) return false;
    const glm::vec3 front = h - 0.45f * d;
    if (!cast(probe, front + glm::vec3(0, 6, 0), front - glm::vec3(0, 24, 0), ground)) return false;
    const float T = roof.y, G = ground.y;
    // Where the climber steps off: the same roof, not a drop behind a parapet.
    const glm::vec3 step = h + LAND_IN * d;
    glm::vec3 landing;
    if (!cast(probe, step + glm::vec3(0, 30, 0), step - glm::vec3(0, 32, 0), landing)) return false;
    if (std::fabs(landing.y - T) > 0.3f) return false;
    // Nothing stands between the wall and where the climber walks up to the
    // rungs (cast toward the wall: a crate flush with it is met face on).
    for (const float up : {0.5f, 1.2f}) {
        const glm::vec3 at(h.x, f + up, h.z);
        if (cast(probe, at - (CLIMB_OUT + 0.5f) * d, at - 0.05f * d, unused)) return false;
    }
    // The column the climber rises through, just in front of the wall, up past the roof.
    const glm::vec3 col = h - CLIMB_OUT * d;
    // Starts 1.45 m above the floor level and ends 0.8 m over the roof, so an overhang in the way
    // rules the spot out.
    if (cast(probe, glm::vec3(col.x, h.y + 0.35f, col.z), glm::vec3(col.x, T + 0.8f, col.z), unused)) return false;
    if (std::fabs(G - f) > FOOT_SLACK) return false;
    const float rise = T - G;
    if (rise < LADDER_MIN_TOP || rise > LADDER_MAX_TOP) return false;
    out.foot = glm::vec3(h.x, G, h.z);
    out.rise = rise;
    out.dir = d;
    // For a wall toward +x this is atan2(-1, 0), or -90°, which turns the ladder's +z to -x.
    out.yaw = std::atan2(-d.x, -d.z);
    return true;
}

ArenaLadders::Plan ArenaLadders::search(const LibraryProbe& probe, const eng::Aabb& box, float f) {
    Plan plan;
    if (box.empty()) return plan;
    const glm::vec3 dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Spot> found;
    for (float x = box.min.x + 1.0f; x < box.max.x - 1.0f; x += STEP)
        for (float z = box.min.z + 1.0f; z < box.max.z - 1.0f; z += STEP)
            for (const glm::vec3& d : dirs) {
                Spot s;
                if (!candidate(probe, x, z, d, f, s)) continue;
                const glm::vec3 b = s.base();
                if (b.x > WALK_X0 && b.x < WALK_X1 && b.z > WALK_Z0 && b.z < WALK_Z1) found.push_back(s);
            }
    plan.candidates = int(found.size());
    // The loop below favours whatever comes first. A spot 10 m from a placed one is dropped (100 <
    // 196), while one exactly 14 m away stays.
    std::stable_sort(found.begin(), found.end(), [](const Spot& a, const Spot& b) { return a.rise < b.rise; });
    for (const Spot& s : found) {
        if (int(plan.placed.size()) >= LADDER_MAX) break;
        bool near = false;
        for (const Spot& p : plan.placed) {
            const float dx = p.foot.x - s.foot.x, dz = p.foot.z - s.foot.z;
            if (dx * dx + dz * dz < LADDER_GAP * LADDER_GAP) near = true;
        }
        if (!near) plan.placed.push_back(s);
    }
    return plan;
}
