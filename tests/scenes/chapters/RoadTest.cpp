// The start of the road as a player meets it: from the title's new game
// through the prologue, the dorm hall and the classroom to the library's
// door, with the real scenes and the real scene changes, the story runner
// playing each level.
#include "engine/os/InputEvent.h"
#include "scenes/GameScenes.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/MainRig.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class RoadTest : public WorldRig {
protected:
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
};

TEST_F(RoadTest, ANewGameFromTheTitleReachesTheLibrarysDoor) {
    SceneRegistry::clear();
    register_game_scenes();
    Main* main = add_loaded_main(tree->root());
    main->go_to("scenes/Title", true);
    frames(3);
    ASSERT_NE(main->current_scene(), nullptr);
    ASSERT_EQ(main->current_scene()->name(), "Title");
    tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true));
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested[0], "scenes/Prologue");

    StoryRunner runner(hud);
    std::vector<std::string> visited;
    for (int i = 0; i < 20 * 60 * 60 && requested.back() != "scenes/Library"; ++i) {
        eng::Node* scene = main->current_scene();
        if (scene && (visited.empty() || visited.back() != scene->name())) visited.push_back(scene->name());
        if (scene) runner.before_frame(scene);
        frames(1);
    }
    ASSERT_EQ(requested.back(), "scenes/Library");
    // Each chapter in turn (a catch in the hall may add a punishment run between).
    std::vector<std::string> road;
    for (const std::string& v : visited)
        if (v != "Penalty" && (road.empty() || road.back() != v)) road.push_back(v);
    EXPECT_EQ(road, (std::vector<std::string>{"Title", "Prologue", "DormHall", "Classroom"}));
    for (const char* flag : {"prologue_done", "hall_done", "classroom_done"}) EXPECT_TRUE(gs->get_flag(flag).as_bool());
    EXPECT_EQ(gs->peek_save_chapter(), "library");
    EXPECT_EQ(StoryDirector::chapter, "library");
    // Every card of the three chapters is in the rule book.
    int listed = 0;
    for (const RuleCard& c : gs->rules)
        if (gs->rule_visible(c)) ++listed;
    EXPECT_EQ(listed, 5);
}
