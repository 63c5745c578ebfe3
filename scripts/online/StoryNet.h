#pragma once
// Shared story progress in an online room: the room owner leads the chapter
// exits, followers are held at theirs until the room's chapter moves, then
// carried there (or go on alone after 90 s). One state for the whole
// program, driven by the level bases: begin() when a level starts, tick()
// every frame, should_hold() at a held exit. With online play off nothing
// is ever live, so should_hold() answers false and the role stays "solo".
#include <functional>
#include <string>

#include "engine/core/Variant.h"

class StoryNet {
public:
    static constexpr const char* K_MODE = "mode";
    static constexpr const char* K_STORY = "story";
    static constexpr const char* K_STARTED = "started";
    static constexpr const char* K_ROUND = "round";
    static constexpr const char* K_JOINED = "joined";
    static constexpr double HOLD_TIMEOUT = 90.0;
    static constexpr double OWNER_GRACE = 2.0;
    static constexpr double FOLLOW_GRACE = 0.4;
    static constexpr double SETTLE_CAP = 1.0;

    using Move = std::function<void(const std::string& chapter_id, const std::string& scene_path)>;

    // --- state, shared by every caller -------------------------------------------------
    inline static std::string role;     // "", then "solo", "owner" or "follower"
    inline static std::string chapter;  // the local level's catalogue chapter
    inline static bool holding = false;
    inline static double hold_t = 0.0;
    inline static std::string held_chapter;
    inline static std::string held_scene;
    inline static bool owner_wait = false;
    inline static double owner_wait_t = 0.0;
    inline static double settle_t = 0.0;
    inline static eng::Dict pending_welcome;

    static void begin(const std::string& scene_path);
    static eng::Dict welcome();
    static bool is_live();
    static bool is_owner();
    static bool should_hold(const std::string& next_chapter, const std::string& next_scene);
    static void tick(double delta, const Move& go);
    static std::string promote(const std::string& leaving_id);

    // The room's chapter when it names one of the catalogue, else ours.
    static std::string lead_chapter();

private:
    static void _announce(const std::string& chapter_id, bool new_round);
    static void _commit();
    static bool _owner_hold(const std::string& next_chapter);
    static bool _follower_hold(const std::string& next_chapter, const std::string& next_scene);
};
