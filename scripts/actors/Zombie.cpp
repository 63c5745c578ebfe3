/*
 * Runs an enemy that chases the player given to setup(), strikes when close enough, and falls and
 * is removed once its health is gone. Entering the tree builds the figure, health bar and blood
 * emitter once. Each physics step then goes through a fixed order: corpse, held, steering or
 * striking, moving, arena limits, animation. hit() and obey() act between steps by changing the
 * stall timer, the health and the speed factor that the next step reads. The physics body stays
 * upright and unturned; facing, bob, jab and the death fall are applied to the visual node alone.
 */
#include "scripts/actors/Zombie.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/FigureAnimator.h"
#include "scripts/kit3d/HumanOptions.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/kit3d/RigAnim.h"
#include "scripts/state/GameState.h"

namespace {

constexpr uint32_t LEVEL = eng::collision_layer::LEVEL;
constexpr eng::Color FILL_COLOR{0.72f, 0.14f, 0.12f, 0.95f};
constexpr eng::Color FILL_LOW_COLOR{0.95f, 0.35f, 0.1f, 0.95f};
constexpr float BAR_FILL_W = 0.5f;

float flat_len(glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); }

// Turns a flat heading about the vertical axis; a positive angle swings +z toward +x, the same
// sense as the atan2(x, z) yaw used for facing. (0, 0, 1) turned by 0.9 gives about (0.78, 0,
// 0.62).
glm::vec3 turned(glm::vec3 h, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return glm::vec3(float(h.x * c + h.z * s), 0.0f, float(-h.x * s + h.z * c));
}

// Makes a new material on each call, so recolouring one zombie's bar leaves the others' bars
// alone.
std::shared_ptr<eng::Material> flat_mat(eng::Color c) {
    auto m = std::make_shared<eng::Material>();
    m->albedo = c;
    m->unshaded = true;
    m->alpha_blend = true;
    m->cast_shadow = false;
    m->cull_disabled = true;
    return m;
}

void no_shadows(eng::Node* n) {
    if (auto* v = dynamic_cast<eng::VisualInstance3D*>(n)) v->cast_shadow = false;
    for (const eng::NodePtr& c : n->children()) no_shadows(c.get());
}

// Lowers lo to the lowest mesh bound in the subtree. The caller starts it at the largest float, so
// an unchanged value means no mesh was found.
void lowest_mesh_point(const eng::Node* n, float& lo) {
    if (const auto* m = dynamic_cast<const eng::MeshInstance3D*>(n); m && m->mesh) lo = std::min(lo, m->world_bounds().min.y);
    for (const eng::NodePtr& c : n->children()) lowest_mesh_point(c.get(), lo);
}

}  // namespace

const std::map<std::string, std::string> Zombie::ZOMBIE_CLIPS = {
    {"idle", "mixamo"}, {"walk", "mixamo"}, {"run", "mixamo"}, {"attack", "mixamo"}};
const std::map<std::string, std::string> Zombie::TVMAN_CLIPS = {
    {"idle", "_idle"}, {"walk", "_walk"}, {"run", "_run"}, {"attack", "_attack"}};

Zombie::Zombie() : eng::CharacterBody3D("Zombie", RADIUS, CAPSULE) {
    set_layer(eng::collision_layer::ENEMY);
    set_mask(LEVEL | eng::collision_layer::PLAYER | eng::collision_layer::ENEMY);
    set_capsule(RADIUS, CAPSULE, CAPSULE * 0.5f);
    floor_max_angle = glm::radians(60.0f);
    floor_snap_length = 0.6f;
    floor_constant_speed = true;
    floor_block_on_wall = true;
}

Zombie::~Zombie() = default;

// --- building ------------------------------------------------------------------------------

void Zombie::enter_tree() {
    _build();
    eng::CharacterBody3D::enter_tree();
}

// low_detail has to be set before the first entry into the tree, because health, shadows and
// particle count are chosen here once. The guard also means that leaving and re-entering the tree
// neither builds a second figure nor restores health.
void Zombie::_build() {
    if (_built) return;
    _built = true;
    add_to_group(GROUP);
    if (is_tv_man()) {
        max_hp = low_detail ? TVMAN_HP_LOW : TVMAN_HP;
        attack_damage = GameState::DMG_TVMAN;
    } else {
        max_hp = low_detail ? LOW_HP : MAX_HP;
        attack_damage = GameState::DMG_ZOMBIE;
    }
    hp = max_hp;
    _build_figure();
    if (low_detail && visual) no_shadows(visual);
    _build_bar();
    _build_blood();
}

void Zombie::_build_figure() {
    const std::string path = is_tv_man() ? MODEL_TVMAN : MODEL;
    auto* holder = make_child<eng::Node3D>("Visual");
    visual = holder;
    ModelAnim* clips = nullptr;
    if (eng::Node3D* body = Build::fit_model(holder, path, height())) {
        Build::tame_human_material(body);
        clips = Build::attach_model_anim(holder, body, is_tv_man() ? TVMAN_CLIPS : ZOMBIE_CLIPS);
    }
    if (clips) {
        // Ground speeds of the clips at rate 1, and the pace that matches them.
        if (is_tv_man()) {
            clips->clip_speed = {{"walk", TVMAN_WALK_NATIVE}, {"run", TVMAN_WALK_NATIVE * RUN_RATE}};
            SPEED = TVMAN_WALK_NATIVE * 0.95;
            RUN_SPEED = TVMAN_WALK_NATIVE * 1.6;
        } else {
            clips->clip_speed = {{"walk", WALK_NATIVE}, {"run", RUN_NATIVE}};
            SPEED = WALK_NATIVE * WALK_RATE;
            RUN_SPEED = RUN_NATIVE * RUN_RATE;
        }
        clips->walk_speed = SPEED;
        _anim = clips;
        _model_anim = clips;
    } else {
        // No clips: the model on the rig animator, or the stand-in when it is missing.
        remove_child(holder);
        // visual still points at the holder just taken out of the tree, so it is cleared before
        // the next attempt.
        visual = nullptr;
        HumanOptions o;
        o.flavor = 3;
        o.seed = eng::randf_range(0.0, 9.0);
        eng::Node3D* fig = Build::human(this, glm::vec3(0.0f), path, height(), Degrees(), o);
        if (fig && Build::anim_of(fig)) {
            fig->set_name("Visual");
            visual = fig;
            _anim = Build::anim_of(fig);
        } else {
            if (fig) remove_child(fig);
            _build_stand_in();
        }
    }
    // The physics step sets the animator's speed from the real movement, so the animator must not
    // work out its own.
    if (FigureAnimator* a = _anim.get()) a->auto_move = false;
}

void Zombie::_build_stand_in() {
    // Without the model files: a greyed, blood-stained student, or a man in
    // a dark suit with an old television for a head. Both keep the
    // procedural speeds.
    auto* holder = make_child<eng::Node3D>("Visual");
    visual = holder;
    const float seed = float(eng::randf());
    if (!is_tv_man()) {
        PersonOptions o;
        o.shirt = eng::Color(0.46f, 0.44f, 0.36f, 1.0f);
        o.pants = eng::Color(0.12f, 0.13f, 0.12f, 1.0f);
        o.tie = eng::Color(0.32f, 0.05f, 0.05f, 1.0f);
        o.hair = eng::Color(0.08f, 0.08f, 0.06f, 1.0f);
        const eng::Color skin(0.46f + 0.06f * seed, 0.55f, 0.42f, 1.0f);
        eng::Node3D* body = Build::person(holder, glm::vec3(0.0f), eng::Color(0.3f, 0.34f, 0.28f, 1.0f), skin, Degrees(),
                                          false, false, o);
        body->set_scale(glm::vec3(ZOMBIE_HEIGHT / 1.77f));
        // Old blood down the shirt and on the hands.
        const eng::Color blood(0.3f, 0.04f, 0.03f, 1.0f);
        Build::box(body, {0.16f, 0.22f, 0.02f}, {0.04f, 1.08f, 0.15f}, blood);
        Build::box(body, {0.07f, 0.05f, 0.02f}, {-0.09f, 1.26f, 0.15f}, blood);
        Build::box(body, {0.06f, 0.05f, 0.06f}, {0.205f, 0.84f, 0.12f}, blood);
        // Arms reach forward the way the dead walk: each arm's pieces hang
        // from a pivot at the shoulder, which tips them up.
        for (const char* side : {"L", "R"}) {
            const float sx = side[0] == 'L' ? 0.185f : -0.185f;
            const glm::vec3 shoulder(sx, 1.31f, 0.0f);
            auto* pivot = body->make_child<eng::Node3D>(std::string("Reach") + side);
            pivot->set_position(shoulder);
            for (const char* part : {"UpperArm", "Forearm", "Hand"}) {
                auto* n = dynamic_cast<eng::Node3D*>(body->find_child(std::string(part) + side, false));
                if (!n) continue;
                const glm::mat4 local = n->transform();
                // The node is owned by its parent, so ownership passes through this local on the
                // way to the pivot and n stays valid. Its transform was read before the move.
                eng::NodePtr owned = body->remove_child(n);
                pivot->attach_child(std::move(owned));
                glm::mat4 rel = local;
                // Rewrites the offset from the body's frame to the pivot's, so the piece stays
                // where it was until the pivot turns: an x and y of (0.185, 1.0) become (0, -0.31)
                // under a shoulder at (0.185, 1.31).
                rel[3] -= glm::vec4(shoulder, 0.0f);
                n->set_transform(rel);
            }
            // Tipped after the pieces are attached, so they swing together. A negative turn about
            // x carries what hangs below the shoulder toward +z, the figure's front.
            pivot->set_rotation(glm::vec3(glm::radians(-70.0f), 0.0f, 0.0f));
        }
    } else {
        PersonOptions o;
        o.shirt = eng::Color(0.7f, 0.7f, 0.66f, 1.0f);
        o.pants = eng::Color(0.08f, 0.08f, 0.1f, 1.0f);
        o.tie = eng::Color(0.5f, 0.06f, 0.08f, 1.0f);
        eng::Node3D* body = Build::person(holder, glm::vec3(0.0f), eng::Color(0.1f, 0.1f, 0.12f, 1.0f),
                                          eng::Color(0.6f, 0.55f, 0.5f, 1.0f), Degrees(), false, false, o);
        // The head is a set: the person's head pieces go.
        for (const char* n : {"Skull", "Jaw", "EarL", "EarR", "Nose", "Mouth", "EyeWhiteL", "EyeWhiteR", "PupilL",
                              "PupilR", "BrowL", "BrowR", "HairCap", "Fringe", "SideLock", "HairBack", "Neck"}) {
            if (eng::Node* piece = body->find_child(n, false)) piece->queue_free();
        }
        const float hy = 1.61f;
        Build::box(body, {0.46f, 0.36f, 0.38f}, {0.0f, hy, -0.01f}, eng::Color(0.16f, 0.15f, 0.14f, 1.0f));
        Build::box(body, {0.36f, 0.27f, 0.02f}, {0.0f, hy, 0.18f}, eng::Color(0.7f, 0.78f, 0.8f, 1.0f), true, 1.6)
            ->set_name("Screen");
        Build::box(body, {0.08f, 0.05f, 0.02f}, {0.14f, hy - 0.16f, 0.18f}, eng::Color(0.05f, 0.05f, 0.05f, 1.0f));
        Build::cyl(body, 0.008f, 0.22f, {-0.08f, hy + 0.27f, -0.02f}, eng::Color(0.2f, 0.2f, 0.2f, 1.0f), 4);
        Build::cyl(body, 0.008f, 0.22f, {0.1f, hy + 0.27f, -0.02f}, eng::Color(0.2f, 0.2f, 0.2f, 1.0f), 4);
        Build::cyl(body, 0.09f, 0.08f, {0.0f, hy - 0.22f, 0.0f}, eng::Color(0.1f, 0.1f, 0.12f, 1.0f), 8);
    }
}

void Zombie::_build_bar() {
    _bar = make_child<eng::Node3D>("HpBar");
    _bar->set_position(glm::vec3(0.0f, is_tv_man() ? 2.16f : 2.02f, 0.0f));
    auto* back = _bar->make_child<eng::MeshInstance3D>(
        "Back", eng::PrimitiveMesh::quad({0.54f, 0.08f}, flat_mat(eng::Color(0.06f, 0.03f, 0.03f, 0.85f))));
    back->cast_shadow = false;
    _fill_mat = flat_mat(FILL_COLOR);
    // Both quads blend, so the fill gets a higher priority as well as a 4 mm offset to show over
    // the back.
    _fill_mat->render_priority = 1;
    _fill = _bar->make_child<eng::MeshInstance3D>("Fill", eng::PrimitiveMesh::quad({BAR_FILL_W, 0.05f}));
    _fill->material_override = _fill_mat;
    _fill->cast_shadow = false;
    _fill->set_position(glm::vec3(0.0f, 0.0f, 0.004f));
    _bar->hide();
    _refresh_bar();
}

void Zombie::_build_blood() {
    auto p = std::make_unique<eng::CPUParticles3D>("Blood");
    eng::ParticleEmitter& e = p->emitter;
    p->set_amount(low_detail ? 8 : 16);
    e.one_shot = true;
    // The emitter waits idle; hit() and _die() set off each burst with restart().
    e.emitting = false;
    e.explosiveness = 1.0f;
    e.lifetime = 0.55f;
    e.direction = glm::vec3(0.0f, 0.7f, 0.0f);
    e.spread = 68.0f;
    e.velocity_min = 1.1f;
    e.velocity_max = 2.8f;
    e.gravity = glm::vec3(0.0f, -8.5f, 0.0f);
    e.scale_min = 0.03f;
    e.scale_max = 0.075f;
    auto m = std::make_shared<eng::Material>();
    m->albedo = eng::Color(0.34f, 0.86f, 0.3f, 1.0f);
    m->unshaded = true;
    m->cast_shadow = false;
    p->mesh = eng::PrimitiveMesh::sphere(0.5f, 1.0f, m, 6, 4);
    p->cast_shadow = false;
    p->set_position(glm::vec3(0.0f, 1.18f, 0.12f));
    _blood = add_child(std::move(p));
}

void Zombie::_refresh_bar() {
    if (!_fill) return;
    // The divisor is at least 1, and the clamp covers health that a last blow has pushed below
    // zero.
    const float r = std::clamp(float(hp) / float(std::max(1, max_hp)), 0.0f, 1.0f);
    // Keeps a sliver 4 mm wide at zero health, so the scale never collapses to nothing.
    const float w = std::max(BAR_FILL_W * r, 0.004f);
    _fill->set_scale(glm::vec3(w / BAR_FILL_W, 1.0f, 1.0f));
    // The quad shrinks about its middle, so it is moved left by half the missing width to keep its
    // left end fixed. At r = 0.5 the fill is 0.25 wide and centred at -0.125, covering -0.25 to 0.
    // The 0.25 is half of BAR_FILL_W and has to change with it.
    _fill->set_position(glm::vec3(-0.25f * (1.0f - r), 0.0f, 0.004f));
    _fill_mat->albedo = r > 0.4f ? FILL_COLOR : FILL_LOW_COLOR;
}

bool Zombie::bar_visible() const { return _bar && _bar->visible(); }

// --- operations ---------------------------------------------------------------------------------

void Zombie::setup(eng::CharacterBody3D* target, glm::vec3 pos, eng::Rect2 area) {
    arena = area;
    setup(target, pos);
}

void Zombie::setup(eng::CharacterBody3D* target, glm::vec3 pos) {
    player = target;
    set_global_position(pos);
    // The physics character holds its own position and has to be moved along with the node when
    // there is one.
    if (eng::CharacterBody* c = character()) c->teleport(pos);
}

// Returns true for the killing blow alone. Hits on a corpse are turned away at once, so death runs
// and died is emitted a single time.
bool Zombie::hit(int damage, glm::vec3 /*dir*/) {
    if (_dying) return false;
    hp -= damage;
    if (_blood) _blood->restart();
    _refresh_bar();
    // Restarted, not added to: quick hits hold the zombie in place until STALL_TIME after the last
    // one.
    _stall = STALL_TIME;
    AudioDirector::sfx("mob_hurt", -8.0, 1.2);
    if (hp <= 0) {
        _die();
        return true;
    }
    return false;
}

void Zombie::obey(double seconds) {
    speed_mul = OBEY_MUL;
    if (FigureAnimator* a = _anim.get()) a->speed = 1.6;
    eng::SceneTree* t = tree();
    if (!t) return;
    // Counted, so the last of overlapping commands to run out slows it again.
    ++_obeying;
    std::shared_ptr<eng::SceneTimer> timer = t->create_timer(std::max(0.0, seconds), true);
    timer->timeout.connect(this, [this] {
        // With obey(5) at second 0 and again at second 3, the timer ending at 5 leaves the count
        // at 1, and the speed drops back at 8.
        _obeying = std::max(0, _obeying - 1);
        if (_obeying == 0) speed_mul = 1.0;
    });
}

// --- the physics step ---------------------------------------------------------------------------

void Zombie::physics_process(double dt) {
    eng::CharacterBody3D* p = player.get();
    // 1-2.
    if (!p) return;
    // Runs ahead of the held check, so a blow's cooldown goes on while the zombie is held.
    _attack_cd = std::max(0.0, _attack_cd - dt);

    // 3. A corpse falls, lies and goes.
    if (_dying) {
        // This branch has to stand before the held check: _die() clears active, and a corpse
        // stopped there would never count down to its removal.
        _dying_t = std::max(0.0, _dying_t - dt);
        velocity.x = velocity.z = 0.0f;
        velocity.y -= float(GRAVITY * dt);
        move_and_slide(dt);
        if (_dying_t <= 0.0) queue_free();
        return;
    }

    // 4. Held.
    if (!active || (HUD::get() && HUD::get()->is_busy())) {
        velocity.x = velocity.z = 0.0f;
        // Zeroed so that no intended speed from before the hold is left over.
        _commanded = 0.0;
        return;
    }

    // 5. Toward the player.
    const glm::vec3 pos = global_position(), ppos = p->global_position();
    glm::vec3 off = ppos - pos;
    // Distances are measured flat; height is judged separately by the reach test.
    off.y = 0.0f;
    const float d = glm::length(off);
    if (_bar) _bar->set_visible(d < BAR_RANGE);
    // Standing on the player's spot gives no direction, and a zero heading avoids the division by
    // zero.
    glm::vec3 heading = d > 0.01f ? off / d : glm::vec3(0.0f);

    // 6. Separation and stall.
    _sep_t -= dt;
    if (_sep_t <= 0.0) {
        // Walking the whole group is repeated about eight times a second, and the last result is
        // used in between.
        _sep_t = 0.12;
        _separation = compute_separation();
    }
    _stall = std::max(0.0, _stall - dt);

    // 7-9.
    const bool reachable = ppos.y - pos.y < ATTACK_REACH;
    const bool stalled_now = _stall > 0.0;
    // A player too far above is out of reach even at arm's length, so the zombie keeps walking
    // instead of striking the air.
    if (d > ATTACK_RANGE || !reachable) {
        if (d < AVOID_RANGE) heading = _avoid(heading, dt);
        if (glm::length(_separation) > 0.01f) {
            const glm::vec3 sum = heading + _separation;
            // When the push from neighbours cancels the heading exactly, the old heading stays,
            // since a zero vector can't be normalized.
            if (glm::length(sum) > 1e-5f) heading = glm::normalize(sum);
        }
        // A factor above 1.2 switches the base from walk to run and still multiplies it. The
        // clip's speed limit then caps the result, so the body doesn't outrun its feet.
        double s = (speed_mul > 1.2 ? RUN_SPEED : SPEED) * speed_mul;
        if (const ModelAnim* m = _model_anim.get()) s = std::min(s, m->speed_limit());
        // A stalled zombie stops but still turns to face its heading.
        if (stalled_now) s = 0.0;
        _commanded = s;
        velocity.x = heading.x * float(s);
        velocity.z = heading.z * float(s);
        if (glm::length(heading) > 0.05f) _turn_toward(heading, dt);
    } else {
        _commanded = 0.0;
        glm::vec2 h(velocity.x, velocity.z);
        const float hl = glm::length(h);
        const float drop = float(14.0 * dt);
        // Brakes by 14 m/s each second without reversing: at 60 steps a second the drop is about
        // 0.23, so 2.0 becomes 1.77 and anything below the drop becomes zero.
        h = hl > drop ? h * ((hl - drop) / hl) : glm::vec2(0.0f);
        // Neighbours still push each other apart here, so a crowd spreads around the player
        // instead of piling up.
        velocity.x = h.x + 0.8f * _separation.x;
        velocity.z = h.y + 0.8f * _separation.z;
        if (glm::length(heading) > 0.05f) _turn_toward(heading, dt);
        if (_attack_cd <= 0.0 && !stalled_now) _strike();
        // The blow runs game code outside this class, so the player and the tree are checked again
        // before the step goes on.
        if (!player.get() || !is_inside_tree()) return;
    }

    // 10-11. Fall, slide, step up.
    if (is_on_floor()) velocity.y = -0.2f;
    else velocity.y -= float(GRAVITY * dt);
    // The step-up follows the way it meant to go: a wall met head-on leaves
    // no speed after the slide.
    const glm::vec3 asked(velocity.x, 0.0f, velocity.z);
    move_and_slide(dt);
    // Tried when it stands on the floor, touches a wall and meant to move, judged by the velocity
    // from before the slide.
    if (is_on_floor() && is_on_wall() && flat_len(asked) >= 0.05f) {
        eng::CharacterBody::StepUp up;
        up.height = STEP_UP;
        up.forward = 0.4f;
        // Only onto a ledge: without ground under the raised feet it would
        // hop into the air beside every wall it brushes.
        up.need_ground = true;
        // Slightly less than the lift, so the floor it already stands on doesn't count as a ledge.
        up.ground_below = STEP_UP - 0.05f;
        try_step_up(asked, up);
    }

    // 12. The arena.
    glm::vec3 np = global_position();
    // The arena is a flat rectangle: its y and h run along world z, and height is left alone.
    const glm::vec3 clamped(std::clamp(np.x, arena.x, arena.x + arena.w), np.y,
                            std::clamp(np.z, arena.y, arena.y + arena.h));
    if (clamped != np) {
        set_global_position(clamped);
        if (eng::CharacterBody* c = character()) c->set_position(clamped);
    }

    // 13-14. The walk's pace and bob.
    const double moved = flat_len(velocity);
    // Uses the speed left after the slide, so feet slow down against a wall. A pace of 1 is this
    // zombie's own walking speed.
    const double pace = SPEED > 1e-6 ? moved / SPEED : 0.0;
    if (FigureAnimator* a = _anim.get()) {
        a->speed = std::clamp(pace, 0.0, 2.6);
        a->auto_move = false;
    }
    // Takes the larger of real and intended speed, so the phase keeps running while the body is
    // blocked.
    _phase += dt * (2.2 + 3.4 * std::max(moved, _commanded));
    // The absolute value keeps the bob above the ground, at most 2.8 cm, and the pace fades it out
    // at a standstill.
    _bob = std::abs(std::sin(_phase)) * 0.028 * std::clamp(pace, 0.0, 1.0);
    _place_visual();
}

glm::vec3 Zombie::compute_separation() const {
    glm::vec3 sum(0.0f);
    const eng::SceneTree* t = tree();
    if (!t) return sum;
    const glm::vec3 me = global_position();
    for (eng::Node* n : t->nodes_in_group(GROUP)) {
        const auto* z = dynamic_cast<const Zombie*>(n);
        if (!z || z == this || !z->active || !z->is_inside_tree()) continue;
        glm::vec3 away = me - z->global_position();
        away.y = 0.0f;
        const float l = glm::length(away);
        // The lower limit skips a neighbour on the same spot, where there is no direction to
        // divide out.
        if (l > 0.001f && l < 1.05f) sum += away / l * ((1.05f - l) * 1.6f);
    }
    return sum;
}

glm::vec3 Zombie::_avoid(glm::vec3 heading, double dt) {
    _avoid_t -= dt;
    if (_avoid_t > 0.0) return heading;
    _avoid_t = 0.15;
    const eng::PhysicsSpace* s = space();
    if (!s || glm::length(heading) < 1e-5f) return heading;
    const glm::vec3 from = global_position() + glm::vec3(0.0f, 0.9f, 0.0f);
    // Looks 1.1 m ahead from 0.9 m above the feet, at level geometry alone; the player and other
    // zombies don't block it.
    auto free = [&](glm::vec3 h) { return !s->ray(from, from + h * 1.1f, LEVEL).hit; };
    if (free(heading)) return heading;
    // Radians, roughly 52 and 92 degrees, with the smaller turns first so the detour strays as
    // little as it can. If none is free the heading stays as it was.
    for (const double a : {0.9, -0.9, 1.6, -1.6}) {
        const glm::vec3 h = turned(heading, a);
        if (free(h)) return h;
    }
    return heading;
}

void Zombie::_turn_toward(glm::vec3 heading, double dt) {
    const float target = float(std::atan2(heading.x, heading.z));
    // remainder() gives the shorter way round: from -3 to 3 the difference of 6 becomes about
    // -0.28. At 60 steps a second some 13 percent of it is closed per step.
    float diff = std::remainder(target - _face_yaw, glm::two_pi<float>());
    _face_yaw += diff * float(std::clamp(8.0 * dt, 0.0, 1.0));
    if (visual) {
        glm::vec3 r = visual->rotation();
        r.y = _face_yaw;
        visual->set_rotation(r);
    }
}

// Rebuilds the figure's offset from _bob and _jab, so tweens change just those numbers and the
// result shows at the next call.
void Zombie::_place_visual() {
    if (!visual) return;
    const glm::vec3 front(std::sin(_face_yaw), 0.0f, std::cos(_face_yaw));
    visual->set_position(glm::vec3(0.0f, float(_bob), 0.0f) + front * float(_jab));
}

void Zombie::_strike() {
    // Set before anything else, so the next blow waits out the full cooldown from the start of
    // this one.
    _attack_cd = ATTACK_COOLDOWN;
    // The jab: the figure lunges at the player and back; the body stays.
    std::shared_ptr<eng::Tween> tw = create_tween();
    // Two steps in sequence: out 0.2 m in 0.07 s, then back more slowly.
    tw->tween_property(&_jab, 0.2, 0.07, this);
    tw->tween_property(&_jab, 0.0, 0.2, this);
    GameState* gs = GameState::get();
    if (gs) {
        std::string reason;
        if (!gs->free_mode) reason = is_tv_man() ? "电视雪花糊住了你的脸。" : "丧尸的手抓住了你的肩膀。";
        gs->damage(attack_damage, reason, global_position());
    }
    AudioDirector::sfx("mob_hurt", -6.0, 0.7);
    if (auto* fp = dynamic_cast<FPSPlayer*>(player.get())) fp->shake(0.05f, 0.4f);
}

// --- death ----------------------------------------------------------------------------------------

void Zombie::_die() {
    _dying = true;
    _dying_t = DYING_TIME;
    // Also takes the corpse out of its neighbours' separation.
    active = false;
    // Others no longer collide with the corpse, while its own mask is kept so that it still lands
    // on the level.
    set_layer(0);
    _stall = 0.0;
    if (_blood) _blood->restart();
    if (FigureAnimator* a = _anim.get()) {
        a->speed = 0.0;
        a->lunge = 0.0;
    }
    if (ModelAnim* m = _model_anim.get()) m->freeze();
    if (_bar) _bar->hide();
    if (visual) {
        // Onto its back.
        std::shared_ptr<eng::Tween> tw = create_tween();
        // The fall, the fading bob and jab and the placing run together over the same 0.4 s.
        tw->set_parallel(true);
        const glm::vec3 start = visual->rotation();
        // The tween can outlive the figure, so it holds a weak reference and checks it on each
        // call.
        eng::Weak<eng::Node3D> v(visual);
        tw->tween_method(
            [v, start](double k) {
                if (eng::Node3D* n = v.get()) n->set_rotation(glm::vec3(float(-glm::half_pi<double>() * k), start.y, start.z));
            },
            0.0, 1.0, 0.4);
        tw->tween_property(&_bob, 0.0, 0.4, this);
        tw->tween_property(&_jab, 0.0, 0.4, this);
        // The physics step returns early for a corpse and no longer places the figure, so this
        // tween does it while _bob and _jab run down.
        tw->tween_method([this](double) { _place_visual(); }, 0.0, 1.0, 0.4);
    }
    if (eng::SceneTree* t = tree()) {
        // Just after the 0.4 s fall, so the bounds are measured on the lying figure and no tween
        // overwrites the correction.
        std::shared_ptr<eng::SceneTimer> timer = t->create_timer(0.45, true);
        timer->timeout.connect(this, [this] { _snap_corpse(); });
    }
    // Emitted last, when listeners find the corpse's state complete; hit() returns true after they
    // have run.
    died.emit();
}

void Zombie::_snap_corpse() {
    if (!visual || !visual->is_inside_tree()) return;
    float lo = std::numeric_limits<float>::max();
    // The procedural figure has no skeleton: its meshes' bounds give the lowest point.
    lowest_mesh_point(visual, lo);
    if (lo == std::numeric_limits<float>::max()) return;
    const glm::vec3 pos = global_position();
    float ground = pos.y;
    if (const eng::PhysicsSpace* s = space()) {
        const eng::PhysicsSpace::RayResult r =
            s->ray(pos + glm::vec3(0.0f, 1.2f, 0.0f), pos - glm::vec3(0.0f, 3.0f, 0.0f), LEVEL);
        if (r.hit) ground = r.position.y;
    }
    glm::vec3 vp = visual->global_position();
    // Moves the figure so its lowest point touches the ground: a low point of 0.30 over ground at
    // 0.10 goes down by 0.20.
    vp.y += ground - lo;
    visual->set_global_position(vp);
}

// --- every frame: the bar faces the camera -----------------------------------------------------------

void Zombie::process(double) {
    if (!_bar || !_bar->visible()) return;
    const eng::Camera3D* cam = eng::Camera3D::current(tree());
    if (!cam) return;
    // Taking over the camera's basis keeps the bar parallel to the screen, whatever way the body
    // is turned.
    glm::mat4 m(cam->global_basis());
    m[3] = glm::vec4(_bar->global_position(), 1.0f);
    _bar->set_global_transform(m);
}
