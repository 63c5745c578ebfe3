#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "TestLevel.h"

using namespace eng;
using namespace test_level;

namespace {

glm::vec3 flat(const glm::vec3& v) { return {v.x, 0, v.z}; }

// The player's step-up around one move: stopped against a ledge while on the
// floor, it tries to climb it.
void walk_step_with_step_up(CharacterBody& b, const glm::vec3& hv, const CharacterBody::StepUp& s) {
    walk_step(b, hv);
    const float asked = glm::length(flat(hv));
    if (b.is_on_floor() && b.is_on_wall() && asked >= 0.6f && glm::length(flat(b.real_velocity())) <= 0.75f * asked) {
        b.try_step_up(hv, s);
    }
}

}  // namespace

TEST(CharacterBodyFloor, LandsAndStaysOnTheFloorWhileWalking) {
    PhysicsWorld w;
    floor(w);
    auto b = player(w, {0, 1.0f, 0});
    for (int i = 0; i < 40; ++i) walk_step(*b, {0, 0, 0});
    ASSERT_TRUE(b->is_on_floor());
    EXPECT_NEAR(b->position().y, 0.0f, 0.003f);
    EXPECT_NEAR(b->floor_normal().y, 1.0f, 1e-3f);

    const glm::vec3 start = b->position();
    for (int i = 0; i < 120; ++i) {
        walk_step(*b, {0, 0, -3.1f});
        ASSERT_TRUE(b->is_on_floor()) << "step " << i;
        ASSERT_FALSE(b->is_on_wall());
        ASSERT_NEAR(b->position().y, 0.0f, 0.003f);
    }
    EXPECT_NEAR(start.z - b->position().z, 3.1f * 2.0f, 0.02f);
    EXPECT_NEAR(b->real_velocity().z, -3.1f, 0.01f);
    EXPECT_NEAR(b->real_velocity().y, 0.0f, 0.01f);
    EXPECT_NEAR(b->velocity.y, 0.0f, 1e-6f);  // the press onto the floor is spent
}

TEST(CharacterBodyFloor, WalkingOnAFloorOfManyBoxesAndAMeshFeelsNoSeams) {
    PhysicsWorld w;
    for (int i = 0; i < 12; ++i) box(w, {0, -0.5f, -static_cast<float>(i)}, {4, 1, 1});
    ramp(w, 0.0f, -12.0f, 6.0f);  // a flat triangle-mesh floor after the boxes
    auto b = player(w, {0, 0.0f, 0.2f});
    for (int i = 0; i < 190; ++i) {
        walk_step(*b, {0, 0, -3.1f});
        if (i > 2) {
            ASSERT_TRUE(b->is_on_floor()) << "step " << i;
            ASSERT_NEAR(b->position().y, 0.0f, 0.003f) << "step " << i;
            ASSERT_NEAR(b->real_velocity().z, -3.1f, 0.05f) << "step " << i;
        }
    }

    // A finely cut mesh floor, crossed slantwise over its inner edges.
    PhysicsWorld w2;
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    const int n = 30;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) v.push_back({-7.5f + x * 0.5f, 0, -7.5f + z * 0.5f});
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const uint32_t a = z * (n + 1) + x, c = a + n + 1;
            idx.insert(idx.end(), {a, c, a + 1, a + 1, c, c + 1});
        }
    }
    BodyDesc d;
    d.shape = CollisionShape::triangle_mesh(v, idx);
    w2.add_static(d);
    auto c = player(w2, {-6, 0, 6});
    const glm::vec3 hv = glm::vec3(3.8f, 0, -2.1f);
    for (int i = 0; i < 150; ++i) {
        walk_step(*c, hv);
        if (i > 2) {
            ASSERT_TRUE(c->is_on_floor()) << "step " << i;
            ASSERT_NEAR(c->position().y, 0.0f, 0.003f) << "step " << i;
            // Inner edges tilt a contact's normal by a degree or two at most:
            // a millimetre's bob, no loss of speed worth the name.
            ASSERT_NEAR(glm::length(c->real_velocity() - hv), 0.0f, 0.1f) << "step " << i;
        }
    }
}

TEST(CharacterBodyWall, DiagonalIntoAWallKeepsTheTangentialPart) {
    PhysicsWorld w;
    floor(w);
    box(w, {2.1f, 1.5f, 0}, {0.2f, 3, 40});  // a wall whose face is at x = 2
    auto b = player(w, {0, 0, 0});
    walk_step(*b, {0, 0, 0});
    for (int i = 0; i < 60; ++i) walk_step(*b, {3, 0, -3});
    EXPECT_TRUE(b->is_on_floor());
    EXPECT_TRUE(b->is_on_wall());
    EXPECT_NEAR(b->wall_normal().x, -1.0f, 1e-3f);
    EXPECT_NEAR(b->position().x, 2.0f - R, 0.01f);
    EXPECT_NEAR(b->real_velocity().z, -3.0f, 0.02f);
    EXPECT_NEAR(b->real_velocity().x, 0.0f, 0.02f);
    EXPECT_NEAR(b->velocity.x, 0.0f, 1e-3f);  // what pushed into the wall is gone
    EXPECT_NEAR(b->velocity.z, -3.0f, 1e-3f);
}

TEST(CharacterBodyWall, HeadOnAndIntoACornerItStopsWithoutJitter) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 1.5f, -2.1f}, {10, 3, 0.2f});  // face at z = -2
    box(w, {2.1f, 1.5f, 0}, {0.2f, 3, 10});   // face at x = 2
    auto b = player(w, {0, 0, 0});
    for (int i = 0; i < 90; ++i) walk_step(*b, {0, 0, -3.1f});
    EXPECT_NEAR(b->position().z, -2.0f + R, 0.01f);
    EXPECT_NEAR(glm::length(flat(b->real_velocity())), 0.0f, 0.02f);

    for (int i = 0; i < 90; ++i) walk_step(*b, {3, 0, -3});
    const glm::vec3 settled = b->position();
    EXPECT_NEAR(settled.x, 2.0f - R, 0.01f);
    EXPECT_NEAR(settled.z, -2.0f + R, 0.01f);
    for (int i = 0; i < 30; ++i) {
        walk_step(*b, {3, 0, -3});
        ASSERT_LT(glm::length(b->position() - settled), 0.003f);
    }
}

TEST(CharacterBodyStepUp, LedgesUpToTheStepHeightAreClimbed) {
    struct Case {
        float step_height;
        float ledge;
        bool need_ground;
        bool climbs;
    } cases[] = {
        {0.5f, 0.3f, true, true},   {0.5f, 0.5f, true, true},   {0.5f, 0.6f, true, false},
        {0.55f, 0.5f, true, true},  {0.55f, 0.55f, true, true}, {0.55f, 0.6f, true, false},
        {0.6f, 0.6f, false, true},  {0.6f, 0.7f, false, false},  // the zombie's: no ground ray
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        floor(w);
        box(w, {0, c.ledge * 0.5f, -4}, {4, c.ledge, 4});  // front face at z = -2
        auto b = player(w, {0, 0, 0});
        CharacterBody::StepUp s;
        s.height = c.step_height;
        s.need_ground = c.need_ground;
        for (int i = 0; i < 90; ++i) walk_step_with_step_up(*b, {0, 0, -3.1f}, s);
        const std::string what = "step " + std::to_string(c.step_height) + " ledge " + std::to_string(c.ledge);
        EXPECT_TRUE(b->is_on_floor()) << what;
        if (c.climbs) {
            EXPECT_NEAR(b->position().y, c.ledge, 0.005f) << what;
            EXPECT_LT(b->position().z, -3.0f) << what;
        } else {
            EXPECT_NEAR(b->position().y, 0.0f, 0.005f) << what;
            EXPECT_NEAR(b->position().z, -2.0f + R, 0.01f) << what;
        }
    }
}

TEST(CharacterBodyStepUp, RefusedUnderALowCeilingAndWithoutGroundAhead) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 0.25f, -4}, {4, 0.5f, 4});
    box(w, {0, 2.2f, -1}, {4, 0.2f, 3});  // a slab 2.1 m up over the approach
    auto b = player(w, {0, 0, 0});
    CharacterBody::StepUp s;
    for (int i = 0; i < 60; ++i) walk_step(*b, {0, 0, -3.1f});
    const glm::vec3 before = b->position();
    EXPECT_FALSE(b->try_step_up({0, 0, -1}, s));
    EXPECT_EQ(b->position(), before);

    // A thin rail: past it there is nothing to stand on within the ray.
    PhysicsWorld w2;
    box(w2, {0, -0.5f, 1}, {4, 1, 4});        // floor up to z = -1
    box(w2, {0, 0.25f, -1.025f}, {4, 0.5f, 0.05f});  // a rail at the edge
    auto c = player(w2, {0, 0, 0});
    for (int i = 0; i < 60; ++i) walk_step(*c, {0, 0, -3.1f});
    EXPECT_FALSE(c->try_step_up({0, 0, -1}, s));
}

TEST(CharacterBodyCrouch, CeilingLeavesNoRoomToStandAndBlocksTheStandingBody) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 1.5f, -5}, {4, 0.2f, 6});  // underside at 1.4 m, from z = -2 to -8
    auto b = player(w, {0, 0, 0});
    walk_step(*b, {0, 0, 0});

    // Standing, the lintel stops it.
    for (int i = 0; i < 60; ++i) walk_step(*b, {0, 0, -3.1f});
    EXPECT_NEAR(b->position().z, -2.0f + R, 0.02f);

    // Crouched it walks under.
    b->set_capsule(R, 1.12f, 0.56f);
    for (int i = 0; i < 60; ++i) walk_step(*b, {0, 0, -3.1f});
    EXPECT_LT(b->position().z, -4.0f);
    EXPECT_TRUE(b->is_on_floor());

    // The shape query says there is no room to stand here, and there is outside.
    ShapeRef standing = CollisionShape::capsule(R, H);
    BodyId self[] = {b->id()};
    QueryFilter f;
    f.mask = b->mask();
    f.exclude = self;
    const glm::quat upright(1, 0, 0, 0);
    EXPECT_TRUE(w.intersect_shape(*standing, b->position() + glm::vec3(0, H * 0.5f, 0), upright, f));
    EXPECT_FALSE(w.intersect_shape(*standing, glm::vec3(0, H * 0.5f + 0.01f, 3), upright, f));
    EXPECT_FALSE(b->overlaps_at(b->position()));  // crouched it fits
}

TEST(CharacterBodyLayers, MasksDecideWhoBlocksWhom) {
    PhysicsWorld w;
    floor(w);
    // The player collides with 1 and 4; the monster (layer 4) with 1 only.
    auto p = player(w, {0, 0, 0});
    CharacterBody monster(w, 0.38f, 1.7f, 0.85f, collision_layer::ENEMY, collision_layer::LEVEL);
    monster.teleport({0, 0, -3});
    walk_step(*p, {0, 0, 0});
    walk_step(monster, {0, 0, 0});

    for (int i = 0; i < 60; ++i) walk_step(*p, {0, 0, -3.1f});
    EXPECT_NEAR(p->position().z, -3.0f + 0.38f + R, 0.02f);  // the player is blocked by the monster

    // The monster walks through the player: its mask lacks the player's layer.
    for (int i = 0; i < 60; ++i) walk_step(monster, {0, 0, 3.1f});
    EXPECT_GT(monster.position().z, 0.0f);

    // A harmless monster (layer 0) blocks nobody.
    monster.set_layer(0);
    monster.teleport({0, 0, p->position().z - 1.0f});
    for (int i = 0; i < 60; ++i) walk_step(*p, {0, 0, -3.1f});
    EXPECT_LT(p->position().z, monster.position().z - 1.0f);

    // Zombies (layer 4, mask 1, 2 and 4) stop at each other head-on.
    CharacterBody z1(w, 0.34f, 1.7f, 0.85f, collision_layer::ENEMY, 7), z2(w, 0.34f, 1.7f, 0.85f, collision_layer::ENEMY, 7);
    z1.teleport({-10, 0, 0});
    z2.teleport({-10, 0, -3});
    for (int i = 0; i < 60; ++i) {
        walk_step(z1, {0, 0, -1.5f});
        walk_step(z2, {0, 0, 1.5f});
    }
    EXPECT_NEAR(z1.position().z - z2.position().z, 0.68f, 0.01f);

    // A level box the player's mask does not see is walked through.
    p->teleport({5, 0, 0});
    box(w, {5, 1, -2}, {2, 2, 1}, collision_layer::ENEMY);
    p->set_mask(collision_layer::LEVEL);
    walk_step(*p, {0, 0, 0});
    for (int i = 0; i < 60; ++i) walk_step(*p, {0, 0, -3.1f});
    EXPECT_LT(p->position().z, -2.6f);
}

TEST(CharacterBodySlope, RampsWithinTheFloorAngleAreWalkedAndSteeperOnesAreNot) {
    struct Case {
        float ramp_deg;
        float max_deg;
        bool climbs;
    } cases[] = {{20, 45, true}, {30, 45, true}, {44, 45, true}, {50, 55, true}, {50, 45, false}, {60, 55, false}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        floor(w);
        ramp(w, c.ramp_deg, -1.0f, 3.0f);
        auto b = player(w, {0, 0, 0});
        b->floor_max_angle = glm::radians(c.max_deg);
        for (int i = 0; i < 400 && b->position().z > -5.0f; ++i) walk_step(*b, {0, 0, -3.1f});
        walk_step(*b, {0, 0, 0});
        const float top = std::tan(glm::radians(c.ramp_deg)) * 3.0f;
        const std::string what = std::to_string(c.ramp_deg) + " deg, max " + std::to_string(c.max_deg);
        if (c.climbs) {
            EXPECT_NEAR(b->position().y, top, 0.01f) << what;
            EXPECT_TRUE(b->is_on_floor()) << what;
        } else {
            EXPECT_LT(b->position().y, 0.3f) << what;
            EXPECT_GT(b->position().z, -1.5f) << what;
        }
    }
}

TEST(CharacterBodySlope, StandsStillOnASlopeAndHugsItWalkingDown) {
    PhysicsWorld w;
    floor(w);
    ramp(w, 30.0f, -1.0f, 6.0f);
    auto b = player(w, {0, 2.0f, -4.0f});
    for (int i = 0; i < 60; ++i) walk_step(*b, {0, 0, 0});
    ASSERT_TRUE(b->is_on_floor());
    EXPECT_NEAR(b->floor_angle(), glm::radians(30.0f), 0.01f);
    const glm::vec3 rest = b->position();
    for (int i = 0; i < 120; ++i) walk_step(*b, {0, 0, 0});
    EXPECT_LT(glm::length(b->position() - rest), 0.002f);

    // Walking down, the snap keeps it on the ramp every step.
    for (int i = 0; i < 90; ++i) {
        walk_step(*b, {0, 0, 3.1f});
        ASSERT_TRUE(b->is_on_floor()) << "step " << i;
    }
    EXPECT_NEAR(b->position().y, 0.0f, 0.005f);

    // Without stop-on-slope it slides down.
    auto c = player(w, {1.0f, 2.0f, -4.0f});
    c->floor_stop_on_slope = false;
    for (int i = 0; i < 30; ++i) walk_step(*c, {0, 0, 0});
    const glm::vec3 c0 = c->position();
    for (int i = 0; i < 30; ++i) walk_step(*c, {0, 0, 0});
    EXPECT_GT(c->position().z - c0.z, 0.02f);
}

TEST(CharacterBodySlope, UphillSpeedWithAndWithoutConstantSpeed) {
    for (bool constant : {false, true}) {
        PhysicsWorld w;
        floor(w);
        ramp(w, 30.0f, -1.0f, 8.0f);
        auto b = player(w, {0, 0, 0});
        b->floor_constant_speed = constant;
        // Walk onto the slope's middle, then measure one step.
        float measured = 0;
        for (int i = 0; i < 240; ++i) {
            walk_step(*b, {0, 0, -2.0f});
            if (b->position().z < -3.0f && b->position().z > -6.0f) measured = -b->real_velocity().z;
        }
        const float c30 = std::cos(glm::radians(30.0f));
        EXPECT_NEAR(measured, constant ? 2.0f * c30 : 2.0f * c30 * c30, 0.03f) << constant;
    }
}

TEST(CharacterBodySnap, SnappingShortensSmallDropsOnly) {
    // Frames spent off the floor walking over the edge of an upper floor.
    auto airborne = [](float drop, float snap) {
        PhysicsWorld w;
        box(w, {0, -0.5f, 2}, {4, 1, 4});            // upper floor to z = 0
        box(w, {0, -0.5f - drop, -4}, {4, 1, 8});    // lower floor beyond
        auto b = player(w, {0, 0, 1});
        b->floor_snap_length = snap;
        walk_step(*b, {0, 0, 0});
        int frames = 0;
        for (int i = 0; i < 60; ++i) {
            walk_step(*b, {0, 0, -3.1f});
            frames += !b->is_on_floor();
        }
        EXPECT_NEAR(b->position().y, -drop, 0.005f) << drop;
        return frames;
    };
    // The capsule rolls over the edge on the snap and drops only the last
    // part, where the edge's normal is past the floor angle.
    EXPECT_LT(airborne(0.2f, 0.35f), airborne(0.2f, 0.0f));
    EXPECT_LT(airborne(0.3f, 0.35f), airborne(0.3f, 0.0f));
    // A drop well past the snap length is a fall all the same.
    EXPECT_NEAR(airborne(1.0f, 0.35f), airborne(1.0f, 0.0f), 2);
    EXPECT_GE(airborne(1.0f, 0.35f), 15);
}

TEST(CharacterBodyJump, LeavesTheFloorHitsTheCeilingAndLands) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 2.2f, 0}, {4, 0.2f, 4});  // ceiling underside at 2.1
    auto b = player(w, {0, 0, 0});
    walk_step(*b, {0, 0, 0});
    b->velocity.y = 5.1f;
    walk_step(*b, {0, 0, 0});
    EXPECT_FALSE(b->is_on_floor());  // no snap while rising
    bool hit_ceiling = false;
    for (int i = 0; i < 60 && !b->is_on_floor(); ++i) {
        walk_step(*b, {0, 0, 0});
        if (b->is_on_ceiling()) {
            hit_ceiling = true;
            EXPECT_LE(b->velocity.y, 0.0f);  // the rise is stopped
            EXPECT_NEAR(b->position().y + H, 2.1f, 0.01f);
        }
    }
    EXPECT_TRUE(hit_ceiling);
    EXPECT_TRUE(b->is_on_floor());
    EXPECT_NEAR(b->position().y, 0.0f, 0.003f);
}

TEST(CharacterBodyTrialMove, TestMoveHasNoSideEffects) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 1.5f, -2.1f}, {10, 3, 0.2f});  // face at z = -2
    auto b = player(w, {0, 0, 0});
    walk_step(*b, {0, 0, 0});
    const glm::vec3 pos = b->position();
    const glm::vec3 vel = b->velocity;

    SlideCollision hit;
    EXPECT_TRUE(b->test_move(pos, {0, 0, -3}, &hit));
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-3f);
    EXPECT_FALSE(b->test_move(pos, {0, 0, -1.5f}));
    EXPECT_FALSE(b->test_move(pos, {3, 0, 0}));   // along the floor
    EXPECT_TRUE(b->test_move(pos, {0, -0.5f, 0}));  // into it
    EXPECT_TRUE(b->test_move({0, 0, -2.0f}, {1, 0, 0}));  // starting inside the wall
    EXPECT_EQ(b->position(), pos);
    EXPECT_EQ(b->velocity, vel);
    EXPECT_TRUE(b->is_on_floor());
    EXPECT_EQ(w.position(b->id()), pos + glm::vec3(0, H * 0.5f, 0));
}

TEST(CharacterBodyPlacement, TeleportedIntoABoxItIsPushedOutAndLeavesTheWorldWhenFreed) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 0.5f, 0}, {2, 1, 2});
    {
        auto b = player(w, {0, 0.8f, 0});  // feet 0.2 m inside the crate's top
        EXPECT_EQ(w.count_of(BodyKind::Kinematic), 1);
        for (int i = 0; i < 10; ++i) walk_step(*b, {0, 0, 0});
        EXPECT_NEAR(b->position().y, 1.0f, 0.005f);
        EXPECT_TRUE(b->is_on_floor());
    }
    EXPECT_EQ(w.count_of(BodyKind::Kinematic), 0);
    EXPECT_EQ(w.body_count(), 2);
}

TEST(CharacterBodySoak, LongRandomWalkInAClutteredRoomNeverSinksEscapesOrEndsInside) {
    PhysicsWorld w;
    floor(w);
    box(w, {0, 1.6f, -7.1f}, {14, 3.2f, 0.2f});
    box(w, {0, 1.6f, 7.1f}, {14, 3.2f, 0.2f});
    box(w, {-7.1f, 1.6f, 0}, {0.2f, 3.2f, 14});
    box(w, {7.1f, 1.6f, 0}, {0.2f, 3.2f, 14});
    for (int i = 0; i < 12; ++i) {
        const float a = i * 0.52f;
        box(w, {std::cos(a) * 4.5f, 0.4f, std::sin(a) * 4.5f}, {0.9f, 0.8f, 0.6f}, 1, 0, i * 17.0f);
    }
    for (int s = 0; s < 5; ++s) box(w, {-5.5f, 0.09f + 0.18f * s, -2.0f - 0.3f * s}, {1.5f, 0.18f, 0.3f});
    ramp(w, 25.0f, 3.0f, 3.0f, 2.0f);
    box(w, {2.5f, 1.3f, 5.0f}, {2, 0.2f, 2});  // a low slab to crouch under

    auto b = player(w, {-2, 0, 5});
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    glm::vec3 dir(1, 0, 0);
    CharacterBody::StepUp step;
    int on_floor = 0, climbed = 0;
    bool crouched = false;
    for (int i = 0; i < 12000; ++i) {
        if (i % 40 == 0) dir = glm::normalize(glm::vec3(u(rng), 0, u(rng)) + glm::vec3(1e-3f, 0, 0));
        const glm::vec3 hv = dir * 5.4f;
        walk_step_with_step_up(*b, hv, step);
        if (i % 97 == 0 && b->is_on_floor()) b->velocity.y = 5.1f;
        if (i % 150 == 0) {
            // Stand up only where there is room, as the crouch toggle would
            // need to; crouch whenever asked.
            if (!crouched) {
                b->set_capsule(R, 1.12f, 0.56f);
                crouched = true;
            } else if (!w.intersect_shape(*CollisionShape::capsule(R, H), b->position() + glm::vec3(0, H * 0.5f, 0),
                                          glm::quat(1, 0, 0, 0), [&] {
                                              QueryFilter f;
                                              f.mask = b->mask();
                                              return f;
                                          }())) {
                b->set_capsule(R, H, H * 0.5f);
                crouched = false;
            }
        }
        const glm::vec3 p = b->position();
        ASSERT_GE(p.y, -0.005f) << "step " << i;
        ASSERT_LT(std::abs(p.x), 7.0f - R + 0.01f) << "step " << i;
        ASSERT_LT(std::abs(p.z), 7.0f - R + 0.01f) << "step " << i;
        ASSERT_FALSE(b->overlaps_at(p)) << "step " << i << " at " << p.x << "," << p.y << "," << p.z;
        on_floor += b->is_on_floor();
        climbed += p.y > 0.3f;
    }
    EXPECT_GT(on_floor, 12000 / 2);  // it mostly walks
    EXPECT_GT(climbed, 100);         // and spends time on crates, stairs and the ramp
}
