// The touch layout without a window: reading hud_layout.cfg (old versions,
// wrong kinds, absurd values), clamping onto a 1280 × 720 screen, writing
// only when the player saves, and the editor's drag, resize, reset and
// close from the pause menu and from the title screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/ConfigFile.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudLayout.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/state/GameState.h"
#include "tests/support/HudRig.h"

using eng::InputEvent;
using eng::Key;

namespace {

void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// What the overlay does when it starts: read the file, place the controls.
void restart_layout(HUD& hud) {
    hud.touch_layout.layout.clear();
    hud.touch_layout.load();
    hud.touch_layout.apply();
}

glm::vec2 stored(const HUD& hud, const std::string& id) { return hud.touch_layout.layout.get_vec2(id); }

// Where a button's centre lands on screen.
glm::vec2 on_screen(HUD& hud, const char* id) { return hud.action_buttons.at(id)->global_rect().center(); }

}  // namespace

TEST(HudLayout, OlderVersionIsIgnoredWhole) {
    HudRig rig;
    const std::string path = HudLayout::path();
    write_file(path, "[meta]\nversion=5\n[controls]\ninteract=[300,300]\njoystick=[400,400]\ninteract#d=150\n");
    restart_layout(*rig.hud);
    EXPECT_EQ(stored(*rig.hud, "interact"), HudLayout::default_center("interact"));
    EXPECT_EQ(rig.hud->touch_layout.size_of("interact"), 136.0f);
    EXPECT_EQ(stored(*rig.hud, "joystick"), glm::vec2(150, 215));
    // Reading never writes; the next save writes version 6 with all 12 centres.
    EXPECT_NE(read_file(path).find("version=5"), std::string::npos);
    ASSERT_TRUE(rig.hud->touch_layout.save());
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(path), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(cfg.get_value("meta", "version").as_int(), 6);
    for (const std::string& id : HudLayout::control_ids()) EXPECT_TRUE(cfg.has_section_key("controls", id)) << id;
    EXPECT_FALSE(cfg.has_section_key("controls", "interact#d"));
}

TEST(HudLayout, BadEntriesFallBackOneByOneAndAreClampedOnScreen) {
    HudRig rig;
    const std::string path = HudLayout::path();
    const std::string text =
        "[meta]\nversion=6\n[controls]\n"
        "interact=[5000,5000]\n"       // far off screen: clamped into the corner
        "jump=\"here\"\n"              // not a point
        "mode=[1,2,3]\n"               // not a point
        "flip=[-4000,-4000]\n"         // off the other side
        "fire=[200,240]\n"             // fine
        "fire#d=-40\n"                 // negative
        "reload#d=\"NaN\"\n"           // not a number
        "aim#d=true\n"                 // not a number
        "crouch#d=1\n"                 // 1 or less
        "jump#d=300\n"                 // used as 200, kept as read
        "joystick#d=100\n";             // used as 220; no joystick centre
    write_file(path, text);
    restart_layout(*rig.hud);
    HudLayout& lay = rig.hud->touch_layout;

    EXPECT_EQ(stored(*rig.hud, "interact"), glm::vec2(1206, 646));
    EXPECT_EQ(on_screen(*rig.hud, "interact"), glm::vec2(1280 - 1206, 720 - 646));
    EXPECT_EQ(stored(*rig.hud, "flip"), glm::vec2(52, 52));
    EXPECT_EQ(stored(*rig.hud, "fire"), glm::vec2(200, 240));
    EXPECT_EQ(stored(*rig.hud, "mode"), HudLayout::default_center("mode"));
    // Used at 200 px, the default centre is clamped to keep it on screen.
    EXPECT_EQ(stored(*rig.hud, "jump"),
              HudLayout::clamp_center("jump", HudLayout::default_center("jump"), 200.0f, {1280, 720}));
    EXPECT_EQ(lay.size_of("fire"), 152.0f);
    EXPECT_EQ(lay.size_of("reload"), 96.0f);
    EXPECT_EQ(lay.size_of("aim"), 94.0f);
    EXPECT_EQ(lay.size_of("crouch"), 92.0f);
    EXPECT_EQ(lay.size_of("jump"), 200.0f);
    EXPECT_EQ(lay.layout.get_real("jump#d"), 300.0);
    EXPECT_EQ(rig.hud->action_buttons.at("jump")->size(), glm::vec2(200, 200));
    EXPECT_EQ(lay.size_of("joystick"), 220.0f);
    EXPECT_EQ(stored(*rig.hud, "joystick"), glm::vec2(150, 215));
    EXPECT_FLOAT_EQ(rig.hud->joystick->radius, 66.0f * 220.0f / 420.0f);
    EXPECT_NEAR(rig.hud->joystick->size().x, 220.0f, 1e-3);
    EXPECT_NEAR(rig.hud->joystick->size().y, 380.0f * 220.0f / 420.0f, 1e-3);

    // Placing stored the clamped centre in memory; the file is untouched
    // until the player saves a layout.
    EXPECT_EQ(read_file(path), text);
    ASSERT_TRUE(lay.save());
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(path), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(cfg.get_value("controls", "interact").as_vec2(), glm::vec2(1206, 646));
    EXPECT_EQ(cfg.get_value("controls", "fire#d").type(), eng::Variant::Type::Nil);

    // An unreadable file keeps the defaults and is not overwritten by reading.
    write_file(path, std::string("\x01\x02 not a layout \xff\n", 18));
    restart_layout(*rig.hud);
    EXPECT_EQ(stored(*rig.hud, "interact"), HudLayout::default_center("interact"));
}

TEST(HudLayout, StickCentreStays70PixelsInsideWhateverItsSize) {
    for (const float size : {220.0f, 420.0f, 720.0f}) {
        const glm::vec2 screen(1280, 720);
        const glm::vec2 corner = HudLayout::clamp_center("joystick", {-500, 9000}, size, screen);
        EXPECT_EQ(corner, glm::vec2(70, 650)) << size;
        EXPECT_EQ(HudLayout::clamp_center("joystick", {5000, -5}, size, screen), glm::vec2(1210, 70)) << size;
    }
    // A screen smaller than the margins pins the centre instead of inverting.
    EXPECT_EQ(HudLayout::clamp_center("crouch", {500, 500}, 92, {80, 60}), glm::vec2(52, 52));
}

// --- the editor ---------------------------------------------------------------------------

namespace {

class ModeLevel : public eng::Node, public HudWorld {
public:
    ModeLevel() : eng::Node("ModeLevel") {}
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override {}
};

}  // namespace

TEST(HudLayoutEditor, DragResizeResetAndSaveFromThePauseMenu) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    rig.hud->set_actions(eng::Array{"interact"});
    HudLayout& lay = rig.hud->touch_layout;
    const std::string path = HudLayout::path();
    int closed = 0;
    rig.hud->layout_editor_closed.connect([&] { ++closed; });
    rig.hud->toggle_pause();
    ASSERT_TRUE(rig.hud->is_paused());
    rig.hud->open_layout_editor();
    rig.tree.step(1.0 / 60.0);
    ASSERT_TRUE(lay.editing());
    EXPECT_FALSE(rig.hud->view()->slot("pause_panel")->is_visible());
    // All 11 are shown and ignore the pointer; the editor takes it.
    for (const auto& [id, b] : rig.hud->action_buttons) {
        EXPECT_TRUE(b->is_visible()) << id;
        EXPECT_EQ(b->face_tint(), ActionButton::TINT_HIGHLIGHT) << id;
    }
    // Interact, flip and pickup share a spot by default: the hint says how to reach each.
    EXPECT_EQ(lay.hint_text(), "拖动改位置，选中的「攻击」用下面的「小 / 大」单独调大小（现在是 152）。"
                               "叠在一起的按钮，轻点一下换下面那个。");

    // "小 −" before anything was picked shrinks the fire button.
    lay.step_size(-HudLayout::SIZE_STEP);
    EXPECT_EQ(lay.size_of("fire"), 140.0f);
    EXPECT_FALSE(std::ifstream(path).good());  // written at the next drag end, reset or close

    // fire and interact share a centre: a press picks the nearer centre,
    // and a press beyond 0.62 × size picks nothing.
    EXPECT_EQ(lay.hit_test(on_screen(*rig.hud, "crouch") + glm::vec2(0, -20)), "crouch");
    EXPECT_EQ(lay.hit_test(on_screen(*rig.hud, "crouch") + glm::vec2(0, -0.63f * 92)), "");
    EXPECT_EQ(lay.hit_test({640, 80}), "");
    // Between pickup, flip and interact (sharing a place) and flashlight below: the nearest wins.
    const glm::vec2 flash = on_screen(*rig.hud, "flashlight");
    EXPECT_EQ(lay.hit_test(flash + glm::vec2(0, -30)), "flashlight");
    EXPECT_EQ(lay.hit_test(rig.hud->joystick->global_rect().center()), "joystick");

    // The stack on pickup's spot, the one drawn on top first; each tap there
    // (a press let go without moving) picks the next one and brings it to
    // the top, round and round.
    const std::vector<std::vector<std::string>> stacks = lay.stacks();
    ASSERT_EQ(stacks.size(), 1u);
    EXPECT_EQ(stacks[0], (std::vector<std::string>{"pickup", "flip", "interact"}));
    const glm::vec2 spot = on_screen(*rig.hud, "pickup");
    for (const char* want : {"pickup", "flip", "interact", "pickup"}) {
        rig.push(InputEvent::touch(5, true, spot));
        EXPECT_EQ(lay._drag_id, want);
        rig.push(InputEvent::touch(5, false, spot));
        const ActionButton* b = rig.hud->action_buttons.at(want);
        EXPECT_EQ(b->index_in_parent(), int(b->parent()->children().size()) - 1) << want << " is drawn on top";
    }
    // Picked, a stacked button can be dragged off; the one under it shows.
    rig.push(InputEvent::touch(5, true, spot));
    ASSERT_EQ(lay._drag_id, "flip");
    rig.push(InputEvent::drag(5, {700, 300}, {700 - spot.x, 300 - spot.y}));
    rig.push(InputEvent::touch(5, false, {700, 300}));
    EXPECT_EQ(stored(*rig.hud, "flip"), glm::vec2(1280 - 700, 720 - 300));
    EXPECT_EQ(lay.stacks()[0], (std::vector<std::string>{"pickup", "interact"}));
    lay.layout.erase("flip");
    lay.apply();

    // The editor's bar stands clear of every button and of the stick, under them all.
    const eng::Rect2 bar = lay.bar_rect();
    EXPECT_GT(bar.y, 600.0f);
    for (const auto& [id, b] : rig.hud->action_buttons) {
        const eng::Rect2 r = b->global_rect();
        EXPECT_FALSE(bar.x < r.x + r.w && r.x < bar.x + bar.w && bar.y < r.y + r.h && r.y < bar.y + bar.h) << id;
    }

    // Drag the crouch button with one finger; a second finger does not move it.
    const glm::vec2 from = on_screen(*rig.hud, "crouch");
    EXPECT_TRUE(rig.push(InputEvent::touch(3, true, from)));
    EXPECT_EQ(lay._drag_id, "crouch");
    EXPECT_TRUE(rig.hud->action_buttons.at("crouch")->dragged);
    rig.push(InputEvent::drag(3, {900, 400}, {900 - from.x, 400 - from.y}));
    EXPECT_EQ(stored(*rig.hud, "crouch"), glm::vec2(1280 - 900, 720 - 400));
    rig.push(InputEvent::drag(4, {100, 100}, {0, 0}));
    EXPECT_EQ(stored(*rig.hud, "crouch"), glm::vec2(380, 320));
    rig.tree.step(1.0 / 60.0);
    EXPECT_EQ(on_screen(*rig.hud, "crouch"), glm::vec2(900, 400));
    // Dragged off the screen it stops at the edge.
    rig.push(InputEvent::drag(3, {1400, 900}, {500, 500}));
    EXPECT_EQ(stored(*rig.hud, "crouch"), glm::vec2(52, 52));
    rig.push(InputEvent::touch(3, false, {1400, 900}));
    EXPECT_EQ(lay._drag_id, "");
    EXPECT_FALSE(rig.hud->action_buttons.at("crouch")->dragged);
    // The drag's end saved the file; crouch is the size target now.
    {
        eng::ConfigFile cfg;
        ASSERT_EQ(cfg.load(path), eng::ConfigFile::Status::Ok);
        EXPECT_EQ(cfg.get_value("controls", "crouch").as_vec2(), glm::vec2(52, 52));
        EXPECT_EQ(cfg.get_value("controls", "fire#d").as_real(), 140.0);
    }
    for (int i = 0; i < 20; ++i) lay.step_size(HudLayout::SIZE_STEP);
    EXPECT_EQ(lay.size_of("crouch"), 200.0f);
    EXPECT_NE(lay.hint_text().find("「crouch」"), std::string::npos);
    EXPECT_NE(lay.hint_text().find("200"), std::string::npos);

    // Drag the stick into the corner with the mouse.
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, rig.hud->joystick->global_rect().center()));
    EXPECT_EQ(lay._drag_id, "joystick");
    rig.push(InputEvent::mouse_motion({0, 720}, {-100, 100}));
    rig.push(InputEvent::mouse_button(eng::MouseButton::Left, false, {0, 720}));
    EXPECT_EQ(stored(*rig.hud, "joystick"), glm::vec2(70, 70));

    // Keys do nothing behind the editor; the pause key means "完成".
    int crouches = 0;
    rig.hud->crouch_pressed.connect([&] { ++crouches; });
    EXPECT_TRUE(rig.key(Key::C));
    EXPECT_EQ(crouches, 0);

    // Reset: defaults again (clamped), saved, with a toast.
    lay.reset_layout();
    EXPECT_EQ(stored(*rig.hud, "crouch"), glm::vec2(62, 62));
    EXPECT_EQ(lay.size_of("crouch"), 92.0f);
    {
        eng::ConfigFile cfg;
        ASSERT_EQ(cfg.load(path), eng::ConfigFile::Status::Ok);
        EXPECT_EQ(cfg.get_value("controls", "crouch").as_vec2(), glm::vec2(62, 62));
        EXPECT_FALSE(cfg.has_section_key("controls", "crouch#d"));
    }

    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_FALSE(lay.editing());
    EXPECT_EQ(closed, 1);
    // Back to the pause menu, still paused; the buttons as they were.
    EXPECT_TRUE(rig.hud->is_paused());
    EXPECT_TRUE(rig.tree.paused());
    rig.tree.step(1.0 / 60.0);
    EXPECT_TRUE(rig.hud->view()->slot("pause_panel")->is_visible());
    EXPECT_FALSE(rig.hud->action_buttons.at("fire")->is_visible());
    EXPECT_TRUE(rig.hud->action_buttons.at("crouch")->is_visible());
    EXPECT_EQ(rig.hud->action_buttons.at("crouch")->face_tint(), ActionButton::TINT_NORMAL);
    EXPECT_EQ(rig.hud->action_buttons.at("crouch")->mouse_filter, eng::MouseFilter::Stop);
    EXPECT_EQ(rig.hud->joystick->mouse_filter, eng::MouseFilter::Stop);
}

TEST(HudLayoutEditor, FromTheTitleClosingRestoresWhatItFound) {
    HudRig rig;
    HUD& hud = *rig.hud;
    int closed = 0;
    hud.layout_editor_closed.connect([&] { ++closed; });
    ASSERT_FALSE(hud.gameplay_visible());
    rig.gs->timer_paused = false;
    hud.view()->slot("doorplate")->show();
    hud.view()->slot("hint")->hide();

    hud.open_layout_editor_from_title();
    EXPECT_TRUE(hud.touch_layout.editing());
    EXPECT_TRUE(hud.gameplay_visible());
    EXPECT_FALSE(hud.view()->slot("doorplate")->is_visible());
    EXPECT_FALSE(hud.view()->slot("PauseButton")->is_visible());
    EXPECT_FALSE(hud.view()->look_layer()->is_visible());
    EXPECT_TRUE(hud.action_buttons.at("interact")->is_visible());
    // The pause and rule-book keys, Tab: none of them reach the game behind.
    const bool was_2d = rig.gs->is_2d;
    EXPECT_TRUE(rig.key(Key::Tab));
    EXPECT_TRUE(rig.key(Key::R));
    EXPECT_EQ(rig.gs->is_2d, was_2d);
    EXPECT_FALSE(hud.is_paused());
    // Even a pause that slipped in (the pause button) is undone on closing.
    hud.toggle_pause();
    ASSERT_TRUE(rig.tree.paused());

    hud.close_layout_editor();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hud.touch_layout.editing());
    EXPECT_FALSE(hud.gameplay_visible());
    EXPECT_FALSE(hud.is_paused());
    EXPECT_FALSE(rig.tree.paused());
    EXPECT_FALSE(rig.gs->timer_paused);
    EXPECT_TRUE(hud.view()->slot("doorplate")->is_visible());
    EXPECT_FALSE(hud.view()->slot("hint")->is_visible());
    EXPECT_TRUE(hud.view()->look_layer()->is_visible());
    EXPECT_FALSE(hud.action_buttons.at("interact")->is_visible());
    ASSERT_GE(hud.toasts.count(), 1);
    EXPECT_TRUE(std::ifstream(HudLayout::path()).good());
    // A second close does nothing.
    hud.close_layout_editor();
    EXPECT_EQ(closed, 1);
}

TEST(HudLayout, ALevelsOwnSpotIsNotThePlayersAndGoesWithTheLevel) {
    HudRig rig;
    HudLayout& lay = rig.hud->touch_layout;
    rig.hud->bind_world(rig.tree.root()->make_child<ModeLevel>());
    rig.hud->set_actions(eng::Array{"interact"});
    const glm::vec2 own = on_screen(*rig.hud, "interact");
    const glm::vec2 spot(1280 - 78, 720 - 182);
    lay.set_level_spot("interact", {78, 182});
    EXPECT_EQ(on_screen(*rig.hud, "interact"), spot);
    // Laid out again (a new window size), it stays on the level's spot, and
    // the place kept for the player is still the player's.
    lay.apply();
    EXPECT_EQ(on_screen(*rig.hud, "interact"), spot);
    EXPECT_EQ(stored(*rig.hud, "interact"), HudLayout::default_center("interact"));

    // The editor shows the player's own place; closing it saves that place
    // and puts the button back on the level's spot.
    rig.hud->toggle_pause();
    rig.hud->open_layout_editor();
    rig.tree.step(1.0 / 60.0);
    EXPECT_EQ(on_screen(*rig.hud, "interact"), own);
    rig.hud->close_layout_editor();
    EXPECT_EQ(on_screen(*rig.hud, "interact"), spot);
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(HudLayout::path()), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(cfg.get_value("controls", "interact").as_vec2(), HudLayout::default_center("interact"));

    // The next level finds the player's layout.
    rig.hud->unbind_world();
    EXPECT_FALSE(lay.has_level_spot("interact"));
    EXPECT_EQ(on_screen(*rig.hud, "interact"), own);
}
