// Hiding from the lantern monster and drinking a cola, on a plain floor:
// the refused hide, in and out of a closet with its headings, a level freed
// mid-hide; the drink's lift curve and gulp, its endings and its cancel.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "scripts/actors/ChaseMonster.h"
#include "scripts/hud/HudItems.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/WorldRig.h"

// Drives the hide and drink coroutines of a bare level through the rig's HUD, game state and frame
// stepping. start() must run first in each test, because it fills the level, player and monster
// pointers that the rest relies on. A hide is started with do_hide and ended by emitting the HUD's
// exit signal; a drink is started with _on_cola_pressed and ends by time, by running or by a
// cancel. Results are read from the player's pose, the cola count and the recorded toasts.
class WorldHideDrinkTest : public WorldRig {
protected:
    void start() {
        level = add_level([](RigLevel& l) {
            // A slab 0.2 thick centred at -0.1 has its top at y = 0, the height the player spawns
            // at.
            Build::collider(&l, {40.0f, 0.2f, 40.0f}, {0.0f, -0.1f, 0.0f});
            l.spawn_player({0.0f, 0.0f, 0.0f}, 0.0);
        });
        p = level->player;
        mon = level->make_child<ChaseMonster>();
        mon->setup(p, {PatrolPoint(0, 0, -15)});
        mon->active = false;
        frames(2);
    }
    HideSpot closet(glm::vec3 pos) {
        HideSpot s;
        s.node = level;
        s.pos = pos;
        // The way out lies one metre toward -x: a closet at x = 3 lets the player out at x = 2.
        s.exit = pos + glm::vec3(-1.0f, 0.0f, 0.0f);
        s.label = "铁柜";
        return s;
    }
    RigLevel* level = nullptr;
    FPSPlayer* p = nullptr;
    ChaseMonster* mon = nullptr;
};

TEST_F(WorldHideDrinkTest, AChasingMonsterWithinFiveAndAHalfMetresSeesYouSlipIn) {
    start();
    // The player stands at the origin, so the monster is 5 m away, just inside the limit.
    mon->reset_to({0.0f, 0.0f, -5.0f}, true);
    eng::Task<> hide = level->do_hide(closet({3.0f, 0.0f, 0.0f}), mon);
    EXPECT_TRUE(hide.done()) << "refused at once";
    EXPECT_EQ(hud->count("它看见你往柜子里钻了。换条路！"), 1);
    EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::BLOOD);
    EXPECT_TRUE(p->controlled);
    EXPECT_FALSE(hud->hide_exit_visible);
    // Not chasing, or farther: the hide goes ahead.
    mon->reset_to({0.0f, 0.0f, -5.0f}, false);
    // The same spot and distance as before; only the chase flag differs, so the flag alone decides
    // this outcome.
    eng::Task<> ok = level->do_hide(closet({3.0f, 0.0f, 0.0f}), mon);
    EXPECT_FALSE(ok.done());
    EXPECT_TRUE(hud->hide_exit_visible);
}

TEST_F(WorldHideDrinkTest, InAndOutOfAClosetWithItsHeadingsAndTheMonsterTold) {
    start();
    p->pitch = 0.3;
    p->apply_view();
    // Read before the hide moves the player: the monster must remember this place, not the closet.
    const glm::vec3 stood = p->global_position();
    eng::Task<> hide = level->do_hide(closet({3.0f, 0.0f, 1.0f}), mon);
    frames(2);
    EXPECT_FALSE(p->controlled);
    EXPECT_NEAR(p->global_position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(p->yaw, glm::half_pi<double>() + 0.16, 1e-9) << "turned by the side it is on";
    EXPECT_EQ(p->pitch, 0.0);
    EXPECT_TRUE(mon->player_hidden);
    EXPECT_EQ(mon->last_seen(), stood);
    EXPECT_EQ(hud->count("你缩进铁柜，屏住呼吸。想出去时按「出去」。"), 1);
    // The view can't switch and nothing is chosen while hidden.
    level->try_toggle_mode();
    EXPECT_FALSE(gs->is_2d);

    hud->hide_exit_pressed.emit();
    frames(1);
    EXPECT_TRUE(hide.done());
    EXPECT_FALSE(hud->hide_exit_visible);
    EXPECT_FALSE(mon->player_hidden);
    EXPECT_TRUE(p->controlled);
    EXPECT_NEAR(p->global_position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(p->yaw, glm::half_pi<double>(), 1e-9);
    EXPECT_NEAR(p->pitch, 0.3, 1e-9);
    EXPECT_EQ(hud->count("你从铁柜钻了出来。"), 1);

    // On the middle line with no headings given: both headings are 0.
    eng::Task<> mid = level->do_hide(closet({0.0f, 0.0f, 2.0f}), mon);
    // No frame has run since do_hide, so the heading is set before its first wait. The yaw was a
    // quarter turn until now, so 0 is a real change.
    EXPECT_EQ(p->yaw, 0.0);
    hud->hide_exit_pressed.emit();
    EXPECT_EQ(p->yaw, 0.0);
    // Given headings win.
    HideSpot carrel = closet({-2.0f, 0.0f, 2.0f});
    // At x = -2 the closet is off the middle line, so the 0 checked below comes from this field.
    carrel.yaw_in = 0.0;
    carrel.yaw_out = glm::pi<double>();
    eng::Task<> c = level->do_hide(carrel, mon);
    EXPECT_EQ(p->yaw, 0.0);
    hud->hide_exit_pressed.emit();
    EXPECT_NEAR(p->yaw, glm::pi<double>(), 1e-9);
}

TEST_F(WorldHideDrinkTest, AHideWhoseLevelIsFreedEndsAndTakesItsButtonAlong) {
    start();
    eng::Task<> hide = level->do_hide(closet({3.0f, 0.0f, 0.0f}), mon);
    ASSERT_TRUE(hud->hide_exit_visible);
    // The free is deferred, hence the frames after it. From then on level and mon dangle; only the
    // task and the HUD may be touched.
    level->queue_free();
    frames(2);
    EXPECT_TRUE(hide.over());
    EXPECT_FALSE(hud->hide_exit_visible) << "the button went with the level";
    hud->hide_exit_pressed.emit();  // nothing of the freed level runs
    frames(2);
}

TEST_F(WorldHideDrinkTest, InTheFlatViewTheCanRisesOnItsCurveAndOneGulpPlays) {
    start();
    gs->colas = 2;
    // The flat view has to be on before the press: in the 3D view no held_can is made.
    gs->set_mode(true);
    frames(2);
    level->_on_cola_pressed();
    ASSERT_TRUE(level->drinking);
    eng::Node3D* can = level->held_can.get();
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->parent(), p->camera);
    EXPECT_TRUE(hud->items.drink_visible());
    struct Case {
        double k;
        glm::vec3 pos;  // without the sip
        float pitch_deg;
    };
    const glm::vec3 low(0.34f, -0.52f, -0.6f), high(0.16f, -0.14f, -0.34f);
    // At 0.1 the rise is half done (0.1 / 0.2), at 0.9 the fall is, so both expect the midpoint
    // and -40 degrees, halfway between -6 and -74.
    for (const Case c : {Case{0.1, low + (high - low) * 0.5f, -40.0f}, Case{0.5, high, -74.0f},
                         Case{0.9, low + (high - low) * 0.5f, -40.0f}, Case{1.0, low, -6.0f}}) {
        // Stepped by hand with no frames between, so only these values of k move the can.
        level->_drink_step(c.k);
        const double lift = std::clamp(c.k / 0.2, 0.0, 1.0) * (1.0 - std::clamp((c.k - 0.8) / 0.2, 0.0, 1.0));
        // Only k = 0.5 feels the sip: 0.22 / 0.45 is about 0.49 of a turn, giving roughly 0.0024,
        // well above the 1e-4 tolerance. At 0.1 and 0.9 the clamp puts the sine at zero, and at
        // 1.0 the lift is zero.
        const float sip = float(0.035 * lift * std::sin(glm::two_pi<double>() * std::clamp((c.k - 0.28) / 0.45, 0.0, 1.0)));
        EXPECT_NEAR(can->position().x, c.pos.x, 1e-4f) << c.k;
        EXPECT_NEAR(can->position().y, c.pos.y + sip, 1e-4f) << c.k;
        EXPECT_NEAR(glm::degrees(can->rotation().x), c.pitch_deg, 0.05f) << c.k;
        EXPECT_NEAR(hud->items.drink_fill(), c.k, 1e-9);
    }
    EXPECT_EQ(level->gulp_count, 1) << "the gulp passed at 0.4";
    level->_drink_cancel();
    level->_on_cola_pressed();
    EXPECT_EQ(level->gulp_count, 0);
    seconds(3.1);
    EXPECT_FALSE(level->drinking);
    // Two colas less one: the cancelled drink cost nothing, the finished one took its can.
    EXPECT_EQ(gs->colas, 1);
    EXPECT_FALSE(level->held_can);
    EXPECT_FALSE(hud->items.drink_visible());
}

TEST_F(WorldHideDrinkTest, ADrinkEndsWithItsNoticeOrIsSpilledByRunning) {
    start();
    struct Case {
        const char* what;
        int hp;
        bool doorplate;
        const char* toast;
    };
    const Case cases[] = {
        {"hurt", 60, true, "咕咚一口。门牌、耐力，还有血，都回来一点。"},
        {"doorplate running", 100, true, "咕咚一口。门牌续了 10 秒，腿也有劲了。"},
        {"doorplate stopped", 100, false, "咕咚一口。气匀回来了。"},
    };
    for (const Case& c : cases) {
        gs->colas = 1;
        gs->hp = c.hp;
        gs->doorplate_active = c.doorplate;
        level->_on_cola_pressed();
        level->_on_cola_pressed();  // a second press while drinking is ignored
        seconds(2.9);
        EXPECT_TRUE(level->drinking) << c.what;
        EXPECT_FALSE(level->held_can) << "the 3D view's hands hold the can";
        EXPECT_EQ(level->gulp_count, 0) << "and no gulp plays";
        seconds(0.2);
        EXPECT_FALSE(level->drinking) << c.what;
        EXPECT_EQ(gs->colas, 0) << c.what;
        // Toasts pile up over the loop, but each case has its own text, so one match per case is
        // exact.
        EXPECT_EQ(hud->count(c.toast), 1) << c.what;
        EXPECT_EQ(hud->toasts_seen.back().color, hud_palette::GOLD);
        if (c.hp < 100) {
            EXPECT_EQ(gs->hp, c.hp + 1);
        }
    }

    // No cola: refused.
    level->_on_cola_pressed();
    EXPECT_FALSE(level->drinking);
    EXPECT_EQ(hud->count("身上没有可乐了。"), 1);

    // Running while drinking spills it; the cola stays in the pocket.
    gs->colas = 1;
    level->_on_cola_pressed();
    seconds(1.0);
    stick({0.0f, -1.0f}, 2.0f);
    frames(2);
    EXPECT_FALSE(level->drinking);
    EXPECT_EQ(gs->colas, 1);
    EXPECT_EQ(hud->count("一跑起来，这口就咽不下去了。可乐还揣在兜里。"), 1);
    EXPECT_FALSE(hud->items.drink_visible());
    release();
    // Together with the second already drunk this passes the roughly three seconds a drink lasts,
    // so a timer left running would have taken the cola by now.
    seconds(3.0);
    EXPECT_EQ(gs->colas, 1) << "the cancelled drink never finishes";
    // The hands' own pose can give up too.
    level->_on_cola_pressed();
    p->drink_cancelled.emit();
    EXPECT_FALSE(level->drinking);
    EXPECT_EQ(hud->count("一跑起来，这口就咽不下去了。可乐还揣在兜里。"), 2);
}
