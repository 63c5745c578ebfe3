// The weapon range played headless through the buttons and slots a player
// presses: draw the rifle, shoot the near board, empty and reload the
// magazine, holster it and punch, swap to the knife and back with its rounds
// kept, hold the map in the free hand, drink a cola, and take the cola and
// the ammunition box from the nearby list.
#include "scenes/GameScenes.h"
#include "scenes/dev/WeaponYard.h"
#include "scripts/actors/HeldItemView.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HudItems.h"
#include "scripts/hud/HudPickup.h"
#include "scripts/hud/widgets/ItemSlot.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/WorldRig.h"

class WeaponYardRun : public ModelWorldRig {
protected:
    void SetUp() override {
        ModelWorldRig::SetUp();
        yard = add_level(std::make_unique<WeaponYard>());
        p = yard->player;
        frames(3);
    }
    // Presses the bar's slot showing this item (a short press: a use).
    void press_slot(const std::string& id) {
        for (int i = 0; i < HudItems::SLOTS; ++i)
            if (hud->items.slot(i)->id == id) {
                hud->items.press(i);
                frames(1);
                hud->items.release(i);
                return;
            }
        ADD_FAILURE() << "no slot shows " << id;
    }
    // Faces the near board's middle from where the player stands.
    void face_near_board() {
        p->aim_at(WeaponYard::TARGETS[0] + glm::vec3(0.0f, 1.5f, 0.0f));
        frames(1);
    }
    WeaponYard* yard = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(WeaponYardRun, TheRifleIsDrawnFiredReloadedAndHolsteredForTheFists) {
    register_developer_scenes();
    EXPECT_TRUE(SceneRegistry::has(WeaponYard::PATH));
    ASSERT_TRUE(p->gun_enabled);
    face_near_board();

    press_slot("gun");
    seconds(1.0);
    ASSERT_EQ(p->gun_state(), "ready");
    ASSERT_NE(p->gun_model(), nullptr) << "the rifle's own model, not the boxes";
    for (int i = 0; i < 5; ++i) {
        hud->fire_pressed.emit();
        frames(1);
    }
    EXPECT_EQ(yard->hits[0], 5) << "every shot along the view hits the near board";
    EXPECT_EQ(p->gun_ammo, 25);
    EXPECT_GE(p->tracer_count(), 1);
    seconds(0.2);
    EXPECT_EQ(p->tracer_count(), 0) << "tracers fade within a fraction of a second";

    // Empty the magazine: the 31st pull tells the player to reload.
    for (int i = 0; i < 25; ++i) yard->shoot();
    EXPECT_FALSE(yard->shoot());
    EXPECT_EQ(hud->count("弹匣空了，按「换弹」。"), 1);
    hud->reload_pressed.emit();
    seconds(1.4);
    EXPECT_EQ(p->gun_ammo, 30);
    EXPECT_EQ(p->gun_reserve, 90);

    // Holstered, the fists come out and the fire button punches.
    press_slot("gun");
    seconds(0.7);
    EXPECT_EQ(p->gun_state(), "hidden");
    ASSERT_TRUE(p->is_fist_out());
    p->respawn(WeaponYard::TARGETS[0] + glm::vec3(0.0f, 0.0f, 1.1f));
    frames(2);
    face_near_board();
    const int before = yard->hits[0];
    EXPECT_TRUE(yard->shoot());
    EXPECT_EQ(p->gun_damage, 24);
    EXPECT_EQ(yard->hits[0], before + 1) << "a punch reaches a board in arm's length";
    EXPECT_FALSE(yard->shoot()) << "the next punch waits out its cooldown";
    EXPECT_EQ(p->gun_ammo, 30) << "punches spend nothing";
}

TEST_F(WeaponYardRun, TheKnifeSlotSwapsWeaponsAndTheRifleKeepsItsRounds) {
    face_near_board();
    press_slot("gun");
    seconds(1.0);
    for (int i = 0; i < 13; ++i) yard->shoot();
    ASSERT_EQ(p->gun_ammo, 17);

    press_slot("knife");
    seconds(1.0);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "knife");
    EXPECT_EQ(p->gun_state(), "ready") << "the swap draws the knife";
    p->respawn(WeaponYard::TARGETS[0] + glm::vec3(0.0f, 0.0f, 1.0f));
    frames(2);
    face_near_board();
    const int before = yard->hits[0];
    EXPECT_TRUE(yard->shoot());
    EXPECT_EQ(yard->hits[0], before + 1);
    EXPECT_EQ(p->tracer_count(), 0) << "a blow leaves no tracer";

    press_slot("knife");
    seconds(1.0);
    EXPECT_EQ(p->gun_weapon.get_text("id"), "m4a1");
    EXPECT_EQ(p->gun_ammo, 17);
    EXPECT_EQ(p->gun_reserve, 120);
}

TEST_F(WeaponYardRun, TheFreeHandHoldsTheMapUntilTheRifleOrACanNeedsIt) {
    gs->set_flag("corridor_map", true);
    hud->refresh_items();
    press_slot("map");
    frames(2);
    ASSERT_NE(p->held_item_view, nullptr);
    EXPECT_EQ(p->held_item_view->current_id, "map") << "nothing else in hand at the start";
    EXPECT_TRUE(p->held_item_view->visible());

    press_slot("gun");
    seconds(1.0);
    ASSERT_EQ(p->gun_state(), "ready");
    EXPECT_FALSE(p->held_item_view->visible()) << "the rifle takes both hands";

    // The cola slot puts the rifle away; the fists lift the can and stay out after it.
    const int colas = gs->colas;
    press_slot("cola");
    EXPECT_TRUE(yard->drinking);
    frames(2);
    EXPECT_TRUE(p->is_drinking());
    EXPECT_TRUE(p->is_fist_out());
    EXPECT_NE(p->drink_can(), nullptr);
    seconds(3.2);
    EXPECT_FALSE(yard->drinking);
    EXPECT_EQ(gs->colas, colas - 1);
    EXPECT_EQ(p->drink_can(), nullptr);
    EXPECT_EQ(p->gun_state(), "hidden");
    EXPECT_TRUE(p->is_fist_out());
    EXPECT_FALSE(p->held_item_view->visible()) << "the fists stay up until the next draw";
}

TEST_F(WeaponYardRun, TheNearbyListOpensByItselfAndTakesTheColaAndTheAmmunition) {
    EXPECT_TRUE(yard->pickup_options().empty()) << "nothing within reach of the spawn";
    // Walk back between the two things on the ground: the list opens.
    p->respawn({0.0f, 0.0f, 7.6f});
    seconds(0.5);
    ASSERT_TRUE(hud->pickup_panel_open());
    std::vector<PickupOption> near = yard->pickup_options();
    ASSERT_EQ(near.size(), 2u);
    const int colas = gs->colas;
    for (const PickupOption& o : near) {
        if (o.prompt != "地上的可乐") continue;
        hud->pickup_chosen.emit(o.i);
    }
    frames(2);
    EXPECT_EQ(gs->colas, colas + 1);
    // The ammunition box fills the reserve up to what the rifle carries.
    p->gun_reserve = 30;
    near = yard->pickup_options();
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].prompt, "地上的弹药箱");
    hud->pickup_chosen.emit(near[0].i);
    frames(2);
    EXPECT_EQ(p->gun_reserve, 30 + WeaponYard::AMMO_BOX_ROUNDS);
    seconds(0.5);
    EXPECT_FALSE(hud->pickup_panel_open()) << "nothing left within reach";
}
