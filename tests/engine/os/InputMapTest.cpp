/*
 * Binds keys to actions, feeds made-up key events and runs the app without a window to check input
 * matching, the polled direction and the run limits. Bindings live in one InputMap and held keys
 * in one Input, both shared by the whole process, so a test that uses them clears them at its
 * start and again at its end.
 */
#include <gtest/gtest.h>

#include "engine/os/App.h"
#include "engine/os/InputMap.h"
#include "engine/os/OS.h"

using namespace eng;

TEST(InputMap, EchoesNeverActAndKeysMatchByPosition) {
    InputMap& map = InputMap::get();
    map.clear();
    map.add_action("jump", 0.2f);
    map.action_add_key("jump", Key::Space);
    map.add_action("advance", 0.2f);
    map.action_add_key("advance", Key::Space);
    map.action_add_key("advance", Key::Enter);
    auto press = InputEvent::key_event(Key::Space, true);
    // The third argument marks a repeat; all else equals the press above, so only that flag can
    // explain the refusal.
    auto echo = InputEvent::key_event(Key::Space, true, true);
    EXPECT_TRUE(map.is_action_pressed(press, "jump"));
    EXPECT_TRUE(map.is_action_pressed(press, "advance"));
    EXPECT_FALSE(map.is_action_pressed(echo, "jump"));
    EXPECT_FALSE(map.is_action_pressed(InputEvent::key_event(Key::E, true), "jump"));
    EXPECT_TRUE(map.is_action_released(InputEvent::key_event(Key::Enter, false), "advance"));
    map.clear();
}

TEST(InputMap, PolledVectorIsCappedAtOne) {
    InputMap& map = InputMap::get();
    map.clear();
    const std::pair<const char*, Key> binds[] = {
        {"move_left", Key::A}, {"move_right", Key::D}, {"move_up", Key::W}, {"move_down", Key::S}};
    for (auto& [a, k] : binds) {
        map.add_action(a);
        map.action_add_key(a, k);
    }
    Input& in = Input::get();
    in.release_all();
    in.feed(InputEvent::key_event(Key::W, true));
    in.feed(InputEvent::key_event(Key::D, true));
    glm::vec2 v = in.get_vector("move_left", "move_right", "move_down", "move_up");
    // W and D together would give (1, 1), of length 1.41; the cap brings the squared length down
    // to 1.
    EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0f, 1e-5);
    in.release_all();
    map.clear();
}

TEST(App, ArgumentsAndHeadlessQuitAfter) {
    AppOptions o = AppOptions::from_args({"--headless", "--fixed-fps=60", "--quit-after=5", "--shots"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.fixed_fps, 60);
    EXPECT_DOUBLE_EQ(o.quit_after, 5.0);
    OS::set_command_line({"--headless", "--shots", "--out=/tmp/x.png"});
    EXPECT_TRUE(OS::has_user_arg("--shots"));
    // The flag is on the command line, but it is an engine option and so is hidden from the
    // program's own arguments.
    EXPECT_FALSE(OS::has_user_arg("--headless"));
    EXPECT_EQ(OS::user_arg_value("--out"), "/tmp/x.png");
    SceneTree tree;
    App app(o);
    EXPECT_EQ(app.run(tree), 0);
    EXPECT_NEAR(tree.time(), 5.0, 1e-6);
    // 5 seconds at a fixed 60 frames each.
    EXPECT_EQ(tree.frame(), 300);

    // A count of frames ends the run too, whichever limit comes first.
    AppOptions f = AppOptions::from_args({"--headless", "--fixed-fps=60", "--quit-after=5", "--quit-after-frames=7"});
    EXPECT_EQ(f.quit_after_frames, 7);
    SceneTree short_tree;
    App short_app(f);
    EXPECT_EQ(short_app.run(short_tree), 0);
    // 7 frames come well before the 300 that the time limit would allow.
    EXPECT_EQ(short_tree.frame(), 7);
}
