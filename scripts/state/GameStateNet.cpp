// GameState's part of online play: the shared story's session, who owns it,
// and the progress a room commits to the local save.
#include "scripts/state/GameState.h"

#include "engine/core/Text.h"

bool GameState::net_story_enabled() const { return !net_story.empty(); }

// An empty net_owner makes the local player the owner; without a shared story nobody is.
bool GameState::net_is_story_owner() const {
    if (!net_story_enabled()) return false;
    return net_owner.empty() || net_owner == my_net_id();
}

std::string GameState::my_net_id() const { return net_self_id; }

void GameState::clear_net_session() {
    net_room_players.clear();
    net_map.clear();
    net_story.clear();
    net_story_scene.clear();
    net_owner.clear();
    net_story_authority = false;
    net_story_finished = false;
    net_chat_enabled = false;
    net_in_game = false;
}

void GameState::net_commit_progress(const std::string& chapter_id, const std::string& scene_path) {
    if (chapter_id.empty()) return;
    const std::string key = eng::text::to_lower_ascii(chapter_id);
    if (!_listed(CHAPTER_ORDER, key)) return;
    // The file decides, not memory: when it holds a later chapter than the commit, neither is
    // touched. An equal chapter is written again, and a missing or unlisted one holds nothing
    // back.
    const std::string stored = peek_save_chapter();
    if (_listed(CHAPTER_ORDER, stored) && chapter_index_of(stored) > chapter_index_of(key)) return;
    chapter = key;
    if (!scene_path.empty()) checkpoint = Checkpoint{scene_path, "start", eng::Dict()};
    // Calls _write_save directly, so game_saved is not emitted for a commit.
    _write_save(key);
}
