#pragma once
// The layout run (`--layout-check`): every page of the title, the lobby,
// every chapter and level of the game and each ending, looked at through
// `LayoutCheck` at the moments a player sees them: each cutscene page, each
// panel and dialogue line of the opening, the chapter standing ready (in 3D
// and in the flat view, with a toast up and with the pause menu open), and
// the same after the level's first beat of the story (its own automatic step,
// until the story moves on). Every fault is printed once per stop as a
// "[LAYOUT]" line naming both parties; the run ends 0 when there was none.
//
// `--only=a,b` keeps to those stops (their names as printed, "title",
// "prologue", "ending_dark"…). The screen is the window's size, or
// `--window-size=WxH` without a display. With a display, each moment with a
// fault is pictured into the shot folder as layout_<stop>_<n>.png.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Task.h"

class DevHarness;

class LayoutRun {
public:
    // Game seconds a stop may take to open, to play its opening, to reach its first beat.
    static constexpr double OPENING_SECONDS = 60.0;
    static constexpr double BEAT_SECONDS = 30.0;
    // Game seconds to wait for the story to stand ready again after the beat.
    static constexpr double SETTLE_LIMIT = 15.0;
    // Things stood before, at most, in each view of a chapter.
    static constexpr int MAX_PROMPTS = 24;
    // Quiet this long (no line, panel or cutscene) counts as standing ready.
    static constexpr double SETTLE_SECONDS = 1.0;
    // The toast put up over every moment that stands still.
    static constexpr const char* PROBE_TOAST = "手电不在你身上。宿舍书桌上有一支。";
    static constexpr const char* PAUSE_TOAST = "键位已保存";

    struct Stop {
        std::string name;   // as printed and as --only names it
        std::string scene;  // its scene path
        std::string ending;  // the ending screen's id
        std::string map;     // the arena's map, in its endless mode
    };
    // Every stop in the order the run visits them.
    static std::vector<Stop> stops();

    static eng::Task<> run(DevHarness& h);

private:
    explicit LayoutRun(DevHarness& h) : _h(h) {}

    eng::Task<> _title();
    eng::Task<> _lobby();
    eng::Task<> _level(Stop stop);
    // Looks at the screen now; prints what is new for this stop.
    eng::Task<> _check(std::string moment);
    // Prints a fault once per stop; false when it was told already.
    bool _report(const std::string& key, const std::string& line, const std::string& moment);
    // Stands before each thing the player may use, its prompt up.
    eng::Task<> _prompts(bool flat);
    // A toast over the moment, then the pause menu with its toast.
    eng::Task<> _still(std::string moment, bool pause);
    // Plays what the overlay holds (cutscene, line, panel), looking at each
    // once; true while something was open.
    eng::Task<bool> _play_overlay();
    // Waits until nothing has been open for SETTLE_SECONDS (at most `limit`).
    eng::Task<> _settle(double limit);
    bool _still_here() const;

    DevHarness& _h;
    std::string _stop;
    std::string _moment_said;
    std::set<std::string> _said;  // findings of this stop already printed
    std::string _last_line, _last_panel;
    int _panel_presses = 0;
    int _cg_page = -1;
    int _moments = 0, _faults = 0, _shots = 0;
    // The stop's scene while it is the one running (a level may leave on its own).
    eng::Weak<eng::Node> _scene;
    eng::Node* _here() const;
};
