// The benchmark's level of 500 boxes and 40 lamps builds and prepares a
// frame with no GL context: few draws, few lights per object.
#include <gtest/gtest.h>

#include "bench/BoxLevel.h"
#include "engine/core/SceneTree.h"
#include "engine/os/GLContext.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/SceneRenderer.h"

using namespace eng;

TEST(BoxLevelTest, FiveHundredBoxesAndFortyLightsHeadless) {
    ASSERT_FALSE(GLContext::live());
    SceneTree tree;
    auto* world = tree.root()->make_child<Node3D>("level");
    Camera3D* cam = bench::build_box_level(world, 500, 40);
    EXPECT_TRUE(cam->is_current());
    // The whole frame: nothing is uploaded, nothing breaks.
    SceneRenderer::render_frame(tree, {1280, 720});
    const RenderList& list = SceneRenderer::last_list();
    EXPECT_EQ(list.item_count(), 501);
    EXPECT_GT(list.visible_count(), 50);
    EXPECT_LT(list.visible_count(), 501);
    // Eight colours of boxes (and the floor shares one): at most eight draws.
    EXPECT_LE(list.opaque_batches().size(), 8u);
    EXPECT_LE(int(list.frame_omni().size()), 40);
    // Lights are culled per object: no box is lit by more than a few lamps.
    int most = 0;
    for (const InstanceData& d : list.instances()) most = std::max(most, __builtin_popcount(d.omni_mask_lo) + __builtin_popcount(d.omni_mask_hi));
    EXPECT_LE(most, 40);
    int lit_boxes_max = 0;
    for (const auto& b : list.opaque_batches())
        for (int i = 0; i < b.count; ++i) {
            const InstanceData& d = list.instances()[size_t(b.first + i)];
            if (d.model[0][0] > 50) continue;  // the floor reaches everything
            lit_boxes_max = std::max(lit_boxes_max, __builtin_popcount(d.omni_mask_lo) + __builtin_popcount(d.omni_mask_hi));
        }
    EXPECT_LE(lit_boxes_max, 4);
    EXPECT_EQ(Renderer3D::get().stats().draw_calls, 0);
}
