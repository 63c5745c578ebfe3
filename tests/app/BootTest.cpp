// Start-up puts the model loader in place for the props and figures.
#include <gtest/gtest.h>

#include "app/Boot.h"
#include "scripts/kit3d/Build.h"
#include "support/ModelFixtures.h"
#include "support/TreeFixture.h"

namespace {
class BootTest : public TreeFixture {
protected:
    void SetUp() override { set_up_tree("boot"); }
    void TearDown() override {
        // The loader is set on Build itself and not on the tree, so it would outlast this test; it
        // is cleared here for the tests that follow.
        Build::set_model_loader(nullptr);
        TreeFixture::TearDown();
    }
};
}  // namespace

TEST_F(BootTest, InstallsTheModelLoader) {
    const std::string path = fixtures::write_model(fixtures::small_rig(), "boot/rig/scene.gltf");
    // Cleared first, so that the load failing here and succeeding after Boot::start is start-up's
    // doing.
    Build::set_model_loader(nullptr);
    EXPECT_FALSE(Build::load_model(path));
    Boot::start(*tree, false);
    EXPECT_TRUE(Build::load_model(path));
    EXPECT_FALSE(Build::load_model(path + ".missing"));
}
