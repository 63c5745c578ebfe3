// The reach check on a small room: the floor a standing player walks to
// (round a table, up a low dais, never on to the table by its stool), and the
// entries no standing spot is offered: one above the height window on top
// of a cupboard, one that only a player standing on the table would reach.
#include <algorithm>

#include "scripts/dev/ReachCheck.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/WorldRig.h"

class ReachCheckTest : public WorldRig {};

TEST_F(ReachCheckTest, StandingSpotsAndTheEntriesNoneOfThemIsOffered) {
    eng::Node3D *clock = nullptr, *cupboard = nullptr, *table = nullptr;
    RigLevel* level = add_level([&](RigLevel& l) {
        Build::collider(&l, {10.0f, 0.2f, 10.0f}, {0.0f, -0.1f, 0.0f});
        Build::collider(&l, {2.0f, 0.8f, 1.2f}, {0.0f, 0.4f, 2.0f});      // the table
        Build::collider(&l, {0.36f, 0.42f, 0.36f}, {0.0f, 0.21f, 1.25f});  // a stool before it
        Build::collider(&l, {1.0f, 1.2f, 1.0f}, {3.5f, 0.6f, -3.5f});     // the cupboard
        Build::collider(&l, {1.4f, 0.4f, 1.4f}, {-3.0f, 0.2f, -3.0f});    // a low dais
        l.spawn_player({0.0f, 0.0f, -1.0f});
        clock = l.make_child<eng::Node3D>("Clock");
        clock->set_position({-4.6f, 2.2f, 0.0f});
        cupboard = l.make_child<eng::Node3D>("OnTop");
        cupboard->set_position({3.5f, 3.5f, -3.5f});
        table = l.make_child<eng::Node3D>("OverTable");
        table->set_position({0.0f, 3.05f, 2.0f});
        l.register_interact(clock, "钟", [] {}, {.dist = 2.4, .height = 0.0});
        l.register_interact(cupboard, "柜顶", [] {}, {.dist = 3.0, .height = 0.0});
        l.register_interact(table, "桌子上方", [] {}, {.dist = 2.4, .height = 0.0});
    });
    frames(3);
    const std::vector<glm::vec3> spots = ReachCheck::standing_spots(*level);
    ASSERT_GT(spots.size(), 500u);
    float highest = 0.0f;
    for (const glm::vec3& s : spots) highest = std::max(highest, s.y);
    EXPECT_NEAR(highest, 0.4f, 0.02f) << "up on the dais, never on the table or the cupboard";

    std::vector<std::string> missed;
    for (const ReachCheck::Miss& m : ReachCheck::unreached(*level, spots))
        missed.push_back(level->interactables[size_t(m.index)].prompt + (m.is_2d ? " 2D" : " 3D"));
    EXPECT_EQ(missed, (std::vector<std::string>{"柜顶 3D", "柜顶 2D", "桌子上方 3D", "桌子上方 2D"}));

    // A walk from the start round the table to its far side.
    const std::vector<glm::vec3> way = ReachCheck::route(spots, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 3.3f});
    ASSERT_GE(way.size(), 10u);
    for (const glm::vec3& w : way) EXPECT_FALSE(std::abs(w.x) < 1.0f && w.z > 1.4f && w.z < 2.6f) << "through the table";
}
