// The blood-moon night in room 302: the intro and the restart that skips
// it, the talks (the walkers come and go home, the others only turn),
// Rodezaza's price, the cracks of the flat view, each window answer to the
// door and the finale, and the idle wanderers keeping clear of the player.
#include "engine/scene3d/OmniLight3D.h"
#include "scenes/chapters/DormNight/DormNight.h"
#include "scripts/flow/SceneRegistry.h"
#include "tests/support/MainRig.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class DormNightTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        SceneRegistry::add("scenes/Finale", [] { return std::make_unique<eng::Node>("Finale"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
    DormNight* open(ScenePayload payload = ScenePayload{{"restart", true}}) {
        gs->scene_payload = payload;
        DormNight* d = add_level(std::make_unique<DormNight>());
        hud->dev_auto_dialogue = true;
        hud->dev_auto_any = true;
        seconds(0.8);
        return d;
    }
    void until_free(DormNight* d, double limit = 30.0) {
        for (int i = 0; i < int(limit * 60.0) && (d->_busy || hud->is_busy()); ++i) frames(1);
    }
    static float flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
    int trust(const char* who) const { return gs->trust.get_int(who); }
};

TEST_F(DormNightTest, AFreshNightPlaysItsIntroAndARestartSkipsIt) {
    {
        gs->scene_payload = ScenePayload();
        DormNight* d = add_level(std::make_unique<DormNight>());
        StoryRunner runner(hud, false);
        for (int i = 0; i < 90 * 60 && (!d->_ready() || d->_busy); ++i) {
            runner.before_frame(d);
            frames(1);
        }
        ASSERT_TRUE(d->_ready());
        EXPECT_EQ(hud->hint_text, "检查窗户，或者相信潘博文。");
        for (const char* id : {"bloodmoon_notice", "rodezaza_note"}) EXPECT_TRUE(gs->has_rule(id)) << id;
        EXPECT_LT(flat(d->_rodezaza->global_position(), DormNight::RODEZAZA_HOME), 0.15f) << "walked back home";
        EXPECT_EQ(gs->chapter, "dormnight");
        EXPECT_FALSE(gs->doorplate_active);
        EXPECT_FALSE(hud->timer_visible);
        d->queue_free();
        frames(2);
    }
    gs->rules.clear();
    DormNight* d = open();
    EXPECT_TRUE(d->_ready());
    EXPECT_FALSE(gs->has_rule("bloodmoon_notice"));
    EXPECT_EQ(gs->checkpoint.scene, DormNight::PATH);
    EXPECT_EQ(gs->checkpoint.stage, "start");
}

TEST_F(DormNightTest, TheWalkersComeAndGoHomeTheOthersOnlyTurn) {
    DormNight* d = open();
    for (DormNight::Idle& i : d->_idle) i.wait = 1e9;  // no idle acts in the way
    d->player->respawn({0.0f, 0.0f, 2.0f});
    struct Talk {
        eng::Node3D* node;
        glm::vec3 home;
        eng::Task<> (DormNight::*handler)();
        bool walks;
    };
    const Talk talks[] = {{d->_panzi, DormNight::PANZI_HOME, &DormNight::_on_panzi, true},
                          {d->_zengliang, DormNight::ZENGLIANG_SEAT, &DormNight::_on_zengliang, false},
                          {d->_daoge, DormNight::DAOGE_HOME, &DormNight::_on_daoge, false},
                          {d->_zihan, DormNight::ZIHAN_HOME, &DormNight::_on_zihan, false}};
    for (const Talk& t : talks) {
        const float yaw_before = t.node->yaw();
        const float start = flat(t.home, d->player->global_position());
        float nearest = 1e9f, away = 0.0f;
        (d->*t.handler)();
        for (int i = 0; i < 30 * 60 && (d->_busy || hud->is_busy()); ++i) {
            frames(1);
            nearest = std::min(nearest, flat(t.node->global_position(), d->player->global_position()));
            away = std::max(away, flat(t.node->global_position(), t.home));
        }
        EXPECT_LT(flat(t.node->global_position(), t.home), 0.1f) << "home again";
        if (t.walks) {
            EXPECT_GT(away, 1.0f) << "walked over to talk";
            EXPECT_LT(nearest, std::min(start, 2.45f)) << "came to a talk spot before the player";
            EXPECT_NEAR(t.node->yaw(), yaw_before, 1e-3) << "its facing given back";
        } else {
            EXPECT_LT(away, 0.05f) << "never walked";
            EXPECT_GT(std::abs(t.node->yaw() - yaw_before), 0.05f) << "turned toward the player and stays so";
        }
    }
}

TEST_F(DormNightTest, EveryTalkWithRodezazaCostsTwoWhateverTheAnswer) {
    DormNight* d = open();
    for (DormNight::Idle& i : d->_idle) i.wait = 1e9;
    const char* flags[] = {"rodezaza_eyes", "rodezaza_past", ""};
    for (int pick = 0; pick < 3; ++pick) {
        gs->flags = eng::Dict();
        const int before = trust("rodezaza");
        hud->dev_auto_choice = pick;
        d->_on_rodezaza();
        until_free(d);
        EXPECT_EQ(trust("rodezaza"), before - 2) << pick;
        for (int f = 0; f < 2; ++f) EXPECT_EQ(gs->get_flag(flags[f], false).as_bool(false), f == pick) << pick;
    }
}

TEST_F(DormNightTest, TheFlatViewShowsTheCracksAndTheFirstLookAtThemCostsRodezazaFour) {
    DormNight* d = open();
    d->on_dimension_changed(true);
    for (eng::Node3D* n : d->_ceiling) EXPECT_FALSE(n->is_visible_in_tree());
    for (eng::Node3D* n : d->_cracks) EXPECT_TRUE(n->is_visible_in_tree());
    gs->is_2d = true;
    const int before = trust("rodezaza");
    for (int look = 0; look < 2; ++look) {
        hud->dev_auto_choice = 2;  // step back into the room
        d->_on_window();
        until_free(d);
    }
    EXPECT_TRUE(gs->get_flag("saw_cracks").as_bool());
    EXPECT_EQ(trust("rodezaza"), before - 4) << "once per visit";
    EXPECT_FALSE(d->_window_resolved);
    gs->is_2d = false;
    d->on_dimension_changed(false);
    for (eng::Node3D* n : d->_ceiling) EXPECT_TRUE(n->is_visible_in_tree());
}

TEST_F(DormNightTest, EachWindowAnswerOpensTheDoorToTheFinale) {
    int lines = 0;
    hud->dialogue_advanced.connect(hud, [&lines] { ++lines; });
    for (const bool trusted : {false, true}) {
        requested.clear();
        gs->flags = eng::Dict();
        DormNight* d = open();
        gs->hp = 50;
        for (DormNight::Idle& i : d->_idle) i.wait = 1e9;
        const int panzi = trust("panzi"), daoge = trust("daoge"), rodezaza = trust("rodezaza");
        // The door says it is locked until the window is settled.
        d->_on_door();
        until_free(d);
        EXPECT_TRUE(requested.empty());
        hud->dev_auto_choice = trusted ? 1 : 0;
        d->_on_window();
        until_free(d);
        EXPECT_TRUE(d->_door_open);
        EXPECT_EQ(gs->checkpoint.stage, "exit");
        EXPECT_EQ(gs->peek_save_chapter(), "dormnight");
        if (trusted) {
            EXPECT_TRUE(gs->get_flag("trusted_rodezaza").as_bool());
            EXPECT_TRUE(gs->get_flag("teammate_mutated").as_bool());
            EXPECT_EQ(trust("rodezaza"), rodezaza - 18);
            EXPECT_EQ(gs->hp, 50 - GameState::DMG_STORY);
            EXPECT_GT(d->_zihan->scale().y, 1.4f) << "Zihan has changed";
            // Her talk is now the one line.
            const int before = lines;
            d->_on_zihan();
            until_free(d);
            EXPECT_EQ(lines, before + 1);
        } else {
            EXPECT_TRUE(gs->get_flag("window_blocked").as_bool());
            EXPECT_EQ(trust("panzi"), panzi + 6);
            EXPECT_EQ(trust("daoge"), daoge + 6);
            EXPECT_EQ(gs->hp, 50);
            EXPECT_FLOAT_EQ(d->_window_light->energy, 0.3f);
            EXPECT_EQ(hud->count(DormNight::PLATE_USED), 1) << "the plate is what blocking costs";
            EXPECT_TRUE(gs->is_dropped("roomcard"));
        }
        // A second look only gets the short remark.
        d->_on_window();
        until_free(d);
        EXPECT_EQ(hud->count(DormNight::PLATE_USED), 1);
        // The door: the finale, saved as its chapter with its scene to continue in.
        d->_on_door();
        seconds(2.0);
        ASSERT_EQ(requested.size(), 1u);
        EXPECT_EQ(requested[0], "scenes/Finale");
        EXPECT_EQ(gs->chapter, "finale");
        EXPECT_EQ(gs->peek_save_chapter(), "finale");
        d->queue_free();
        frames(2);
    }
}

TEST_F(DormNightTest, TheWanderersKeepClearOfThePlayer) {
    DormNight* d = open();
    // Beside the player: the idle turn is skipped, the timer restarts.
    DormNight::Idle& panzi = d->_idle[0];
    d->player->respawn(DormNight::PANZI_HOME + glm::vec3(0.5f, 0.0f, 0.0f));
    panzi.wait = 0.01;
    frames(2);
    EXPECT_FALSE(panzi.pacing);
    EXPECT_GT(panzi.wait, 6.9);
    // No wander target within 1 m of the player, outside the room's floor, or on the desk.
    for (int i = 0; i < 200; ++i) {
        glm::vec3 t;
        if (!d->_wander_target(DormNight::PANZI_HOME, d->_panzi, t)) continue;
        EXPECT_GE(flat(t, d->player->global_position()), 1.0f);
        EXPECT_TRUE(d->walk_area.contains({t.x, t.z}));
        EXPECT_FALSE(eng::Rect2(-1.3f, 0.1f, 1.8f, 1.0f).contains({t.x, t.z})) << "on the desk";
    }
}

// A save made in room 302 after the window continues there and goes on through the door to the finale.
TEST_F(DormNightTest, AnOldSaveInRoom302GoesOnToTheFinale) {
    SceneRegistry::add(DormNight::PATH, [] { return std::make_unique<DormNight>(); });
    gs->chapter = "dormnight";
    gs->set_checkpoint(DormNight::PATH, "exit");
    gs->save_game("dormnight");
    gs->chapter = "title";
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->chapter, "dormnight");
    ASSERT_EQ(gs->checkpoint.scene, DormNight::PATH);

    Main* main = add_loaded_main(tree->root());
    hud->dev_auto_dialogue = true;
    hud->dev_auto_any = true;
    main->go_to(gs->checkpoint.scene, true);
    frames(3);
    auto* d = dynamic_cast<DormNight*>(main->current_scene());
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 90 * 60 && (!d->_ready() || d->_busy); ++i) frames(1);
    // The marks belong to the visit: the window is asked again before the door opens.
    EXPECT_FALSE(d->_door_open);
    hud->dev_auto_choice = 0;
    d->_on_window();
    until_free(d);
    d->_on_door();
    for (int i = 0; i < 10 * 60 && main->current_scene() && main->current_scene()->name() != "Finale"; ++i) frames(1);
    ASSERT_NE(main->current_scene(), nullptr);
    EXPECT_EQ(main->current_scene()->name(), "Finale");
    EXPECT_EQ(gs->chapter, "finale");
    tree.reset();
}

// The window answers a standing player in 3D as it does in the flat view:
// from right before the glass to the middle of the room, looking straight
// ahead at whichever part of the pane is before him.
TEST_F(DormNightTest, TheWindowAnswersAStandingPlayerLookingAtIt) {
    DormNight* d = open();
    for (DormNight::Idle& i : d->_idle) i.wait = 1e9;
    ASSERT_FALSE(gs->is_2d);
    for (const float out : {0.7f, 1.0f, 2.0f, 3.0f, 3.6f}) {
        for (const float dx : {-1.0f, 0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << out << " m out from the glass, " << dx << " m aside");
            d->player->respawn({-1.2f + dx, 0.0f, -4.2f + out});
            d->player->aim_at({-1.2f + dx, 1.7f, -4.2f});
            frames(3);
            EXPECT_EQ(hud->prompt_text, "被血月照亮的窗");
        }
    }
}
