// View tags: what collect finds, how apply flips them with the view, what
// it leaves alone; ghost materials; the spirit figure and its behaviour.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "scripts/actors/Spirit3D.h"
#include "scripts/kit3d/Build.h"
#include "scripts/world/Vision.h"

using eng::Color;
using glm::vec3;

namespace {

// Each test builds its own tree, which owns every node made through it, so the raw pointers here
// stay usable until a node is freed or the test ends. The member order matters: level is
// initialised from tree, so tree has to be declared first.
class VisionTest : public ::testing::Test {
protected:
    eng::SceneTree tree;
    eng::Node3D* level = tree.root()->make_child<eng::Node3D>("Level");
};

}  // namespace

TEST_F(VisionTest, CollectFindsEveryTagDepthFirst) {
    // The starting node carries a tag too, which checks that collect looks at the node it is given
    // and not just at what lies below it.
    Vision::only_3d(level);
    auto* a = level->make_child<eng::Node3D>("A");
    auto* a1 = Vision::only_2d(a->make_child<eng::Node3D>("A1"));
    auto* b = level->make_child<eng::Node3D>("B");
    auto* b1 = b->make_child<eng::Node3D>("B1");
    // A string is no view by itself, yet the node still belongs in the list: collect goes by the
    // presence of the tag, and its value matters later, in apply.
    b1->set_meta(Vision::TAG, "both");
    auto* b2 = Vision::only_2d(b->make_child<eng::Node3D>("B2"));
    // A gets its tag after its child A1, so the expected order can come only from the tree and not
    // from the order of tagging.
    Vision::only_2d(a);

    auto items = Vision::collect(level);
    ASSERT_EQ(items.size(), 5u);
    // A parent comes before its children. B has no tag and is missing here, but the walk still
    // goes through it to reach B1 and B2.
    const eng::Node* want[] = {level, a, a1, b1, b2};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].get(), want[i]) << i;
    EXPECT_TRUE(Vision::collect(nullptr).empty());
    EXPECT_TRUE(Vision::collect(b1->make_child<eng::Node3D>("Plain")).empty());

    // A null node passes straight through both helpers, so they can wrap an expression that may
    // yield no node.
    EXPECT_EQ(Vision::only_2d<eng::Node3D>(nullptr), nullptr);
    EXPECT_EQ(Vision::only_3d<eng::Node3D>(nullptr), nullptr);
}

TEST_F(VisionTest, ApplyFlipsTaggedNodesWithTheView) {
    auto* flat = Vision::only_2d(level->make_child<eng::Node3D>("Flat"));
    auto* deep = Vision::only_3d(level->make_child<eng::Node3D>("Deep"));
    auto* odd = level->make_child<eng::Node3D>("Odd");
    odd->set_meta(Vision::TAG, 1);  // neither true nor false: both views
    auto* plain = level->make_child<eng::Node3D>("Plain");
    plain->hide();  // untagged: never touched

    auto items = Vision::collect(level);
    // Hidden by hand after collecting, so the first apply has to switch it on. A node that was
    // visible all along would pass even if apply skipped it.
    odd->hide();
    // The return to true at the end shows that the result depends on the view passed in and not on
    // what an earlier apply left behind.
    for (bool is_2d : {true, false, true}) {
        Vision::apply(items, is_2d);
        EXPECT_EQ(flat->visible(), is_2d);
        EXPECT_EQ(deep->visible(), !is_2d);
        EXPECT_TRUE(odd->visible());
        EXPECT_FALSE(plain->visible());
    }
    // Tags stay after apply.
    EXPECT_TRUE(flat->get_meta(Vision::TAG).as_bool());
    // The rule behind apply, asked directly: a tag that is not a bool shows in the 3D view, and an
    // empty variant shows in the 2D view.
    EXPECT_TRUE(Vision::shows(eng::Variant("yes"), false));
    EXPECT_TRUE(Vision::shows(eng::Variant(), true));
}

TEST_F(VisionTest, ApplySkipsFreedAndNonSpatialNodesAndLeavesParentsAlone) {
    auto* hidden_parent = level->make_child<eng::Node3D>("Closed");
    hidden_parent->hide();
    auto* inside = Vision::only_2d(hidden_parent->make_child<eng::Node3D>("Inside"));
    auto* gone = Vision::only_2d(level->make_child<eng::Node3D>("Gone"));
    auto* logic = level->make_child<eng::Node>("Logic");
    // A plain Node has no visibility to set. It is still collected for its tag, so apply has to
    // check the node's type before it shows or hides anything.
    logic->set_meta(Vision::TAG, true);

    auto items = Vision::collect(level);
    ASSERT_EQ(items.size(), 3u);
    gone->queue_free();
    // queue_free only marks the node, and the step carries it out. The entry then reads null but
    // keeps its slot, so the list stays at three and the indices of the others do not shift.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(items[1].get(), nullptr);

    Vision::apply(items, true);  // neither the freed nor the plain node trips it
    // apply sets the node's own flag only. Opening the hidden parent as well would reveal
    // everything else inside it.
    EXPECT_TRUE(inside->visible());
    EXPECT_FALSE(inside->is_visible_in_tree());  // a hidden parent still hides it
    EXPECT_FALSE(hidden_parent->visible());
}

TEST_F(VisionTest, GhostifyGivesEveryMeshItsOwnMaterial) {
    auto* group = level->make_child<eng::Node3D>("Ghost");
    const Color shared(0.4f, 0.4f, 0.45f);
    eng::MeshInstance3D* a = Build::box(group, vec3(1), vec3(0), shared);
    auto* sub = group->make_child<eng::Node3D>("Sub");
    eng::MeshInstance3D* b = Build::box(sub, vec3(1), vec3(0), shared);
    // A mesh instance without a mesh sits in the same group, so the walk in ghostify has to cope
    // with one.
    sub->make_child<eng::MeshInstance3D>("Empty");

    const Color tint(0.2f, 0.9f, 0.7f);
    Vision::ghostify(group, tint);
    ASSERT_NE(a->material_override, nullptr);
    ASSERT_NE(b->material_override, nullptr);
    // Two boxes of one colour start from the same shared material. Separate overrides mean that
    // changing one ghost part later leaves the other as it is.
    EXPECT_NE(a->material_override, b->material_override);
    const eng::Material& m = *a->material_override;
    // The tint gives only its red, green and blue: the albedo's alpha becomes 0.55 while the
    // emission keeps 1.0.
    EXPECT_EQ(m.albedo, Color(0.2f, 0.9f, 0.7f, 0.55f));
    EXPECT_TRUE(m.emission_enabled);
    EXPECT_EQ(m.emission, Color(0.2f, 0.9f, 0.7f, 1.0f));
    EXPECT_FLOAT_EQ(m.emission_energy, 1.6f);
    EXPECT_TRUE(m.alpha_blend);
    EXPECT_TRUE(m.unshaded);
    EXPECT_TRUE(m.cull_disabled);
    // The shared material the boxes were built with is untouched.
    EXPECT_EQ(Build::mat(shared)->albedo, shared);
    EXPECT_FALSE(Build::mat(shared)->emission_enabled);
    Vision::ghostify(nullptr);
}

TEST_F(VisionTest, SpiritFigure) {
    Spirit3D* s = Vision::spirit(level, vec3(2, 0, -3), 2.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Spirit");
    EXPECT_EQ(s->parent(), level);
    EXPECT_TRUE(s->get_meta(Vision::TAG).as_bool());
    EXPECT_EQ(s->position(), vec3(2, 0, -3));
    // The casts below are unchecked and rely on the child order, body first and head second, so a
    // wrong count has to end the test here.
    ASSERT_EQ(s->child_count(), 2);
    auto* body = static_cast<eng::MeshInstance3D*>(s->child(0));
    auto* head = static_cast<eng::MeshInstance3D*>(s->child(1));
    const eng::Aabb bb = body->world_bounds(), hb = head->world_bounds();
    // The spirit stands at height 0, so world heights are also heights above its feet. For the
    // argument 2.0 the body ends at 1.44, which is 0.72 of it, and the head is centred on 1.72,
    // which is 0.86 of it.
    EXPECT_NEAR(bb.min.y, 0.0f, 1e-4f);
    EXPECT_NEAR(bb.max.y, 1.44f, 1e-4f);
    EXPECT_NEAR(bb.size().x, 0.52f, 1e-3f);
    EXPECT_NEAR(hb.center().y, 1.72f, 1e-4f);
    EXPECT_NEAR(hb.size().y, 0.46f, 1e-4f);
    for (auto* m : {body, head}) {
        ASSERT_NE(m->material_override, nullptr);
        EXPECT_TRUE(m->material_override->alpha_blend);
    }

    // In the list the level collects, and only in 2D.
    auto items = Vision::collect(level);
    // The two meshes carry no tag of their own. Hiding the spirit is enough, since a hidden parent
    // hides its children.
    ASSERT_EQ(items.size(), 1u);
    Vision::apply(items, false);
    EXPECT_FALSE(s->visible());
}

TEST_F(VisionTest, SpiritBobsOnlyWhileShown) {
    Spirit3D* s = Vision::spirit(level, vec3(0, 1.5f, 0));
    EXPECT_FLOAT_EQ(s->rest_height(), 1.5f);
    tree.step(0.5);
    // The bob starts at phase 0 around the rest height: 0.5 s at rate 1.2 is 0.6 rad, its sine is
    // about 0.565, and 0.02 times that puts the spirit near 1.5113.
    EXPECT_NEAR(s->position().y, 1.5 + 0.02 * std::sin(0.5 * 1.2), 1e-5);

    s->hide();  // the 3D view
    const float held = s->position().y;
    tree.step(0.5);
    // While hidden it stops where it is and does not drop back to the rest height, so nothing
    // jumps when the view returns.
    EXPECT_FLOAT_EQ(s->position().y, held);
    s->show();

    // A hover of 2 cm over a period of 2π / 0.7 ≈ 9 s, on top of the bob.
    Spirit3D* h = Vision::spirit(level, vec3(0));
    h->hover = 0.02;
    // With the breath at zero the extremes measured below come from the hover alone.
    h->breath = 0.0;
    double top = -1.0, bottom = 1.0;
    // 600 steps make 10 s, a little more than one full hover period, so both the crest and the
    // trough are passed. The start values -1 and 1 lie far outside the swing and are replaced on
    // the first step.
    for (int i = 0; i < 600; ++i) {
        tree.step(1.0 / 60.0);
        top = std::max(top, double(h->position().y));
        bottom = std::min(bottom, double(h->position().y));
    }
    EXPECT_NEAR(top, 0.02, 1e-4);
    EXPECT_NEAR(bottom, -0.02, 1e-4);
}

TEST_F(VisionTest, SpiritNoticesAndTurnsTowardThePlayer) {
    Spirit3D* s = Vision::spirit(level, vec3(0));
    auto* player = level->make_child<eng::Node3D>("Player");
    player->set_position(vec3(3, 0, 0));
    EXPECT_DOUBLE_EQ(s->nearness(), 0.0);  // not bound yet
    s->bind_player(player);
    EXPECT_NEAR(s->nearness(), 0.5, 1e-6);  // 3 m of 6

    // The bob runs faster near the player: rate 1.2 × (1 + 1.5 × 0.5).
    tree.step(0.25);
    // The rate is 1.2 × 1.75 = 2.1, so 0.25 s gives 0.525 rad and a height of about 0.0100.
    // Without the player it would be about 0.0059.
    EXPECT_NEAR(s->position().y, 0.02 * std::sin(0.25 * 1.2 * 1.75), 1e-5);

    // Turning: a fraction dt × (0.4 + 2.2 × near) of the way to atan2(dx, dz).
    s->turns = true;
    const double dt = 0.1;
    tree.step(dt);
    const double k = dt * (0.4 + 2.2 * 0.5);
    // The player is due +x, so the target heading is atan2(3, 0) = π/2. With k = 0.1 × 1.5 = 0.15,
    // one step from 0 reaches about 0.236.
    EXPECT_NEAR(s->yaw(), glm::half_pi<double>() * k, 1e-4);

    // The shorter way round, through ±π, never wrapped.
    s->set_yaw(3.0f);
    // From 3.0 the plain difference to -3.0 is -6.0, but the short way is about +0.283. The
    // distance is still 3 m, so k is 0.15 and the yaw grows to about 3.04. Going the long way
    // would lower it.
    player->set_position(vec3(-0.4233f, 0, -2.97f));  // at about -3.0 rad
    tree.step(dt);
    EXPECT_GT(s->yaw(), 3.0f);

    // A freed player counts as none: nearness 0 and the heading eases back to 0.
    player->queue_free();
    tree.step(dt);
    EXPECT_DOUBLE_EQ(s->nearness(), 0.0);
    s->set_yaw(1.0f);
    tree.step(dt);
    // With nearness 0 only the base rate of 0.4 is left, so one step takes 4 percent off the
    // heading: 1.0 becomes 0.96.
    EXPECT_NEAR(s->yaw(), 1.0 - 1.0 * dt * 0.4, 1e-4);
}

TEST_F(VisionTest, MirroredSignsAndHiddenText) {
    auto* wall = level->make_child<eng::Node3D>("Wall");
    // A turned parent makes local and world axes differ, which is what the position and rotation
    // checks below depend on.
    wall->set_yaw(glm::half_pi<float>());
    const Color c(0.8f, 0.6f, 0.4f);
    Vision::MirrorLabel sign = Vision::mirror_label(wall, "出口", "口出", vec3(1, 2, 0), 36, c, 90.0);
    ASSERT_NE(sign.front, nullptr);
    ASSERT_NE(sign.back, nullptr);
    EXPECT_EQ(sign.front->text, "出口");
    EXPECT_EQ(sign.back->text, "口出");
    EXPECT_EQ(sign.front->parent(), wall);
    EXPECT_EQ(sign.back->parent(), wall);
    // The fallback passed to as_bool is true, so a missing tag would fail here. The tag has to be
    // present and false.
    EXPECT_FALSE(sign.front->get_meta(Vision::TAG).as_bool(true));
    EXPECT_TRUE(sign.back->get_meta(Vision::TAG).as_bool());
    EXPECT_EQ(sign.front->font_size, 36);
    EXPECT_EQ(sign.back->font_size, 36);
    EXPECT_EQ(sign.front->position(), vec3(1, 2, 0));
    EXPECT_EQ(sign.back->position(), vec3(1, 2, 0.02f));  // along the parent's z, not the world's
    EXPECT_NEAR(sign.back->rotation().y, glm::half_pi<float>(), 1e-5f);
    EXPECT_EQ(sign.front->modulate, c);
    const Color back = sign.back->modulate;
    // The back's colour is the front's, scaled and lifted per channel: (0.8, 0.6, 0.4) becomes
    // about (0.74, 0.62, 0.57).
    EXPECT_NEAR(back.r, 0.55f * 0.8f + 0.3f, 1e-6f);
    EXPECT_NEAR(back.g, 0.7f * 0.6f + 0.2f, 1e-6f);
    EXPECT_NEAR(back.b, 0.55f * 0.4f + 0.35f, 1e-6f);
    EXPECT_FLOAT_EQ(back.a, 1.0f);

    // Exactly one of the pair shows in each view.
    auto items = Vision::collect(level);
    Vision::apply(items, false);
    EXPECT_TRUE(sign.front->visible());
    EXPECT_FALSE(sign.back->visible());
    Vision::apply(items, true);
    EXPECT_FALSE(sign.front->visible());
    EXPECT_TRUE(sign.back->visible());

    // Hidden text: 2D only, no fill, the builder's dark outline intact.
    eng::Label3D* ht = Vision::hidden_text(level, "别回头", vec3(0, 1, -2));
    EXPECT_TRUE(ht->get_meta(Vision::TAG).as_bool());
    EXPECT_EQ(ht->font_size, 30);
    // With the fill's alpha at 0 the glyphs are seen by their outline alone, so the outline has to
    // keep its colour and size.
    EXPECT_FLOAT_EQ(ht->modulate.a, 0.0f);
    EXPECT_FLOAT_EQ(ht->modulate.g, 0.9f);
    EXPECT_EQ(ht->outline_modulate, Build::LABEL_OUTLINE_COLOR);
    EXPECT_EQ(ht->outline_size, Build::LABEL_OUTLINE);
    // Without a parent there is nothing to attach to, and the returned pair holds null, so callers
    // need to check before using it.
    EXPECT_EQ(Vision::mirror_label(nullptr, "a", "b", vec3(0)).front, nullptr);
}

TEST_F(VisionTest, GhostifyTintsLabels) {
    auto* group = level->make_child<eng::Node3D>("Ghost");
    eng::Label3D* name = Build::label3d(group->make_child<eng::Node3D>("Tag"), "学长", vec3(0, 2, 0));
    Vision::ghostify(group, Color(0.3f, 0.6f, 0.9f));
    // Labels take the tint through modulate, with alpha 0.85 where meshes get 0.55. The label sits
    // one node deeper than the group, so the walk has to reach it there.
    EXPECT_EQ(name->modulate, Color(0.3f, 0.6f, 0.9f, 0.85f));
}
