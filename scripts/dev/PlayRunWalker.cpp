/*
 * Plays a level's route by driving the player with keys and look drags, one decision per step()
 * call. Each call deals with a chasing monster first, then takes the first unfinished step of the
 * road, gets the view and crouch right, and runs that step's phase. A use goes Plan, Walk, Aim,
 * Pressed, Rest; a snag on the way goes through Recover back to Plan. The phase, its clock and the
 * target are shared by the road's steps and by the flight to a hiding place, so whoever takes over
 * must reset them. The first failure recorded ends the run's moves.
 */
#include "scripts/dev/PlayRunWalker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Format.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/ui/Button.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/dev/PlayRunInput.h"
#include "scripts/flow/StoryHooks.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"
#include "scripts/state/GameState.h"
#include "scripts/world/WorldBase.h"

namespace {

using eng::Key;

// The look drag's turn per pixel (the player's own numbers).
constexpr double YAW_PER_PX = 0.0032;
// Angle errors are divided by these to get pixels: 0.16 rad of yaw is 50 px.
constexpr double PITCH_PER_PX = 0.0028;
// The most the finger moves in one frame.
constexpr float MAX_DRAG = 48.0f;

double wrap(double a) {
    while (a > glm::pi<double>()) a -= glm::two_pi<double>();
    while (a < -glm::pi<double>()) a += glm::two_pi<double>();
    return a;
}

float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }


}  // namespace

PlayRunWalker::PlayRunWalker(PlayRunInput& input, const PlayRunRoute* route, WorldBase* level)
    : _input(input), _road(route), _level(level) {
    // One mark per step, at the same index as in the road; without a road the list stays empty and
    // must not be indexed.
    if (_road) _finished.assign(_road->steps.size(), false);
}

const std::vector<std::string>& PlayRunWalker::answers() const {
    static const std::vector<std::string> none;
    return _road ? _road->answers : none;
}

PlayRunView PlayRunWalker::_view() const {
    PlayRunView v;
    v.gs = GameState::get();
    v.hud = HUD::get();
    v.level = _level;
    v.world = _level;
    // A level that offers no facts leaves the dictionary empty, so a step's test on a fact reads
    // that getter's default.
    if (auto* hooks = dynamic_cast<StoryHooks*>(_level); hooks && hooks->offers_play_facts()) v.facts = hooks->play_facts();
    v.uses = _uses;
    return v;
}

std::string PlayRunWalker::waiting_for() const {
    if (_fleeing) return "躲进亮绿灯的柜子";
    if (!_road || _step < 0 || _step >= int(_road->steps.size())) return "这一关自己往下走";
    return _road->steps[size_t(_step)].what;
}

// Step index, uses in this step, uses in all. The total keeps counting when a new step sets the
// second number back to 0.
std::string PlayRunWalker::progress() const { return eng::format("%d/%d/%d", _step, _uses, uses_total); }

std::string PlayRunWalker::state() const {
    const FPSPlayer* p = _level ? _level->player : nullptr;
    const HUD* hud = HUD::get();
    std::string s = "step=" + std::to_string(_step);
    if (p) {
        const glm::vec3 f = p->global_position();
        s += eng::format(" player=(%.1f,%.1f,%.1f) yaw=%.2f", f.x, f.y, f.z, p->yaw);
    }
    if (!_target_prompt.empty())
        s += eng::format(" target=「%s」(%.1f,%.1f,%.1f)", _target_prompt, _target_point.x, _target_point.y, _target_point.z);
    if (hud) s += " prompt=「" + hud->prompt_text + "」 hint=「" + hud->hint_text + "」";
    if (auto* hooks = dynamic_cast<const StoryHooks*>(_level); hooks && hooks->offers_story_debug_state())
        s += " " + hooks->story_debug_state();
    s += eng::format(" grid=%d", _grid.floor_cells());
    return s;
}

// Called in the Pressed phase, this counts the press as answered, which may finish the step.
// Everything held is then let go, and the snag clock starts afresh when walking resumes.
void PlayRunWalker::pause() {
    // A press the level answered with a line or a panel.
    if (_phase == Phase::Pressed) _answered();
    _input.release_keys();
    _input.lift_look();
    _snag_t = 0.0;
}

void PlayRunWalker::_answered() {
    // The limit is on uses within one step and does not fail a run that is fleeing.
    if (++_uses > USE_LIMIT && !_fleeing)
        _fail(eng::format("用了 %d 次「%s」，这一步还是没完成", _uses, _target_prompt));
    ++uses_total;
    // Steps marked `each` skip the serials gathered here when they look for candidates.
    _used.insert(_target);
    _unanswered = 0;
    _reach_scale = 1.0f;
    _phase = Phase::Rest;
    _phase_t = 0.0;
    // A step without a test is finished by its first answered use. Not while fleeing: _step still
    // points at the road's own step then, and the use was of a hiding place.
    if (_road && !_fleeing && _step >= 0 && _step < int(_road->steps.size()) && !_road->steps[size_t(_step)].done)
        _finished[size_t(_step)] = true;
}

// Lets go of the walking keys only; the look finger stays as it is. hold() ignores a key that is
// already up, so this can be called every frame.
void PlayRunWalker::_stop() {
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::LShift}) _input.hold(k, false);
}

void PlayRunWalker::_fail(const std::string& why) {
    // Only the first reason is kept, as later ones tend to follow from it.
    if (failure.empty()) failure = waiting_for() + "（" + why + "）";
    _stop();
}

// --- steps ------------------------------------------------------------------------------------

int PlayRunWalker::_current_step() {
    // Finished marks stick: a step whose test turns false again later is not reopened. Several
    // steps can be passed in one call, but a later step is not tested until those before it are
    // finished. Gives -1 without a road and the number of steps when all are finished.
    if (!_road) return -1;
    const PlayRunView v = _view();
    for (size_t i = 0; i < _road->steps.size(); ++i) {
        if (_finished[i]) continue;
        const PlayRunStep& s = _road->steps[i];
        if (s.done && s.done(v)) {
            _finished[i] = true;
            continue;
        }
        return int(i);
    }
    return int(_road->steps.size());
}

// Clears what belongs to one step, so limits on uses, snags and view switches count from zero.
// _used is left alone: a thing used in an earlier step is still skipped by an `each` step.
void PlayRunWalker::_begin_step(int index) {
    _step = index;
    _phase = Phase::Plan;
    _phase_t = 0.0;
    _uses = 0;
    _target = 0;
    _target_prompt.clear();
    _reach_scale = 1.0f;
    _unanswered = 0;
    _no_route_t = 0.0;
    _step_snags = 0;
    _view_tries = 0;
    _route.clear();
}

void PlayRunWalker::step(double dt) {
    if (!_level || !_level->player || failed()) return;
    // Cooldowns and the phase clock move before anything can return early below, so they also run
    // while the player hides or flees.
    _crouch_cd = std::max(0.0, _crouch_cd - dt);
    _view_cd = std::max(0.0, _view_cd - dt);
    _phase_t += dt;

    // Hidden in a carrel, or on the way to one.
    if (_threat(dt)) return;

    // The step is looked up again on every call, so a test that comes true in the middle of a walk
    // drops that walk at once.
    const int now = _current_step();
    if (now != _step) _begin_step(now);
    if (!_road || _step >= int(_road->steps.size())) {
        _stop();
        return;
    }
    const PlayRunStep& s = _road->steps[size_t(_step)];
    if (!_prepare_body(s, dt)) return;
    switch (s.kind) {
    case PlayRunStep::Kind::Use: _do_use(s, dt); break;
    case PlayRunStep::Kind::Walk: _do_walk(s, dt); break;
    case PlayRunStep::Kind::Key: _do_key(s, dt); break;
    case PlayRunStep::Kind::Wait: _stop(); break;
    }
}

// The view and the crouch the step wants, by their keys. False while a
// switch is on its way.
bool PlayRunWalker::_prepare_body(const PlayRunStep& s, double dt) {
    (void)dt;
    GameState* gs = GameState::get();
    FPSPlayer* player = _level->player;
    const bool flat = gs && gs->is_2d;
    if (s.flat_view != flat) {
        _stop();
        if (_view_cd <= 0.0) {
            // Three taps are tried, 1.2 seconds apart, and the fourth attempt fails instead: taps
            // at 0, 1.2 and 2.4 seconds, failure at about 3.6.
            if (++_view_tries > 3) {
                _fail(s.flat_view ? "按 Tab 切不到 2D" : "按 Tab 切不回 3D");
                return false;
            }
            _input.tap(Key::Tab);
            _view_cd = 1.2;
        }
        return false;
    }
    const bool want_crouch = !flat && (s.crouch || (_road && _road->crouch));
    // Crouching does not hold the step up: walking goes on while the body changes. The cooldown
    // keeps a second tap from going out before the first has shown in `crouching`.
    if (!flat && player->crouching != want_crouch && _crouch_cd <= 0.0 && player->is_on_floor()) {
        _input.tap(Key::C);
        _crouch_cd = 0.6;
    }
    return true;
}

void PlayRunWalker::_do_key(const PlayRunStep& s, double dt) {
    (void)dt;
    _stop();
    // With a test, the key is pressed again about once a second until the test passes. Without
    // one, the step counts as finished a second after the first press.
    if (_phase == Phase::Plan) {
        _input.tap(s.key);
        _phase = Phase::Rest;
        _phase_t = 0.0;
        return;
    }
    if (_phase_t > 1.0 && !s.done) _finished[size_t(_step)] = true;
    if (_phase_t > 1.0) _phase = Phase::Plan;
}

// --- targets ------------------------------------------------------------------------------------

const InteractEntry* PlayRunWalker::_entry_by_serial(uint64_t serial) const {
    // The pointer leads into the level's own list, which may change between frames. That is why
    // the walker remembers a serial and looks the entry up again on each call; null means the
    // thing is gone.
    for (const InteractEntry& e : _level->interactables)
        if (e.serial == serial && e.node_alive()) return &e;
    return nullptr;
}

std::vector<const InteractEntry*> PlayRunWalker::_candidates(const std::vector<std::string>& prompts,
                                                            bool skip_used) const {
    std::vector<const InteractEntry*> out;
    for (const InteractEntry& e : _level->interactables) {
        if (!e.node_alive() || (skip_used && _used.count(e.serial))) continue;
        // The prompt has to match one of the wanted texts exactly.
        if (std::find(prompts.begin(), prompts.end(), e.prompt) == prompts.end()) continue;
        out.push_back(&e);
    }
    return out;
}

bool PlayRunWalker::_offered_first(const InteractEntry& entry, glm::vec3 feet) const {
    // Another thing gets in the way when its own reach and height window cover the feet and it is
    // less than 0.2 m farther than this one. With this one at 1.0 m, another at 1.15 m refuses the
    // spot and one at 1.3 m does not.
    const double mine = glm::length(entry.target_point() - feet);
    for (const InteractEntry& e : _level->interactables) {
        if (e.serial == entry.serial || !e.node_alive()) continue;
        const glm::vec3 t = e.target_point();
        const double d = glm::length(t - feet);
        if (d <= e.dist && std::abs(t.y - feet.y) <= WorldBase::HEIGHT_WINDOW && d < mine + 0.2) return false;
    }
    return true;
}

ChaseMonster* PlayRunWalker::_chaser() const {
    // Looks among the level's direct children and takes the first monster that can do harm.
    for (const eng::NodePtr& c : _level->children())
        if (auto* m = dynamic_cast<ChaseMonster*>(c.get()); m && !m->harmless) return m;
    return nullptr;
}

bool PlayRunWalker::_learn(const std::vector<glm::vec3>& points, float margin) {
    const glm::vec3 feet = _level->player->global_position();
    // The box holds the feet and every point, with the margin around each: feet at x 0, a point at
    // x 10 and a margin of 6 give -6 to 16.
    PlayRunGrid::Box box{feet.x - margin, feet.z - margin, feet.x + margin, feet.z + margin};
    for (const glm::vec3& p : points) {
        box.x0 = std::min(box.x0, p.x - margin);
        box.z0 = std::min(box.z0, p.z - margin);
        box.x1 = std::max(box.x1, p.x + margin);
        box.z1 = std::max(box.z1, p.z + margin);
    }
    eng::CharacterBody* body = _level->player->character();
    if (!body) return false;
    PlayRunGrid::Body shape;
    // A little wider than the body, so a route keeps off what it would graze.
    shape.radius = FPSPlayer::RADIUS + 0.04f;
    // The standing height is used even for a crouched player, so a route does not lead where only
    // a crouched body fits.
    shape.height = FPSPlayer::STAND_HEIGHT;
    shape.exclude = {body->id()};
    // Cells are wanted 0.25 m wide. The cap of 90000 is a square of 75 m at that width, and a
    // larger box gets wider cells.
    return _grid.build(body->world(), feet, box, PlayRunGrid::cell_for(box, 0.25f), shape);
}

// --- using a thing ----------------------------------------------------------------------------------

void PlayRunWalker::_do_use(const PlayRunStep& s, double dt) {
    HUD* hud = HUD::get();
    FPSPlayer* player = _level->player;
    const GameState* gs = GameState::get();
    const bool flat = gs && gs->is_2d;
    const bool may_run = !(s.quiet || (_road && _road->quiet) || s.crouch || (_road && _road->crouch));
    // Null when no target is chosen or the chosen one has gone; the phases below read the two
    // cases alike.
    const InteractEntry* target = _target ? _entry_by_serial(_target) : nullptr;

    switch (_phase) {
    case Phase::Plan: {
        _stop();
        std::vector<const InteractEntry*> things = _candidates(s.prompts, s.each);
        if (things.empty()) {
            // Nothing of the kind in the level (yet): the step waits.
            _no_route_t += dt;
            // Real seconds are added here, while a failed search further down adds a fixed 0.5.
            // Both go into the same counter, which starts again with the next step.
            if (_no_route_t > 20.0) _fail("关里没有这样东西");
            return;
        }
        std::vector<glm::vec3> points;
        for (const InteractEntry* e : things) points.push_back(e->target_point());
        // One grid covers all the candidates, so their walking distances can be compared.
        if (!_learn(points)) {
            _fail("脚下找不到地面");
            return;
        }
        // The nearest by walking that some floor cell reaches.
        const InteractEntry* best = nullptr;
        float best_d = std::numeric_limits<float>::infinity();
        std::optional<glm::vec3> best_spot;
        for (const InteractEntry* e : things) {
            const float reach = float(e->dist) * _reach_scale;
            const float window = float(WorldBase::HEIGHT_WINDOW);
            // Seen from above the nearest thing in reach is offered: stand
            // where this one is nearer than every other.
            std::function<bool(glm::vec3)> first;
            if (flat) first = [this, e](glm::vec3 feet) { return _offered_first(*e, feet); };
            // Three tries, from comfortable to barely in reach. For a reach of 2.0 m the feet may
            // be up to 1.7, 1.92 and then 1.98 m away, and at least 0.35, 0.2 and 0 m off to the
            // side of it.
            std::optional<glm::vec3> spot = _grid.spot_near(e->target_point(), reach - 0.3f, window, 0.35f, first);
            if (!spot) spot = _grid.spot_near(e->target_point(), reach - 0.08f, window, 0.2f, first);
            if (!spot) spot = _grid.spot_near(e->target_point(), reach - 0.02f, window, 0.0f, first);
            if (!spot) continue;
            const float d = _grid.distance_to(*spot);
            if (d < best_d) {
                best_d = d;
                best = e;
                best_spot = spot;
            }
        }
        if (!best) {
            // Each failed plan adds 0.5 whatever the frame time, so the limit counts attempts: a
            // limit of N lets 2N of them pass.
            _no_route_t += 0.5;
            if (_no_route_t > NO_ROUTE_LIMIT) {
                std::string names;
                for (const InteractEntry* e : things) {
                    const glm::vec3 t = e->target_point();
                    names += eng::format(" 「%s」在 (%.1f, %.1f, %.1f)", e->prompt, t.x, t.y, t.z);
                }
                _fail("站着走得到的地方都够不着：" + names);
            }
            return;
        }
        // The point is stored along with the serial so that the Walk phase can tell when the thing
        // has moved since the plan.
        _target = best->serial;
        _target_prompt = best->prompt;
        _target_point = best->target_point();
        _goal = *best_spot;
        _route = _grid.route(_goal);
        _wp = 0;
        _phase = Phase::Walk;
        _phase_t = 0.0;
        _snag_at = player->global_position();
        _snag_t = 0.0;
        return;
    }
    case Phase::Walk: {
        if (!target) {
            _phase = Phase::Plan;
            return;
        }
        // A thing that moved (the figure walked off) is planned for again.
        if (glm::length(target->target_point() - _target_point) > 0.8f) {
            _phase = Phase::Plan;
            return;
        }
        // On false, _follow may itself have set the phase to Plan or Recover, so the phase must
        // not be written in that case. An empty route gives true and goes straight to aiming.
        if (_follow(dt, may_run)) {
            _stop();
            _phase = Phase::Aim;
            _phase_t = 0.0;
        }
        return;
    }
    case Phase::Aim: {
        _stop();
        if (!target) {
            _phase = Phase::Plan;
            return;
        }
        const bool looking = flat || _aim(target->target_point());
        // Both tests are needed: several things can share one prompt, such as the desks, and only
        // the serial tells which of them the key would use.
        const bool named = hud && hud->prompt_text == _target_prompt && _level->current_interact &&
                           _level->current_interact->serial == _target;
        if (looking && named) {
            _input.lift_look();
            // Has to be read before the press, as a change of the hint line is one of the signs of
            // an answer.
            _press_hint = hud ? hud->hint_text : std::string();
            _input.tap(Key::E);
            const glm::vec3 f = player->global_position();
            presses.push_back(eng::format("「%s」（站在 %.1f, %.1f, %.1f）", _target_prompt, f.x, f.y, f.z));
            _phase = Phase::Pressed;
            _phase_t = 0.0;
            return;
        }
        if (_phase_t > PROMPT_WAIT) {
            // In reach yet no prompt: go nearer and look again.
            _reach_scale = std::max(0.35f, _reach_scale * 0.7f);
            _phase = Phase::Plan;
            // The scale goes 1.0, 0.7, 0.49 and then 0.343, which is raised to 0.35. The third
            // wait without a prompt therefore ends here.
            if (_reach_scale <= 0.36f) {
                const glm::vec3 f = player->global_position();
                _fail(eng::format("走到 (%.1f, %.1f, %.1f)，看着它，提示一直没有出现（提示行：「%s」）", f.x, f.y, f.z,
                                  hud ? hud->prompt_text : std::string()));
            }
        }
        return;
    }
    case Phase::Pressed: {
        _stop();
        const bool gone = !target;
        // Any visible effect counts: a busy HUD, the thing disappearing, a new hint, or the way
        // out of a hiding place.
        const bool answered = (hud && hud->is_busy()) || gone || (hud && hud->hint_text != _press_hint) ||
                              (hud && hud->hide_exit_visible);
        if (answered) {
            _answered();
            return;
        }
        if (_phase_t > ANSWER_WAIT) {
            if (++_unanswered >= UNANSWERED_LIMIT) {
                _fail("按了交互键，「" + _target_prompt + "」没有反应");
                return;
            }
            _phase = Phase::Rest;
            // Rest ends once the clock passes 1.0, so starting at -1.5 makes this pause about 2.5
            // seconds.
            _phase_t = -1.5;  // a longer pause before the next try
        }
        return;
    }
    case Phase::Rest:
        _stop();
        // A thing that may be used again is aimed at from the same spot; an `each` step or a
        // vanished target needs a new plan.
        if (_phase_t > 1.0) _phase = target && !s.each ? Phase::Aim : Phase::Plan;
        // Otherwise the second spent resting would count against the wait for the prompt.
        if (_phase == Phase::Aim) _phase_t = 0.0;
        return;
    case Phase::Recover:
        // The back-off keys pressed by _note_snag are still held here; they are let go after 0.4
        // seconds.
        if (_phase_t > 0.4) {
            _stop();
            _phase = Phase::Plan;
        }
        return;
    }
}

// --- walking somewhere -----------------------------------------------------------------------------

void PlayRunWalker::_do_walk(const PlayRunStep& s, double dt) {
    FPSPlayer* player = _level->player;
    const bool may_run = !(s.quiet || (_road && _road->quiet) || s.crouch || (_road && _road->crouch));
    glm::vec3 goal = s.at;
    if (!s.node.empty()) {
        const auto* n = dynamic_cast<const eng::Node3D*>(_level->find_child(s.node));
        if (!n) {
            _fail("关里没有「" + s.node + "」");
            return;
        }
        // Read on every call, so a node that moves takes the goal along with it.
        goal = n->global_position() + s.at;
    }
    const glm::vec3 feet = player->global_position();
    // Tested before the phase, so arrival counts even in the middle of a route. A step with a test
    // is not finished by arriving: the player stands there until the test passes, or sets off
    // again if the goal moves away.
    if (flat_distance(feet, goal) <= s.near) {
        _stop();
        if (!s.done) _finished[size_t(_step)] = true;
        _phase = Phase::Plan;
        return;
    }
    switch (_phase) {
    case Phase::Plan: {
        _stop();
        if (!_learn({goal}, 6.0f)) {
            _fail("脚下找不到地面");
            return;
        }
        // The spot lies well inside `near` to leave room for stopping short: with 2.0, it is
        // within 1.6 m, and halting 0.22 m before it still counts as arrived.
        std::optional<glm::vec3> spot = _grid.spot_near(goal, s.near * 0.8f, 3.0f);
        if (!spot) {
            _no_route_t += 0.5;
            if (_no_route_t > NO_ROUTE_LIMIT)
                _fail(eng::format("走不到 (%.1f, %.1f, %.1f)", goal.x, goal.y, goal.z));
            return;
        }
        _target_point = goal;
        _goal = *spot;
        _route = _grid.route(_goal);
        _wp = 0;
        _phase = Phase::Walk;
        _phase_t = 0.0;
        _snag_at = feet;
        _snag_t = 0.0;
        return;
    }
    case Phase::Walk:
        if (flat_distance(goal, _target_point) > 2.0f) {
            _phase = Phase::Plan;
            return;
        }
        if (_follow(dt, may_run)) {
            _stop();
            // The end of the route does not finish the step; the arrival test at the top decides
            // on the next call.
            _phase = Phase::Plan;
        }
        return;
    case Phase::Recover:
        if (_phase_t > 0.4) {
            _stop();
            _phase = Phase::Plan;
        }
        return;
    default:
        _phase = Phase::Plan;
        return;
    }
}

// --- moving -------------------------------------------------------------------------------------------

bool PlayRunWalker::_follow(double dt, bool may_run) {
    FPSPlayer* player = _level->player;
    const glm::vec3 feet = player->global_position();
    if (_route.empty()) return true;
    // Points already passed.
    while (_wp + 1 < _route.size() && flat_distance(feet, _route[_wp]) < 0.45f) ++_wp;
    // The last point is not skipped by the loop above and has to be approached more closely, 0.22
    // m instead of 0.45.
    const bool final = _wp + 1 >= _route.size();
    const glm::vec3 to = _route[_wp];
    if (final && flat_distance(feet, to) < 0.22f) return true;
    // Far from the route (pushed, or it slid): plan again.
    if (flat_distance(feet, to) > 16.0f) {
        _phase = Phase::Plan;
        return false;
    }
    // Way left along the route, not in a straight line: 3 m to the next point and 5 m beyond it
    // make 8, enough to run. At 7 m or less the player walks.
    float left = flat_distance(feet, to);
    for (size_t i = _wp + 1; i < _route.size(); ++i) left += flat_distance(_route[i - 1], _route[i]);
    const GameState* gs = GameState::get();
    _steer(to, may_run && left > 7.0f && gs && gs->can_run(), final);

    // A body that does not move with a key held has snagged.
    const bool pushing = _input.held(Key::W) || _input.held(Key::A) || _input.held(Key::S) || _input.held(Key::D);
    // Turning on the spot holds no movement key, and standing still is then no snag.
    if (!pushing) {
        _snag_at = feet;
        _snag_t = 0.0;
        return false;
    }
    _snag_t += dt;
    // The clock measures the time since the body last got 0.25 m away from the marked place, so
    // slow progress keeps resetting it.
    if (flat_distance(feet, _snag_at) > 0.25f) {
        _snag_at = feet;
        _snag_t = 0.0;
    } else if (_snag_t > SNAG_TIME) {
        _note_snag();
    }
    return false;
}

void PlayRunWalker::_note_snag() {
    FPSPlayer* player = _level->player;
    const glm::vec3 f = player->global_position();
    ++snags;
    ++_step_snags;
    // Built before the clock is cleared below, since the text includes it.
    const std::string where = eng::format("%s 在 (%.1f, %.1f, %.1f) 往 (%.1f, %.1f) 走，%.1f 秒没动", _level->name(), f.x,
                                          f.y, f.z, _route.empty() ? 0.0f : _route[_wp].x,
                                          _route.empty() ? 0.0f : _route[_wp].z, _snag_t);
    if (findings.size() < 40) findings.push_back(where);
    _snag_t = 0.0;
    // The limit is per step. Past it the run fails instead of backing off once more.
    if (_step_snags > SNAG_LIMIT) {
        _fail("走不过去：" + where);
        return;
    }
    // Back off a little to one side, then find the way again from there.
    _stop();
    // The side changes with every snag, so a second one at the same place tries the other way
    // round. The keys stay down until Recover lets them go.
    _recover_side = -_recover_side;
    _input.hold(Key::S, true);
    _input.hold(_recover_side > 0 ? Key::D : Key::A, true);
    _phase = Phase::Recover;
    _phase_t = 0.0;
}

void PlayRunWalker::_steer(glm::vec3 to, bool may_run, bool final) {
    FPSPlayer* player = _level->player;
    const GameState* gs = GameState::get();
    const glm::vec3 feet = player->global_position();
    const float dx = to.x - feet.x, dz = to.z - feet.z;
    const float len = std::hypot(dx, dz);
    if (gs && gs->is_2d) {
        // The flat view moves along the world's axes: up the screen is −z.
        const float k = 0.38f * len;
        _input.hold(Key::D, dx > k);
        _input.hold(Key::A, dx < -k);
        _input.hold(Key::S, dz > k);
        _input.hold(Key::W, dz < -k);
        _input.hold(Key::LShift, may_run);
        return;
    }
    // A yaw of 0 looks along -z, and a quarter turn up from it looks along -x.
    const double want = std::atan2(-double(dx), -double(dz));
    const double err = wrap(want - player->yaw);
    // Keep the eyes a little below the horizon while walking.
    const double pitch_err = -0.12 - player->pitch;
    // Only part of the error is taken out per call, so the view settles without swinging past. A
    // yaw error of 0.05 rad is 15.6 px, of which about 9.4 are dragged; the sign is turned because
    // dragging right lowers the yaw.
    glm::vec2 drag(float(-err / YAW_PER_PX) * 0.6f, float(-pitch_err / PITCH_PER_PX) * 0.3f);
    drag = glm::clamp(drag, glm::vec2(-MAX_DRAG), glm::vec2(MAX_DRAG));
    if (std::fabs(drag.x) > 0.5f || std::fabs(drag.y) > 0.5f) _input.look(drag);
    // Turn on the spot when the way lies well aside; slow down for the last step.
    const bool ahead = std::fabs(err) < (final && len < 1.0f ? 0.35 : 0.6);
    // Direction comes from the yaw alone in this view, so W is the one key that moves the player.
    _input.hold(Key::A, false);
    _input.hold(Key::D, false);
    _input.hold(Key::S, false);
    _input.hold(Key::W, ahead);
    _input.hold(Key::LShift, ahead && may_run);
}

bool PlayRunWalker::_aim(glm::vec3 point, double tolerance) {
    FPSPlayer* player = _level->player;
    // With no camera there is nothing to turn, and the caller goes on as if aimed.
    if (!player->camera) return true;
    const glm::vec3 eye = player->camera->global_position();
    const glm::vec3 d = point - eye;
    const double want_yaw = std::atan2(-double(d.x), -double(d.z));
    const double want_pitch = std::atan2(double(d.y), double(std::hypot(d.x, d.z)));
    const double yaw_err = wrap(want_yaw - player->yaw);
    // A point steeper than 1.2 rad is met at that limit; otherwise the error could not close and
    // aiming would not end.
    const double pitch_err = std::clamp(want_pitch, -1.2, 1.2) - player->pitch;
    if (std::fabs(yaw_err) < tolerance && std::fabs(pitch_err) < tolerance) return true;
    glm::vec2 drag(float(-yaw_err / YAW_PER_PX) * 0.6f, float(-pitch_err / PITCH_PER_PX) * 0.6f);
    drag = glm::clamp(drag, glm::vec2(-MAX_DRAG), glm::vec2(MAX_DRAG));
    // If no free spot for the finger is found, nothing turns, and the prompt wait in the Aim phase
    // ends the attempt.
    _input.look(drag);
    return false;
}

// --- the lantern -----------------------------------------------------------------------------------

bool PlayRunWalker::_threat(double dt) {
    // True means that hiding or fleeing has used up this call and the road's step must not run.
    if (!_road || !_road->hide_from_chaser) return false;
    HUD* hud = HUD::get();
    ChaseMonster* m = _chaser();
    FPSPlayer* player = _level->player;
    const bool hidden = hud && hud->hide_exit_visible;
    if (hidden) {
        _stop();
        _fleeing = false;
        const bool calm = !m || !m->chasing;
        // Without a monster the distance is made huge, so only the calm time has to pass.
        const double far = m ? glm::length(m->global_position() - player->global_position()) : 1e9;
        // A new chase or a monster coming near sets the wait back to zero.
        _calm_t = calm && far > HIDE_CLEAR ? _calm_t + dt : 0.0;
        if (_calm_t > HIDE_CALM) {
            _calm_t = 0.0;
            eng::Button* out = hud->view() ? hud->view()->hide_exit_button() : nullptr;
            if (out && !_input.click(out)) _fail("「出去」按不到");
            // The plan from before hiding no longer fits where the player stands.
            _phase = Phase::Plan;
            _target = 0;
        }
        return true;
    }
    const bool chased = m && m->active && m->chasing &&
                        glm::length(m->global_position() - player->global_position()) < THREAT_RANGE;
    if (!chased) {
        if (_fleeing) {
            _fleeing = false;
            _phase = Phase::Plan;
            _target = 0;
        }
        return false;
    }
    // Reset only when the flight begins; doing it on every call would keep the walk to the hiding
    // place from getting past Plan.
    if (!_fleeing) {
        _fleeing = true;
        _phase = Phase::Plan;
        _target = 0;
        _phase_t = 0.0;
    }
    // The nearest carrel by walking, run to it, slip in.
    static const PlayRunStep hide = [] {
        PlayRunStep s;
        s.kind = PlayRunStep::Kind::Use;
        s.what = "躲进亮绿灯的柜子";
        return s;
    }();
    // Gathers each prompt that starts with the hiding words once, so that _do_use weighs all the
    // hiding places by walking distance.
    std::vector<std::string> spots;
    for (const InteractEntry& e : _level->interactables)
        if (e.prompt.rfind("躲进 ", 0) == 0 && std::find(spots.begin(), spots.end(), e.prompt) == spots.end())
            spots.push_back(e.prompt);
    PlayRunStep s = hide;
    s.prompts = spots;
    s.done = [](const PlayRunView&) { return false; };
    // Runs through the same phases as a step of the road. With no hiding place in the level, its
    // wait for a missing thing runs on and ends in a failure.
    _do_use(s, dt);
    return true;
}
