// The overlay's action buttons and status lines without a window: the
// visible set from a level's actions in both views, repeat fire, the
// reload, torch, crouch and aim looks, several fingers at once, the prompt
// and mirror lines, the clock and the fragment row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudActions.h"
#include "scripts/hud/HudEffects.h"
#include "scripts/hud/HudLayout.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/state/GameState.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

using eng::InputEvent;
using eng::Key;

namespace {

class ModeLevel : public eng::Node, public HudWorld {
public:
    ModeLevel() : eng::Node("ModeLevel") {}
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override {}
};

// The hands of a player with the rifle and the fists, standing in a level
// that hands them to the overlay.
class GunPlayer : public HudPlayer {
public:
    bool out = false, fists = false, gun_enabled = false;
    int gun_mag = 30;
    PlayerHands hands() const override {
        PlayerHands h;
        h.gun_enabled = gun_enabled;
        h.gun_out = gun_enabled && out;
        h.fist_out = fists;
        h.magazine = gun_mag;
        return h;
    }
};

class GunLevel : public eng::Node, public HudWorld {
public:
    GunLevel() : eng::Node("GunLevel") {}
    mutable GunPlayer gun_player;
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override {}
    HudPlayer* world_player() const override { return &gun_player; }
};

std::set<std::string> visible_buttons(const HUD& hud) {
    std::set<std::string> out;
    for (const auto& [id, b] : hud.action_buttons)
        if (b->is_visible()) out.insert(id);
    return out;
}

glm::vec2 centre_of(const HUD& hud, const char* id) { return hud.action_buttons.at(id)->global_rect().center(); }

eng::Array list(std::initializer_list<const char*> ids) {
    eng::Array a;
    for (const char* id : ids) a.emplace_back(id);
    return a;
}

}  // namespace

TEST(HudActions, VisibleSetFollowsTheListAndTheView) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    using Set = std::set<std::string>;
    struct Row {
        eng::Array actions;
        Set in_3d, in_2d;
    };
    const Set fire_3d = {"pickup", "jump", "crouch", "flashlight", "fire", "fire_left", "aim"};
    const Set fire_2d = {"interact", "flashlight", "fire", "fire_left", "aim"};
    Set reload_3d = fire_3d, reload_2d = fire_2d;
    reload_3d.insert("reload");
    reload_2d.insert("reload");
    const std::vector<Row> rows = {
        {list({}), {}, {}},
        {list({"interact"}), {"pickup", "jump", "crouch"}, {"interact"}},
        {list({"jump"}), {"jump"}, {"jump"}},
        {list({"interact", "jump"}), {"pickup", "jump", "crouch"}, {"interact", "jump"}},
        {list({"interact", "flashlight"}), {"pickup", "jump", "crouch", "flashlight"}, {"interact", "flashlight"}},
        {list({"flashlight", "interact"}), {"pickup", "jump", "crouch", "flashlight"}, {"interact", "flashlight"}},
        {list({"interact", "flashlight", "fire"}), fire_3d, fire_2d},
        {list({"interact", "flashlight", "fire", "reload"}), reload_3d, reload_2d},
        // Accepted though no level lists them; unknown ids change nothing.
        {list({"crouch", "flip", "cola", ""}), {"crouch", "flip"}, {"crouch", "flip"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const bool is_2d : {false, true}) {
            rig.gs->is_2d = is_2d;
            rig.hud->set_actions(rows[i].actions);
            Set want = is_2d ? rows[i].in_2d : rows[i].in_3d;
            want.insert("mode");  // the level offers its mode switch
            EXPECT_EQ(visible_buttons(*rig.hud), want) << "row " << i << (is_2d ? " in 2D" : " in 3D");
        }
    }
    // Listed buttons take their names; without a drawn rifle aiming is off.
    rig.hud->set_ammo(12, 60);
    rig.hud->set_actions(list({"interact", "flashlight", "fire", "reload"}));
    EXPECT_EQ(rig.hud->action_buttons.at("reload")->text, "换弹");
    EXPECT_EQ(rig.hud->action_buttons.at("fire")->text, "攻击");
    EXPECT_TRUE(rig.hud->action_buttons.at("aim")->is_disabled());

    // A level without a mode switch (a flat level) shows no mode button.
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Flat"));
    rig.hud->set_actions(list({"interact"}));
    EXPECT_FALSE(rig.hud->action_buttons.at("mode")->is_visible());
}

TEST(HudActions, DrawnRifleTurnsOnTheFireLayout) {
    HudRig rig;
    GunLevel* level = rig.tree.root()->make_child<GunLevel>();
    rig.hud->bind_world(level);
    ActionButton* aim = rig.hud->action_buttons.at("aim");
    const eng::Array fire_list = list({"interact", "flashlight", "fire", "reload"});
    // The rifle out but not enabled for this level, then enabled but put away: no aiming.
    level->gun_player.out = true;
    rig.hud->set_actions(fire_list);
    EXPECT_FALSE(rig.hud->actions.gun_ui());
    level->gun_player.gun_enabled = true;
    level->gun_player.out = false;
    rig.hud->set_actions(fire_list);
    EXPECT_TRUE(aim->is_disabled());
    level->gun_player.out = true;
    rig.hud->set_actions(fire_list);
    EXPECT_TRUE(rig.hud->actions.gun_ui());
    EXPECT_FALSE(aim->is_disabled());
    // The fire button sits at its layout place, clear of the interact button's.
    const glm::vec2 fire_at = rig.hud->action_buttons.at("fire")->global_rect().center();
    EXPECT_EQ(fire_at, glm::vec2(1280, 720) - HudLayout::default_center("fire"));
    EXPECT_GT(glm::distance(fire_at, rig.hud->action_buttons.at("interact")->global_rect().center()), 140.0f);

    // The player's own magazine decides when reloading is pointless.
    level->gun_player.gun_mag = 20;
    ActionButton* reload = rig.hud->action_buttons.at("reload");
    rig.hud->set_ammo(20, 40);
    EXPECT_TRUE(reload->is_disabled());
    rig.hud->set_ammo(19, 40);
    EXPECT_FALSE(reload->is_disabled());
    level->gun_player.fists = true;
    rig.hud->set_ammo(19, 40);
    EXPECT_EQ(reload->text, "空手");
    EXPECT_TRUE(reload->is_disabled());
}

TEST(HudActions, RepeatFireEveryIntervalWhileHeld) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    rig.hud->set_actions(list({"interact", "fire"}));
    int shots = 0, interacts = 0;
    rig.hud->fire_pressed.connect([&] { ++shots; });
    rig.hud->interact_pressed.connect([&] { ++interacts; });
    const glm::vec2 fire = centre_of(*rig.hud, "fire");

    // One shot at once, the next 0.13 s later (a 60 Hz frame after it), then every 0.13 s.
    EXPECT_TRUE(rig.push(InputEvent::touch(0, true, fire)));
    EXPECT_EQ(shots, 1);
    rig.run(0.12);
    EXPECT_EQ(shots, 1);
    rig.run(0.02);
    EXPECT_EQ(shots, 2);
    rig.run(0.86);  // a second in all: 8-frame steps at 60 Hz
    EXPECT_EQ(shots, 8);
    // Coming up ends it.
    rig.push(InputEvent::touch(0, false, fire));
    rig.run(0.5);
    EXPECT_EQ(shots, 8);

    // A dialogue line stops the series; the finger still down fires no more.
    rig.push(InputEvent::touch(0, true, fire));
    EXPECT_EQ(shots, 9);
    eng::Task<> line = rig.hud->say("panzi", "别开枪！");
    rig.run(0.5);
    EXPECT_EQ(shots, 9);
    EXPECT_FALSE(rig.hud->actions.fire_held());
    // A fire button going down under the line is an interaction, not a shot.
    rig.hud->actions.fire_down();
    EXPECT_EQ(shots, 9);
    EXPECT_EQ(interacts, 1);
    rig.hud->_advance_dialogue();
    rig.push(InputEvent::touch(0, false, fire));

    // The left fire button shares the hold; the pause menu ends it too.
    rig.push(InputEvent::touch(1, true, centre_of(*rig.hud, "fire_left")));
    EXPECT_EQ(shots, 10);
    rig.hud->toggle_pause();
    rig.run(0.5);
    EXPECT_EQ(shots, 10);
    rig.hud->toggle_pause();
    rig.run(0.5);
    EXPECT_EQ(shots, 10);
    rig.push(InputEvent::touch(1, false, centre_of(*rig.hud, "fire_left")));

    // Leaving the level while firing ends the series too.
    rig.push(InputEvent::touch(2, true, fire));
    EXPECT_EQ(shots, 11);
    rig.hud->unbind_world();
    rig.run(0.5);
    EXPECT_EQ(shots, 11);
    rig.push(InputEvent::touch(2, false, fire));
}

TEST(HudActions, SeveralFingersEachKeepTheirOwn) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    rig.hud->set_actions(list({"interact", "fire"}));
    int shots = 0;
    rig.hud->fire_pressed.connect([&] { ++shots; });
    PixelJoystick* stick = rig.hud->joystick;
    ASSERT_NE(stick, nullptr);
    const glm::vec2 stick_at = stick->global_rect().center();
    const glm::vec2 fire = centre_of(*rig.hud, "fire");
    const glm::vec2 look(640, 300);
    const float r = stick->radius;

    // Finger 0 on the stick, finger 1 on the look layer, finger 2 on fire.
    rig.push(InputEvent::touch(0, true, stick_at));
    rig.push(InputEvent::touch(1, true, look));
    rig.push(InputEvent::touch(2, true, fire));
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(stick->is_active());
    // The stick's drag moves only the stick.
    rig.push(InputEvent::drag(0, stick_at + glm::vec2(0, -r), {0, -r}));
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
    // The look finger and the fire finger both aim; neither moves the stick.
    rig.push(InputEvent::drag(1, look + glm::vec2(30, 0), {30, 0}));
    rig.push(InputEvent::drag(2, fire + glm::vec2(0, 12), {0, 12}));
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(30, 12));
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f, 1.0f));
    // Lifting the look finger leaves the stick held and the fire going.
    rig.push(InputEvent::touch(1, false, look + glm::vec2(30, 0)));
    EXPECT_TRUE(stick->is_active());
    rig.run(0.14);
    EXPECT_EQ(shots, 2);
    // Lifting the stick's finger ends only the stick.
    rig.push(InputEvent::touch(0, false, stick_at));
    EXPECT_FALSE(stick->is_active());
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f));
    EXPECT_TRUE(rig.hud->actions.fire_held());
    // A mouse click elsewhere does not end the fire finger's hold.
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, look));
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, look));
    EXPECT_TRUE(rig.hud->actions.fire_held());
    rig.push(InputEvent::touch(2, false, fire));
    EXPECT_FALSE(rig.hud->actions.fire_held());
}

TEST(HudActions, ReloadTorchCrouchAndAimLooks) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    ActionButton* reload = rig.hud->action_buttons.at("reload");
    struct Ammo {
        int ammo, reserve;
        const char* weapon;
        const char* text;
        bool disabled;
    };
    const Ammo cases[] = {
        {30, 90, "m4a1", "换弹\n30/90", true},   // the magazine is full
        {12, 0, "m4a1", "换弹\n12/0", true},     // nothing left to load
        {12, 60, "m4a1", "换弹\n12/60", false},
        {12, 60, "knife", "空手", true},          // a melee weapon has no magazine
    };
    for (const Ammo& a : cases) {
        rig.gs->selected_weapon = a.weapon;
        rig.hud->set_ammo(a.ammo, a.reserve);
        EXPECT_EQ(reload->text, a.text);
        EXPECT_EQ(reload->is_disabled(), a.disabled) << a.text;
    }
    rig.gs->selected_weapon = "m4a1";

    // The torch button: none carried, carried, and a level's own light.
    ActionButton* torch = rig.hud->action_buttons.at("flashlight");
    int level_presses = 0;
    rig.hud->flashlight_pressed.connect([&] { ++level_presses; });
    rig.gs->has_torch = false;
    rig.hud->set_actions(list({"interact", "flashlight"}));
    EXPECT_EQ(torch->text, "没手电");
    EXPECT_TRUE(torch->is_disabled());
    rig.gs->give_torch();
    EXPECT_EQ(torch->text, rig.gs->torch_on ? "手电\n开" : "手电\n关");
    EXPECT_FALSE(torch->is_disabled());
    rig.gs->has_torch = false;
    rig.hud->set_flashlight_override(true);
    EXPECT_FALSE(torch->is_disabled());
    EXPECT_EQ(torch->text, "手电\n关");
    rig.hud->set_flashlight_state(true);
    EXPECT_EQ(torch->text, "手电\n开");
    const bool torch_was = rig.gs->torch_on;
    rig.tree.step(1.0 / 60.0);
    rig.push(InputEvent::touch(0, true, centre_of(*rig.hud, "flashlight")));
    rig.push(InputEvent::touch(0, false, centre_of(*rig.hud, "flashlight")));
    EXPECT_EQ(level_presses, 1);
    EXPECT_EQ(rig.gs->torch_on, torch_was);
    // Binding a level gives the button back to the carried torch.
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    EXPECT_EQ(torch->text, "没手电");

    ActionButton* crouch = rig.hud->action_buttons.at("crouch");
    rig.hud->set_crouch(true);
    EXPECT_EQ(crouch->text, "起身");
    EXPECT_EQ(crouch->face_tint(), ActionButton::TINT_HIGHLIGHT);
    rig.hud->set_crouch(false);
    EXPECT_EQ(crouch->text, "蹲");
    EXPECT_EQ(crouch->face_tint(), ActionButton::TINT_NORMAL);
    ActionButton* aim = rig.hud->action_buttons.at("aim");
    rig.hud->set_gun_ui(true);
    EXPECT_FALSE(aim->is_disabled());
    rig.hud->set_aiming_ui(true);
    EXPECT_EQ(aim->text, "瞄准\n中");
    EXPECT_TRUE(aim->highlighted);
    // Putting the rifle away ends the aiming look and hides the interact button.
    rig.hud->action_buttons.at("interact")->show();
    rig.hud->set_gun_ui(false);
    EXPECT_EQ(aim->text, "瞄准");
    EXPECT_FALSE(aim->highlighted);
    EXPECT_TRUE(aim->is_disabled());
    EXPECT_FALSE(rig.hud->action_buttons.at("interact")->is_visible());
    EXPECT_EQ(aim->face_tint(), ActionButton::TINT_DISABLED);
}

TEST(HudActions, ModeButtonFollowsTheView) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Flat"));
    ActionButton* mode = rig.hud->action_buttons.at("mode");
    rig.gs->set_mode(false);
    EXPECT_EQ(mode->text, "3D\n保持");
    EXPECT_EQ(mode->font_color, UIStyle::PAPER);
    // Without the level's switch the button flips the game's view itself.
    mode->show();
    rig.tree.step(1.0 / 60.0);
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, mode->global_rect().center()));
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, mode->global_rect().center()));
    EXPECT_TRUE(rig.gs->is_2d);
    EXPECT_EQ(mode->text, "2D\n降维");
    EXPECT_EQ(mode->font_color, UIStyle::CYAN);
    EXPECT_EQ(mode->font_pressed_color, UIStyle::PAPER);
    // A press just outside the round face but inside its square misses.
    const eng::Rect2 r = mode->global_rect();
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, r.position() + glm::vec2(3, 3)));
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, r.position() + glm::vec2(3, 3)));
    EXPECT_TRUE(rig.gs->is_2d);
}

// --- status lines -----------------------------------------------------------------------

TEST(HudStatus, PromptLineAndItsViewButton) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    int interacts = 0;
    rig.hud->interact_pressed.connect([&] { ++interacts; });
    HudStatus& st = rig.hud->status;
    rig.hud->set_prompt("旧课桌", false);
    EXPECT_TRUE(st.prompt_label()->is_visible());
    EXPECT_EQ(st.view_button()->text(), "查看");
    const int layouts = st.prompt_layouts();
    // The level calls it every frame: the same prompt lays nothing out again.
    for (int i = 0; i < 5; ++i) rig.hud->set_prompt("旧课桌", false);
    EXPECT_EQ(st.prompt_layouts(), layouts);
    rig.hud->set_prompt("旧课桌", true);
    EXPECT_EQ(st.view_button()->text(), "对话");
    EXPECT_EQ(st.prompt_layouts(), layouts + 1);
    // The row is centred on the screen's middle line, the button after the text.
    rig.tree.step(1.0 / 60.0);
    const eng::Rect2 text = st.prompt_label()->global_rect(), button = st.view_button()->global_rect();
    EXPECT_NEAR((text.x + button.end().x) * 0.5f, rig.hud->screen_size().x * 0.5f, 1.0f);
    EXPECT_GE(button.x, text.end().x);

    rig.push(InputEvent::touch(0, true, button.center()));
    rig.push(InputEvent::touch(0, false, button.center()));
    EXPECT_EQ(interacts, 1);
    rig.hud->external_modal = true;  // busy: the button does nothing
    st.view_button()->pressed.emit();
    EXPECT_EQ(interacts, 1);
    rig.hud->external_modal = false;

    rig.hud->set_prompt("");
    EXPECT_FALSE(st.prompt_label()->is_visible());
    EXPECT_FALSE(st.view_button()->is_visible());
    EXPECT_EQ(rig.hud->prompt_text, "");
    // Opening a panel clears it as well.
    rig.hud->set_prompt("门");
    eng::Task<int> pick = rig.hud->choose("？", eng::Array{"是", "否"});
    EXPECT_FALSE(st.prompt_label()->is_visible()) << "no prompt row under the panel";
    EXPECT_FALSE(st.view_button()->is_visible());
    EXPECT_EQ(rig.hud->prompt_text, "");
    rig.hud->force_close_modal();
    // The level puts the same prompt back once the panel is gone.
    rig.hud->set_prompt("门");
    EXPECT_TRUE(st.prompt_label()->is_visible());

    rig.hud->set_mode_hint("按 Tab 降维");
    EXPECT_EQ(st.hint_label()->text(), "按 Tab 降维");
    EXPECT_EQ(rig.hud->toasts.count(), 1);
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    EXPECT_EQ(st.hint_label()->text(), "");
}

TEST(HudStatus, MirrorFollowsTheViewAndTogglesIn2D) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    HudStatus& st = rig.hud->status;
    rig.hud->set_mirror_mode_visible(true);
    EXPECT_TRUE(st.mirror_button()->is_visible());
    EXPECT_FALSE(rig.hud->mirror_view);
    st.mirror_pressed();  // 3D: only a hint
    EXPECT_FALSE(rig.hud->mirror_view);
    EXPECT_EQ(rig.hud->toasts.count(), 1);
    rig.gs->set_mode(true);
    EXPECT_TRUE(rig.hud->mirror_view);
    EXPECT_EQ(st.mirror_button()->text(), "看穿·开");
    st.mirror_pressed();
    EXPECT_FALSE(rig.hud->mirror_view);
    EXPECT_EQ(st.mirror_button()->text(), "照镜子");
    st.mirror_pressed();
    EXPECT_TRUE(rig.hud->mirror_view);
    rig.gs->set_mode(false);
    EXPECT_FALSE(rig.hud->mirror_view);
    EXPECT_EQ(st.mirror_button()->text(), "照镜子");
}

TEST(HudStatus, ClockFragmentsAndTheRedFlash) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    HudStatus& st = rig.hud->status;
    struct Tag {
        double daylight;
        const char* tag;
        eng::Color color;
    };
    for (const Tag& t : {Tag{0.2, "夜", UIStyle::MOON}, Tag{0.35, "黄昏", UIStyle::PAPER_DARK},
                         Tag{0.79, "黄昏", UIStyle::PAPER_DARK}, Tag{0.8, "昼", UIStyle::PAPER_DARK}}) {
        rig.gs->daylight = t.daylight;
        rig.gs->clock_changed.emit("23:59");
        EXPECT_EQ(st.clock_label()->text(), std::string("23:59 · ") + t.tag) << t.daylight;
        EXPECT_EQ(st.clock_label()->get_theme_color("font_color"), t.color) << t.daylight;
    }

    EXPECT_EQ(st.fragment_color(0), UIStyle::PAPER_DIM);
    rig.gs->gain_fragment("courage");
    EXPECT_EQ(st.fragment_color(0), UIStyle::GOLD);
    EXPECT_EQ(st.fragment_color(1), UIStyle::PAPER_DIM);

    // Healing flashes red just as damage does.
    rig.gs->damage(10);
    rig.run(0.1);
    EXPECT_GT(rig.hud->flash_cover.opacity, 0.3);
    rig.run(1.0);
    EXPECT_EQ(rig.hud->flash_cover.opacity, 0.0);
    rig.gs->heal(5);
    rig.run(0.1);
    EXPECT_GT(rig.hud->flash_cover.opacity, 0.3);
    EXPECT_NEAR(rig.hud->flash_cover.color.r, 0.7f, 1e-6);
}

TEST(HudStatus, FragmentsReadOnTheirPlateOverEitherView) {
    // The shards sit on a dark plate: owned (gold) and missing (dim) both
    // reach 3:1 on it, where over the 2D view's paper they would wash out.
    HudRig rig;
    rig.gs->fragments.set("courage", true);
    rig.hud->status.refresh_fragments();
    const eng::Node* plate = rig.hud->status.fragment_row()->find_child("FragmentPlate", false);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->index_in_parent(), 0);  // under the shards
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(UIStyle::contrast(rig.hud->status.fragment_color(i), HudStatus::FRAGMENT_PLATE), UIStyle::MIN_CONTRAST) << i;
    const eng::Color page(0.91f, 0.86f, 0.75f, 1.0f);  // the 2D view's paper
    EXPECT_LT(UIStyle::contrast(rig.hud->status.fragment_color(1), page), UIStyle::MIN_CONTRAST);
}

TEST(HudStatus, ThePromptRowKeepsOffTheThingItNames) {
    HudRig rig;
    HudStatus& st = rig.hud->status;
    rig.hud->set_prompt("旧课桌 · 抽屉半开", false);
    EXPECT_FLOAT_EQ(st.prompt_bottom(), HudStatus::PROMPT_BOTTOM);
    // The desk stands where the row would be: the row moves up above it,
    // and stays under the crosshair.
    rig.hud->set_prompt_target(true, {640, 540}, {640, 520});
    rig.run(1.0 / 60.0);
    const eng::Rect2 row = st.view_button()->global_rect();
    EXPECT_LT(row.y + row.h, 520.0f - 10.0f);
    EXPECT_GT(row.y, 360.0f);
    // Anywhere else, or nothing to keep off: back in its place.
    rig.hud->set_prompt_target(true, {200, 300}, {200, 280});
    EXPECT_FLOAT_EQ(st.prompt_bottom(), HudStatus::PROMPT_BOTTOM);
    rig.hud->set_prompt_target(true, {640, 540}, {640, 520});
    rig.hud->set_prompt_target(false);
    EXPECT_FLOAT_EQ(st.prompt_bottom(), HudStatus::PROMPT_BOTTOM);
}

TEST(HudStatus, ThePromptRowAndTheHintKeepOffTheSigns) {
    HudRig rig;
    HudStatus& st = rig.hud->status;
    rig.hud->set_hint("点屏幕底部的「地图」看地图。跑动会被听见，绿灯柜子可以躲。");
    rig.hud->set_prompt("褪色的门牌", false);
    // A door in the row's place with its pass sign just under the crosshair,
    // where the row lifted over the door would stand: the row stays in its
    // place, over the door but off the sign, and the hint over it fades.
    const eng::Rect2 sign(576, 431, 127, 27);
    rig.hud->set_world_words({sign});
    rig.hud->set_prompt_target(true, {640, 530}, {640, 470});
    rig.run(1.0 / 60.0);
    EXPECT_FLOAT_EQ(st.prompt_bottom(), HudStatus::PROMPT_BOTTOM);
    const eng::Rect2 row = st.prompt_label()->global_rect();
    EXPECT_TRUE(row.intersection(sign).empty()) << row.y;
    EXPECT_FLOAT_EQ(st.hint_label()->modulate.a, HudStatus::LINE_SHY);
    EXPECT_FLOAT_EQ(st.clock_label()->modulate.a, 1.0f);
    // Looked away from the sign, the hint comes back.
    rig.hud->set_world_words({eng::Rect2(100, 300, 80, 24)});
    EXPECT_FLOAT_EQ(st.hint_label()->modulate.a, 1.0f);
}
