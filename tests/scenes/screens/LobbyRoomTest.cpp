// The lobby and the room screen: closed in this edition, and with online
// play opened for the test, the whole way from the list into a game on the
// in-process room service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "scenes/screens/Lobby.h"
#include "scenes/screens/Room.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/online/LoopbackBridge.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"
#include "scripts/ui/UIStyle.h"
#include "support/GameFixture.h"

namespace {

class OnlineScreensTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Log::set_quiet(true);
        gui = std::make_unique<eng::Gui>(*tree);
        SceneRegistry::clear();
        for (const char* p : {"scenes/Title", "scenes/Lobby", "scenes/Room", "scenes/Prologue", "scenes/Library",
                              "scenes/Highway", "scenes/Finale"})
            SceneRegistry::add(p, [] { return std::make_unique<eng::Node>(); });
        gs->scene_requested.connect([this](const std::string& path, const ScenePayload& payload, const bool& loading) {
            requests.push_back(path + "|" + payload.get_text("loading") + (loading ? "" : "|at once"));
        });
        service = tree->root()->make_child<LoopbackRoomService>();
    }
    void TearDown() override {
        Net::open_for_tests = false;
        gui.reset();
        SceneRegistry::clear();
        GameFixture::TearDown();
        eng::Log::set_quiet(false);
    }
    Net* client(const std::string& id, const std::string& name, bool connect = true) {
        Net* n = tree->root()->make_child<Net>();
        n->use_bridge(service->open(id));
        n->nickname = name;
        if (connect) {
            n->connect_service();
            frames(2);
        }
        return n;
    }
    // The owner makes a room with `props`; the member joins it.
    void meet(Net* owner, Net* member, const eng::Dict& props) {
        owner->create_room("", 4, props);
        frames(2);
        member->join_room(owner->room.get_text("id"));
        frames(3);
    }
    // What the mouse resting on `c` for a moment shows beside it.
    eng::Gui::Tooltip hover(eng::Control* c) {
        const eng::Rect2 r = c->global_rect();
        tree->push_input(eng::InputEvent::mouse_motion({r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {1.0f, 0.0f}));
        seconds(eng::Gui::TOOLTIP_DELAY + 0.1);
        return gui->tooltip();
    }
    bool toasted(const std::string& text) const {
        for (const auto& t : hud->toasts)
            if (t.first == text) return true;
        return false;
    }
    std::unique_ptr<eng::Gui> gui;
    LoopbackRoomService* service = nullptr;
    std::vector<std::string> requests;
};

}  // namespace

TEST_F(OnlineScreensTest, ClosedLobbyShowsTheNoticeAndConnectsNothing) {
    ASSERT_FALSE(Net::OPEN);
    Net* net = client("p1", "阿青", false);
    Lobby* lobby = tree->root()->make_child<Lobby>();
    frames(10);
    EXPECT_TRUE(lobby->closed());
    EXPECT_FALSE(net->connected);
    EXPECT_TRUE(net->my_player_id.empty());
    EXPECT_FALSE(service->open("p1")->connected) << "the room service was never asked";
    EXPECT_TRUE(lobby->find_child("Notice"));
    EXPECT_FALSE(lobby->find_child("Rooms"));
    EXPECT_GE(hud->gameplay_hidden, 1);
    // Escape goes back to the title, as the buttons do.
    tree->push_input(eng::InputEvent::key_event(eng::Key::Escape, true));
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Title|返回大厅"});
    EXPECT_TRUE(gs->net_room_players.empty());
}

TEST_F(OnlineScreensTest, ClosedRoomLeavesForTheLobbyAtOnce) {
    tree->root()->make_child<Room>();
    frames(1);
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Lobby|联机大厅|at once"});
}

TEST(LobbyCard, WhatAListedRoomOffers) {
    struct Case {
        const char* what;
        eng::Dict entry;
        std::string detail, button;
        bool enabled;
        std::string hint;
    };
    const Case cases[] = {
        {"full", eng::Dict{{"id", "R-1"}, {"name", "夜班"}, {"player_count", 2}, {"props", eng::Dict{{"cap", 2}}}},
         "2/2 人", "已满", false, "房间满了（2/2）"},
        {"late join", eng::Dict{{"id", "R-2"}, {"player_count", 1}, {"props", eng::Dict{{"started", true}, {"story", "library"}, {"map", "story"}}}},
         "1/6 人 · 剧情 · 已开打 · 第三关 · 图书馆", "中途加入", true, ""},
        {"started elsewhere", eng::Dict{{"id", "R-3"}, {"player_count", 1}, {"props", eng::Dict{{"started", true}}}},
         "1/6 人 · 已开打", "已开打", false, "房主已经开打，这间房不再收人"},
        {"locked", eng::Dict{{"id", "R-4"}, {"player_count", 1}, {"max_players", 4}, {"props", eng::Dict{{"locked", true}, {"map", "school"}}}},
         "1/4 人 · 有密码 · 学校", "密码加入", true, ""},
        {"props not a record", eng::Dict{{"id", "R-5"}, {"player_count", 1}, {"props", "{\"cap\":2}"}}, "1/6 人", "加入",
         true, ""},
    };
    for (const Case& c : cases) {
        const Lobby::Card card = Lobby::card_of(c.entry, false);
        EXPECT_EQ(card.detail, c.detail) << c.what;
        EXPECT_EQ(card.button, c.button) << c.what;
        EXPECT_EQ(card.enabled, c.enabled) << c.what;
        EXPECT_EQ(card.button_hint, c.hint) << c.what;
    }
    EXPECT_EQ(Lobby::card_of(eng::Dict{{"id", "R-6"}}, false).name, "未命名房间");
    EXPECT_EQ(Lobby::card_of(eng::Dict{{"name", "无号"}}, false).hint, "无号");
    EXPECT_FALSE(Lobby::card_of(eng::Dict{{"id", "R-7"}}, true).enabled) << "a request under way";
}

// With online play opened for the test: a room of another player is
// listed, searched, joined with its password, and the room screen opens once.
TEST_F(OnlineScreensTest, TheOpenLobbyListsSearchesAndJoins) {
    Net::open_for_tests = true;
    Net* owner = client("p1", "阿青");
    owner->create_room("夜班", 4, eng::Dict{{"map", "story"}, {"pwd", "7391"}});
    frames(2);
    Net* me = client("p2", "小周", false);
    Lobby* lobby = tree->root()->make_child<Lobby>();
    frames(4);
    ASSERT_FALSE(lobby->closed());
    EXPECT_TRUE(me->connected);
    EXPECT_EQ(lobby->_status->text(), "已连接 · 小周");
    ASSERT_EQ(lobby->_shown.size(), 1u);
    EXPECT_EQ(lobby->_shown[0].button, "密码加入");
    // The card shows its hint when the mouse rests on it.
    ASSERT_EQ(lobby->_join_buttons.size(), 1u);
    auto* card = static_cast<eng::Control*>(lobby->_join_buttons[0]->parent());
    const eng::Gui::Tooltip card_tip = hover(card->find_child("Texts", false) ? static_cast<eng::Control*>(card->find_child("Texts", false)) : card);
    EXPECT_EQ(card_tip.text, lobby->_shown[0].hint);
    EXPECT_EQ(card_tip.text.rfind("房间号 ", 0), 0u) << card_tip.text;
    EXPECT_EQ(lobby->_search_hint->text(), "共 1 间");
    lobby->_on_search("nope");
    EXPECT_TRUE(lobby->_shown.empty());
    EXPECT_EQ(lobby->_search_hint->text(), "找到 0 间");
    ASSERT_TRUE(lobby->_empty_line);
    EXPECT_EQ(lobby->_empty_line->text(), "没有房间号含「nope」的房间。");
    lobby->_on_search(" r-1 ");
    frames(2);
    ASSERT_EQ(lobby->_shown.size(), 1u);

    // The prompt: cancelled sends nothing; a wrong password is refused by the
    // service; the right one joins and the room screen opens once.
    lobby->_on_join_pressed(lobby->_shown[0]);
    hud->confirm_prompt("");
    frames(3);
    EXPECT_FALSE(me->in_room());
    lobby->_on_join_pressed(lobby->_shown[0]);
    hud->confirm_prompt("1234");
    frames(3);
    EXPECT_FALSE(me->in_room());
    EXPECT_EQ(lobby->_status->text(), "房间密码不对");
    lobby->_on_join_pressed(lobby->_shown[0]);
    hud->confirm_prompt("7391");
    frames(3);
    EXPECT_TRUE(me->in_room());
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Room|进入房间"});
}

// A full room's join button is disabled and says why when the mouse rests on it.
TEST_F(OnlineScreensTest, AFullRoomsJoinButtonSaysWhyItIsShut) {
    Net::open_for_tests = true;
    Net* owner = client("p1", "阿青");
    Net* second = client("p3", "老陈");
    owner->create_room("两个人", 2, eng::Dict{{"map", "story"}});
    frames(2);
    second->join_room(owner->room.get_text("id"));
    frames(3);
    client("p2", "小周", false);
    Lobby* lobby = tree->root()->make_child<Lobby>();
    frames(4);
    ASSERT_EQ(lobby->_join_buttons.size(), 1u);
    eng::Button* join = lobby->_join_buttons[0];
    EXPECT_TRUE(join->is_disabled());
    EXPECT_EQ(join->text(), "已满");
    const eng::Gui::Tooltip tip = hover(join);
    EXPECT_EQ(tip.owner, join);
    EXPECT_EQ(tip.text, "房间满了（2/2）");
}

TEST_F(OnlineScreensTest, TwoPressesOfCreateMakeOneRoom) {
    Net::open_for_tests = true;
    Net* me = client("p2", "小周", false);
    Lobby* lobby = tree->root()->make_child<Lobby>();
    frames(3);
    lobby->_on_create();
    lobby->_on_create();
    frames(3);
    EXPECT_EQ(service->room_count(), 1);
    ASSERT_TRUE(me->in_room());
    EXPECT_EQ(me->room.get_int("max_players"), 2);
    EXPECT_EQ(me->room.get_dict("props").get_text("mode"), "story");
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Room|进入房间"});
}

// The owner's room screen: members, the ready rule, the capacity, the
// password, and a story start that takes the room's round up.
TEST_F(OnlineScreensTest, TheOwnerStartsTheStoryWhenEveryoneIsReady) {
    Net::open_for_tests = true;
    Net* b = client("p2", "小周");
    Net* c = client("p3", "老陈");
    Net* me = client("p1", "阿青");
    me->create_room("", 4, eng::Dict{{"map", "story"}, {"mode", "story"}, {"story", "library"}});
    frames(2);
    for (Net* n : {b, c}) {
        n->join_room(me->room.get_text("id"));
        frames(3);
    }
    Room* room = tree->root()->make_child<Room>();
    frames(3);
    EXPECT_EQ(room->top_line(), "3/4 人 · 房主 · 剧情");
    EXPECT_EQ(room->_story_pick, "library");
    EXPECT_EQ(room->owner_note(), "当前：第三关 · 图书馆。所有人会从这一章开始。");
    const std::vector<Room::MemberView> views = room->member_views();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].name_line, "阿青  ·  房主  ·  我");
    EXPECT_EQ(views[0].status_line, "房主 · 直接开始");
    EXPECT_EQ(views[1].status_line, "没准备");
    EXPECT_FALSE(room->_ready_btn->is_visible());
    EXPECT_EQ(room->_start_btn->text(), "还有 2 人没准备");
    EXPECT_TRUE(room->_start_btn->is_disabled());
    // Disabled, the start button still says what it would launch.
    const eng::Gui::Tooltip start_tip = hover(room->_start_btn);
    EXPECT_EQ(start_tip.owner, room->_start_btn);
    EXPECT_EQ(start_tip.text, "第三关 · 图书馆");
    // Capacity 2 is below the three members.
    EXPECT_TRUE(room->_cap_buttons[0]->is_disabled());
    EXPECT_FALSE(room->_cap_buttons[1]->is_disabled());
    room->_on_capacity_chosen(2);
    EXPECT_TRUE(toasted("房间里已经有人了，不能再往下调"));
    // A password of three is refused; of four it is set and stays the owner's.
    room->_on_password_toggle();
    room->_apply_password("123");
    EXPECT_TRUE(toasted("房间密码至少要四位"));
    room->_apply_password("1234");
    frames(40);
    EXPECT_EQ(me->room.get_dict("props").get_text("pwd"), "1234");
    EXPECT_FALSE(b->room.get_dict("props").has("pwd"));

    b->set_my_status(1);
    frames(3);
    EXPECT_EQ(room->_start_btn->text(), "还有 1 人没准备");
    c->set_my_status(1);
    frames(3);
    EXPECT_TRUE(room->member_views()[1].tick);
    EXPECT_EQ(room->_start_btn->text(), "开始游戏");
    room->_on_start_pressed();
    EXPECT_EQ(requests.back(), "scenes/Library|联机 · 第三关 · 图书馆");
    EXPECT_EQ(gs->net_story, "library");
    EXPECT_TRUE(gs->net_story_authority);
    EXPECT_EQ(gs->net_room_players.size(), 3u);
    EXPECT_EQ(gs->net_owner, "p1");
    frames(40);
    EXPECT_EQ(b->room.get_dict("props").get_int("round"), 1);
    EXPECT_TRUE(b->room.get_dict("props").get_bool("started"));
}

// A member's room screen: taken in automatically at each new round of this
// room, once; a round number of another room does not count here.
TEST_F(OnlineScreensTest, MembersAreTakenInOncePerRoundOfTheirRoom) {
    Net::open_for_tests = true;
    Net* owner = client("p1", "阿青");
    Net* me = client("p2", "小周");
    meet(owner, me, eng::Dict{{"map", "story"}, {"mode", "story"}});
    // An earlier room of the same number of rounds.
    Room::set_joined_round("R-99", 5);
    Room* room = tree->root()->make_child<Room>();
    frames(3);
    ASSERT_FALSE(me->is_owner());
    EXPECT_EQ(room->_ready_btn->text(), "准备");
    EXPECT_EQ(room->_start_btn->text(), "先点准备");
    auto start = [&](int round, const char* story) {
        owner->set_room_props(owner->room.get_text("name"),
                              eng::Dict{{"map", "story"}, {"mode", "story"}, {"story", story}, {"started", true}, {"round", round}});
        frames(40);
    };
    start(1, "highway");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "scenes/Highway|联机 · 第四关 · 漫长公路");
    EXPECT_EQ(gs->chapter, "highway");
    EXPECT_FALSE(gs->net_story_authority);
    EXPECT_TRUE(toasted("房主开始了，这就进去"));
    const size_t taken = requests.size();
    // The same round told again takes nobody in a second time.
    room->_joining = false;
    start(1, "highway");
    EXPECT_EQ(requests.size(), taken);
    EXPECT_EQ(room->_ready_btn->text(), "加入游戏");
    EXPECT_EQ(Room::joined_round(owner->room.get_text("id")), 1);
    EXPECT_EQ(Room::joined_round("R-99"), 5);
}

// The lobby's creation panel is built but never shown: "＋ 创建房间" makes
// the room at once. Driven by hand it sends what it was set to.
TEST_F(OnlineScreensTest, TheHiddenCreationPanelSendsItsSettings) {
    Net::open_for_tests = true;
    Net* me = client("p2", "小周", false);
    Lobby* lobby = tree->root()->make_child<Lobby>();
    frames(3);
    ASSERT_TRUE(lobby->_create_panel);
    EXPECT_FALSE(lobby->_create_panel->is_visible());
    EXPECT_EQ(lobby->_name_field->placeholder_text, "小周 的房间");

    lobby->_on_cap_limit_toggle();
    EXPECT_FALSE(lobby->_cap_limited);
    EXPECT_FALSE(lobby->_cap_row->is_visible());
    lobby->_on_cap_picked(5);  // picking a capacity limits the room again
    EXPECT_TRUE(lobby->_cap_limited);
    EXPECT_EQ(lobby->_cap_pick, 5);
    lobby->_on_password_switch();
    EXPECT_TRUE(lobby->_pwd_row->is_visible());
    EXPECT_TRUE(lobby->_pwd_field->has_focus());
    lobby->_create_panel->show();
    lobby->_pwd_field->set_text(" 739 ");
    lobby->_on_create_confirmed();
    EXPECT_TRUE(toasted("房间密码至少要四位"));
    frames(3);
    EXPECT_EQ(service->room_count(), 0);
    EXPECT_TRUE(lobby->_create_panel->is_visible());

    lobby->_pwd_field->set_text("7391");
    lobby->_name_field->set_text("夜班");
    lobby->_on_create_confirmed();
    EXPECT_FALSE(lobby->_create_panel->is_visible());
    EXPECT_EQ(lobby->_status->text(), "正在创建房间…");
    frames(3);
    ASSERT_TRUE(me->in_room());
    EXPECT_EQ(me->room.get_text("name"), "夜班");
    EXPECT_EQ(me->room.get_int("max_players"), 5);
    EXPECT_EQ(me->room.get_dict("props").get_text("pwd"), "7391");
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Room|进入房间"});
    // Switching the password off forgets what was typed.
    lobby->_on_password_switch();
    EXPECT_EQ(lobby->_pwd_field->text(), "");
    // The others see a locked room, never its password.
    const LoopbackRoomService::Room* made = service->room_of("p2");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->max_players, 5);
    EXPECT_FALSE(LoopbackRoomService::shown_props(made->props).has("pwd"));
}

// A room the service closes sends its members back to the lobby, out of it.
TEST_F(OnlineScreensTest, ARoomTheServiceEndsReturnsToTheLobby) {
    Net::open_for_tests = true;
    Net* owner = client("p1", "阿青");
    Net* me = client("p2", "小周");
    meet(owner, me, eng::Dict{{"map", "story"}, {"mode", "story"}});
    tree->root()->make_child<Room>();
    frames(3);
    me->start_pose_relay();
    requests.clear();
    service->end_room(owner->room.get_text("id"));
    frames(2);
    EXPECT_TRUE(toasted("房间已经结束了，回大厅"));
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Lobby|联机大厅"});
    EXPECT_FALSE(me->in_room());
    EXPECT_FALSE(me->pose_relay_on());
    EXPECT_EQ(service->room_count(), 0);
    // A status that is not a number, or not the ended one, changes nothing.
    Net* third = client("p3", "老陈");
    third->create_room("", 4, eng::Dict{{"map", "story"}});
    frames(2);
    for (const char* update : {R"({"props":{},"status":"2"})", R"({"props":{},"status":1})", R"({"props":{},"status":2.5})"}) {
        service->open("p3")->battle_room_updated.emit(true, update);
        EXPECT_TRUE(third->in_room()) << update;
    }
}

// A member who comes to a running game joins it with the ready button after
// a short grace, and is not taken into that round again on coming back.
TEST_F(OnlineScreensTest, ALateJoinEntersAfterTheGraceOnce) {
    Net::open_for_tests = true;
    Net* owner = client("p1", "阿青");
    Net* me = client("p2", "小周");
    meet(owner, me, eng::Dict{{"map", "story"}, {"mode", "story"}, {"story", "library"}, {"started", true}, {"round", 3}});
    Room* room = tree->root()->make_child<Room>();
    frames(3);
    ASSERT_EQ(room->_ready_btn->text(), "加入游戏");
    const eng::Gui::Tooltip ready_tip = hover(room->_ready_btn);
    EXPECT_EQ(ready_tip.owner, room->_ready_btn);
    EXPECT_EQ(ready_tip.text, "房主已经开打，按下去跟进去");
    room->_on_ready_pressed();
    EXPECT_EQ(room->_ready_btn->text(), "正在进入…");
    EXPECT_TRUE(room->_ready_btn->is_disabled());
    EXPECT_TRUE(me->want_join);
    seconds(1.5);
    EXPECT_TRUE(requests.empty()) << "still in the grace";
    seconds(0.6);
    EXPECT_EQ(requests, std::vector<std::string>{"scenes/Library|联机 · 第三关 · 图书馆"});
    EXPECT_EQ(Room::joined_round(owner->room.get_text("id")), 3);
    EXPECT_EQ(gs->net_room_players.size(), 2u);

    // Back in the room while round 3 runs: the owner's update takes nobody in.
    room->queue_free();
    frames(1);
    requests.clear();
    room = tree->root()->make_child<Room>();
    frames(3);
    owner->set_room_props(owner->room.get_text("name"), owner->room.get_dict("props"));
    frames(40);
    EXPECT_TRUE(requests.empty());

    // A late join whose screen closes during the grace enters nothing.
    room->_on_ready_pressed();
    ASSERT_TRUE(room->_joining);
    room->queue_free();
    seconds(3.0);
    EXPECT_TRUE(requests.empty());
}
