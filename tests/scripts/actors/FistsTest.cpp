// The fists, the drinking pose and the item in hand, on the game's own
// arms model: punches and their cooldown, the drink with and without the
// rifle drawn, the can's lift, the cancel while running, and what the free
// hand holds.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "scripts/actors/HeldItemView.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/WorldRig.h"

namespace {

// Whether a mesh under `n` draws a surface with the named material.
bool has_material(const eng::Node* n, const std::string& name) {
    if (auto* mi = dynamic_cast<const eng::MeshInstance3D*>(n); mi && mi->mesh)
        for (int s = 0; s < mi->mesh->surface_count(); ++s)
            if (auto m = mi->mesh->surface_material(s); m && m->name == name) return true;
    for (const eng::NodePtr& c : n->children())
        if (has_material(c.get(), name)) return true;
    return false;
}

}  // namespace

class FistsTest : public ModelWorldRig {
protected:
    FPSPlayer* start() {
        level = add_level([](RigLevel& l) {
            Build::collider(&l, {40.0f, 0.2f, 40.0f}, {0.0f, -0.1f, 0.0f});
            l.spawn_player(glm::vec3(0.0f));
        });
        p = level->player;
        p->gun_enabled = true;
        frames(3);
        return p;
    }
    // The rifle drawn and then put away: the fists come out.
    void fists_out() {
        p->show_gun(true);
        seconds(0.8);
        p->show_gun(false);
        seconds(0.8);
        ASSERT_TRUE(p->is_fist_out());
    }
    RigLevel* level = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(FistsTest, PunchesAlternateAndWaitOutTheirCooldown) {
    start();
    ASSERT_NE(p->fists(), nullptr);
    EXPECT_FALSE(p->is_fist_out()) << "hidden until a holster ends";
    fists_out();
    EXPECT_TRUE(p->is_melee());
    ASSERT_TRUE(p->fire());
    EXPECT_EQ(p->_fist_side, 1) << "the right fist first";
    EXPECT_EQ(p->gun_damage, 24);
    EXPECT_DOUBLE_EQ(p->gun_range, 1.8);
    EXPECT_FALSE(p->fire());
    seconds(0.6);
    EXPECT_FALSE(p->fire()) << "0.62 s apart at least";
    seconds(0.05);
    EXPECT_TRUE(p->fire());
    EXPECT_EQ(p->_fist_side, 2);
    EXPECT_FALSE(p->reload()) << "fists do not reload";
    // A draw hides the fists again.
    p->show_gun(true);
    EXPECT_FALSE(p->is_fist_out());
}

TEST_F(FistsTest, ADrinkWithTheRifleDrawnHolstersItAndDrawsItAgain) {
    start();
    p->show_gun(true);
    seconds(0.8);
    p->drink_begin();
    EXPECT_TRUE(p->is_drinking());
    EXPECT_EQ(p->gun_state(), "holstering");
    EXPECT_TRUE(p->is_fist_out());
    ASSERT_NE(p->drink_can(), nullptr);
    EXPECT_FALSE(p->fire()) << "no punch while drinking";
    // The can rises over the first 22 % and comes down over the last 22 %.
    const struct {
        double k, lift;
    } lifts[] = {{0.0, 0.0}, {0.11, 0.5}, {0.5, 1.0}, {0.89, 0.5}, {1.0, 0.0}};
    for (const auto& l : lifts) {
        p->drink_set(l.k);
        EXPECT_NEAR(p->_drink_lift, l.lift, 1e-9) << "k " << l.k;
    }
    // The solved pose brings the hand toward the mouth.
    EXPECT_FALSE(p->_drink_joints.empty());
    p->drink_set(0.5);
    frames(2);
    // Fully up, the can's top is at the mouth and the can leans back to the
    // lips, its bottom raised ahead (it once hung upside down under the hand).
    {
        const glm::mat4 to_cam = glm::inverse(p->camera->global_transform());
        const glm::mat4 can = to_cam * p->drink_can()->global_transform();
        const glm::vec3 up = glm::normalize(glm::vec3(can[1]));
        const glm::vec3 top = glm::vec3(can[3]) + Build::PEPSI_HEIGHT * up;
        EXPECT_LT(glm::distance(top, FPSPlayer::_DRINK_MOUTH), 0.07f);
        EXPECT_GT(up.z, 0.7f) << "the top toward the player";
        EXPECT_LT(glm::vec3(can[3]).z, top.z) << "the bottom further out than the top";
        EXPECT_GT(glm::vec3(can[3]).y, top.y) << "and raised above it";
    }
    ASSERT_NE(p->drink_can()->parent()->find_child("DrinkLight", false), nullptr) << "a light for its near side";
    p->drink_end();
    EXPECT_FALSE(p->is_drinking());
    EXPECT_EQ(p->drink_can(), nullptr);
    EXPECT_EQ(p->gun_state(), "drawing") << "the rifle comes back";
    EXPECT_FALSE(p->is_fist_out());
}

TEST_F(FistsTest, ADrinkWithoutTheRifleLeavesTheFistsOutAndRunningCancelsIt) {
    start();
    p->drink_begin();
    EXPECT_TRUE(p->is_fist_out());
    int cancels = 0;
    p->drink_cancelled.connect([&cancels] { ++cancels; });
    frames(3);
    EXPECT_EQ(cancels, 0);
    stick({0.0f, -1.0f}, 2.0f);
    frames(4);
    EXPECT_EQ(cancels, 4) << "every frame the run holds";
    release();
    p->drink_end();
    EXPECT_TRUE(p->is_fist_out());
    EXPECT_EQ(p->gun_state(), "hidden");
}

TEST_F(FistsTest, ASwapInTheMiddleOfADrinkLeavesNoCanBehind) {
    start();
    p->drink_begin();
    p->drink_set(0.5);
    frames(2);
    ASSERT_NE(p->drink_can(), nullptr);
    // The knife comes in: the old fists, and the can on them, go.
    p->equip_weapon("knife");
    EXPECT_EQ(p->drink_can(), nullptr);
    frames(3);
    p->drink_set(0.9);
    frames(2);
    p->drink_end();
    EXPECT_FALSE(p->is_drinking());
}

TEST_F(FistsTest, TheFreeHandHoldsWhatTheBarChoseUnlessTheFistsOrTheRifleAreOut) {
    start();
    HeldItemView* view = p->held_item_view;
    ASSERT_NE(view, nullptr);
    p->show_held_item("roomcard");
    frames(1);
    EXPECT_FALSE(view->visible()) << "a room card is never held";
    // The torch and the ammunition have no model: boxes at their own size.
    p->show_held_item("torch");
    frames(1);
    ASSERT_TRUE(view->visible());
    ASSERT_NE(view->holder(), nullptr);
    auto* torch = dynamic_cast<eng::MeshInstance3D*>(view->holder()->find_child("TorchBody", false));
    ASSERT_NE(torch, nullptr);
    const eng::Aabb b = torch->mesh->bounds();
    EXPECT_NEAR(b.max.y - b.min.y, 0.2f, 1e-4f) << "a torch 20 cm long";
    EXPECT_FLOAT_EQ(view->holder()->scale().x, 1.0f);
    p->show_held_item("ammo");
    frames(1);
    auto* ammo = dynamic_cast<eng::MeshInstance3D*>(view->holder()->find_child("AmmoBox", false));
    ASSERT_NE(ammo, nullptr);
    EXPECT_NEAR(ammo->mesh->bounds().max.z - ammo->mesh->bounds().min.z, 0.1f, 1e-4f);
    // The map is a folded paper sheet of its own; the rule book lies open,
    // its pages up, not a closed book showing only its cover.
    p->show_held_item("map");
    frames(1);
    EXPECT_EQ(view->current_id, "map");
    EXPECT_TRUE(has_material(view->holder(), "map_paper"));
    p->show_held_item("rules");
    frames(1);
    EXPECT_TRUE(has_material(view->holder(), "rules_paper"));
    EXPECT_TRUE(has_material(view->holder(), "rules_cover"));
    EXPECT_FALSE(has_material(view->holder(), "book_cover"));
    p->show_held_item("map");
    frames(1);
    // With the fists out, nothing is in hand.
    p->show_gun(true);
    frames(1);
    EXPECT_FALSE(view->visible());
    seconds(0.8);
    p->show_gun(false);
    seconds(0.8);
    ASSERT_TRUE(p->is_fist_out());
    p->show_held_item("map");
    frames(1);
    EXPECT_FALSE(view->visible());
}

TEST_F(FistsTest, TheHeldItemBobsOnceAFrameWhenTheBarTicksIt) {
    start();
    HeldItemView* view = p->held_item_view;
    p->show_held_item("ammo");
    frames(1);
    // The overlay ticks it every frame; the view's own step stays out.
    view->bob_amp = 0.01;
    for (int i = 0; i < 10; ++i) {
        const double before = view->bob_t;
        frames(1);
        EXPECT_NEAR(view->bob_t - before, 4.6 / 60.0, 1e-6) << "frame " << i;
    }
    // Without the overlay's tick the view keeps its own bob.
    hud->unbind_world();
    view->bob_amp = 0.01;
    const double before = view->bob_t;
    frames(3);
    // (The first frame after the last tick still counts as ticked.)
    EXPECT_NEAR(view->bob_t - before, 2 * 4.6 / 60.0, 1e-6);
}
