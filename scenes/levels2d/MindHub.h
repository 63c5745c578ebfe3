#pragma once
// The hub of the three mind trials (scene `scenes/MindHub`): a room with
// three doors side by side, one per companion (潘子's deep sea, 小龙's
// theatre, 曾亮's mailboxes). A tap on a door enters its trial; a door
// whose fragment is held only says it was passed. Once "courage",
// "patience" and "time" are all held the blood-moon door takes the middle
// place and leads on to the highway. Coming back from a trial won, the hub
// names it (the payload's "completed").
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Task.h"
#include "scripts/world2d/Level2D.h"

class MindHub : public Level2D {
public:
    static constexpr const char* PATH = "scenes/MindHub";
    static constexpr const char* HIGHWAY = "scenes/Highway";
    static constexpr float DOOR_Y = 210.0f;
    static constexpr float DOOR_W = 210.0f;
    static constexpr float DOOR_H = 330.0f;
    // After a door use or the exit, taps come back this long later if the
    // scene did not change.
    static constexpr double REARM = 2.5;
    static constexpr const char* HINT = "点击一扇门，进入心魔副本";
    static constexpr const char* BLOOD_HINT = "点击血月之门";

    struct Door {
        std::string id;  // the trial's FragmentId
        std::string title;
        std::string sub;
        eng::Rect2 rect;
        std::string scene;
        eng::Color accent;
    };

    MindHub();

    void build_level() override;
    void process_level(double delta) override;
    void draw_world() override;
    void draw_player() override;

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    // The doors on the screen, which are passed, and the blood-moon door.
    bool offers_play_facts() const override { return true; }
    eng::Dict play_facts() const override;

    // A door's tap area: 30 px to the sides and above, 100 px below for its title and sub line.
    static eng::Rect2 _hit(const eng::Rect2& rect);
    // The name the hub gives a trial in its lines ("心魔" for an unknown id).
    static std::string trial_name(const std::string& fragment);
    // The fragment of this door is held.
    static bool passed(const Door& door);

    void _on_tap(glm::vec2 position);
    eng::Task<> _use_door(Door door);
    // The blood-moon door; `ask_hold` false skips the shared-story hold.
    eng::Task<> _exit(bool ask_hold = true);

    std::vector<Door> doors;
    eng::Rect2 blood_door{535.0f, 210.0f, 210.0f, 330.0f};
    bool all_done = false;
    bool entered = false;
    double _glow = 0.0;

private:
    eng::Task<> _intro();
    void _watch_entered();
    void _draw_backdrop();
    void _draw_door(const Door& door);
    void _draw_picture(const Door& door);
    void _draw_blood_moon();
    void _draw_blood_door();
};
