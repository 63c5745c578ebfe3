#include "app/dev/ControlShots.h"

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "scenes/Main.h"
#include "scripts/dev/TitleAccess.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudActions.h"
#include "scripts/hud/HudLayout.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/ActionButton.h"
#include "scripts/hud/widgets/PixelJoystick.h"
#include "scripts/state/GameState.h"

namespace {

// A level with the mode switch, drawn as a dim corridor in 3D and as a
// flat tiled floor seen from above in 2D, so the buttons stand over a scene.
class ControlShotLevel : public eng::Node, public HudWorld, public CanvasScreen {
public:
    ControlShotLevel() : eng::Node("ControlShotLevel") {}
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override {}
    bool has_player() const override { return true; }

    void draw_screen(eng::Canvas& c, glm::vec2 s) override {
        c.set_layer(1);
        const GameState* gs = GameState::get();
        if (gs && gs->is_2d) {
            c.draw_rect({0, 0, s.x, s.y}, eng::Color(0.12f, 0.14f, 0.13f, 1));
            for (float x = 0; x < s.x; x += 64)
                for (float y = 0; y < s.y; y += 64)
                    if ((int(x / 64) + int(y / 64)) % 2 == 0) c.draw_rect({x, y, 64, 64}, eng::Color(0.15f, 0.17f, 0.16f, 1));
            c.draw_rect({s.x * 0.5f - 14, s.y * 0.5f - 14, 28, 28}, eng::Color(0.86f, 0.8f, 0.62f, 1));
            return;
        }
        c.draw_rect({0, 0, s.x, s.y * 0.55f}, eng::Color(0.08f, 0.1f, 0.12f, 1));
        c.draw_rect({0, s.y * 0.55f, s.x, s.y * 0.45f}, eng::Color(0.15f, 0.12f, 0.1f, 1));
        const glm::vec2 vp(s.x * 0.5f, s.y * 0.45f);
        for (float x : {0.0f, s.x})
            for (float y : {0.0f, s.y}) c.draw_line(vp, {x, y}, eng::Color(0.28f, 0.3f, 0.34f, 1), 3);
        c.draw_rect({vp.x - 90, vp.y - 40, 180, 90}, eng::Color(0.22f, 0.16f, 0.11f, 1));
    }
};

eng::Array rifle_set() {
    return eng::Array{eng::Variant("interact"), eng::Variant("flashlight"), eng::Variant("fire"),
                      eng::Variant("reload")};
}

void set_the_scene(HUD& hud, eng::SceneTree& tree, bool is_2d) {
    GameState* gs = GameState::get();
    hud.bind_world(tree.root()->add_child(std::make_unique<ControlShotLevel>()));
    if (gs) {
        gs->give_torch();
        if (!gs->torch_on) gs->toggle_torch();
        gs->fragments.set("courage", true);
        gs->fragments.set("time", true);
        gs->set_mode(is_2d);
    }
    hud.set_mirror_mode_visible(true);
    hud.set_actions(rifle_set());
    hud.set_gun_ui(true);
    hud.set_ammo(24, 90);
    hud.status.refresh_fragments();
    if (is_2d) {
        // The 2D view lists interact beside the drawn rifle (the next
        // set_actions of a level shows it again after the fire layout).
        hud.show_action("interact", true, "");
        hud.set_interact_label("照向它");
        hud.set_hint("背面的字只在 2D 里读得出来");
    } else {
        hud.set_prompt("旧课桌 · 抽屉半开", false);
        hud.set_hint("按住攻击连发，拖动攻击键也能瞄准");
    }
}

// The stick held by a finger and pushed two radii up: running.
void push_stick(HUD& hud) {
    PixelJoystick* j = hud.joystick;
    if (!j) return;
    const glm::vec2 home = j->home();
    j->_gui_input(eng::InputEvent::touch(7, true, home));
    j->_update(home + glm::vec2(0.35f, -2.1f) * j->radius);
}

}  // namespace

bool ControlShots::known(const std::string& name) {
    return name == "controls_3d" || name == "controls_2d" || name == "layout_editor";
}

void ControlShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    HUD* hud = HUD::get();
    if (!hud) return;
    if (name == "controls_3d" || name == "controls_2d") {
        // After the title's own start-up.
        if (frame == 10) set_the_scene(*hud, tree, name == "controls_2d");
        if (frame == capture_frame - 20) push_stick(*hud);
        return;
    }
    if (name == "layout_editor") {
        // Opened the settings menu's way, as a player reaches it.
        if (frame == 10) {
            Main* main = Main::get();
            if (auto* title = main ? dynamic_cast<TitleAccess*>(main->current_scene()) : nullptr)
                title->dev_key_layout_pressed();
            else
                hud->open_layout_editor_from_title();
        }
        // Pick the fire button, as a finger on it would.
        if (frame == capture_frame - 10)
            if (ActionButton* fire = hud->actions.button("fire"))
                hud->touch_layout.editor_input(eng::InputEvent::touch(3, true, fire->global_rect().center()));
    }
}
