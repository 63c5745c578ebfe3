#pragma once
// The arena's hit tests, worked out from the aim and the targets' places
// and heights without any ray: a shot takes the nearest living zombie whose
// body it passes within 0.55 m of (the top 0.38 m is the head, for 2.5
// times the damage); a shot at the boss needs it inside a cone of about
// 15° and within range, and is tested first; a swing takes the nearest
// living zombie within reach and about 75° of the facing, or else the boss
// within 3.2 m and about 72°. The boss, pushed back by a shot, slides to a
// stop inside the arena.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class ArenaHits {
public:
    ArenaHits() = delete;

    static constexpr float GUN_RANGE = 32.0f;
    static constexpr int GUN_DMG = 12;
    static constexpr float GUN_AIM_DOT = 0.965f;
    static constexpr float HEAD_ZONE = 0.38f;
    static constexpr double HEADSHOT_MULT = 2.5;
    static constexpr float SHOT_LATERAL = 0.55f;  // m either side of the shot line
    static constexpr float SHOT_BELOW_FEET = 0.25f;
    static constexpr float BOSS_AIM_HEIGHT = 1.15f;
    // The part of the boss's upright axis a shot can meet, above its feet.
    static constexpr float BOSS_BODY_LOW = 0.3f, BOSS_BODY_TOP = 2.3f;
    static constexpr float MELEE_SLACK = 0.35f;   // m beyond the weapon's reach
    static constexpr float MELEE_DOT = 0.25f;
    static constexpr float MELEE_BOSS_REACH = 3.2f;
    static constexpr float MELEE_BOSS_DOT = 0.3f;
    static constexpr double KNOCK_DECAY = 2.6;    // strength lost per second
    static constexpr double KNOCK_SPEED = 8.8;    // m/s at full strength
    static constexpr float KNOCK_X = 28.0f, KNOCK_Z0 = -6.0f, KNOCK_Z1 = 38.0f;

    struct Target {
        glm::vec3 pos{0.0f};  // feet
        float height = 1.72f;
        bool alive = true;    // active with hit points left
    };
    struct Shot {
        int index = -1;     // into the targets
        bool head = false;
        float y = 0.0f;     // the shot's height where it meets the target
        int damage = 0;
    };

    // The aim direction from yaw and pitch (yaw 0 looks toward −z).
    static glm::vec3 aim_dir(double yaw, double pitch);
    static glm::vec3 facing(double yaw);
    // The zombie shot test; none when nothing is hit (or the shot goes straight up or down).
    static std::optional<Shot> shoot(glm::vec3 origin, glm::vec3 dir, const std::vector<Target>& targets, int dmg,
                                     float max_dist);
    // Where a shot meets the boss's body: its axis point nearest the shot's line.
    static glm::vec3 boss_aim_point(glm::vec3 origin, glm::vec3 dir, glm::vec3 boss_pos);
    static bool boss_in_cone(glm::vec3 origin, glm::vec3 dir, glm::vec3 boss_pos, float range);
    // The nearest zombie a swing reaches, or -1.
    static int melee(glm::vec3 from, double yaw, const std::vector<Target>& targets, float reach);
    static bool melee_boss(glm::vec3 from, double yaw, glm::vec3 boss_pos);
    // One frame of the push: the strength falls, the boss moves and stays inside.
    static glm::vec3 knock_step(glm::vec3 boss_pos, glm::vec2 dir, double& strength, double dt);
};
