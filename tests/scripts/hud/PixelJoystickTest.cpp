// The on-screen stick: dead zone, the value capped at one radius, running
// from two radii upwards, the knob's limit circle, and the overlay's
// movement from the stick and the keys together.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "scripts/hud/HUD.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "tests/support/HudRig.h"

using eng::InputEvent;
using eng::Key;

TEST(PixelJoystick, PushesInRadii) {
    PixelJoystick stick;
    stick.set_size({420, 380});
    stick.run_threshold = 2.0f;
    const float r = stick.radius;
    const glm::vec2 c = stick.home();
    int changes = 0;
    stick.changed.connect([&](const glm::vec2&) { ++changes; });
    ASSERT_TRUE(stick._gui_input(InputEvent::touch(0, true, c)));
    EXPECT_TRUE(stick.is_active());
    EXPECT_EQ(changes, 1);

    struct Push {
        glm::vec2 dir;
        float radii;
        glm::vec2 value;
        float stretch;
        bool running;
    };
    const glm::vec2 up(0, -1), down(0, 1), right(1, 0);
    const Push pushes[] = {
        {up, 0.1f, {0, 0}, 0.0f, false},      // inside the dead zone
        {up, 1.5f, {0, -1}, 1.5f, false},     // capped value, not yet running
        {up, 2.0f, {0, -1}, 2.0f, true},      // two radii up runs
        {up, 2.5f, {0, -1}, 2.5f, true},
        {down, 2.0f, {0, 1}, 2.0f, false},    // only an upward push runs
        {right, 2.0f, {1, 0}, 2.0f, false},
    };
    for (const Push& p : pushes) {
        stick._update(c + p.dir * p.radii * r);
        EXPECT_NEAR(stick.value.x, p.value.x, 1e-5) << p.radii;
        EXPECT_NEAR(stick.value.y, p.value.y, 1e-5) << p.radii;
        EXPECT_NEAR(stick.stretch, p.stretch, 1e-5) << p.radii;
        EXPECT_EQ(stick.is_running(), p.running) << p.radii;
        EXPECT_LE(glm::length(stick.value), 1.0f + 1e-6f);
    }
    // Pushed 2.5 radii the knob sits on the two-radius circle; within it, at the pointer.
    stick._update(c + up * 2.5f * r);
    EXPECT_NEAR(glm::distance(stick.knob_position(), c), 2.0f * r, 1e-3);
    stick._update(c + right * 1.2f * r);
    EXPECT_NEAR(glm::distance(stick.knob_position(), c + right * 1.2f * r), 0.0f, 1e-3);

    // A release resets everything and says so.
    const int before = changes;
    stick.watch_input(InputEvent::touch(0, false, c));
    EXPECT_FALSE(stick.is_active());
    EXPECT_EQ(stick.value, glm::vec2(0.0f));
    EXPECT_EQ(stick.stretch, 0.0f);
    EXPECT_EQ(changes, before + 1);
    // Idle, the knob shows a value written from outside (tools walk this way).
    stick.value = glm::vec2(0.5f, 0.0f);
    EXPECT_EQ(stick.knob_position(), c + glm::vec2(0.5f * r, 0.0f));
    // Without a size the resting centre is the default one.
    PixelJoystick bare;
    EXPECT_EQ(bare.home(), glm::vec2(210, 190));
}

TEST(PixelJoystick, OverlayMovesFromStickAndKeysNeverFasterThanOne) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    PixelJoystick* stick = rig.hud->joystick;
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->run_threshold, 2.0f);
    const float r = stick->radius;
    const glm::vec2 at = stick->global_rect().center();
    rig.push(InputEvent::touch(0, true, at));
    // Up the screen is forward.
    rig.push(InputEvent::drag(0, at + glm::vec2(0, -1.5f * r), {0, -1.5f * r}));
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0, 1));
    EXPECT_FALSE(rig.hud->is_running());
    rig.hold(Key::W, true);
    EXPECT_NEAR(glm::length(rig.hud->get_move()), 1.0f, 1e-6);
    rig.hold(Key::D, true);
    EXPECT_NEAR(glm::length(rig.hud->get_move()), 1.0f, 1e-6);
    rig.hold(Key::D, false);
    rig.push(InputEvent::drag(0, at + glm::vec2(0, -2.0f * r), {0, -0.5f * r}));
    EXPECT_TRUE(rig.hud->is_running());
    EXPECT_NEAR(glm::length(rig.hud->get_move()), 1.0f, 1e-6);
    // The stick's drags never turn the view.
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
    rig.hold(Key::W, false);
    // A moment of play ending lets go of the stick.
    rig.hud->reset_transient();
    EXPECT_FALSE(stick->is_active());
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f));
    rig.push(InputEvent::touch(0, false, at));
}
