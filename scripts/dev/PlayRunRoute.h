#pragma once
// One level's road for the play run: what a player does there, in order.
// Each step says what the player goes for (a thing by the prompt it shows,
// a place, a key) and when it is finished, read from what a player can see:
// the story's flags and step, the hint line, the level's visible facts. The
// run takes the first step that is not finished yet, every frame, so a level
// entered again (after the punishment run) picks up where it stands.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Variant.h"
#include "engine/os/InputEvent.h"

class GameState;
class HUD;
class WorldBase;
namespace eng {
class Node;
}

// What a step's test may read.
struct PlayRunView {
    GameState* gs = nullptr;
    HUD* hud = nullptr;
    eng::Node* level = nullptr;
    WorldBase* world = nullptr;  // null in a flat level
    eng::Dict facts;             // the level's visible facts (empty when it offers none)
    int uses = 0;                // interactions the step has made

    bool flag(const char* name) const;
    // The hint line shows this text (or holds it, with `part`).
    bool hint(const std::string& text, bool part = false) const;
    bool in_2d() const;
};

struct PlayRunStep {
    enum class Kind {
        Use,   // walk to a thing and interact with it while its prompt shows
        Walk,  // walk to a place
        Key,   // press a key once
        Wait,  // stand and wait
    };
    Kind kind = Kind::Use;
    // What the "卡住" line names.
    std::string what;
    // Use: the prompts of the things to go for; the nearest one by walking.
    std::vector<std::string> prompts;
    // Use: each thing once (the twelve desks); otherwise the same one again
    // until the step is finished.
    bool each = false;
    // Walk: the place, or the position of the level's child node `node`
    // moved by `at`; finished within `near` metres across.
    glm::vec3 at{0.0f};
    std::string node;
    float near = 1.0f;
    // Key: the key.
    eng::Key key = eng::Key::None;
    // Finished: none means once done (once used, reached or pressed).
    std::function<bool(const PlayRunView&)> done;
    // How the player moves on this step.
    bool crouch = false;
    bool quiet = false;   // never runs
    bool flat_view = false;  // the 2D view (switched with its key)
};

struct PlayRunRoute {
    std::string level;  // the level node's name
    std::vector<PlayRunStep> steps;
    // Options a player who read the level's clues picks in its choices (part
    // of an option's text); every other choice is answered as the story run does.
    std::vector<std::string> answers;
    // The level's lantern is hidden from (its green carrels and lockers).
    bool hide_from_chaser = false;
    // The whole level walked crouched and never at a run.
    bool crouch = false;
    bool quiet = false;
};
