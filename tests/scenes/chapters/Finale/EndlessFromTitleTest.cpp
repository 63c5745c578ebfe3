// The endless mode as a player starts it: the title's picker, its endless
// tab and one of the three maps, the real scene change into the arena and a
// first wave coming in, a restart after a death on the same map; and back on the title the story's save is as the
// story left it, offered to continue.
#include <algorithm>

#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/InputEvent.h"
#include "scenes/GameScenes.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scenes/screens/Title.h"
#include "scenes/screens/title/TitleModeCards.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/kit3d/Build.h"
#include "scripts/online/TapTap.h"
#include "tests/support/MainRig.h"
#include "tests/support/WorldRig.h"

namespace {

std::string read_file(const std::string& path) {
    std::string text;
    eng::files::read_text(path, text);
    return text;
}

class EndlessFromTitleTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        Build::use_model_files();
        SceneRegistry::clear();
        register_game_scenes();
        tree->root()->make_child<TapTap>();
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        Build::set_model_loader(nullptr);
        WorldRig::TearDown();
    }
    void key(eng::Key k) {
        tree->push_input(eng::InputEvent::key_event(k, true));
        tree->push_input(eng::InputEvent::key_event(k, false));
    }
    // Steps until the current scene has this name (or a minute has gone).
    eng::Node* wait_for(Main* main, const std::string& name) {
        for (int i = 0; i < 60 * 60; ++i) {
            if (main->current_scene() && main->current_scene()->name() == name && !main->transitioning)
                return main->current_scene();
            frames(1);
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(EndlessFromTitleTest, EachMapOfThePickerPlaysWavesAndTheStorySaveWaits) {
    gs->chapter = "library";
    gs->set_checkpoint("scenes/Library", "start");
    gs->save_game("library");
    const std::string save = read_file(eng::UserDir::path(GameState::SAVE_FILE));
    ASSERT_FALSE(save.empty());
    gs->chapter = "title";

    Main* main = add_loaded_main(tree->root());
    main->go_to("scenes/Title", true);
    Title* t = dynamic_cast<Title*>(wait_for(main, "Title"));
    ASSERT_TRUE(t);
    // The login button, the consent, the simulated login's wait.
    key(eng::Key::Enter);
    key(eng::Key::Enter);
    seconds(4.5);
    ASSERT_EQ(t->_page, "menu");

    for (const std::string map : {"school", "hl_frenzy", "industrial_yard"}) {
        SCOPED_TRACE(map);
        hud->lines_said.clear();  // this map's run speaks for itself
        t = dynamic_cast<Title*>(main->current_scene());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->_selected_mode, "story_continue") << "the story's save is what the play button offers";
        key(eng::Key::M);
        frames(2);
        ASSERT_TRUE(t->_mode_cards->is_visible());
        for (int i = 0; i < 5 && t->_mode_cards->_mode_tab != "endless"; ++i) key(eng::Key::Down);
        ASSERT_EQ(t->_mode_cards->_mode_tab, "endless");
        for (int i = 0; i < 3 && t->_mode_cards->_mode_map_pick != map; ++i) key(eng::Key::Right);
        ASSERT_EQ(t->_mode_cards->_mode_map_pick, map);
        key(eng::Key::Enter);  // 开始游戏

        auto* f = dynamic_cast<Finale*>(wait_for(main, "Finale"));
        ASSERT_TRUE(f);
        EXPECT_TRUE(gs->free_mode);
        EXPECT_EQ(gs->selected_map, map);
        EXPECT_TRUE(f->_free);
        EXPECT_EQ(f->_map_is_external(), map != "school");
        EXPECT_EQ(f->_external_model != nullptr, map != "school") << "the map's own model is in the arena";
        ASSERT_TRUE(f->player);
        EXPECT_TRUE(f->player->gun_enabled);
        std::string place = "学校";
        for (const Finale::ExternalMap& m : Finale::EXTERNAL_MAPS)
            if (m.id == map) place = m.name;
        frames(60 * 4);
        ASSERT_FALSE(hud->cards.empty());
        EXPECT_EQ(hud->cards.back(), "自由模式|" + place + " · 无尽丧尸");
        // The first wave is in: six, the cap of wave 1.
        hud->dev_auto_dialogue = true;
        int most_alive = 0;
        for (int i = 0; i < 60 * 4; ++i) {
            gs->hp = gs->max_hp;
            frames(1);
            most_alive = std::max(most_alive, f->_free_alive_count());
        }
        EXPECT_EQ(f->waves.wave, 1);
        EXPECT_EQ(most_alive, 6) << "wave 1 brings six";
        // The narration names the place the run is on; only the built-in arena is a car park.
        EXPECT_EQ(hud->said(map == "school" ? std::string("停车场的六十个车位") : place), 1) << map;
        if (map != "school") {
            EXPECT_EQ(hud->said("停车场"), 0) << map;
        }

        // A death and the game over's restart: a new run on the same map.
        gs->damage(1000);
        frames(2);
        ASSERT_FALSE(hud->game_overs.empty());
        ASSERT_FALSE(f->player->controlled) << "the dead run is frozen";
        hud->restart_requested.emit();
        frames(2);
        f = dynamic_cast<Finale*>(wait_for(main, "Finale"));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->player->controlled) << "a new run";
        EXPECT_TRUE(f->_free);
        EXPECT_EQ(f->_map_is_external(), map != "school");
        EXPECT_EQ(gs->hp, gs->max_hp);
        frames(60);
        EXPECT_EQ(f->waves.wave, 1);
        EXPECT_GT(f->_free_alive_count(), 0);

        // Back to the title (the pause menu's way): the story's save is untouched.
        hud->title_requested.emit();
        ASSERT_TRUE(wait_for(main, "Title"));
        EXPECT_EQ(read_file(eng::UserDir::path(GameState::SAVE_FILE)), save);
        EXPECT_EQ(gs->peek_save_chapter(), "library");
    }
}
