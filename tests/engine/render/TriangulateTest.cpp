#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Triangulate.h"

using namespace eng;

namespace {
float tri_area(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// The triangles cover the polygon exactly when they all turn the polygon's
// way and their areas add up to its area.
void expect_exact_cover(const std::vector<glm::vec2>& pts, const char* what) {
    std::vector<uint32_t> idx;
    EXPECT_TRUE(triangulate(pts, idx)) << what;
    ASSERT_EQ(idx.size() % 3, 0u);
    const float area = signed_area(pts);
    float sum = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        ASSERT_LT(idx[i + 2], pts.size());
        const float a = tri_area(pts[idx[i]], pts[idx[i + 1]], pts[idx[i + 2]]);
        EXPECT_GE(a * (area > 0 ? 1 : -1), -1e-4f) << what << " triangle " << i / 3;
        sum += a;
    }
    EXPECT_NEAR(sum, area, std::fabs(area) * 1e-4f) << what;
}
}  // namespace

TEST(Triangulate, ConcaveShapesInBothWindings) {
    // The hurt arrow: an arrowhead with a notch at its back.
    std::vector<glm::vec2> arrow = {{0, -30}, {24, 16}, {0, 4}, {-24, 16}};
    expect_exact_cover(arrow, "arrow");
    std::vector<glm::vec2> reversed(arrow.rbegin(), arrow.rend());
    expect_exact_cover(reversed, "arrow reversed");
    // A "C" shape whose inner vertices sit inside the hull.
    std::vector<glm::vec2> c = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {30, 20}, {30, 30}, {0, 30}};
    expect_exact_cover(c, "C");
    // A star: every other vertex is reflex.
    std::vector<glm::vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * 3.14159265f / 5.0f, r = i % 2 ? 12.0f : 30.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    expect_exact_cover(star, "star");
    std::vector<uint32_t> idx;
    triangulate(star, idx);
    EXPECT_EQ(idx.size(), 3u * 8u);  // n - 2 triangles
}

TEST(Triangulate, RepeatedAndStraightPointsAreTolerated) {
    expect_exact_cover({{0, 0}, {0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, "repeats and a straight run");
    std::vector<uint32_t> idx;
    EXPECT_FALSE(triangulate(std::vector<glm::vec2>{{0, 0}, {5, 5}, {10, 10}}, idx));  // no area
    EXPECT_FALSE(triangulate(std::vector<glm::vec2>{{0, 0}, {5, 5}}, idx));
    EXPECT_TRUE(idx.empty());
}

TEST(Triangulate, SelfIntersectingOutlineStillFillsSomething) {
    std::vector<uint32_t> idx;
    triangulate(std::vector<glm::vec2>{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-5, 5}}, idx);
    EXPECT_FALSE(idx.empty());
    EXPECT_EQ(idx.size() % 3, 0u);
}
