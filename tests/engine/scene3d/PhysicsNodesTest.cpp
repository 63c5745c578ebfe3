// Body and area nodes on the tree's collision world: bodies follow their
// nodes, the character walks with move-and-slide, areas signal arrivals and
// departures, queries answer with nodes, layers and masks by bit value.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/Area3D.h"
#include "engine/scene3d/CharacterBody3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/StaticBody3D.h"

using namespace eng;

namespace {
// `pos` is the centre of the box and `size` its full extents, so {20, 1, 20} at y = -0.5 has its
// top at y = 0. The parent owns the node; the returned pointer only borrows it. The layer stays at
// its default, which a LEVEL mask finds.
StaticBody3D* wall(Node* parent, glm::vec3 size, glm::vec3 pos) {
    auto* b = parent->make_child<StaticBody3D>("wall");
    b->set_position(pos);
    b->set_shape(CollisionShape::box(size));
    return b;
}
}  // namespace

TEST(PhysicsNodesTest, OneSpacePerTreeSteppedWithIt) {
    SceneTree tree;
    auto a = PhysicsSpace::of(&tree);
    EXPECT_EQ(a, PhysicsSpace::of(&tree));
    SceneTree other;
    EXPECT_NE(a, PhysicsSpace::of(&other));
    // Two lookups on this tree left a single hook, so asking again does not make the world step
    // twice per tick.
    EXPECT_EQ(tree.physics_hooks.size(), 1u);
}

TEST(PhysicsNodesTest, CharacterFallsLandsAndIsStoppedByAWall) {
    SceneTree tree;
    Node3D* level = tree.root()->make_child<Node3D>("level");
    wall(level, {20, 1, 20}, {0, -0.5f, 0});  // floor, top at y = 0
    auto* w = wall(level, {1, 3, 20}, {3, 1.5f, 0});
    auto* player = level->make_child<CharacterBody3D>("player");
    player->set_position({0, 1, 0});
    player->set_mask(collision_layer::LEVEL | collision_layer::ENEMY);
    for (int i = 0; i < 60; ++i) {
        // Speed builds up by a third of a unit per second each step. The one-unit drop takes about
        // 0.32 s, some 19 of the 60 steps, and the rest let the body settle.
        player->velocity.y -= 20.0f / 60.0f;
        player->move_and_slide();
        tree.step(1.0 / 60.0);
    }
    EXPECT_TRUE(player->is_on_floor());
    EXPECT_NEAR(player->global_position().y, 0.0f, 0.02f);
    for (int i = 0; i < 120; ++i) {
        // x is set afresh so the push into the wall goes on whatever the slide did to it, while y
        // carries over from the last move. Two seconds at 3.1 would cover 6.2 units, far beyond
        // the wall.
        player->velocity = glm::vec3(3.1f, player->velocity.y - 20.0f / 60.0f, 0);
        player->move_and_slide();
        tree.step(1.0 / 60.0);
    }
    // The wall's face is at x = 2.5; the capsule's radius keeps it 0.33 short.
    EXPECT_NEAR(player->global_position().x, 2.5f - 0.33f, 0.03f);
    EXPECT_TRUE(player->is_on_wall());

    // Moving the wall node moves its body at the next physics step.
    w->set_position({6, 1.5f, 0});
    tree.step(1.0 / 60.0);
    for (int i = 0; i < 30; ++i) {
        player->velocity = glm::vec3(3.1f, -1, 0);
        player->move_and_slide();
        tree.step(1.0 / 60.0);
    }
    // From about 2.17, 30 steps at 3.1 add 1.55 and end near 3.7: out of reach with the wall in
    // its old place, yet short of its new face at 5.5.
    EXPECT_GT(player->global_position().x, 3.0f);

    // A node placed by hand takes its body along.
    player->set_global_position({-5, 0.01f, 2});
    player->velocity = glm::vec3(0, -1, 0);
    // No tree step comes between placing and moving, so the move itself has to start from the
    // node's new position.
    player->move_and_slide();
    EXPECT_NEAR(player->global_position().x, -5.0f, 1e-3f);
}

TEST(PhysicsNodesTest, AreasSignalBodiesOfTheirMaskComingAndGoing) {
    SceneTree tree;
    Node3D* level = tree.root()->make_child<Node3D>("level");
    auto* area = level->make_child<Area3D>("zone");
    area->set_shape(CollisionShape::box({2, 2, 2}));
    area->set_mask(collision_layer::PLAYER);
    std::vector<std::string> log;
    area->body_entered.connect([&](CollisionObject3D* n) { log.push_back("in " + (n ? n->name() : "?")); });
    area->body_exited.connect([&](CollisionObject3D* n) { log.push_back("out " + (n ? n->name() : "gone")); });

    auto* enemy = level->make_child<CharacterBody3D>("enemy");
    // The enemy stays at the origin, inside the zone, so only the mask keeps the log empty.
    enemy->set_layer(collision_layer::ENEMY);  // not in the area's mask
    auto* player = level->make_child<CharacterBody3D>("player");
    player->set_position({10, 0, 0});
    tree.step(1.0 / 60.0);
    EXPECT_TRUE(log.empty());

    player->set_position({0, 0, 0});
    tree.step(1.0 / 60.0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "in player");
    EXPECT_EQ(area->overlapping().size(), 1u);
    player->set_position({10, 0, 0});
    tree.step(1.0 / 60.0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "out player");

    // Freed while inside: reported gone.
    player->set_position({0, 0, 0});
    tree.step(1.0 / 60.0);
    player->queue_free();
    tree.step(1.0 / 60.0);
    tree.step(1.0 / 60.0);
    // Entry 2 is the second arrival, entry 3 the departure, reported with a null node.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], "out gone");
}

TEST(PhysicsNodesTest, RaysAnswerWithNodesAndHonourMasksAndExclusions) {
    SceneTree tree;
    Node3D* level = tree.root()->make_child<Node3D>("level");
    auto* near_wall = wall(level, {1, 4, 4}, {2, 0, 0});
    auto* far_wall = wall(level, {1, 4, 4}, {6, 0, 0});
    far_wall->set_layer(collision_layer::ENEMY);
    tree.step(1.0 / 60.0);
    auto space = PhysicsSpace::of(&tree);
    auto r = space->ray({0, 0, 0}, {10, 0, 0});
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(r.collider, near_wall);
    EXPECT_NEAR(r.position.x, 1.5f, 1e-3f);
    // Excluding the near wall lets the ray pass through it to the one behind.
    r = space->ray({0, 0, 0}, {10, 0, 0}, collision_layer::ALL, {near_wall});
    EXPECT_EQ(r.collider, far_wall);
    r = space->ray({0, 0, 0}, {10, 0, 0}, collision_layer::ENEMY);
    EXPECT_EQ(r.collider, far_wall);
    r = space->ray({0, 0, 0}, {10, 0, 0}, collision_layer::PLAYER);
    EXPECT_FALSE(r.hit);
    // A node that left the tree has no body.
    NodePtr kept = level->remove_child(near_wall);
    // The far wall is on ENEMY, so only the near one could answer here. No step is needed for the
    // removal to count.
    EXPECT_EQ(space->ray({0, 0, 0}, {10, 0, 0}, collision_layer::LEVEL).hit, false);
    level->attach_child(std::move(kept));
    EXPECT_EQ(space->ray({0, 0, 0}, {10, 0, 0}, collision_layer::LEVEL).collider, near_wall);
    EXPECT_EQ(space->intersect_point({2, 0, 0}).size(), 1u);
}
