// The chapter frame: the build from the scene table's row, the resume test
// and the intro, the guard on handlers, the exit in each order with the
// save that continues in the next chapter, the story director moving on
// with the chapters, and a chapter that has asked for its next scene (or
// was freed) doing nothing more.
#include "scripts/flow/SceneRegistry.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/Chapter.h"
#include "tests/support/WorldRig.h"

namespace {

// A chapter on the row of `path`, with one door to use and one long beat.
class FrameChapter : public Chapter {
public:
    explicit FrameChapter(std::string path) : Chapter("Frame", std::move(path)) {}
    void build_scene() override {
        Build::collider(this, {40.0f, 0.2f, 40.0f}, {0.0f, -0.1f, 0.0f});
        _begin_build();
        _spawn();
        door = make_child<eng::Node3D>("Door");
        door->set_position(values().spawn + glm::vec3(0.0f, 1.0f, -1.5f));
        register_interact(door, "门", [this] { use_door(); }, {.dist = 3.0, .height = 0.0});
        _finish_build();
    }
    void use_door() {
        if (_refused()) ++refused;
        else ++answered;
    }
    eng::Task<> leave() {
        if (!_begin_exit()) co_return;
        ++exits;
        co_await _finish_exit();
    }
    eng::Task<> beat() {
        _busy = true;
        co_await eng::wait(1.0);
        ++beats;
        _busy = false;
    }
    eng::Node3D* door = nullptr;
    int refused = 0, answered = 0, exits = 0, beats = 0;
};

}  // namespace

class ChapterTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        // The scenes a save may name (load_game continues only in a known scene).
        for (const char* p : {"scenes/DormHall", "scenes/Classroom", "scenes/Library", "scenes/MindHub",
                              "scenes/Werewolf", "scenes/Playground"})
            SceneRegistry::add(p, [] { return std::make_unique<eng::Node>("Stage"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
    FrameChapter* open(const char* path, ScenePayload payload = ScenePayload()) {
        gs->scene_payload = payload;
        FrameChapter* c = add_level(std::make_unique<FrameChapter>(path));
        frames(1);
        return c;
    }
    // Lines, choices and cards answer themselves; cutscenes are tapped through.
    void play_through(double s) {
        hud->dev_auto_dialogue = true;
        hud->dev_auto_any = true;
        for (int i = 0; i < int(s * 60); ++i) {
            if (hud->cg_open() && i % 20 == 0) hud->_cg_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, {640, 360}));
            frames(1);
        }
    }
};

TEST_F(ChapterTest, TheBuildFollowsTheChaptersRow) {
    struct Case {
        const char* path;
        const char* chapter;
        const char* stage;
        bool penalty;
        bool plate_left;  // a running doorplate is left alone
        eng::Array actions;
    };
    const eng::Array torch{eng::Variant("interact"), eng::Variant("flashlight")};
    const Case cases[] = {
        {"scenes/Prologue", "prologue", "intro", true, true, torch},
        {"scenes/DormHall", "dormhall", "start", true, true, torch},
        {"scenes/Classroom", "classroom", "start", false, false, eng::Array{eng::Variant("interact")}},
        {"scenes/Gate", "gate", "start", false, false, torch},
    };
    for (const Case& c : cases) {
        gs->begin_doorplate(100);
        gs->penalty_enabled = !c.penalty;
        FrameChapter* ch = open(c.path);
        EXPECT_EQ(gs->chapter, c.chapter) << c.path;
        EXPECT_EQ(gs->checkpoint.scene, c.path);
        EXPECT_EQ(gs->checkpoint.stage, c.stage) << c.path;
        EXPECT_EQ(gs->penalty_enabled, c.penalty) << c.path;
        EXPECT_EQ(gs->doorplate_active, c.plate_left) << c.path;
        EXPECT_EQ(hud->action_sets.back(), c.actions) << c.path;
        EXPECT_NEAR(glm::distance(ch->player->global_position(), ch->values().spawn), 0.0f, 0.15f) << c.path;
        ch->queue_free();
        frames(1);
    }
    // The prologue's player looks a little down.
    FrameChapter* p = open("scenes/Prologue");
    EXPECT_FLOAT_EQ(float(p->player->pitch), -0.06f);
}

TEST_F(ChapterTest, AFreshStartPlaysTheIntroAndAResumedOneSkipsIt) {
    FrameChapter* fresh = open("scenes/Highway");
    fresh->use_door();
    EXPECT_EQ(fresh->refused, 1);  // not ready during the intro
    play_through(1.0);
    EXPECT_TRUE(hud->modal_open);  // the chapter card
    play_through(40.0);
    EXPECT_TRUE(gs->has_rule("highway_rule"));
    ASSERT_TRUE(fresh->_ready());
    fresh->use_door();
    EXPECT_EQ(fresh->answered, 1);
    fresh->queue_free();
    frames(1);

    gs->rules.clear();
    FrameChapter* back = open("scenes/DormHall", ScenePayload{{"penalty_return", true}});
    frames(1);
    EXPECT_TRUE(back->_ready());
    EXPECT_FALSE(hud->modal_open);
    EXPECT_FALSE(hud->cg_open());
    EXPECT_FALSE(hud->dialogue_active);
    back->use_door();
    EXPECT_EQ(back->answered, 1);
}

TEST_F(ChapterTest, WithoutAResumeTestTheIntroReplaysButItsCutsceneOnlyOnce) {
    FrameChapter* first = open("scenes/Classroom");
    play_through(30.0);
    ASSERT_TRUE(first->_ready());
    EXPECT_EQ(StoryDirector::played.count("ch3_classroom"), 1u);
    first->queue_free();
    frames(1);
    // The game-over retry.
    FrameChapter* again = open("scenes/Classroom", ScenePayload{{"restart", true}});
    EXPECT_FALSE(again->_ready());
    bool cutscene_seen = false, card_seen = false;
    hud->dev_auto_dialogue = true;
    hud->dev_auto_any = true;
    for (int i = 0; i < 30 * 60 && !again->_ready(); ++i) {
        cutscene_seen = cutscene_seen || hud->cg_open();
        card_seen = card_seen || hud->modal_open;
        frames(1);
    }
    EXPECT_TRUE(again->_ready());
    EXPECT_TRUE(card_seen);
    EXPECT_FALSE(cutscene_seen);
}

TEST_F(ChapterTest, EveryExitOrderSavesTheNextChapterSoContinueOpensIt) {
    struct Case {
        const char* path;
        const char* flag;  // "" when the order has none
        const char* next_chapter;
        const char* next_scene;
        bool transition;
        const char* continues_in;  // the chapter a loaded save stands at
    };
    const Case cases[] = {
        {"scenes/Prologue", "prologue_done", "dormhall", "scenes/DormHall", true, "dormhall"},
        {"scenes/Classroom", "classroom_done", "library", "scenes/Library", true, "library"},
        {"scenes/Library", "", "mind", "scenes/MindHub", false, "mind"},
        {"scenes/Highway", "highway_done", "werewolf", "scenes/Werewolf", true, "werewolf"},
        {"scenes/DecisionRoom", "decision_done", "playground", "scenes/Playground", true, "playground"},
    };
    for (const Case& c : cases) {
        requested.clear();
        gs->flags.clear();
        bool transition = false;
        const eng::Connection cn = gs->scene_requested.connect(
            [&transition](const std::string&, const ScenePayload&, bool t) { transition = t; });
        FrameChapter* ch = open(c.path, ScenePayload{{"restart", true}});
        frames(2);
        ch->leave();
        EXPECT_TRUE(ch->_busy);
        EXPECT_TRUE(requested.empty()) << "the fade comes first";
        seconds(2);
        ASSERT_EQ(requested.size(), 1u) << c.path;
        EXPECT_EQ(requested[0], c.next_scene);
        EXPECT_EQ(transition, c.transition) << c.path;
        EXPECT_FALSE(ch->_busy);
        EXPECT_EQ(gs->chapter, c.next_chapter);
        if (*c.flag) EXPECT_TRUE(gs->get_flag(c.flag).as_bool()) << c.path;
        else EXPECT_TRUE(gs->flags.empty()) << c.path;
        EXPECT_EQ(gs->checkpoint.scene, c.next_scene) << c.path;
        EXPECT_EQ(StoryDirector::chapter, c.next_chapter) << c.path;
        EXPECT_EQ(StoryDirector::step, 0);
        // "Continue" from the title opens the next chapter.
        ASSERT_TRUE(gs->load_game());
        EXPECT_EQ(gs->checkpoint.scene, c.next_scene) << c.path;
        EXPECT_EQ(gs->chapter, c.continues_in) << c.path;
        // A second exit is refused.
        ch->leave();
        seconds(2);
        EXPECT_EQ(requested.size(), 1u);
        EXPECT_EQ(ch->exits, 1);
        gs->scene_requested.disconnect(cn);
        ch->queue_free();
        frames(1);
        hud->clear_black();
    }
}

TEST_F(ChapterTest, OnceItHasAskedForItsNextSceneTheChapterIgnoresHandlersTheDoorplateAndDeath) {
    FrameChapter* ch = open("scenes/DormHall", ScenePayload{{"penalty_return", true}});
    frames(1);
    gs->begin_doorplate(300);
    ch->leave();
    seconds(2);
    ASSERT_EQ(requested.size(), 1u);
    ch->use_door();
    EXPECT_EQ(ch->refused, 1);
    gs->consume_time(300);  // the doorplate runs out under the loading screen
    gs->damage(gs->hp);     // and something kills the player there
    frames(2);
    EXPECT_EQ(requested.size(), 1u);
    EXPECT_TRUE(hud->game_overs.empty());

    // Its own failure leaves once: the second capture in the same frame goes nowhere.
    gs->hp = 100;
    requested.clear();
    FrameChapter* hall = open("scenes/DormHall", ScenePayload{{"penalty_return", true}});
    frames(1);
    hall->_go_penalty("影子的手从墙里穿过来，摸到了你的肩膀。");
    hall->_go_penalty("影子的手从墙里穿过来，摸到了你的肩膀。");
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Penalty");
    EXPECT_EQ(last_payload.get_text("return_scene"), "scenes/DormHall");
    hall->use_door();
    EXPECT_EQ(hall->answered, 0);
}

TEST_F(ChapterTest, AFreedChaptersRoutinesNeverResume) {
    FrameChapter* ch = open("scenes/DormHall", ScenePayload{{"restart", true}});
    frames(1);
    ch->beat();
    ch->leave();  // refused: the beat holds the chapter
    EXPECT_EQ(ch->exits, 0);
    FrameChapter* other = open("scenes/DormHall", ScenePayload{{"restart", true}});
    frames(1);
    other->leave();  // in the middle of its fade
    frames(10);
    ch->queue_free();
    other->queue_free();
    frames(1);
    seconds(3);
    EXPECT_TRUE(requested.empty());
    EXPECT_FALSE(gs->has_save());
}

TEST_F(ChapterTest, TheStoryMovesOnWithTheChaptersSoEveryCardShowsInTheRuleBook) {
    // Entering a later chapter makes it the story's chapter; a card handed
    // out brings the story to its own point.
    story->set_chapter("library", 0);
    FrameChapter* road = open("scenes/Highway", ScenePayload{{"restart", true}});
    frames(1);
    EXPECT_EQ(StoryDirector::chapter, "highway");
    road->_collect_rule("highway_rule");
    frames(1);
    EXPECT_EQ(StoryDirector::step, 3);
    EXPECT_TRUE(gs->rule_visible(gs->get_rule("highway_rule")));
    hud->force_close_modal();
    // An earlier chapter never takes the story back.
    road->queue_free();
    frames(1);
    open("scenes/Classroom", ScenePayload{{"restart", true}});
    frames(1);
    EXPECT_EQ(StoryDirector::chapter, "highway");

    // In the mind trials' hub the library's cards are behind the story, so they show.
    gs->add_rule("library_rule");
    story->set_chapter("mind", 0);
    EXPECT_TRUE(gs->rule_visible(gs->get_rule("library_rule")));
    EXPECT_FALSE(gs->rule_visible(gs->get_rule("highway_rule")));
}

TEST_F(ChapterTest, StoryReachGoesOnlyForward) {
    struct Case {
        const char* at;
        int at_step;
        const char* to;
        int to_step;
        const char* lands;
        int lands_step;
    };
    const Case cases[] = {
        {"dormhall", 2, "dormhall", 4, "dormhall", 4}, {"dormhall", 4, "dormhall", 2, "dormhall", 4},
        {"classroom", 3, "library", 2, "library", 2},  {"library", 0, "mind", 0, "mind", 0},
        {"mind", 0, "library", 3, "mind", 0},          {"highway", 1, "prologue", 0, "highway", 1},
        {"gate", 1, "nowhere", 0, "gate", 1},
    };
    for (const Case& c : cases) {
        story->set_chapter(c.at, c.at_step);
        story->reach(c.to, c.to_step);
        EXPECT_EQ(StoryDirector::chapter, c.lands) << c.at << " → " << c.to;
        EXPECT_EQ(StoryDirector::step, c.lands_step) << c.at << " → " << c.to;
    }
}

TEST_F(ChapterTest, TheChaptersButtonsSurviveEveryViewSwitch) {
    FrameChapter* ch = open("scenes/DormHall", ScenePayload{{"restart", true}});
    const eng::Array set{eng::Variant("interact"), eng::Variant("flashlight")};
    for (int i = 0; i < 5; ++i) {
        ch->try_toggle_mode();
        seconds(0.7);
        EXPECT_EQ(hud->action_sets.back(), set) << i;
    }
}
