#pragma once
// What both level bases (3D and flat) do alike with the room: the colour of
// a room chat line by its kind, and the room event for a member whose poses
// name a new chapter. Idle while online play is off (no member, no message).
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Variant.h"

class LevelNet {
public:
    LevelNet() = delete;

    // CYAN for joins and chapter events, PAPER_DIM for leaves, PAPER otherwise.
    static eng::Color chat_color(const std::string& kind);
    // A pose message from another member: when its "story" differs from the
    // one last recorded for that member in `last_story`, records it and adds
    // the room event "%s 进入%s". Returns the pose's story, or "" for our own
    // messages, other kinds and poses without a story.
    static std::string note_peer_story(eng::Dict& last_story, const std::string& peer_id, const eng::Dict& message);
};
