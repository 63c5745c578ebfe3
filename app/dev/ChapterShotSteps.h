#pragma once
// The steps every chapter shot shares: hurrying an intro along and putting
// the player where the picture is taken from.
#include <glm/vec3.hpp>

class Chapter;
class HUD;

class ChapterShotSteps {
public:
    // A chapter card or rule card is closed, a cutscene tapped on, a line
    // finished and passed.
    static void fast_forward(HUD& hud, int frame);
    // The player at `at`, turned to `yaw`, looking at `pitch`.
    static void place(Chapter* level, glm::vec3 at, double yaw, double pitch = -0.05);
};
