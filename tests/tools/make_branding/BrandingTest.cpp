// The splash and icon rules: which pixels turn black, which white turns
// transparent, which square of the source is used, and a resampler that
// neither rings on flat colour nor darkens an outline next to clear pixels.
#include <gtest/gtest.h>

#include <string>

#include "support/FreshDir.h"
#include "tools/make_branding/Branding.h"
#include "tools/make_branding/Lanczos.h"

namespace {

uint8_t alpha_at(const eng::Image& img, int x, int y) { return uint8_t(img.get_rgba8(x, y) >> 24); }

// Paints rows of a fixture: '.' white, '#' dark, 'n' nearly white (209 in red).
eng::Image picture(const std::vector<std::string>& rows) {
    eng::Image img(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            if (c == '.') img.set_rgba8(x, y, 255, 255, 255);
            else if (c == 'n') img.set_rgba8(x, y, 209, 255, 255);
            else img.set_rgba8(x, y, 30, 20, 40);
        }
    return img;
}

}  // namespace

TEST(Branding, CrushTurnsOnlyNearBlackToOpaqueBlack) {
    eng::Image img(3, 1);
    img.set_rgba8(0, 0, 50, 50, 50, 128);
    img.set_rgba8(1, 0, 51, 0, 0, 255);
    img.set_rgba8(2, 0, 10, 200, 10, 255);
    Branding::crush_blacks(img);
    EXPECT_EQ(img.get_rgba8(0, 0), 0xff000000u);
    EXPECT_EQ(img.get_rgba8(1, 0), 0xff000033u);
    EXPECT_EQ(img.get_rgba8(2, 0) & 0xffffff, 0x0ac80au);
}

TEST(Branding, FloodClearsWhiteJoinedToTheBorderOnly) {
    // The eye (enclosed white) stays; the ground and the white line that
    // crosses the artwork from the border go.
    eng::Image img = picture({
        "..........",
        ".######...",
        ".#....#...",
        ".#.##.#...",
        ".######...",
        "........##",
        ".########.",
        "#..#######",
    });
    Branding::transparent_corners(img);
    EXPECT_EQ(alpha_at(img, 0, 0), 0);
    EXPECT_EQ(img.get_rgba8(9, 0), 0u) << "cleared to transparent black";
    EXPECT_EQ(alpha_at(img, 3, 2), 255) << "the enclosed eye stays white";
    EXPECT_EQ(alpha_at(img, 7, 5), 0) << "the white line reaching the border goes along its length";
    EXPECT_EQ(alpha_at(img, 1, 7), 0) << "white on the bottom border goes";
    EXPECT_EQ(alpha_at(img, 1, 1), 255);
    // A border pixel at 209 is not near-white: it stays and closes off the white behind it.
    eng::Image gate = picture({"#n#", "#.#", "###"});
    Branding::transparent_corners(gate);
    EXPECT_EQ(alpha_at(gate, 1, 0), 255);
    EXPECT_EQ(alpha_at(gate, 1, 1), 255);
    EXPECT_EQ(alpha_at(img, 1, 1), 255);
}

TEST(Branding, SplashUsesTheTopLeftSquare) {
    for (const auto& [w, h] : {std::pair{6, 4}, std::pair{4, 6}}) {
        eng::Image src(w, h, eng::Color(0, 0, 1, 1));
        src.set_rgba8(0, 0, 255, 0, 0);
        src.set_rgba8(w - 1, h - 1, 0, 255, 0);
        const eng::Image sq = Branding::top_left_square(src);
        EXPECT_EQ(sq.width(), 4);
        EXPECT_EQ(sq.height(), 4);
        EXPECT_EQ(sq.get_rgba8(0, 0), 0xff0000ffu);
        EXPECT_EQ(sq.get_rgba8(3, 3), 0xffff0000u) << "the far corner lies outside the square";
    }
}

TEST(Lanczos, FlatColourStaysFlatAndClearPixelsDoNotDarkenTheEdge) {
    const eng::Image flat(37, 23, eng::Color(0.2f, 0.6f, 0.8f, 1));
    for (const auto& [w, h] : {std::pair{300, 100}, std::pair{5, 7}}) {
        const eng::Image out = Lanczos::resized(flat, w, h);
        ASSERT_EQ(out.width(), w);
        ASSERT_EQ(out.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(out.get_rgba8(x, y), flat.get_rgba8(0, 0)) << x << "," << y;
    }
    // Left half transparent black, right half opaque white: every pixel that
    // keeps some opacity stays white, not grey.
    eng::Image edge(16, 4, eng::Color(0, 0, 0, 0));
    edge.fill_rect(8, 0, 8, 4, eng::Color(1, 1, 1, 1));
    const eng::Image out = Lanczos::resized(edge, 7, 3);
    for (int x = 0; x < 7; ++x)
        if (alpha_at(out, x, 1) > 8) {
            EXPECT_GE(out.get_rgba8(x, 1) & 0xff, 250u) << x;
        }
    EXPECT_DOUBLE_EQ(Lanczos::kernel(0), 1.0);
    EXPECT_DOUBLE_EQ(Lanczos::kernel(3.0), 0.0);
}

TEST(Branding, AMissingSourceOrAnUnwritableFolderFails) {
    const std::string dir = fresh_dir("branding");
    EXPECT_FALSE(Branding::make_icons(dir + "/none.png", dir));
    EXPECT_FALSE(Branding::make_splash(dir + "/none.png", dir));
    eng::Image(8, 8, eng::Color(1, 1, 1, 1)).save_png(dir + "/icon.png");
    // A plain file where the output folder should be.
    eng::Image(1, 1).save_png(dir + "/blocked");
    EXPECT_FALSE(Branding::make_icons(dir + "/icon.png", dir + "/blocked"));
    EXPECT_TRUE(Branding::make_icons(dir + "/icon.png", dir + "/out"));
    const eng::Image fg = eng::Image::load(dir + "/out/assets/branding/icon_android_foreground.png");
    ASSERT_EQ(fg.width(), Branding::ANDROID);
    EXPECT_EQ(fg.get_rgba8(200, 200), 0u) << "an all-white source clears to nothing";
}
