// The road as a player meets it: from the title's new game through the
// prologue, the dorm hall and the classroom to the library's door, from the
// library through the mind trials' hub and its three trials to the
// highway, and from the highway to the ending screen and on, with the real
// scenes and the real scene changes, the story runner playing each level;
// and the whole road twice, a player's choices deciding the gate's ending.
#include <algorithm>

#include "engine/io/UserDir.h"
#include "engine/model/ModelCache.h"
#include "engine/os/InputEvent.h"
#include "engine/ui/Button.h"
#include "scenes/GameScenes.h"
#include "scenes/chapters/Gate/Gate.h"
#include "scenes/chapters/Prologue/Prologue.h"
#include "scenes/levels2d/werewolf/Werewolf.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/screens/Ending.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/kit3d/Build.h"
#include "scripts/online/TapTap.h"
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

    // What the player chooses where the road asks about the companions.
    struct Choices {
        int panzi_answer;      // Panzi's question in the prologue: 0 "别怕，我在", 1 "你听错了"
        int first_mailboxes;   // every choice on the first walk down the mailbox road: 0 good, 1 selfish
    };
    // The whole road from a new game's prologue to the ending screen, the
    // story runner playing every level and the player answering as told
    // (later walks down the mailbox road go clean, as the hub needs "time").
    // Leaves the trust the companions brought to the gate's door in `at_door`.
    Ending* play_whole_road(Choices choices, eng::Dict& at_door, std::vector<std::string>& road) {
        SceneRegistry::clear();
        register_game_scenes();
        // The library's building loads; every figure keeps its procedural stand-in.
        Build::set_model_loader([](const std::string& path) -> eng::NodePtr {
            if (path != Build::LIBRARY_MODEL_PATH) return nullptr;
            return eng::ModelCache::get().instance(eng::res_path(path));
        });
        gs->reset_new_game();
        Main* main = add_loaded_main(tree->root());
        main->go_to("scenes/Prologue", true);
        StoryRunner runner(hud);
        bool asked_panzi = false, ww_won = false;
        int mailbox_walks = 0;
        std::string last;
        for (int i = 0; i < 90 * 60 * 60; ++i) {
            eng::Node* scene = main->current_scene();
            const std::string name = scene ? scene->name() : std::string();
            if (name != last) {
                if (name == "Mailboxes") ++mailbox_walks;
                if (name == "Gate") at_door = gs->trust;
                if (!name.empty() && name != "Penalty" && (road.empty() || road.back() != name)) road.push_back(name);
                last = name;
            }
            if (name == "Ending") break;
            if (name == "Prologue") {
                auto* p = static_cast<Prologue*>(scene);
                hud->dev_auto_choice = choices.panzi_answer;
                if (!asked_panzi && p->_intro_done && !p->_busy && !hud->is_busy()) {
                    asked_panzi = true;
                    p->_on_panzi();
                }
            } else if (name == "Mailboxes") {
                hud->dev_auto_choice = mailbox_walks == 1 ? choices.first_mailboxes : 0;
            } else if (name == "Library" || name == "MindHub" || name == "DeepSea" || name == "Theater") {
                hud->dev_auto_choice = 0;
            } else {
                hud->dev_auto_choice = -1;
            }
            if (name == "Werewolf") {
                // A player leaves the table only by the village's win; the
                // runner's own step would walk out after a lost game. Once the
                // game is dealt, the wolves are found out and the win check decides.
                WerewolfGame* game = static_cast<Werewolf*>(scene)->game;
                if (!ww_won && game && game->s.phase != "intro" && !game->s.ended) {
                    ww_won = true;
                    for (const std::string& wolf : game->s.alive_with_role("wolf")) game->s.alive[wolf] = false;
                    game->_check_win();
                }
            }
            if (scene) runner.before_frame(scene);
            frames(1);
        }
        Build::set_model_loader(nullptr);
        EXPECT_TRUE(asked_panzi);
        EXPECT_TRUE(ww_won);
        EXPECT_EQ(gs->get_flag("werewolf_result").as_text(), "good");
        return dynamic_cast<Ending*>(main->current_scene());
    }
    void expect_gate_ending(Choices choices, const std::string& id, int mailbox_walks);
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
    // A run begun at the highway never met Panzi in the prologue nor walked
    // Zengliang's mailbox road: their trust stays short of the hidden ending.
    EXPECT_EQ(ending->ending_id(), "sacrifice");
    EXPECT_TRUE(gs->endings.get_bool("sacrifice"));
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

// The road played twice: a player who answers Panzi "别怕，我在" and walks
// the mailbox road with Zengliang without leaving him behind reaches the
// hidden ending; one who tells Panzi "你听错了" and chooses for himself on
// the first walk reaches the sacrifice. Both see Panzi stay behind the door.
void RoadTest::expect_gate_ending(Choices choices, const std::string& id, int mailbox_walks) {
    eng::Dict at_door;
    std::vector<std::string> road;
    Ending* ending = play_whole_road(choices, at_door, road);
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(ending->ending_id(), id);
    EXPECT_TRUE(gs->get_flag("gate_done").as_bool());
    // Every chapter of the road on the way, the mailbox road walked again after a selfish walk.
    std::vector<std::string> chapters;
    for (const std::string& r : road)
        if (r != "MindHub" && r != "DeepSea" && r != "Theater" && r != "Mailboxes") chapters.push_back(r);
    EXPECT_EQ(chapters, (std::vector<std::string>{"Prologue", "DormHall", "Classroom", "Library", "Highway",
                                                  "Werewolf", "DecisionRoom", "Playground", "Gate", "Ending"}));
    EXPECT_EQ(std::count(road.begin(), road.end(), "Mailboxes"), mailbox_walks);
    // The trust the door read: Panzi above the road's own 96 only for the kind answer.
    const bool hidden = id == "hidden";
    EXPECT_EQ(at_door.get_int("panzi") >= Gate::HIDDEN_PANZI, hidden) << at_door.get_int("panzi");
    EXPECT_EQ(at_door.get_int("zengliang") >= Gate::HIDDEN_ZENGLIANG, hidden) << at_door.get_int("zengliang");
    // The closing text agrees with the scene at the door: Panzi stayed behind it.
    EXPECT_NE(ending->body_label->text().find(hidden ? "潘子留在了门那边" : "愿意留下的人"), std::string::npos)
        << ending->body_label->text();
}

TEST_F(RoadTest, KeepingFaithWithPanziAndZengliangAllTheWayEndsHidden) {
    expect_gate_ending({/*panzi_answer=*/0, /*first_mailboxes=*/0}, "hidden", 1);
}

TEST_F(RoadTest, TellingPanziHeMisheardAndLeavingZengliangBehindEndsInTheSacrifice) {
    expect_gate_ending({/*panzi_answer=*/1, /*first_mailboxes=*/1}, "sacrifice", 2);
}
