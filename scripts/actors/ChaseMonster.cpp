/*
 * Drives a monster that patrols, looks into noises and chases one target. setup() hands over the
 * target and route, while ready() starts the wait for the navigation grid. Each physics step
 * updates the senses first, then picks one of chase, investigation or patrol, which sets the
 * horizontal velocity through _steer; only then does the body slide, and the stuck check judges
 * the result. The chasing, _curious and _last_seen fields link sensing to movement, so code that
 * switches state has to clear the timers that go with it. The alarm sound and the lamp follow
 * separately in process().
 */
#include "scripts/actors/ChaseMonster.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/os/OS.h"
#include "engine/physics/CollisionShape.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "scripts/kit3d/RigAnim.h"
#include "scripts/state/GameState.h"

namespace {

constexpr uint32_t LEVEL = eng::collision_layer::LEVEL;

glm::vec3 flat(glm::vec3 v) { return glm::vec3(v.x, 0.0f, v.z); }
float flat_len(glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); }

// The heading turned about the vertical axis; positive angles raise the yaw.
glm::vec3 turned(glm::vec3 h, double angle) {
    // Yaw is measured from +Z towards +X, the same convention as facing() and _face(). Turning (0,
    // 0, 1) by 1.5 gives about (0.997, 0, 0.071), still of unit length.
    const double yaw = std::atan2(h.x, h.z) + angle;
    return glm::vec3(float(std::sin(yaw)), 0.0f, float(std::cos(yaw)));
}

// The clamp on k makes a long frame land on the target instead of overshooting: at a rate of 6 and
// a dt of 0.2, k would be 1.2 and is cut to 1.
double ease(double v, double target, double k) { return v + (target - v) * std::clamp(k, 0.0, 1.0); }

}  // namespace

// World positions walked in order from the lower floor over the landing at 1.6 to the upper floor
// at 3.2. They are tied to the level's geometry, so moving the stairs means changing both tables.
const std::array<glm::vec3, 8> ChaseMonster::STAIR_UP = {{{2.2f, 0.5f, 8.2f},
                                                          {2.2f, 1.45f, 11.2f},
                                                          {1.8f, 1.6f, 13.0f},
                                                          {0.0f, 1.6f, 13.4f},
                                                          {-1.6f, 1.6f, 12.6f},
                                                          {-2.2f, 2.3f, 9.6f},
                                                          {-2.2f, 3.2f, 6.6f},
                                                          {-2.1f, 3.2f, 5.9f}}};
// The climb in reverse, plus a last point at height 0 that brings the body off the bottom steps.
const std::array<glm::vec3, 9> ChaseMonster::STAIR_DOWN = {{{-2.1f, 3.2f, 5.9f},
                                                            {-2.2f, 3.2f, 6.6f},
                                                            {-2.2f, 2.3f, 9.6f},
                                                            {-1.6f, 1.6f, 12.6f},
                                                            {0.0f, 1.6f, 13.4f},
                                                            {1.8f, 1.6f, 13.0f},
                                                            {2.2f, 1.45f, 11.2f},
                                                            {2.2f, 0.5f, 8.2f},
                                                            {1.6f, 0.0f, 6.2f}}};

ChaseMonster::ChaseMonster() : eng::CharacterBody3D("ChaseMonster", RADIUS, HEIGHT), _rng(eng::randi()) {
    set_layer(eng::collision_layer::ENEMY);
    // The body collides with the level only and can overlap the player, so a catch is decided by
    // distance in physics_process, not by contact.
    set_mask(LEVEL);
    set_capsule(RADIUS, HEIGHT, HEIGHT * 0.5f);
    _build_figure();
}

ChaseMonster::~ChaseMonster() = default;

// --- building ------------------------------------------------------------------------------

void ChaseMonster::_build_figure() {
    // The imported monster with its clips when the model loads, else the
    // procedural lantern bearer; both carry the lantern's light "Glow".
    _figure = Build::lantern_monster(this, glm::vec3(0.0f));
    // Without a figure the glow and the lamp rig stay null as well; the steps that use them test
    // for that.
    if (!_figure) return;
    _glow = dynamic_cast<eng::OmniLight3D*>(_figure->find_child("Glow"));
    if (_figure->has_meta("lamp_rig"))
        _lamp_rig = dynamic_cast<eng::Node3D*>(_figure->find_child(_figure->get_meta("lamp_rig").as_text(), false));
}

void ChaseMonster::enter_tree() {
    // A harmless shadow is no obstacle: nothing collides with it, and it
    // still stands on the floor through its own mask.
    if (harmless) set_layer(0);
    // The layer is chosen before the base class enters the tree, so `harmless` has to be set
    // before the node is added for this to take effect.
    eng::CharacterBody3D::enter_tree();
}

void ChaseMonster::ready() {
    // The monster sets its animator's pace itself.
    if (!_anim && _figure) {
        FigureAnimator* anim = Build::anim_any(_figure);
        if (!anim) anim = _figure->find_child_of_type<FigureAnimator>();
        if (anim) _anim = anim;
    }
    // With auto_move off, physics_process writes the animator's speed from the real velocity.
    if (FigureAnimator* a = _anim.get()) a->auto_move = false;
    if (!_alarm) {
        AudioDirector* audio = AudioDirector::get();
        if (std::shared_ptr<eng::AudioStream> s = audio ? audio->stream("alarm") : nullptr) {
            // Without an audio director or an alarm stream, _alarm stays null and _alarm_step does
            // nothing. The player starts quiet at -30 dB and is eased from there.
            _alarm = std::make_unique<eng::AudioPlayer>(s, -30.0f);
            _alarm->set_loop(true);
            _alarm->set_positional(true);
            _alarm->set_max_db(4.0f);
            _alarm->set_panning_strength(0.8f);
            _alarm->set_position(global_position());
            _alarm->play(0.0);
        }
    }
    // The alarm belongs to the level: it holds while the game is paused.
    if (eng::SceneTree* t = tree())
        t->process_frame.connect(this, [this, t] {
            if (_alarm) _alarm->set_paused(t->paused());
        });
    // The grid is not there yet when ready() returns. Until it is built, _path_heading falls back
    // to the straight line.
    _build_grid();
}

void ChaseMonster::exit_tree() {
    if (_alarm) _alarm->stop();
    eng::CharacterBody3D::exit_tree();
}

eng::Task<> ChaseMonster::_build_grid() {
    // Taken before the wait, so the logged time includes the two physics steps as well as the
    // build itself.
    const int64_t t0 = eng::OS::ticks_msec();
    // The level's colliders are all in the world two physics steps on.
    co_await eng::physics_frames(2);
    const int solid = build_grid_now();
    eng::log_info("[NAV] 格子=(%d, %d) 实心格=%d 耗时ms=%d", _grid.size().x, _grid.size().y, solid,
                  int(eng::OS::ticks_msec() - t0));
}

// Returns the number of solid cells. Outside a physics space the grid is configured but not built,
// and the result is 0.
int ChaseMonster::build_grid_now() {
    _grid.configure(_grid_origin, float(_grid_cell), _grid_size);
    eng::PhysicsSpace* s = space();
    if (!s) return 0;
    return _grid.build(*s, float(nav_probe_y), float(nav_probe_pad));
}

// --- operations ---------------------------------------------------------------------------

void ChaseMonster::setup(eng::CharacterBody3D* target, std::vector<PatrolPoint> points) {
    player = target;
    patrol_points = std::move(points);
    // With no patrol points the target is still set, but the monster stays where it is and _patrol
    // keeps it standing.
    if (patrol_points.empty()) return;
    // Passing the current `chasing` value keeps a chase that was switched on before setup().
    reset_to(patrol_points[0].p, chasing);
    // The monster already stands on point 0, so it heads for point 1; a single point leaves only
    // index 0.
    patrol_index = patrol_points.size() == 1 ? 0 : 1;
    if (patrol_points.size() >= 2) {
        const glm::vec3 d = flat(patrol_points[1].p - patrol_points[0].p);
        if (glm::length(d) > 0.1f) _face(d);
    }
}

void ChaseMonster::investigate(glm::vec3 pos) {
    _last_seen = pos;
    _has_last_seen = true;
    _lost_t = 0.0;
    _searching = false;
    _search_t = 0.0;
    // During a chase a noise only refreshes the last seen position. Curiosity is a state of its
    // own and would otherwise be left over beside the chase.
    if (!chasing) {
        _curious = true;
        _curious_t = 0.0;
    }
}

void ChaseMonster::enrage() {
    chase_speed = 4.9;
    vision_range = 19.0;
}

void ChaseMonster::lunge(double seconds) {
    // The value drains by 1.4 per second and the pose is capped at 1. lunge(1.4) therefore holds
    // the full pose for about 0.29 s, then fades, and is over after 1 s.
    _lunge_t = seconds;
    if (FigureAnimator* a = _anim.get()) {
        a->auto_move = false;
        a->speed = 0.0;
        a->lunge = 1.0;
        a->amount = 1.0;
    }
}

void ChaseMonster::restore_anim_autonomy() {
    if (FigureAnimator* a = _anim.get()) {
        a->auto_move = false;
        a->lunge = 0.0;
    }
}

void ChaseMonster::reset_to(glm::vec3 pos, bool chasing_state) {
    set_global_position(pos);
    // The physics character keeps its own position, so it is teleported along with the node.
    if (eng::CharacterBody* c = character()) c->teleport(pos);
    chasing = chasing_state;
    _curious = false;
    _curious_t = 0.0;
    _searching = false;
    _search_t = 0.0;
    _lost_t = 0.0;
    // Waypoints queued for the old place would pull the monster back to the stairs from the new
    // one.
    _stair_queue.clear();
    _dwell = 0.0;
    velocity = glm::vec3(0.0f);
    _commanded = glm::vec3(0.0f);
}

void ChaseMonster::set_player_hidden(bool v) {
    player_hidden = v;
    // The hiding clock restarts on every call, also when the value does not change. Clearing the
    // lost timer below gives the search its full time from the moment of hiding.
    _hidden_t = 0.0;
    if (v) {
        _lost_t = 0.0;
        _searching = false;
        _search_t = 0.0;
    }
}

void ChaseMonster::note_last_seen(glm::vec3 pos) {
    _last_seen = pos;
    _has_last_seen = true;
}

void ChaseMonster::force_move_away() {
    _roam_t = 0.0;
    if (patrol_points.empty()) return;
    const glm::vec3 pos = global_position();
    int idx = _farthest_point();
    // If even the farthest point is under 3 m away, the next one in the route is taken. With a
    // single point the modulo leads back to index 0.
    if (glm::length(patrol_points[size_t(idx)].p - pos) < 3.0f) idx = (idx + 1) % int(patrol_points.size());
    patrol_index = idx;
    _dwell = 0.0;
    _curious = false;
    _stair_queue.clear();
    // A zero path timer makes the next _steer plan a new route at once instead of following the
    // old direction.
    _path_t = 0.0;
    _roam_armed = true;
    // Anchoring here gives the monster a full force_move_after period to get away before it is
    // forced again.
    _roam_anchor = pos;
    ++forced_count;
    const double d = glm::length(patrol_points[size_t(idx)].p - pos);
    eng::log_info("[MON] 长期没换地方，强制去路点 #%d 距=%.1f 米（第%d次）", idx, d, forced_count);
}

// --- reading ---------------------------------------------------------------------------------

glm::vec3 ChaseMonster::facing() const {
    const double y = yaw();
    return glm::vec3(float(std::sin(y)), 0.0f, float(std::cos(y)));
}

double ChaseMonster::sight_range() const {
    const GameState* gs = GameState::get();
    const double view = (gs && gs->is_2d) ? 1.3 : 1.0;
    const double daylight = gs ? gs->daylight : 1.0;
    // Full daylight gives the whole range and darkness 55 percent of it. An enraged monster with a
    // range of 19 sees 24.7 m in 2D by day and about 13.6 m in 2D at daylight 0.
    return vision_range * view * (0.55 + 0.45 * daylight);
}

// Three tests, cheapest first: flat distance, angle, then one ray against the level. Height does
// not count towards the distance, so the ray is what keeps floors apart.
bool ChaseMonster::can_see_player() const {
    const eng::CharacterBody3D* p = player.get();
    const eng::PhysicsSpace* s = space();
    if (!p || !s) return false;
    const glm::vec3 me = global_position(), them = p->global_position();
    const glm::vec3 to = flat(them - me);
    const float d = glm::length(to);
    if (d > sight_range()) return false;
    // Directly above or below there is no flat direction to divide by, so the angle test is
    // skipped.
    if (d > 1e-4f) {
        // Rounding can push the dot product slightly past 1, where acos would return NaN; the
        // clamp prevents that. vision_angle is compared with the angle to one side, so the whole
        // cone is twice as wide.
        const double cosang = std::clamp(double(glm::dot(facing(), to / d)), -1.0, 1.0);
        if (glm::degrees(std::acos(cosang)) > vision_angle) return false;
    }
    return !s->ray(me + glm::vec3(0.0f, 1.7f, 0.0f), them + glm::vec3(0.0f, 1.2f, 0.0f), LEVEL).hit;
}

bool ChaseMonster::player_sneaking() const {
    const auto* fp = dynamic_cast<const FPSPlayer*>(player.get());
    return fp && fp->is_sneaking();
}

bool ChaseMonster::_in_safe_band(const eng::Node3D* p) const {
    if (!use_safe_band || !p) return false;
    const float y = p->global_position().y;
    // True for heights outside the two limits, false between them and exactly on them. With limits
    // 0 and 2, a height of 3 gives true.
    return y < safe_band.x || y > safe_band.y;
}

double ChaseMonster::alarm_target_db() const {
    const eng::CharacterBody3D* p = player.get();
    if (!p) return eng::AudioPlayer::SILENT_DB;
    const glm::vec3 off = p->global_position() - global_position();
    const double k = std::clamp(1.0 - glm::length(off) / std::max(alarm_range, 1e-3), 0.0, 1.0);
    // More than 1.5 m of height difference counts as another floor and is much quieter: at most
    // -36 dB during a chase.
    if (std::abs(off.y) > 1.5) return -54.0 + 16.0 * k * k + (chasing ? 2.0 : 0.0);
    // Squaring k makes the alarm swell mostly when close. At half the range k is 0.5 and gives
    // -22.75 dB; at no distance during a chase it reaches 4 dB, the maximum set in ready().
    return -30.0 + 29.0 * k * k + (chasing ? 5.0 : 0.0);
}

// --- the physics step ----------------------------------------------------------------------

void ChaseMonster::physics_process(double dt) {
    eng::CharacterBody3D* p = player.get();
    // 1-2. Inactive, alone, or held by a line or a panel.
    if (!active || !p) return;
    if (const HUD* hud = HUD::get(); hud && hud->is_busy()) {
        // This return comes before the clocks, so the catch cooldown, hiding time and search time
        // all stand still while the HUD is busy.
        velocity = glm::vec3(0.0f);
        _commanded = glm::vec3(0.0f);
        if (FigureAnimator* a = _anim.get()) a->speed = 0.0;
        return;
    }
    FigureAnimator* anim = _anim.get();

    // 3. The clocks and the scare pose.
    _active_t += dt;
    // The pose is written before the timer drains, so the first step after lunge() shows it at
    // full strength.
    if (anim) anim->lunge = std::clamp(_lunge_t, 0.0, 1.0);
    _lunge_t = std::max(0.0, _lunge_t - 1.4 * dt);

    // 4. The bob of the walk and the lantern's flicker.
    if (_figure) {
        // The absolute sine gives two rises per full cycle, and the speed factor brings the bob to
        // zero when the monster stands. Only the figure is moved, not the physics body.
        const double bob =
            anim ? std::abs(std::sin(anim->phase * RigAnim::STRIDE)) * 0.035 * std::clamp(anim->speed, 0.0, 1.0) : 0.0;
        glm::vec3 fp = _figure->position();
        fp.y = float(bob);
        _figure->set_position(fp);
    }
    if (_glow) {
        _glow->range = float(glow_range);
        _glow->energy = float(glow_energy + 0.8 * std::sin(13.0 * _active_t) + 0.25 * _rng.randf());
    }

    // 5. Cooldown and the lantern's crackle.
    catch_cd = std::max(0.0, catch_cd - dt);
    _crackle_t -= dt;
    if (_crackle_t <= 0.0) {
        _crackle_t = _rng.randf_range(0.9, 2.2);
        AudioDirector::sfx("crackle", -22.0, _rng.randf_range(0.9, 1.1));
    }

    // 6-7. The safe band and the sight test.
    const glm::vec3 pos = global_position();
    const glm::vec3 ppos = p->global_position();
    const bool safe = _in_safe_band(p);
    // Reaching the safe heights ends a chase at once; the same flag also switches off sight and
    // hearing below.
    if (safe && chasing) _end_chase();
    const bool sneaking = player_sneaking();
    // can_see_player comes last so that its ray is cast only when hiding, the safe band and
    // sneaking do not already rule sight out.
    _seen = !player_hidden && !safe && !(sneaking && !sees_sneaking) && can_see_player();

    // 8. Hearing: a sneaking body makes no sound at any pace.
    if (!player_hidden && !safe && !chasing && !sneaking) {
        const float moving = flat_len(p->velocity);
        if (moving > HEAR_MIN_SPEED) {
            const GameState* gs = GameState::get();
            const double reach = (gs && gs->running) ? HEAR_RUN : HEAR_WALK;
            // Hearing uses the distance in space and ignores walls. The spot is stored as it was
            // at this step, not followed.
            if (glm::length(ppos - pos) <= reach) investigate(ppos);
        }
    }

    // 9. Seen: the chase starts or goes on.
    if (_seen) {
        // _start_chase plays the sound and shows the notice, so it runs only on the change into a
        // chase, not on each step with the player in sight.
        if (!chasing) _start_chase();
        _last_seen = ppos;
        _has_last_seen = true;
        _lost_t = 0.0;
        _searching = false;
        _search_t = 0.0;
        chasing = true;
    }

    // 10. Hidden.
    if (player_hidden) {
        _hidden_t += dt;
        // Hiding makes _seen false, so the chase also counts up _lost_t below; whichever limit is
        // passed first ends it.
        if (chasing && _hidden_t > HIDDEN_LIMIT) _end_chase();
    } else {
        _hidden_t = 0.0;
    }

    // 11. Hung about too long.
    if (force_move_enabled && !chasing && !_curious && !player_hidden) _forced_roam_check(dt);

    // 12. Movement.
    _commanded = glm::vec3(0.0f);
    // _steer has no dt parameter and reads the step length from here, so this has to be set before
    // any movement call.
    _step_dt = dt;
    if (chasing) {
        if (_seen) {
            _chase_move();
        } else {
            _lost_t += dt;
            // Out of sight, the monster walks to the last known spot by the grid and turns about
            // once within 0.9 m of it.
            if (_has_last_seen && glm::length(_last_seen - pos) > 0.9f) {
                const double s = run_allowed ? search_speed : std::min(search_speed, walk_chase_speed);
                _move_with_stairs(_last_seen, s, true);
            } else {
                _look_about(dt);
            }
            if (_lost_t > LOST_LIMIT) _end_chase();
        }
        // A hidden player is never caught, whatever the monster was doing
        // when the hide began.
        const bool may_catch = !harmless || story_catch;
        if (chasing && may_catch && _seen && !player_hidden && glm::length(ppos - pos) < CATCH_DISTANCE &&
            catch_cd <= 0.0) {
            // Cooldown and state are written before the signal goes out, so handlers find the
            // chase already over and may change it, for instance with reset_to().
            catch_cd = CATCH_COOLDOWN;
            chasing = false;
            _searching = false;
            _search_t = 0.0;
            _lost_t = 0.0;
            caught.emit();
            // Handlers of `caught` may remove the player or take this node out of the tree; the
            // rest of the step would then have nothing valid to move.
            if (!player.get() || !is_inside_tree()) return;
        }
    } else if (_curious) {
        _investigate_step(dt);
    } else {
        _patrol(dt);
    }

    // 13. Fall, then slide.
    if (!is_on_floor()) velocity.y -= float(18.0 * dt);
    else velocity.y = -0.1f;
    // On the floor the fall speed was just reset to -0.1, so a later drop does not start with
    // speed built up earlier.
    move_and_slide(dt);

    // 14. The stuck check only counts steps that meant to move.
    if (flat_len(_commanded) > 0.05f) {
        _check_stuck(dt);
    } else {
        // Standing on purpose, as in a dwell or a look round, disarms the check so that waiting is
        // never taken for being stuck.
        _stuck_armed = false;
        _stuck_t = 0.0;
    }

    // 15. The walk's pace, unless the scare pose holds it.
    if (anim && _lunge_t <= 0.0) anim->speed = std::clamp(double(flat_len(velocity)) / 1.5, 0.0, 1.8);
}

void ChaseMonster::_start_chase() {
    chasing = true;
    _curious = false;
    _curious_t = 0.0;
    _dwell = 0.0;
    _lost_t = 0.0;
    _searching = false;
    _search_t = 0.0;
    // Even a player within reach has at least the grace time before the first catch; a longer
    // cooldown still running is kept.
    catch_cd = std::max(catch_cd, chase_grace);
    if (!seen_sound.empty()) AudioDirector::sfx(seen_sound, -2.0);
    if (!seen_notice.empty())
        if (HUD* hud = HUD::get()) hud->notify(seen_notice, hud_palette::BLOOD);
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.95);
        a->set_heart_bpm(112);
    }
}

void ChaseMonster::_end_chase() {
    chasing = false;
    _curious = false;
    _searching = false;
    _lost_t = 0.0;
    _search_t = 0.0;
    _curious_t = 0.0;
    _dwell = 0.0;
    velocity.x = velocity.z = 0.0f;
    if (AudioDirector* a = AudioDirector::get()) {
        a->set_tension(0.55);
        a->set_heart_bpm(82);
    }
    // After losing a hidden player the patrol goes on from the point farthest from the monster,
    // which draws it away from the hiding place.
    if (player_hidden && !patrol_points.empty()) patrol_index = _farthest_point();
}

// On equal distances the lower index wins. An empty list gives 0, which is no valid index, so
// callers check for that first.
int ChaseMonster::_farthest_point() const {
    const glm::vec3 pos = global_position();
    int best = 0;
    float best_d = -1.0f;
    for (size_t i = 0; i < patrol_points.size(); ++i) {
        const float d = glm::length(patrol_points[i].p - pos);
        if (d > best_d) {
            best_d = d;
            best = int(i);
        }
    }
    return best;
}

void ChaseMonster::_look_about(double dt) {
    _stop();
    _searching = true;
    _search_t += dt;
    // Two radians per second, a full turn in about 3.1 s.
    set_yaw(float(yaw() + 2.0 * dt));
}

void ChaseMonster::_investigate_step(double dt) {
    _curious_t += dt;
    if (_has_last_seen && glm::length(_last_seen - global_position()) > 0.9f) {
        const double s = run_allowed ? speed : std::min(speed, walk_chase_speed);
        _move_with_stairs(_last_seen, s, true);
    } else {
        _look_about(dt);
    }
    // The time limit also runs while walking, so a spot that cannot be reached does not hold the
    // monster for good.
    if (_curious_t > INVESTIGATE_TIME) {
        _curious = false;
        _curious_t = 0.0;
    }
}

void ChaseMonster::_patrol(double dt) {
    if (patrol_points.empty()) {
        _stop();
        return;
    }
    // The dwell is served before the next point is looked at; patrol_index already names the point
    // after the one reached.
    if (_dwell > 0.0) {
        _dwell = std::max(0.0, _dwell - dt);
        _stop();
        set_yaw(float(yaw() + 0.55 * dt));
        return;
    }
    const int n = int(patrol_points.size());
    // Brings any stored index into range, also a negative one: with four points, -1 becomes 3.
    patrol_index = ((patrol_index % n) + n) % n;
    const PatrolPoint& pt = patrol_points[size_t(patrol_index)];
    const glm::vec3 off = pt.p - global_position();
    // The height test keeps a point on another floor from counting as reached when the monster
    // passes right below or above it.
    if (flat_len(off) < 0.95f && std::abs(off.y) < 0.6f) {
        patrol_index = (patrol_index + 1) % n;
        _stair_queue.clear();
        _stop();
        if (pt.wait > 0.0) _dwell = pt.dwell();
        return;
    }
    _steer(pt.p, speed, true);
}

void ChaseMonster::_chase_move() {
    const eng::CharacterBody3D* p = player.get();
    if (!p) return;
    const glm::vec3 ppos = p->global_position();
    // A harmless monster follows but keeps its distance, unless the story allows the catch.
    if (harmless && !story_catch && flat_len(ppos - global_position()) <= harmless_keep) {
        _stop();
        return;
    }
    const double s = run_allowed ? chase_speed : std::min(chase_speed, walk_chase_speed);
    // Stairs are taken at 70 percent of the chase speed, so 4.9 becomes 3.43. On level ground the
    // player is in sight, so no grid path is asked for.
    if (!_stairs_step(ppos, 0.7 * s)) _steer(ppos, s, false);
}

void ChaseMonster::_move_with_stairs(glm::vec3 target, double move_speed, bool use_path) {
    if (!_stairs_step(target, move_speed)) _steer(target, move_speed, use_path);
}

// Returns true when it has steered this step, and false when the caller has to steer to the target
// itself.
bool ChaseMonster::_stairs_step(glm::vec3 target, double move_speed) {
    const glm::vec3 pos = global_position();
    const bool other_floor = std::abs(target.y - pos.y) > floor_height * 0.5;
    // A queue once begun is walked to its end even if the target changes floor again, so the
    // monster does not turn round halfway up.
    if (!other_floor && _stair_queue.empty()) return false;
    if (_stair_queue.empty()) {
        if (target.y > pos.y) _stair_queue.assign(STAIR_UP.begin(), STAIR_UP.end());
        else _stair_queue.assign(STAIR_DOWN.begin(), STAIR_DOWN.end());
    }
    // At most one waypoint is dropped per step. After the last one the caller steers straight for
    // the target.
    if (glm::length(_stair_queue.front() - pos) < 1.2f) {
        _stair_queue.erase(_stair_queue.begin());
        if (_stair_queue.empty()) return false;
    }
    _steer(_stair_queue.front(), move_speed, false);
    return true;
}

// --- steering ----------------------------------------------------------------------------------

void ChaseMonster::_stop() {
    velocity.x = 0.0f;
    velocity.z = 0.0f;
}

void ChaseMonster::_face(glm::vec3 dir) {
    if (flat_len(dir) < 1e-5f) return;
    set_yaw(float(std::atan2(dir.x, dir.z)));
}

void ChaseMonster::_steer(glm::vec3 target, double move_speed, bool use_path) {
    const glm::vec3 off = flat(target - global_position());
    if (glm::length(off) < 0.05f) {
        _stop();
        return;
    }
    glm::vec3 heading = glm::normalize(off);
    if (use_path) {
        _path_t -= _step_dt;
        // Searching the grid is limited to four times a second; between searches the last
        // direction is reused. A zero direction keeps the straight heading.
        if (_path_t <= 0.0) {
            _path_t = 0.25;
            _path_dir = _path_heading(target);
        }
        if (glm::length(_path_dir) > 0.0f) heading = _path_dir;
    }
    _avoid_t -= _step_dt;
    if (_avoid_t <= 0.0) {
        _avoid_t = 0.8;
        // The preferred side is held for 0.8 s. Choosing it on each step could make the monster
        // swing between left and right in front of an obstacle.
        _avoid_side = off.x >= 0.0f ? 1.0 : -1.0;
    }
    heading = _avoid(heading);
    // Only x and z are written; the vertical speed belongs to the fall in physics_process.
    velocity.x = heading.x * float(move_speed);
    velocity.z = heading.z * float(move_speed);
    // Records the intended movement before the slide, since walls may cut the real velocity to
    // zero and the stuck check needs to know that movement was meant.
    _commanded = flat(velocity);
    _face(heading);
}

// Returns a flat unit direction, or zero when target and monster share the same spot. Each failed
// step of the search falls back to the straight line, so a missing grid or route does not stop the
// monster.
glm::vec3 ChaseMonster::_path_heading(glm::vec3 target) const {
    const glm::vec3 pos = global_position();
    const glm::vec3 off = flat(target - pos);
    const float len = glm::length(off);
    const glm::vec3 straight = len < 0.01f ? glm::vec3(0.0f) : off / len;
    if (!_grid.built() || len < 1.1f) return straight;
    glm::ivec2 a = _grid.cell_of(pos), b = _grid.cell_of(target);
    if (!_grid.inside(a) || !_grid.inside(b)) return straight;
    // Either end may lie in a solid cell, for example close to a wall, so the search starts and
    // ends at open cells nearby.
    const std::optional<glm::ivec2> oa = _grid.open_near(a), ob = _grid.open_near(b);
    if (!oa || !ob) return straight;
    const std::vector<glm::ivec2> path = _grid.path(*oa, *ob);
    if (path.size() < 2) return straight;
    // Cell 0 is where the path starts, so it is skipped, as are cells whose centre is under 0.25 m
    // away; heading for those would make the direction jump about. The last cell is never skipped.
    size_t i = 1;
    while (flat_len(_grid.centre(path[i]) - pos) < 0.25f && i + 1 < path.size()) ++i;
    const glm::vec3 d = flat(_grid.centre(path[i]) - pos);
    const float dl = glm::length(d);
    return dl < 0.01f ? straight : d / dl;
}

bool ChaseMonster::_clear_for(glm::vec3 heading, float d) const {
    const eng::PhysicsSpace* s = space();
    if (!s) return true;
    const glm::vec3 feet = global_position();
    // Two heights, so that both a low box and a table-high edge block the way.
    for (const float h : {0.55f, 1.10f}) {
        const glm::vec3 from = feet + glm::vec3(0.0f, h, 0.0f);
        if (s->ray(from, from + heading * d, LEVEL).hit) return false;
    }
    return true;
}

glm::vec3 ChaseMonster::_avoid(glm::vec3 heading) {
    const eng::PhysicsSpace* s = space();
    if (!s) return heading;
    const glm::vec3 from = global_position() + glm::vec3(0.0f, 0.55f, 0.0f);
    const eng::PhysicsSpace::RayResult hit = s->ray(from, from + heading * 1.05f, LEVEL);
    // A free way ahead keeps the heading untouched; the turns below are tried only for a hit
    // within 1.05 m.
    if (!hit.hit) return heading;
    const double side = _avoid_side;
    // The fraction times the ray length is the distance to the obstacle. Under 0.55 m a turn of
    // about 86 degrees comes first and needs 1.8 m of room; further off, 46 degrees is tried
    // before that.
    if (hit.fraction * 1.05f < 0.55f) {
        for (const double a : {1.5 * side, -1.5 * side}) {
            const glm::vec3 h = turned(heading, a);
            if (_clear_for(h, 1.8f)) return h;
        }
    }
    for (const double a : {0.8 * side, -0.8 * side, 1.5 * side, -1.5 * side}) {
        const glm::vec3 h = turned(heading, a);
        if (_clear_for(h, 1.4f)) return h;
    }
    // With no side clear the monster keeps pushing on, and _check_stuck frees it later.
    return heading;
}

// --- stuck and roaming ------------------------------------------------------------------------------

void ChaseMonster::_check_stuck(double dt) {
    const glm::vec3 pos = global_position();
    if (!_stuck_armed) {
        _stuck_armed = true;
        _stuck_anchor = pos;
        _stuck_t = 0.0;
        return;
    }
    // Progress is measured from the anchor, not from step to step, so trembling on the spot still
    // counts as stuck.
    if (flat_len(pos - _stuck_anchor) > stuck_move_eps) {
        _stuck_anchor = pos;
        _stuck_t = 0.0;
        return;
    }
    _stuck_t += dt;
    if (_stuck_t < stuck_limit) return;
    const glm::vec3 spot = _open_spot_near(pos);
    // Disarming before the result is tested means a failed search waits a whole stuck_limit before
    // the next try, instead of searching on each step.
    _stuck_armed = false;
    _stuck_t = 0.0;
    if (spot == glm::vec3(0.0f)) return;
    set_global_position(spot);
    if (eng::CharacterBody* c = character()) c->teleport(spot);
    _stuck_armed = true;
    _stuck_anchor = spot;
    _stop();
    // Path and stair waypoints were chosen for the old position and are dropped after the jump.
    _path_dir = glm::vec3(0.0f);
    _path_t = 0.0;
    _stair_queue.clear();
    // The reversed side holds for a whole refresh period before the target
    // gets to choose again.
    _avoid_t = 0.8;
    _avoid_side = -_avoid_side;
    ++unstuck_count;
}

// Tries 16 directions on three rings, nearest ring first, and returns the first spot that passes
// all tests. The zero vector stands for none found.
glm::vec3 ChaseMonster::_open_spot_near(glm::vec3 pos) {
    const eng::PhysicsSpace* s = space();
    if (!s) return glm::vec3(0.0f);
    const eng::ShapeRef probe = eng::CollisionShape::capsule(0.34f, 1.5f);
    // A random first direction keeps repeated rescues from the same corner from trying the same
    // spot first.
    const int start = _rng.randi_range(0, 15);
    for (const double k : {0.45, 0.72, 1.0}) {
        const float r = float(k * unstick_radius);
        for (int i = 0; i < 16; ++i) {
            const double a = glm::two_pi<double>() * double((start + i) % 16) / 16.0;
            const glm::vec3 c = pos + glm::vec3(float(std::cos(a)) * r, 0.0f, float(std::sin(a)) * r);
            const eng::PhysicsSpace::RayResult down =
                s->ray(glm::vec3(c.x, pos.y + 1.1f, c.z), glm::vec3(c.x, pos.y - 1.4f, c.z), LEVEL, {this});
            // The floor has to be within 0.7 m of the current height, so the jump does not lead to
            // another storey or into a pit.
            if (!down.hit || std::abs(down.position.y - pos.y) > 0.7f) continue;
            const glm::vec3 spot = down.position;
            if (!s->intersect_shape(*probe, spot + glm::vec3(0.0f, 0.8f, 0.0f), glm::quat(1, 0, 0, 0), LEVEL, {this})
                     .empty())
                continue;
            const glm::vec3 lift(0.0f, 0.55f, 0.0f);
            // The straight line to the spot has to be free on all layers, so the monster is not
            // moved through a wall or past another body.
            if (s->ray(pos + lift, spot + lift, eng::collision_layer::ALL, {this}).hit) continue;
            return spot;
        }
    }
    return glm::vec3(0.0f);
}

void ChaseMonster::_forced_roam_check(double dt) {
    if (patrol_points.empty()) return;
    const glm::vec3 pos = global_position();
    if (!_roam_armed) {
        _roam_armed = true;
        _roam_anchor = pos;
        _roam_t = 0.0;
        return;
    }
    // Pacing inside the radius counts as staying, however far the monster walks in total.
    if (glm::length(pos - _roam_anchor) > force_roam_radius) {
        _roam_anchor = pos;
        _roam_t = 0.0;
        return;
    }
    // The clock runs only on steps that reach this check; chases, investigations and hiding pause
    // it without resetting it.
    _roam_t += dt;
    if (_roam_t >= force_move_after) force_move_away();
}

// --- every frame: the alarm and the lamp ----------------------------------------------------------------

void ChaseMonster::process(double dt) {
    _alarm_step(dt);
    _lamp_step();
}

void ChaseMonster::_alarm_step(double dt) {
    if (!_alarm || !player.get()) return;
    _alarm->set_position(global_position());
    if (!active) {
        // An inactive monster fades out instead of stopping the loop, so the alarm can swell again
        // when it becomes active.
        _alarm->set_volume_db(float(ease(_alarm->volume_db(), eng::AudioPlayer::SILENT_DB, 6.0 * dt)));
        return;
    }
    // Pitch and volume ease towards their targets: at 60 frames a second the pitch closes 5
    // percent of the gap per frame and the volume about 13 percent.
    _alarm->set_pitch(float(ease(_alarm->pitch(), chasing ? 1.32 : 1.0, 3.0 * dt)));
    _alarm->set_volume_db(float(ease(_alarm->volume_db(), alarm_target_db(), 8.0 * dt)));
}

void ChaseMonster::_lamp_step() {
    eng::Node3D* lamp = _lamp_rig.get();
    if (!lamp) return;
    // Held up before it, where the figure carries it: behind its back the
    // body would hide the lantern from whoever it hunts.
    lamp->set_global_position(global_position() + glm::vec3(0.0f, 1.86f, 0.0f) + facing() * 0.12f);
}
