// The overlay's controls on every screen shape the game is played on: from
// 960 × 540 to 2560 × 1080 and at 4:3, 16:9, 19.5:9 and 21:9, with the
// busiest sets the levels give (the rifle in the 3D view, the same list in
// the 2D view), no two visible controls overlap and every one stays on the
// screen. The overlay is laid out at 1280 × 720 and scaled to the window, so
// each shape only adds room across or down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPlayer.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/state/GameState.h"
#include "tests/support/HudRig.h"

namespace {

class RiflePlayer : public HudPlayer {
public:
    PlayerHands hands() const override {
        PlayerHands h;
        h.gun_out = true;
        return h;
    }
};

class RifleLevel : public eng::Node, public HudWorld {
public:
    RifleLevel() : eng::Node("RifleLevel") {}
    mutable RiflePlayer rifle_player;
    bool offers_try_toggle_mode() const override { return true; }
    bool has_player() const override { return true; }
    HudPlayer* world_player() const override { return &rifle_player; }
};

struct Drawn {
    std::string name;
    eng::Rect2 r;
};

bool overlap(const eng::Rect2& a, const eng::Rect2& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Every control the player sees, where it stands in the overlay's layout
// space: the round buttons, the stick's ring with its ticks, the mirror
// button, the prompt's text and its view button, the hint, the clock, the
// fragment row, the pause button, the doorplate, the vitals and the
// crosshair's mark.
std::vector<Drawn> visible_controls(HUD& hud) {
    HudView& v = *hud.view();
    std::vector<Drawn> out;
    auto add = [&](const char* name, const eng::Control* c) {
        if (c && c->is_visible_in_tree()) out.push_back({name, v.layout_rect(*c)});
    };
    for (const auto& [id, b] : hud.action_buttons) add(id.c_str(), b);
    if (PixelJoystick* j = hud.joystick; j && j->is_visible_in_tree()) {
        // Where the stick draws: its rim with the ticks, and the knob's reach
        // when pushed out to run (two radii and the knob), cut at the screen.
        const eng::Rect2 r = v.layout_rect(*j);
        const glm::vec2 c = r.position() + j->home();
        const float half = std::max(j->radius + 26.0f, 2.0f * j->radius + 26.0f * j->radius / PixelJoystick::RADIUS);
        const glm::vec2 lo = glm::max(c - half, glm::vec2(0.0f)), hi = glm::min(c + half, hud.screen_size());
        out.push_back({"joystick", eng::Rect2(lo, hi - lo)});
    }
    add("mirror_button", hud.status.mirror_button());
    add("prompt", hud.status.prompt_label());
    add("view_button", hud.status.view_button());
    if (eng::Label* h = hud.status.hint_label(); h && !h->text().empty()) add("hint", h);
    add("clock", hud.status.clock_label());
    add("fragments", hud.status.fragment_row());
    add("pause", v.pause_button());
    add("doorplate", v.doorplate());
    add("vitals", v.vitals());
    const glm::vec2 mid = hud.screen_size() * 0.5f;
    const float arm = Crosshair::ARM_TO + 2.0f;
    out.push_back({"crosshair", eng::Rect2(mid.x - arm, mid.y - arm, 2 * arm, 2 * arm)});
    return out;
}

eng::Array rifle_set() {
    return eng::Array{eng::Variant("interact"), eng::Variant("flashlight"), eng::Variant("fire"),
                      eng::Variant("reload")};
}

}  // namespace

TEST(ControlFit, NoTwoVisibleControlsOverlapOnAnyScreenShape) {
    const glm::vec2 sizes[] = {
        {960, 540},  {1280, 720}, {1600, 900},  {1920, 1080}, {2560, 1440},  // 16:9
        {960, 720},  {1024, 768}, {1440, 1080},                              // 4:3
        {1170, 540}, {1280, 590}, {2340, 1080},                              // 19.5:9
        {1260, 540}, {1280, 548}, {2520, 1080}, {2560, 1080},                // 21:9
        {1280, 540}, {900, 600},                                             // the shapes players reported
    };
    HudRig rig;
    auto* level = rig.tree.root()->add_child(std::make_unique<RifleLevel>());
    rig.hud->bind_world(level);
    rig.gs->give_torch();
    rig.hud->set_mirror_mode_visible(true);
    rig.hud->set_ammo(24, 90);
    for (bool is_2d : {false, true}) {
        rig.gs->set_mode(is_2d);
        rig.hud->set_actions(rifle_set());
        // A long name and a long hint, as chapters give them.
        rig.hud->set_prompt("压在旧课桌抽屉最里面、边角已经卷起来的一张纸条", false);
        rig.hud->set_hint("按住攻击连发，拖动攻击键也能瞄准；背面的字只在 2D 里读得出来。");
        for (glm::vec2 size : sizes) {
            eng::Gui::set_window_size(size);
            rig.run(1.0 / 60.0);
            const std::string shape = eng::format("%dx%d %s", int(size.x), int(size.y), is_2d ? "2D" : "3D");
            const std::vector<Drawn> drawn = visible_controls(*rig.hud);
            ASSERT_GE(drawn.size(), 14u) << shape;
            const glm::vec2 screen = rig.hud->screen_size();
            for (size_t i = 0; i < drawn.size(); ++i) {
                const eng::Rect2& a = drawn[i].r;
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= screen.x + 0.5f && a.y + a.h <= screen.y + 0.5f)
                    << shape << ": " << drawn[i].name << " leaves the screen";
                for (size_t k = i + 1; k < drawn.size(); ++k)
                    EXPECT_FALSE(overlap(a, drawn[k].r)) << shape << ": " << drawn[i].name << " overlaps " << drawn[k].name;
            }
        }
    }
    eng::Gui::set_window_size({1280, 720});
}

TEST(ControlFit, TheOverlayScalesWithTheWindowAndTheStoredLayoutKeepsItsMeaning) {
    HudRig rig;
    // The smaller of the two ratios to 1280 × 720; the layout space gains the rest.
    EXPECT_FLOAT_EQ(HUD::ui_scale({1280, 720}), 1.0f);
    EXPECT_FLOAT_EQ(HUD::ui_scale({960, 540}), 0.75f);
    EXPECT_FLOAT_EQ(HUD::ui_scale({2560, 1080}), 1.5f);
    EXPECT_FLOAT_EQ(HUD::ui_scale({960, 720}), 0.75f);
    eng::Gui::set_window_size({2560, 1080});
    rig.run(1.0 / 60.0);
    EXPECT_NEAR(rig.hud->screen_size().x, 2560.0f / 1.5f, 0.01f);
    EXPECT_NEAR(rig.hud->screen_size().y, 720.0f, 0.01f);
    // The crouch button keeps its 62 px from the corner in layout pixels:
    // 93 window pixels at one and a half times.
    ActionButton* crouch = rig.hud->action_buttons.at("crouch");
    crouch->show();
    const eng::Rect2 r = crouch->global_rect();
    EXPECT_NEAR(2560.0f - (r.x + r.w * 0.5f), 93.0f, 0.6f);
    EXPECT_NEAR(1080.0f - (r.y + r.h * 0.5f), 93.0f, 0.6f);
    EXPECT_NEAR(r.w, 138.0f, 0.6f);
    // A press lands on what is drawn there.
    rig.hud->set_gameplay_visible(true);
    rig.run(1.0 / 60.0);
    EXPECT_EQ(rig.gui.control_at(r.center()), crouch);
    eng::Gui::set_window_size({1280, 720});
}
