// The companions' walk grid and the actors of the level base: grid cells,
// corner cutting and smoothing, talk spots and their costs, walks, speaker
// turns, and two companions walking up, talking and going home.
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "scripts/world/WalkGrid.h"
#include "tests/support/WorldRig.h"

namespace {

// Leaves the height out, so figures standing at different heights compare by floor distance alone.
float flat_dist(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

TEST(WalkGridTest, CellsRoundToTheNearestPointAndClampIntoTheGrid) {
    const WalkGrid g(eng::Rect2(-3.1f, -3.7f, 6.2f, 7.4f), {});
    // Points lie 0.25 m apart and have to span the whole area: 26 columns reach 6.25 m for a width
    // of 6.2, and 31 rows reach 7.5 m for a depth of 7.4.
    EXPECT_EQ(g.columns(), 26);
    EXPECT_EQ(g.rows(), 31);
    struct Case {
        glm::vec3 p;
        glm::ivec2 cell;
    };
    const Case cases[] = {
        {{-3.1f, 0, -3.7f}, {0, 0}},
        {{-3.1f + 0.125f, 0, -3.7f + 0.124f}, {1, 0}},  // a half rounds up, away from zero
        {{-3.1f + 0.37f, 0, -3.7f + 0.38f}, {1, 2}},
        {{-50.0f, 0, 50.0f}, {0, 30}},
        {{50.0f, 0, -50.0f}, {25, 0}},
    };
    // In the third case 0.37 / 0.25 = 1.48 rounds to 1 and 0.38 / 0.25 = 1.52 rounds to 2. The far
    // points end on the border cells, so callers may pass positions outside the area.
    for (const Case& c : cases) EXPECT_EQ(g.cell_of(c.p), c.cell) << c.p.x << "," << c.p.z;
    EXPECT_EQ(g.point_of({4, 2}), glm::vec3(-3.1f + 1.0f, 0.0f, -3.7f + 0.5f));
}

TEST(WalkGridTest, ADiagonalNeverCutsABlockedCorner) {
    // The block grown by 0.38 covers the points x 0.75..1.25, z 0..0.5.
    const std::vector<eng::Rect2> blocks = {eng::Rect2(0.9f, -1.0f, 0.2f, 1.3f)};
    const WalkGrid g(eng::Rect2(0.0f, 0.0f, 3.0f, 3.0f), blocks);
    // Cell (3,2) is the point (0.75, 0.5), on the edge of the grown block. Cell (2,3), at (0.5,
    // 0.75), is free, and that leaves the one way round the corner.
    ASSERT_TRUE(g.cell_blocked({3, 2}));
    ASSERT_FALSE(g.cell_blocked({2, 3}));
    ASSERT_FALSE(g.cell_blocked({2, 2}));
    // (2,2) → (3,3) has a blocked cell beside it: two straight steps through (2,3).
    const std::vector<glm::ivec2> path = g.cell_path({2, 2}, {3, 3});
    EXPECT_EQ(path, (std::vector<glm::ivec2>{{2, 2}, {2, 3}, {3, 3}}));
    // With both side cells blocked, it goes round.
    const WalkGrid both(eng::Rect2(0.0f, 0.0f, 3.0f, 3.0f), {eng::Rect2(0.9f, -1.0f, 0.2f, 1.3f),
                                                             eng::Rect2(0.4f, 0.75f, 0.1f, 0.1f)});
    ASSERT_TRUE(both.cell_blocked({2, 3}));
    const std::vector<glm::ivec2> round = both.cell_path({2, 2}, {3, 3});
    for (size_t i = 1; i < round.size(); ++i) {
        const glm::ivec2 d = round[i] - round[i - 1];
        if (d.x != 0 && d.y != 0) {
            EXPECT_FALSE(both.cell_blocked(round[i - 1] + glm::ivec2(d.x, 0)));
            EXPECT_FALSE(both.cell_blocked(round[i - 1] + glm::ivec2(0, d.y)));
        }
        EXPECT_FALSE(both.cell_blocked(round[i]));
    }
}

TEST(WalkGridTest, SmoothedPathsGoStraightWhereTheyCanAndEndOnTheGoal) {
    const eng::Rect2 area(-5.0f, -5.0f, 10.0f, 10.0f);
    // Open ground: the farthest visible point, then the goal itself.
    const WalkGrid open(area, {});
    // The goal lies between grid points: its x is 8.1 m into the area, 32.4 cells, so the nearest
    // column is at 3.0. That is why the exact goal follows as a second point. The start is not
    // part of the plan.
    const std::vector<glm::vec3> straight = open.plan({-3.0f, 1.2f, -3.0f}, {3.1f, 1.2f, 2.9f});
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight.back(), glm::vec3(3.1f, 0.0f, 2.9f)) << "ends on the goal at height 0";
    // A wall across the middle with a gap at one end: every leg is clear, and it bends once or twice.
    const std::vector<eng::Rect2> wall = {eng::Rect2(-5.0f, -0.1f, 7.5f, 0.2f)};
    // The wall ends at x 2.5, and grown by 0.38 it blocks up to 2.88, so a path from x -3 to x -3
    // has to swing out to the far side of the room and back.
    const WalkGrid walled(area, wall);
    const glm::vec3 from(-3.0f, 0.0f, -3.0f), to(-3.0f, 0.0f, 3.0f);
    const std::vector<glm::vec3> bent = walled.plan(from, to);
    ASSERT_GE(bent.size(), 2u);
    // The upper bound guards the smoothing: an unsmoothed path would list a point for every
    // quarter metre.
    ASSERT_LE(bent.size(), 5u);
    glm::vec3 cur = from;
    for (const glm::vec3& p : bent) {
        // The first leg starts at the actor's own position, which plan leaves out, so it has to be
        // checked from there.
        EXPECT_TRUE(walled.clear_line(cur, p)) << "a leg crosses the wall at " << p.x << "," << p.z;
        cur = p;
    }
    EXPECT_EQ(bent.back(), to);
    // A goal inside an obstacle: the nearest free cell, then straight onto the point.
    const std::vector<glm::vec3> into = walled.plan(from, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(into.back(), glm::vec3(0.0f));
    // Only the last point may lie in the obstacle. The one before it is the free cell from which
    // the actor steps straight onto the goal.
    EXPECT_FALSE(walled.blocked(into[into.size() - 2]));
    // Nothing free near the goal: straight there.
    const WalkGrid sealed(area, {eng::Rect2(-5.0f, -5.0f, 10.0f, 10.0f)});
    // With every cell blocked there is no path to smooth, and the plan is the bare goal, so a walk
    // still ends where it was sent.
    EXPECT_EQ(sealed.plan(from, to), std::vector<glm::vec3>{to});
}

class WorldActorsTest : public WorldRig {
protected:
    // Builds a level in a fixed order: the floor, then what the test adds, then the player at the
    // origin. The floor box is 0.2 thick and centred on -0.1, so its top is at height 0. Two
    // frames run before the test looks at anything.
    void start(std::function<void(RigLevel&)> more = {}) {
        level = add_level([more](RigLevel& l) {
            Build::collider(&l, {40.0f, 0.2f, 40.0f}, {0.0f, -0.1f, 0.0f});
            if (more) more(l);
            l.spawn_player({0.0f, 0.0f, 0.0f}, 0.0);
        });
        frames(2);
    }
    // The tests give headings in radians, and the conversion happens here because the builder
    // takes a Degrees value.
    eng::Node3D* mate(glm::vec3 at, double yaw = 0.0) {
        return Build::person(level, at, eng::Color(0.3f, 0.3f, 0.5f, 1.0f), eng::Color(0.8f, 0.7f, 0.6f, 1.0f),
                             Degrees::of_radians(yaw));
    }
    // Runs a level routine to its end (or the time limit), stepping frames.
    template <class T>
    bool run(eng::Task<T> task, double limit = 30.0) {
        // The limit is counted in frames at 60 per second, so a routine that never ends gives
        // false and a failed assertion, not a test that hangs.
        for (int i = 0; i < int(limit * 60) && !task.done(); ++i) frames(1);
        return task.done();
    }
    // Null until start has run, so each test calls start before anything else.
    RigLevel* level = nullptr;
};

TEST_F(WorldActorsTest, TheTalkSpotIsTheCheapestClearPlaceInFront) {
    start();
    level->set_walk_area(eng::Rect2(-6.0f, -6.0f, 12.0f, 12.0f));
    // The figure is off to the side at +x while the player looks along -z. A spot in front of the
    // player is therefore clearly different from one toward the figure.
    eng::Node3D* a = mate({3.0f, 0.0f, 0.0f});
    struct Case {
        const char* what;
        std::function<void()> arrange;
        glm::vec3 spot;
    };
    const Case cases[] = {
        {"straight ahead at 1.4 m (cost 0.06) beats 1.65 m (0.09) and 15° at 1.4 m (0.51)", [] {},
         {0.0f, 0.0f, -1.4f}},
        {"with 1.15 and 1.4 m crowded, 1.65 m", [&] { level->add_crowd(mate({0.0f, 0.0f, -0.9f})); },
         {0.0f, 0.0f, -1.65f}},
    };
    // The cases share one level and build on each other. The figure added in the second stands
    // 0.25 m from the 1.15 spot and 0.5 m from the 1.4 spot, but 0.75 m from the one at 1.65.
    for (const Case& c : cases) {
        c.arrange();
        const glm::vec3 s = level->_talk_spot(a);
        EXPECT_NEAR(s.x, c.spot.x, 1e-4f) << c.what;
        EXPECT_NEAR(s.z, c.spot.z, 1e-4f) << c.what;
    }
    // Straight ahead blocked out to 2.4 m: the 15° spot at 1.4 m, on the left (positive angle) first.
    level->walk_crowd.clear();
    level->block_walk({0.0f, 0.0f, -1.8f}, {0.1f, 2.0f});
    const glm::vec3 s = level->_talk_spot(a);
    // A positive angle turns left of -z, which is toward -x: 1.4 m at 15° is about (-0.362,
    // -1.352).
    EXPECT_NEAR(s.x, -1.4f * std::sin(glm::radians(15.0f)), 1e-3f);
    EXPECT_NEAR(s.z, -1.4f * std::cos(glm::radians(15.0f)), 1e-3f);
    // Facing a wall: toward the figure instead.
    level->block_walk({0.0f, 0.0f, -3.0f}, {10.0f, 5.4f});
    const glm::vec3 back = level->_talk_spot(a);
    // The second block covers z from -5.7 to -0.3 over the full width in front. The fallback keeps
    // the 1.4 m but measures it along the line from the player to the figure at +x.
    EXPECT_NEAR(back.x, 1.4f, 1e-3f);
    EXPECT_NEAR(back.z, 0.0f, 1e-3f);
}

TEST_F(WorldActorsTest, AWalkFollowsTheGridAndEndsExactlyOnItsPoint) {
    start();
    level->set_walk_area(eng::Rect2(-6.0f, -6.0f, 12.0f, 12.0f));
    level->block_walk({0.0f, 0.0f, 2.0f}, {6.0f, 0.4f});
    eng::Node3D* a = mate({0.0f, 0.3f, 4.0f});
    auto* anim = a->make_child<FigureAnimator>("Anim", true);
    // A point 0.05 m away: nothing moves.
    ASSERT_TRUE(run(level->walk_actor(a, {0.05f, 0.0f, 4.0f})));
    // The short walk still ends as done, so a caller waiting on it goes on, and the figure keeps
    // its height of 0.3.
    EXPECT_EQ(a->global_position(), glm::vec3(0.0f, 0.3f, 4.0f));
    // Round the wall to the other side, keeping its height.
    eng::Task<> walk = level->walk_actor(a, {0.5f, 0.0f, 0.0f}, 2.0);
    frames(2);
    EXPECT_DOUBLE_EQ(anim->speed, 1.3) << "the pace is clamped";
    // For the length of the walk the routine sets the animator's pace itself. Both values are
    // given back at the end, as the last two checks show.
    EXPECT_FALSE(anim->auto_move);
    // Despite its name this holds the smallest distance from the centre line in x while the figure
    // is within 0.2 m of the wall's line. The wall reaches x ±3, so anything below 3 would mean it
    // went through.
    float lowest_z_off_wall = 99.0f;
    for (int i = 0; i < 30 * 60 && !walk.done(); ++i) {
        frames(1);
        const glm::vec3 p = a->global_position();
        if (std::abs(p.z - 2.0f) < 0.2f) lowest_z_off_wall = std::min(lowest_z_off_wall, std::abs(p.x));
    }
    ASSERT_TRUE(walk.done());
    EXPECT_GE(lowest_z_off_wall, 3.0f) << "it crossed the wall's line only beyond its end";
    // An exact comparison: the walk has to place the figure on the point itself, not just near it.
    // Only x and z come from the target, and the height stays the figure's own.
    EXPECT_EQ(a->global_position(), glm::vec3(0.5f, 0.3f, 0.0f));
    EXPECT_EQ(anim->speed, 0.0);
    EXPECT_TRUE(anim->auto_move);
}

TEST_F(WorldActorsTest, TwoCompanionsWalkUpTalkAndGoHome) {
    start();
    // Nobody presses a button in this test, so the lines have to advance by themselves or both
    // routines would wait until the loop gives up.
    hud->dev_auto_dialogue = true;
    level->set_walk_area(eng::Rect2(-6.0f, -6.0f, 12.0f, 12.0f));
    level->player->yaw = 0.0;  // facing -z
    const glm::vec3 home_a(-3.0f, 0.0f, -4.0f), home_b(3.0f, 0.0f, -4.5f);
    eng::Node3D* a = mate(home_a, 0.4);
    eng::Node3D* b = mate(home_b, -1.1);
    a->make_child<FigureAnimator>("Anim", true);
    // Both join the crowd before either sets out, so that the search for a talk spot takes the
    // other figure into account.
    level->add_crowd(a);
    level->add_crowd(b);
    level->add_voice("panzi", a);
    level->add_voice("zengliang", b);
    eng::Task<> ta = level->speak_walk(a, home_a, "panzi", {"你也醒了？", "走廊的灯一直在闪。"});
    // The second routine starts while the first is still on its way. Both then advance frame by
    // frame in the loop below.
    eng::Task<> tb = level->speak_walk(b, home_b, "zengliang", {"别出声，听。"});
    // Both come to stand in front of the player, apart, facing them, while the lines play.
    bool both_close = false;
    glm::vec3 last_a = a->global_position(), last_b = b->global_position();
    for (int i = 0; i < 40 * 60 && !(ta.done() && tb.done()); ++i) {
        frames(1);
        const glm::vec3 pa = a->global_position(), pb = b->global_position();
        // A figure counts as standing when it has not moved at all since the previous frame, which
        // keeps figures passing each other on the way out of the distance check.
        const bool standing = pa == last_a && pb == last_b;
        last_a = pa;
        last_b = pb;
        if (standing && hud->dialogue_active && flat_dist(pa, {0, 0, 0}) < 2.5f && flat_dist(pb, {0, 0, 0}) < 2.5f) {
            both_close = true;
            EXPECT_GT(flat_dist(pa, pb), 0.69f) << "their talk spots keep apart";
        }
    }
    ASSERT_TRUE(ta.done() && tb.done());
    // The check on their distance sits inside a branch. This one makes sure that the branch was
    // really entered.
    EXPECT_TRUE(both_close);
    EXPECT_EQ(a->global_position(), home_a);
    EXPECT_EQ(b->global_position(), home_b);
    EXPECT_NEAR(a->yaw(), 0.4f, 1e-5f) << "its heading is given back";
    EXPECT_NEAR(b->yaw(), -1.1f, 1e-5f);
}

TEST_F(WorldActorsTest, SpeakerTurnsAndTheSeatedAndTheStillStayPut) {
    start();
    hud->dev_auto_dialogue = true;
    eng::Node3D* seated = mate({2.0f, 0.0f, -2.0f}, 1.0);
    seated->set_meta("seated", true);
    eng::Node3D* still = mate({-2.0f, 0.0f, -2.0f}, 1.0);
    still->set_meta("no_walk", true);
    still->set_meta("face_yaw", 0.25);
    level->add_voice("zihan", seated);
    level->add_voice("daoge", still);
    level->turn_speaker("zihan");
    EXPECT_FLOAT_EQ(seated->yaw(), 1.0f) << "a seated figure is not turned";
    level->turn_speaker("daoge");
    // From (-2, -2) the player lies at (+2, +2), so the heading is π/4 ≈ 0.785, and the figure's
    // own face_yaw makes it about 1.035.
    EXPECT_NEAR(still->yaw(), std::atan2(2.0, 2.0) + 0.25, 1e-5) << "faces the player, with its face_yaw";
    // A voice nobody has registered is passed over without effect, so a script may name a speaker
    // who has no figure.
    level->turn_speaker("nobody");

    ASSERT_TRUE(run(level->actor_approach(seated)));
    // The home passed in is far away and its heading differs, so a return that ignored the seated
    // mark would show in both checks.
    ASSERT_TRUE(run(level->actor_return(seated, {5, 0, 5}, 0.0)));
    EXPECT_EQ(seated->global_position(), glm::vec3(2.0f, 0.0f, -2.0f));
    EXPECT_FLOAT_EQ(seated->yaw(), 1.0f);
    // say_actor still turns it toward the player.
    ASSERT_TRUE(run(level->say_actor(seated, "zihan", "嗯。")));
    // From (2, -2) the player is at (-2, +2), which gives -π/4. Sitting stops turn_speaker and the
    // walks, but not this turn.
    EXPECT_NEAR(seated->yaw(), std::atan2(-2.0, 2.0), 1e-5);

    // Reset first, since turn_speaker already left the figure at the heading expected below and
    // the approach has to produce it anew.
    still->set_yaw(0.0f);
    ASSERT_TRUE(run(level->actor_approach(still)));
    EXPECT_EQ(still->global_position(), glm::vec3(-2.0f, 0.0f, -2.0f)) << "turns, never walks";
    EXPECT_NEAR(still->yaw(), std::atan2(2.0, 2.0) + 0.25, 1e-5);
}

TEST_F(WorldActorsTest, WithNoPlayerEveryLineIsSaidAndNobodyMoves) {
    start();
    hud->dev_auto_dialogue = true;
    eng::Node3D* a = mate({2.0f, 0.0f, -2.0f});
    // Kept aside and put back at the end, so the level is torn down with the player it was started
    // with.
    FPSPlayer* p = level->player;
    level->player = nullptr;
    int lines = 0;
    hud->dialogue_advanced.connect([&lines] { ++lines; });
    ASSERT_TRUE(run(level->speak_walk(a, {0, 0, 0}, "panzi", {"一", "二", "三"})));
    EXPECT_EQ(lines, 3);
    // The home passed in is the origin and not where the figure stands, so this also shows that
    // the walk home is left out.
    EXPECT_EQ(a->global_position(), glm::vec3(2.0f, 0.0f, -2.0f));
    level->player = p;
}

TEST_F(WorldActorsTest, AWalkWhoseLevelIsFreedEndsCleanly) {
    start();
    eng::Node3D* a = mate({0.0f, 0.0f, -3.0f});
    eng::Task<> walk = level->walk_actor(a, {2.5f, 0.0f, 2.5f});
    frames(10);
    // The goal is about 6 m away and ten frames are a sixth of a second, so the walk is certain to
    // be under way when the level goes.
    ASSERT_FALSE(walk.done());
    level->queue_free();
    frames(3);
    // The task handle outlives the level and is asked for over, which also holds for a routine
    // that was cut short. From here on neither the level nor the figure may be touched.
    EXPECT_TRUE(walk.over()) << "ended with its level";
    frames(60);  // nothing of the freed level runs again
}
