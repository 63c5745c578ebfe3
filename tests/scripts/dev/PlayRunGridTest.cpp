#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/CollisionShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "scripts/dev/PlayRunGrid.h"

namespace {

// A 12 × 12 m room: a floor slab, four walls, and what a test adds.
class Room {
public:
    Room() {
        solid({12.0f, 0.1f, 12.0f}, {0.0f, -0.05f, 0.0f});
        solid({12.0f, 3.0f, 0.1f}, {0.0f, 1.5f, -6.0f});
        solid({12.0f, 3.0f, 0.1f}, {0.0f, 1.5f, 6.0f});
        solid({0.1f, 3.0f, 12.0f}, {-6.0f, 1.5f, 0.0f});
        solid({0.1f, 3.0f, 12.0f}, {6.0f, 1.5f, 0.0f});
    }
    void solid(glm::vec3 size, glm::vec3 centre) {
        eng::BodyDesc d;
        d.shape = eng::CollisionShape::box(size);
        d.position = centre;
        world.add_static(d);
    }
    bool learn(glm::vec3 start, float cell = 0.25f) {
        return grid.build(world, start, PlayRunGrid::Box{-7.0f, -7.0f, 7.0f, 7.0f}, cell, PlayRunGrid::Body{});
    }
    eng::PhysicsWorld world;
    PlayRunGrid grid;
};

float route_length(const std::vector<glm::vec3>& r) {
    float n = 0.0f;
    for (size_t i = 1; i < r.size(); ++i) n += glm::length(glm::vec2(r[i].x - r[i - 1].x, r[i].z - r[i - 1].z));
    return n;
}

}  // namespace

TEST(PlayRunGrid, LearnsTheFloorAndKeepsTheBodyOffTheWalls) {
    Room room;
    ASSERT_TRUE(room.learn({0.0f, 0.0f, 0.0f}));
    // Floor in the middle and along the walls at the body's radius, none in the walls.
    EXPECT_TRUE(room.grid.floor_at({0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(room.grid.floor_at({5.3f, 0.0f, 0.0f}));
    EXPECT_FALSE(room.grid.floor_at({5.9f, 0.0f, 0.0f}));
    EXPECT_FALSE(room.grid.floor_at({6.5f, 0.0f, 0.0f}));  // behind the wall: not reached
    EXPECT_NEAR(room.grid.floor_at({1.0f, 0.0f, 1.0f})->y, 0.0f, 0.01f);
}

TEST(PlayRunGrid, FindsAStandingSpotWithinReachOfAThingOnTheWall) {
    Room room;
    ASSERT_TRUE(room.learn({0.0f, 0.0f, 4.0f}));
    // A board on the far wall 1.6 m up, 3.4 m of reach.
    const glm::vec3 board(0.0f, 1.6f, -5.4f);
    const std::optional<glm::vec3> spot = room.grid.spot_near(board, 3.1f, 2.1f, 0.35f);
    ASSERT_TRUE(spot);
    EXPECT_LE(glm::length(board - *spot), 3.1f);
    EXPECT_NEAR(spot->y, 0.0f, 0.01f);
    // Nothing 2.3 m above the feet answers a window of 2.1 m.
    EXPECT_FALSE(room.grid.spot_near({0.0f, 2.3f, 0.0f}, 2.4f, 2.1f));
}

TEST(PlayRunGrid, RoutesRoundAWallAndPullsTheRouteStraight) {
    Room room;
    // A wall across the room with a gap at its east end.
    room.solid({9.0f, 3.0f, 0.2f}, {-1.5f, 1.5f, 0.0f});
    ASSERT_TRUE(room.learn({-4.0f, 0.0f, 3.0f}));
    const glm::vec3 to(-4.0f, 0.0f, -3.0f);
    const std::vector<glm::vec3> r = room.grid.route(to);
    ASSERT_GE(r.size(), 3u);
    EXPECT_FLOAT_EQ(r.back().x, to.x);
    EXPECT_FLOAT_EQ(r.back().z, to.z);
    // Through the gap (x beyond 3), and short of a cell-by-cell zigzag.
    bool through_gap = false;
    for (const glm::vec3& p : r) through_gap = through_gap || p.x > 3.0f;
    EXPECT_TRUE(through_gap);
    EXPECT_LT(r.size(), 10u);
    EXPECT_LT(route_length(r), 2.0f * (3.0f + 7.5f + 7.5f));
    // Every leg of it is clear floor.
    for (size_t i = 1; i < r.size(); ++i) EXPECT_TRUE(room.grid.clear_line(r[i - 1], r[i])) << i;
}

TEST(PlayRunGrid, NeverClimbsOntoFurnitureAboveAStep) {
    Room room;
    // A 0.45 m stool beside a 0.8 m table: neither is floor.
    room.solid({0.5f, 0.45f, 0.5f}, {2.0f, 0.225f, 0.0f});
    room.solid({1.2f, 0.8f, 0.8f}, {3.0f, 0.4f, 0.0f});
    ASSERT_TRUE(room.learn({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(room.grid.floor_at({2.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(room.grid.floor_at({3.0f, 0.0f, 0.0f}));
}

TEST(PlayRunGrid, ACellSizeKeepsABigRectangleUnderTheLimit) {
    const PlayRunGrid::Box road{-20.0f, -220.0f, 20.0f, 220.0f};
    const float cell = PlayRunGrid::cell_for(road, 0.25f);
    EXPECT_GT(cell, 0.25f);
    EXPECT_LE((40.0f / cell) * (440.0f / cell), float(PlayRunGrid::MAX_CELLS));
    EXPECT_FLOAT_EQ(PlayRunGrid::cell_for({0.0f, 0.0f, 10.0f, 10.0f}, 0.25f), 0.25f);
}
