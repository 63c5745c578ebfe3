#pragma once
// What the developers' story runner and play run may ask of the current
// level. A level base (3D chapter or flat level) derives from this beside
// its node class; the runner finds it with a dynamic_cast on the current
// scene and calls a hook only when the level offers it. None of these run
// in ordinary play.
#include <string>

#include "engine/core/Variant.h"

class StoryHooks {
public:
    virtual ~StoryHooks() = default;

    // One automatic step toward finishing the level, called every frame in
    // which no dialogue line, modal panel or cutscene is open. It does
    // nothing while the level is busy with a scripted beat.
    virtual bool offers_story_autopilot() const { return false; }
    virtual void story_autopilot() {}

    // True while a closing sequence runs, so the runner does not count that
    // time as a stall.
    virtual bool offers_story_transitioning() const { return false; }
    virtual bool story_transitioning() const { return false; }

    // Whether the level stands ready for the player: its opening has played
    // and no scripted beat runs (the layout run looks at it then).
    virtual bool offers_story_ready() const { return false; }
    virtual bool story_ready() const { return true; }

    // A one-line state text the runner prints when the level stalls.
    virtual bool offers_story_debug_state() const { return false; }
    virtual std::string story_debug_state() const { return std::string(); }

    // What a player can see of the level that its nodes do not tell (where
    // the flat view's doors stand, how many desks are turned), read-only,
    // for the developers' play run.
    virtual bool offers_play_facts() const { return false; }
    virtual eng::Dict play_facts() const { return eng::Dict(); }
};
