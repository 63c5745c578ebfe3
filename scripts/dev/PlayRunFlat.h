#pragma once
// The play run in the flat levels, each played through its own input as a
// player plays it: the hub's doors by a click on them, the deep sea with the
// movement keys, the torch key and the interact key ("照向它") held on the
// beast, the theatre by touching nothing at all, the mailboxes' road walked
// to its end with the right key, the punishment run with the right key and
// a jump before each obstacle, the werewolf table by the buttons it shows.
// What it reads of a level is what the screen shows (the level's visible
// facts: where the doors, the beast, the obstacles are).
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Variant.h"

namespace eng {
class Node;
}
class PlayRunInput;

class PlayRunFlat {
public:
    // How long after a click on a door the hub may take to answer.
    static constexpr double DOOR_WAIT = 3.0;
    // How long something may lie over a door before the run gives up on it.
    static constexpr double COVER_WAIT = 12.0;

    PlayRunFlat(PlayRunInput& input, eng::Node* level);

    void step(double dt);
    void pause();

    bool failed() const { return !failure.empty(); }
    std::string failure;
    std::string waiting_for() const;
    std::string state() const;
    std::string progress() const { return _progress; }
    // What the run found on its way that a player would meet too.
    std::vector<std::string> findings;

    // A point of the level's 1280 × 720 canvas in window pixels.
    static glm::vec2 canvas_to_window(glm::vec2 p);

private:
    eng::Dict _facts() const;
    void _hub(const eng::Dict& f, double dt);
    void _deep_sea(const eng::Dict& f, double dt);
    void _mailboxes(const eng::Dict& f);
    void _penalty(const eng::Dict& f);
    void _werewolf();
    void _keys_toward(glm::vec2 from, glm::vec2 to, float slack);
    void _fail(const std::string& why);

    PlayRunInput& _input;
    eng::Node* _level;
    std::string _name;
    std::string _what;
    std::string _progress;
    double _wait = 0.0;
    double _t = 0.0;
    int _clicks = 0;
    double _covered = 0.0;
};
