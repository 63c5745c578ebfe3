// The weapons in hand, on the game's own model files: the rifle's draw,
// shots and reload, holstering, the rounds kept across a swap to the knife,
// the knife's blows and draw, aiming, tracers, the box-built stand-ins when
// a model is missing, and a rifle model without a head bone.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/model/AnimationPlayer.h"
#include "scripts/actors/HeldItemView.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/ModelFixtures.h"
#include "tests/support/WorldRig.h"

namespace {

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

}  // namespace

class WeaponViewTest : public ModelWorldRig {
protected:
    FPSPlayer* start(const char* weapon = "m4a1") {
        gs->selected_weapon = weapon;
        level = add_level([](RigLevel& l) {
            Build::collider(&l, {40.0f, 0.2f, 40.0f}, {0.0f, -0.1f, 0.0f});
            l.spawn_player(glm::vec3(0.0f));
        });
        p = level->player;
        p->gun_enabled = true;
        return p;
    }
    // Draws the weapon and waits until it is ready.
    void draw() {
        p->show_gun(true);
        seconds(1.0);
        ASSERT_EQ(p->gun_state(), "ready");
    }
    RigLevel* level = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(WeaponViewTest, TheRifleDrawsOnceItsPlacementIsReadyAndIsRaisedBeforeTheDrawEnds) {
    start();
    ASSERT_NE(p->gun_model(), nullptr) << "the rifle's own model";
    p->show_gun(true);
    EXPECT_EQ(p->gun_state(), "hidden") << "the placement is measured two frames after the build";
    frames(2);
    EXPECT_TRUE(p->gun_placed());
    EXPECT_EQ(p->gun_state(), "drawing");
    EXPECT_TRUE(p->is_gun_out());
    // The head-bone placement turns the model a half turn to face the view.
    const glm::quat q = p->gun_model()->quaternion();
    EXPECT_NEAR(std::abs(glm::dot(q, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)))), 1.0f, 1e-4f);
    seconds(0.47);
    EXPECT_LT(p->_gun_lower, 0.02) << "fully raised after 0.85 of the draw";
    EXPECT_EQ(p->gun_state(), "drawing");
    seconds(0.1);
    EXPECT_EQ(p->gun_state(), "ready");
    EXPECT_EQ(p->_gun_lower, 0.0);
    EXPECT_TRUE(finite(p->gun->global_transform()));
}

TEST_F(WeaponViewTest, ThirtyShotsEmptyTheMagazineAndAReloadLeavesThirtyAndNinety) {
    start();
    // The shot is read from a file on the loader's thread; on a busy machine
    // it may not be decoded yet when the first round goes off.
    audio->wait_until_loaded();
    draw();
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(p->fire()) << "shot " << i + 1;
    EXPECT_EQ(p->gun_ammo, 0);
    EXPECT_FALSE(p->fire()) << "the 31st";
    EXPECT_TRUE(last_sfx("shot"));
    ASSERT_TRUE(p->reload());
    EXPECT_TRUE(p->is_reloading());
    EXPECT_FALSE(p->fire()) << "no shot while reloading";
    seconds(1.2);
    EXPECT_EQ(p->gun_ammo, 0);
    seconds(0.1);
    EXPECT_EQ(p->gun_ammo, 30);
    EXPECT_EQ(p->gun_reserve, 90);
    EXPECT_FALSE(p->reload()) << "a full magazine";
    p->add_ammo(1000);
    EXPECT_EQ(p->gun_reserve, 120) << "never past the largest reserve";
}

TEST_F(WeaponViewTest, HolsteringDropsARunningReload) {
    start();
    draw();
    for (int i = 0; i < 10; ++i) p->fire();
    ASSERT_TRUE(p->reload());
    seconds(0.3);
    p->show_gun(false);
    EXPECT_FALSE(p->is_reloading());
    seconds(1.5);
    EXPECT_EQ(p->gun_state(), "hidden");
    EXPECT_EQ(p->gun_ammo, 20);
    EXPECT_EQ(p->gun_reserve, 120);
}

TEST_F(WeaponViewTest, TheRifleKeepsItsRoundsAcrossASwapToTheKnife) {
    start();
    draw();
    for (int i = 0; i < 13; ++i) p->fire();
    ASSERT_EQ(p->gun_ammo, 17);
    p->equip_weapon("knife");
    EXPECT_EQ(gs->selected_weapon, "knife");
    EXPECT_EQ(gs->rifle_id, "m4a1") << "a melee weapon is no rifle";
    seconds(1.0);
    ASSERT_EQ(p->gun_state(), "ready");
    // Blows at most one per 0.55 s, no cartridge, no reload.
    EXPECT_TRUE(p->fire());
    EXPECT_FALSE(p->fire());
    seconds(0.5);
    EXPECT_FALSE(p->fire());
    seconds(0.1);
    EXPECT_TRUE(p->fire());
    EXPECT_FALSE(p->reload());
    EXPECT_TRUE(p->is_melee());
    p->equip_weapon("m4a1");
    EXPECT_EQ(p->gun_ammo, 17);
    EXPECT_EQ(p->gun_reserve, 120);
    p->equip_weapon("no_such_gun");
    EXPECT_EQ(gs->selected_weapon, "m4a1");
}

TEST_F(WeaponViewTest, TheKnifeBlowPlaysItsStretchAndTheDrawKeepsItsOwnSpeed) {
    start("knife");
    p->show_gun(true);
    frames(2);
    ASSERT_EQ(p->gun_state(), "drawing");
    eng::AnimationPlayer* anim = p->gun_anim();
    ASSERT_NE(anim, nullptr);
    EXPECT_NEAR(anim->current_animation_position(), 1.0, 0.2) << "the draw starts 1 s into the clip";
    // Eight seconds of the clip in 0.75 s: the draw is not slowed to the loop's speed.
    seconds(0.5);
    EXPECT_GT(anim->current_animation_position(), 5.0);
    seconds(0.3);
    ASSERT_EQ(p->gun_state(), "ready");
    EXPECT_FLOAT_EQ(anim->speed_scale, 1.0f) << "back on the looping hold";
    ASSERT_TRUE(p->fire());
    EXPECT_NEAR(anim->current_animation_position(), 24.5, 0.3);
    EXPECT_NEAR(anim->speed_scale, 4.5f / 0.35f, 0.01f);
    seconds(0.3);
    EXPECT_GT(anim->current_animation_position(), 27.5);
}

TEST_F(WeaponViewTest, AimingWantsTheWeaponOutAndThe3DView) {
    start();
    p->set_aiming(true);
    EXPECT_FALSE(p->aiming) << "not drawn";
    draw();
    gs->is_2d = true;
    p->set_aiming(true);
    EXPECT_FALSE(p->aiming);
    gs->is_2d = false;
    p->set_aiming(true);
    EXPECT_TRUE(p->aiming);
    seconds(0.3);
    EXPECT_NEAR(p->camera->fov, 58.0f, 0.01f);
    p->show_gun(false);
    EXPECT_FALSE(p->aiming) << "a holster ends it";
}

TEST_F(WeaponViewTest, TracersStartAtTheMuzzleAndLiveASixtiethOfAMinuteTenth) {
    start();
    draw();
    ASSERT_NE(p->muzzle, nullptr);
    const glm::vec3 m = p->muzzle->global_position();
    p->spawn_tracer(m + glm::vec3(0.0f, 0.0f, -0.1f));
    EXPECT_EQ(p->tracer_count(), 0) << "too close to draw";
    p->spawn_tracer(m + glm::vec3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(p->tracer_count(), 1);
    frames(5);
    EXPECT_EQ(p->tracer_count(), 0);
    // A shot flashes the muzzle for a moment.
    p->fire();
    frames(1);
    EXPECT_TRUE(p->muzzle_flash()->visible());
    frames(5);
    EXPECT_FALSE(p->muzzle_flash()->visible());
}

TEST_F(WeaponViewTest, MissingModelsGiveTheBoxRifleForTheRifleAndNeverForTheKnife) {
    Build::set_model_loader(nullptr);
    start();
    ASSERT_EQ(p->gun_model(), nullptr);
    EXPECT_NE(p->gun->find_child("BoxRifle", false), nullptr);
    EXPECT_EQ(p->fists(), nullptr) << "no arms model, no fists";
    p->show_gun(true);
    EXPECT_EQ(p->gun_state(), "drawing") << "the boxes need no placement step";
    p->equip_weapon("knife");
    EXPECT_EQ(p->gun->find_child("BoxRifle", false), nullptr);
    EXPECT_NE(p->gun->find_child("BoxBlade", false), nullptr);
    seconds(1.0);
    EXPECT_TRUE(p->fire()) << "the blade still cuts";
    EXPECT_EQ(p->gun_ammo, 0) << "and spends nothing";
}

TEST_F(WeaponViewTest, ARifleModelWithoutAHeadBoneIsPlacedByAnotherRule) {
    // The rifle's barrel bones but no head bone; the rifle's row names no
    // aim direction, so the placement falls back to the box centre.
    eng::GltfScene s;
    const int arm = s.add_node("Armature", -1);
    const int recv = s.add_node("v_weapon_m4a1", arm, {0.0f, 0.0f, 0.0f});
    const int tip = s.add_node("v_weapon_silencer", recv, {0.0f, 0.0f, 0.5f});
    const int body = s.add_node("Body", -1);
    eng::GltfScene::Mesh mesh;
    eng::GltfScene::Primitive prim;
    prim.positions = {{-0.05f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f}, {0.0f, 0.05f, 0.5f}};
    prim.joints = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    prim.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    mesh.primitives.push_back(prim);
    s.meshes.push_back(mesh);
    s.nodes[size_t(body)].mesh = 0;
    s.nodes[size_t(body)].skin = 0;
    eng::GltfScene::Skin skin;
    skin.joints = {recv, tip};
    s.skins.push_back(skin);
    fixtures::ModelFiles files;
    files.add("assets/models/props/m4a1_cs2/scene.gltf", s);
    start();
    ASSERT_NE(p->gun_model(), nullptr);
    draw();
    EXPECT_TRUE(finite(p->gun_model()->transform()));
    EXPECT_TRUE(finite(p->gun->global_transform()));
}
