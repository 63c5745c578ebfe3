// The art-slot probe: what it says of each picture slot, its count lines,
// and how the first cutscene's first frame is drawn by a player of its own.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevProbes.h"
#include "scripts/dev/DevReport.h"
#include "tests/support/TreeFixture.h"

class DevProbesTest : public TreeFixture {
protected:
    void SetUp() override { set_up_tree("probes"); }
    static int count_prefix(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : DevReport::recorded()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    static bool has_line(const std::string& line) {
        for (const std::string& l : DevReport::recorded())
            if (l == line) return true;
        return false;
    }
};

TEST_F(DevProbesTest, ThePictureOfASlotIsAPlainFileDescribedBySizeAndTransparency) {
    const std::string base = dir + "/portrait";
    EXPECT_EQ(DevProbes::art_probe(base), "");
    // A folder of the slot's name is no picture.
    std::filesystem::create_directories(base + ".png");
    EXPECT_EQ(DevProbes::art_probe(base), "");
    std::filesystem::remove(base + ".png");
    eng::Image opaque(4, 3, eng::Color(0.2f, 0.3f, 0.4f, 1.0f));
    ASSERT_TRUE(opaque.save_png(base + ".png"));
    EXPECT_EQ(DevProbes::art_probe(base), base + ".png（4x3）");
    opaque.set_pixel(1, 1, eng::Color(0.2f, 0.3f, 0.4f, 0.5f));
    ASSERT_TRUE(opaque.save_png(base + ".png"));
    EXPECT_EQ(DevProbes::art_probe(base), base + ".png（4x3，带透明）");
    // A file that does not decode is found, with the remark.
    std::filesystem::remove(base + ".png");
    { std::FILE* f = std::fopen((base + ".jpg").c_str(), "wb"); std::fputs("not a picture", f); std::fclose(f); }
    EXPECT_EQ(DevProbes::art_probe(base), base + ".jpg（读不出来：文件损坏？）");
}

TEST_F(DevProbesTest, TheProbeListsEverySlotCountsThemAndPlaysTheFirstFrame) {
    DevHarness* h = tree->root()->make_child<DevHarness>();
    DevReport::clear();
    eng::Task<> run = DevProbes::art_slots(*h);
    for (int i = 0; i < 10 && !run.done(); ++i) frames(1);
    ASSERT_TRUE(run.done());
    // The project holds no picture yet: 8 portraits and 24 cutscene frames missing.
    EXPECT_TRUE(has_line("[ART] 已有 0 张："));
    EXPECT_TRUE(has_line("[ART] 还缺 32 张："));
    EXPECT_EQ(count_prefix("[ART]   缺  "), 32);
    EXPECT_TRUE(has_line("[ART]   缺  assets/art/portrait/xiaolong.png"));
    EXPECT_TRUE(has_line("[ART]   缺  assets/art/cg/end_loop/00.png"));
    EXPECT_TRUE(has_line("[ART] 插槽总数 32，命中 0"));
    EXPECT_TRUE(has_line("[ART] 渲染路径：第 1 格没有外挂图，会用代码画的背景"));
    EXPECT_TRUE(has_line("[ART] 全部 CG 规格应为 1280x720，头像为 640x640 透明底"));
    EXPECT_TRUE(h->is_finished());
}
