#pragma once
// The acceptance checks of this edition, single-player with its reduced
// catalogues: no title button offers online play, by its text or by the
// labels drawn over it, on the menu page (--sp-check; online entries that
// only show the closed notice while the switch is off are listed but
// pass), and only the
// rifle is offered in the storehouse with the student as the one playable
// character (--wh-check). Each prints its findings and a verdict.
#include <string>
#include <vector>

#include "engine/core/Task.h"

class DevHarness;
namespace eng {
class Button;
}

class DevChecks {
public:
    inline static const std::vector<std::string> OLD_CHARACTERS = {"girl_a", "college_boy", "sitting_boy",
                                                                   "rodezaza"};
    // True when every catalogue check held.
    static bool wh_check();
    static eng::Task<> sp_check(DevHarness& h);
    // What a button shows: its own text and the labels drawn over it.
    static std::string shown_caption(eng::Button& b);
    // "[a, b]" as the checks print lists.
    static std::string list(const std::vector<std::string>& items);
};
