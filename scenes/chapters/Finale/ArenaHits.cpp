/*
 * Resolves shots, melee swings and knockback as plain geometry on positions passed in by the
 * caller. Yaw 0 looks along -z, and aim_dir and facing share that convention, so guns and melee
 * agree on what is ahead. Hits on ordinary targets come back as indices into the caller's list,
 * which hold only while that list keeps its order.
 */
#include "scenes/chapters/Finale/ArenaHits.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

glm::vec3 ArenaHits::aim_dir(double yaw, double pitch) {
    const glm::vec3 d(float(-std::sin(yaw) * std::cos(pitch)), float(std::sin(pitch)),
                      float(-std::cos(yaw) * std::cos(pitch)));
    return glm::normalize(d);
}

glm::vec3 ArenaHits::facing(double yaw) { return {float(-std::sin(yaw)), 0.0f, float(-std::cos(yaw))}; }

std::optional<ArenaHits::Shot> ArenaHits::shoot(glm::vec3 o, glm::vec3 dir, const std::vector<Target>& targets,
                                                int dmg, float max_dist) {
    const float L = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // A shot straight up or down has no ground direction to measure along, so it hits nothing.
    if (L < 0.0001f) return std::nullopt;
    const float fx = dir.x / L, fz = dir.z / L;
    Shot best;
    float best_t = 0.0f;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& z = targets[i];
        if (!z.alive) continue;
        const float rx = z.pos.x - o.x, rz = z.pos.z - o.z;
        const float t = rx * fx + rz * fz;
        if (t < 0.0f || t > max_dist) continue;
        if (std::fabs(rx * fz - rz * fx) > SHOT_LATERAL) continue;
        // t is distance along the ground, so height changes by dir.y / L per metre: with dir (0,
        // -0.6, -0.8), a target 4 m ahead is met 3 m below the muzzle.
        const float y = o.y + dir.y * t / L;
        if (y < z.pos.y - SHOT_BELOW_FEET || y > z.pos.y + z.height) continue;
        // The nearest target takes the shot; on an exact tie the earlier index stays.
        if (best.index >= 0 && t >= best_t) continue;
        best.index = int(i);
        best.y = y;
        best_t = t;
    }
    if (best.index < 0) return std::nullopt;
    const Target& z = targets[size_t(best.index)];
    best.head = best.y >= z.pos.y + z.height - HEAD_ZONE;
    best.damage = best.head ? int(std::lround(dmg * HEADSHOT_MULT)) : dmg;
    return best;
}

glm::vec3 ArenaHits::boss_aim_point(glm::vec3 o, glm::vec3 dir, glm::vec3 boss) {
    // The point of the body's upright axis nearest the shot's line: from
    // afar that is about the aim height, from close by wherever the shot
    // passes the body (the chest, the head), so a boss standing at the
    // player is hit where the player aims at it.
    const glm::vec3 d = glm::normalize(dir);
    const glm::vec3 w = o - boss;  // from the axis' foot
    const float b = d.y, denom = 1.0f - b * b;
    float h = BOSS_AIM_HEIGHT;
    // Closest point between two lines, solved for height on the axis. A level shot has b = 0, so h
    // is simply the shot's height above the boss's feet. A nearly vertical shot runs parallel to
    // the axis, where the divisor vanishes, so the default height stays.
    if (denom > 1e-5f) h = (w.y - b * glm::dot(d, w)) / denom;
    h = std::clamp(h, BOSS_BODY_LOW, BOSS_BODY_TOP);
    return {boss.x, boss.y + h, boss.z};
}

bool ArenaHits::boss_in_cone(glm::vec3 o, glm::vec3 dir, glm::vec3 boss, float range) {
    const glm::vec3 v = boss_aim_point(o, dir, boss) - o;
    const float len = glm::length(v);
    if (len > range) return false;
    if (len < 1e-4f) return true;
    return glm::dot(glm::normalize(dir), v / len) >= GUN_AIM_DOT;
}

int ArenaHits::melee(glm::vec3 from, double yaw, const std::vector<Target>& targets, float reach) {
    const glm::vec3 f = facing(yaw);
    int best = -1;
    float best_d = 0.0f;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i].alive) continue;
        const glm::vec2 to(targets[i].pos.x - from.x, targets[i].pos.z - from.z);
        const float d = glm::length(to);
        if (d > reach + MELEE_SLACK) continue;
        // The facing test is skipped within 1 cm, where the direction is meaningless and the
        // division could be by zero. Height plays no part; to.y holds the z offset.
        if (d > 0.01f && (f.x * to.x + f.z * to.y) / d < MELEE_DOT) continue;
        if (best >= 0 && d >= best_d) continue;
        best = int(i);
        best_d = d;
    }
    return best;
}

bool ArenaHits::melee_boss(glm::vec3 from, double yaw, glm::vec3 boss) {
    const glm::vec3 f = facing(yaw);
    const glm::vec2 to(boss.x - from.x, boss.z - from.z);
    const float d = glm::length(to);
    if (d > MELEE_BOSS_REACH) return false;
    if (d < 1e-4f) return true;
    return (f.x * to.x + f.z * to.y) / d > MELEE_BOSS_DOT;
}

glm::vec3 ArenaHits::knock_step(glm::vec3 p, glm::vec2 dir, double& strength, double dt) {
    if (strength <= 0.0) return p;
    // Strength decays before the move and is written back through the reference, so the caller
    // must keep it between steps. The step that brings it to zero adds no push.
    strength = std::max(0.0, strength - KNOCK_DECAY * dt);
    const float k = float(KNOCK_SPEED * dt * strength);
    p.x = std::clamp(p.x + dir.x * k, -KNOCK_X, KNOCK_X);
    p.z = std::clamp(p.z + dir.y * k, KNOCK_Z0, KNOCK_Z1);
    return p;
}
