// The dorm hall: its plates, the three beats in order (also for a player
// who runs ahead), the stairs, the knock, the shadow's catch through the
// punishment run and back into a resumed hall, and the exit to the
// classroom that "continue" then opens; the walk hint goes with the first beat.
#include <algorithm>
#include <functional>

#include "engine/core/Text.h"
#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/DormHall/DormHall.h"
#include "scenes/levels2d/Penalty.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/MainRig.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class DormHallTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        SceneRegistry::add("scenes/Classroom", [] { return std::make_unique<eng::Node>("Classroom"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
    DormHall* open(ScenePayload payload = ScenePayload()) {
        gs->scene_payload = payload;
        DormHall* h = add_level(std::make_unique<DormHall>());
        frames(2);
        return h;
    }
    // Steps until the intro is over (lines, card and cutscene answer themselves).
    void past_intro(DormHall* h, StoryRunner& runner) {
        for (int i = 0; i < 60 * 60 && h->_step < 1; ++i) {
            runner.before_frame(h);
            frames(1);
        }
        ASSERT_EQ(h->_step, 1);
    }
    std::vector<std::string> rule_order() const {
        std::vector<std::string> ids;
        for (const RuleCard& c : gs->rules) ids.push_back(c.id);
        return ids;
    }
};

TEST_F(DormHallTest, DoorPlatesReadAsLookAlikesIn3DAndTrueIn2D) {
    const std::pair<const char*, const char*> cases[] = {{"601", "IO9"}, {"602", "SO9"}, {"603", "3O9"},
                                                         {"604", "4O9"}, {"605", "2O9"}, {"606", "9O9"}};
    for (const auto& [number, looks] : cases) EXPECT_EQ(DormHall::_scramble(number), looks) << number;

    DormHall* h = open();
    std::vector<std::pair<std::string, bool>> labels;  // text, shown in 2D only
    std::function<void(const eng::Node*)> gather = [&](const eng::Node* n) {
        if (const auto* l = dynamic_cast<const eng::Label3D*>(n))
            labels.emplace_back(l->text, l->get_meta("v2d").as_bool(false));
        for (const eng::NodePtr& c : n->children()) gather(c.get());
    };
    gather(h);
    auto has = [&](const std::string& t, bool in_2d) {
        return std::find(labels.begin(), labels.end(), std::make_pair(t, in_2d)) != labels.end();
    };
    EXPECT_TRUE(has("IO9", false));
    EXPECT_TRUE(has("601", true));
    // The extra door between doors 4 and 5.
    EXPECT_TRUE(has("909", false));
    EXPECT_TRUE(has("606", true));
    EXPECT_TRUE(has("考核入口", false));
    EXPECT_TRUE(has("考场 · 楼下", true));
}

TEST_F(DormHallTest, PlayedThroughTheThreeBeatsLeadToTheClassroom) {
    DormHall* h = open();
    StoryRunner runner(hud);
    past_intro(h, runner);
    // The shadow wakes with the hall; it is kept out of this walk.
    h->phantom()->active = false;
    std::vector<int> steps{h->_step};
    for (int i = 0; i < 200 * 60 && requested.empty(); ++i) {
        runner.before_frame(h);
        if (ChaseMonster* s = h->phantom()) s->active = false;
        frames(1);
        if (h->_step != steps.back()) steps.push_back(h->_step);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(rule_order(), (std::vector<std::string>{"prologue_notice", "shadow_rule", "room_rule"}));
    for (const char* flag : {"hall_rule", "hall_rule_back", "hall_shadow", "hall_done"})
        EXPECT_TRUE(gs->get_flag(flag).as_bool()) << flag;
    for (const RuleCard& c : gs->rules) EXPECT_TRUE(gs->rule_visible(c)) << c.id;
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Classroom");
    EXPECT_EQ(StoryDirector::chapter, "classroom");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_EQ(gs->peek_save_chapter(), "classroom");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Classroom");
}

TEST_F(DormHallTest, APlayerWhoRunsAheadMeetsTheBeatsOneAfterTheOther) {
    DormHall* h = open();
    StoryRunner runner(hud, /*autopilot=*/false);
    past_intro(h, runner);
    h->phantom()->active = false;
    h->player->respawn({0.0f, 0.0f, -20.0f});
    std::vector<int> steps{h->_step};
    for (int i = 0; i < 150 * 60 && h->_step < 5; ++i) {
        runner.before_frame(h);
        const int before = h->_step;
        frames(1);
        if (h->_step != before) {
            steps.push_back(h->_step);
            // Each beat begins only once the one before it has handed out its card.
            EXPECT_EQ(int(gs->rules.size()), int(steps.size()) - 2) << h->_step;
        }
    }
    for (int i = 0; i < 60 * 60 && h->_busy; ++i) {
        runner.before_frame(h);
        frames(1);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(rule_order(), (std::vector<std::string>{"prologue_notice", "shadow_rule", "room_rule"}));
    EXPECT_TRUE(h->_can_exit);
}

TEST_F(DormHallTest, TheWalkHintGoesOnceTheFirstBeatBegins) {
    DormHall* h = open();
    StoryRunner runner(hud, /*autopilot=*/false);
    past_intro(h, runner);
    h->phantom()->active = false;
    EXPECT_TRUE(eng::text::starts_with(hud->hint_text, "沿着楼道往前走")) << hud->hint_text;
    h->player->respawn({0.0f, 0.0f, -4.5f});
    frames(2);
    ASSERT_EQ(h->_step, 2);
    EXPECT_EQ(hud->hint_text, "");
    for (int i = 0; i < 60 * 60 && h->_busy; ++i) {
        runner.before_frame(h);
        frames(1);
    }
    EXPECT_FALSE(h->_busy);
    EXPECT_EQ(hud->hint_text, "") << "nothing brings the walk hint back after the note";
}

TEST_F(DormHallTest, TheStairsStayClosedUntilTheThirdBeatAndTheKnockComesEverySeventeenSeconds) {
    DormHall* h = open(ScenePayload{{"restart", true}});
    seconds(1);
    EXPECT_TRUE(h->_announced.count(0));
    hud->dev_auto_dialogue = true;
    h->_on_stairs();
    seconds(5);
    EXPECT_FALSE(h->leaving());
    EXPECT_TRUE(requested.empty());
    seconds(11.0);
    EXPECT_FALSE(h->_announced.count(16));
    EXPECT_TRUE(h->_announced.count(17));
}

TEST_F(DormHallTest, TheShadowSpeaksInTheHallsOwnWordsAndCatchesOnlyOutsideABeat) {
    DormHall* h = open(ScenePayload{{"restart", true}});
    seconds(3);
    ChaseMonster* s = h->phantom();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->active) << "armed 2 s after it was placed";
    EXPECT_NEAR(s->global_position().z, h->player->global_position().z + DormHall::BEHIND, 0.3f);
    // The player walks away down the hall: it hears the steps, turns, sees him and gives chase.
    for (int i = 0; i < 4 * 60 && !s->chasing; ++i) {
        forward();
        frames(1);
    }
    release();
    EXPECT_TRUE(s->chasing);
    EXPECT_EQ(hud->count(DormHall::SHADOW_NOTICE), 1);
    EXPECT_EQ(hud->count("灯笼看见你了。跑，或者躲进亮绿灯的柜子。"), 0);
    // A catch during a beat does nothing.
    h->_busy = true;
    s->caught.emit();
    frames(2);
    EXPECT_FALSE(h->_caught_busy);
    h->_busy = false;
}

// Back from a capture the shadow stands 1.6 m behind the player. Crouched
// (the C key, or the 蹲 button: the same press) he walks down the hall with
// the W key to the first beat unheard; on foot he is heard, and once the
// shadow hunts him, crouching loses him again.
TEST_F(DormHallTest, ACrouchedPlayerWalksPastTheShadowAndCrouchingLosesItsHunt) {
    DormHall* h = open(ScenePayload{{"restart", true}});
    seconds(2.6);
    ChaseMonster* s = h->phantom();
    ASSERT_TRUE(s && s->active);
    hud->crouch_pressed.emit();
    seconds(0.3);
    hold("move_up", true);
    bool hunted = false;
    for (int i = 0; i < 20 * 60 && h->_step < 2; ++i) {
        frames(1);
        hunted = hunted || s->chasing || s->investigating();
    }
    hold("move_up", false);
    EXPECT_EQ(h->_step, 2) << "the rule beat, reached crouched";
    EXPECT_FALSE(hunted);
    EXPECT_FALSE(h->_caught_busy);
    EXPECT_TRUE(requested.empty());

    // On foot it hears him and turns to hunt; he crouches and it loses him.
    tree.reset();
    SetUp();
    h = open(ScenePayload{{"restart", true}});
    seconds(2.6);
    s = h->phantom();
    hold("move_up", true);
    for (int i = 0; i < 3 * 60 && !s->chasing; ++i) frames(1);
    ASSERT_TRUE(s->chasing) << "a walking player is heard";
    EXPECT_EQ(hud->count(DormHall::SHADOW_NOTICE), 1);
    seconds(0.5);  // reading the notice
    hud->crouch_pressed.emit();
    seconds(1.0);
    hold("move_up", false);  // short of the first beat
    ASSERT_EQ(h->_step, 0);
    seconds(3.0);
    EXPECT_FALSE(s->chasing);
    EXPECT_FALSE(h->_caught_busy);
    EXPECT_TRUE(requested.empty());
}

// Back from the punishment run the doorplate runs; the lines of a beat hold
// the player, so they hold the doorplate as well: three seconds left when
// the rule beat starts are three seconds left when it ends.
TEST_F(DormHallTest, TheDoorplateStandsStillThroughABeat) {
    DormHall* h = open(ScenePayload{{"restart", true}});
    StoryRunner runner(hud, /*autopilot=*/false);
    seconds(1.0);
    h->phantom()->active = false;
    gs->begin_doorplate(300.0);
    hold("move_up", true);
    for (int i = 0; i < 5 * 60 && h->_step < 2; ++i) frames(1);
    hold("move_up", false);
    ASSERT_EQ(h->_step, 2);
    gs->doorplate = 3.0 / 300.0;
    for (int i = 0; i < 60 * 60 && h->_busy; ++i) {
        runner.before_frame(h);
        frames(1);
    }
    EXPECT_FALSE(h->_busy);
    EXPECT_TRUE(gs->doorplate_active);
    EXPECT_NEAR(gs->doorplate * 300.0, 3.0, 0.1);
    EXPECT_TRUE(requested.empty()) << "no punishment run";
    // Free again, it drains.
    seconds(1.0);
    EXPECT_NEAR(gs->doorplate * 300.0, 2.0, 0.1);
}

// The shadow's catch, the punishment run and the resumed hall, through the real scene change.
TEST_F(DormHallTest, ACatchGoesThroughThePunishmentRunBackIntoAResumedHall) {
    SceneRegistry::add(DormHall::PATH, [] { return std::make_unique<DormHall>(); });
    SceneRegistry::add(Penalty::PATH, [] { return std::make_unique<Penalty>(3); });
    Main* main = add_loaded_main(tree->root());
    hud->dev_auto_dialogue = true;
    gs->hp = 50;
    main->go_to(DormHall::PATH, true, ScenePayload{{"restart", true}});
    frames(3);
    auto* hall = dynamic_cast<DormHall*>(main->current_scene());
    ASSERT_NE(hall, nullptr);
    seconds(3);
    // Caught crouched: the crouch stays behind in this hall.
    hud->crouch_pressed.emit();
    seconds(0.6);
    ASSERT_TRUE(hall->player->crouching);
    hall->phantom()->caught.emit();
    seconds(0.3);
    hall->phantom()->caught.emit();  // a second touch in the middle of the first goes nowhere
    seconds(2.5);
    ASSERT_NE(main->current_scene(), nullptr);
    EXPECT_EQ(main->current_scene()->name(), "Penalty");
    EXPECT_EQ(hud->count("你回头了。"), 1);
    EXPECT_EQ(hud->count("影子的手从墙里穿过来，摸到了你的肩膀。"), 1);
    EXPECT_EQ(gs->scene_payload.get_text("return_scene"), DormHall::PATH);

    for (int i = 0; i < 40 * 60 && main->current_scene()->name() == "Penalty"; ++i) frames(1);
    frames(3);
    hall = dynamic_cast<DormHall*>(main->current_scene());
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(gs->scene_payload.get_bool("penalty_return"));
    EXPECT_EQ(gs->hp, 38);
    EXPECT_TRUE(gs->doorplate_active);
    EXPECT_NEAR(gs->doorplate, 0.55, 0.02);
    seconds(0.6);
    EXPECT_EQ(hud->count("你被影子拖回楼道口。它还在你背后。"), 2);  // the first with the retry that opened the hall
    EXPECT_EQ(hall->_step, 0);
    EXPECT_NEAR(glm::distance(hall->player->global_position(), glm::vec3(0.0f, 0.0f, 0.4f)), 0.0f, 0.1f);
    ASSERT_NE(hall->phantom(), nullptr);
    EXPECT_NEAR(glm::distance(hall->phantom()->global_position(), DormHall::PHANTOM_BEHIND), 0.0f, 0.15f);
    EXPECT_FALSE(hall->phantom()->active);
    // Back in the hall the player stands, the button says so, and each press of C flips it.
    EXPECT_FALSE(hall->player->crouching);
    EXPECT_FALSE(hud->crouch_on);
    EXPECT_NEAR(hall->player->head->position().y, FPSPlayer::STAND_EYE, 1e-4f);
    for (const bool down : {true, false}) {
        hud->crouch_pressed.emit();
        seconds(0.5);
        EXPECT_EQ(hall->player->crouching, down);
        EXPECT_EQ(hud->crouch_on, down);
        EXPECT_NEAR(hall->player->head->position().y, down ? FPSPlayer::CROUCH_EYE : FPSPlayer::STAND_EYE, 1e-4f);
    }
    seconds(1.1);
    EXPECT_TRUE(hall->phantom()->active);
    hall->phantom()->active = false;

    // The running doorplate spent in the hall goes the same way.
    gs->consume_time(gs->doorplate_duration);
    seconds(2.5);
    EXPECT_EQ(main->current_scene()->name(), "Penalty");
    EXPECT_EQ(hud->count("沙漏空了。你被规则降维。"), 1);
    tree.reset();
}
