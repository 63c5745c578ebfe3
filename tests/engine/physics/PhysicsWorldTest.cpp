#include <gtest/gtest.h>

#include "TestLevel.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using namespace eng;
using namespace test_level;

namespace {

const glm::quat NO_TURN(1, 0, 0, 0);

BodyDesc desc(ShapeRef shape, const glm::vec3& pos, uint32_t layer, uint64_t user_id = 0,
              const glm::quat& rot = NO_TURN) {
    BodyDesc d;
    d.shape = std::move(shape);
    d.position = pos;
    d.rotation = rot;
    d.layer = layer;
    d.user_id = user_id;
    return d;
}

}  // namespace

TEST(PhysicsWorldRay, HitsFloorWithPositionNormalAndOwner) {
    PhysicsWorld w;
    int owner = 0;
    BodyDesc d = desc(CollisionShape::box({10, 1, 10}), {0, -0.5f, 0}, collision_layer::LEVEL, 77);
    d.user_ptr = &owner;
    BodyId floor_id = w.add_static(d);

    RayHit h = w.ray({1, 3, 2}, {1, -3, 2});
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(h.position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(h.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(h.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(h.fraction, 0.5f, 1e-3f);
    EXPECT_EQ(h.who.body, floor_id);
    EXPECT_EQ(h.who.user_id, 77u);
    EXPECT_EQ(h.who.user_ptr, &owner);

    EXPECT_FALSE(w.ray({1, 3, 2}, {1, 0.5f, 2}).hit);   // stops short
    EXPECT_FALSE(w.ray({20, 3, 2}, {20, -3, 2}).hit);   // beside it
    EXPECT_FALSE(w.ray({1, 3, 2}, {1, 3, 2}).hit);      // no length
    EXPECT_FALSE(w.ray({1, -0.5f, 2}, {1, -3, 2}).hit); // from inside the floor
}

TEST(PhysicsWorldRay, LayersAndMasksChooseWhatIsHit) {
    PhysicsWorld w;
    // Along +x: an enemy at 2, the player at 4, the level at 6.
    w.add_static(desc(CollisionShape::box({0.5f, 2, 2}), {2, 0, 0}, collision_layer::ENEMY, 4));
    w.add_static(desc(CollisionShape::box({0.5f, 2, 2}), {4, 0, 0}, collision_layer::PLAYER, 2));
    w.add_static(desc(CollisionShape::box({0.5f, 2, 2}), {6, 0, 0}, collision_layer::LEVEL, 1));
    struct Case {
        uint32_t mask;
        uint64_t expect;  // 0: nothing
    } cases[] = {{1, 1}, {2, 2}, {4, 4}, {3, 2}, {5, 4}, {6, 4}, {7, 4}, {0, 0}, {8, 0}};
    for (const Case& c : cases) {
        QueryFilter f;
        f.mask = c.mask;
        RayHit h = w.ray({0, 0, 0}, {10, 0, 0}, f);
        EXPECT_EQ(h.hit ? h.who.user_id : 0u, c.expect) << "mask " << c.mask;
    }
}

TEST(PhysicsWorldRay, ExclusionsAndAreas) {
    PhysicsWorld w;
    BodyId near_id = w.add_static(desc(CollisionShape::box({0.5f, 2, 2}), {2, 0, 0}, 1, 1));
    BodyId far_id = w.add_static(desc(CollisionShape::box({0.5f, 2, 2}), {6, 0, 0}, 1, 2));
    BodyId area = w.add_area(desc(CollisionShape::box({0.5f, 2, 2}), {1, 0, 0}, 1, 9));

    EXPECT_EQ(w.ray({0, 0, 0}, {10, 0, 0}).who.body, near_id);  // areas are skipped by default
    QueryFilter with_areas;
    with_areas.areas = true;
    EXPECT_EQ(w.ray({0, 0, 0}, {10, 0, 0}, with_areas).who.body, area);
    QueryFilter only_areas;
    only_areas.areas = true;
    only_areas.bodies = false;
    EXPECT_EQ(w.ray({3, 0, 0}, {10, 0, 0}, only_areas).hit, false);

    BodyId skip[] = {near_id};
    QueryFilter f;
    f.exclude = skip;
    EXPECT_EQ(w.ray({0, 0, 0}, {10, 0, 0}, f).who.body, far_id);
    BodyId skip_both[] = {near_id, far_id};
    f.exclude = skip_both;
    EXPECT_FALSE(w.ray({0, 0, 0}, {10, 0, 0}, f).hit);
}

TEST(PhysicsWorldRay, TriangleMeshIsHitFromBothSidesAndRotatedBoxesTurn) {
    PhysicsWorld w;
    BodyId r = ramp(w, 30.0f, 0.0f, 4.0f);
    RayHit down = w.ray({0, 5, -2}, {0, -5, -2});
    ASSERT_TRUE(down.hit);
    EXPECT_EQ(down.who.body, r);
    EXPECT_NEAR(down.position.y, std::tan(glm::radians(30.0f)) * 2.0f, 1e-3f);
    EXPECT_NEAR(down.normal.y, std::cos(glm::radians(30.0f)), 1e-3f);
    RayHit up = w.ray({0, -5, -2}, {0, 5, -2});
    ASSERT_TRUE(up.hit);
    EXPECT_LT(up.normal.y, 0.0f);  // faces the ray's start

    // A thin wall turned 90° about y stands across x instead of z.
    PhysicsWorld w2;
    box(w2, {0, 1, 0}, {4, 2, 0.2f}, 1, 0, 90.0f);
    EXPECT_TRUE(w2.ray({-3, 1, 0}, {3, 1, 0}).hit);
    EXPECT_TRUE(w2.ray({-3, 1, 1.5f}, {3, 1, 1.5f}).hit);
    EXPECT_FALSE(w2.ray({-3, 1, 2.5f}, {3, 1, 2.5f}).hit);
    EXPECT_FALSE(w2.ray({1, 1, -3}, {1, 1, 3}).hit);
}

TEST(PhysicsWorldPoint, InsideEachShapeKind) {
    PhysicsWorld w;
    const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    w.add_static(desc(CollisionShape::box({2, 2, 0.2f}), {0, 0, 0}, 1, 1, yaw45));
    w.add_static(desc(CollisionShape::sphere(0.5f), {10, 0, 0}, 1, 2));
    w.add_static(desc(CollisionShape::cylinder(0.5f, 2.0f), {20, 0, 0}, 1, 3));
    w.add_static(desc(CollisionShape::capsule(0.5f, 2.0f), {30, 0, 0}, 1, 4));
    w.add_static(desc(CollisionShape::convex_hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), {40, 0, 0}, 1, 5));
    w.add_static(desc(CollisionShape::triangle_mesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}},
                                                    {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3}),
                      {50, 0, 0}, 1, 6));
    w.add_static(desc(CollisionShape::compound({{CollisionShape::box({1, 1, 1}), {0, 3, 0}, NO_TURN}}), {60, 0, 0}, 2, 7));

    struct Case {
        glm::vec3 p;
        uint64_t expect;  // 0: nothing
    } cases[] = {
        {{0.6f, 0, -0.6f}, 1},      // along the turned box (+45° turns +x toward -z)
        {{0.6f, 0, 0.6f}, 0},       // across it
        {{10, 0.45f, 0}, 2},        {{10, 0.45f, 0.3f}, 0},
        {{20.45f, 0.95f, 0}, 3},    {{20, 1.05f, 0}, 0},  // a cylinder's flat top
        {{30, 0.95f, 0}, 4},        {{30.45f, 0.95f, 0}, 0},  // a capsule's round cap
        {{40.2f, 0.2f, 0.2f}, 5},   {{40.5f, 0.5f, 0.1f}, 0},
        {{50, 0.2f, 0}, 0},         // a mesh has no inside
        {{60, 3.4f, 0}, 7},         {{60, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        std::vector<HitBody> hits;
        bool inside = w.intersect_point(c.p, {}, &hits);
        EXPECT_EQ(inside, c.expect != 0) << c.p.x << "," << c.p.y << "," << c.p.z;
        if (inside) {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].user_id, c.expect);
        }
    }
    QueryFilter level_only;
    level_only.mask = collision_layer::LEVEL;
    EXPECT_FALSE(w.intersect_point({60, 3.4f, 0}, level_only));  // the compound is on layer 2
}

TEST(PhysicsWorldShape, CapsuleOverlapCountsPenetrationNotTouch) {
    PhysicsWorld w;
    floor(w);
    BodyId crate = box(w, {2, 0.5f, 0}, {1, 1, 1}, collision_layer::LEVEL, 5);
    BodyId enemy = box(w, {-2, 0.5f, 0}, {1, 1, 1}, collision_layer::ENEMY, 6);
    ShapeRef cap = CollisionShape::capsule(R, H);

    // Resting a millimetre above the floor: no overlap.
    EXPECT_FALSE(w.intersect_shape(*cap, {0, H * 0.5f + 0.001f, 0}, NO_TURN));
    // Sunk 5 cm: the floor.
    std::vector<HitBody> hits;
    EXPECT_TRUE(w.intersect_shape(*cap, {0, H * 0.5f - 0.05f, 0}, NO_TURN, {}, &hits));
    ASSERT_EQ(hits.size(), 1u);

    // Into the crate and the floor at once: each body once.
    EXPECT_TRUE(w.intersect_shape(*cap, {1.6f, H * 0.5f - 0.05f, 0}, NO_TURN, {}, &hits));
    EXPECT_EQ(hits.size(), 2u);
    QueryFilter f;
    BodyId skip[] = {crate};
    f.exclude = skip;
    EXPECT_FALSE(w.intersect_shape(*cap, {1.6f, H * 0.5f + 0.01f, 0}, NO_TURN, f));

    // The enemy box is seen only through its layer.
    f = {};
    f.mask = collision_layer::LEVEL;
    EXPECT_FALSE(w.intersect_shape(*cap, {-1.6f, H * 0.5f + 0.01f, 0}, NO_TURN, f));
    f.mask = collision_layer::ENEMY;
    EXPECT_TRUE(w.intersect_shape(*cap, {-1.6f, H * 0.5f + 0.01f, 0}, NO_TURN, f, &hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].body, enemy);
}

TEST(PhysicsWorldShape, SweepStopsAtFirstBlockAndIgnoresWhatItLeaves) {
    PhysicsWorld w;
    floor(w);
    ramp(w, 20.0f, -10.0f);
    ShapeRef ball = CollisionShape::sphere(0.5f);

    ShapeCastHit h = w.cast_shape(*ball, {0, 3, 0}, NO_TURN, {0, -4, 0});
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(h.fraction * 4.0f, 2.5f, 0.01f);
    EXPECT_NEAR(h.normal.y, 1.0f, 1e-3f);

    // Resting on the floor, moving up or sideways is free.
    EXPECT_FALSE(w.cast_shape(*ball, {0, 0.5005f, 0}, NO_TURN, {0, 1, 0}).hit);
    EXPECT_FALSE(w.cast_shape(*ball, {0, 0.5005f, 0}, NO_TURN, {3, 0, 0}).hit);

    // Onto the triangle-mesh ramp: its slope normal.
    h = w.cast_shape(*ball, {0, 5, -13}, NO_TURN, {0, -10, 0});
    ASSERT_TRUE(h.hit);
    EXPECT_NEAR(h.normal.y, std::cos(glm::radians(20.0f)), 2e-3f);

    // A triangle mesh cannot be swept.
    LogCapture log;
    ShapeRef mesh = CollisionShape::triangle_mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    EXPECT_FALSE(w.cast_shape(*mesh, {0, 3, 0}, NO_TURN, {0, -4, 0}).hit);
    EXPECT_TRUE(log.contains("convex"));
}

TEST(PhysicsWorldShape, SeparateLiftsOutOfFloorAndCoplanarPiecesDoNotDoubleIt) {
    PhysicsWorld w;
    // Two floor pieces meeting under the capsule.
    box(w, {-1, -0.5f, 0}, {2, 1, 4});
    box(w, {1, -0.5f, 0}, {2, 1, 4});
    ShapeRef cap = CollisionShape::capsule(R, H);
    glm::vec3 push = w.separate_shape(*cap, {0, H * 0.5f - 0.1f, 0}, NO_TURN, {}, 0.001f);
    EXPECT_NEAR(push.y, 0.101f, 2e-3f);
    EXPECT_NEAR(push.x, 0.0f, 0.01f);  // the box edges at the seam are rounded a little
    EXPECT_EQ(w.separate_shape(*cap, {0, H * 0.5f + 0.01f, 0}, NO_TURN, {}, 0.001f), glm::vec3(0.0f));
}

TEST(PhysicsWorldBodies, HandlesGoStaleAndBodiesMoveShapeAndSwitchOff) {
    PhysicsWorld w;
    BodyId a = box(w, {0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(w.contains(a));
    EXPECT_EQ(w.body_count(), 1);
    w.remove(a);
    EXPECT_FALSE(w.contains(a));
    EXPECT_EQ(w.body_count(), 0);
    w.remove(a);  // twice: nothing
    BodyId b = box(w, {0, 0, 0}, {1, 1, 1}, 1, 3);
    EXPECT_EQ(b.index, a.index);  // the slot is reused...
    EXPECT_NE(b, a);              // ...under a new generation
    w.set_position(a, {100, 0, 0});  // a stale handle changes nothing
    EXPECT_TRUE(w.ray({0, 5, 0}, {0, -5, 0}).hit);

    w.set_transform(b, {5, 0, 0}, NO_TURN);
    EXPECT_FALSE(w.ray({0, 5, 0}, {0, -5, 0}).hit);
    EXPECT_TRUE(w.ray({5, 5, 0}, {5, -5, 0}).hit);

    w.set_shape(b, CollisionShape::box({4, 1, 1}));
    EXPECT_TRUE(w.ray({6.8f, 5, 0}, {6.8f, -5, 0}).hit);

    w.set_enabled(b, false);
    EXPECT_FALSE(w.ray({5, 5, 0}, {5, -5, 0}).hit);
    EXPECT_FALSE(w.intersect_point({5, 0, 0}));
    w.set_enabled(b, true);
    EXPECT_TRUE(w.ray({5, 5, 0}, {5, -5, 0}).hit);

    w.set_layer(b, 4);
    QueryFilter level_only;
    level_only.mask = 1;
    EXPECT_FALSE(w.ray({5, 5, 0}, {5, -5, 0}, level_only).hit);
}

TEST(PhysicsWorldBodies, BadShapesAreLoggedAndRefused) {
    LogCapture log;
    PhysicsWorld w;
    EXPECT_FALSE(w.add_static(BodyDesc{}).valid());
    EXPECT_EQ(CollisionShape::triangle_mesh({{0, 0, 0}}, {0, 1, 2}), nullptr);
    EXPECT_EQ(CollisionShape::convex_hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr);
    EXPECT_EQ(CollisionShape::convex_hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}), nullptr);  // flat
    EXPECT_EQ(CollisionShape::compound({}), nullptr);
    // A mesh keeps its good triangles.
    ShapeRef part = CollisionShape::triangle_mesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2, 0, 1, 9});
    ASSERT_NE(part, nullptr);
    // A zero-sized box becomes a millimetre box and still works.
    ShapeRef tiny = CollisionShape::box({0, 1, 1});
    EXPECT_NEAR(tiny->size().x, 0.001f, 1e-6f);
    EXPECT_GE(log.count(), 6);
}

TEST(PhysicsWorldAreas, ReportEntryExitAndRemovalOfWhatTheirMaskSees) {
    PhysicsWorld w;
    int player_owner = 0;
    BodyId area = w.add_area([] {
        BodyDesc d;
        d.shape = CollisionShape::box({2, 2, 2});
        d.position = {0, 1, 0};
        d.layer = 0;
        d.mask = collision_layer::PLAYER;
        return d;
    }());
    BodyDesc pd;
    pd.shape = CollisionShape::capsule(R, H);
    pd.position = {5, 1, 0};
    pd.layer = collision_layer::PLAYER;
    pd.user_ptr = &player_owner;
    BodyId player_id = w.add_kinematic(pd);
    BodyDesc ed = pd;
    ed.layer = collision_layer::ENEMY;
    ed.user_ptr = nullptr;
    BodyId enemy_id = w.add_kinematic(ed);

    w.update_areas();
    EXPECT_TRUE(w.take_area_events().empty());

    w.set_position(player_id, {0.5f, 1, 0});
    w.set_position(enemy_id, {-0.5f, 1, 0});  // on a layer the area does not watch
    w.update_areas();
    std::vector<AreaEvent> ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(ev[0].entered);
    EXPECT_EQ(ev[0].area, area);
    EXPECT_EQ(ev[0].other.body, player_id);
    EXPECT_EQ(ev[0].other.user_ptr, &player_owner);
    EXPECT_EQ(w.area_overlaps(area).size(), 1u);

    w.update_areas();  // still inside: nothing new
    EXPECT_TRUE(w.take_area_events().empty());

    w.set_position(player_id, {5, 1, 0});
    w.update_areas();
    ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_FALSE(ev[0].entered);

    // Removed while inside: it leaves at once, still carrying its tags.
    w.set_position(player_id, {0, 1, 0});
    w.update_areas();
    w.take_area_events();
    w.remove(player_id);
    ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_FALSE(ev[0].entered);
    EXPECT_EQ(ev[0].other.user_ptr, &player_owner);
    EXPECT_TRUE(w.area_overlaps(area).empty());
}

TEST(PhysicsWorldAreas, DetectionOffAndOtherAreas) {
    PhysicsWorld w;
    BodyDesc d;
    d.shape = CollisionShape::box({2, 2, 2});
    d.layer = 8;
    d.mask = 8;
    BodyId a = w.add_area(d);
    d.position = {1, 0, 0};
    BodyId b = w.add_area(d, false, true);   // seen, not watching
    d.position = {-1, 0, 0};
    w.add_area(d, false, false);             // neither
    // A ladder-like region: layer and mask 0, detection off.
    BodyDesc ladder = d;
    ladder.layer = 0;
    ladder.mask = 0;
    w.add_area(ladder, false);

    w.update_areas();
    std::vector<AreaEvent> ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].area, a);
    EXPECT_EQ(ev[0].other.body, b);
    EXPECT_TRUE(ev[0].other_is_area);

    w.set_monitoring(a, false);  // what was inside leaves
    ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_FALSE(ev[0].entered);
    w.update_areas();
    EXPECT_TRUE(w.take_area_events().empty());
}

// A body inside two areas, and an area holding a body, each removed or
// switched off: every area keeps exactly what is still in it, and a removed
// area leaves no stale entry behind in what it held.
TEST(PhysicsWorldAreas, RemovalKeepsEveryAreaRight) {
    PhysicsWorld w;
    BodyDesc ad;
    ad.shape = CollisionShape::box({2, 2, 2});
    ad.layer = 0;
    ad.mask = collision_layer::PLAYER;
    BodyId left = w.add_area(ad);
    ad.position = {1, 0, 0};
    BodyId right = w.add_area(ad);
    ad.position = {20, 0, 0};
    BodyId far_away = w.add_area(ad);
    BodyDesc bd;
    bd.shape = CollisionShape::box({0.4f, 0.4f, 0.4f});
    bd.layer = collision_layer::PLAYER;
    bd.position = {0.5f, 0, 0};  // in both near areas
    BodyId both = w.add_kinematic(bd);
    bd.position = {20, 0, 0};
    BodyId lone = w.add_kinematic(bd);
    w.update_areas();
    ASSERT_EQ(w.take_area_events().size(), 3u);

    // Leaving both at once: one departure from each, in the areas' order.
    w.set_user(both, nullptr, 9);
    w.remove(both);
    std::vector<AreaEvent> ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].area, left);
    EXPECT_EQ(ev[1].area, right);
    for (const AreaEvent& e : ev) {
        EXPECT_FALSE(e.entered);
        EXPECT_EQ(e.other.user_id, 9u);
    }
    EXPECT_TRUE(w.area_overlaps(left).empty());
    EXPECT_TRUE(w.area_overlaps(right).empty());
    EXPECT_EQ(w.area_overlaps(far_away), std::vector<BodyId>{lone});

    // The area goes first: the body it held is removed later without a word,
    // and a new area in the freed slot starts empty.
    w.remove(far_away);
    EXPECT_TRUE(w.take_area_events().empty());
    BodyId reused = w.add_area(ad);
    EXPECT_EQ(reused.index, far_away.index);
    EXPECT_TRUE(w.area_overlaps(reused).empty());
    w.remove(lone);
    EXPECT_TRUE(w.take_area_events().empty());
    w.update_areas();
    EXPECT_TRUE(w.take_area_events().empty());
    EXPECT_EQ(w.count_of(BodyKind::Area), 3);

    // Switched off it leaves; switched on it comes back at the next update.
    bd.position = {0, 0, 0};
    BodyId back = w.add_kinematic(bd);
    w.update_areas();
    w.take_area_events();
    w.set_enabled(back, false);
    EXPECT_EQ(w.take_area_events().size(), 2u);
    w.set_enabled(back, true);
    w.update_areas();
    ev = w.take_area_events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_TRUE(ev[0].entered && ev[1].entered);
}

// A level-sized load of grid-laid boxes, half of it torn down again: every
// query still finds exactly what is there.
TEST(PhysicsWorldBodies, BulkLoadAndTeardownKeepQueriesRight) {
    PhysicsWorld w;
    const int side = 40;
    std::vector<BodyId> ids;
    for (int i = 0; i < side * side; ++i) {
        BodyDesc d;
        d.shape = CollisionShape::box({1.8f, 1, 1.8f});
        d.position = {float(i % side) * 2.0f, 0.5f, float(i / side) * 2.0f};
        d.user_id = uint64_t(i);
        ids.push_back(w.add_static(d));
    }
    for (int i = 0; i < side * side; i += 2) w.remove(ids[size_t(i)]);
    EXPECT_EQ(w.body_count(), side * side / 2);
    for (int i = 0; i < side * side; i += 37) {
        const glm::vec3 top(float(i % side) * 2.0f, 3.0f, float(i / side) * 2.0f);
        const RayHit hit = w.ray(top, top - glm::vec3(0, 5, 0));
        EXPECT_EQ(hit.hit, i % 2 == 1) << i;
        if (hit.hit) {
            EXPECT_EQ(hit.who.user_id, uint64_t(i));
        }
        EXPECT_EQ(w.intersect_point(top - glm::vec3(0, 2.5f, 0)), i % 2 == 1) << i;
    }
}

TEST(PhysicsWorldRay, FindsTheTopOfALongThinSlabAnywhereAlongIt) {
    // The highway's asphalt: 9 × 0.2 × 420 m, its top at 0. A ray down must
    // find that top at every point of it, not only near its middle.
    PhysicsWorld w;
    w.add_static(desc(CollisionShape::box({9.0f, 0.2f, 420.0f}), {0.0f, -0.1f, 0.0f}, collision_layer::LEVEL));
    int missed = 0;
    float worst = 0.0f;
    for (float z = -200.0f; z <= 200.0f; z += 0.25f)
        for (float x : {-4.0f, -1.6f, 0.0f, 2.3f}) {
            const RayHit h = w.ray({x, 0.45f, z}, {x, -0.6f, z});
            if (!h.hit) {
                ++missed;
                continue;
            }
            worst = std::max(worst, std::abs(h.position.y));
        }
    EXPECT_EQ(missed, 0);
    EXPECT_LT(worst, 1e-3f);
}
