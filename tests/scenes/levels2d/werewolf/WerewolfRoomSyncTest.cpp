// The werewolf table played by an online room on the in-process room
// service: the members' seats, a game kept together across three clients
// while one of them leaves, and messages from peers that lie, break their
// numbers or send too much, none of which changes the table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "scenes/levels2d/werewolf/WerewolfAutoPlayer.h"
#include "scenes/levels2d/werewolf/WerewolfDay.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfRoomSync.h"
#include "scenes/levels2d/werewolf/WerewolfSeededRandom.h"
#include "scenes/levels2d/werewolf/WerewolfSilentHost.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/TreeFixture.h"

namespace {

using Style = WerewolfAutoPlayer::Style;

// One member's table: its game with a host that lets every line pass, a
// scripted player, and the room sync speaking through that member's client.
struct Member {
    // The order matters. The sync is built on the finished game, the game is then given its room,
    // and the sync is wired to the net before begin() runs, so that the game has its room from the
    // first step. The tree's root takes ownership of both nodes, and the struct keeps plain
    // pointers to them.
    Member(eng::Node& root, Net* net, uint64_t seed, Style style) : rng(seed), player(style, rng), net(net) {
        game = root.add_child(std::make_unique<WerewolfGame>(host, player, rng));
        sync = root.add_child(std::make_unique<WerewolfRoomSync>(*game, net));
        game->room = sync;
        sync->_ww_wire_net();
        game->begin();
    }
    WerewolfState& s() const { return game->s; }

    WerewolfSilentHost host;
    // Declared ahead of player, since fields are built in the order of their declaration and the
    // player is constructed with this generator.
    WerewolfSeededRandom rng;
    WerewolfAutoPlayer player;
    Net* net;
    // Not owned here: the node belongs to the root it was added to. The same goes for sync.
    WerewolfGame* game = nullptr;
    WerewolfRoomSync* sync = nullptr;
};

// What a message could change at a table, as one line.
std::string table_of(const WerewolfState& s) {
    // The hostile-message test compares this text before and after each message, so a field that
    // is missing from it goes unchecked there. Anything new that a message can alter in the state
    // should be added. Votes are not part of the line; that test looks at _ww_pending_vote for
    // them.
    std::string out = eng::format("n=%d day=%d me=%s/%s sheriff=%s idiot=%s ex=%s ended=%d out=%d |", s.n_total, s.day,
                                  s.player_id, s.player_role, s.sheriff, s.idiot_revealed, s.last_executed,
                                  int(s.ended), int(s.player_out));
    for (const WerewolfSeat& seat : s.roster)
        out += eng::format(" %s:%s:%s:%d", seat.id, seat.name, s.role_of(seat.id), int(s.is_alive(seat.id)));
    return out;
}

// Stamps a body with the kind "ww", by which the werewolf sync knows its own messages. The body is
// taken by value, so the caller's dictionary stays as it was.
eng::Dict ww(eng::Dict body) {
    body.set("k", "ww");
    return body;
}

// Builds the seat list a "begin" message carries under "p", one row a seat in roster order: the
// id, the name, the role under "r", and "real" set to true on every row, characters included.
eng::Array rows_of(const WerewolfState& s) {
    eng::Array rows;
    for (const WerewolfSeat& seat : s.roster)
        rows.push_back(eng::Dict{{"id", seat.id}, {"name", seat.name}, {"r", s.role_of(seat.id)}, {"real", true}});
    return rows;
}

// All clients, the room service and every member's game live in one tree, so a single frames()
// call moves all the tables forward together and no test needs threads or a real network.
class WerewolfRoomSyncTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("wwsync");
        eng::Log::set_quiet(true);
        gs = tree->root()->make_child<GameState>();
        service = tree->root()->make_child<LoopbackRoomService>();
    }
    // Quiet logging is lifted last, so that whatever the tree logs while it is torn down stays out
    // of the test's output.
    void TearDown() override {
        members.clear();
        TreeFixture::TearDown();
        eng::Log::set_quiet(false);
    }
    Net* client(const std::string& id, const std::string& name) {
        // The service is shared, the Net is the client's own. Two frames pass before the caller
        // goes on, so each client has had time to connect before the next one is made.
        Net* n = loopback_client(*tree->root(), *service, id, name);
        frames(2);
        return n;
    }
    // p1 owns a room the others have joined.
    std::vector<Net*> room_of(const std::vector<std::string>& names) {
        std::vector<Net*> nets;
        // Ids follow the order of the names: the first name becomes "p1", the second "p2". The
        // tests rely on this when they name seats and senders by id.
        for (size_t i = 0; i < names.size(); ++i) nets.push_back(client("p" + std::to_string(i + 1), names[i]));
        nets[0]->create_room("血月", Net::MAX_PLAYERS);
        frames(2);
        for (size_t i = 1; i < nets.size(); ++i) {
            // The room's id can be read from the owner's client once the room has been created,
            // hence the frames between create_room and the first join.
            nets[i]->join_room(nets[0]->room.get_text("id"));
            frames(3);
        }
        frames(30);  // the member names' pushes
        return nets;
    }
    // Returns a reference that stays valid while more members are seated: the vector may move its
    // pointers as it grows, but not the Member objects they point to.
    Member& seat(Net* net, uint64_t seed, Style style = Style::Random) {
        members.push_back(std::make_unique<Member>(*tree->root(), net, seed, style));
        return *members.back();
    }
    // Counts 60 frames to the second, so a limit of 2 gives at most 120 frames. The condition is
    // checked before each frame, so nothing is stepped if it already holds, and once more at the
    // end, so a condition met by the last frame still counts.
    bool run_until(const std::function<bool()>& done, double max_seconds) {
        for (int i = 0; i < int(max_seconds * 60.0) && !done(); ++i) frames(1);
        return done();
    }

    GameState* gs = nullptr;
    LoopbackRoomService* service = nullptr;
    std::vector<std::unique_ptr<Member>> members;
};

}  // namespace

TEST_F(WerewolfRoomSyncTest, MembersSitFirstInIdOrderThenTheCharacters) {
    // The second name is two spaces, which has to be treated like no name at all.
    std::vector<Net*> nets = room_of({"阿青", "  "});
    Member& a = seat(nets[0], 1);
    a.s().n_total = 10;
    a.game->_assign_roles();
    std::vector<std::string> ids;
    for (const WerewolfSeat& s : a.s().roster) ids.push_back(s.id);
    // Two members leave eight of the ten seats for characters, filled in their usual order. The
    // row therefore stops at asu, and oldzhou and xiaoyu have no seat.
    EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2", "xiaolong", "panzi", "zengliang", "daoge", "zihan",
                                             "rodezaza", "linxia", "asu"}));
    EXPECT_EQ(a.s().name_of("p1"), "阿青");
    EXPECT_EQ(a.s().name_of("p2"), "玩家p2") << "a blank name is made from the id";
    EXPECT_EQ(a.s().player_id, "p1") << "a member acts for its own seat";
    EXPECT_EQ(a.s().player_role, a.s().role_of("p1"));

    // Alone again (the other member left): the player is back at the character seat.
    nets[1]->leave_room();
    frames(3);
    // The room itself still exists with p1 in it. One member alone does not count as a shared
    // table.
    EXPECT_FALSE(a.sync->_ww_mp());
    a.game->_assign_roles();
    EXPECT_EQ(a.s().roster.front().id, "xiaolong");
    EXPECT_EQ(a.s().player_id, "xiaolong");
}

TEST_F(WerewolfRoomSyncTest, SixMembersFillATableOfSixAndEachPlaysItsOwnSeat) {
    std::vector<Net*> nets = room_of({"一", "二", "三", "四", "五", "六"});
    std::vector<Member*> table;
    for (size_t i = 0; i < nets.size(); ++i) {
        // Each table gets its own seed, 40 to 45, so equal roles at the end come from the shared
        // deal and not from six equal shuffles.
        table.push_back(&seat(nets[i], 40 + i));
        table.back()->s().n_total = 6;
        table.back()->game->_assign_roles();
    }
    // The five clients go first and p1, the authority, last, so the deal goes out to tables that
    // are already waiting for it.
    for (size_t i = 1; i < table.size(); ++i) table[i]->sync->_ww_sync_roles(table[i]->game->flow_id);
    table[0]->sync->_ww_sync_roles(table[0]->game->flow_id);
    ASSERT_TRUE(run_until([&] {
        for (Member* m : table)
            if (!m->sync->ready) return false;
        return true;
    }, 2));
    for (size_t i = 0; i < table.size(); ++i) {
        const WerewolfState& s = table[i]->s();
        ASSERT_EQ(s.roster.size(), 6u);
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(s.roster[k].id, "p" + std::to_string(k + 1)) << "no character sits";
        // The roster is the same everywhere, but the acting seat is not: table i plays for p(i+1).
        EXPECT_EQ(s.player_id, "p" + std::to_string(i + 1));
        EXPECT_TRUE(s.player_alive());
        EXPECT_EQ(s.roles, table[0]->s().roles);
    }
}

TEST_F(WerewolfRoomSyncTest, ThreeClientsPlayOneGameAndGoOnWhenOneLeaves) {
    std::vector<Net*> nets = room_of({"阿青", "小周", "老陈"});
    // Three different seeds, so that whatever the tables agree on later has to come through the
    // messages.
    Member& a = seat(nets[0], 11);
    Member& b = seat(nets[1], 22);
    Member& c = seat(nets[2], 33);
    a.player.table = 10;
    b.player.table = 6;  // the authority's table wins
    c.player.table = 6;

    // What the authority counted, as the clients heard it, and what b sent.
    std::vector<eng::Dict> counted, b_sent, states;
    // The listeners are connected before any game starts, so no vote or state is missed. The pid
    // is the sender's id: b's client hears what p1 sends, and further down a's client hears what
    // p2 sends.
    nets[1]->custom_message.connect([&](const std::string& pid, const eng::Dict& m) {
        if (pid == "p1" && m.get_text("e") == "vote") counted.push_back(m);
        if (pid == "p1" && m.get_text("e") == "state") states.push_back(m);
    });
    nets[0]->custom_message.connect([&](const std::string& pid, const eng::Dict& m) {
        if (pid == "p2" && m.get_text("e") == "vote") b_sent.push_back(m);
    });

    // The clients sit down first and wait for the authority's deal.
    b.game->start();
    c.game->start();
    // A few frames let both clients reach their wait before the authority starts.
    frames(5);
    a.game->start();
    ASSERT_TRUE(run_until([&] { return b.sync->ready && c.sync->ready; }, 5));
    EXPECT_TRUE(a.sync->_ww_authority);
    EXPECT_FALSE(b.sync->_ww_authority);
    // The deal has an id, and it is not 0.
    EXPECT_NE(a.sync->_ww_pw, 0u);
    for (Member* m : {&b, &c}) {
        EXPECT_EQ(m->s().n_total, 10);
        EXPECT_EQ(m->s().roles, a.s().roles) << "one deal at every table";
        EXPECT_EQ(m->s().roster.size(), a.s().roster.size());
        // The roles map is the same at each table, but player_role must be the one of the member's
        // own seat.
        EXPECT_EQ(m->s().player_role, a.s().role_of(m->net->my_player_id));
    }
    EXPECT_EQ(b.s().player_id, "p2");
    // The first real member of the list, here the authority's own seat.
    EXPECT_EQ(b.sync->_ww_first_real, "p1");

    // The first day's states and votes go round; then the third member leaves.
    ASSERT_TRUE(run_until([&] { return !counted.empty() || a.s().ended; }, 60));
    // Without a vote the comparisons below would have nothing to compare, so a seed that ends the
    // game too early has to stop the test here.
    ASSERT_FALSE(a.s().ended) << "the seed plays past the first vote";
    // Waits until b is on its second day and out of the night, when that dawn's lives have been
    // taken over.
    ASSERT_TRUE(run_until([&] { return (b.s().day >= 2 && b.s().phase != "night") || a.s().ended; }, 60));
    ASSERT_FALSE(states.empty());
    // The lives of the authority's state for this day (a state for a day
    // ahead waits for its night).
    const eng::Dict* told = nullptr;
    // Keeps the last state that is not ahead of b. If b is on day 2 and states for days 1, 2 and 3
    // have arrived, the one for day 2 is used; of two for the same day, the later one.
    for (const eng::Dict& st : states)
        if (st.get_int("d") <= b.s().day) told = &st;
    ASSERT_NE(told, nullptr);
    for (const auto& [id, life] : told->get_dict("alive")) EXPECT_EQ(b.s().is_alive(id), life.as_bool()) << id;
    nets[2]->leave_room();
    frames(3);
    EXPECT_FALSE(c.sync->_ww_mp()) << "alone, the leaver's table plays on by itself";

    // The limit is 1200 seconds of game time, or 72000 frames, and the loop stops as soon as all
    // three tables have ended.
    ASSERT_TRUE(run_until([&] { return a.s().ended && b.s().ended && c.s().ended; }, 1200));
    EXPECT_EQ(b.host.get_flag("werewolf_result", ""), a.host.get_flag("werewolf_result", ""))
        << "the client ends with the authority's result";
    // The leaver's seat stays at the table, played by the characters.
    EXPECT_TRUE(a.s().has_seat("p3"));
    EXPECT_TRUE(b.s().has_seat("p3"));
    EXPECT_EQ(b.s().roster.size(), 10u);
    EXPECT_EQ(b.s().alive, a.s().alive) << "the last state (or the end) left both tables alike";
    // b voted on every day the authority counted, and the authority counted
    // b's own vote for b's seat.
    ASSERT_FALSE(b_sent.empty());
    ASSERT_FALSE(counted.empty());
    // For each count that still holds a vote for p2, b must have sent a vote with the same day.
    for (const eng::Dict& count : counted) {
        if (!count.get_dict("v").has("p2")) continue;  // b's seat had fallen
        bool voted = false;
        for (const eng::Dict& sent : b_sent) voted |= sent.get_int("d") == count.get_int("d");
        EXPECT_TRUE(voted) << "day " << count.get_int("d");
    }
    // Counts the pairs that were really compared. Without it the nested loops would pass even if
    // no sent vote ever met its count. A pair must agree in "pk" as well as in the day, because a
    // tie brings a second vote on the same day.
    int compared = 0;
    for (const eng::Dict& sent : b_sent)
        for (const eng::Dict& count : counted)
            if (count.get_int("d") == sent.get_int("d") && count.get_bool("pk") == sent.get_bool("pk") &&
                count.get_dict("v").has("p2") && sent.get_dict("v").has("p2")) {
                EXPECT_EQ(count.get_dict("v").get_text("p2"), sent.get_dict("v").get_text("p2"));
                ++compared;
            }
    EXPECT_GT(compared, 0);
}

TEST_F(WerewolfRoomSyncTest, HostileMessagesChangeNothing) {
    std::vector<Net*> nets = room_of({"阿青", "小周", "老陈"});
    Member& a = seat(nets[0], 5);
    Member& b = seat(nets[1], 6);
    a.s().n_total = 6;
    a.game->_assign_roles();
    // b does not call _ww_sync_roles in this test. The authority's message alone has to bring b's
    // table to the same roles, which the assertion below confirms before anything hostile is sent.
    a.sync->_ww_sync_roles(a.game->flow_id);
    b.s().n_total = 6;
    b.game->_assign_roles();
    frames(3);
    ASSERT_EQ(b.s().roles, a.s().roles);
    // Day 2 is what gives the day cases their point: 2.5 would become the current day if it were
    // cut to a whole number, and a vote for day 3 is a vote for another day.
    b.s().day = 2;
    const std::string before = table_of(b.s());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    eng::Array fifty;
    // Rows x0 to x49 fill the places in front, so p2's own row is the 51st. A table has at most
    // ten seats, so this list has none for b.
    for (int i = 0; i < 50; ++i) fifty.push_back(eng::Dict{{"id", eng::format("x%d", i)}, {"r", "wolf"}});
    fifty.push_back(eng::Dict{{"id", "p2"}, {"r", "wolf"}});  // our seat past the tenth

    struct Case {
        const char* what;
        std::string from;
        eng::Dict body;
    };
    // The harmful part of most "state" cases. If one were accepted, p1's last figure in table_of
    // would turn from 1 to 0.
    const eng::Dict dead_p1{{"p1", false}};
    // The messages sent from p3 carry contents that would pass from p1, so the sender is what has
    // to stop them. In the forged one the body claims to be from p1, while the sender handed over
    // with the message is still p3.
    const std::vector<Case> cases = {
        {"a NaN day", "p1", ww({{"e", "state"}, {"d", nan}, {"alive", dead_p1}})},
        {"an infinite day", "p1", ww({{"e", "state"}, {"d", inf}, {"alive", dead_p1}})},
        {"a day of 1e300", "p1", ww({{"e", "state"}, {"d", 1e300}, {"alive", dead_p1}})},
        {"a fractional day", "p1", ww({{"e", "state"}, {"d", 2.5}, {"alive", dead_p1}})},
        {"a negative deal id", "p1", ww({{"e", "begin"}, {"pw", -1.0}, {"p", rows_of(a.s())}})},
        {"a deal id of 1e300", "p1", ww({{"e", "begin"}, {"pw", 1e300}, {"p", rows_of(a.s())}})},
        {"fifty seats without ours in the first ten", "p1", ww({{"e", "begin"}, {"p", fifty}})},
        {"a seat list that is no list", "p1", ww({{"e", "begin"}, {"p", "p2"}})},
        {"a state from a member who is not the authority", "p3", ww({{"e", "state"}, {"alive", dead_p1}})},
        {"a begin from a member who is not the authority", "p3", ww({{"e", "begin"}, {"p", rows_of(a.s())}})},
        {"an end from a member who is not the authority", "p3", ww({{"e", "over"}, {"kind", "good"}})},
        {"a forged sender field", "p3", ww({{"e", "over"}, {"from", "p1"}, {"name", "阿青"}})},
        {"a counted vote from a member who is not the authority", "p3",
         ww({{"e", "vote"}, {"d", 2}, {"v", eng::Dict{{"p1", "p2"}}}})},
        {"a vote of another day", "p1", ww({{"e", "vote"}, {"d", 3}, {"v", eng::Dict{{"p1", "p2"}}}})},
        {"seats the table does not know", "p1",
         ww({{"e", "state"}, {"alive", eng::Dict{{"ghost", false}, {"p1", "no"}}}, {"sheriff", "ghost"},
             {"idiot", 7}, {"ex", "ghost"}})},
        {"an unknown event", "p1", ww({{"e", "nuke"}, {"d", 2}})},
        {"another kind", "p1", eng::Dict{{"k", "pose"}, {"e", "over"}}},
    };
    for (const Case& c : cases) {
        // The handler is called directly, so each body arrives exactly as written and has been
        // dealt with when the call returns. All cases run against the same table: a change let
        // through by one would also show in those after it.
        b.sync->_ww_on_msg(c.from, c.body);
        EXPECT_EQ(table_of(b.s()), before) << c.what;
        EXPECT_FALSE(b.sync->_ww_pending_vote) << c.what;
        b.sync->_ww_pending_night = false;  // a dropped state's unknown seats may still tell the night ended
    }

    // A duplicate: the state of this night ends one wait, its second delivery none.
    const eng::Dict state = ww({{"e", "state"}, {"d", 2}, {"alive", dead_p1}, {"t", 1234}});
    b.sync->_ww_on_msg("p1", state);
    EXPECT_FALSE(b.s().is_alive("p1"));
    EXPECT_TRUE(b.sync->_ww_pending_night);
    // Both effects of the first delivery, the flag and p1's death, are undone by hand. If the
    // repeated message were handled again, one of them would come back.
    b.sync->_ww_pending_night = false;
    b.s().alive["p1"] = true;
    b.sync->_ww_on_msg("p1", state);
    EXPECT_FALSE(b.sync->_ww_pending_night) << "handled once";
    EXPECT_TRUE(b.s().is_alive("p1"));
}

// The list mixes good rows with bad ones. In order: p1, p2, p2 again, a plain string, an empty id,
// an id of 5000 characters, then x0 to x47. The bad ones must be dropped without taking up a seat,
// and what is left is cut to ten: p1, p2 and x0 to x7.
TEST_F(WerewolfRoomSyncTest, SeatListsAreCutToATableAndUnknownRolesPlayAsVillagers) {
    std::vector<Net*> nets = room_of({"阿青", "小周"});
    Member& b = seat(nets[1], 6);
    eng::Array rows;
    rows.push_back(eng::Dict{{"id", "p1"}, {"name", std::string(10000, 'x')}, {"r", "wolf"}, {"real", true}});
    rows.push_back(eng::Dict{{"id", "p2"}, {"name", "小周"}, {"r", "dragon"}, {"real", true}});
    rows.push_back(eng::Dict{{"id", "p2"}, {"name", "twice"}, {"r", "wolf"}});  // a seat listed twice
    rows.push_back("not a row");
    rows.push_back(eng::Dict{{"id", ""}});
    rows.push_back(eng::Dict{{"id", std::string(5000, 'y')}});
    // The role is a number where text is expected. Such a seat is kept, and plays as a villager
    // like the one with the unknown role "dragon".
    for (int i = 0; i < 48; ++i) rows.push_back(eng::Dict{{"id", eng::format("x%d", i)}, {"r", 3.0}});
    b.sync->_ww_on_msg("p1", ww({{"e", "begin"}, {"pw", 77.0}, {"p", rows}, {"fp", "p1"}}));
    ASSERT_TRUE(b.sync->ready);
    EXPECT_EQ(b.s().n_total, 10);
    EXPECT_EQ(b.s().roster.size(), 10u);
    EXPECT_EQ(b.s().roster[1].id, "p2");
    // x0 sits directly behind p2, which shows that the four rows between them were dropped. The
    // overlong id is not shortened into a seat.
    EXPECT_EQ(b.s().roster[2].id, "x0");
    EXPECT_EQ(b.s().role_of("p2"), "villager");
    EXPECT_EQ(b.s().player_role, "villager");
    EXPECT_EQ(b.s().role_of("x0"), "villager");
    // An overlong name is cut and its row kept, unlike an overlong id.
    EXPECT_EQ(b.s().name_of("p1"), std::string(Net::MAX_NAME, 'x'));
    EXPECT_EQ(b.s().player_id, "p2");

    // Seven good rows make a table of six; five make none.
    eng::Array seven(rows.begin() + 6, rows.begin() + 11);
    // The slice holds x0 to x4. Putting p2 and then p1 in front gives seven rows: p1, p2, x0, x1,
    // x2, x3, x4. A table of six takes the first six and leaves out x4.
    seven.insert(seven.begin(), rows[1]);
    seven.insert(seven.begin(), rows[0]);
    b.sync->_ww_on_msg("p1", ww({{"e", "begin"}, {"p", seven}}));
    EXPECT_EQ(b.s().n_total, 6);
    const std::string six = table_of(b.s());
    // The five rows still include b's own seat, so the length alone is what makes the list
    // unusable. The table from the previous message has to stay as it is.
    eng::Array five(seven.begin(), seven.begin() + 5);
    b.sync->_ww_on_msg("p1", ww({{"e", "begin"}, {"p", five}}));
    EXPECT_EQ(table_of(b.s()), six);
}

TEST_F(WerewolfRoomSyncTest, TheAuthorityCountsEachMembersOwnVoteOnly) {
    std::vector<Net*> nets = room_of({"阿青", "小周", "老陈"});
    Member& a = seat(nets[0], 5);
    a.s().n_total = 6;
    a.game->_assign_roles();
    a.sync->_ww_sync_roles(a.game->flow_id);
    ASSERT_TRUE(a.sync->_ww_authority);
    const int flow = a.game->flow_id;
    // The authority's own table has already filled in votes for all six seats, with p2 and p3 both
    // against p1. These stand in until the members' real votes replace them.
    a.s().last_votes = {{"p1", ""}, {"p2", "p1"}, {"p3", "p1"}, {"xiaolong", ""}, {"panzi", ""}, {"zengliang", ""}};
    // p2 votes for itself and for p3; p3 votes with a NaN day, then for xiaolong.
    a.sync->_ww_on_msg("p2", ww({{"e", "vote"}, {"d", 1}, {"v", eng::Dict{{"p2", "panzi"}, {"p3", "p2"}}}}));
    a.sync->_ww_on_msg("p3", ww({{"e", "vote"}, {"d", std::nan("")}, {"v", eng::Dict{{"p3", "zengliang"}}}}));
    // p2's vote came before the exchange starts and p3's valid one comes after. Both have to be
    // counted, so a vote may arrive early or during the wait.
    a.sync->_ww_vote_exchange(false, flow);
    a.sync->_ww_on_msg("p3", ww({{"e", "vote"}, {"d", 1.0}, {"v", eng::Dict{{"p3", "xiaolong"}}}}));
    seconds(1);
    // p2's own vote becomes panzi, but the entry it sent for p3 has no effect. p3 ends at xiaolong
    // and not at zengliang, since the vote with the NaN day was dropped. The other seats keep what
    // they had.
    const WerewolfVotes expected = {{"p1", ""},     {"p2", "panzi"}, {"p3", "xiaolong"},
                                    {"xiaolong", ""}, {"panzi", ""},   {"zengliang", ""}};
    EXPECT_EQ(a.s().last_votes, expected);
}

TEST_F(WerewolfRoomSyncTest, AnEndWithoutASideIsTheWolvesAndComesOnce) {
    std::vector<Net*> nets = room_of({"阿青", "小周"});
    Member& b = seat(nets[1], 6);
    // b deals for itself here, so the "over" that follows meets a table which p1 has not dealt.
    b.game->_assign_roles();
    b.sync->_ww_on_msg("p1", ww({{"e", "over"}, {"kind", "good"}}));
    EXPECT_FALSE(b.s().ended) << "a table the authority did not deal is not its game";
    b.sync->_ww_on_msg("p1", ww({{"e", "begin"}, {"p", rows_of(b.s())}}));
    ASSERT_TRUE(b.sync->ready);
    b.sync->_ww_on_msg("p1", ww({{"e", "over"}}));
    frames(1);
    EXPECT_TRUE(b.s().ended);
    // The "over" message has no "kind". That counts as a win for the wolves, and so as "lose" for
    // the player.
    EXPECT_EQ(b.host.get_flag("werewolf_result", ""), eng::Variant("lose"));
    EXPECT_EQ(b.host.restart_boxes, 1);
    // A second end, now with a winning side, must neither turn the result round nor open another
    // restart box.
    b.sync->_ww_on_msg("p1", ww({{"e", "over"}, {"kind", "good"}}));
    frames(1);
    EXPECT_EQ(b.host.get_flag("werewolf_result", ""), eng::Variant("lose"));
    EXPECT_EQ(b.host.restart_boxes, 1);
}

TEST_F(WerewolfRoomSyncTest, WhenTheOwnerLeavesTheOthersPlayOnByThemselves) {
    std::vector<Net*> nets = room_of({"阿青", "小周", "老陈"});
    Member& a = seat(nets[0], 11);
    Member& b = seat(nets[1], 22);
    Member& c = seat(nets[2], 33);
    a.player.table = 10;
    b.game->start();
    c.game->start();
    frames(5);
    a.game->start();
    // The owner has to leave in the middle of a game, so the test waits for b's second day and
    // then makes sure that a's game is still running and that b follows it.
    ASSERT_TRUE(run_until([&] { return b.s().day >= 2 || a.s().ended; }, 60));
    ASSERT_FALSE(a.s().ended);
    ASSERT_TRUE(b.sync->follows());
    nets[0]->leave_room();
    frames(3);
    // The two questions are separate. _ww_mp() asks whether the room still has company, follows()
    // whether there is a dealer to wait for. After the owner leaves, the first stays true and the
    // second turns false.
    EXPECT_TRUE(b.sync->_ww_mp()) << "two members are still a room";
    EXPECT_FALSE(b.sync->follows()) << "but nobody deals for it any more";
    // No wait runs out its time for a dealer who is gone.
    EXPECT_TRUE(run_until([&] { return b.s().ended && c.s().ended; }, 5));
}

TEST_F(WerewolfRoomSyncTest, AClientFollowsATiedCountIntoTheRevote) {
    std::vector<Net*> nets = room_of({"阿青", "小周", "老陈"});
    Member& a = seat(nets[0], 5);
    // The Pass style keeps b's own ballots from depending on the seed. The counts are written by
    // hand below.
    Member& b = seat(nets[1], 6, Style::Pass);
    a.s().n_total = 6;
    a.game->_assign_roles();
    b.s().n_total = 6;
    b.game->_assign_roles();
    b.sync->_ww_sync_roles(b.game->flow_id);
    a.sync->_ww_sync_roles(a.game->flow_id);
    ASSERT_TRUE(run_until([&] { return b.sync->ready; }, 1));
    ASSERT_TRUE(b.sync->follows());
    std::vector<eng::Dict> sent;
    nets[0]->custom_message.connect([&](const std::string& pid, const eng::Dict& m) {
        if (pid == "p2" && m.get_text("e") == "vote") sent.push_back(m);
    });
    // Every seat becomes a villager on b's table, so the vote runs the same way whatever was
    // dealt.
    for (const WerewolfSeat& seat : b.s().roster) b.s().roles[seat.id] = "villager";
    b.s().phase = "day";
    // A copy from before the vote, to show at the end that b has not carried out the exile by
    // itself.
    const auto alive = b.s().alive;
    // The call does not wait for the vote to finish. It goes on over the following frames, which
    // is why time is stepped before each group of checks.
    b.game->day_flow->_vote(b.game->flow_id, false);
    seconds(0.5);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].get_bool("pk"));
    EXPECT_EQ(b.s().phase, "vote") << "waiting for the authority's count";

    // The authority's count ties panzi and xiaolong: the client pleads and revotes with it.
    b.sync->_ww_on_msg("p1", ww({{"e", "vote"}, {"d", 1}, {"pk", false},
                                 {"v", eng::Dict{{"p1", "panzi"}, {"p2", ""}, {"p3", "xiaolong"}, {"xiaolong", "panzi"},
                                                 {"panzi", "xiaolong"}, {"zengliang", ""}}}}));
    // In this count p1 and xiaolong name panzi, p3 and panzi name xiaolong: two votes each, and p2
    // and zengliang abstain. So a second vote has to go out, marked "pk".
    seconds(0.5);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1].get_bool("pk"));
    EXPECT_EQ(b.s().phase, "pk");
    // During the revote pending_deaths holds the tied seats, not seats that are already dead.
    EXPECT_EQ(b.s().pending_deaths, (std::vector<std::string>{"panzi", "xiaolong"}));

    // The second count is clear, two votes for panzi and none for anyone else, so the voting stops
    // here.
    b.sync->_ww_on_msg("p1", ww({{"e", "vote"}, {"d", 1}, {"pk", true},
                                 {"v", eng::Dict{{"p1", "panzi"}, {"p3", "panzi"}}}}));
    seconds(0.5);
    EXPECT_EQ(sent.size(), 2u) << "no third round";
    EXPECT_EQ(b.s().alive, alive) << "the exile comes with the authority's next state";
    // last_votes is a list of pairs, so it is searched for the voter. A voter who is not in it
    // gives false, which fails the check as a wrong target would.
    const auto has = [&](const std::string& voter, const std::string& target) {
        for (const auto& [v, t] : b.s().last_votes)
            if (v == voter) return t == target;
        return false;
    };
    EXPECT_TRUE(has("p1", "panzi"));
    EXPECT_TRUE(has("p3", "panzi"));
}
