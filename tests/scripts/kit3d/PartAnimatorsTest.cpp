// The body-part walker and the idle sway of a standing figure.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "scripts/kit3d/IdleSway.h"
#include "scripts/kit3d/PartWalkRig.h"

TEST(IdleSwayTest, BobsAboutTheBodysRestHeight) {
    eng::SceneTree tree;
    auto* body = tree.root()->make_child<eng::Node3D>("Body");
    body->set_position(glm::vec3(0, 0.3f, 0));
    body->make_child<IdleSway>();
    float lo = 1, hi = 0, roll = 0;
    for (int i = 0; i < 600; ++i) {
        tree.step(1.0 / 60.0);
        lo = std::min(lo, body->position().y);
        hi = std::max(hi, body->position().y);
        roll = std::max(roll, std::fabs(body->rotation().z));
    }
    EXPECT_NEAR(lo, 0.288f, 1e-3f);
    EXPECT_NEAR(hi, 0.312f, 1e-3f);
    EXPECT_NEAR(roll, 0.012f, 1e-3f);
}

TEST(PartWalkRigTest, SwingsPivotsAndKeepsTheBodyAboutItsHeight) {
    eng::SceneTree tree;
    auto* root = tree.root()->make_child<eng::Node3D>("Root");
    auto* body = root->make_child<eng::Node3D>("Body");
    body->set_position(glm::vec3(0, 0.2f, 0));
    auto* rig = root->make_child<PartWalkRig>();
    rig->root = root;
    rig->body = body;
    for (const char* n : {"head", "thigh_l", "thigh_r", "shin_l", "shin_r", "arm_l", "arm_r"})
        rig->pivots[n] = body->make_child<eng::Node3D>(n);

    // Standing: the knees still bend in turn; the thighs stay.
    float knee = 0.0f;
    // Speed has not been set yet. The largest bend is kept because the knee bends and straightens
    // in turn.
    for (int i = 0; i < 120; ++i) {
        tree.step(1.0 / 60.0);
        knee = std::max(knee, rig->pivots["shin_l"]->rotation().x);
        EXPECT_NEAR(rig->pivots["thigh_l"]->rotation().x, 0.0f, 1e-5f);
    }
    EXPECT_GT(knee, 0.3f);
    // Walking: the thighs swing opposite each other, the body bobs just below its height.
    rig->speed = 1.0;
    float swing = 0.0f, low = 1.0f;
    for (int i = 0; i < 240; ++i) {
        tree.step(1.0 / 60.0);
        const float l = rig->pivots["thigh_l"]->rotation().x, r = rig->pivots["thigh_r"]->rotation().x;
        EXPECT_NEAR(l, -r, 1e-4f);
        swing = std::max(swing, std::fabs(l));
        low = std::min(low, body->position().y);
        EXPECT_LE(body->position().y, 0.2f + 1e-5f);
    }
    EXPECT_GT(swing, 0.2f);
    EXPECT_LT(swing, 0.43f);  // at most 24°
    // The lowest point allowed is 0.2 - 0.046 = 0.154.
    EXPECT_GT(low, 0.2f - 0.046f);
    // A lunge pitches the body forward.
    rig->lunge = 1.0;
    rig->speed = 0.0;
    for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);
    // 5° is about 0.087 rad, checked after a full second so the pitch has time to settle.
    EXPECT_NEAR(body->rotation().x, 5.0f * glm::pi<float>() / 180.0f, 1e-3f);
}
