// The loop's figures of the current scene, which the program prints on quit:
// frames count from the frame a scene is added in, and the worst frame and
// the rest only from the frame after it settled.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/os/App.h"

TEST(AppFrames, TheSceneFiguresStartWithItsFirstFrameAndTheWorstOnceItSettled) {
    eng::AppOptions options;
    options.quit_after_scene_frames = 3;
    eng::App app(options);
    eng::SceneTree tree;
    for (int i = 0; i < 4; ++i) app.run_frame(tree, 1.0 / 60.0);
    EXPECT_EQ(app.scene_frames().frames, 4);
    EXPECT_FALSE(app.scene_frames().settled);

    app.begin_scene();  // added during this frame: it is the scene's first
    app.run_frame(tree, 1.0 / 60.0);
    EXPECT_EQ(app.scene_frames().frames, 1);
    app.run_frame(tree, 1.0 / 60.0);
    app.scene_settled();
    app.run_frame(tree, 1.0 / 60.0);  // the frame that settled it still counts as loading
    EXPECT_EQ(app.scene_frames().settled_frames, 0);
    EXPECT_FALSE(tree.quit_requested());
    for (int i = 0; i < 3; ++i) app.run_frame(tree, 1.0 / 60.0);
    EXPECT_EQ(app.scene_frames().frames, 6);
    EXPECT_EQ(app.scene_frames().settled_frames, 3);
    EXPECT_TRUE(tree.quit_requested());  // three settled frames asked for

    const std::string line = app.frame_summary();
    EXPECT_EQ(line.rfind("frames=6 seconds=", 0), 0u) << line;
    EXPECT_NE(line.find(" fps="), std::string::npos);
    EXPECT_NE(line.find(" worst_ms="), std::string::npos);
    EXPECT_NE(app.frame_split().find("settled_frames=3 "), std::string::npos);
}

TEST(AppFrames, TheQuitAfterSceneFramesOptionIsRead) {
    EXPECT_EQ(eng::AppOptions::from_args({"--quit-after-scene-frames=90"}).quit_after_scene_frames, 90);
    EXPECT_EQ(eng::AppOptions::from_args({"--quit-after-scene-frames=-4"}).quit_after_scene_frames, 0);
}
