// The corridor building: its three kinds of start and their doorplates,
// prompts kept to the floor the player stands on, what the stairwell lets
// him reach, the lights and the flat view, a play-through from the intro
// over the map, the plate and a capture to the elevator down to the
// library, the left stair, and the capture's busy rule.
#include <algorithm>

#include "engine/scene3d/OmniLight3D.h"
#include "scenes/chapters/Corridor/Corridor.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/widgets/MapPanel.h"
#include "tests/support/MainRig.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class CorridorTest : public WorldRig {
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
    Corridor* open(ScenePayload payload = ScenePayload()) {
        gs->scene_payload = payload;
        Corridor* c = add_level(std::make_unique<Corridor>());
        frames(2);
        return c;
    }
    // A corridor whose intro is skipped and whose monster stands still.
    Corridor* open_quiet() {
        Corridor* c = open(ScenePayload{{"restart", true}});
        c->monster()->active = false;
        hud->dev_auto_dialogue = true;
        hud->dev_auto_any = true;
        seconds(0.2);
        return c;
    }
    // Steps until the level's scene is over (lines answer themselves).
    void until_free(Corridor* c, double limit = 20.0) {
        for (int i = 0; i < int(limit * 60.0) && (c->_busy || hud->is_busy()); ++i) frames(1);
    }
    std::string prompt_at(Corridor* c, glm::vec3 feet) {
        c->player->respawn(feet);
        frames(1);
        c->_choose_target();
        return c->current_interact ? c->current_interact->prompt : std::string();
    }
};

TEST_F(CorridorTest, EachKindOfStartRunsItsOwnDoorplate) {
    {
        // A fresh start: card and three lines, then 240 s and a save.
        Corridor* c = open();
        StoryRunner runner(hud, false);
        EXPECT_FALSE(gs->doorplate_active) << "stopped while the intro plays";
        for (int i = 0; i < 60 * 60 && !gs->doorplate_active; ++i) {
            runner.before_frame(c);
            frames(1);
        }
        EXPECT_TRUE(gs->doorplate_active);
        EXPECT_DOUBLE_EQ(gs->doorplate_duration, Corridor::DOORPLATE_FRESH);
        EXPECT_EQ(gs->peek_save_chapter(), "corridor");
        EXPECT_EQ(gs->checkpoint.scene, Corridor::PATH);
        EXPECT_EQ(hud->count("主门牌在 4F 西翼尽头；电梯只有 3F 有。楼梯间可上 4F，5F 在维修、2F 已经淹了。"), 1);
        c->queue_free();
        frames(2);
    }
    {
        // Back from the punishment run before the plate: 220 s from full, the hint, no card.
        gs->doorplate = 0.55;
        Corridor* c = open(ScenePayload{{"penalty_return", true}});
        EXPECT_TRUE(gs->doorplate_active);
        EXPECT_DOUBLE_EQ(gs->doorplate_duration, Corridor::DOORPLATE_RESUMED);
        EXPECT_NEAR(gs->doorplate, 1.0, 1e-3);
        EXPECT_EQ(hud->hint_text, "走廊又长回来了。灯笼在巡逻，绿灯柜子可以躲。");
        EXPECT_FALSE(hud->modal_open);
        c->queue_free();
        frames(2);
    }
    {
        // Any start once the plate is taken: 180 s at the wing's end, no plate to take, the monster enraged.
        gs->set_flag("corridor_plate", true);
        gs->set_flag("corridor_map", true);
        Corridor* c = open();
        EXPECT_DOUBLE_EQ(gs->doorplate_duration, Corridor::DOORPLATE_PLATE);
        EXPECT_EQ(gs->checkpoint.stage, "exit");
        EXPECT_LT(glm::distance(c->player->global_position(), Corridor::WING_END), 0.2f);
        EXPECT_FALSE(c->_card_node && c->_card_node->is_visible_in_tree());
        for (const InteractEntry& e : c->interactables) EXPECT_NE(e.prompt, "褪色的门牌");
        EXPECT_DOUBLE_EQ(c->monster()->chase_speed, 4.9);
        EXPECT_TRUE(c->_monster_started);
    }
}

TEST_F(CorridorTest, PromptsAreOfferedOnlyOnTheFloorThePlayerStandsOn) {
    Corridor* c = open_quiet();
    c->_story_4f_done = true;
    gs->is_2d = true;  // no aiming cone: the nearest point in reach is offered
    const float up = Corridor::FLOOR_H;
    struct Case {
        glm::vec3 feet;
        const char* offered;  // "" when the point of the floor below must not be
        const char* below;
    };
    const Case cases[] = {
        {{-1.4f, 0.0f, 3.6f}, "三楼电梯 · 门牌槽", ""},
        {{-1.4f, up, 3.6f}, "", "三楼电梯 · 门牌槽"},  // right above the elevator
        {{1.6f, 0.0f, -7.6f}, "躲进 306 配电间", ""},
        {{1.6f, up, -7.2f}, "", "躲进 306 配电间"},  // above the 3F power room
        {{1.3f, 0.0f, 0.3f}, "墙上的折叠地图", ""},
        {{1.3f, up, 0.3f}, "", "墙上的折叠地图"},
        {{1.5f, up, -11.2f}, "躲进 402 配电间", ""},
        {{1.6f, up, -16.6f}, "钉在墙上的信封", ""},
        {{-2.2f, 4.8f, 12.6f}, "五楼楼梯（只修到一半）", ""},
        {{2.2f, -1.6f, 12.6f}, "二楼楼梯（下半段被淹）", ""},
    };
    for (const Case& k : cases) {
        const std::string got = prompt_at(c, k.feet);
        if (*k.offered) EXPECT_EQ(got, k.offered);
        else EXPECT_NE(got, k.below) << "from 4F";
    }
    gs->is_2d = false;
}

TEST_F(CorridorTest, TheStairsReachFourAndTheFloodButStopAtTheHalfLanding) {
    Corridor* c = open_quiet();
    struct Walk {
        glm::vec3 from;
        double yaw;
        double secs;
        float low, high;  // where the feet end up
        const char* what;
    };
    const double toward_plus_z = glm::pi<double>();
    const Walk walks[] = {
        {{2.2f, 0.05f, 6.4f}, toward_plus_z, 3.0, 1.5f, 1.7f, "up the first 3F flight to the half landing"},
        {{-2.2f, 1.65f, 12.4f}, 0.0, 4.0, 3.1f, 3.3f, "on up the second flight to 4F"},
        {{2.2f, 0.05f, 6.4f}, toward_plus_z, 0.0, -0.1f, 0.1f, "(placed back on 3F)"},
        {{-2.2f, 4.85f, 12.6f}, 0.0, 3.0, 4.7f, 4.9f, "the barrier holds at the 4.8 half landing"},
        {{2.2f, -1.55f, 11.6f}, 0.0, 4.0, -3.2f, -2.8f, "down the flooded flight to the 2F landing"},
    };
    for (const Walk& w : walks) {
        c->player->respawn(w.from);
        c->player->yaw = w.yaw;
        c->player->apply_view();
        frames(2);
        if (w.secs > 0.0) {
            forward();
            seconds(w.secs);
            release();
            frames(10);
        }
        const float y = c->player->global_position().y;
        EXPECT_GE(y, w.low) << w.what;
        EXPECT_LE(y, w.high) << w.what;
    }
}

TEST_F(CorridorTest, TheLightsFlickerTheDeadStayDarkAndTheFlatViewLosesTheCeiling) {
    Corridor* c = open_quiet();
    float lowest = 10.0f;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        for (const int dead : Corridor::DEAD_LIGHTS) EXPECT_LT(c->_lights[size_t(dead)]->energy, 0.05f);
        for (size_t k = 0; k < c->_lights.size(); ++k)
            if (k != 2 && k != 5 && k != 3) lowest = std::min(lowest, c->_lights[k]->energy);
    }
    EXPECT_GE(lowest, 0.71f);
    ASSERT_EQ(c->_ceiling.size(), 2u);
    c->on_dimension_changed(true);
    for (eng::Node3D* slab : c->_ceiling) EXPECT_FALSE(slab->is_visible_in_tree());
    EXPECT_DOUBLE_EQ(c->monster()->vision_range, 20.0);
    c->on_dimension_changed(false);
    for (eng::Node3D* slab : c->_ceiling) EXPECT_TRUE(slab->is_visible_in_tree());
    EXPECT_DOUBLE_EQ(c->monster()->vision_range, 16.0);

    const std::vector<PatrolPoint> route = Corridor::_patrol_route();
    ASSERT_EQ(route.size(), 47u);
    EXPECT_EQ(route[0].p, glm::vec3(-1.15f, 3.2f, 3.75f));
    EXPECT_EQ(route[9].p, glm::vec3(-14.4f, 3.2f, Corridor::WING_CZ));
    EXPECT_DOUBLE_EQ(route[9].dwell(), PatrolPoint::MAX_WAIT);
    EXPECT_EQ(route[46].p, ChaseMonster::STAIR_UP.back());
}

TEST_F(CorridorTest, FromTheMapOverThePlateAndACaptureDownTheElevatorToTheLibrary) {
    Corridor* c = open_quiet();
    ChaseMonster* m = c->monster();
    gs->begin_doorplate(Corridor::DOORPLATE_RESUMED);
    gs->hp = 60;

    // The map button before the map.
    hud->map_pressed.emit();
    frames(1);
    EXPECT_EQ(hud->count("你还没有拿到地图。"), 1);
    // The map: once it calls the lantern over, the second time it only talks.
    for (int round = 0; round < 2; ++round) {
        c->_take_map();
        until_free(c);
    }
    EXPECT_TRUE(gs->get_flag("corridor_map").as_bool());
    EXPECT_EQ(hud->count("你翻动地图的声音，把灯笼引过来了。"), 1);
    EXPECT_EQ(hud->count("获得「被折过的地图」。点屏幕底部的「地图」查看。"), 2);
    EXPECT_TRUE(m->investigating() || m->has_last_seen());
    // Opening the folded map costs 6 s; the panel holds the timer while open.
    const double before = gs->doorplate * gs->doorplate_duration;
    hud->map_pressed.emit();
    frames(1);
    ASSERT_NE(c->map_panel(), nullptr);
    EXPECT_NEAR(gs->doorplate * gs->doorplate_duration, before - MapPanel::OPEN_COST, 0.1);
    EXPECT_TRUE(gs->timer_paused);
    c->map_panel()->close();
    frames(2);
    EXPECT_EQ(c->map_panel(), nullptr);
    EXPECT_FALSE(gs->timer_paused);

    // The plate: 180 s from full, the exit checkpoint, the monster enraged and chasing lights the lantern.
    c->player->respawn({-9.0f, Corridor::FLOOR_H, -24.6f});
    const int trust = gs->trust.get_int("rodezaza");
    c->_take_plate();
    until_free(c);
    EXPECT_TRUE(gs->get_flag("corridor_plate").as_bool());
    EXPECT_DOUBLE_EQ(gs->doorplate_duration, Corridor::DOORPLATE_PLATE);
    EXPECT_EQ(gs->checkpoint.stage, "exit");
    EXPECT_FALSE(c->_card_node && c->_card_node->is_visible_in_tree());
    EXPECT_EQ(gs->trust.get_int("rodezaza"), trust - 4);
    EXPECT_DOUBLE_EQ(m->vision_range, 19.0);
    m->chasing = true;
    frames(1);
    EXPECT_TRUE(gs->lantern_lit);
    m->chasing = false;
    frames(1);
    EXPECT_FALSE(gs->lantern_lit);

    // A capture: the scare, 12 hit points and 12 s, back at the wing's end, the monster on 4F.
    const double left = gs->doorplate * gs->doorplate_duration;
    m->caught.emit();
    frames(1);
    EXPECT_TRUE(c->_caught_busy);
    EXPECT_GT(m->lunge_left(), 0.0);
    seconds(3.0);
    EXPECT_FALSE(c->_caught_busy);
    EXPECT_EQ(gs->hp, 48);
    EXPECT_LT(gs->doorplate * gs->doorplate_duration, left - Corridor::CAPTURE_COST + 0.1);
    EXPECT_LT(glm::distance(c->player->global_position(), Corridor::WING_END), 0.3f);
    EXPECT_LT(glm::distance(m->global_position(), Corridor::MONSTER_4F), 1.0f) << "back on 4F, patrolling on";
    EXPECT_EQ(hud->count("你被拖回了走廊里。门牌又褪了一截。"), 1);
    m->active = false;

    // The elevator with the plate: the doorplate stops, the save names the library, the request is instant.
    c->_use_elevator();
    seconds(1.5);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Library");
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_EQ(gs->chapter, "library");
    EXPECT_EQ(gs->peek_save_chapter(), "library");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Library");
}

TEST_F(CorridorTest, TheElevatorWithoutThePlateAndTheLeftStairOnlyCostTime) {
    Corridor* c = open_quiet();
    gs->begin_doorplate(Corridor::DOORPLATE_RESUMED);
    c->_use_elevator();
    until_free(c);
    EXPECT_TRUE(requested.empty());
    EXPECT_FALSE(c->leaving());

    c->player->respawn({-14.5f, 0.0f, -25.0f});
    c->monster()->reset_to({0.0f, 3.2f, -10.0f}, true);
    const double before = gs->doorplate * gs->doorplate_duration;
    c->_use_left_exit();
    until_free(c);
    EXPECT_LT(glm::distance(c->player->global_position(), Corridor::LEFT_STAIR_BACK), 0.3f);
    EXPECT_LT(glm::distance(c->monster()->global_position(), Corridor::MONSTER_3F), 0.3f);
    EXPECT_FALSE(c->monster()->chasing);
    EXPECT_LT(gs->doorplate * gs->doorplate_duration, before - Corridor::LEFT_STAIR_COST + 0.1);
    EXPECT_EQ(hud->count("你向上走了很久，却回到了走廊入口。"), 1);
}

TEST_F(CorridorTest, NoCaptureInsideASceneOrOnceTheExitWasAskedFor) {
    Corridor* c = open_quiet();
    gs->hp = 60;
    ChaseMonster* m = c->monster();
    c->_busy = true;
    m->caught.emit();
    seconds(3.0);
    EXPECT_EQ(gs->hp, 60) << "inside a scene";
    c->_busy = false;
    gs->set_flag("corridor_plate", true);
    c->_plate_taken = true;
    c->_use_elevator();
    frames(2);
    ASSERT_TRUE(c->leaving());
    m->caught.emit();
    seconds(3.0);
    EXPECT_EQ(gs->hp, 60) << "after the exit";
    EXPECT_EQ(requested.size(), 1u);
}

// A save made in the corridor continues there and plays on, by the
// developers' story runner, through the plate to the library.
TEST_F(CorridorTest, AnOldSaveAtTheCorridorPlaysOnToTheLibrary) {
    SceneRegistry::add(Corridor::PATH, [] { return std::make_unique<Corridor>(); });
    gs->chapter = "corridor";
    gs->set_checkpoint(Corridor::PATH, "start");
    gs->save_game("corridor");
    gs->chapter = "title";
    gs->set_checkpoint("", "");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->chapter, "corridor");
    ASSERT_EQ(gs->checkpoint.scene, Corridor::PATH);

    Main* main = add_loaded_main(tree->root());
    main->go_to(gs->checkpoint.scene, true);
    frames(3);
    auto* c = dynamic_cast<Corridor*>(main->current_scene());
    ASSERT_NE(c, nullptr);
    c->monster()->active = false;
    StoryRunner runner(hud);
    for (int i = 0; i < 120 * 60 && main->current_scene() && main->current_scene()->name() != "Library"; ++i) {
        runner.before_frame(main->current_scene());
        frames(1);
    }
    ASSERT_NE(main->current_scene(), nullptr);
    EXPECT_EQ(main->current_scene()->name(), "Library");
    EXPECT_TRUE(gs->get_flag("corridor_plate").as_bool());
    EXPECT_EQ(gs->checkpoint.scene, "scenes/Library");
    tree.reset();
}
