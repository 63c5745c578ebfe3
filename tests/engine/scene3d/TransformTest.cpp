// Node3D transforms: local/global propagation through the tree, Euler
// round trips, look_at, and the game's heading convention.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Node3D.h"

using namespace eng;

namespace {
void expect_vec(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Node3DTest, GlobalTransformFollowsEveryAncestorChange) {
    Node3D root("root");
    auto* mid = root.make_child<Node3D>("mid");
    auto* leaf = mid->make_child<Node3D>("leaf");
    leaf->set_position({1, 0, 0});
    mid->set_position({0, 2, 0});
    expect_vec(leaf->global_position(), {1, 2, 0});

    // A change high up reaches the leaf even though the leaf's cache was fresh.
    root.set_rotation({0, glm::half_pi<float>(), 0});
    expect_vec(leaf->global_position(), {0, 2, -1});
    root.set_scale({2, 2, 2});
    expect_vec(leaf->global_position(), {0, 4, -2});

    // Reparenting to another space is seen too.
    auto* other = root.make_child<Node3D>("other");
    other->set_position({10, 0, 0});
    NodePtr moved = mid->remove_child(leaf);
    other->attach_child(std::move(moved));
    expect_vec(leaf->global_position(), glm::vec3(root.global_transform() * glm::vec4(11, 0, 0, 1)));
}

TEST(Node3DTest, PlainNodesInBetweenAreLookedThrough) {
    Node3D level("level");
    level.set_position({5, 0, 0});
    Node* holder = level.make_child<Node>("holder");
    auto* box = holder->make_child<Node3D>("box");
    box->set_position({1, 0, 0});
    expect_vec(box->global_position(), {6, 0, 0});
    EXPECT_EQ(box->parent_3d(), &level);
    level.set_visible(false);
    EXPECT_FALSE(box->is_visible_in_tree());
}

TEST(Node3DTest, SetGlobalPositionAndTransformUnderAScaledRotatedParent) {
    Node3D root("root");
    root.set_position({3, 1, -2});
    root.set_rotation_degrees({0, 37, 0});
    root.set_scale({2, 1, 0.5f});
    auto* child = root.make_child<Node3D>("c");
    child->set_global_position({-4, 5, 6});
    expect_vec(child->global_position(), {-4, 5, 6});
    expect_vec(root.to_local(root.to_global({0.3f, -2, 9})), {0.3f, -2, 9});
}

TEST(Node3DTest, EulerAnglesRoundTripInYxzOrder) {
    struct Case {
        glm::vec3 deg;
    };
    const Case cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, -120, 0}}, {{0, 0, 45}}, {{-64, 18, 0}}, {{20, 150, -35}}};
    for (const Case& c : cases) {
        Node3D a("a"), b("b");
        a.set_rotation_degrees(c.deg);
        // Through the quaternion only, so the stored Euler angles are not simply echoed.
        b.set_quaternion(a.quaternion());
        expect_vec(b.rotation_degrees(), c.deg, 1e-2f);
        // Y · X · Z: the roll acts first, then the pitch, then the yaw.
        const glm::mat3 expect = glm::mat3_cast(glm::angleAxis(glm::radians(c.deg.y), glm::vec3(0, 1, 0)) *
                                                glm::angleAxis(glm::radians(c.deg.x), glm::vec3(1, 0, 0)) *
                                                glm::angleAxis(glm::radians(c.deg.z), glm::vec3(0, 0, 1)));
        for (int k = 0; k < 3; ++k) expect_vec(a.basis()[k], expect[k]);
    }
    // Set Euler angles read back unwrapped.
    Node3D n("n");
    n.set_yaw(4.0f * glm::pi<float>() + 0.25f);
    EXPECT_FLOAT_EQ(n.yaw(), 4.0f * glm::pi<float>() + 0.25f);
}

TEST(Node3DTest, HeadingZeroLooksAlongMinusZAndPositiveTurnsLeft) {
    Node3D n("n");
    expect_vec(n.forward(), {0, 0, -1});
    n.set_yaw(glm::half_pi<float>());
    expect_vec(n.forward(), {-1, 0, 0});  // left of -z is -x
    n.set_yaw(-glm::half_pi<float>());
    expect_vec(n.forward(), {1, 0, 0});
    n.rotate_y(glm::pi<float>());
    expect_vec(n.forward(), {-1, 0, 0});
}

TEST(Node3DTest, FigureFacesAPointWithAtan2OfDxDz) {
    // A figure is modelled facing +z; at heading atan2(dx, dz) its +z axis points at the target.
    const glm::vec3 targets[] = {{0, 0, 5}, {3, 0, 0}, {-2, 1, -2}, {0.5f, 0, -7}, {-4, 0, 0.1f}};
    for (glm::vec3 t : targets) {
        Node3D fig("fig");
        fig.set_position({1, 0, 1});
        const glm::vec3 d = t - fig.position();
        fig.set_yaw(std::atan2(d.x, d.z));
        const glm::vec3 front = glm::normalize(glm::vec3(fig.global_transform()[2]));
        expect_vec(front, glm::normalize(glm::vec3(d.x, 0, d.z)));
    }
}

TEST(Node3DTest, LookAtPointsMinusZAtTheTargetAndKeepsScale) {
    Node3D n("n");
    n.set_scale({2, 2, 2});
    n.set_position({1, 1, 1});
    n.look_at({4, 5, 1});
    expect_vec(n.forward(), glm::normalize(glm::vec3(3, 4, 0)));
    EXPECT_NEAR(glm::length(glm::vec3(n.global_transform()[0])), 2.0f, 1e-4f);
    // Straight down: the up vector is swapped for another instead of failing.
    n.look_at({1, -5, 1});
    expect_vec(n.forward(), {0, -1, 0});
    EXPECT_FALSE(std::isnan(n.global_transform()[0][0]));
    // A target at the node itself changes nothing.
    const glm::mat4 before = n.global_transform();
    n.look_at(n.global_position());
    EXPECT_EQ(before, n.global_transform());
}

TEST(Camera3DTest, CurrentCameraPerTreeAndProjectionRoundTrip) {
    SceneTree tree;
    auto* a = tree.root()->make_child<Camera3D>("a");
    auto* b = tree.root()->make_child<Camera3D>("b");
    EXPECT_TRUE(a->is_current());  // first one in becomes current
    EXPECT_FALSE(b->is_current());
    b->make_current();
    EXPECT_EQ(Camera3D::current(&tree), b);
    b->queue_free();
    tree.step(1.0 / 60.0);
    EXPECT_EQ(Camera3D::current(&tree), nullptr);

    a->set_position({0, 1.6f, 4});
    a->set_rotation_degrees({-10, 25, 0});
    const glm::vec2 view(1280, 720);
    for (auto proj : {Camera3D::Projection::Perspective, Camera3D::Projection::Orthographic}) {
        a->projection = proj;
        a->size = 11.0f;
        const glm::vec3 p(0.7f, 0.4f, -3.0f);
        const glm::vec2 px = a->unproject_position(p, view);
        const float depth = glm::dot(p - a->global_position(), a->forward());
        expect_vec(a->project_position(px, depth, view), p, 2e-3f);
        EXPECT_FALSE(a->is_position_behind(p));
    }
    a->projection = Camera3D::Projection::Perspective;
    // The centre pixel looks straight ahead.
    expect_vec(a->project_ray_normal(view * 0.5f, view), a->forward());
    EXPECT_TRUE(a->is_position_behind(a->global_position() - a->forward()));
}
