#include "app/dev/WerewolfShots.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/LineEdit.h"
#include "scenes/levels2d/werewolf/Werewolf.h"
#include "scenes/levels2d/werewolf/WerewolfDay.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfScreen.h"
#include "scripts/hud/HUD.h"
#include "scripts/ui/UIStyle.h"

namespace {

// The cards of the staged ten-seat table, in seat order: the player is the seer.
const std::vector<std::string> CARDS = {"seer", "villager", "witch", "guard", "hunter",
                                        "idiot", "wolf",     "wolf",  "wolf",  "villager"};
// The six-seat table: the player a wolf with 刀姐 as mate (the status panel's longest role line).
const std::vector<std::string> CARDS_6 = {"wolf", "seer", "villager", "wolf", "witch", "villager"};

// The scene's own intro is set aside and a table dealt with known cards.
void deal(Werewolf& w, const std::vector<std::string>& cards) {
    WerewolfGame& g = *w.game;
    ++g.flow_id;  // the intro stops at its next step
    g.s.n_total = int(cards.size());
    g._assign_roles();
    for (size_t i = 0; i < cards.size() && i < g.s.roster.size(); ++i) g.s.roles[g.s.roster[i].id] = cards[i];
    g.s.player_role = g.s.roles[g.s.player_id];
}

// The moments that play a piece of the game itself rather than a still.
bool plays(const std::string& name) {
    return name == "werewolf_hunter" || name == "werewolf_speaker10" || name == "werewolf_speaker6" ||
           name == "werewolf_reply";
}

void stage_play(const std::string& name, Werewolf& w) {
    WerewolfGame& g = *w.game;
    WerewolfState& s = g.s;
    if (name == "werewolf_hunter") {
        // The player, the hunter, voted out on day 2 at a full table of ten.
        std::vector<std::string> cards = CARDS;
        std::swap(cards[0], cards[4]);
        deal(w, cards);
        s.day = 2;
        s.phase = "vote";
        s.alive["xiaolong"] = false;
        g.day_flow->_player_hunter(g.flow_id);
    } else if (name == "werewolf_speaker10") {
        // 林夏, one of the four who sit only at the table of ten, speaks.
        deal(w, CARDS);
        s.phase = "discussion";
        g.say("linxia", "我、我先不投……谁在带着大家，我……我记着。");
    } else if (name == "werewolf_speaker6") {
        // 刀姐, beside the status panel at the table of six, speaks.
        deal(w, CARDS_6);
        s.phase = "discussion";
        g.say("daoge", "这票我先攥着。谁在带节奏，我盯死谁。");
    } else if (name == "werewolf_reply") {
        // A line typed into the open chat box; 潘子's answer, once read in the
        // dialogue box, stands in the log of the box, which is back for the next line.
        deal(w, CARDS);
        s.phase = "discussion";
        s.day = 2;
        w.screen->_append_chat("记录", "夜里倒牌 阿苏", eng::Color());
        s.alive["asu"] = false;
        w.screen->open_chat();
        w._submit_chat("潘子，你昨晚去哪了？");
    }
    w.screen->_refresh_ui(s);
}

}  // namespace

bool WerewolfShots::known(const std::string& name) {
    return name == "werewolf_night" || name == "werewolf_day" || name == "werewolf_chat" ||
           name == "werewolf_restart" || name == "werewolf_six" || plays(name);
}

void WerewolfShots::stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame) {
    // The answer to the typed line is read, as a player reads it, and goes to the log.
    if (name == "werewolf_reply" && frame == capture_frame - 40) {
        if (HUD* hud = HUD::get())
            for (int i = 0; i < 2 && hud->dialogue_active; ++i) hud->_advance_dialogue();
        return;
    }
    // On the first frame, before the intro's first line.
    if (!known(name) || frame != 0) return;
    Werewolf* w = tree.root()->find_child_of_type<Werewolf>();
    HUD* hud = HUD::get();
    if (!w || !hud) return;
    // Which line a seat answers with is the table's chance: a shot checks one.
    w->reseed(0x5a17ULL);
    if (plays(name)) {
        stage_play(name, *w);
        return;
    }
    WerewolfState& s = w->game->s;
    WerewolfScreen& screen = *w->screen;
    if (name == "werewolf_six") {
        // The six-seat table by day with every mark a seat can carry: the
        // sheriff, a fallen seat, votes; the player a wolf with a living mate.
        deal(*w, CARDS_6);
        s.day = 2;
        s.phase = "vote";
        s.sheriff = "daoge";
        s.alive["zengliang"] = false;
        s.last_votes = {{"xiaolong", "zihan"}, {"panzi", "zihan"}, {"daoge", ""}};
        screen._append_chat("记录", "夜里倒牌 曾亮", eng::Color());
        screen._refresh_ui(s);
        return;
    }
    deal(*w, CARDS);
    s.alive["asu"] = false;
    if (name == "werewolf_night") {
        s.day = 2;
        s.phase = "night";
        screen._append_chat("旁白", "第 2 夜。蜡烛一根接一根地灭了。", eng::Color(0.5f, 0.46f, 0.42f, 1));
        // The narrator's line as it stands once typed out.
        w->say("unknown", "第 2 夜。蜡烛一根接一根地灭了。所有人，闭上眼睛。", "fear", "旁白");
    } else {
        s.day = 2;
        s.phase = "vote";
        s.sheriff = "daoge";
        s.last_votes = {{"xiaolong", "zihan"}, {"panzi", "zihan"}, {"zengliang", ""}, {"daoge", "linxia"}};
        screen._append_chat("记录", "夜里倒牌 阿苏", eng::Color());
        screen._append_chat("刀姐", "我就是看你不顺眼。今天得走一个，就你。", UIStyle::PAPER);
        screen._append_chat("（你）", "问 子涵：天亮前在哪？", eng::Color(0.72f, 0.62f, 0.4f, 1));
        screen._append_chat("小龙", "[b]子涵[/b] 昨晚一直没说话", UIStyle::GOLD);
        screen._append_chat("子涵", "「[b]子涵[/b] 昨晚一直没说话」我不会说话……可我不想死。", UIStyle::PAPER);
    }
    if (name == "werewolf_chat") {
        screen.open_chat();
        screen.entry->set_text("潘子，你昨晚");
    }
    if (name == "werewolf_restart") {
        s.phase = "over";
        s.ended = true;
        s.need_restart = true;
        w->show_restart_box(false);
    }
    screen._refresh_ui(s);
}
