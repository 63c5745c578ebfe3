// The highway: the two chases and the walk back to the werewolf table,
// played headless by the story runner; what the signs read; the road's ends
// and sides holding the player; the phone and the mirror self.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Highway/Highway.h"
#include "scripts/hud/HudRulebook.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/story/text/HighwayText.h"
#include "tests/support/ChapterRig.h"

class HighwayTest : public ChapterRig {
protected:
    void SetUp() override {
        ChapterRig::SetUp();
        stand_in("scenes/Werewolf");
    }
    void walk_to_z(Highway* h, float z) {
        glm::vec3 p = h->player->global_position();
        p.z = z;
        h->player->respawn(p);
        frames(1);
    }
};

TEST_F(HighwayTest, TwoChasesThenTheWalkBackLeadToTheWerewolfTable) {
    Highway* h = add_level(std::make_unique<Highway>());
    frames(2);
    EXPECT_EQ(gs->chapter, "highway");
    EXPECT_EQ(gs->checkpoint.scene, Highway::PATH);
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_FALSE(gs->penalty_enabled);
    // During the intro the house does not run away.
    walk_to_z(h, 58.0f);
    EXPECT_EQ(h->chases(), 0);
    walk_to_z(h, 0.0f);

    ASSERT_TRUE(run([h] { return h->_ready() && !HUD::get()->is_busy(); }, 60, h));
    EXPECT_TRUE(gs->has_rule("highway_rule"));
    EXPECT_EQ(hud->hint_text, highway_text::HINT_NO_CHASE);
    // Walking back before any chase goes nowhere.
    walk_to_z(h, -40.0f);
    frames(5);
    EXPECT_FALSE(h->solved());

    walk_to_z(h, 54.0f);  // the house at 60: 6 m away
    EXPECT_EQ(h->chases(), 1);
    EXPECT_FLOAT_EQ(h->house_z(), 115.0f);
    ASSERT_TRUE(run([h] { return !h->_busy; }, 30));
    EXPECT_EQ(hud->hint_text, highway_text::HINT_ONE_CHASE);
    walk_to_z(h, 109.0f);
    EXPECT_EQ(h->chases(), 2);
    EXPECT_FLOAT_EQ(h->house_z(), 225.0f);
    ASSERT_TRUE(run([h] { return !h->_busy; }, 30));
    EXPECT_EQ(hud->hint_text, highway_text::HINT_TWO_CHASES);
    // The house stands beyond the road's end now: no third chase.
    walk_to_z(h, 208.0f);
    frames(3);
    EXPECT_EQ(h->chases(), 2);

    // Back down the road, past the start, without the phone or the mirror self.
    ASSERT_TRUE(run([this] { return !requested.empty(); }, 120, h, /*autopilot=*/true));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Werewolf");
    EXPECT_TRUE(last_payload.empty());
    EXPECT_TRUE(h->solved());
    EXPECT_TRUE(gs->get_flag("highway_done").as_bool());
    EXPECT_FALSE(gs->get_flag("highway_mirror", false).as_bool());
    EXPECT_EQ(gs->chapter, "werewolf");
    // The save continues at the table, not on the road again.
    EXPECT_EQ(gs->peek_save_chapter(), "werewolf");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Werewolf");
    // The two lines of the second chase and the walk back were spoken.
    for (const SpokenLine& l : highway_text::SECOND_CHASE)
        EXPECT_NE(std::find(lines.begin(), lines.end(), l.text), lines.end()) << l.text;
    for (const SpokenLine& l : highway_text::STOPPED)
        EXPECT_NE(std::find(lines.begin(), lines.end(), l.text), lines.end()) << l.text;
}

TEST_F(HighwayTest, TheSignsReadThreeKilometresThenCreepUpWithEveryChase) {
    Highway* h = add_level(std::make_unique<Highway>());
    frames(1);
    ASSERT_EQ(h->signs().size(), 23u);
    for (const eng::Label3D* s : h->signs()) EXPECT_EQ(s->text, "房子 3km");
    seconds(1.2);
    EXPECT_EQ(h->signs()[0]->text, Highway::sign_text(0, 0));
    // Every value hovers near 2.7, 2.8 and 2.9 km after zero, one and two chases.
    for (int chases = 0; chases <= 2; ++chases)
        for (int i = 0; i < 23; ++i) {
            const std::string s = Highway::sign_text(i, chases);
            ASSERT_EQ(s.rfind("房子 ", 0), 0u) << s;
            const double km = std::stod(s.substr(std::string("房子 ").size()));
            EXPECT_NEAR(km, 2.7 + 0.1 * chases, 0.051) << s;
            EXPECT_EQ(s.substr(s.size() - 2), "km");
        }
}

TEST_F(HighwayTest, TheRoadsEndsAndSidesHoldThePlayer) {
    Highway* h = open_after_intro<Highway>();
    struct Case {
        glm::vec3 at;
        glm::vec3 held;
    };
    const Case cases[] = {
        {{0.0f, 0.1f, -260.0f}, {0.0f, 0.1f, -208.0f}},
        {{-45.0f, 0.1f, -40.0f}, {-Highway::X_LIMIT, 0.1f, -40.0f}},
        {{45.0f, 0.1f, 20.0f}, {Highway::X_LIMIT, 0.1f, 20.0f}},
    };
    for (const Case& c : cases) {
        h->player->respawn(c.at);
        frames(1);
        const glm::vec3 p = h->player->global_position();
        EXPECT_NEAR(p.x, c.held.x, 0.05f);
        EXPECT_NEAR(p.z, c.held.z, 0.05f);
    }
    // Walking into the side: the player never ends up beyond the verge.
    h->player->respawn({28.0f, 0.2f, 10.0f});
    h->player->yaw = -1.5707963;  // looking toward +x
    h->player->apply_view();
    forward();
    seconds(3);
    release();
    EXPECT_LE(h->player->global_position().x, Highway::X_LIMIT + 0.01f);
    EXPECT_GT(h->player->global_position().y, -0.5f);
}

TEST_F(HighwayTest, ThePhoneAgesAfterAChaseAndTheMirrorSelfRepeatsInFull) {
    Highway* h = open_after_intro<Highway>();
    h->_look_phone();
    ASSERT_TRUE(run([h] { return !h->_busy; }, 20));
    EXPECT_EQ(lines, std::vector<std::string>{highway_text::PHONE_CALM[0].text});

    walk_to_z(h, 55.0f);
    ASSERT_TRUE(run([h] { return !h->_busy; }, 30));
    lines.clear();
    h->_look_phone();
    ASSERT_TRUE(run([h] { return !h->_busy; }, 20));
    EXPECT_EQ(lines, (std::vector<std::string>{highway_text::PHONE_AGED[0].text, highway_text::PHONE_AGED[1].text}));

    // Twice, in the flat view: the nine lines each time, and the card again,
    // opened on its back.
    gs->set_mode(true);
    frames(2);
    for (int visit = 0; visit < 2; ++visit) {
        lines.clear();
        h->_talk_mirror();
        bool card_on_back = false;
        ASSERT_TRUE(run(
            [&] {
                RuleCardView* card = hud->rulebook.active_card();
                card_on_back = card_on_back || (hud->modal_open && card && card->is_back);
                return !h->_busy;
            },
            60));
        EXPECT_TRUE(card_on_back) << visit;
        EXPECT_EQ(lines.size(), 8u + 1u) << visit;  // eight spoken lines (one is an effect) and the last word
        EXPECT_EQ(lines.back(), highway_text::MIRROR_LAST[0].text);
    }
    EXPECT_TRUE(gs->get_flag("highway_mirror").as_bool());
    EXPECT_EQ(h->chases(), 1);
}
