#include "app/dev/WerewolfShots.h"

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Canvas.h"
#include "engine/ui/LineEdit.h"
#include "scenes/levels2d/werewolf/WerewolfAutoPlayer.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfScreen.h"
#include "scenes/levels2d/werewolf/WerewolfSeededRandom.h"
#include "scenes/levels2d/werewolf/WerewolfSilentHost.h"
#include "scenes/levels2d/werewolf/WerewolfTableView.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/ui/UIStyle.h"

namespace {

// A dealt table drawn on the canvas with the screen's controls over it.
class ShotTable : public eng::Node, public CanvasScreen {
public:
    ShotTable() : eng::Node("WerewolfShotTable") {
        game = make_child<WerewolfGame>(host, player, rng);
        screen = make_child<WerewolfScreen>();
        game->begin();
        game->s.n_total = 10;
        game->_assign_roles();
    }
    void draw_screen(eng::Canvas& c, glm::vec2) override {
        c.set_layer(1, eng::Canvas::Space::Virtual);
        c.draw_rect({0, 0, 1280, 720}, eng::Color::hex("0a0304"));
        WerewolfTableView::draw_world(c, game->s, 2.0);
    }
    WerewolfSilentHost host;
    WerewolfSeededRandom rng{7};
    WerewolfAutoPlayer player{WerewolfAutoPlayer::Style::Pass, rng};
    WerewolfGame* game = nullptr;
    WerewolfScreen* screen = nullptr;
};

}  // namespace

bool WerewolfShots::known(const std::string& name) {
    return name == "werewolf_night" || name == "werewolf_day" || name == "werewolf_chat" ||
           name == "werewolf_restart";
}

void WerewolfShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int) {
    if (!known(name) || frame != 0) return;
    ShotTable* t = tree.root()->add_child(std::make_unique<ShotTable>());
    t->screen->_build_ui();
    WerewolfState& s = t->game->s;
    s.alive["asu"] = false;
    if (name == "werewolf_night") {
        s.phase = "night";
        t->screen->_append_chat("旁白", "第 2 夜。蜡烛一根接一根地灭了。", eng::Color(0.5f, 0.46f, 0.42f, 1));
    } else {
        s.day = 2;
        s.phase = "vote";
        s.sheriff = "daoge";
        s.last_votes = {{"xiaolong", "zihan"}, {"panzi", "zihan"}, {"zengliang", ""}, {"daoge", "linxia"}};
        t->screen->_append_chat("记录", "夜里倒牌 阿苏", eng::Color());
        t->screen->_append_chat("刀姐", "我就是看你不顺眼。今天得走一个，就你。", UIStyle::PAPER);
        t->screen->_append_chat("（你）", "问 子涵：天亮前在哪？", eng::Color(0.72f, 0.62f, 0.4f, 1));
        t->screen->_append_chat("小龙", "[b]子涵[/b] 昨晚一直没说话", UIStyle::GOLD);
        t->screen->_append_chat("子涵", "「[b]子涵[/b] 昨晚一直没说话」我不会说话……可我不想死。", UIStyle::PAPER);
    }
    if (name == "werewolf_chat") {
        t->screen->open_chat();
        t->screen->entry->set_text("潘子，你昨晚");
    }
    if (name == "werewolf_restart") {
        s.phase = "over";
        s.ended = true;
        s.need_restart = true;
        t->screen->_show_restart_box(false);
    }
    t->screen->_refresh_ui(s);
}
