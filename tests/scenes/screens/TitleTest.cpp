// The title screen's first shape: its title state, the start entry and the
// new story it begins.
#include "engine/core/Log.h"
#include "scenes/screens/Title.h"
#include "scripts/flow/SceneRegistry.h"
#include "support/GameFixture.h"

namespace {

class TitleTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Log::set_quiet(true);
        gs->scene_requested.connect([this](const std::string& path, const ScenePayload& payload, const bool& t) {
            requested = path;
            loading = payload.get_text("loading");
            animated = t;
        });
    }
    std::string requested, loading;
    bool animated = false;
};

}  // namespace

TEST_F(TitleTest, OpensInTheTitleStateAndStartsANewStory) {
    gs->chapter = "library";
    gs->begin_doorplate();
    gs->timer_paused = true;
    gs->set_mode(true);
    gs->fragments.set("courage", true);
    Title* title = tree->root()->make_child<Title>();
    frames(1);
    EXPECT_EQ(gs->chapter, "title");
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_FALSE(gs->timer_paused);
    EXPECT_FALSE(gs->is_2d);
    EXPECT_GE(hud->gameplay_hidden, 1);

    // Enter, like a press on the start entry, begins the prologue behind the loading screen.
    SceneRegistry::add("scenes/Prologue", [] { return std::make_unique<eng::Node>("Prologue"); });
    eng::InputEvent enter = eng::InputEvent::key_event(eng::Key::Enter, true);
    EXPECT_TRUE(tree->push_input(enter));
    EXPECT_EQ(requested, "scenes/Prologue");
    EXPECT_EQ(loading, "剧情模式 · 新游戏");
    EXPECT_TRUE(animated);
    EXPECT_EQ(gs->chapter, "prologue");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Prologue");
    EXPECT_EQ(gs->checkpoint.stage, "start");
    EXPECT_FALSE(gs->fragments.get_bool("courage"));
    EXPECT_FALSE(gs->has_save());
    SceneRegistry::remove("scenes/Prologue");
    (void)title;
}

TEST_F(TitleTest, WithoutThePrologueANewGameOpensTheTestYard) {
    SceneRegistry::remove("scenes/Prologue");
    tree->root()->make_child<Title>();
    frames(1);
    EXPECT_TRUE(tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true)));
    EXPECT_EQ(requested, "scenes/TestLevel");
    EXPECT_EQ(gs->checkpoint.scene, "scenes/TestLevel");
}

TEST_F(TitleTest, EntriesRestWhileTheLoadingScreenCoversTheTitle) {
    SceneRegistry::remove("scenes/Prologue");
    tree->root()->make_child<Title>();
    frames(1);
    // Back from a chapter: the save is written and the loading screen is
    // still fading out over the new title.
    gs->chapter = "library";
    gs->save_game();
    ASSERT_TRUE(gs->has_save());
    gs->chapter = "title";
    hud->show_loading("返回大厅");
    EXPECT_FALSE(tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true)));
    EXPECT_TRUE(requested.empty());
    EXPECT_TRUE(gs->has_save());
    eng::Task<> done = hud->finish_loading();
    frames(60);
    ASSERT_FALSE(hud->loading_visible());
    EXPECT_TRUE(tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true)));
    EXPECT_EQ(requested, "scenes/TestLevel");
}
