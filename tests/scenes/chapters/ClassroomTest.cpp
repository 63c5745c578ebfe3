// The classroom: played through to the library, the three put-it-back
// puzzles and what wrong answers cost, the dismissal's count of desks, the
// board read in each view, and where the player and the podium stand.
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Classroom/Classroom.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/story/text/ClassroomText.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class ClassroomTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        SceneRegistry::add("scenes/Library", [] { return std::make_unique<eng::Node>("Library"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
    // The classroom after its intro (lines, cards and the cutscene answer themselves).
    Classroom* open_after_intro() {
        Classroom* c = add_level(std::make_unique<Classroom>());
        StoryRunner runner(hud, /*autopilot=*/false);
        for (int i = 0; i < 60 * 60 && !(c->_time > 1.0 && hud->hint_text == Classroom::START_HINT); ++i) {
            runner.before_frame(c);
            frames(1);
        }
        EXPECT_EQ(hud->hint_text, Classroom::START_HINT);
        hud->dev_auto_any = false;
        return c;
    }
    // One answer to a handler's question, then the lines that follow read themselves.
    void answer(Classroom* c, int pick, const std::function<void()>& use) {
        hud->dev_auto_dialogue = true;
        hud->dev_auto_choice = pick;
        use();
        for (int i = 0; i < 30 * 60 && c->_busy; ++i) frames(1);
        frames(2);
    }
    void clock(Classroom* c, int pick) { answer(c, pick, [c] { c->_on_clock(); }); }
    void podium(Classroom* c, int pick) { answer(c, pick, [c] { c->_on_podium(); }); }
    void desk(Classroom* c, int i, int pick) { answer(c, pick, [c, i] { c->_on_desk(i); }); }
};

TEST_F(ClassroomTest, PlayedThroughItLeavesForTheLibrary) {
    story->set_chapter("dormhall", 5);
    Classroom* c = add_level(std::make_unique<Classroom>());
    StoryRunner runner(hud);
    for (int i = 0; i < 120 * 60 && requested.empty(); ++i) {
        runner.before_frame(c);
        frames(1);
    }
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Library");
    EXPECT_TRUE(gs->get_flag("classroom_done").as_bool());
    EXPECT_TRUE(gs->has_rule("classroom_rule"));
    EXPECT_TRUE(gs->rule_visible(gs->get_rule("classroom_rule")));
    EXPECT_EQ(StoryDirector::chapter, "library");
    EXPECT_EQ(StoryDirector::step, 0);
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Library");
    EXPECT_EQ(gs->peek_save_chapter(), "library");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Library");
}

TEST_F(ClassroomTest, ThePuzzlesWantTheirOneAnswerAndWrongOnesCostFourHitPoints) {
    Classroom* c = open_after_intro();
    // "顺着它的方向拨" and "别碰" both hurt.
    for (int pick : {0, 2}) {
        const int hp = gs->hp;
        clock(c, pick);
        EXPECT_EQ(hp - gs->hp, 4) << pick;
        EXPECT_FALSE(c->clock_solved());
    }
    EXPECT_EQ(hud->count("指针刮到了你的手背。"), 2);
    // The hand still runs backwards, 18° a second.
    const double before = c->_hand_angle;
    seconds(1);
    EXPECT_NEAR(before - c->_hand_angle, 18.0, 0.5);
    clock(c, 1);
    EXPECT_TRUE(c->clock_solved());
    const double stopped = c->_hand_angle;
    seconds(1);
    EXPECT_DOUBLE_EQ(c->_hand_angle, stopped);

    for (int pick : {0, 2}) {
        const int hp = gs->hp;
        podium(c, pick);
        EXPECT_EQ(hp - gs->hp, 4) << pick;
    }
    EXPECT_EQ(hud->count("讲台纹丝不动，你的肩膀撞在边上。"), 2);
    podium(c, 1);
    EXPECT_TRUE(c->podium_solved());
    // "Back to the door" takes it to the door at the back, away from the board.
    EXPECT_LT(glm::distance(c->_podium->global_position(), Classroom::PODIUM_HOME), 0.05f);
    EXPECT_GT(c->_podium->global_position().z, 3.0f);
    // Its interaction stays where it stood and answers with the solved line.
    bool anchor_at_back = false;
    for (const InteractEntry& e : c->interactables)
        if (e.prompt == "讲台（在教室最后面）")
            anchor_at_back = glm::distance(e.node->global_position(), Classroom::PODIUM_AT) < 0.01f;
    EXPECT_TRUE(anchor_at_back);
    hud->dev_auto_dialogue = false;
    c->_on_podium();
    EXPECT_FALSE(c->_busy) << "a solved puzzle answers with one line, holding nothing";
    EXPECT_TRUE(hud->dialogue_active);
    hud->dev_auto_dialogue = true;
    seconds(3);
}

TEST_F(ClassroomTest, SixTurnedDesksWithTheClockAndThePodiumDismissTheClass) {
    Classroom* c = open_after_intro();
    c->_solved.set("clock", true);
    c->_solved.set("podium", true);
    for (int i = 0; i < 5; ++i) desk(c, i * 2, i % 2);
    EXPECT_EQ(c->desks_done(), 5);
    seconds(1);
    EXPECT_FALSE(c->_solved.has("exit")) << "five are not enough";
    // A turned desk keeps its prompt and answers with its done line.
    EXPECT_LT(c->_desks[0].node->global_basis()[2].z, -0.99f) << "turned to face the board";
    EXPECT_GT(c->_desks[1].node->global_basis()[2].z, 0.99f);
    int prompts = 0;
    for (const InteractEntry& e : c->interactables)
        if (e.prompt == "课桌（面朝门口）") ++prompts;
    EXPECT_EQ(prompts, 12);
    hud->dev_auto_dialogue = true;
    c->_on_desk(0);
    EXPECT_FALSE(c->_busy);
    seconds(3);
    EXPECT_EQ(c->desks_done(), 5);
    // The sixth, any sixth: class is dismissed, the other six stay as they are.
    desk(c, 11, 0);
    frames(2);
    EXPECT_TRUE(c->_solved.has("exit"));
    hud->dev_auto_any = true;
    for (int i = 0; i < 30 * 60 && requested.empty(); ++i) frames(1);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Library");
    EXPECT_EQ(c->desks_done(), 6);
}

TEST_F(ClassroomTest, OnlyTheBoardReadInTheFlatViewSetsTheExamFlag) {
    Classroom* c = open_after_intro();
    hud->dev_auto_dialogue = true;
    c->_on_board();
    seconds(10);
    EXPECT_FALSE(gs->get_flag("saw_exam").as_bool(false));
    EXPECT_EQ(hud->hint_text, classroom_text::BOARD_HINT);
    EXPECT_EQ(hud->count(classroom_text::BOARD_HINT), 1);
    c->try_toggle_mode();
    seconds(1);
    ASSERT_TRUE(gs->is_2d);
    c->_on_board();
    seconds(10);
    EXPECT_TRUE(gs->get_flag("saw_exam").as_bool(false));
}

TEST_F(ClassroomTest, ThePlayerStartsBesideThePodiumNotInsideIt) {
    Classroom* c = add_level(std::make_unique<Classroom>());
    frames(2);
    const glm::vec3 p = c->player->global_position();
    const glm::vec3 podium = c->_podium->global_position();
    const bool inside = std::abs(p.x - podium.x) < 0.9f + FPSPlayer::RADIUS && std::abs(p.z - podium.z) < 0.4f + FPSPlayer::RADIUS;
    EXPECT_FALSE(inside) << p.x << "," << p.z;
    EXPECT_LT(p.z, podium.z);  // in front of it, facing the board
    EXPECT_DOUBLE_EQ(c->player->yaw, 0.0);
}

TEST_F(ClassroomTest, TwentyFiveWrongAnswersFromFullHealthEndInTheGameOver) {
    Classroom* c = open_after_intro();
    gs->hp = gs->max_hp;
    for (int i = 0; i < 25 && hud->game_overs.empty(); ++i) clock(c, 0);
    EXPECT_EQ(gs->hp, 0);
    ASSERT_EQ(hud->game_overs.size(), 1u);
    EXPECT_EQ(hud->game_overs[0], "门牌褪成了灰。你没能走出这一层。");
}

// The clock hangs 2.2 m up on the east wall; a player standing on the floor
// 1.8 m out from under it, looking at its face, is offered it.
TEST_F(ClassroomTest, TheClockAnswersAPlayerStandingBeforeIt) {
    Classroom* c = open_after_intro();
    for (const float out : {0.8f, 1.8f}) {
        SCOPED_TRACE(out);
        c->player->respawn({5.6f - out, 0.0f, -1.6f});
        c->player->aim_at({5.6f, 2.2f, -1.6f});
        frames(2);
        EXPECT_EQ(hud->prompt_text, "墙上的钟");
    }
}

TEST_F(ClassroomTest, TheBoardsFrontShowsInBothViewsAndTheFigureTurnsOnTheNarratorsLines) {
    Classroom* c = open_after_intro();
    // Each notice of the front is on a label the view shows, in 3D and in 2D.
    std::vector<const eng::Label3D*> labels;
    std::function<void(const eng::Node*)> find = [&](const eng::Node* n) {
        if (const auto* l = dynamic_cast<const eng::Label3D*>(n)) labels.push_back(l);
        for (const eng::NodePtr& k : n->children()) find(k.get());
    };
    find(c);
    for (bool flat : {false, true}) {
        gs->set_mode(flat);
        frames(1);
        for (const char* t : {"考 核 须 知", "一、所有东西都与现实相反。", "二、看清了再动手。", "三、答案不在这一面。"}) {
            bool shown = false;
            for (const eng::Label3D* l : labels) shown = shown || (l->is_visible_in_tree() && l->text.find(t) != std::string::npos);
            EXPECT_TRUE(shown) << t << " flat=" << flat;
        }
    }
    gs->set_mode(false);
    frames(1);

    ASSERT_TRUE(c->voices.count("unknown"));
    EXPECT_EQ(c->voices.at("unknown").get(), c->_teacher);
    // Standing to one side of him, the player sees him turn on the narrator's line.
    c->player->respawn({3.0f, 0.1f, -2.0f});
    frames(1);
    hud->say("unknown", "他一动不动地站着。", "normal", "旁白");
    frames(2);
    const glm::vec3 front_dir = glm::normalize(glm::vec3(c->_teacher->global_transform() * glm::vec4(0, 0, 1, 0)));
    glm::vec3 to = c->player->global_position() - c->_teacher->global_position();
    to.y = 0.0f;
    EXPECT_GT(glm::dot(front_dir, glm::normalize(to)), 0.99f);
}
