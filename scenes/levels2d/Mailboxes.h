#pragma once
// The mailboxes trial (scene `scenes/Mailboxes`), 曾亮's: a road from the
// age of seven to forty-five, lined with mailboxes, walked from left to
// right. 曾亮 is met at 7, 19 and 45, and each meeting ends in a choice of
// three: one good (the road widens, his trust rises) and two selfish (the
// road narrows, trust falls, the picture cracks and shakes). At the road's
// end only one may go out: with no selfish choice the road is wide enough
// for two and the trial gives "time", otherwise "guilt", which does not
// count as the trial won.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Task.h"
#include "scripts/world2d/Level2D.h"

class Mailboxes : public Level2D {
public:
    static constexpr const char* PATH = "scenes/Mailboxes";
    static constexpr float ROAD_Y = 430.0f;
    static constexpr float ROAD_MIN = 38.0f, ROAD_MAX = 150.0f;
    static constexpr float WALK_X = 190.0f, WALK_Y = 120.0f;
    static constexpr float X_MIN = 160.0f, X_MAX = 1170.0f;
    static constexpr float END_X = 1160.0f;
    static constexpr float MEET_REACH = 54.0f;
    static constexpr const char* HINT = "摇杆沿路向前 · 停下来，听听他们";
    static constexpr const char* GUILT_NOTICE = "你得到了愧疚碎片。它会让你看见别人藏起来的提示。";

    struct Option {
        const char* text;
        bool good;
        const char* outcome;
    };
    struct Meeting {
        float x;
        std::string age;  // "7 岁"
        eng::Color body, skin, hair;
        bool done = false;
    };
    // The options of the meeting at `index` (0 at 7, 1 at 19, 2 at 45), in order.
    static const std::vector<Option>& options_of(int index);
    static const char* prompt_of(int index);

    Mailboxes();

    void build_level() override;
    void process_level(double delta) override;
    void draw_world() override;
    void draw_player() override;

    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;
    // How far along the road the player is, and whether the walk is on.
    bool offers_play_facts() const override { return true; }
    eng::Dict play_facts() const override {
        return eng::Dict{{"started", started}, {"ended", ended}, {"meeting", encounter_busy}, {"x", double(player.x)}};
    }

    // What one answer does to the road, the trust and the picture.
    void apply_choice(const Option& option);

    glm::vec2 player{170.0f, ROAD_Y};
    float road_half = 100.0f;
    float display_half = 100.0f;
    int selfish_count = 0;
    bool started = false;
    bool encounter_busy = false;
    bool end_started = false;
    bool ended = false;
    double walk_t = 0.0;
    std::vector<glm::vec2> cracks;
    double _shake = 0.0;
    std::vector<Meeting> npcs;

private:
    eng::Task<> _intro();
    eng::Task<> _meet(int index);
    eng::Task<> _end();
    // Half the road's width as drawn at canvas x (it widens toward the right).
    float _half_at(float x, float widen) const;
    void _draw_mailbox(int index, glm::vec2 off);

    bool _moving = false;
};
