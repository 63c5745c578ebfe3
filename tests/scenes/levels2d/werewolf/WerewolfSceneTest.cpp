// The werewolf scene on the flat-level frame, headless with the real
// overlay answering by its developer switches: the table opens, whole games
// at six and ten seats play to their end through the overlay's lines and
// choices, a loss waits on the restart box, the first good win saves and
// asks for the decision room, and a game continued from that save goes on
// there; the chat box's answers come one at a time from a capped queue, and
// the chat opened from the speech menu sets the menu aside until it closes;
// the seat that speaks is lit; in an online room the owner's deal seats the
// table and typed lines reach the room.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "scenes/Main.h"
#include "scenes/levels2d/werewolf/Werewolf.h"
#include "scenes/levels2d/werewolf/WerewolfDay.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfRoomSync.h"
#include "scenes/levels2d/werewolf/WerewolfScreen.h"
#include "scripts/flow/SceneRegistry.h"
#include "scenes/levels2d/werewolf/WerewolfTableView.h"
#include "scripts/hud/HudChoice.h"
#include "scripts/hud/HudRouting.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudView.h"
#include "tests/support/FakeSceneLoader.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/WorldRig.h"

namespace {

// Stands in for the decision room, which has its own level.
class DecisionStandIn : public eng::Node {
public:
    DecisionStandIn() : eng::Node("DecisionRoom") {}
};

}  // namespace

class WerewolfSceneTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        gui = std::make_unique<eng::Gui>(*tree);
    }
    void TearDown() override {
        gui.reset();
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }

    Werewolf* open(uint64_t seed) {
        Werewolf* w = tree->root()->add_child(std::make_unique<Werewolf>(seed));
        frames(1);
        return w;
    }
    // The overlay reads every line and answers every panel by itself; `seats`
    // picks the table at the next choice.
    void auto_answer(int seats) {
        hud->dev_auto_dialogue = true;
        hud->dev_auto_any = true;
        hud->dev_auto_choice = seats == 10 ? 1 : 0;
    }
    bool run_until(const std::function<bool()>& done, double max_seconds) {
        for (int i = 0; i < int(max_seconds * 60.0) && !done(); ++i) frames(1);
        return done();
    }
    // Plays games until the first good win asks for the next scene; every
    // loss is left through the restart box's button, as a player would.
    int play_until_first_win(Werewolf* w, int seats, int max_games) {
        auto result = [this] { return gs->get_flag("werewolf_result", "").as_text(); };
        for (int game = 1; game <= max_games; ++game) {
            gs->set_flag("werewolf_result", "");
            if (!run_until([&] { return w->game->s.ended && !result().empty(); }, 1200)) {
                ADD_FAILURE() << "game " << game << " never ended";
                return 0;
            }
            EXPECT_EQ(w->game->s.n_total, seats);
            EXPECT_TRUE(gs->get_flag("werewolf_ended", false).as_bool());
            if (result() == "good") return game;
            EXPECT_EQ(result(), "lose");
            EXPECT_TRUE(run_until([&] { return w->screen->restart_box_visible(); }, 20));
            EXPECT_TRUE(requested.empty()) << "a loss stays at the table";
            auto_answer(seats);
            w->screen->restart_button->pressed.emit();
            EXPECT_FALSE(w->screen->restart_box_visible());
            EXPECT_FALSE(w->game->s.ended);
        }
        return 0;
    }

    // A table of known cards with the scene's own intro set aside.
    Werewolf* dealt(const std::vector<std::string>& cards) {
        Werewolf* w = open(11);
        WerewolfGame& g = *w->game;
        ++g.flow_id;  // the intro stops at its next step
        g.s.n_total = int(cards.size());
        g._assign_roles();
        for (size_t i = 0; i < cards.size(); ++i) g.s.roles[g.s.roster[i].id] = cards[i];
        g.s.player_role = g.s.roles[g.s.player_id];
        g.s.phase = "discussion";
        return w;
    }
    // A click at a point of the 1280 × 720 canvas, as the window sends it.
    bool click_canvas(glm::vec2 at) {
        const glm::vec2 window = eng::Gui::window_size();
        const eng::Rect2 view = eng::CanvasLayer::virtual_viewport(window);
        const glm::vec2 p = view.position() + at * eng::CanvasLayer::virtual_scale(window);
        const bool down = tree->push_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, p));
        tree->push_input(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, p));
        return down;
    }

    std::unique_ptr<eng::Gui> gui;
};

TEST_F(WerewolfSceneTest, TheTableTakesThePointerFromTheLookLayerAndGivesItBack) {
    gs->begin_doorplate(120);
    Werewolf* w = open(3);
    EXPECT_EQ(w->name(), "Werewolf");
    EXPECT_EQ(gs->chapter, "werewolf");
    EXPECT_EQ(gs->checkpoint.scene, Werewolf::PATH);
    EXPECT_EQ(gs->checkpoint.stage, "game");
    EXPECT_FALSE(gs->doorplate_active);
    EXPECT_FALSE(hud->routing.look_layer_active);
    EXPECT_FALSE(hud->joystick_visible);
    EXPECT_FALSE(hud->timer_visible);
    EXPECT_TRUE(hud->action_sets.back().empty());
    EXPECT_EQ(StoryDirector::chapter, "werewolf");
    ASSERT_NE(w->screen->layer, nullptr);
    // The intro holds the frame's play gate; the status panel names the phase.
    seconds(1);
    EXPECT_FALSE(w->running);
    EXPECT_EQ(w->screen->day_line->text(), "第 1 天 · 开局");
    EXPECT_EQ(w->story_debug_state(), "phase=intro day=1 ended=false out=false restart=false alive=0");

    w->queue_free();
    frames(1);
    EXPECT_TRUE(hud->routing.look_layer_active);
    EXPECT_EQ(hud->bound_world(), nullptr);
    EXPECT_TRUE(hud->timer_visible);
}

// The whole road through the table: from a save at chapter "werewolf",
// games at six seats until the first good win, the decision room, and a
// continue from the save the win wrote.
TEST_F(WerewolfSceneTest, AContinuedSaveSitsDownAtTheTableAndTheFirstWinsSaveGoesOn) {
    SceneRegistry::clear();
    SceneRegistry::add(Werewolf::PATH, [] { return std::make_unique<Werewolf>(13); });
    SceneRegistry::add(Werewolf::NEXT_SCENE, [] { return std::make_unique<DecisionStandIn>(); });
    auto m = std::make_unique<Main>();
    m->open_title_at_start = false;
    auto fake = std::make_unique<FakeSceneLoader>();
    fake->next = SceneLoader::State::Loaded;
    m->set_loader(std::move(fake));
    Main* main = tree->root()->add_child(std::move(m));

    // The highway's exit: the table is where the story goes on.
    gs->chapter = "werewolf";
    gs->set_checkpoint(Werewolf::PATH, "start");
    gs->save_game("werewolf");
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->checkpoint.scene, Werewolf::PATH);
    const int trust_before = gs->trust.get_int("panzi");
    auto_answer(6);
    main->go_to(gs->checkpoint.scene, true);
    frames(3);
    auto* w = dynamic_cast<Werewolf*>(main->current_scene());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(gs->is_2d);

    const int games = play_until_first_win(w, 6, 12);
    ASSERT_GT(games, 0) << "no good win in 12 games";
    EXPECT_GE(games, 2) << "this table loses first, so the restart box is crossed";
    ASSERT_TRUE(run_until([&] { return main->current_scene() && main->current_scene()->name() == "DecisionRoom"; }, 10));
    EXPECT_EQ(gs->get_flag("werewolf_good_done", false), eng::Variant(true));
    EXPECT_EQ(gs->trust.get_int("panzi"), trust_before + 8);
    EXPECT_EQ(requested.back(), Werewolf::NEXT_SCENE);
    EXPECT_EQ(gs->chapter, "decision");
    EXPECT_EQ(gs->checkpoint.scene, Werewolf::NEXT_SCENE);
    EXPECT_TRUE(hud->routing.look_layer_active);

    // Continue: the save names the decision room, never the table again.
    ASSERT_TRUE(gs->load_game());
    EXPECT_EQ(gs->chapter, "decision");
    EXPECT_EQ(gs->checkpoint.scene, Werewolf::NEXT_SCENE);
    EXPECT_EQ(gs->get_flag("werewolf_good_done", false), eng::Variant(true));
}

TEST_F(WerewolfSceneTest, TenSeatGamesPlayToTheirEndAndTheFirstWinAsksForTheDecisionRoom) {
    auto_answer(10);
    Werewolf* w = open(3);
    ASSERT_TRUE(run_until([&] { return w->game->games_dealt == 1; }, 60));
    EXPECT_EQ(w->game->s.roster.size(), 10u);
    EXPECT_TRUE(gs->has_rule("werewolf_rule"));
    const int games = play_until_first_win(w, 10, 12);
    ASSERT_GT(games, 0) << "no good win in 12 games";
    ASSERT_TRUE(run_until([&] { return !requested.empty(); }, 10));
    EXPECT_EQ(requested, std::vector<std::string>{Werewolf::NEXT_SCENE});
    EXPECT_EQ(gs->chapter, "decision");
    EXPECT_EQ(gs->checkpoint.scene, Werewolf::NEXT_SCENE);
    EXPECT_EQ(w->game->s.phase, "over");
}

TEST_F(WerewolfSceneTest, TypedLinesAreAnsweredOneAtATimeFromACappedQueue) {
    auto_answer(6);
    Werewolf* w = open(7);
    ASSERT_TRUE(run_until([&] { return w->game->games_dealt == 1; }, 60));
    // The game stops at its next step (a restart pending); the table stays dealt.
    w->game->s.need_restart = true;
    hud->dev_auto_dialogue = false;
    WerewolfScreen& s = *w->screen;
    s.open_chat();
    frames(1);
    EXPECT_TRUE(s.chat_open());
    // Under a line still showing, the box waits aside without the keys.
    EXPECT_EQ(gui->text_entry_active(), !hud->dialogue_active && !hud->modal_open);
    EXPECT_EQ(s.chat_shown(), gui->text_entry_active());
    for (int i = 0; i < 6; ++i) w->_submit_chat("潘子你昨晚在哪");
    // Six lines posted; one being answered, three waiting, the rest dropped.
    auto count = [&s](const char* who) {
        int n = 0;
        for (const WerewolfChatLog::Record& r : s.log.records()) n += r.who == who;
        return n;
    };
    EXPECT_EQ(count("小龙"), 6);
    EXPECT_EQ(w->replies_waiting(), Werewolf::REPLY_QUEUE_MAX);
    EXPECT_EQ(count("潘子"), 0) << "an answer is posted once its line was read";
    hud->dev_auto_dialogue = true;
    ASSERT_TRUE(run_until([&] { return w->replies_waiting() == 0 && !hud->dialogue_active; }, 120));
    seconds(2);
    EXPECT_EQ(count("潘子"), 1 + Werewolf::REPLY_QUEUE_MAX);
    EXPECT_NE(s.log.records().back().text.find("「潘子你昨晚在哪」"), std::string::npos);
    EXPECT_TRUE(s.chat_open()) << "the box stays open for the next line";

    // A fallen player's line gets the narrator and closes the box.
    w->game->s.alive["xiaolong"] = false;
    w->_submit_chat("还有人吗");
    EXPECT_EQ(s.log.records().back().text, Werewolf::NOBODY_ANSWERS);
    EXPECT_FALSE(s.chat_open());
    EXPECT_EQ(w->replies_waiting(), 0);
}

TEST_F(WerewolfSceneTest, ALaterGameEndsOnTheBoxAndTheStoryRunnersStepDealsAgain) {
    gs->set_flag("werewolf_good_done", true);
    auto_answer(6);
    Werewolf* w = open(5);
    ASSERT_TRUE(run_until([&] { return w->screen->restart_box_visible(); }, 1200));
    EXPECT_TRUE(w->game->s.need_restart);
    EXPECT_TRUE(requested.empty()) << "only the first good win leaves";
    EXPECT_EQ(w->screen->box_title->text(),
              gs->get_flag("werewolf_result", "").as_text() == "good" ? "这一局赢了" : "这一局输了");
    ASSERT_TRUE(w->offers_story_autopilot());
    w->story_autopilot();
    EXPECT_FALSE(w->screen->restart_box_visible());
    EXPECT_FALSE(w->game->s.ended);
    EXPECT_TRUE(run_until([&] { return w->game->games_dealt == 2; }, 60));
}

TEST_F(WerewolfSceneTest, InARoomTheOwnersDealSeatsTheTableAndTypedLinesReachTheRoom) {
    LoopbackRoomService* service = tree->root()->make_child<LoopbackRoomService>();
    auto client = [&](const std::string& id, const std::string& name) {
        Net* n = loopback_client(*tree->root(), *service, id, name);
        frames(2);
        return n;
    };
    Net* owner = client("p1", "阿青");
    Net* me = client("p2", "小周");  // the newest: the one the scene speaks through
    owner->create_room("", 4);
    frames(2);
    me->join_room(owner->room.get_text("id"));
    frames(3);
    ASSERT_TRUE(me->in_room());
    gs->net_room_players = eng::Array{eng::Variant(eng::Dict{{"id", "p1"}, {"name", "阿青"}, {"status", 1}}),
                                      eng::Variant(eng::Dict{{"id", "p2"}, {"name", "小周"}, {"status", 1}})};
    std::vector<std::string> heard;
    owner->chat_line.connect([&](const std::string& text, const std::string&) { heard.push_back(text); });

    auto_answer(6);
    Werewolf* w = open(7);
    ASSERT_TRUE(run_until([&] { return w->game->games_dealt == 1; }, 60));
    EXPECT_FALSE(w->sync->_ww_authority);
    EXPECT_EQ(w->game->s.player_id, "p2");
    eng::Array rows;
    const char* seats[][2] = {{"p1", "seer"},        {"p2", "wolf"},  {"xiaolong", "wolf"},
                              {"panzi", "villager"}, {"zengliang", "witch"}, {"daoge", "villager"}};
    for (const auto& [id, role] : seats) rows.push_back(eng::Dict{{"id", id}, {"name", id}, {"r", role}});
    owner->send_message("ww", eng::Dict{{"e", "begin"}, {"pw", 9}, {"p", rows}});
    ASSERT_TRUE(run_until([&] { return w->sync->ready; }, 5));
    EXPECT_EQ(w->game->s.player_role, "wolf");
    EXPECT_EQ(w->game->s.role_of("zengliang"), "witch");

    w->game->s.need_restart = true;  // the game stops at its next step; the table stays
    w->_submit_chat("今晚谁都别信");
    frames(3);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "小周：[血月] 今晚谁都别信");
}

TEST_F(WerewolfSceneTest, TheChatFromTheSpeechMenuSetsTheMenuAsideAndShowsTheAnswer) {
    Werewolf* w = dealt({"villager", "seer", "wolf", "wolf", "witch", "villager"});
    frames(2);
    eng::Task<> turn = w->game->day_flow->_player_speech(w->game->flow_id);
    frames(2);
    ASSERT_TRUE(hud->choice.choice_open());
    EXPECT_NE(hud->choice.question()->text().find("还能说 2 次"), std::string::npos);
    std::vector<eng::Button*> b = hud->choice.buttons();
    ASSERT_GE(b.size(), 4u);
    ASSERT_EQ(b[3]->text(), "（用聊天框跟所有人说一句）");
    b[3]->pressed.emit();
    frames(3);
    WerewolfScreen& s = *w->screen;
    EXPECT_TRUE(s.chat_open());
    EXPECT_FALSE(hud->modal_open) << "the menu waits while the chat box is open";

    // A click on the field gives it the keys.
    s.entry->release_focus();
    frames(1);
    gui->layout_all();
    EXPECT_TRUE(click_canvas(s.entry->global_rect().center()));
    EXPECT_EQ(gui->focus_owner(), s.entry) << "the field takes the focus on a click";
    EXPECT_TRUE(gui->text_entry_active());

    // The answer shows in the dialogue box, named, with no menu over it; the
    // box steps out of its way and gives up the keys while it shows.
    s.entry->set_text("潘子，你昨晚在哪？");
    tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true));
    tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, false));
    frames(2);
    ASSERT_TRUE(hud->dialogue_active);
    EXPECT_EQ(hud->dialogue_name()->text(), "潘子");
    EXPECT_FALSE(hud->modal_open);
    EXPECT_EQ(w->speaking_seat(), "panzi") << "the one who answers is lit at the table";
    EXPECT_TRUE(s.chat_open());
    EXPECT_FALSE(s.chat_shown()) << "the chat box stands under the dialogue box";
    EXPECT_NE(gui->focus_owner(), s.entry);
    // Enter reads the answer on (it no longer sends an empty line that closes the box).
    for (int i = 0; i < 2 && hud->dialogue_active; ++i) {
        tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, true));
        tree->push_input(eng::InputEvent::key_event(eng::Key::Enter, false));
        frames(2);
    }
    EXPECT_FALSE(hud->dialogue_active);
    EXPECT_TRUE(s.chat_open()) << "Enter on the answer kept the box open";
    EXPECT_EQ(s.log.records().back().who, "潘子");
    EXPECT_FALSE(hud->modal_open) << "still typing: still no menu";
    EXPECT_EQ(w->speaking_seat(), "");
    EXPECT_TRUE(s.chat_shown()) << "the box is back once the answer is read";
    EXPECT_EQ(gui->focus_owner(), s.entry) << "with the keys, for the next line";

    // Closing the box brings the menu back, the turn's actions untouched.
    s.close_button->pressed.emit();
    frames(2);
    EXPECT_FALSE(s.chat_open());
    ASSERT_TRUE(hud->choice.choice_open());
    EXPECT_NE(hud->choice.question()->text().find("还能说 2 次"), std::string::npos);
    hud->choice.buttons().back()->pressed.emit();  // "过"
    frames(2);
    EXPECT_TRUE(turn.done());
}

TEST_F(WerewolfSceneTest, EverySeatSpeaksUnderItsOwnNameAndIsLitWhileItSpeaks) {
    Werewolf* w = dealt({"villager", "seer", "witch", "guard", "hunter", "idiot", "wolf", "wolf", "wolf", "villager"});
    frames(2);
    for (const char* seat : {"linxia", "asu", "oldzhou", "xiaoyu", "daoge"}) {
        eng::Task<> line = w->game->say(seat, "……");
        frames(1);
        ASSERT_TRUE(hud->dialogue_active) << seat;
        EXPECT_EQ(hud->dialogue_name()->text(), w->game->s.name_of(seat)) << "no stranger's plate";
        EXPECT_EQ(w->speaking_seat(), seat);
        hud->_advance_dialogue();
        hud->_advance_dialogue();
        frames(1);
        EXPECT_TRUE(line.done());
    }
    eng::Task<> narration = w->game->narrate("天亮了。");
    frames(1);
    EXPECT_EQ(w->speaking_seat(), "") << "the narrator lights no seat";
    hud->_advance_dialogue();
    hud->_advance_dialogue();
}

// What stays on the screen the whole game (the overlay's fragment row and
// pause button, the table's status panel, speak button and chat box) leaves
// every seat in view at both table sizes, on every window shape from the
// smallest.
TEST_F(WerewolfSceneTest, EverySeatStaysInViewOnEveryWindowShape) {
    auto overlap = [](const eng::Rect2& a, const eng::Rect2& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (const glm::vec2 window : {glm::vec2(960, 540), glm::vec2(1280, 720), glm::vec2(1024, 768),
                                   glm::vec2(1280, 1024), glm::vec2(2340, 1080), glm::vec2(2560, 1080)}) {
        eng::Gui::set_window_size(window);
        for (int seats : {6, 10}) {
            Werewolf* w = dealt(seats == 6 ? std::vector<std::string>{"wolf", "seer", "wolf", "witch", "villager", "villager"}
                                           : std::vector<std::string>{"seer", "villager", "witch", "guard", "hunter",
                                                                      "idiot", "wolf", "wolf", "wolf", "villager"});
            // The chat box open over a full log, with a long line in it.
            for (int i = 0; i < 30; ++i)
                w->screen->_append_chat("潘博文", "我不认同这个逻辑。今天要有人出局，这个位置最合适。", eng::Color(1, 1, 1, 1));
            w->screen->open_chat();
            frames(2);
            gui->layout_all();
            const float ui = hud->ui_scale();
            const eng::Rect2 view = eng::CanvasLayer::virtual_viewport(window);
            const float canvas = eng::CanvasLayer::virtual_scale(window);
            auto on_window = [&](const eng::Rect2& r) {
                return eng::Rect2(view.position() + r.position() * canvas, r.size() * canvas);
            };
            struct Standing {
                std::string name;
                eng::Rect2 r;
            };
            std::vector<Standing> standing;
            const std::pair<std::string, eng::Control*> overlay[] = {{"the fragment row", hud->status.fragment_row()},
                                                                     {"the pause button", hud->view()->pause_button()}};
            for (const auto& [name, c] : overlay)
                if (c && c->is_visible_in_tree()) {
                    const eng::Rect2 r = hud->view()->layout_rect(*c);
                    standing.push_back({name, eng::Rect2(r.position() * ui, r.size() * ui)});
                }
            const std::pair<std::string, eng::Control*> table[] = {{"the status panel", w->screen->status_panel},
                                                                   {"the speak button", w->screen->speak_button},
                                                                   {"the chat box", w->screen->chat_panel}};
            for (const auto& [name, c] : table) standing.push_back({name, on_window(c->global_rect())});
            const WerewolfState& s = w->game->s;
            for (const WerewolfSeat& seat : s.roster) {
                const eng::Rect2 at = on_window(WerewolfTableView::seat_bounds(s, seat.id, s.seat_pos.at(seat.id)));
                for (const auto& [name, r] : standing)
                    EXPECT_FALSE(overlap(r, at)) << name << " covers " << seat.id << " at " << seats << " seats in a "
                                                 << window.x << "x" << window.y << " window";
            }
            w->queue_free();
            frames(1);
        }
    }
    eng::Gui::set_window_size({1280, 720});
}
