#pragma once
// What the one-scene screenshot takes from its command line: the scene (an
// alias of a late chapter or the ending screen, or a registered scene path),
// where the picture goes and how long the scene runs first.
#include <string>
#include <vector>

class ShotOptions {
public:
    std::string scene_arg;             // as given to --scene=
    std::string out = "/tmp/shot.png";  // --out=, made absolute and normal
    double wait = 2.5;                 // --wait=, seconds of game time

    // Each argument in order; a later one of a kind replaces an earlier one,
    // others are ignored. A wait that is not a number (or is negative) is 0.
    static ShotOptions parse(const std::vector<std::string>& args);

    // The registered scene that --scene= names ("" when none does: the
    // empty value, an unknown alias, a path outside the scene table).
    std::string scene_path() const;
    // The ending an "ending_<id>" alias chooses, "" for every other value.
    std::string ending() const;

    // The longest wait a run accepts (a shot that never comes would hold CI).
    static constexpr double MAX_WAIT = 120.0;
};
