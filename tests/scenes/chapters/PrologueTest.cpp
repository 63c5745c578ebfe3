// The prologue: a new game played through to the dorm hall, a resumed start,
// the room's answers (cards, Panzi, colas, torch), the power cut's lock and
// where the turned room leaves the player.
#include <algorithm>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Prologue/Prologue.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/story/text/PrologueText.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class PrologueTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        SceneRegistry::add("scenes/DormHall", [] { return std::make_unique<eng::Node>("DormHall"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
    Prologue* open(ScenePayload payload = ScenePayload()) {
        gs->scene_payload = payload;
        Prologue* p = add_level(std::make_unique<Prologue>());
        frames(2);
        return p;
    }
    // Runs the story runner until the chapter asks for a scene or the time is up.
    void run(Prologue* p, double s, StoryRunner& runner) {
        for (int i = 0; i < int(s * 60) && requested.empty(); ++i) {
            runner.before_frame(p);
            frames(1);
        }
    }
};

TEST_F(PrologueTest, ANewGamePlaysThroughTheTurnToTheDormHall) {
    gs->reset_new_game();
    Prologue* p = open(ScenePayload{{"loading", "剧情模式 · 新游戏"}});
    EXPECT_EQ(gs->checkpoint.stage, "intro");
    StoryRunner runner(hud);
    bool transitioning_seen = false, locked_seen = false;
    for (int i = 0; i < 240 * 60 && requested.empty(); ++i) {
        runner.before_frame(p);
        frames(1);
        transitioning_seen = transitioning_seen || p->story_transitioning();
        if (p->_lights_out && !locked_seen) {
            locked_seen = true;
            EXPECT_FALSE(gs->is_2d);
            EXPECT_EQ(p->mode_lock_reason, Prologue::LOCK_REASON);
        }
    }
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/DormHall");
    EXPECT_TRUE(transitioning_seen);
    EXPECT_TRUE(p->_inverted);
    for (const char* flag : {"saw_notice", "darkness", "prologue_done"}) EXPECT_TRUE(gs->get_flag(flag).as_bool()) << flag;
    EXPECT_TRUE(gs->has_rule("typhoon_notice"));
    EXPECT_EQ(StoryDirector::chapter, "dormhall");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_EQ(gs->chapter, "dormhall");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/DormHall");
    EXPECT_EQ(gs->peek_save_chapter(), "dormhall");
    // "Continue" now opens the dorm hall.
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->checkpoint.scene, "scenes/DormHall");
}

TEST_F(PrologueTest, AResumedStartSkipsTheIntroAndAnswersAtOnce) {
    for (const char* key : {"continue", "restart", "penalty_return"}) {
        story->set_chapter("prologue", 3);
        Prologue* p = open(ScenePayload{{key, true}});
        EXPECT_TRUE(p->_intro_done) << key;
        EXPECT_FALSE(hud->modal_open);
        EXPECT_FALSE(hud->cg_open());
        EXPECT_FALSE(hud->dialogue_active);
        EXPECT_EQ(StoryDirector::step, 0) << "the story step starts over";
        EXPECT_EQ(hud->hint_text, Prologue::TORCH_HINT);
        p->_on_door();
        EXPECT_TRUE(hud->dialogue_active) << key;
        seconds(6.5);
        EXPECT_EQ(hud->hint_text, "");
        p->queue_free();
        frames(1);
        hud->force_close_modal();
        hud->unbind_world();
    }
}

TEST_F(PrologueTest, TheRoomAnswersItsThingsAndRoommates) {
    Prologue* p = open(ScenePayload{{"continue", true}});
    hud->dev_auto_dialogue = true;
    const int panzi = gs->trust.get_int("panzi");
    for (int i = 0; i < 5; ++i) {
        p->_on_cards();
        seconds(12);
    }
    EXPECT_EQ(gs->trust.get_int("panzi"), panzi + 10);
    EXPECT_EQ(hud->count("按「3D/2D」切面：2D 里能看见 3D 看不见的东西。"), 1);

    struct Case {
        int answer;
        int delta;
    };
    for (const Case c : {Case{0, 8}, Case{0, 8}, Case{1, -8}}) {
        const int before = gs->trust.get_int("panzi");
        hud->dev_auto_choice = c.answer;
        p->_on_panzi();
        seconds(20);
        EXPECT_EQ(gs->trust.get_int("panzi"), before + c.delta) << c.answer;
        EXPECT_FALSE(p->_busy);
    }

    p->_on_zeng();
    seconds(15);
    EXPECT_TRUE(gs->get_flag("zeng_call").as_bool());

    // A full pocket leaves both cans where they are.
    gs->colas = GameState::COLA_MAX;
    p->_on_cola(0);
    p->_on_cola(1);
    EXPECT_EQ(hud->count("拿不下了。"), 2);
    EXPECT_NE(p->_colas[0], nullptr);
    // Over an open line the can waits.
    gs->colas = 0;
    hud->say("xiaolong", "……");
    frames(1);
    p->_on_cola(0);
    EXPECT_EQ(hud->count("先把话听完。"), 1);
    EXPECT_EQ(gs->colas, 0);
    seconds(3);
    p->_on_cola(0);
    EXPECT_EQ(gs->colas, 1);
    EXPECT_EQ(p->_colas[0], nullptr);
    EXPECT_EQ(hud->count("塞进包里一瓶百事。"), 1);

    // The torch: taken once, then gone from the table.
    EXPECT_FALSE(gs->has_torch);
    p->_on_torch();
    EXPECT_TRUE(gs->has_torch);
    EXPECT_TRUE(gs->get_flag("took_torch").as_bool());
    EXPECT_EQ(p->_torch, nullptr);
    seconds(10);
}

TEST_F(PrologueTest, AnOwnedTorchStaysOnTheTableWithoutAnInteraction) {
    gs->give_torch();
    Prologue* p = open(ScenePayload{{"continue", true}});
    ASSERT_NE(p->_torch, nullptr);
    for (const InteractEntry& e : p->interactables) EXPECT_NE(e.prompt, "桌上的手电");
}

TEST_F(PrologueTest, ThePlateAndClockAgreeWithRoom606AndTheNight) {
    Prologue* p = open(ScenePayload{{"continue", true}});
    std::vector<std::string> texts;
    std::function<void(const eng::Node*)> gather = [&](const eng::Node* n) {
        if (const auto* l = dynamic_cast<const eng::Label3D*>(n)) texts.push_back(l->text);
        for (const eng::NodePtr& c : n->children()) gather(c.get());
    };
    gather(p);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "606"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "302"), texts.end());
    ASSERT_NE(p->_clock, nullptr);
    EXPECT_EQ(p->_clock->text, gs->clock_text());
}

TEST_F(PrologueTest, TheTurnedRoomLeavesThePlayerStandingOnItsCeiling) {
    Prologue* p = open(ScenePayload{{"continue", true}});
    // The flat view looks down through the ceiling before the turn.
    gs->set_mode(true);
    frames(1);
    EXPECT_FALSE(p->_ceiling->visible());
    gs->set_mode(false);
    frames(1);
    EXPECT_TRUE(p->_ceiling->visible());

    p->_invert_space();
    // The roll and its four tears take 2.8 s before the room settles.
    seconds(2.7);
    EXPECT_FALSE(p->_inverted);
    seconds(0.25);
    EXPECT_TRUE(p->_inverted);
    seconds(2);
    ASSERT_TRUE(p->_inverted);
    // Standing, not falling: feet near the old floor's height, at rest.
    EXPECT_NEAR(p->player->global_position().y, 0.0f, 0.1f);
    EXPECT_NEAR(p->player->velocity.y, 0.0f, 0.5f);
    seconds(2);
    EXPECT_NEAR(p->player->global_position().y, 0.0f, 0.1f);
    // The ceiling is underfoot, the floor and the table hang overhead.
    EXPECT_LT(p->_ceiling->global_position().y, 0.0f);
    EXPECT_GT(p->_floor->global_position().y, 3.0f);
    EXPECT_GT(p->_cards->global_position().y, 2.0f);
    // Now the old floor is what the flat view looks through.
    gs->set_mode(true);
    frames(1);
    EXPECT_FALSE(p->_floor->visible());
    EXPECT_TRUE(p->_ceiling->visible());
}

// The stools step up; the table beyond them does not, nor the sill: a
// player who keeps walking at the table from a stool stays at stool height.
TEST_F(PrologueTest, FromAStoolThePlayerNeverClimbsOntoTheTable) {
    Prologue* p = open(ScenePayload{{"continue", true}});
    frames(10);
    for (const float x : {-0.75f, 0.55f}) {
        SCOPED_TRACE(x);
        p->player->respawn({x, 0.0f, 2.4f});
        p->player->yaw = 0.0;
        p->player->apply_view();
        float highest = 0.0f, last = -1.0f;
        int same = 0;
        hold("move_up", true);
        for (int i = 0; i < 4 * 60; ++i) {
            frames(1);
            const float y = p->player->global_position().y;
            same = std::abs(y - last) < 0.002f ? same + 1 : 0;
            last = y;
            if (same >= 3) highest = std::max(highest, y);
        }
        hold("move_up", false);
        EXPECT_GT(highest, 0.3f) << "up on the stool";
        EXPECT_LT(highest, 0.5f) << "never on the table";
    }
}

TEST_F(PrologueTest, TheRoommatesTurnToThePlayerOnTheirOwnLines) {
    Prologue* p = open(ScenePayload{{"continue", true}});
    // Every speaker of the room has a figure; Pan Bowen's stays unseen.
    for (const char* who : {"panzi", "zengliang", "rodezaza"}) {
        ASSERT_TRUE(p->voices.count(who)) << who;
        EXPECT_NE(p->voices.at(who).get(), nullptr) << who;
    }
    EXPECT_EQ(p->voices.at("panzi").get(), p->_panzi);
    EXPECT_EQ(p->voices.at("zengliang").get(), p->_zeng);
    EXPECT_EQ(p->voices.at("rodezaza").get(), p->_pan_bowen);
    // Panzi, turned away, faces the player when he speaks.
    p->_panzi->set_yaw(glm::pi<float>() * 0.5f);
    hud->say("panzi", "你听，走廊里是不是有人在数门牌？");
    frames(2);
    const glm::vec3 front = glm::normalize(glm::vec3(p->_panzi->global_transform() * glm::vec4(0, 0, 1, 0)));
    glm::vec3 to = p->player->global_position() - p->_panzi->global_position();
    to.y = 0.0f;
    EXPECT_GT(glm::dot(front, glm::normalize(to)), 0.99f);
}
