// The arena's rules on their own: the wave clock, the hit tests, the boss's
// fight stepped by time, the ground buckets and the ladder search on small
// worlds of boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "scenes/chapters/Finale/ArenaFit.h"
#include "scenes/chapters/Finale/ArenaHits.h"
#include "scenes/chapters/Finale/ArenaLadders.h"
#include "scenes/chapters/Finale/ArenaWaves.h"
#include "scenes/chapters/Finale/BossFight.h"
#include "scripts/hud/HudActions.h"
#include "scripts/story/text/FinaleText.h"
#include "scripts/world/LibraryPhysicsProbe.h"

namespace {

using Target = ArenaHits::Target;

eng::Aabb box_at(glm::vec3 centre, glm::vec3 size) { return eng::Aabb(centre - size * 0.5f, centre + size * 0.5f); }

}  // namespace

// --- waves ---------------------------------------------------------------------------------

TEST(ArenaWavesTest, CapsAndPendingEntries) {
    struct Case {
        int wave, alive, pending_before, pending_after;
    } cases[] = {
        {1, 0, 0, 6},     // wave 1 brings 6
        {2, 0, 0, 8},
        {13, 0, 0, 30},   // 4 + 26
        {5, 25, 0, 5},    // only the cap's 5
        {5, 30, 0, 0},    // none
        {6, 20, 2, 10},   // 16 would come: pending rises to the cap of 10, not 18
    };
    for (const Case& c : cases) {
        ArenaWaves w;
        w.wave = c.wave - 1;
        w.pending = c.pending_before;
        w.begin(c.alive);
        EXPECT_EQ(w.wave, c.wave);
        EXPECT_EQ(w.pending, c.pending_after) << "wave " << c.wave << " alive " << c.alive;
        EXPECT_DOUBLE_EQ(w.wave_timer, 60.0);
    }
}

TEST(ArenaWavesTest, FirstWaveAtOnceEntriesApartAndAWaveEverySixtySeconds) {
    ArenaWaves w;
    int alive = 0, begun = 0;
    std::vector<double> entry_times;
    const double dt = 1.0 / 60.0;
    double t = 0.0;
    for (int f = 0; f < 60 * 120 + 30; ++f) {
        const ArenaWaves::Step s = w.step(dt, [&] { return alive; });
        t += dt;
        begun += s.waves_begun;
        for (int i = 0; i < s.entries; ++i) entry_times.push_back(t);
        alive += s.entries;
        if (f == 0) {
            EXPECT_EQ(s.waves_begun, 1);
        }
        if (f == 60 * 30) alive = 0;  // every zombie killed: the next wave does not come sooner
    }
    // Waves at 0, 60 and 120 s; the run stops half a second into the third.
    EXPECT_EQ(begun, 3);
    EXPECT_EQ(w.wave, 3);
    ASSERT_GE(entry_times.size(), 6u);
    EXPECT_LT(entry_times[0], 0.05);
    for (size_t i = 1; i < 6; ++i) EXPECT_NEAR(entry_times[i] - entry_times[i - 1], 0.3, dt + 1e-9);
    EXPECT_EQ(int(entry_times.size()), 6 + 8 + 2);  // wave 3's first in its own frame, the next 0.3 s on
}

// --- hits ------------------------------------------------------------------------------------

TEST(ArenaHitsTest, ShotLinesTable) {
    // A level shot from 1 m up meets a zombie 10 m off at the height of its belly.
    const glm::vec3 eye(0.0f, 1.0f, 0.0f);
    const glm::vec3 ahead(0.0f, 0.0f, -1.0f);
    auto up = [](float k) { return glm::normalize(glm::vec3(0.0f, k, -1.0f)); };
    struct Case {
        const char* what;
        Target target;
        glm::vec3 dir;
        bool hit;
        int damage;
    } cases[] = {
        {"body shot", {{0.0f, 0.0f, -10.0f}}, ahead, true, 12},
        {"just under the head", {{0.0f, 0.0f, -10.0f}}, up(0.032f), true, 12},
        {"head shot inside the top 0.38 m", {{0.0f, 0.0f, -10.0f}}, up(0.036f), true, 30},
        {"over a zombie's head", {{0.0f, 0.0f, -10.0f}}, up(0.08f), false, 0},
        {"the same height is a tv man's head", {{0.0f, 0.0f, -10.0f}, 1.86f}, up(0.08f), true, 30},
        {"0.54 m to the side", {{0.54f, 0.0f, -10.0f}}, ahead, true, 12},
        {"0.6 m to the side", {{0.6f, 0.0f, -10.0f}}, ahead, false, 0},
        {"32 m away", {{0.0f, 0.0f, -32.0f}}, ahead, true, 12},
        {"32.5 m away", {{0.0f, 0.0f, -32.5f}}, ahead, false, 0},
        {"behind", {{0.0f, 0.0f, 5.0f}}, ahead, false, 0},
        {"at its feet", {{0.0f, 0.0f, -10.0f}}, up(-0.11f), true, 12},
        {"into the ground before it", {{0.0f, 0.0f, -10.0f}}, up(-0.13f), false, 0},
        {"straight up", {{0.0f, 0.0f, -1.0f}}, {0, 1, 0}, false, 0},
        {"straight down", {{0.0f, 0.0f, 0.0f}}, {0, -1, 0}, false, 0},
    };
    for (const Case& c : cases) {
        const auto shot = ArenaHits::shoot(eye, c.dir, {c.target}, ArenaHits::GUN_DMG, ArenaHits::GUN_RANGE);
        EXPECT_EQ(shot.has_value(), c.hit) << c.what;
        if (shot && c.hit) {
            EXPECT_EQ(shot->damage, c.damage) << c.what;
        }
    }
}

TEST(ArenaHitsTest, NearestLivingZombieTakesTheShot) {
    const glm::vec3 eye(0.0f, 1.2f, 0.0f), ahead(0.0f, 0.0f, -1.0f);
    std::vector<Target> line = {{{0.0f, 0.0f, -12.0f}}, {{0.1f, 0.0f, -6.0f}}, {{0.0f, 0.0f, -3.0f}, 1.72f, false}};
    auto shot = ArenaHits::shoot(eye, ahead, line, 12, 32.0f);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->index, 1);  // the dead one at 3 m neither takes nor blocks it
    line[1].alive = false;
    shot = ArenaHits::shoot(eye, ahead, line, 12, 32.0f);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->index, 0);
}

TEST(ArenaHitsTest, BossConeAndRange) {
    const glm::vec3 eye(0.0f, 1.15f, 0.0f);
    const glm::vec3 ahead(0.0f, 0.0f, -1.0f);
    EXPECT_TRUE(ArenaHits::boss_in_cone(eye, ahead, {0.0f, 0.0f, -31.0f}, 32.0f));
    EXPECT_FALSE(ArenaHits::boss_in_cone(eye, ahead, {0.0f, 0.0f, -33.0f}, 32.0f));
    const float a14 = glm::radians(14.0f), a17 = glm::radians(17.0f);
    EXPECT_TRUE(ArenaHits::boss_in_cone(eye, ahead, {20.0f * std::sin(a14), 0.0f, -20.0f * std::cos(a14)}, 32.0f));
    EXPECT_FALSE(ArenaHits::boss_in_cone(eye, ahead, {20.0f * std::sin(a17), 0.0f, -20.0f * std::cos(a17)}, 32.0f));
}

// A boss standing at the player is hit where the player aims at its body
// (its chest, its head), not only at its hips; a shot at the floor before
// it or past its side still misses.
TEST(ArenaHitsTest, ABossAtPointBlankIsHitWhereverTheShotMeetsItsBody) {
    const glm::vec3 eye(0.0f, 1.67f, 0.0f);
    const glm::vec3 boss(0.0f, 0.0f, -1.2f);
    struct Case {
        const char* what;
        double pitch_deg, yaw_deg;
        bool hit;
    };
    const Case cases[] = {
        {"level, at its chest", 0.0, 0.0, true},
        {"up at its head", 25.0, 0.0, true},
        {"down at its knees", -45.0, 0.0, true},
        {"down at the floor before it", -75.0, 0.0, false},
        {"past its side", 0.0, 30.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArenaHits::boss_in_cone(eye, ArenaHits::aim_dir(glm::radians(c.yaw_deg), glm::radians(c.pitch_deg)),
                                          boss, 32.0f),
                  c.hit)
            << c.what;
    // From afar the aim height is what counts, as before.
    EXPECT_NEAR(ArenaHits::boss_aim_point({0.0f, 1.15f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -20.0f}).y, 1.15f, 1e-4f);
}

TEST(ArenaHitsTest, MeleeConesAndTheBossAsFallback) {
    // Yaw 0 faces −z. The knife reaches 2.6 + 0.35 m.
    auto at = [](float dist, float deg) {
        const float a = glm::radians(deg);
        return Target{{dist * std::sin(a), 0.0f, -dist * std::cos(a)}};
    };
    EXPECT_EQ(ArenaHits::melee({0, 0, 0}, 0.0, {at(2.9f, 60.0f)}, 2.6f), 0);
    EXPECT_EQ(ArenaHits::melee({0, 0, 0}, 0.0, {at(2.9f, 80.0f)}, 2.6f), -1);
    EXPECT_EQ(ArenaHits::melee({0, 0, 0}, 0.0, {at(3.0f, 0.0f)}, 2.6f), -1);
    EXPECT_EQ(ArenaHits::melee({0, 0, 0}, 0.0, {at(2.0f, 10.0f), at(1.2f, 40.0f)}, 2.6f), 1);
    EXPECT_EQ(ArenaHits::melee({0, 0, 0}, 0.0, {at(2.1f, 0.0f)}, 1.8f), 0);  // the fists: 2.15 m
    EXPECT_TRUE(ArenaHits::melee_boss({0, 0, 0}, 0.0, {0.0f, 0.0f, -3.0f}));
    EXPECT_FALSE(ArenaHits::melee_boss({0, 0, 0}, 0.0, {0.0f, 0.0f, -3.4f}));
    EXPECT_FALSE(ArenaHits::melee_boss({0, 0, 0}, glm::pi<double>(), {0.0f, 0.0f, -3.0f}));
}

TEST(ArenaHitsTest, KnockBackFadesAndStopsAtTheArenaSide) {
    double k = 1.0;
    glm::vec3 p(0.0f, 0.0f, 16.0f);
    for (int i = 0; i < 60; ++i) p = ArenaHits::knock_step(p, {1.0f, 0.0f}, k, 1.0 / 60.0);
    EXPECT_EQ(k, 0.0);
    EXPECT_NEAR(p.x, 1.7f, 0.1f);  // about 1.7 m over about 0.38 s
    k = 1.0;
    p = {27.5f, 0.0f, 37.8f};
    for (int i = 0; i < 30; ++i) p = ArenaHits::knock_step(p, glm::normalize(glm::vec2(1.0f, 1.0f)), k, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(p.x, 28.0f);
    EXPECT_FLOAT_EQ(p.z, 38.0f);
}

// --- the boss --------------------------------------------------------------------------------

namespace {

// Steps the fight until it leaves `state`; returns the events of the step that did.
BossFight::Events run_until_left(BossFight& f, const std::string& state, glm::vec3& boss, glm::vec3 player,
                                 double& time) {
    BossFight::Events ev;
    for (int i = 0; i < 1000 && f.state == state; ++i) {
        time += 1.0 / 60.0;
        ev = f.step(1.0 / 60.0, time, boss, player);
    }
    return ev;
}

}  // namespace

TEST(BossFightTest, EveryThirdRecoveryDashesAndStrikesNeedTheReach) {
    BossFight f;
    f.start();
    glm::vec3 boss(0.0f, 0.0f, 8.0f);
    const glm::vec3 player(0.0f, 0.0f, 10.0f);
    double time = 0.0;
    std::vector<std::string> after_recover;
    int hits = 0;
    for (int i = 0; i < 60 * 40 && after_recover.size() < 6; ++i) {
        const std::string before = f.state;
        time += 1.0 / 60.0;
        const BossFight::Events ev = f.step(1.0 / 60.0, time, boss, player);
        if (ev.strike_hit || ev.dash_hit) ++hits;
        if (before == "recover" && f.state != "recover") after_recover.push_back(f.state);
    }
    EXPECT_EQ(after_recover, (std::vector<std::string>{"windup", "windup", "dashwind", "windup", "windup", "dashwind"}));
    EXPECT_GT(hits, 0);

    // A strike at 2.4 m is dodged; one at 1.5 m lands.
    for (const auto& [gap, lands] : {std::pair{2.4f, false}, std::pair{1.5f, true}}) {
        BossFight g;
        g.state = "strike";
        g.t = 0.01;
        glm::vec3 b(0.0f, 0.0f, 8.0f);
        const BossFight::Events ev = g.step(1.0 / 60.0, 0.0, b, {0.0f, 0.0f, 8.0f + gap});
        EXPECT_EQ(ev.strike_hit, lands) << gap;
        EXPECT_EQ(ev.dodged, !lands) << gap;
        EXPECT_EQ(g.state, "recover");
        EXPECT_DOUBLE_EQ(g.t, BossFight::RECOVER);
    }
}

// Every hint and notice of the fight that names a control names it as its
// button reads on the screen: the player has an "攻击" button, never a
// "开火" one, and it does not turn into a knife when the rifle is in hand.
TEST(BossFightTest, ItsHintsNameTheButtonsAsTheyRead) {
    std::vector<std::string> texts{finale_text::BOSS_HINT, finale_text::BOSS_TOAST};
    BossFight f;
    f.start();
    glm::vec3 boss(0.0f, 0.0f, 8.0f);
    double time = 0.0;
    for (int i = 0; i < 60 * 40; ++i) {
        time += 1.0 / 60.0;
        const BossFight::Events ev = f.step(1.0 / 60.0, time, boss, {0.0f, 0.0f, 10.0f});
        if (!ev.hint.empty()) texts.push_back(ev.hint);
    }
    int named = 0;
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("挥刀"), std::string::npos) << t;
        for (size_t at = t.find("「"); at != std::string::npos; at = t.find("「", at + 1)) {
            const size_t from = at + std::string("「").size(), to = t.find("」", from);
            ASSERT_NE(to, std::string::npos) << t;
            const std::string control = t.substr(from, to - from);
            bool shown = false;
            for (const HudActions::ControlDef& d : HudActions::CONTROL_DEFS) shown = shown || control == d.label;
            EXPECT_TRUE(shown) << "「" << control << "」 in " << t;
            ++named;
        }
    }
    EXPECT_GE(named, 4);
}

TEST(BossFightTest, AShotCancelsAWindUpButNotAStrike) {
    for (const char* state : {"windup", "dashwind"}) {
        BossFight f;
        f.state = state;
        f.t = 0.5;
        f.shot_hit();
        EXPECT_EQ(f.state, "recover") << state;
        EXPECT_DOUBLE_EQ(f.t, 1.1);
    }
    BossFight f;
    f.state = "strike";
    f.t = 0.2;
    f.shot_hit();
    EXPECT_EQ(f.state, "strike");
}

TEST(BossFightTest, TheDashRunsStraightHitsOnceAndStaysInside) {
    BossFight f;
    f.state = "dashwind";
    f.t = 0.01;
    f.cycle = 3;
    glm::vec3 boss(0.0f, 0.0f, 33.0f);
    double time = 0.0;
    // The player stands far down the field: it charges and stops at the arena's end.
    BossFight::Events ev = f.step(1.0 / 60.0, time, boss, {0.0f, 0.0f, 60.0f});
    EXPECT_TRUE(ev.dash_began);
    EXPECT_EQ(f.state, "dash");
    ev = run_until_left(f, "dash", boss, {0.0f, 0.0f, 60.0f}, time);
    EXPECT_FALSE(ev.dash_hit);
    EXPECT_FLOAT_EQ(boss.z, 38.5f);
    EXPECT_EQ(f.state, "recover");
    EXPECT_DOUBLE_EQ(f.t, 1.4);
}

// However the fight moves the boss, and even when the player walks into it,
// its body never comes nearer the player than KEEP_OFF.
TEST(BossFightTest, ItsBodyStaysOutOfThePlayersFace) {
    for (const bool walk_in : {false, true}) {
        SCOPED_TRACE(walk_in ? "walking into it" : "standing");
        BossFight f;
        f.start();
        glm::vec3 boss(0.0f, 0.0f, 8.0f), player(0.0f, 0.0f, 10.0f);
        double time = 0.0;
        float nearest = 99.0f;
        for (int i = 0; i < 60 * 30; ++i) {
            time += 1.0 / 60.0;
            if (walk_in) {
                const glm::vec3 to = boss - player;
                if (glm::length(to) > 0.05f) player += glm::normalize(glm::vec3(to.x, 0.0f, to.z)) * (3.1f / 60.0f);
            }
            f.step(1.0 / 60.0, time, boss, player);
            nearest = std::min(nearest, glm::length(glm::vec2(boss.x - player.x, boss.z - player.z)));
        }
        EXPECT_GE(nearest, BossFight::KEEP_OFF - 1e-3f);
    }
}

// --- fitting and ladders ----------------------------------------------------------------------

TEST(ArenaFitTest, GroundBucketsPreferALowStreetWithAFairShare) {
    const eng::Aabb model(glm::vec3(-30, 0, -30), glm::vec3(30, 20, 30));
    // 40 m² at 0 m against 200 m² at 4.5 m: the higher one wins (40 < 0.25 × 200).
    std::vector<eng::Aabb> b = {box_at({0, 0.0f, 0}, {8, 0.1f, 5}), box_at({20, 4.5f, 0}, {20, 0.1f, 10})};
    EXPECT_NEAR(ArenaFit::street_surface_y(b, model), 4.5f, 1e-3);
    b[0] = box_at({0, 0.0f, 0}, {10, 0.1f, 6});  // 60 m²
    EXPECT_NEAR(ArenaFit::street_surface_y(b, model), 0.0f, 1e-3);
    // No ground piece at all (a tall box is none): the bottom + 0.1.
    EXPECT_NEAR(ArenaFit::street_surface_y({box_at({0, 5, 0}, {10, 10, 10})}, model), 0.1f, 1e-4);
}

TEST(ArenaFitTest, ScaleSolidsAndEmptyMeshes) {
    eng::Log::set_quiet(true);
    EXPECT_NEAR(*ArenaFit::fit_scale(22.0, eng::Aabb({0, 0, 0}, {10, 44, 10}), "hl_frenzy"), 0.5, 1e-9);
    // A box of nothing (taken as 1 mm) would need a scale of 22000: refused.
    EXPECT_FALSE(ArenaFit::fit_scale(22.0, eng::Aabb({0, 0, 0}, {10, 0, 10}), "hl_frenzy"));
    EXPECT_FALSE(ArenaFit::fit_scale(22.0, eng::Aabb({0, 0, 0}, {1, 1e6f, 1}), "hl_frenzy"));
    eng::Log::set_quiet(false);
    const eng::Aabb wall = box_at({0, 2, 0}, {4, 4, 0.3f});
    EXPECT_EQ(ArenaFit::solid_kind(wall, 1, 24, false, 0.12f), ArenaFit::Solid::Yes);
    EXPECT_EQ(ArenaFit::solid_kind(wall, 0, 24, false, 0.12f), ArenaFit::Solid::Empty);
    EXPECT_EQ(ArenaFit::solid_kind(wall, 1, 2, false, 0.12f), ArenaFit::Solid::Empty);
    EXPECT_EQ(ArenaFit::solid_kind(wall, 1, 24, true, 0.12f), ArenaFit::Solid::Hidden);
    EXPECT_EQ(ArenaFit::solid_kind(box_at({0, -1, 0}, {4, 1, 4}), 1, 24, false, 0.12f), ArenaFit::Solid::Under);
}

namespace {

struct BoxWorld {
    eng::PhysicsWorld world;
    void add(glm::vec3 size, glm::vec3 centre) {
        eng::BodyDesc d;
        d.shape = eng::CollisionShape::box(size);
        d.position = centre;
        world.add_static(d);
    }
    BoxWorld() { add({80.0f, 0.4f, 80.0f}, {0.0f, -0.08f, 16.0f}); }  // the floor, top at 0.12
};

}  // namespace

TEST(ArenaLaddersTest, WallsRoofsGapsAndTheCap) {
    const float f = 0.12f;
    const eng::Aabb area(glm::vec3(-20, 0, 0), glm::vec3(20, 10, 30));
    {
        // A wall 3 m tall: the ray 3.2 m up misses it, no ladder.
        BoxWorld w;
        w.add({6.0f, 3.0f, 6.0f}, {0.0f, f + 1.5f, 15.0f});
        LibraryPhysicsProbe probe(w.world);
        EXPECT_EQ(ArenaLadders::search(probe, area, f).candidates, 0);
    }
    {
        // A block whose roof lies 5 m up: ladders of 5.45 m, their top 0.45 m over the roof.
        BoxWorld w;
        w.add({6.0f, 5.0f, 6.0f}, {0.0f, f + 2.5f, 15.0f});
        LibraryPhysicsProbe probe(w.world);
        const ArenaLadders::Plan plan = ArenaLadders::search(probe, area, f);
        ASSERT_FALSE(plan.placed.empty());
        EXPECT_EQ(plan.placed.size(), 1u);  // its faces are nearer than 14 m to one another
        EXPECT_NEAR(plan.placed[0].rise, 5.0f, 0.01f);
        EXPECT_NEAR(plan.placed[0].height(), 5.45f, 0.01f);
        // The ladder stands 0.42 m out from the face it climbs.
        const ArenaLadders::Spot& s = plan.placed[0];
        EXPECT_NEAR(glm::length(s.base() - s.foot), 0.42f, 1e-4);
        // The same search gives the same ladder.
        EXPECT_EQ(ArenaLadders::search(probe, area, f).placed[0].foot, s.foot);
    }
    {
        // The lower of two roofs 10 m apart gets the ladder.
        BoxWorld w;
        w.add({4.0f, 6.0f, 4.0f}, {-5.0f, f + 3.0f, 15.0f});
        w.add({4.0f, 4.0f, 4.0f}, {5.0f, f + 2.0f, 15.0f});
        LibraryPhysicsProbe probe(w.world);
        const ArenaLadders::Plan plan = ArenaLadders::search(probe, area, f);
        ASSERT_EQ(plan.placed.size(), 1u);
        EXPECT_NEAR(plan.placed[0].rise, 4.0f, 0.01f);
    }
    {
        // A beam over the climbing column spoils every face under it.
        BoxWorld w;
        w.add({4.0f, 5.0f, 4.0f}, {0.0f, f + 2.5f, 15.0f});
        w.add({10.0f, 0.3f, 10.0f}, {0.0f, f + 4.0f, 15.0f});
        LibraryPhysicsProbe probe(w.world);
        EXPECT_EQ(ArenaLadders::search(probe, area, f).candidates, 0);
    }
    {
        // Sixteen blocks 15 m apart: ten ladders and no more.
        BoxWorld w;
        const eng::Aabb wide(glm::vec3(-60, 0, -60), glm::vec3(60, 10, 60));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) w.add({3.0f, 4.0f, 3.0f}, {-22.5f + 15.0f * i, f + 2.0f, -6.5f + 15.0f * j});
        LibraryPhysicsProbe probe(w.world);
        const ArenaLadders::Plan plan = ArenaLadders::search(probe, wide, f);
        EXPECT_EQ(int(plan.placed.size()), ArenaLadders::LADDER_MAX);
        for (size_t a = 0; a < plan.placed.size(); ++a)
            for (size_t b = a + 1; b < plan.placed.size(); ++b) {
                const glm::vec3 d = plan.placed[a].foot - plan.placed[b].foot;
                EXPECT_GE(std::sqrt(d.x * d.x + d.z * d.z), 14.0f);
            }
    }
}

TEST(ArenaLaddersTest, TheClimberWalksUpFreelyAndStepsOffOnTheRoof) {
    const float f = 0.12f;
    const glm::vec3 north(0.0f, 0.0f, 1.0f);
    struct Case {
        const char* what;
        glm::vec3 size, centre;  // the block climbed; its face toward the sample lies at z = 12
        bool crate;              // a crate 0.6 m tall (under the wall probes) stands before that face
        bool placed;
    };
    const Case cases[] = {
        {"a block 6 m deep", {6.0f, 5.0f, 6.0f}, {0.0f, f + 2.5f, 15.0f}, false, true},
        {"the same with a crate before the face", {6.0f, 5.0f, 6.0f}, {0.0f, f + 2.5f, 15.0f}, true, false},
        {"a wall too thin to step on to", {6.0f, 5.0f, 0.5f}, {0.0f, f + 2.5f, 12.25f}, false, false},
    };
    for (const Case& c : cases) {
        BoxWorld w;
        w.add(c.size, c.centre);
        if (c.crate) w.add({2.0f, 0.6f, 0.5f}, {0.0f, f + 0.3f, 11.7f});
        LibraryPhysicsProbe probe(w.world);
        ArenaLadders::Spot s;
        EXPECT_EQ(ArenaLadders::candidate(probe, 0.0f, 10.5f, north, f, s), c.placed) << c.what;
    }
}
