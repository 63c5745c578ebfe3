// The table screen's pieces without a window: the status lines, the vote badges, the chat
// log and its rows, the characters' replies to typed lines, and the
// controls (the chat box, the speak button, the restart box).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "scenes/levels2d/werewolf/WerewolfScreen.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scenes/levels2d/werewolf/WerewolfStatus.h"
#include "scenes/levels2d/werewolf/WerewolfTableView.h"
#include "scripts/story/text/WerewolfLines.h"
#include "tests/scenes/levels2d/werewolf/WerewolfTable.h"

namespace {

const std::vector<std::string> TEN = {"villager", "seer", "witch", "guard", "hunter",
                                      "idiot",    "wolf", "wolf",  "wolf",  "villager"};

TEST(WerewolfStatusLines, TellTheDayTheRoleAndWhatIsInHand) {
    WerewolfTable t;
    t.deal(TEN);
    t.s.phase = "vote";
    t.s.day = 2;
    t.s.sheriff = "panzi";
    t.s.alive["asu"] = false;
    WerewolfStatus st = WerewolfStatus::of(t.s);
    EXPECT_EQ(st.day, "第 2 天 · 投票");
    EXPECT_EQ(st.role, "你的身份：村民");
    EXPECT_EQ(st.alive, "存活 9 / 10  · 警长 潘子");
    EXPECT_EQ(st.extra, "");
    // A villager whose seat fell is told so (not only the gods).
    t.s.alive["xiaolong"] = false;
    EXPECT_EQ(WerewolfStatus::of(t.s).role, "你的身份：村民（已出局）");

    // A fallen wolf whose mates live: out, and the living mates.
    WerewolfTable wolf;
    wolf.deal({"wolf", "seer", "witch", "wolf", "wolf", "villager", "guard", "hunter", "idiot", "villager"});
    wolf.s.alive["xiaolong"] = false;
    wolf.s.alive["zihan"] = false;
    EXPECT_EQ(WerewolfStatus::of(wolf.s).role, "你的身份：狼人（已出局） · 同伙 刀姐");

    // The seer's three latest checks, dead targets too.
    WerewolfTable seer;
    seer.deal({"seer", "villager", "witch", "wolf", "wolf", "villager"});
    seer.s.seer_knowledge = {{"panzi", false}, {"daoge", true}, {"zihan", true}, {"rodezaza", false}};
    seer.s.alive["daoge"] = false;
    EXPECT_EQ(WerewolfStatus::of(seer.s).extra, "查验 刀姐:狼、子涵:狼、潘博文:好");

    WerewolfTable witch;
    witch.deal({"witch", "seer", "villager", "wolf", "wolf", "villager"});
    witch.s.antidote = false;
    EXPECT_EQ(WerewolfStatus::of(witch.s).extra, "剩余：毒药");
    witch.s.poison = false;
    EXPECT_EQ(WerewolfStatus::of(witch.s).extra, "剩余：无");
    EXPECT_EQ(WerewolfStatus::phase_label("intro"), "开局");
    EXPECT_EQ(WerewolfStatus::phase_label("day"), "开局");
}

// Every seat's vote badge reads apart from every other's at both table sizes
// (小龙 and 小雨, 潘子 and 潘博文 share a first character).
TEST(WerewolfVoteBadges, NameEachTargetApartAtBothTableSizes) {
    for (const std::vector<std::string>& cards :
         {TEN, std::vector<std::string>{"villager", "seer", "witch", "wolf", "wolf", "villager"}}) {
        WerewolfTable t;
        t.deal(cards);
        t.s.phase = "vote";
        std::vector<std::string> marks;
        for (const WerewolfSeat& seat : t.s.roster) {
            t.s.last_votes = {{"panzi", seat.id}};
            marks.push_back(WerewolfTableView::vote_mark(t.s, "panzi"));
            EXPECT_NE(t.s.name_of(seat.id).find(marks.back()), std::string::npos) << "a character of the name";
        }
        std::vector<std::string> sorted = marks;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << eng::text::join(marks, " ");
        EXPECT_EQ(marks[0], "小") << "the player's seat keeps its first character";
        t.s.last_votes = {{"panzi", ""}};
        EXPECT_EQ(WerewolfTableView::vote_mark(t.s, "panzi"), "弃");
        EXPECT_EQ(WerewolfTableView::vote_mark(t.s, "daoge"), "") << "no badge before the vote";
    }
    WerewolfTable ten;
    ten.deal(TEN);
    ten.s.last_votes = {{"panzi", "xiaoyu"}, {"daoge", "rodezaza"}};
    EXPECT_EQ(WerewolfTableView::vote_mark(ten.s, "panzi"), "雨");
    EXPECT_EQ(WerewolfTableView::vote_mark(ten.s, "daoge"), "博");
}

TEST(WerewolfChat, LogKeepsSixtyShowsTwentyFourAndEscapesMarkup) {
    WerewolfChatLog log;
    for (int i = 0; i < 61; ++i) log.append("记录", "第" + std::to_string(i) + "行", eng::Color());
    EXPECT_EQ(log.records().size(), 60u);
    EXPECT_EQ(log.records().front().text, "第1行") << "the 61st line drops the first";
    const std::vector<std::string> rows = log.rows();
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_NE(rows.front().find("第37行"), std::string::npos);

    const std::string row = WerewolfChatLog::row({"[b]小龙", "[color=red]狼[/color]", eng::Color(1, 0, 0, 1)});
    EXPECT_EQ(row.find("[b]"), std::string::npos);
    EXPECT_EQ(row.find("[color=red]"), std::string::npos);
    EXPECT_NE(row.find("[lb]b[rb]小龙"), std::string::npos);
    EXPECT_EQ(WerewolfChatLog::row({"旁白", "天亮了。", eng::Color()}).find("旁白"), std::string::npos);
}

TEST(WerewolfChat, RepliesGoToTheFirstNamedLivingCharacterElseByKeyword) {
    WerewolfTable t;
    t.deal(TEN);
    WerewolfCharacters& c = t.game->chars;
    // Two living characters named: the one seated first answers, quoting at most 12 characters.
    auto one_of = [](const std::string& text, const WerewolfVariants& lines, const std::string& before = {}) {
        for (const char* l : lines)
            if (text == before + l) return true;
        return false;
    };
    WerewolfLine line = c._chat_reply("我觉得刀姐和潘子都很可疑，真的非常可疑");
    EXPECT_EQ(line.who, "panzi");
    EXPECT_TRUE(one_of(line.text, WerewolfCharacters::voice_of("panzi").defend, "「我觉得刀姐和潘子都很可疑」"))
        << line.text;
    EXPECT_DOUBLE_EQ(c._heat_of("panzi"), 0.8 * 9);

    // Only a dead character or the player's own seat named: a keyword reply from a living character.
    t.s.alive["daoge"] = false;
    t.rng.next = {0.0};
    line = c._chat_reply("刀姐昨晚是狼");
    EXPECT_EQ(line.who, "panzi");
    const WerewolfVoice& panzi = WerewolfCharacters::voice_of("panzi");
    EXPECT_TRUE(one_of(line.text, panzi.reply_wolf)) << line.text;
    t.rng.next = {0.0};
    EXPECT_TRUE(one_of(c._chat_reply("谁死了").text, panzi.reply_knife));
    t.rng.next = {0.0};
    EXPECT_TRUE(one_of(c._chat_reply("你好").text, panzi.reply_any));
    // Seer talk names the one living claimant, and never a fallen one.
    t.rng.next = {0.0};
    EXPECT_TRUE(one_of(c._chat_reply("小龙要验人").text, panzi.reply_no_seer)) << "nobody has claimed";
    t.s.claims["seer"] = "zihan";
    t.rng.next = {0.0};
    line = c._chat_reply("谁是预言家");
    EXPECT_NE(line.text.find("子涵"), std::string::npos) << line.text;
    t.s.alive["zihan"] = false;
    t.rng.next = {0.0};
    line = c._chat_reply("谁是预言家");
    EXPECT_EQ(line.text.find("子涵"), std::string::npos) << "the claimant has fallen: " << line.text;
    for (const WerewolfSeat& seat : t.s.roster)
        if (seat.id != "xiaolong") t.s.alive[seat.id] = false;
    EXPECT_TRUE(c._chat_reply("有人吗").empty());
}

struct ScreenRig {
    eng::SceneTree tree;
    eng::Gui gui{tree};
    WerewolfScreen* screen = tree.root()->make_child<WerewolfScreen>();
    ScreenRig() { tree.step(1.0 / 60.0); }
};

TEST(WerewolfScreenControls, ChatBoxOpensOnceSubmitsTrimmedTextAndClosesOnEscape) {
    ScreenRig rig;
    WerewolfScreen& s = *rig.screen;
    std::vector<std::string> sent;
    s.chat_submitted.connect(&s, [&](const std::string& text) { sent.push_back(text); });
    EXPECT_FALSE(s.chat_open());
    s.open_chat();
    s.entry->set_text("  刀姐 是狼  ");
    s.open_chat();  // a second open keeps the one panel and the text typed so far
    EXPECT_EQ(s.entry->text(), "  刀姐 是狼  ");
    s._submit_chat();
    ASSERT_EQ(sent, std::vector<std::string>{"刀姐 是狼"});
    EXPECT_TRUE(s.chat_open()) << "the panel stays open for the next line";
    s.entry->set_text("   ");
    s._submit_chat();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(s.chat_open()) << "an empty line only closes the box";

    s.open_chat();
    EXPECT_TRUE(s.unhandled_input(eng::InputEvent::key_event(eng::Key::Escape, true)));
    EXPECT_FALSE(s.chat_open());
    EXPECT_FALSE(s.unhandled_input(eng::InputEvent::key_event(eng::Key::Escape, true)));

    // At most 80 characters, counted in code points.
    std::string long_line;
    for (int i = 0; i < 100; ++i) long_line += "血";
    s.entry->set_text(long_line);
    EXPECT_EQ(eng::text::length(s.entry->text()), 80);
}

TEST(WerewolfScreenControls, SpeakButtonStandsBottomRightAndTheBoxIsCentred) {
    ScreenRig rig;
    WerewolfScreen& s = *rig.screen;
    const glm::vec2 p = s.speak_button->position(), size = s.speak_button->size();
    EXPECT_GT(p.x, 1280.0f * 0.8f);
    EXPECT_GT(p.y, 720.0f * 0.8f);
    EXPECT_LE(p.x + size.x, 1280.0f);
    EXPECT_LE(p.y + size.y, 720.0f);
    EXPECT_FALSE(s.restart_box_visible());
    s._show_restart_box(false);
    EXPECT_TRUE(s.restart_box_visible());
    EXPECT_EQ(s._restart_box->position(), glm::vec2(430, 240));
    int restarts = 0;
    s.restart_pressed.connect(&s, [&] { ++restarts; });
    s.restart_button->pressed.emit();
    EXPECT_EQ(restarts, 1);
    s.hide_restart_box();
    EXPECT_FALSE(s.restart_box_visible());
}

bool overlap(const eng::Rect2& a, const eng::Rect2& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The status panel, whatever it says, leaves every seat's figure, name and
// mark in view at both table sizes (刀姐 sat under it at six).
TEST(WerewolfScreenControls, TheStatusPanelCoversNoSeatAtEitherTableSize) {
    ScreenRig rig;
    WerewolfScreen& screen = *rig.screen;
    for (int seats : {6, 10}) {
        for (const std::string& role : WerewolfRules::deck(seats)) {
            WerewolfTable t;
            std::vector<std::string> cards = WerewolfRules::deck(seats);
            // The player holds `role`; the rest of the deck as dealt.
            const auto it = std::find(cards.begin(), cards.end(), role);
            std::iter_swap(cards.begin(), it);
            t.deal(cards);
            // The longest lines each role's panel ever shows.
            t.s.day = 12;
            t.s.phase = "discussion";
            t.s.sheriff = "rodezaza";
            t.s.seer_knowledge = {{"rodezaza", true}, {"zengliang", false}, {"panzi", false}};
            for (int pass = 0; pass < 2; ++pass) {
                // Alive, then fallen ("（已出局）").
                t.s.alive["xiaolong"] = pass == 0;
                screen._refresh_ui(t.s);
                rig.tree.step(1.0 / 60.0);
                rig.gui.layout_all();
                const eng::Rect2 panel = screen.status_panel->global_rect();
                EXPECT_GE(panel.x, 0.0f);
                EXPECT_GE(panel.y, 0.0f);
                for (const WerewolfSeat& seat : t.s.roster) {
                    const eng::Rect2 at = WerewolfTableView::seat_bounds(t.s, seat.id, t.s.seat_pos.at(seat.id));
                    EXPECT_FALSE(overlap(panel, at))
                        << seats << " seats, the player a " << role << (pass ? " (out)" : "") << ": the panel ("
                        << panel.x << "," << panel.y << " " << panel.w << "x" << panel.h << ") covers " << seat.id
                        << " (" << at.x << "," << at.y << " " << at.w << "x" << at.h << ") -- " << screen.role_line->text()
                        << " / " << screen.extra_line->text();
                }
            }
        }
    }
}

}  // namespace
