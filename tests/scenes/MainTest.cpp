// Scene switching: the transition lock and its generations, the loading
// bar, the mode switch before the old scene goes, restart, title, the
// penalty trip and the leave handler.
#include "engine/core/Log.h"
#include "scenes/Main.h"
#include "scripts/flow/SceneRegistry.h"
#include "support/FakeSceneLoader.h"
#include "support/GameFixture.h"

namespace {

// A scene that records what it saw while it lived.
struct Stage : eng::Node {
    // Borrowed from the test, which owns the vector. Stages still write "exit" lines while the
    // tree is torn down, so the vector has to outlive every Stage.
    std::vector<std::string>* log;
    Stage(std::string n, std::vector<std::string>* l) : eng::Node(std::move(n)), log(l) {}
    void ready() override {
        log->push_back("ready " + name());
        // Records the flat or 3D switch only if this scene is still listening when it happens,
        // which lets a test place the switch before or after the scene's exit.
        GameState::get()->mode_changed.connect(this, [this](const bool& flat) {
            log->push_back(name() + " hears " + (flat ? "2d" : "3d"));
        });
    }
    void exit_tree() override { log->push_back("exit " + name()); }
};

class MainTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        SceneRegistry::clear();
        // The tests open these six paths. "scenes/Nowhere" must stay out of the list, because one
        // test needs a path the registry does not know.
        for (const char* p : {"scenes/Title", "scenes/Library", "scenes/MindHub", "scenes/Prologue",
                              "scenes/Penalty", "scenes/Classroom"}) {
            const std::string path = p;
            SceneRegistry::add(path, [this, path] {
                // The node takes the last part of the path as its name, so "scenes/Library" gives
                // "Library", the string that current() returns and the log lines carry.
                return std::make_unique<Stage>(eng::files::base_name(path), &log);
            });
        }
        auto m = std::make_unique<Main>();
        // Set before Main joins the tree, so that each test starts with no scene of Main's own
        // choosing.
        m->open_title_at_start = false;
        auto fake = std::make_unique<FakeSceneLoader>();
        // The raw pointer is taken before ownership moves to Main. It lets a test steer the load,
        // and it is valid only as long as Main keeps the loader.
        loader = fake.get();
        m->set_loader(std::move(fake));
        main = tree->root()->add_child(std::move(m));
    }
    void TearDown() override {
        // The tree goes first: leaving it makes the stages write to the log and use the game
        // state, so both must still exist. After this, main and loader point to nothing usable.
        tree.reset();
        SceneRegistry::clear();
        GameFixture::TearDown();
    }
    std::string current() const {
        eng::Node* s = main->current_scene();
        return s ? s->name() : "";
    }
    // An instant change straight away (no lock look-up).
    void open(const char* path) {
        main->go_to(path, true);
        frames(3);
        // A fatal assertion in a helper ends only the helper. The calling test runs on, so a
        // failure here may be followed by others that stem from it.
        ASSERT_FALSE(main->transitioning);
    }

    std::vector<std::string> log;
    Main* main = nullptr;
    FakeSceneLoader* loader = nullptr;
};

}  // namespace

// The lock is taken inside request_scene itself, before a frame runs. The second request must
// therefore leave no trace: no payload, no caption and no call to the loader.
TEST_F(MainTest, SecondAnimatedRequestIsDroppedAndKeepsTheFirstPayload) {
    gs->request_scene("scenes/Library", ScenePayload{{"loading", "去图书馆"}});
    EXPECT_TRUE(main->transitioning);
    gs->request_scene("scenes/Classroom", ScenePayload{{"restart", true}});
    EXPECT_EQ(gs->scene_payload.get_text("loading"), "去图书馆");
    EXPECT_FALSE(gs->scene_payload.has("restart"));
    loader->finish();
    // Two seconds cover the one second the loading screen is held at least, plus the frames of the
    // switch itself.
    seconds(2);
    EXPECT_EQ(current(), "Library");
    EXPECT_FALSE(main->transitioning);
    EXPECT_EQ(gs->current_scene_path, "scenes/Library");
    EXPECT_EQ(hud->captions, (std::vector<std::string>{"去图书馆"}));
    EXPECT_EQ(loader->asked, (std::vector<std::string>{"scenes/Library"}));
}

// The bar shows the larger of the loader's progress and a time term, seconds / 1.05 capped at 0.9.
// After 0.5 s that is about 0.476; after 1 s it would be 0.952, so the cap holds it at 0.9.
TEST_F(MainTest, LoadingBarCreepsByTimeAndStaysAtLeastASecond) {
    gs->request_scene("scenes/Library");
    EXPECT_EQ(hud->captions.back(), "第三关 · 图书馆");
    seconds(0.5);
    EXPECT_NEAR(hud->loading.back(), 0.5 / 1.05, 0.02);
    seconds(0.5);
    EXPECT_DOUBLE_EQ(hud->loading.back(), 0.9);
    loader->k = 0.95;  // real progress ahead of the time term
    frames(1);
    EXPECT_DOUBLE_EQ(hud->loading.back(), 0.95);
    loader->finish();
    frames(1);
    // Only a finished load takes the bar to full; the time term alone stops at 0.9 however long
    // the wait.
    EXPECT_EQ(hud->loading.back(), 1.0);
    seconds(1);
    EXPECT_EQ(current(), "Library");

    // Ready at once: the screen still shows for a full second.
    loader->next = SceneLoader::State::Loaded;
    gs->request_scene("scenes/Prologue");
    seconds(0.9);
    // At 0.9 s the old scene is still up although the load is done; at 1.1 s the minimum has
    // passed and the new one is in.
    EXPECT_EQ(current(), "Library");
    EXPECT_TRUE(hud->loading_visible());
    seconds(0.2);
    EXPECT_EQ(current(), "Prologue");

    // The edges of the time term: a negative time gives 0, 0.945 / 1.05 is exactly the cap, and 30
    // s stays on it.
    EXPECT_EQ(Main::loading_value(0, -1), 0.0);
    EXPECT_DOUBLE_EQ(Main::loading_value(0, 0.945), 0.9);
    EXPECT_DOUBLE_EQ(Main::loading_value(0, 30), 0.9);
    EXPECT_EQ(Main::caption_for("scenes/Gate", ScenePayload()), "正在进入");
    // An empty "loading" text counts as none, so the scene's own caption is used.
    EXPECT_EQ(Main::caption_for("scenes/Title", ScenePayload{{"loading", ""}}), "返回大厅");
}

TEST_F(MainTest, RefusedOrFailedLoaderBuildsAtOnce) {
    for (bool refuse : {true, false}) {
        loader->refuse = refuse;
        // In the refusing round the state stays at Loading, so the scene can only open because the
        // refusal was noticed. In the other round the loader accepts the path and then reports a
        // failure.
        loader->next = refuse ? SceneLoader::State::Loading : SceneLoader::State::Failed;
        const char* path = refuse ? "scenes/Library" : "scenes/Classroom";
        gs->request_scene(path);
        seconds(2);
        EXPECT_EQ(current(), eng::files::base_name(path));
        EXPECT_FALSE(main->transitioning);
    }
}

TEST_F(MainTest, StaleLockIsOverriddenAndTheOldChangeNeverFreesTheNewScene) {
    gs->request_scene("scenes/Library");  // the loader never finishes
    seconds(1);
    gs->request_scene("scenes/Classroom");  // young lock: dropped
    seconds(1);
    EXPECT_EQ(loader->asked.size(), 1u);

    // The lock goes stale while the first load hangs: exactly 15 s is still young.
    clock_jump(15000 - 2000);
    // Two seconds were played and 13000 ms jumped, so the lock is exactly 15000 ms old and this
    // request is still dropped. One millisecond more makes it stale.
    gs->request_scene("scenes/Classroom");
    EXPECT_EQ(loader->asked.size(), 1u);
    clock_jump(1);
    eng::LogCapture capture;
    gs->request_scene("scenes/Prologue", ScenePayload{{"loading", "重来"}});
    EXPECT_TRUE(capture.contains("[Main] 跳转锁超时，强制作废并继续跳转: scenes/Prologue"));
    loader->finish();  // also what the first change would see if it still polled
    seconds(2);
    EXPECT_EQ(current(), "Prologue");
    EXPECT_FALSE(main->transitioning);
    EXPECT_EQ(gs->scene_payload.get_text("loading"), "重来");
    // Gives the overtaken change time to act late. The count below then shows that its Library did
    // not even enter the tree, not merely that it was replaced.
    seconds(2);
    EXPECT_EQ(current(), "Prologue");
    EXPECT_EQ(std::count(log.begin(), log.end(), "ready Library"), 0);
}

TEST_F(MainTest, InstantRequestWaitsForTheLockThenForcesIt) {
    open("scenes/Title");
    // Waits for a change that ends in time...
    gs->request_scene("scenes/Library");
    // The third argument asks for a change without the loading screen. Such a request is not
    // dropped at a held lock but waits, and its payload is put in place only when its turn comes.
    gs->request_scene("scenes/Classroom", ScenePayload{{"stage", "exit"}}, false);
    EXPECT_EQ(gs->scene_payload.get_text("stage"), "");  // the running change keeps its own
    loader->finish();
    seconds(2);
    EXPECT_EQ(current(), "Classroom");
    EXPECT_EQ(gs->scene_payload.get_text("stage"), "exit");
    EXPECT_FALSE(main->transitioning);

    // ...and forces one that does not; the overtaken change stays out.
    gs->request_scene("scenes/Library");
    eng::LogCapture capture;
    gs->request_scene("scenes/Prologue", ScenePayload(), false);
    // Just long enough for the wait to run out while the loader still hangs.
    seconds(3.1);
    EXPECT_TRUE(capture.contains("[Main] 等待跳转锁超时，强制放行: scenes/Prologue"));
    EXPECT_EQ(current(), "Prologue");
    // Taken after the forced change. An equal number at the end shows that the late finish of the
    // Library load started no further change.
    const uint64_t gen = main->generation();
    loader->finish();
    seconds(3);
    EXPECT_EQ(current(), "Prologue");
    EXPECT_EQ(main->generation(), gen);
    EXPECT_FALSE(main->transitioning);
    EXPECT_FALSE(hud->loading_visible());  // the overtaken change's screen was taken down
}

TEST_F(MainTest, UnknownSceneLogsAndLeavesOnlyTheOverlay) {
    open("scenes/Library");
    eng::LogCapture capture;
    // The loader would report success at once if asked, so the failure below comes from the scene
    // registry and not from a hanging load.
    loader->next = SceneLoader::State::Loaded;
    gs->request_scene("scenes/Nowhere");
    seconds(2);
    EXPECT_TRUE(capture.contains("Failed to load scene: scenes/Nowhere"));
    // The old scene is gone even though nothing replaces it, so callers of current_scene() must
    // expect null.
    EXPECT_EQ(main->current_scene(), nullptr);
    EXPECT_FALSE(main->transitioning);
    EXPECT_FALSE(hud->loading_visible());
    EXPECT_EQ(loader->asked.size(), 0u);  // never handed to the loader
    open("scenes/Library");                // and the next request recovers
    EXPECT_EQ(current(), "Library");
}

TEST_F(MainTest, ModeChangesBeforeTheOldSceneGoes) {
    open("scenes/Library");
    // Drops Library's own "ready" line, so that index 0 is the first thing the switch causes.
    log.clear();
    main->go_to("scenes/MindHub", true);
    frames(3);
    EXPECT_TRUE(gs->is_2d);
    ASSERT_GE(log.size(), 3u);
    // The old scene hears the new mode while it is still in the tree, then leaves, and only then
    // does the new one start. MindHub is flat, so it starts in a mode already set.
    EXPECT_EQ(log[0], "Library hears 2d");
    EXPECT_EQ(log[1], "exit Library");
    EXPECT_EQ(log[2], "ready MindHub");
    const int hidden = hud->gameplay_hidden;
    main->go_to("scenes/Title", true);
    frames(3);
    EXPECT_FALSE(gs->is_2d);
    EXPECT_EQ(hud->gameplay_hidden, hidden + 2);  // before and after the title starts
    EXPECT_GE(hud->unbinds, 3);
}

TEST_F(MainTest, InstantChangeFromInsideTheOldScenesRoutine) {
    // A chapter that asks for the next scene from its own story routine.
    struct Chapter : eng::Node {
        Chapter() : eng::Node("Chapter") {}
        eng::Task<> story() {
            co_await eng::next_frame();
            GameState::get()->request_scene("scenes/Prologue", ScenePayload(), false);
            // Touches the object after request_scene has returned. A change that deleted the old
            // scene within that call would turn this into a read of freed memory.
            name();  // still running in the freed scene's frame
        }
    };
    SceneRegistry::add("scenes/Chapter", [] { return std::make_unique<Chapter>(); });
    open("scenes/Chapter");
    // The task is not kept, so the routine has to carry on by itself past its first await; the
    // cast holds because the factory above builds a Chapter.
    static_cast<Chapter*>(main->current_scene())->story();
    frames(4);
    EXPECT_EQ(current(), "Prologue");
}

TEST_F(MainTest, RestartAndTitleButtons) {
    open("scenes/Library");
    gs->set_checkpoint("scenes/Library", "start");
    gs->chapter = "library";
    gs->hp = 0;
    gs->begin_doorplate();
    gs->timer_paused = true;
    loader->next = SceneLoader::State::Loaded;
    hud->restart_requested.emit();
    // No frame has run since the signal: health, doorplate and timer are reset in the handler
    // itself, before the scene change completes.
    EXPECT_EQ(gs->hp, 100);
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_FALSE(gs->timer_paused);
    seconds(2);
    EXPECT_EQ(current(), "Library");
    // The restarted scene learns from its payload that this is a restart and at which checkpoint
    // stage to begin.
    EXPECT_TRUE(gs->scene_payload.get_bool("restart"));
    EXPECT_EQ(gs->scene_payload.get_text("stage"), "start");

    bool saved = false;
    gs->game_saved.connect([&] { saved = true; });
    hud->title_requested.emit();
    // The save happens at the press of the button, while the chapter is still "library", not on
    // arrival at the title.
    EXPECT_TRUE(saved);
    EXPECT_EQ(hud->captions.back(), "返回大厅");
    seconds(2);
    EXPECT_EQ(current(), "Title");

    // No usable scene to restart in: back to the title (already there, no save at the title).
    gs->chapter = "title";
    gs->checkpoint = Checkpoint();
    saved = false;
    hud->restart_requested.emit();
    seconds(2);
    EXPECT_EQ(current(), "Title");
    EXPECT_FALSE(saved);
}

TEST_F(MainTest, PenaltyTripThereAndBack) {
    open("scenes/Library");
    gs->set_checkpoint("scenes/Library", "intro");
    loader->next = SceneLoader::State::Loaded;
    gs->begin_doorplate(200);
    gs->go_penalty();
    EXPECT_FALSE(gs->doorplate_active);
    seconds(1.5);
    EXPECT_EQ(current(), "Penalty");
    EXPECT_TRUE(gs->is_2d);
    EXPECT_EQ(gs->scene_payload.get_text("return_scene"), "scenes/Library");
    EXPECT_EQ(gs->scene_payload.get_text("return_stage"), "intro");

    struct Case {
        int hp;
        const char* back;  // nullptr: no return_scene key
        int hp_after;
        const char* lands;
    };
    // The trip costs 12 hit points but leaves at least 1: 50 becomes 38, and 10 becomes 1 rather
    // than -2. An empty return scene or the penalty itself leads to the prologue, while a missing
    // key falls back to the checkpoint.
    const Case cases[] = {{10, "scenes/Library", 1, "Library"},
                          {50, "scenes/Library", 38, "Library"},
                          {50, "", 38, "Prologue"},
                          {50, "scenes/Penalty", 38, "Prologue"},
                          {50, nullptr, 38, "Library"}};  // the checkpoint's scene
    for (const Case& c : cases) {
        open("scenes/Penalty");
        gs->hp = c.hp;
        // Replaced after the scene is open, since finish_penalty reads the way back from the
        // current payload.
        gs->scene_payload = c.back ? ScenePayload{{"return_scene", c.back}, {"return_stage", "intro"}} : ScenePayload();
        gs->finish_penalty();
        EXPECT_EQ(gs->hp, c.hp_after);
        // The doorplate comes back at 0.55 of its length, and that length is still the 200 s begun
        // before the trip.
        EXPECT_NEAR(gs->doorplate, 0.55, 1e-9);
        EXPECT_EQ(gs->doorplate_duration, 200);
        seconds(1.5);
        EXPECT_EQ(current(), c.lands) << (c.back ? c.back : "(none)");
        EXPECT_TRUE(gs->scene_payload.get_bool("penalty_return"));
        // The stage follows return_stage even when the scene fell back to the prologue. Without
        // the key it is empty, although the checkpoint holds "intro".
        EXPECT_EQ(gs->scene_payload.get_text("stage"), c.back ? "intro" : "");
    }
}

// Leaving the game keeps every story under way, whether or not the player
// logged in; the title, the ending and an empty chapter have nothing to keep.
TEST_F(MainTest, LeaveSavesEveryStoryUnderWayLoggedInOrNot) {
    struct Case {
        bool logged_in;
        const char* chapter;
        bool writes;
    };
    const Case cases[] = {{true, "title", false}, {true, "ending", false}, {true, "", false},
                          {false, "title", false}, {false, "library", true}, {true, "library", true}};
    for (const Case& c : cases) {
        // Without this a save written in an earlier round would make has_save() true for a chapter
        // that writes nothing.
        gs->clear_save();
        gs->login_done = c.logged_in;
        gs->chapter = c.chapter;
        int saved = 0;
        eng::Connection conn = gs->game_saved.connect([&] { ++saved; });
        main->_on_leave();
        // The handler refers to this round's counter, which goes out of scope with the loop body,
        // so it must be disconnected before the next round.
        gs->game_saved.disconnect(conn);
        EXPECT_EQ(gs->has_save(), c.writes) << c.chapter;
        EXPECT_EQ(saved, c.writes ? 1 : 0);
        if (c.writes) {
            EXPECT_EQ(gs->peek_save_chapter(), "library");
        }
    }
}

TEST_F(MainTest, ChapterAndSceneTables) {
    EXPECT_EQ(GameState::chapter_of_scene("scenes/MindHub"), "mind");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/DecisionRoom"), "decision");
    EXPECT_EQ(GameState::chapter_of_scene("scenes/Title"), "");
    EXPECT_EQ(GameState::SCENE_BY_CHAPTER.size(), 14u);
    EXPECT_TRUE(Main::is_2d_scene("scenes/Werewolf"));
    EXPECT_FALSE(Main::is_2d_scene("scenes/Library"));
    EXPECT_FALSE(GameState::_is_real_scene("scenes/Penalty"));
    EXPECT_FALSE(GameState::_is_real_scene(""));
    // Scenes and chapters are judged by separate rules: the penalty counts as a real chapter but
    // not as a real scene.
    EXPECT_TRUE(GameState::_is_real_chapter("penalty"));
    EXPECT_FALSE(GameState::_is_real_chapter("ending"));

    // note_real_scene: the title and penalty change nothing.
    gs->chapter = "library";
    gs->note_real_scene("scenes/Penalty");
    EXPECT_EQ(gs->last_real_scene, "");
    gs->note_real_scene("scenes/Library");
    EXPECT_EQ(gs->last_real_chapter, "library");
    gs->chapter = "title";
    gs->note_real_scene("scenes/Gate");
    EXPECT_EQ(gs->last_real_scene, "scenes/Gate");
    // Scene and chapter are noted independently: Gate is stored as the last real scene, while the
    // chapter "title" is skipped and "library" stays.
    EXPECT_EQ(gs->last_real_chapter, "library");
}
