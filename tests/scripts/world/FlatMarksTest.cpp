// What the flat view shows of the place and of the people in it: each 3D
// level looks at as much ground as its row of the scene table says, and
// every figure gets a ring round its feet, red for an enemy, at a size that
// reads on the smallest window however far the view is zoomed out.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/scene3d/Camera3D.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/Zombie.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/FlatMarks.h"
#include "tests/support/WorldRig.h"

namespace {

class FlatMarksTest : public WorldRig {};

}  // namespace

TEST_F(FlatMarksTest, EachPlaceFramesItsOwnGround) {
    struct Case {
        const char* path;
        float metres;
    };
    // The standard view for the rooms; more ground for the big places,
    // which at 11 m showed one shelf, or bare ground for minutes.
    const Case cases[] = {{"scenes/RigLevel", FPSPlayer::OVERHEAD_SIZE},
                          {"scenes/Prologue", FPSPlayer::OVERHEAD_SIZE},
                          {"scenes/Library", 20.0f},
                          {"scenes/Playground", 30.0f},
                          {"scenes/Finale", 16.0f}};
    for (const Case& c : cases) {
        RigLevel* level = add_level(std::make_unique<RigLevel>(
            [](RigLevel& l) { l.spawn_player({0.0f, 0.0f, 0.0f}, 0.0); }, c.path));
        frames(1);
        ASSERT_NE(level->player, nullptr);
        EXPECT_FLOAT_EQ(level->player->flat_view_size(), c.metres) << c.path;
        gs->set_mode(true);
        frames(2);
        const eng::Camera3D* cam = eng::Camera3D::current(tree.get());
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(cam->projection, eng::Camera3D::Projection::Orthographic);
        EXPECT_FLOAT_EQ(cam->size, c.metres) << c.path;
        // The player's own ring grows with a wider view.
        EXPECT_GE(level->player->marker->scale().x, 0.7f * c.metres / FPSPlayer::OVERHEAD_SIZE - 1e-4f) << c.path;
        gs->set_mode(false);
        frames(1);
        level->queue_free();
        frames(1);
    }
}

TEST_F(FlatMarksTest, FiguresAreRingedRedForEnemiesAndReadWhenSmall) {
    Zombie* zombie = nullptr;
    eng::Node3D *friend_fig = nullptr, *hidden_fig = nullptr;
    RigLevel* level = add_level(std::make_unique<RigLevel>(
        [&](RigLevel& l) {
            l.spawn_player({0.0f, 0.0f, 0.0f}, 0.0);
            friend_fig = Build::person(&l, {-2.0f, 0.0f, -2.0f}, eng::Color(0.3f, 0.3f, 0.4f, 1.0f),
                                       eng::Color(0.8f, 0.7f, 0.6f, 1.0f));
            hidden_fig = Build::person(&l, {2.0f, 0.0f, -2.0f}, eng::Color(0.3f, 0.3f, 0.4f, 1.0f),
                                       eng::Color(0.8f, 0.7f, 0.6f, 1.0f));
            hidden_fig->hide();
            auto z = std::make_unique<Zombie>();
            z->low_detail = true;
            zombie = l.add_child(std::move(z));
            zombie->setup(l.player, {1.0f, 0.0f, -4.0f}, {-20.0f, -20.0f, 40.0f, 40.0f});
            zombie->active = false;
        },
        "scenes/Playground"));
    frames(2);
    ASSERT_NE(level->flat_marks, nullptr);
    const glm::vec2 small(960, 540);
    EXPECT_TRUE(level->flat_marks->layout(small).empty()) << "the 3D view marks nothing";

    gs->set_mode(true);
    frames(2);
    std::vector<FlatMarks::Mark> marks = level->flat_marks->layout(small);
    // The player has its own ring; a hidden figure is not marked.
    ASSERT_EQ(marks.size(), 2u);
    const eng::Camera3D* cam = eng::Camera3D::current(tree.get());
    ASSERT_NE(cam, nullptr);
    int enemies = 0;
    for (const FlatMarks::Mark& m : marks) {
        const glm::vec3 feet = m.enemy ? zombie->global_position() : friend_fig->global_position();
        EXPECT_LT(glm::distance(m.centre, cam->unproject_position(feet, small)), 0.5f);
        // 30 m of ground on 540 px: a figure's 0.42 m is 7.6 px; the ring keeps 10.
        EXPECT_GE(m.radius, FlatMarks::MIN_RADIUS * 0.75f - 1e-3f);
        enemies += m.enemy;
    }
    EXPECT_EQ(enemies, 1);

    // A dying zombie is no longer marked.
    zombie->hit(100000, glm::vec3(0.0f, 0.0f, 1.0f));
    frames(1);
    marks = level->flat_marks->layout(small);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_FALSE(marks[0].enemy);
}
