// The road as a player meets it: from the title's new game through the
// prologue, the dorm hall and the classroom to the library's door, from the
// library through the mind trials' hub and its three trials to the
// highway, and from the highway to the ending screen and on, with the real
// scenes and the real scene changes, the story runner playing each level.
#include "engine/io/UserDir.h"
#include "engine/model/ModelCache.h"
#include "engine/os/InputEvent.h"
#include "engine/ui/Button.h"
#include "scenes/GameScenes.h"
#include "scenes/screens/Ending.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/world/Build.h"
#include "tests/support/MainRig.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"
#include "scripts/online/TapTap.h"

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
    if (!TapTap::get()) tree->root()->make_child<TapTap>();
    Main* main = add_loaded_main(tree->root());
    main->go_to("scenes/Title", true);
    frames(3);
    ASSERT_NE(main->current_scene(), nullptr);
    ASSERT_EQ(main->current_scene()->name(), "Title");
    // A fresh player folder: the login button, the consent, the simulated
    // login's wait, then the play button.
    auto enter = [this] {
        tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true));
        tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, false));
    };
    enter();
    enter();
    seconds(4.5);
    ASSERT_TRUE(requested.empty());
    enter();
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

TEST_F(RoadTest, TheLibraryLeadsThroughTheHubAndItsThreeTrialsToTheHighway) {
    SceneRegistry::clear();
    register_game_scenes();
    // The library's building loads; every figure keeps its procedural stand-in.
    Build::set_model_loader([](const std::string& path) -> eng::NodePtr {
        if (path != Build::LIBRARY_MODEL_PATH) return nullptr;
        return eng::ModelCache::get().instance(eng::res_path(path));
    });
    Main* main = add_loaded_main(tree->root());
    main->go_to("scenes/Library", true);
    StoryRunner runner(hud);
    std::vector<std::string> visited;
    for (int i = 0; i < 20 * 60 * 60 && (requested.empty() || requested.back() != "scenes/Highway"); ++i) {
        eng::Node* scene = main->current_scene();
        if (scene && (visited.empty() || visited.back() != scene->name())) visited.push_back(scene->name());
        if (hud->dev_auto_choice < 0) hud->dev_auto_choice = 0;
        if (scene) runner.before_frame(scene);
        frames(1);
    }
    Build::set_model_loader(nullptr);
    ASSERT_FALSE(requested.empty());
    EXPECT_EQ(requested.back(), "scenes/Highway");
    const std::vector<std::string> road = {"Library", "MindHub", "DeepSea",   "MindHub",
                                           "Theater", "MindHub", "Mailboxes", "MindHub"};
    EXPECT_EQ(visited, road);
    EXPECT_TRUE(gs->get_flag("library_plate").as_bool());
    EXPECT_EQ(gs->get_flag("library_books").as_array().size(), 3u);
    EXPECT_TRUE(gs->has_true_fragments());
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Highway");
    EXPECT_EQ(gs->peek_save_chapter(), "highway");
}

TEST_F(RoadTest, FromTheHighwayTheRoadEndsOnTheEndingScreenAndItsButtonsLeadOn) {
    SceneRegistry::clear();
    register_game_scenes();
    Main* main = add_loaded_main(tree->root());
    // Where the mind trials' blood-moon door leads.
    main->go_to("scenes/Highway", true);
    frames(3);
    StoryRunner runner(hud);
    std::vector<std::string> road;
    for (int i = 0; i < 60 * 60 * 60; ++i) {
        eng::Node* scene = main->current_scene();
        if (scene && (road.empty() || road.back() != scene->name())) road.push_back(scene->name());
        if (scene && scene->name() == "Ending") break;
        if (scene) runner.before_frame(scene);
        frames(1);
    }
    EXPECT_EQ(road, (std::vector<std::string>{"Highway", "Werewolf", "DecisionRoom", "Playground", "Gate", "Ending"}));
    auto* ending = dynamic_cast<Ending*>(main->current_scene());
    ASSERT_NE(ending, nullptr);
    // Nobody lowered Zengliang's trust on this road (both start at 50, Panzi's rises): the hidden ending.
    EXPECT_EQ(ending->ending_id(), "hidden");
    EXPECT_TRUE(gs->endings.get_bool("hidden"));
    EXPECT_EQ(gs->peek_save_chapter(), "ending");
    for (const char* flag : {"highway_done", "decision_done", "playground_done", "gate_flipped", "gate_done"})
        EXPECT_TRUE(gs->get_flag(flag).as_bool()) << flag;
    EXPECT_TRUE(gs->fragments.get_bool("courage"));

    // "回到标题" opens the title; from there the road would start again.
    frames(90);
    ending->title_button->pressed.emit();
    for (int i = 0; i < 10 * 60 && (!main->current_scene() || main->current_scene()->name() != "Title"); ++i) frames(1);
    ASSERT_NE(main->current_scene(), nullptr);
    EXPECT_EQ(main->current_scene()->name(), "Title");
    EXPECT_EQ(gs->peek_save_chapter(), "ending");
}

TEST_F(RoadTest, PlayAgainOnTheEndingScreenOpensThePrologue) {
    SceneRegistry::clear();
    register_game_scenes();
    Main* main = add_loaded_main(tree->root());
    main->go_to("scenes/Ending", true, ScenePayload{{"ending", "hidden"}});
    frames(90);
    auto* ending = dynamic_cast<Ending*>(main->current_scene());
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->ending_id(), "hidden");
    EXPECT_TRUE(gs->is_2d);
    ending->restart_button->pressed.emit();
    for (int i = 0; i < 10 * 60 && main->current_scene()->name() != "Prologue"; ++i) frames(1);
    EXPECT_EQ(main->current_scene()->name(), "Prologue");
    EXPECT_FALSE(gs->is_2d);
    EXPECT_EQ(gs->chapter, "prologue");
    EXPECT_TRUE(gs->endings.get_bool("hidden"));
}
