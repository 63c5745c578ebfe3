// The overlay's frame without a window: input routing, look drag and taps,
// movement, the modal slot, world binding and the game-over panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/os/InputMap.h"
#include "engine/render/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudPanels.h"
#include "scripts/hud/HudRouting.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/BossBar.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "tests/support/HudRig.h"

using eng::InputEvent;
using eng::Key;

namespace {

struct Counts {
    int interact = 0, jump = 0, crouch = 0, flip = 0, map = 0, flashlight = 0, taps = 0, closed = 0;
    glm::vec2 last_tap{0.0f};
};

void count_signals(HUD& hud, Counts& c) {
    hud.interact_pressed.connect([&c] { ++c.interact; });
    hud.jump_pressed.connect([&c] { ++c.jump; });
    hud.crouch_pressed.connect([&c] { ++c.crouch; });
    hud.flip_pressed.connect([&c] { ++c.flip; });
    hud.map_pressed.connect([&c] { ++c.map; });
    hud.flashlight_pressed.connect([&c] { ++c.flashlight; });
    hud.modal_closed.connect([&c] { ++c.closed; });
    hud.screen_tapped.connect([&c](const glm::vec2& p) {
        ++c.taps;
        c.last_tap = p;
    });
}

// A level that offers the mode switch, with a player standing at the origin.
class ModeLevel : public eng::Node, public HudWorld {
public:
    int toggles = 0;
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override { ++toggles; }
    bool has_player() const override { return true; }
};

}  // namespace

TEST(HudRouting, DialogueLineKeepsSomeKeysAndAdvancesOnOthers) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    eng::Node* level = rig.tree.root()->make_child<eng::Node>("Level");
    rig.hud->bind_world(level);
    rig.gs->has_torch = true;

    // C, Q, M, F and Tab act under a dialogue line.
    eng::Task<> line = rig.hud->say("panzi", "别出声。");
    ASSERT_TRUE(rig.hud->dialogue_active);
    EXPECT_TRUE(rig.key(Key::C));
    EXPECT_TRUE(rig.key(Key::Q));
    EXPECT_TRUE(rig.key(Key::M));
    EXPECT_TRUE(rig.key(Key::F));
    const bool was_2d = rig.gs->is_2d;
    EXPECT_TRUE(rig.key(Key::Tab));
    EXPECT_EQ(c.crouch, 1);
    EXPECT_EQ(c.flip, 1);
    EXPECT_EQ(c.map, 1);
    EXPECT_TRUE(rig.gs->torch_on);
    EXPECT_NE(rig.gs->is_2d, was_2d);
    // Esc and R are taken and do nothing: no pause over a dialogue line.
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_TRUE(rig.key(Key::R));
    EXPECT_FALSE(rig.hud->is_paused());
    EXPECT_FALSE(rig.tree.paused());
    EXPECT_TRUE(rig.hud->dialogue_active);
    // A held key's repeats never act.
    EXPECT_FALSE(rig.key(Key::C, /*echo=*/true));
    EXPECT_EQ(c.crouch, 1);

    // Space, Enter, E, a click and a touch each advance the line.
    struct Advance {
        const char* what;
        InputEvent ev;
    };
    const std::vector<Advance> advances = {
        {"space", InputEvent::key_event(Key::Space, true)},
        {"enter", InputEvent::key_event(Key::Enter, true)},
        {"e", InputEvent::key_event(Key::E, true)},
        {"click", InputEvent::mouse_button(eng::MouseButton::Left, true, {300, 200})},
        {"touch", InputEvent::touch(0, true, {640, 500})},
    };
    // The first line, typed out, goes on with one press.
    rig.run(1.0);
    EXPECT_TRUE(rig.key(Key::Space));
    EXPECT_TRUE(line.done());
    for (const Advance& a : advances) {
        eng::Task<> next = rig.hud->say("panzi", a.what);
        ASSERT_TRUE(rig.hud->dialogue_active) << a.what;
        rig.run(0.5);  // whole: one press goes on
        EXPECT_TRUE(rig.push(a.ev)) << a.what;
        EXPECT_FALSE(rig.hud->dialogue_active) << a.what;
        EXPECT_TRUE(next.done()) << a.what;
    }
    EXPECT_TRUE(line.over());
    // Advancing is not the interact or jump action.
    EXPECT_EQ(c.interact, 0);
    EXPECT_EQ(c.jump, 0);
    EXPECT_EQ(c.taps, 0);
}

TEST(HudRouting, KeyActionsOutsideDialogue) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    ModeLevel* level = rig.tree.root()->make_child<ModeLevel>();
    rig.hud->bind_world(level);

    EXPECT_TRUE(rig.key(Key::E));
    EXPECT_TRUE(rig.key(Key::Space));
    EXPECT_TRUE(rig.key(Key::LCtrl));
    EXPECT_EQ(c.interact, 1);
    EXPECT_EQ(c.jump, 1);
    EXPECT_EQ(c.crouch, 1);
    // The bound level decides the mode switch when it offers one.
    const bool was_2d = rig.gs->is_2d;
    EXPECT_TRUE(rig.key(Key::Tab));
    EXPECT_EQ(level->toggles, 1);
    EXPECT_EQ(rig.gs->is_2d, was_2d);
    // Movement keys are not routed; they are read by get_move.
    EXPECT_FALSE(rig.key(Key::W));
    // F without a torch: a refusal toast.
    rig.gs->has_torch = false;
    EXPECT_TRUE(rig.key(Key::F));
    ASSERT_EQ(rig.hud->toasts.count(), 1);
    EXPECT_EQ(rig.hud->toasts.list().back().text, "手电不在你身上。宿舍书桌上有一支。");
    // While a level has taken over the torch, F only tells the level.
    rig.hud->set_flashlight_override(true);
    EXPECT_TRUE(rig.key(Key::F));
    EXPECT_EQ(c.flashlight, 1);
    EXPECT_EQ(rig.hud->toasts.count(), 1);
}

TEST(HudRouting, ALevelsFocusedTextFieldKeepsTheKeysForTyping) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    ModeLevel* level = rig.tree.root()->make_child<ModeLevel>();
    rig.hud->bind_world(level);
    auto* layer = level->make_child<eng::CanvasLayer>("LevelUI", 6, eng::LayerSpace::Virtual);
    auto* field = layer->make_child<eng::LineEdit>();
    field->set_size({300, 40});
    field->grab_focus();
    ASSERT_TRUE(rig.gui.text_entry_active());

    // The action keys type instead of acting: no interact, jump, flip, rule book, mode switch or pause.
    for (Key k : {Key::E, Key::Space, Key::Q, Key::R, Key::Tab, Key::Escape}) rig.key(k);
    rig.push(InputEvent::text_input("e r"));
    EXPECT_EQ(field->text(), "e r");
    EXPECT_EQ(c.interact + c.jump + c.flip, 0);
    EXPECT_EQ(level->toggles, 0);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.hud->is_paused());

    // Under a dialogue line the keys still type; a click advances the line.
    eng::Task<> line = rig.hud->say("panzi", "说。");
    rig.run(1.0);
    rig.key(Key::Space);
    rig.key(Key::Enter);
    EXPECT_TRUE(rig.hud->dialogue_active);
    EXPECT_TRUE(rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, {640, 600})));
    EXPECT_TRUE(line.done());

    // Once the field lets the keyboard go, the keys act again.
    field->release_focus();
    EXPECT_TRUE(rig.key(Key::E));
    EXPECT_EQ(c.interact, 1);
}

TEST(HudRouting, CutsceneTakesEverythingAndHiddenLayerNothing) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    int cg_taps = 0;
    rig.hud->cg_tapped.connect([&] { ++cg_taps; });

    // Unbound (the title): the overlay leaves every event alone.
    EXPECT_FALSE(rig.key(Key::E));
    EXPECT_FALSE(rig.key(Key::Escape));
    EXPECT_FALSE(rig.hud->is_paused());

    // A cutscene over the title: every event is taken, no key acts.
    rig.hud->set_cg_open(true);
    EXPECT_TRUE(rig.key(Key::E));
    EXPECT_TRUE(rig.key(Key::Tab));
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_TRUE(rig.push(InputEvent::mouse_motion({10, 10}, {3, 3})));
    EXPECT_EQ(cg_taps, 0);
    EXPECT_TRUE(rig.key(Key::Space));
    EXPECT_TRUE(rig.push(InputEvent::touch(0, true, {5, 5})));
    EXPECT_EQ(cg_taps, 2);
    EXPECT_EQ(c.interact, 0);
    EXPECT_FALSE(rig.hud->is_paused());
}

TEST(HudRouting, PauseMenuAnswersOnlyThePauseKey) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    eng::Node* level = rig.tree.root()->make_child<eng::Node>("Level");
    rig.hud->bind_world(level);

    rig.gs->timer_paused = false;
    EXPECT_TRUE(rig.key(Key::Escape));
    ASSERT_TRUE(rig.hud->is_paused());
    EXPECT_TRUE(rig.tree.paused());
    EXPECT_TRUE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.key(Key::E));  // goes on to the pause menu's buttons
    EXPECT_FALSE(rig.key(Key::Tab));
    EXPECT_EQ(c.interact, 0);
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f));
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_FALSE(rig.hud->is_paused());
    EXPECT_FALSE(rig.tree.paused());
    EXPECT_FALSE(rig.gs->timer_paused);

    // A pause begun with the timer already stopped leaves it stopped.
    rig.gs->timer_paused = true;
    rig.key(Key::Escape);
    rig.key(Key::Escape);
    EXPECT_TRUE(rig.gs->timer_paused);
}

TEST(HudRouting, ExternalPanelKeepsItsOwnInput) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->external_modal = true;
    EXPECT_FALSE(rig.key(Key::E));
    EXPECT_FALSE(rig.key(Key::Escape));
    EXPECT_EQ(c.interact, 0);
    EXPECT_FALSE(rig.hud->is_paused());
    EXPECT_TRUE(rig.hud->is_busy());
}

// --- look drag and taps -----------------------------------------------------------

TEST(HudLook, TapLimitsForTouchAndMouse) {
    struct Case {
        const char* what;
        bool touch;
        float moved;  // pixels from the start point at release
        bool tap;
    };
    const Case cases[] = {
        {"touch at 20 px", true, 20.0f, true},
        {"touch at 21 px", true, 21.0f, false},
        {"mouse at 12 px", false, 12.0f, true},
        {"mouse at 13 px", false, 13.0f, false},
    };
    for (const Case& k : cases) {
        HudRig rig;
        Counts c;
        count_signals(*rig.hud, c);
        rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
        const glm::vec2 start(400, 300), end(400 + k.moved, 300);
        if (k.touch) {
            rig.push(InputEvent::touch(0, true, start));
            rig.push(InputEvent::drag(0, end, end - start));
            rig.push(InputEvent::touch(0, false, end));
        } else {
            rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, start));
            rig.push(InputEvent::mouse_motion(end, end - start));
            rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, end));
        }
        EXPECT_EQ(c.taps, k.tap ? 1 : 0) << k.what;
        if (k.tap) {
            EXPECT_EQ(c.last_tap, end) << k.what;
        }
        // The drag looks either way.
        EXPECT_EQ(rig.hud->take_look(), end - start) << k.what;
        EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f)) << k.what;
    }
}

TEST(HudLook, SecondFingerNeitherLooksNorTaps) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.push(InputEvent::touch(0, true, {600, 300}));
    rig.push(InputEvent::touch(1, true, {900, 300}));
    rig.push(InputEvent::drag(1, {950, 300}, {50, 0}));
    rig.push(InputEvent::touch(1, false, {950, 300}));
    EXPECT_EQ(c.taps, 0);
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
    rig.push(InputEvent::drag(0, {610, 300}, {10, 0}));
    rig.push(InputEvent::touch(0, false, {610, 300}));
    EXPECT_EQ(c.taps, 1);
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(10, 0));
}

TEST(HudLook, NothingGatheredUnderAPanelAndHeldTouchIsLetGo) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.push(InputEvent::touch(0, true, {600, 300}));
    eng::Task<int> pick = rig.hud->choose("走哪边？", eng::Array{eng::Variant("左"), eng::Variant("右")});
    rig.push(InputEvent::drag(0, {640, 300}, {40, 0}));
    rig.push(InputEvent::touch(0, false, {640, 300}));
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
    EXPECT_EQ(c.taps, 0);
    rig.hud->pick_choice(1);
    EXPECT_EQ(pick.result(), 1);
    // The touch held across the panel no longer blocks a new one.
    rig.push(InputEvent::touch(2, true, {400, 300}));
    rig.push(InputEvent::touch(2, false, {400, 300}));
    EXPECT_EQ(c.taps, 1);
    // The werewolf table switches the layer off for its own interface.
    rig.hud->set_look_layer_active(false);
    EXPECT_FALSE(rig.push(InputEvent::touch(3, true, {400, 300})));
}

// --- movement ---------------------------------------------------------------------

TEST(HudMove, StickAndKeysCappedAtOne) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->set_joystick(glm::vec2(0.0f, -1.0f), 1.0f);  // pushed fully up the screen
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f, 1.0f));
    rig.hold(Key::W, true);
    EXPECT_FLOAT_EQ(glm::length(rig.hud->get_move()), 1.0f);
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f, 1.0f));
    rig.hold(Key::D, true);
    EXPECT_NEAR(glm::length(rig.hud->get_move()), 1.0f, 1e-6);
    rig.hud->set_joystick(glm::vec2(0.0f), 0.0f);
    rig.hold(Key::W, false);
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(1.0f, 0.0f));
    rig.hold(Key::D, false);

    // Running: the stick two radii up, or Shift; never during a line.
    rig.hud->set_joystick(glm::vec2(0.0f, -1.0f), 2.0f);
    EXPECT_TRUE(rig.hud->is_running());
    rig.hud->set_joystick(glm::vec2(0.0f, 1.0f), 2.0f);
    EXPECT_FALSE(rig.hud->is_running());
    rig.hud->set_joystick(glm::vec2(0.0f, -1.0f), 1.5f);
    EXPECT_FALSE(rig.hud->is_running());
    rig.hud->set_joystick(glm::vec2(0.0f), 0.0f);
    rig.hold(Key::LShift, true);
    EXPECT_TRUE(rig.hud->is_running());
    eng::Task<> line = rig.hud->say("zihan", "跑不掉的。");
    EXPECT_FALSE(rig.hud->is_running());
    rig.hold(Key::W, true);
    EXPECT_EQ(rig.hud->get_move(), glm::vec2(0.0f));
    rig.hold(Key::W, false);
    rig.hold(Key::LShift, false);
}

// --- the modal slot ------------------------------------------------------------------

TEST(HudModal, PauseKeyCancelsChoiceAndPrompt) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));

    eng::Task<int> pick = rig.hud->choose("开门吗？", eng::Array{eng::Variant("开"), eng::Variant("不开")});
    EXPECT_TRUE(rig.hud->modal_open);
    EXPECT_TRUE(rig.gs->timer_paused);
    EXPECT_TRUE(rig.gs->ui_blocking);
    EXPECT_FALSE(rig.key(Key::E));  // left to the panel's controls, not the level
    EXPECT_EQ(c.interact, 0);
    EXPECT_TRUE(rig.key(Key::Escape));
    ASSERT_TRUE(pick.done());
    EXPECT_EQ(pick.result(), -1);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.gs->ui_blocking);
    EXPECT_FALSE(rig.hud->is_paused());  // the key cancelled the panel only
    EXPECT_EQ(c.closed, 1);

    eng::Task<std::string> text = rig.hud->prompt("房间密码");
    EXPECT_TRUE(rig.key(Key::Escape));
    ASSERT_TRUE(text.done());
    EXPECT_EQ(text.result(), "");

    // A later panel replaces a waiting choice, which resumes with -1.
    eng::Task<int> first = rig.hud->choose("一", eng::Array{eng::Variant("a")});
    eng::Task<int> second = rig.hud->choose("二", eng::Array{eng::Variant("b"), eng::Variant("c")});
    EXPECT_EQ(first.result(), -1);
    EXPECT_FALSE(second.done());
    rig.hud->pick_choice(1);
    EXPECT_EQ(second.result(), 1);
}

TEST(HudModal, DialogueAndPanelTogetherKeepBlocking) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> line = rig.hud->say("jiyuan", "选吧。");
    eng::Task<int> pick = rig.hud->choose("？", eng::Array{eng::Variant("是")});
    rig.key(Key::Escape);  // the panel's cancel comes before the line's refusal
    EXPECT_EQ(pick.result(), -1);
    EXPECT_TRUE(rig.hud->dialogue_active);
    EXPECT_TRUE(rig.gs->ui_blocking);
}

TEST(HudModal, UnbindClosesPanelAndFreesTheTimer) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    // A rule card is a plain panel that waits on modal_closed.
    rig.hud->modal.open("rule_card");
    rig.gs->timer_paused = true;
    eng::Task<> line = rig.hud->say("panzi", "……");
    rig.hud->notify("一条提示");
    rig.hud->unbind_world();
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_EQ(c.closed, 1);
    EXPECT_FALSE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.gs->ui_blocking);
    EXPECT_FALSE(rig.hud->dialogue_active);
    EXPECT_FALSE(rig.hud->gameplay_visible());
    EXPECT_EQ(rig.hud->toasts.count(), 0);
    EXPECT_EQ(rig.hud->bound_world(), nullptr);
}

TEST(HudFrame, BindWorldShowsLayerAndReadsModeOffer) {
    HudRig rig;
    ModeLevel* level = rig.tree.root()->make_child<ModeLevel>();
    rig.hud->set_look_layer_active(true);
    rig.hud->show_hide_exit(true);
    rig.hud->routing.add_look({5, 5});
    rig.hud->toggle_pickup_panel();
    rig.hud->bind_world(level);
    EXPECT_TRUE(rig.hud->gameplay_visible());
    EXPECT_FALSE(rig.hud->pickup_panel_open());
    EXPECT_TRUE(rig.hud->mode_available);
    EXPECT_FALSE(rig.hud->hide_exit_visible);
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
    // A plain 2D level offers no switch: the mode button hides, Tab still flips.
    eng::Node* flat = rig.tree.root()->make_child<eng::Node>("Flat");
    rig.hud->bind_world(flat);
    EXPECT_FALSE(rig.hud->mode_available);
    const bool was_2d = rig.gs->is_2d;
    rig.key(Key::Tab);
    EXPECT_NE(rig.gs->is_2d, was_2d);
    // A freed level unbinds itself from the weak reference's point of view.
    flat->queue_free();
    rig.tree.step(1.0 / 60.0);
    EXPECT_EQ(rig.hud->bound_world(), nullptr);
}

// --- game over ---------------------------------------------------------------------

TEST(HudGameOver, StaysUntilAButtonAndEscapeDoesNotCloseIt) {
    HudRig rig;
    int restarts = 0, titles = 0;
    rig.hud->restart_requested.connect([&] { ++restarts; });
    rig.hud->title_requested.connect([&] { ++titles; });
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.gs->doorplate_active = true;

    rig.hud->show_game_over("门牌褪成了灰。你没能走出这一层。");
    EXPECT_TRUE(rig.hud->game_over.is_open(*rig.hud));
    EXPECT_TRUE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.gs->doorplate_active);
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_TRUE(rig.hud->game_over.is_open(*rig.hud));
    EXPECT_TRUE(rig.gs->timer_paused);
    EXPECT_FALSE(rig.hud->is_paused());
    rig.tree.advance_time(1.0);
    EXPECT_TRUE(rig.hud->game_over.is_open(*rig.hud));

    rig.hud->game_over.restart(*rig.hud);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);
    rig.hud->game_over.restart(*rig.hud);  // a second press on a closed panel
    EXPECT_EQ(restarts, 1);

    rig.hud->show_game_over("你的心脏停在了心魔副本里。");
    rig.hud->game_over.to_title(*rig.hud);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(restarts, 1);
}

TEST(HudGameOver, OpensOverAChoiceWhichResumesCancelled) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<int> pick = rig.hud->choose("？", eng::Array{eng::Variant("是")});
    rig.hud->show_game_over("x");
    EXPECT_EQ(pick.result(), -1);
    EXPECT_TRUE(rig.hud->game_over.is_open(*rig.hud));
}

TEST(HudGameOver, ButtonsAnswerClicksOnTheDrawnPanel) {
    HudRig rig;
    int restarts = 0, titles = 0;
    rig.hud->restart_requested.connect([&] { ++restarts; });
    rig.hud->title_requested.connect([&] { ++titles; });
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->show_game_over("停车场安静下来：你撑到第 3 波，击倒 12 只丧尸。");
    // Laid out by a frame and a headless draw, as every frame does.
    rig.tree.step(1.0 / 60.0);
    eng::Canvas canvas;
    canvas.begin_frame({1280, 720});
    rig.gui.draw_layers(canvas);
    canvas.end_frame();
    ASSERT_NE(rig.hud->view()->restart_button(), nullptr);
    const eng::Rect2 restart = rig.hud->view()->restart_button()->global_rect();
    const eng::Rect2 title = rig.hud->view()->title_button()->global_rect();
    EXPECT_GT(title.y, restart.y);
    EXPECT_NEAR(restart.center().x, 640.0f, 1.0f);
    // A press beside the buttons is taken by the modal layer and does nothing.
    EXPECT_TRUE(rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, {5, 5})));
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, {5, 5}));
    EXPECT_TRUE(rig.hud->game_over.is_open(*rig.hud));
    EXPECT_TRUE(rig.push(InputEvent::touch(0, true, restart.center())));
    rig.push(InputEvent::touch(0, false, restart.center()));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(titles, 0);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);
}

TEST(HudLook, TouchesOnAControlAboveNeverReachTheLookLayer) {
    HudRig rig;
    Counts c;
    count_signals(*rig.hud, c);
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    // A button of another piece in its slot of the gameplay layer.
    eng::Control* button = rig.hud->view()->slot("action_buttons")->make_child<eng::Control>("interact");
    button->set_position({1000, 500});
    button->set_size({136, 136});
    rig.tree.step(1.0 / 60.0);
    rig.push(InputEvent::touch(0, true, {1060, 560}));
    rig.push(InputEvent::drag(0, {1100, 560}, {40, 0}));
    rig.push(InputEvent::touch(0, false, {1100, 560}));
    EXPECT_EQ(c.taps, 0);
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
    // Beside it the look layer takes the touch.
    rig.push(InputEvent::touch(1, true, {300, 300}));
    rig.push(InputEvent::touch(1, false, {300, 300}));
    EXPECT_EQ(c.taps, 1);
    // While the black cover fades, taps are blocked from its first frame.
    eng::Task<> out = rig.hud->fade_to_black(0.5);
    rig.push(InputEvent::touch(2, true, {300, 300}));
    rig.push(InputEvent::touch(2, false, {300, 300}));
    EXPECT_EQ(c.taps, 1);
}

// --- the frame's own controls ------------------------------------------------------

namespace {

// One frame, laid out and drawn headless, as the window does it.
void draw_frame(HudRig& rig) {
    rig.tree.step(1.0 / 60.0);
    eng::Canvas canvas;
    canvas.begin_frame({1280, 720});
    rig.gui.draw_layers(canvas);
    canvas.end_frame();
}

void click(HudRig& rig, glm::vec2 p) {
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, p));
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, p));
}

}  // namespace

TEST(HudFrame, StatusWidgetsStandInTheGameplayLayerAndFollowTheSetters) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    draw_frame(rig);
    HudView* v = rig.hud->view();
    ASSERT_NE(v->doorplate(), nullptr);
    ASSERT_NE(v->vitals(), nullptr);
    ASSERT_NE(v->boss_bar(), nullptr);
    ASSERT_NE(v->crosshair(), nullptr);
    EXPECT_TRUE(v->doorplate()->is_visible_in_tree());
    EXPECT_TRUE(v->vitals()->is_visible_in_tree());
    EXPECT_TRUE(v->crosshair()->is_visible_in_tree());
    EXPECT_FALSE(v->boss_bar()->is_visible_in_tree());
    // Doorplate at the top left, vitals at the bottom centre, the cross centred.
    const eng::Rect2 door = v->doorplate()->global_rect();
    EXPECT_LT(door.x, 40.0f);
    EXPECT_LT(door.y, 40.0f);
    const eng::Rect2 vit = v->vitals()->global_rect();
    EXPECT_NEAR(vit.center().x, 640.0f, 1.0f);
    EXPECT_GT(vit.y, 720.0f * 0.6f);
    EXPECT_EQ(v->crosshair()->global_rect().center(), glm::vec2(640.0f, 360.0f));
    // While a level's own controls take the pointer there is no aiming mark.
    rig.hud->set_look_layer_active(false);
    EXPECT_FALSE(v->crosshair()->is_visible_in_tree());
    rig.hud->set_look_layer_active(true);
    EXPECT_TRUE(v->crosshair()->is_visible_in_tree());
    // A flat level draws up to the top edge and is not aimed in: no clock
    // line and no aiming mark, whatever its table does with the look layer,
    // until it hands the overlay back.
    eng::Label* clock = rig.hud->status.clock_label();
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->is_visible_in_tree());
    rig.hud->set_flat_look(true);
    rig.hud->set_look_layer_active(false);
    rig.hud->set_look_layer_active(true);
    EXPECT_FALSE(v->crosshair()->is_visible_in_tree());
    EXPECT_FALSE(clock->is_visible_in_tree());
    rig.hud->set_flat_look(false);
    EXPECT_TRUE(v->crosshair()->is_visible_in_tree());
    EXPECT_TRUE(clock->is_visible_in_tree());

    rig.hud->set_timer_visible(false);
    rig.hud->set_stamina_visible(false);
    draw_frame(rig);
    EXPECT_FALSE(v->doorplate()->is_visible_in_tree());
    EXPECT_FALSE(v->vitals()->is_visible_in_tree());
    // Binding shows the doorplate again; the kill count reaches the vitals.
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Next"));
    rig.hud->set_kill_count(5);
    draw_frame(rig);
    EXPECT_TRUE(v->doorplate()->is_visible_in_tree());
    EXPECT_EQ(v->vitals()->kills(), 5);
    // A boss fight shows its bar at the top centre.
    rig.gs->boss_max_hp = 120;
    rig.gs->boss_hp = 60;
    draw_frame(rig);
    EXPECT_TRUE(v->boss_bar()->is_visible_in_tree());
    EXPECT_NEAR(v->boss_bar()->global_rect().center().x, 640.0f, 1.0f);
    // A touch that starts on the doorplate neither looks nor taps.
    Counts c;
    count_signals(*rig.hud, c);
    rig.push(InputEvent::touch(0, true, door.center()));
    rig.push(InputEvent::drag(0, door.center() + glm::vec2(30, 0), {30, 0}));
    rig.push(InputEvent::touch(0, false, door.center() + glm::vec2(30, 0)));
    EXPECT_EQ(c.taps, 0);
    EXPECT_EQ(rig.hud->take_look(), glm::vec2(0.0f));
}

TEST(HudFrame, PauseHideExitAndRulebookButtons) {
    HudRig rig;
    int exits = 0;
    rig.hud->hide_exit_pressed.connect([&] { ++exits; });
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    draw_frame(rig);
    HudView* v = rig.hud->view();
    ASSERT_NE(v->pause_button(), nullptr);
    ASSERT_NE(v->hide_exit_button(), nullptr);
    ASSERT_NE(v->rulebook_button(), nullptr);

    // "Ⅱ" at the top right pauses; the pause key resumes.
    EXPECT_EQ(v->pause_button()->text(), "Ⅱ");
    const eng::Rect2 pause = v->pause_button()->global_rect();
    EXPECT_GT(pause.x, 1280.0f - 120.0f);
    EXPECT_LT(pause.y, 40.0f);
    click(rig, pause.center());
    EXPECT_TRUE(rig.hud->is_paused());
    rig.key(Key::Escape);
    EXPECT_FALSE(rig.hud->is_paused());

    // "出去" shows while the player hides; its press reaches the hiding routine.
    EXPECT_FALSE(v->hide_exit_button()->is_visible_in_tree());
    rig.hud->show_hide_exit(true);
    draw_frame(rig);
    ASSERT_TRUE(v->hide_exit_button()->is_visible_in_tree());
    EXPECT_EQ(v->hide_exit_button()->text(), "出去");
    click(rig, v->hide_exit_button()->global_rect().center());
    EXPECT_EQ(exits, 1);

    // The rule-book button is never shown; its text counts the visible rules.
    EXPECT_FALSE(v->rulebook_button()->is_visible_in_tree());
    EXPECT_EQ(v->rulebook_button()->text(), "规则册 [R]  已收录 0");
    const std::string chapter = StoryDirector::chapter;
    const int step = StoryDirector::step;
    StoryDirector::chapter = "prologue";
    StoryDirector::step = 0;
    ASSERT_FALSE(rig.gs->add_rule("typhoon_notice").empty());
    ASSERT_FALSE(rig.gs->add_rule("prologue_notice").empty());  // a later chapter's: not shown yet
    EXPECT_EQ(v->rulebook_button()->text(), "规则册 [R]  已收录 1");
    StoryDirector::chapter = chapter;
    StoryDirector::step = step;
}

TEST(HudFrame, RoomChatTakesTheTopRightCorner) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    draw_frame(rig);
    HudView* v = rig.hud->view();
    ASSERT_NE(v->pause_button(), nullptr);
    EXPECT_TRUE(v->slot("fragments")->is_visible_in_tree());
    rig.hud->setup_net_chat();
    draw_frame(rig);
    ASSERT_NE(v->chat_button(), nullptr);
    EXPECT_FALSE(v->slot("fragments")->is_visible_in_tree());
    const eng::Rect2 pause = v->pause_button()->global_rect();
    const eng::Rect2 chat = v->chat_button()->global_rect();
    EXPECT_LE(pause.x + pause.w, chat.x);
    EXPECT_GT(pause.x + pause.w, chat.x - 20.0f);
    // Still a working pause button beside the chat.
    click(rig, pause.center());
    EXPECT_TRUE(rig.hud->is_paused());
}

namespace {
// A story that asks again when its question is cancelled.
eng::Task<> ask_until_answered(HUD& hud, int& answer) {
    eng::Array sides;
    sides.push_back(eng::Variant("左"));
    sides.push_back(eng::Variant("右"));
    int a = co_await hud.choose("走哪边？", sides);
    if (a < 0) a = co_await hud.choose("再想想：走哪边？", sides);
    answer = a;
}
}  // namespace

TEST(HudModal, APanelOpenedOverAQuestionStaysTheOnlyPanel) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    int answer = -2;
    eng::Task<> story = ask_until_answered(*rig.hud, answer);
    draw_frame(rig);
    // The game over replaces the question; the story that asks again does so
    // through the slot, never beside a panel the slot lost track of.
    rig.hud->show_game_over("门牌褪成了灰。你没能走出这一层。");
    draw_frame(rig);
    draw_frame(rig);
    ASSERT_TRUE(rig.hud->modal_open);
    EXPECT_EQ(rig.hud->view()->modal_center()->child_count(), 1);
    // Whatever the slot holds now answers through the slot: closing it
    // leaves no panel behind and nothing waiting.
    rig.hud->force_close_modal();
    draw_frame(rig);
    EXPECT_EQ(rig.hud->view()->modal_center()->child_count(), 0);
    if (rig.hud->modal_open) {
        rig.hud->force_close_modal();
        draw_frame(rig);
    }
    EXPECT_EQ(answer, -1);
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_EQ(rig.hud->view()->modal_center()->child_count(), 0);
}
