/*
 * Decides at a chapter exit whether the player may leave. begin() sets the role and clears the
 * timers, should_hold() sends the call down the owner's or the follower's path, and tick()
 * advances the waits. The two sides meet in the room props: the owner's _announce() writes
 * K_STORY, and the followers read it back through lead_chapter(). An owner passes by asking
 * should_hold() again after the grace time, while a follower is moved by tick() through the go
 * callback.
 */
#include "scripts/online/StoryNet.h"

#include <algorithm>
#include <vector>

#include "engine/core/Color.h"
#include "scripts/catalog/NetMaps.h"
#include "scripts/online/Net.h"
#include "scripts/state/GameState.h"

namespace {

// The palette's information and neutral colours (UIStyle's CYAN, PAPER_DIM).
const eng::Color CYAN(0.557f, 0.827f, 0.788f, 1.0f);
const eng::Color PAPER_DIM(0.706f, 0.663f, 0.553f, 1.0f);

// Place in the story order; an id outside it counts 0.
int order_of(const std::string& id) {
    // An unknown id ties with the first chapter. That is harmless to movement, as the order only
    // picks the notice in _follower_hold().
    const std::vector<std::string>& order = GameState::CHAPTER_ORDER;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == id) return static_cast<int>(i);
    return 0;
}

void show(const std::string& text, eng::Color color) {
    if (GameState* gs = GameState::get()) gs->notify_requested.emit(text, color);
}

}  // namespace

bool StoryNet::is_live() {
    GameState* gs = GameState::get();
    Net* net = Net::get();
    if (!gs || !net || !gs->net_story_enabled()) return false;
    if (!net->connected || net->room.get_text("id").empty()) return false;
    // Having a room is not enough: our own id must also be in the member list.
    return net->players.has(net->my_player_id);
}

bool StoryNet::is_owner() {
    if (!is_live()) return false;
    // Authority lets a player lead the story without being the room's owner.
    return Net::get()->is_owner() || GameState::get()->net_story_authority;
}

std::string StoryNet::lead_chapter() {
    GameState* gs = GameState::get();
    const std::string own = gs ? gs->chapter : std::string();
    if (!is_live()) return own;
    const std::string story = Net::get()->room.get_dict("props").get_text(K_STORY);
    // An empty or uncatalogued room chapter falls back to our own, so followers are not sent to a
    // chapter that has no entry.
    if (!story.empty() && !NetMaps::find_chapter(story).empty()) return story;
    return own;
}

void StoryNet::begin(const std::string& scene_path) {
    // The waits are cleared before the live check, so a hold left from the last level cannot carry
    // into one played offline.
    role = "solo";
    holding = false;
    owner_wait = false;
    hold_t = 0.0;
    owner_wait_t = 0.0;
    settle_t = 0.0;
    chapter = NetMaps::chapter_of_scene(scene_path);
    if (!is_live()) return;
    if (is_owner()) {
        role = "owner";
        // Leading only by authority holds for this level; the next one asks again.
        GameState* gs = GameState::get();
        gs->net_story_authority = Net::get()->is_owner();
        gs->net_story_finished = false;
    } else {
        role = "follower";
    }
}

eng::Dict StoryNet::welcome() {
    // Hands the stored welcome out once; a second call gets an empty Dict.
    eng::Dict w = pending_welcome;
    pending_welcome = eng::Dict();
    return w;
}

bool StoryNet::should_hold(const std::string& next_chapter, const std::string& next_scene) {
    if (!is_live()) return false;
    chapter = NetMaps::chapter_of_scene(GameState::get()->current_scene_path);
    if (is_owner()) return _owner_hold(next_chapter);
    return _follower_hold(next_chapter, next_scene);
}

void StoryNet::_commit() {
    GameState* gs = GameState::get();
    gs->net_commit_progress(chapter, gs->current_scene_path);
}

bool StoryNet::_owner_hold(const std::string& next_chapter) {
    owner_wait = true;
    // Zero marks the first request. Only tick() moves this timer, so it has to run between two
    // requests, or the exit is announced again with a further round.
    if (owner_wait_t == 0.0) {
        // The first held exit of this level: save forward, tell the room,
        // and stay put long enough for the followers to hear of it.
        _commit();
        _announce(next_chapter, true);
        return true;
    }
    // With a grace of 2.0, a request at 1.9 s is still held and one at 2.0 s passes. The timer
    // keeps its value until begin(), so later requests in this level pass too.
    if (owner_wait_t < OWNER_GRACE) return true;
    owner_wait = false;
    _commit();
    return false;
}

void StoryNet::_announce(const std::string& chapter_id, bool new_round) {
    if (!is_owner() || chapter_id.empty()) return;
    Net* net = Net::get();
    // Starting from the room's present props sends its other keys along with the story keys.
    eng::Dict props = net->room.get_dict("props");
    if (props.get_text(K_STORY) == chapter_id && !new_round) return;
    props.set(K_MODE, "story");
    props.set(K_STORY, chapter_id);
    props.set(K_STARTED, true);
    // A missing round counts as 0, so the first announcement makes it 1.
    if (new_round) props.set(K_ROUND, props.get_int(K_ROUND, 0) + 1);
    net->set_room_props(net->room.get_text("name"), props);
}

bool StoryNet::_follower_hold(const std::string& next_chapter, const std::string& next_scene) {
    const std::string lead = lead_chapter();
    if (lead.empty()) return false;
    // Refreshed on every request, so a timeout uses the latest exit asked for.
    held_chapter = next_chapter;
    held_scene = next_scene;
    const bool ahead = order_of(lead) > order_of(chapter);
    // Repeated requests during a hold must not restart hold_t or show the notice again.
    if (!holding) {
        holding = true;
        hold_t = 0.0;
        show(ahead ? "房主已经往前走了，等一下带你过去" : "等房主把这一关走完", CYAN);
    }
    return true;
}

void StoryNet::tick(double delta, const Move& go) {
    if (settle_t < SETTLE_CAP) settle_t += delta;
    if (owner_wait) {
        owner_wait_t += delta;
        if (owner_wait_t >= OWNER_GRACE) owner_wait = false;
    }
    if (!holding) return;
    // During a hold the frame's own length is added to both sides, so one long frame does not end
    // it: with hold_t at 0.1 and settle_t at 0, a 3 s frame gives 3.1 against a grace of 3.4.
    const double grace = FOLLOW_GRACE + settle_t;
    settle_t = 0.0;
    hold_t += delta;
    if (hold_t < grace) return;
    const std::string lead = lead_chapter();
    // The room has not moved on, so the follower stays until hold_t exceeds 90 s, then takes its
    // own exit. Without a go callback it stays held.
    if (lead.empty() || lead == chapter) {
        if (hold_t > HOLD_TIMEOUT && go) {
            holding = false;
            show("房主没跟上，先自己往前走", PAPER_DIM);
            go(held_chapter, held_scene);
        }
        return;
    }
    if (!NetMaps::find_chapter(lead).empty() && go) {
        // Cleared before go() runs, so the next tick does not start the same move twice.
        holding = false;
        show("跟上去", CYAN);
        go(lead, NetMaps::scene_of_chapter(lead));
    }
}

std::string StoryNet::promote(const std::string& leaving_id) {
    Net* net = Net::get();
    GameState* gs = GameState::get();
    // Acts only when the leaving player is ourselves and still in the member list, so call it
    // before that entry is removed. Otherwise the answer is an empty string.
    if (!net || !gs || leaving_id != net->my_player_id || !is_live()) return std::string();
    if (net->is_owner()) {
        gs->net_story_authority = true;
        return net->my_player_id;
    }
    if (!gs->net_story_authority) return std::string();
    std::vector<std::string> online;
    for (const auto& [id, member] : net->players)
        if (member.as_dict().get_int("status") != 0) online.push_back(id);
    if (online.empty()) return std::string();
    // The smallest id as text wins, whatever the order of the list: "p10" comes before "p2".
    const std::string heir = *std::min_element(online.begin(), online.end());
    net->room.set("owner_id", heir);
    gs->net_owner = heir;
    // Authority passes on with ownership; we keep it only if we are the heir.
    gs->net_story_authority = heir == net->my_player_id;
    eng::Dict props = net->room.get_dict("props");
    props.set(K_MODE, "story");
    net->set_room_props(net->room.get_text("name"), props);
    return heir;
}
