#pragma once
// The play run's legs and eyes in a 3D level: it takes the level's road
// (PlayRunRoute) one step at a time and plays it with the player's own
// inputs. For a thing to use it learns the floor round the player and the
// thing (PlayRunGrid), walks the route there with the movement keys while
// the look finger turns the view along it, stops where the thing is in
// reach, looks at it, and presses the interact key once the prompt names
// it. It crouches, runs and switches the view with their keys when the step
// asks, steps back and finds another way when the body snags, and, where
// the level's lantern hunts, slips into the nearest green carrel while it
// chases and comes out with the "出去" button once it has gone.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scripts/dev/PlayRunGrid.h"
#include "scripts/dev/PlayRunRoute.h"

class ChaseMonster;
class PlayRunInput;
class WorldBase;
struct InteractEntry;

class PlayRunWalker {
public:
    // How long the body may stand still with a movement key held.
    static constexpr double SNAG_TIME = 1.0;
    static constexpr int SNAG_LIMIT = 14;
    // How long a thing in reach may keep its prompt hidden.
    static constexpr double PROMPT_WAIT = 3.0;
    // How long a press may go without the level answering.
    static constexpr double ANSWER_WAIT = 2.5;
    static constexpr int UNANSWERED_LIMIT = 8;
    // Answered presses one step may take before it counts as going round in circles.
    static constexpr int USE_LIMIT = 30;
    // Where no route is found for this long, the step is given up.
    static constexpr double NO_ROUTE_LIMIT = 6.0;
    // A chasing lantern this near sends the player to hide.
    static constexpr double THREAT_RANGE = 15.0;
    // Hidden, the player comes out once it stopped chasing this long and is this far.
    static constexpr double HIDE_CALM = 3.0;
    static constexpr double HIDE_CLEAR = 9.0;

    PlayRunWalker(PlayRunInput& input, const PlayRunRoute* route, WorldBase* level);

    // One frame in which the overlay holds nothing.
    void step(double dt);
    // The overlay holds the input (a line, a panel): let go of the keys.
    void pause();

    // Given up: what it waited for, and why.
    bool failed() const { return !failure.empty(); }
    std::string failure;
    // What the current step goes for.
    std::string waiting_for() const;
    // Where the player stands and what the walker does, for the "卡住" line.
    std::string state() const;
    // Changes whenever the road moves on (a step finished, a thing used).
    std::string progress() const;
    // The options a player who read the clues picks here.
    const std::vector<std::string>& answers() const;

    // What the run found on its way, each once ("绊住 …").
    std::vector<std::string> findings;
    // Every interact press, as "「prompt」（站在 x, y, z）".
    std::vector<std::string> presses;
    int snags = 0;
    int uses_total = 0;

private:
    enum class Phase { Plan, Walk, Aim, Pressed, Rest, Recover };

    PlayRunView _view() const;
    int _current_step();
    void _begin_step(int index);
    bool _prepare_body(const PlayRunStep& s, double dt);
    void _do_use(const PlayRunStep& s, double dt);
    void _do_walk(const PlayRunStep& s, double dt);
    void _do_key(const PlayRunStep& s, double dt);
    bool _threat(double dt);

    // Targets.
    const InteractEntry* _entry_by_serial(uint64_t serial) const;
    std::vector<const InteractEntry*> _candidates(const std::vector<std::string>& prompts, bool skip_used) const;
    ChaseMonster* _chaser() const;
    // No other thing in reach of feet at `feet` is nearer than `entry` (the flat view's choice).
    bool _offered_first(const InteractEntry& entry, glm::vec3 feet) const;

    // The floor round the player and the given points, learnt anew.
    bool _learn(const std::vector<glm::vec3>& points, float margin = 9.0f);
    // Follows `_route`; true once at its end.
    bool _follow(double dt, bool may_run);
    void _steer(glm::vec3 to, bool may_run, bool final);
    // Turns the view toward the point; true once it looks right at it.
    bool _aim(glm::vec3 point, double tolerance = 0.035);
    void _stop();
    // The level answered the press: the thing counts as used.
    void _answered();
    void _fail(const std::string& why);
    void _note_snag();

    PlayRunInput& _input;
    const PlayRunRoute* _road;
    WorldBase* _level;
    std::vector<bool> _finished;
    int _step = -1;
    Phase _phase = Phase::Plan;
    double _phase_t = 0.0;
    int _uses = 0;
    std::set<uint64_t> _used;

    // The thing gone for.
    uint64_t _target = 0;
    std::string _target_prompt;
    glm::vec3 _target_point{0.0f};
    glm::vec3 _goal{0.0f};
    float _reach_scale = 1.0f;
    int _unanswered = 0;
    double _no_route_t = 0.0;
    std::string _press_hint;

    PlayRunGrid _grid;
    std::vector<glm::vec3> _route;
    size_t _wp = 0;

    // Snags: where the body stood when the keys last moved it.
    glm::vec3 _snag_at{0.0f};
    double _snag_t = 0.0;
    int _step_snags = 0;
    double _recover_t = 0.0;
    int _recover_side = 1;

    double _crouch_cd = 0.0;
    double _view_cd = 0.0;
    int _view_tries = 0;

    // Hiding from the lantern.
    bool _fleeing = false;
    double _calm_t = 0.0;
};
