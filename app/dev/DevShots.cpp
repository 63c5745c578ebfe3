#include "app/dev/DevShots.h"

#include <memory>

#include "app/dev/ArenaShots.h"
#include "app/dev/ControlShots.h"
#include "app/dev/EnemyShots.h"
#include "app/dev/LevelShots.h"
#include "app/dev/OnlineShots.h"
#include "app/dev/RoadEndShots.h"
#include "app/dev/StartShots.h"
#include "app/dev/StoryShots.h"
#include "app/dev/TitleShots.h"
#include "app/dev/WeaponShots.h"
#include "app/dev/WerewolfShots.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/MapPanel.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"

namespace {

// The map panel a map shot opened, turned over a few frames later.
eng::Weak<MapPanel> _map;

// A level with a player at the origin looking along -z, drawn as a plain
// dark corridor so the overlay has something to stand over.
class ShotLevel : public eng::Node, public HudWorld, public CanvasScreen {
public:
    ShotLevel() : eng::Node("HudShotLevel") {}
    bool has_player() const override { return true; }
    void draw_screen(eng::Canvas& c, glm::vec2 s) override {
        c.set_layer(1);
        c.draw_rect({0, 0, s.x, s.y * 0.55f}, eng::Color(0.09f, 0.11f, 0.14f, 1));
        c.draw_rect({0, s.y * 0.55f, s.x, s.y * 0.45f}, eng::Color(0.16f, 0.13f, 0.11f, 1));
        const glm::vec2 vp(s.x * 0.5f, s.y * 0.45f);
        for (float x : {0.0f, s.x})
            for (float y : {0.0f, s.y}) c.draw_line(vp, {x, y}, eng::Color(0.3f, 0.32f, 0.36f, 1), 3);
        c.draw_rect({vp.x - 70, vp.y - 110, 140, 190}, eng::Color(0.05f, 0.06f, 0.08f, 1));
        c.draw_rect({vp.x - 70, vp.y - 110, 140, 190}, eng::Color(0.55f, 0.45f, 0.3f, 1), false, 3);
    }
};

}  // namespace

bool DevShots::known(const std::string& name) {
    return name == "title" || name == "hud" || name == "loading" || name == "card" || name == "cutscene" ||
           name == "map" || name == "map_flipped" || ControlShots::known(name) || StoryShots::known(name) ||
           LevelShots::known(name) || EnemyShots::known(name) || WerewolfShots::known(name) ||
           RoadEndShots::known(name) || TitleShots::known(name) || OnlineShots::known(name) ||
           WeaponShots::known(name) || ArenaShots::known(name) || StartShots::known(name);
}

void DevShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    // The on-screen controls and the story stage their own shots.
    if (ControlShots::known(name)) {
        ControlShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (WerewolfShots::known(name)) {
        WerewolfShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (StoryShots::known(name)) {
        StoryShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (OnlineShots::known(name)) {
        OnlineShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (TitleShots::known(name)) {
        TitleShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (ArenaShots::known(name)) {
        ArenaShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (EnemyShots::known(name)) {
        EnemyShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (WeaponShots::known(name)) {
        WeaponShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (StartShots::known(name)) {
        StartShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (RoadEndShots::known(name)) {
        RoadEndShots::stage(name, tree, frame, capture_frame);
        return;
    }
    if (LevelShots::known(name)) {
        LevelShots::stage(name, tree, frame, capture_frame);
        return;
    }
    HUD* hud = HUD::get();
    if (!hud) return;
    if (name == "loading") {
        // After the title's own start-up, which closes any loading screen.
        if (frame == 10) hud->show_loading("序章 · 台风夜宿舍");
        if (frame == 20) hud->set_loading(0.62);
        return;
    }
    if (name == "card") {
        if (frame == 0) {
            hud->bind_world(tree.root()->add_child(std::make_unique<ShotLevel>()));
            hud->show_chapter_card("第二关", "教学楼 · 教室考核", 2.4);
        }
        return;
    }
    if (name == "cutscene") {
        // The prologue's opening through the story director, over a bound
        // level with a toast showing: the cutscene layer must cover both.
        if (frame == 0) {
            hud->bind_world(tree.root()->add_child(std::make_unique<ShotLevel>()));
            hud->notify("拿到了 606 的房卡。", hud_palette::GOLD);
            if (StoryDirector* sd = StoryDirector::get()) sd->cutscene("ch0_typhoon_606", false);
        }
        return;
    }
    if (name == "map" || name == "map_flipped") {
        // The corridor's folded map over a level with a running doorplate;
        // turned over once for the second shot.
        if (frame == 0) {
            ShotLevel* level = tree.root()->add_child(std::make_unique<ShotLevel>());
            hud->bind_world(level);
            if (GameState* gs = GameState::get()) gs->begin_doorplate(180.0);
            _map = level->add_child(std::make_unique<MapPanel>());
        }
        if (name == "map_flipped" && frame == 10)
            if (MapPanel* m = _map.get()) m->flip();
        return;
    }
    if (name != "hud") return;
    if (frame == 0) {
        ShotLevel* level = tree.root()->add_child(std::make_unique<ShotLevel>());
        hud->bind_world(level);
        hud->setup_net_chat();
        hud->net_chat_line("[b]阿杰[/b] 加入了房间", hud_palette::CYAN);
        hud->net_chat_line("阿杰：门牌还剩一半，别回头。", hud_palette::PAPER);
    }
    if (frame == capture_frame - 40) hud->notify("拿到了 606 的房卡。", hud_palette::GOLD);
    if (frame == capture_frame - 30) hud->show_game_over("门牌褪成了灰。你没能走出这一层。");
    // A blow from the left shows the arrow on the right side.
    if (frame == capture_frame - 12) hud->hurt_flash(glm::vec3(-4.0f, 0.0f, 0.0f));
}
