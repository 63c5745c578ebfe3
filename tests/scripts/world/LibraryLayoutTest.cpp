// The library's layout searches on small made-up floors: a height-field
// probe stands in for the building, so each rule (steps, drops, head room,
// the spur trim, the clearance footprints, the spot, alcove and patrol
// searches, the pop budget) shows on a floor built to test it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "scripts/world/LibraryLayout.h"

namespace {

using Cell = LibraryLayout::Cell;
constexpr float F = LibraryLayout::FLOOR_Y;

// Vertical rays only: a floor height per point (NaN for none) and solid
// blocks whose top and bottom faces a ray meets, as a closed mesh would.
class HeightFieldProbe : public LibraryProbe {
public:
    struct Block {
        float x0, z0, x1, z1, y0, y1;
    };
    std::function<float(float, float)> floor = [](float, float) { return F; };
    std::vector<Block> blocks;

    LibraryProbeHit cast(const glm::vec3& from, const glm::vec3& to) const override {
        LibraryProbeHit best;
        float best_d = std::numeric_limits<float>::infinity();
        auto consider = [&](float y) {
            if (std::isnan(y)) return;
            const float lo = std::min(from.y, to.y), hi = std::max(from.y, to.y);
            if (y < lo || y > hi) return;
            const float d = std::fabs(y - from.y);
            if (d < best_d) {
                best_d = d;
                best = {true, {from.x, y, from.z}, {0, from.y > to.y ? 1.0f : -1.0f, 0}};
            }
        };
        consider(floor(from.x, from.z));
        for (const Block& b : blocks) {
            if (from.x < b.x0 || from.x > b.x1 || from.z < b.z0 || from.z > b.z1) continue;
            consider(b.y0);
            consider(b.y1);
            // Tall solids carry an inner face a metre up, as the building's do.
            if (b.y1 - b.y0 > 1.6f) consider(b.y0 + 1.0f);
        }
        ++casts;
        return best;
    }
    mutable int casts = 0;
};

// A rectangular floor at FLOOR_Y over x0..x1, z0..z1 (inclusive, metres), nothing elsewhere.
std::function<float(float, float)> rect_floor(float x0, float z0, float x1, float z1, float y = F) {
    return [=](float x, float z) {
        return (x >= x0 - 0.5f && x <= x1 + 0.5f && z >= z0 - 0.5f && z <= z1 + 0.5f)
                   ? y
                   : std::numeric_limits<float>::quiet_NaN();
    };
}

struct Quiet {
    Quiet() { eng::Log::set_quiet(true); }
    ~Quiet() { eng::Log::set_quiet(false); }
};

bool has_floor_cell(const LibraryLayout& l, int x, int z) {
    for (const Cell& c : l._floor_cells)
        if (c.x == x && c.z == z) return true;
    return false;
}

}  // namespace

TEST(LibraryLayout, NoGroundUnderSpawnLeavesEveryFallback) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = [](float, float) { return std::numeric_limits<float>::quiet_NaN(); };
    LibraryLayout lay(probe);
    lay.set_gate(glm::vec3(-2, F, 10.5f));
    EXPECT_EQ(lay._compute_walkable(), 0);
    EXPECT_TRUE(lay._floor_cells.empty());
    EXPECT_EQ(lay._walk_rect, eng::Rect2(-46, -30, 56, 40));
    EXPECT_EQ(lay._find_spot({-60, F, 20}, 0, 4), glm::vec3(-44, F, 8));
    EXPECT_TRUE(lay._spread_spots(3).empty());
    const auto books = lay.book_places();
    ASSERT_EQ(books.size(), 4u);
    EXPECT_EQ(books[0], LibraryLayout::SPAWN + glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(books[1], LibraryLayout::SPAWN + glm::vec3(1.0f, 0, 0));
    EXPECT_EQ(books[2], LibraryLayout::SPAWN + glm::vec3(1.5f, 0, 0));
    EXPECT_EQ(lay._find_alcove_spot(), glm::vec3(-18, F, -27));
    EXPECT_EQ(lay._spawn_entry(), LibraryLayout::SPAWN);
    eng::Rng rng(1);
    EXPECT_EQ(lay._patrol_route(rng).size(), 8u);
}

TEST(LibraryLayout, StepsDropsAndHeadRoomDecideWhatIsWalkable) {
    Quiet q;
    // A strip along +x from SPAWN; each case changes the floor from x = 2 on.
    struct Case {
        const char* what;
        std::function<float(float, float)> floor;
        std::vector<HeightFieldProbe::Block> blocks;
        bool reaches_far_end;
    };
    const auto strip = [](std::function<float(float)> h) {
        return [h](float x, float z) {
            return (z >= 7.5f && z <= 8.5f && x >= -2.5f && x <= 8.5f) ? h(x) : std::numeric_limits<float>::quiet_NaN();
        };
    };
    const std::vector<Case> cases = {
        {"a 0.6 m step up", strip([](float x) { return x > 1.5f ? F + 0.6f : F; }), {}, true},
        {"a 0.7 m step up", strip([](float x) { return x > 1.5f ? F + 0.7f : F; }),
         {{1.5f, 7.4f, 8.6f, 8.6f, F, F + 0.7f}}, false},
        {"a 0.8 m ramp down", strip([](float x) { return x > 1.5f ? F - 0.8f * std::min(1.0f, x - 1.5f) : F; }), {},
         true},
        {"a 0.8 m ledge down", strip([](float x) { return x > 1.5f ? F - 0.8f : F; }), {}, false},
        {"a 1.7 m ceiling", strip([](float) { return F; }), {{1.5f, 7.4f, 8.6f, 8.6f, F + 1.7f, F + 1.9f}}, false},
        {"a 1.9 m ceiling", strip([](float) { return F; }), {{1.5f, 7.4f, 8.6f, 8.6f, F + 1.9f, F + 2.1f}}, true},
    };
    for (const Case& c : cases) {
        HeightFieldProbe probe;
        probe.floor = c.floor;
        probe.blocks = c.blocks;
        LibraryLayout lay(probe);
        lay._compute_walkable();
        EXPECT_EQ(lay.in_walk({8, 8}), c.reaches_far_end) << c.what;
        EXPECT_TRUE(lay.in_walk({-2, 8})) << c.what;
    }
}

TEST(LibraryLayout, SpurTrimCutsOnlyASmallFarEndAtTheFirstWideGap) {
    Quiet q;
    // The main floor x -46..10 (z 7..9); a low walkway (1.5 m under the
    // reading floor) to a far landing; the landing is what the trim may cut.
    struct Case {
        const char* what;
        float spur_x0, spur_x1;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"a 4 m landing 11 m beyond", 25, 28, true},
        {"a landing whose gap is exactly 8 m (not more)", 22, 25, false},
        {"a landing too large to be a spur", 25, 45, false},
    };
    for (const Case& c : cases) {
        HeightFieldProbe probe;
        probe.floor = [&](float x, float z) {
            if (z < 6.5f || z > 9.5f) return std::numeric_limits<float>::quiet_NaN();
            if (x >= -46.5f && x <= 10.5f) return F;
            if (x >= c.spur_x0 - 0.5f && x <= c.spur_x1 + 0.5f) return F;
            if (x > 10.5f && x < c.spur_x0 - 0.5f) {
                // Ramps of 0.6 m a metre down to 1.8 m below and up again:
                // the two cells nearest each end stay within a metre of the floor.
                const float d = std::min(x - 10.5f, c.spur_x0 - 0.5f - x);
                return F - 1.8f * std::min(1.0f, d / 3.0f);
            }
            return std::numeric_limits<float>::quiet_NaN();
        };
        LibraryLayout lay(probe);
        lay._compute_walkable();
        EXPECT_EQ(!has_floor_cell(lay, int(c.spur_x0) + 1, 8), c.cut) << c.what;
        // The grid keeps the cut cells: the clearance test still counts them.
        EXPECT_TRUE(lay._clear(c.spur_x0 + 1, 8, 0.9f)) << c.what;
        EXPECT_FLOAT_EQ(lay._walk_rect.x, -46.0f) << c.what;
        if (c.cut) {
            EXPECT_FLOAT_EQ(lay._walk_rect.w, 59.0f) << c.what;  // -46..12 kept
        }
        EXPECT_FLOAT_EQ(lay._floor_rect.x + lay._floor_rect.w, c.spur_x1) << c.what;
    }
}

TEST(LibraryLayout, OnlyTheFirstWideGapIsExamined) {
    Quiet q;
    // Floor islands at x -46..-30 and 0..10 (big) and 28..29 (tiny), joined
    // by walkways 1.2 m lower: the first wide gap (-30 -> 0) cuts nothing,
    // and the second, which would cut the tiny far end, is never looked at.
    HeightFieldProbe probe;
    probe.floor = [](float x, float z) {
        if (z < 7.5f || z > 8.5f) return std::numeric_limits<float>::quiet_NaN();
        auto low = [](float x, float a, float b) {
            const float d = std::min(x - a, b - x);
            return F - 1.2f * std::min(1.0f, d / 3.0f);
        };
        if (x > -29.5f && x < -0.5f) return low(x, -29.5f, -0.5f);
        if (x > 10.5f && x < 27.5f) return low(x, 10.5f, 27.5f);
        return (x >= -46.5f && x <= 29.5f) ? F : std::numeric_limits<float>::quiet_NaN();
    };
    LibraryLayout lay(probe);
    lay._compute_walkable();
    EXPECT_TRUE(has_floor_cell(lay, 29, 8));
    EXPECT_TRUE(has_floor_cell(lay, -46, 8));
}

TEST(LibraryLayout, ClearanceFootprintsGrowWithThePad) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = rect_floor(-10, 0, 10, 10);
    // A pillar at (1, 6) (a diagonal of (0, 5)) and one at (0, 3) (two below).
    probe.blocks = {{0.6f, 5.6f, 1.4f, 6.4f, F, F + 3.0f}, {-0.4f, 2.6f, 0.4f, 3.4f, F, F + 3.0f}};
    LibraryLayout lay(probe);
    lay._compute_walkable();
    EXPECT_FALSE(lay.in_walk({1, 6}));
    EXPECT_TRUE(lay._clear(0, 5, 0.6f));    // the cell alone
    EXPECT_TRUE(lay._clear(0, 5, 0.9f));    // and its four sides
    EXPECT_FALSE(lay._clear(0, 5, 1.15f));  // the 3 x 3 block holds the pillar
    EXPECT_FALSE(lay._clear(0, 4, 0.9f));   // (0, 3) is below it
    EXPECT_TRUE(lay._clear(-0.4f, 5.4f, 0.9f));  // rounds to (0, 5)
    EXPECT_FALSE(lay._clear(0.5f, 5.5f, 0.6f));  // halves away from zero: (1, 6)
}

TEST(LibraryLayout, SpotSearchTakesTheNearestClearCellAndWidensItsPasses) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = rect_floor(-20, -10, 10, 10);
    // A wall of pillars along z = -4 with one-cell gaps: nothing on it is clear at 1.15.
    for (int x = -20; x <= 10; x += 2) probe.blocks.push_back({x - 0.4f, -4.4f, x + 0.4f, -3.6f, F, F + 3.0f});
    LibraryLayout lay(probe);
    lay._compute_walkable();
    const glm::vec3 s = lay._find_spot({-5, F, -4}, 0, 7);
    EXPECT_EQ(s.y, F);
    EXPECT_TRUE(lay._clear(s.x, s.z, 1.15f));
    EXPECT_NEAR(std::hypot(s.x + 5, s.z + 4), 2.0f, 1e-4f);
    // The gap cell itself is the only one within the ring and is clear only
    // for a lone cell: the third pass (any distance, half the pad) takes it.
    EXPECT_EQ(lay._find_spot({-5, F, -4}, 0.0f, 0.5f, 1.15f), glm::vec3(-5, F, -4));
    EXPECT_FALSE(lay._clear(-5, -4, 0.8625f));
}

TEST(LibraryLayout, CarvingAroundACarrelDoesNotMoveTheNext) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = rect_floor(-46, -30, 10, 10);
    LibraryLayout lay(probe);
    lay._compute_walkable();
    const auto carrels = lay.carrel_places();
    ASSERT_EQ(carrels.size(), 6u);
    for (size_t i = 0; i < carrels.size(); ++i) {
        const glm::vec2 seed = LibraryLayout::carrel_seeds()[i].seed;
        EXPECT_EQ(carrels[i], glm::vec3(seed.x, F, seed.y)) << i;  // open floor: the seed itself
    }
    // Two carrels whose seeds lie close share the place: the carving of the
    // first does not move the second.
    lay._carve_hide_spots({{0, F, 0}, {1, F, 0}});
    EXPECT_FALSE(lay.in_walk({-2, -2}));
    EXPECT_FALSE(lay.in_walk({3, 2}));
    EXPECT_TRUE(lay.in_walk({4, 0}));
    EXPECT_TRUE(lay.in_walk({0, 3}));
    for (const Cell& c : lay._floor_cells) EXPECT_TRUE(lay.in_walk(c));
}

TEST(LibraryLayout, AlcoveWantsOpenFloorAheadAndAWallBehind) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = rect_floor(-46, -30, 10, 10);
    // A wall along z = -16 for x -24..-20: the cell two in front of it, at the
    // same distance from the middle as an open cell elsewhere, must win.
    probe.blocks = {{-24.5f, -16.5f, -19.5f, -15.5f, F, F + 3.0f}};
    LibraryLayout lay(probe);
    lay._compute_walkable();
    EXPECT_EQ(lay._find_alcove_spot(), glm::vec3(-20, F, -14));
}

TEST(LibraryLayout, PatrolLatticeSpansTheFloorAndEntryPrefersTheDoorSide) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = rect_floor(-46, -30, 10, 10);
    LibraryLayout lay(probe);
    lay._compute_walkable();
    eng::Rng rng(3);
    const auto route = lay._patrol_route(rng);
    // 57 x 41 m: 6 x 4 lattice points, all found on open floor.
    ASSERT_EQ(route.size(), 24u);
    for (size_t i = 1; i < route.size(); ++i) EXPECT_GE(std::hypot(route[i].x - route[i - 1].x, route[i].z - route[i - 1].z), 2.0f);
    EXPECT_LT(route.front().x, -40.0f);
    EXPECT_LT(route.front().z, -20.0f);
    // Door by SPAWN: the entry is near SPAWN; door at the far corner: the mirror.
    lay.set_gate(glm::vec3(-2, F, 10.5f));
    EXPECT_LT(std::hypot(lay._spawn_entry().x + 2, lay._spawn_entry().z - 8), 1.5f);
    lay.set_gate(glm::vec3(-40, F, -31));
    const glm::vec3 far = lay._spawn_entry();
    EXPECT_LT(std::hypot(far.x + 34, far.z + 28), 4.5f);
}

TEST(LibraryLayout, FloodFillStopsAtItsPopBudget) {
    Quiet q;
    HeightFieldProbe probe;
    probe.floor = rect_floor(-200, -200, 200, 200);
    LibraryLayout lay(probe);
    EXPECT_EQ(lay._compute_walkable(), LibraryLayout::MAX_POPS);
    EXPECT_GT(lay.walk_cells().size(), size_t(LibraryLayout::MAX_POPS));
}
