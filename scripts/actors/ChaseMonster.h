#pragma once
// The lantern monster of the stealth chapters: a character body that walks
// its route of patrol points, hears a moving player, sees one inside its
// cone, chases, searches the last place it saw them, looks about, gives up,
// and emits `caught` when it reaches them. It finds its way on a grid of
// cells it probes itself (NavGrid), climbs between the two floors of a
// stairwell along fixed waypoints, steers past obstacles with rays, frees
// itself when stuck, and leaves a place it has hung about too long. Its
// lantern flickers and its alarm grows louder and higher as it nears the
// player and while it chases.
//
// Switched to `harmless` (before it enters the level) it is no obstacle;
// with `story_catch` as well it is the story's shadow that closes in and
// catches without being something to bump into.
//
// A level makes it, adds it, sets the tunables, calls setup, connects
// `caught` and decides what a catch does (it usually switches `active` off,
// plays a scare with lunge, then reset_to, restore_anim_autonomy and active
// again).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Rng.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/scene3d/CharacterBody3D.h"
#include "scripts/actors/NavGrid.h"
#include "scripts/actors/PatrolPoint.h"

namespace eng {
class AudioPlayer;
class OmniLight3D;
}  // namespace eng

class FigureAnimator;

class ChaseMonster : public eng::CharacterBody3D {
public:
    // The stairwell between two floors 3.2 m apart, walked in order.
    static const std::array<glm::vec3, 8> STAIR_UP;
    static const std::array<glm::vec3, 9> STAIR_DOWN;

    static constexpr float RADIUS = 0.38f;
    static constexpr float HEIGHT = 1.7f;
    static constexpr double CATCH_DISTANCE = 1.35;  // m, 3D, to the player
    static constexpr double CATCH_COOLDOWN = 2.5;   // s after a catch
    static constexpr double LOST_LIMIT = 2.5;       // s without sight before a chase ends
    static constexpr double HIDDEN_LIMIT = 4.2;     // s of the player hiding before a chase ends
    static constexpr double INVESTIGATE_TIME = 4.0; // s a noise holds its attention
    static constexpr double HEAR_RUN = 13.0;        // m: a running player is heard within this
    static constexpr double HEAR_WALK = 5.6;        // m: a walking one within this
    static constexpr double HEAR_MIN_SPEED = 1.2;   // m/s: slower than this makes no noise

    ChaseMonster();
    ~ChaseMonster() override;

    void enter_tree() override;
    void ready() override;
    void exit_tree() override;
    void physics_process(double dt) override;
    void process(double dt) override;

    // --- operations -------------------------------------------------------------------
    // `player` is the body it hunts. A non-empty route moves the monster to
    // its first point and sets the next one (turning toward it).
    void setup(eng::CharacterBody3D* player, std::vector<PatrolPoint> points);
    // A noise at `pos`: look there (a chase goes on as it was).
    void investigate(glm::vec3 pos);
    void enrage();
    // The scare pose for `seconds`; it fades once the monster is active again.
    void lunge(double seconds = 1.2);
    void restore_anim_autonomy();
    // Puts it at `pos`, chasing or not (with no scream or toast), and stops it.
    void reset_to(glm::vec3 pos, bool chasing_state = false);
    void set_player_hidden(bool v);
    void note_last_seen(glm::vec3 pos);
    // Sends it to the route point farthest from here (it has hung about too long).
    void force_move_away();

    eng::Signal<> caught;

    // --- tunables (distances m, speeds m/s, times s) ------------------------------------
    double speed = 1.6;
    double chase_speed = 4.6;
    double search_speed = 3.2;
    bool run_allowed = true;
    double walk_chase_speed = 1.75;
    double vision_range = 16.0;
    double vision_angle = 70.0;  // degrees, half the cone
    double alarm_range = 30.0;
    double glow_energy = 4.5;
    double glow_range = 14.0;
    glm::vec2 safe_band{-0.8f, 4.2f};
    bool use_safe_band = true;
    double floor_height = 3.2;
    double stuck_limit = 10.0;
    double stuck_move_eps = 0.35;
    double unstick_radius = 1.0;
    bool force_move_enabled = true;
    double force_move_after = 35.0;
    double force_roam_radius = 6.0;
    double nav_probe_y = 0.6;
    double nav_probe_pad = 0.28;
    glm::vec2 _grid_origin{-2.25f, -42.5f};
    double _grid_cell = 0.35;
    glm::ivec2 _grid_size{13, 132};
    bool harmless = false;
    bool story_catch = false;
    // What its chase start sounds and says; a chaser that carries no
    // lantern (the dorm hall's shadow) gives its own, or none ("").
    std::string seen_sound = "scream";
    std::string seen_notice = "灯笼看见你了。跑，或者躲进亮绿灯的柜子。";
    double harmless_keep = 3.2;
    // Whether its eyes find a player who sneaks (crouched past half way). A
    // sneaking player is never heard; a chaser without eyes (the dorm hall's
    // shadow hunts by sound) loses one from sight as well.
    bool sees_sneaking = true;
    double catch_cd = 0.0;
    // Each chase starts with at least this much catch cooldown: the player
    // has that long to react to its notice before the first touch can land.
    double chase_grace = 0.0;
    bool active = true;

    // --- state ----------------------------------------------------------------------------
    eng::Weak<eng::CharacterBody3D> player;
    std::vector<PatrolPoint> patrol_points;
    int patrol_index = 0;
    bool chasing = false;
    bool player_hidden = false;
    int unstuck_count = 0;
    int forced_count = 0;

    // The stuck record and its two steps (the developer harness drives them).
    bool _stuck_armed = false;
    glm::vec3 _stuck_anchor{0.0f};
    double _stuck_t = 0.0;
    void _check_stuck(double dt);
    // A free spot within unstick_radius on the same floor; the zero vector when none.
    glm::vec3 _open_spot_near(glm::vec3 pos);

    // --- what levels, tests and the harness read --------------------------------------
    bool has_last_seen() const { return _has_last_seen; }
    // The body sneaks: crouched low enough to make no sound.
    bool player_sneaking() const;
    glm::vec3 last_seen() const { return _last_seen; }
    bool investigating() const { return _curious; }
    bool searching() const { return _searching; }
    double dwell_left() const { return _dwell; }
    double lost_time() const { return _lost_t; }
    double lunge_left() const { return _lunge_t; }
    const std::vector<glm::vec3>& stair_queue() const { return _stair_queue; }
    const NavGrid& grid() const { return _grid; }
    bool grid_built() const { return _grid.built(); }
    // The flat direction the monster faces (its front).
    glm::vec3 facing() const;
    // The sight test alone (range by view and daylight, the cone, the ray).
    bool can_see_player() const;
    // The range of sight now: vision_range × 1.3 in the 2D view × (0.55 + 0.45 × daylight).
    double sight_range() const;
    eng::Node3D* figure() const { return _figure; }
    eng::OmniLight3D* glow() const { return _glow; }
    FigureAnimator* animator() const { return _anim.get(); }
    eng::AudioPlayer* alarm() const { return _alarm.get(); }
    // The alarm's loudness target now (dB), before easing.
    double alarm_target_db() const;
    // The commanded horizontal velocity of the latest step.
    glm::vec3 commanded() const { return _commanded; }
    // Builds the grid now instead of two physics steps after entering (tests, benchmarks).
    int build_grid_now();

private:
    eng::Task<> _build_grid();
    void _build_figure();
    void _start_chase();
    void _end_chase();
    void _look_about(double dt);
    void _patrol(double dt);
    void _investigate_step(double dt);
    void _chase_move();
    // Toward a point at a speed; with stairs when the height calls for them.
    void _move_with_stairs(glm::vec3 target, double move_speed, bool use_path);
    // True when the stairs took over this step.
    bool _stairs_step(glm::vec3 target, double move_speed);
    void _steer(glm::vec3 target, double move_speed, bool use_path);
    glm::vec3 _path_heading(glm::vec3 target) const;
    glm::vec3 _avoid(glm::vec3 heading);
    bool _clear_for(glm::vec3 heading, float d) const;
    void _stop();
    void _face(glm::vec3 dir);
    void _forced_roam_check(double dt);
    int _farthest_point() const;
    bool _in_safe_band(const eng::Node3D* p) const;
    void _alarm_step(double dt);
    void _lamp_step();

    bool _has_last_seen = false;
    glm::vec3 _last_seen{0.0f};
    bool _searching = false;
    double _search_t = 0.0;
    bool _curious = false;
    double _curious_t = 0.0;
    double _lost_t = 0.0;
    double _hidden_t = 0.0;
    double _dwell = 0.0;
    double _lunge_t = 0.0;
    double _crackle_t = 0.6;
    double _active_t = 0.0;
    double _avoid_side = 1.0;
    double _avoid_t = 0.0;
    glm::vec3 _path_dir{0.0f};
    double _path_t = 0.0;
    std::vector<glm::vec3> _stair_queue;
    glm::vec3 _roam_anchor{0.0f};
    double _roam_t = 0.0;
    bool _roam_armed = false;
    glm::vec3 _commanded{0.0f};
    bool _seen = false;
    double _step_dt = 1.0 / 60.0;

    NavGrid _grid;
    eng::Node3D* _figure = nullptr;
    eng::OmniLight3D* _glow = nullptr;
    eng::Weak<eng::Node3D> _lamp_rig;
    eng::Weak<FigureAnimator> _anim;
    std::unique_ptr<eng::AudioPlayer> _alarm;
    eng::Rng _rng;
};
