// A first run from a fresh user folder, by keyboard alone, through the real
// scene switcher: the title, the consent, the simulated login, the menu, a
// new story, the way back, and the save it left continued.
#include "scenes/Main.h"
#include "support/FakeSceneLoader.h"
#include "support/TitleRig.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scenes/screens/title/TitleSettingsMenu.h"
#include "scenes/screens/title/TitleAccountMenu.h"
#include "scenes/screens/title/TitleWarehouse.h"

namespace {

// The prologue's stand-in: it saves as a chapter does when it is entered.
struct Chapter : eng::Node {
    Chapter() : eng::Node("Prologue") {}
    void ready() override {
        GameState::get()->chapter = "prologue";
        GameState::get()->save_game("prologue");
    }
};

class TitleFlowTest : public TitleRig {
protected:
    void SetUp() override {
        TitleRig::SetUp();
        make_tap();
        SceneRegistry::add(Title::PATH, [] { return std::make_unique<Title>(); });
        SceneRegistry::add("scenes/Prologue", [] { return std::make_unique<Chapter>(); });
        SceneRegistry::add("scenes/Finale", [] { return std::make_unique<eng::Node>("Finale"); });
        auto m = std::make_unique<Main>();
        auto fake = std::make_unique<FakeSceneLoader>();
        loader = fake.get();
        m->set_loader(std::move(fake));
        main = tree->root()->add_child(std::move(m));
        frames(3);
    }
    void TearDown() override {
        gui.reset();
        tree.reset();
        SceneRegistry::clear();
        TitleRig::TearDown();
    }
    Title* shown_title() const { return dynamic_cast<Title*>(main->current_scene()); }
    // The loader finishes whatever was asked and the loading screen goes.
    void finish_loading() {
        loader->finish();
        seconds(2.5);
    }
    Main* main = nullptr;
    FakeSceneLoader* loader = nullptr;
};

}  // namespace

TEST_F(TitleFlowTest, AFirstRunReachesTheStoryAndContinuesIt) {
    Title* t = shown_title();
    ASSERT_TRUE(t) << "the title opens at start";
    EXPECT_EQ(t->_page, "login");
    EXPECT_TRUE(key(eng::Key::Enter));  // the login button: no consent yet, the gate
    EXPECT_TRUE(key(eng::Key::Enter));  // the gate's 同意: the login runs
    EXPECT_TRUE(t->login_running());
    seconds(4.5);
    ASSERT_EQ(t->_page, "menu");
    ASSERT_TRUE(tap->logged_in);
    EXPECT_TRUE(eng::files::exists(eng::UserDir::path(TapTap::ACCOUNT_FILE)));

    EXPECT_TRUE(key(eng::Key::Enter));  // the play button: a new story
    ASSERT_EQ(loader->asked.back(), "scenes/Prologue");
    finish_loading();
    ASSERT_TRUE(main->current_scene());
    EXPECT_EQ(main->current_scene()->name(), "Prologue");
    EXPECT_EQ(gs->peek_save_chapter(), "prologue");

    // Back to the title: the save is offered to continue, and Enter does.
    hud->title_requested.emit();
    frames(2);
    finish_loading();
    t = shown_title();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->_page, "menu") << "still logged in";
    EXPECT_EQ(t->_selected_mode, "story_continue");
    loader->asked.clear();
    EXPECT_TRUE(key(eng::Key::Enter));
    ASSERT_EQ(loader->asked.size(), 1u);
    EXPECT_EQ(loader->asked[0], "scenes/Prologue");
    EXPECT_TRUE(gs->scene_payload.get_bool("continue"));
}

// The other ways on from the menu, by keyboard: each panel opens on its key
// and Escape closes it again; the picker's endless tab launches the map
// picked with the arrows, and that pick is remembered.
TEST_F(TitleFlowTest, TheMenuPanelsAndAnEndlessMapByKeyboard) {
    Title* t = shown_title();
    ASSERT_TRUE(t);
    key(eng::Key::Enter);
    key(eng::Key::Enter);
    seconds(4.5);
    ASSERT_EQ(t->_page, "menu");

    struct Panel {
        eng::Key key;
        eng::Control* panel;
    };
    for (const Panel& p : {Panel{eng::Key::W, t->_warehouse}, Panel{eng::Key::S, t->_settings_menu},
                           Panel{eng::Key::A, t->_account_menu}}) {
        SCOPED_TRACE(int(p.key));
        ASSERT_TRUE(p.panel);
        EXPECT_TRUE(key(p.key));
        frames(2);
        EXPECT_TRUE(p.panel->is_visible());
        EXPECT_TRUE(key(eng::Key::Escape));
        frames(2);
        EXPECT_FALSE(p.panel->is_visible());
    }
    EXPECT_EQ(t->_page, "menu");

    EXPECT_TRUE(key(eng::Key::M));
    frames(2);
    ASSERT_TRUE(t->_mode_cards->is_visible());
    while (t->_mode_cards->_mode_tab != "endless") key(eng::Key::Down);
    key(eng::Key::Right);
    const std::string picked = t->_mode_cards->_mode_map_pick;
    EXPECT_NE(picked, "school") << "the arrow moved the pick";
    loader->asked.clear();
    EXPECT_TRUE(key(eng::Key::Enter));
    ASSERT_EQ(loader->asked.size(), 1u);
    EXPECT_EQ(loader->asked[0], "scenes/Finale");
    EXPECT_TRUE(gs->free_mode);
    EXPECT_EQ(gs->selected_map, picked);
    finish_loading();
    ASSERT_TRUE(main->current_scene());
    EXPECT_EQ(main->current_scene()->name(), "Finale");
}
