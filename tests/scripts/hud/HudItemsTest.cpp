// The item bar, the drink bar and the pickup panel over a level with a
// player: what the six slots show, the overflow, hold to drop against a
// short press, the slot uses, the item in hand, the rounds that follow the
// reload button at once, and the panel's poll, auto-open and close.
#include "engine/core/Format.h"
#include "engine/ui/Button.h"
#include "scripts/hud/HudItems.h"
#include "scripts/hud/HudPickup.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/ItemSlot.h"
#include "scripts/kit3d/Build.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/WorldRig.h"

class HudItemsTest : public WorldRig {
protected:
    RigLevel* start(std::function<void(RigLevel&)> more = {}) {
        level = add_level([more](RigLevel& l) {
            Build::collider(&l, {60.0f, 0.2f, 60.0f}, {0.0f, -0.1f, 0.0f});
            l.spawn_player(glm::vec3(0.0f));
            if (more) more(l);
        });
        p = level->player;
        frames(3);
        return level;
    }
    HudItems& bar() { return hud->items; }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (int i = 0; i < HudItems::SLOTS; ++i) out.push_back(bar().slot(i)->caption);
        return out;
    }
    int slot_of(const std::string& id) {
        for (int i = 0; i < HudItems::SLOTS; ++i)
            if (bar().slot(i)->id == id) return i;
        return -1;
    }
    RigLevel* level = nullptr;
    FPSPlayer* p = nullptr;
};

TEST_F(HudItemsTest, SixSlotsShowWhatThePlayerCarriesAndTheRestHaveNoSlot) {
    start();
    gs->give_torch();
    for (int i = 0; i < 3; ++i) gs->pick_cola();
    for (const char* r : {"typhoon_notice", "prologue_notice", "shadow_rule", "room_rule"}) gs->add_rule(r);
    p->gun_enabled = true;
    hud->refresh_items();
    EXPECT_EQ(captions(), (std::vector<std::string>{"手电", "可乐", "M4A1", "子弹", "规则", ""}));
    EXPECT_EQ(bar().slot(1)->count_text, "3");
    EXPECT_EQ(bar().slot(2)->count_text, "30");
    EXPECT_EQ(bar().slot(3)->count_text, "120");
    EXPECT_EQ(bar().slot(4)->count_text, std::to_string(gs->rules.size()));
    EXPECT_TRUE(bar().slot(5)->is_disabled());
    EXPECT_FALSE(bar().slot(0)->is_disabled());
    // One round in the magazine shows no count; the reserve always shows its own.
    p->gun_ammo = 1;
    p->gun_reserve = 0;
    hud->refresh_items();
    EXPECT_EQ(bar().slot(2)->count_text, "");
    EXPECT_EQ(bar().slot(3)->count_text, "0");

    // Nine entries: the three after the sixth get no slot.
    gs->set_flag("corridor_plate", true);
    gs->set_flag("library_plate", true);
    gs->set_flag("corridor_map", true);
    gs->carried_knife = true;
    hud->refresh_items();
    ASSERT_EQ(hud->_item_list().size(), 9u);
    EXPECT_EQ(captions(), (std::vector<std::string>{"房卡", "真房卡", "地图", "手电", "可乐", "M4A1"}));
    for (const char* id : {"ammo", "knife", "rules"}) EXPECT_EQ(slot_of(id), -1) << id;
    // The endless mode lists no story items.
    gs->free_mode = true;
    hud->refresh_items();
    EXPECT_EQ(slot_of("roomcard"), -1);
    EXPECT_EQ(slot_of("rules"), -1);
}

TEST_F(HudItemsTest, HoldingASlotForItsDropTimeDropsItAndAShorterPressUsesIt) {
    start();
    gs->pick_cola();
    hud->refresh_items();
    int colas = 0;
    hud->cola_pressed.connect([&colas] { ++colas; });
    const int s = slot_of("cola");
    ASSERT_GE(s, 0);
    bar().press(s);
    seconds(0.5);
    bar().release(s);
    EXPECT_EQ(colas, 1) << "released at 0.5 s: a use";
    EXPECT_FALSE(gs->is_dropped("cola"));
    bar().press(s);
    seconds(0.55);
    EXPECT_TRUE(gs->is_dropped("cola")) << "dropped before the finger is lifted";
    EXPECT_EQ(hud->count("这件东西掉在地上了。"), 1);
    EXPECT_EQ(slot_of("cola"), -1);
    bar().release(s);
    EXPECT_EQ(colas, 1) << "and the release is no use";
}

TEST_F(HudItemsTest, SlotUsesTheAmmoToastTheMapAndTheHandsItem) {
    start();
    p->gun_enabled = true;
    gs->set_flag("corridor_map", true);
    hud->refresh_items();
    EXPECT_EQ(p->held_item_id, "map") << "the first of the hand's order";
    p->gun_ammo = 7;
    hud->refresh_items();
    bar().use(slot_of("ammo"));
    EXPECT_EQ(hud->count("弹匣里还剩 7 发。换弹要按「换弹」。"), 1);
    EXPECT_EQ(p->held_item_id, "ammo") << "the press picks it for the hand";
    // The map while the rifle is drawn: the rifle goes away, the map is in hand.
    p->show_gun(true);
    seconds(0.8);
    ASSERT_TRUE(p->is_gun_out());
    int maps = 0;
    hud->map_pressed.connect([&maps] { ++maps; });
    bar().use(slot_of("map"));
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(p->gun_state(), "holstering");
    EXPECT_EQ(p->held_item_id, "map");
    EXPECT_EQ(bar().held_pick, "map");
    // The slot's colour follows the drawn gun, and a colour alone redraws it.
    seconds(0.8);
    hud->refresh_items();
    EXPECT_EQ(bar().slot(slot_of("gun"))->icon_color, UIStyle::PAPER_DARK);
}

TEST_F(HudItemsTest, WithTheKnifeInHandTheBarStillCountsTheRiflesRounds) {
    start();
    p->gun_enabled = true;
    gs->carried_knife = true;
    p->show_gun(true);
    seconds(0.8);
    for (int i = 0; i < 13; ++i) p->fire();
    p->equip_weapon("knife");
    seconds(1.0);
    hud->refresh_items();
    EXPECT_EQ(bar().slot(slot_of("gun"))->count_text, "17");
    EXPECT_EQ(bar().slot(slot_of("ammo"))->count_text, "120");
    bar().use(slot_of("ammo"));
    EXPECT_EQ(hud->count("弹匣里还剩 17 发。换弹要按「换弹」。"), 1);
}

// The level passes the rounds to the reload button after every shot; the
// bar's count moves with it in the same frame, not at its next poll.
TEST_F(HudItemsTest, TheGunSlotCountsTheSameRoundsAsTheReloadButtonAtOnce) {
    start();
    p->gun_enabled = true;
    p->show_gun(true);
    seconds(0.8);
    hud->set_ammo(p->gun_ammo, p->gun_reserve);
    ASSERT_EQ(bar().slot(slot_of("gun"))->count_text, "30");
    for (int shot = 1; shot <= 3; ++shot) {
        ASSERT_TRUE(p->fire());
        hud->set_ammo(p->gun_ammo, p->gun_reserve);
        EXPECT_EQ(hud->action_buttons.at("reload")->text, eng::format("换弹\n%d/120", 30 - shot));
        EXPECT_EQ(bar().slot(slot_of("gun"))->count_text, std::to_string(30 - shot)) << "shot " << shot;
        seconds(0.2);
    }
}

TEST_F(HudItemsTest, TheDrinkBarShowsItsCaptionAndClampsItsFill) {
    start();
    hud->drink_begin();
    EXPECT_TRUE(bar().drink_visible());
    EXPECT_EQ(bar().drink_fill(), 0.0);
    hud->drink_set(1.4);
    EXPECT_EQ(bar().drink_fill(), 1.0);
    hud->drink_set(-1.0);
    EXPECT_EQ(bar().drink_fill(), 0.0);
    hud->drink_set(0.4);
    EXPECT_DOUBLE_EQ(bar().drink_fill(), 0.4);
    hud->drink_end();
    EXPECT_FALSE(bar().drink_visible());
}

TEST_F(HudItemsTest, ThePickupPanelOpensByItselfFollowsTheStepsAndStaysClosedOnceClosed) {
    eng::Node3D* can = nullptr;
    start([&can](RigLevel& l) {
        can = l.add_cola({0.0f, 0.0f, -1.2f});
    });
    ASSERT_NE(can, nullptr);
    seconds(0.35);
    ASSERT_TRUE(hud->pickup_panel_open()) << "something within reach opens it";
    ASSERT_EQ(hud->pickup.rows().size(), 1u);
    const std::string first = hud->pickup.signature();
    // Walking away hides it within a poll; walking back opens it again.
    p->respawn({0.0f, 0.0f, 8.0f});
    seconds(0.31);
    EXPECT_FALSE(hud->pickup_panel_open());
    p->respawn({0.0f, 0.0f, 0.3f});
    seconds(0.31);
    EXPECT_TRUE(hud->pickup_panel_open());
    EXPECT_NE(hud->pickup.signature(), first) << "the distance moved by more than a tenth";
    // Closed with the button: it stays closed while in reach, until the next level.
    hud->toggle_pickup_panel();
    EXPECT_FALSE(hud->pickup_panel_open());
    EXPECT_FALSE(hud->pickup_auto_ok);
    seconds(1.0);
    EXPECT_FALSE(hud->pickup_panel_open());
    hud->bind_world(level);
    seconds(0.31);
    EXPECT_TRUE(hud->pickup_panel_open());
    // A row takes the can.
    hud->pickup.choose(0);
    EXPECT_EQ(gs->colas, 1);
    seconds(0.31);
    EXPECT_FALSE(hud->pickup_panel_open());
    // Nothing near: the button says so.
    hud->toggle_pickup_panel();
    EXPECT_EQ(hud->count("附近没有能拿的东西。"), 1);
}

TEST_F(HudItemsTest, ThePickupPanelsRowsStackInsideItsBorder) {
    start([](RigLevel& l) {
        l.add_cola({0.3f, 0.0f, -1.0f});
        l.add_cola({-0.3f, 0.0f, -1.1f});
    });
    seconds(0.35);
    ASSERT_TRUE(hud->pickup_panel_open());
    const auto& rows = hud->pickup.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Styled buttons are taller than a bare row: each still sits below the
    // one before it and inside the panel.
    const glm::vec2 panel = hud->pickup.panel()->size();
    float below = 0.0f;
    for (const eng::Button* b : rows) {
        const eng::Rect2 r = b->rect();
        EXPECT_GE(r.y, below) << "rows overlap";
        EXPECT_GE(r.h, b->combined_minimum_size().y);
        EXPECT_LE(r.y + r.h, panel.y) << "a row runs out of the panel";
        EXPECT_LE(r.x + r.w, panel.x);
        below = r.y + r.h;
    }
}

TEST_F(HudItemsTest, TheRoomCardSlotOpensItsCard) {
    start();
    gs->set_flag("corridor_plate", true);
    hud->refresh_items();
    const int s = slot_of("roomcard");
    ASSERT_GE(s, 0);
    EXPECT_EQ(bar().slot(s)->rule, "doorplate_main");
    bar().use(s);
    EXPECT_FALSE(hud->modal_open) << "a card not yet collected opens nothing";
    gs->add_rule("doorplate_main");
    bar().use(s);
    frames(2);
    EXPECT_TRUE(hud->modal_open);
    EXPECT_NE(hud->_active_card(), nullptr);
}
