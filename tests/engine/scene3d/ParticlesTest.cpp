// CPU particles: repeatable per seed, even emission over a cycle, one-shot
// bursts, gravity, and the count retuned at run time.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/render/RenderList.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "engine/scene3d/SceneGather.h"

using namespace eng;

namespace {
ParticleEmitter rain_like(uint64_t seed) {
    ParticleEmitter e;
    e.set_amount(220);
    e.lifetime = 0.7f;
    e.emission_box_extents = {5, 0.5f, 5};
    e.direction = {0.25f, -1, 0};
    e.spread = 6;
    e.velocity_min = 9;
    e.velocity_max = 13;
    e.gravity = {0, -6, 0};
    e.scale_min = 0.6f;
    e.scale_max = 1.0f;
    e.set_seed(seed);
    return e;
}
}  // namespace

TEST(ParticlesTest, SameSeedSameParticles) {
    ParticleEmitter a = rain_like(2019), b = rain_like(2019), c = rain_like(7);
    const glm::mat4 at(1.0f);
    for (int i = 0; i < 90; ++i) {
        a.step(1.0 / 60.0, at);
        b.step(1.0 / 60.0, at);
        c.step(1.0 / 60.0, at);
    }
    bool differs = false;
    for (size_t i = 0; i < a.particles().size(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].scale, b.particles()[i].scale);
        differs |= a.particles()[i].position != c.particles()[i].position;
    }
    EXPECT_TRUE(differs);
    // restart() replays the same sequence.
    const glm::vec3 first = a.particles()[0].position;
    a.restart();
    for (int i = 0; i < 90; ++i) a.step(1.0 / 60.0, at);
    EXPECT_EQ(a.particles()[0].position, first);
}

TEST(ParticlesTest, StreamEmitsEvenlyWithinItsRanges) {
    ParticleEmitter e = rain_like(1);
    const glm::mat4 at(1.0f);
    // Half a cycle: about half of them are out.
    for (int i = 0; i < 21; ++i) e.step(1.0 / 60.0, at);
    EXPECT_NEAR(e.alive_count(), 110, 8);
    // After a full cycle and more, all are alive at any moment of a steady stream.
    for (int i = 0; i < 60; ++i) e.step(1.0 / 60.0, at);
    EXPECT_GE(e.alive_count(), 215);
    for (const auto& p : e.particles()) {
        if (!p.alive) continue;
        EXPECT_GE(p.scale, 0.6f);
        EXPECT_LE(p.scale, 1.0f);
        EXPECT_LT(p.velocity.y, 0.0f);  // falling
        EXPECT_GT(p.velocity.x, 0.0f);  // slanted toward +x
    }
}

TEST(ParticlesTest, OneShotBurstEndsAndSignalsOnce) {
    SceneTree tree;
    auto* p = tree.root()->make_child<CPUParticles3D>("burst");
    p->emitter.one_shot = true;
    p->emitter.explosiveness = 1;
    p->emitter.lifetime = 0.5f;
    p->emitter.velocity_min = p->emitter.velocity_max = 2;
    p->emitter.direction = {0, 1, 0};
    p->emitter.spread = 0;
    p->emitter.gravity = {0, -10, 0};
    p->set_amount(30);
    p->set_position({0, 1, 0});
    int finished = 0;
    p->finished.connect([&] { ++finished; });
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->emitter.alive_count(), 30);  // all at once
    // Born at the emitter (in world space), moving up.
    for (const auto& q : p->emitter.particles()) {
        EXPECT_NEAR(q.position.y, 1.0f, 1e-5f);
        EXPECT_NEAR(q.velocity.y, 2.0f, 1e-4f);
    }
    tree.advance_time(1.0);
    EXPECT_EQ(p->emitter.alive_count(), 0);
    EXPECT_FALSE(p->emitting());
    EXPECT_EQ(finished, 1);
    p->restart();
    tree.step(1.0 / 60.0);
    EXPECT_EQ(p->emitter.alive_count(), 30);
}

TEST(ParticlesTest, AmountRetunedAtRunTimeAndDrawnAsOneBatch) {
    Node3D world("world");
    auto* cam = world.make_child<Camera3D>("cam");
    cam->set_position({0, 0, 10});
    auto* rain = world.make_child<CPUParticles3D>("rain");
    auto m = std::make_shared<Material>();
    m->unshaded = true;
    m->alpha_blend = true;
    rain->mesh = PrimitiveMesh::box({0.012f, 0.4f, 0.012f}, m);
    rain->emitter = rain_like(3);
    for (int i = 0; i < 60; ++i) rain->process(1.0 / 60.0);
    rain->set_amount(22);  // the lowest preset
    EXPECT_EQ(rain->amount(), 22);
    EXPECT_EQ(rain->emitter.alive_count(), 0);  // starts over
    for (int i = 0; i < 60; ++i) rain->process(1.0 / 60.0);
    RenderList list;
    SceneGather::gather(&world, *cam, {1280, 720}, list);
    list.prepare();
    EXPECT_EQ(list.item_count(), rain->emitter.alive_count());
    // Sorted back to front, but one mesh and one material: consecutive runs merge.
    EXPECT_LE(list.transparent_batches().size(), 1u);
}
