// The decision room: Panzi's own door first leads on to the playground
// with his trust and courage; the companions' doors by how often they were
// pushed, the question-mark door that never counts; the plate read in
// each view; the autopilot's road; the hexagon holding the player.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "scenes/chapters/DecisionRoom/DecisionRoom.h"
#include "scripts/hud/HudRulebook.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/story/text/DecisionRoomText.h"
#include "tests/support/ChapterRig.h"

// Runs the decision room frame by frame through the rig and checks what it leaves behind: the game
// state, the lines spoken and the scene asked for. Most tests enter after the intro and call the
// room's own handlers directly, while the autopilot test starts from a bare level. The handlers
// play out over many frames, so each test waits for a condition under a limit before it judges the
// result.
class DecisionRoomTest : public ChapterRig {
protected:
    void SetUp() override {
        ChapterRig::SetUp();
        stand_in("scenes/Playground");
    }
    // Waits for _busy to clear, so that pushes made in a row each meet a free room; a room that
    // stays busy fails the expectation instead of hanging the test.
    void push(DecisionRoom* d, int i) {
        d->_push(i);
        EXPECT_TRUE(run([d] { return !d->_busy; }, 30));
    }
};

TEST_F(DecisionRoomTest, PanzisOwnDoorFirstLeadsToThePlaygroundWithHisTrustAndCourage) {
    // Read before the room opens, so the gain of 20 is checked against whatever trust the rig
    // starts with.
    const int trust = gs->trust.get_int("panzi");
    DecisionRoom* d = open_after_intro<DecisionRoom>();
    EXPECT_EQ(gs->chapter, "decision");
    EXPECT_TRUE(gs->has_rule("decision_rule"));
    EXPECT_EQ(hud->hint_text, decision_text::HINT);
    const int self = d->self_door();
    ASSERT_EQ(std::string(DecisionRoom::DOORS[self].name), "潘 子");
    EXPECT_EQ(DecisionRoom::door_prompt(self), "推开「潘 子」的门");
    d->_push(self);
    // An assertion, since the next line indexes requested and must not run on an empty list.
    ASSERT_TRUE(run([this] { return !requested.empty(); }, 60));
    EXPECT_EQ(requested[0], "scenes/Playground");
    EXPECT_TRUE(d->done());
    EXPECT_EQ(gs->trust.get_int("panzi"), trust + 20);
    EXPECT_TRUE(gs->fragments.get_bool("courage"));
    EXPECT_TRUE(gs->get_flag("decision_done").as_bool());
    EXPECT_FALSE(gs->get_flag("decision_plate", false).as_bool());
    EXPECT_EQ(gs->chapter, "playground");
    EXPECT_EQ(gs->peek_save_chapter(), "playground");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Playground");
    EXPECT_EQ(lines.back(), decision_text::BEHIND_SELF_DOOR[7].text);
    // Its doors answer no more.
    lines.clear();
    push(d, 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(DecisionRoomTest, CompanionsDoorsShowHimselfAndTheQuestionMarkDoorNeverOpens) {
    DecisionRoom* d = open_after_intro<DecisionRoom>();
    // "other" doors 0..3 in any order, the question-mark door (5) in between.
    for (int i : {0, 3, 5, 1, 5, 2, 0}) push(d, i);
    // Seven pushes less the two at door 5 leave 5. Door 0 counts both times, so this is a tally of
    // pushes, not of different doors.
    EXPECT_EQ(d->tried_other(), 5);
    // The text follows the tally: door 0 gives the first, door 3 the second, and doors 1, 2 and 0
    // again the later one. Door 5 in between does not shift that order.
    EXPECT_EQ(lines, texts(decision_text::OTHER_FIRST, decision_text::OTHER_SECOND, decision_text::UNKNOWN_DOOR,
                           decision_text::OTHER_LATER, decision_text::UNKNOWN_DOOR, decision_text::OTHER_LATER,
                           decision_text::OTHER_LATER));
    EXPECT_TRUE(requested.empty());
    EXPECT_FALSE(d->done());
    EXPECT_FALSE(gs->fragments.get_bool("courage"));
}

TEST_F(DecisionRoomTest, ThePlateOpensItsCardOnTheBackOnlyInTheFlatView) {
    DecisionRoom* d = open_after_intro<DecisionRoom>();
    for (bool flat : {false, true}) {
        gs->set_mode(flat);
        frames(2);
        lines.clear();
        d->_read_plate();
        bool on_back = false, shown = false;
        // The condition also samples the card at each check, because the card may be gone once
        // _busy clears.
        ASSERT_TRUE(run(
            [&] {
                if (RuleCardView* card = hud->rulebook.active_card(); card && hud->modal_open) {
                    shown = true;
                    // Latched: one sight of the back is enough in the flat view, and a single one
                    // fails the other view.
                    on_back = on_back || card->is_back;
                }
                return !d->_busy;
            },
            30));
        EXPECT_TRUE(shown) << flat;
        EXPECT_EQ(on_back, flat);
        EXPECT_EQ(lines, texts(decision_text::PLATE)) << flat;
    }
    EXPECT_TRUE(gs->get_flag("decision_plate").as_bool());
}

TEST_F(DecisionRoomTest, TheAutopilotReadsThePlateThenOpensHisDoor) {
    DecisionRoom* d = add_level(std::make_unique<DecisionRoom>());
    ASSERT_TRUE(run([this] { return !requested.empty(); }, 120, d, /*autopilot=*/true));
    EXPECT_EQ(requested[0], "scenes/Playground");
    EXPECT_TRUE(d->plate_read());
    EXPECT_EQ(d->tried_other(), 0);
}

TEST_F(DecisionRoomTest, ThePlayerStandsOnTheFloorAndCannotLeaveTheHexagon) {
    DecisionRoom* d = open_after_intro<DecisionRoom>();
    for (double yaw : {0.0, 1.3, 2.6, 4.0}) {
        d->player->respawn({0.0f, 0.1f, 0.0f});
        d->player->yaw = yaw;
        d->player->apply_view();
        hold("run", true);
        forward();
        seconds(4);
        release();
        hold("run", false);
        const glm::vec3 p = d->player->global_position();
        // Without this, a player who never moved from the centre would pass the wall check below.
        EXPECT_GT(glm::length(glm::vec2(p.x, p.z)), 5.0f) << "walked up to a wall " << yaw;
        // Inside every wall's inner face.
        for (int i = 0; i < 6; ++i) {
            const double a = DecisionRoom::door_angle(i);
            // The sum is how far he stands from the centre toward wall i; at angle 0 it is just
            // p.z. Being under the limit for all six directions puts him inside the hexagon.
            EXPECT_LT(p.x * std::sin(a) + p.z * std::cos(a), DecisionRoom::ROOM_R + 0.05) << yaw;
        }
        EXPECT_GT(p.y, -0.2f) << yaw;
    }
}
