/*
 * Maps room chat kinds to colours and turns the "story" in other members' poses into chapter
 * events, with the caller's last_story dictionary as the memory between messages.
 */
#include "scripts/online/LevelNet.h"

#include "scripts/online/Net.h"
#include "scripts/ui/UIStyle.h"

eng::Color LevelNet::chat_color(const std::string& kind) {
    if (kind == "join" || kind == "chapter") return UIStyle::CYAN;
    if (kind == "leave") return UIStyle::PAPER_DIM;
    return UIStyle::PAPER;
}

std::string LevelNet::note_peer_story(eng::Dict& last_story, const std::string& peer_id, const eng::Dict& message) {
    Net* net = Net::get();
    if (!net || peer_id == net->my_player_id) return std::string();
    if (message.get_text("k") != "pose") return std::string();
    const std::string story = message.get_text("story");
    if (story.empty()) return std::string();
    // Recording the story before announcing it keeps repeated poses quiet: stories "a", "a", "b"
    // from one member give two events.
    if (last_story.get_text(peer_id) != story) {
        last_story.set(peer_id, story);
        net->announce_chapter(net->pose_speaker(peer_id, message), story);
    }
    return story;
}
