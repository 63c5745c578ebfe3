#pragma once
// The melee enemy of the final fight and the endless mode: a character body
// that walks straight at the player, keeps apart from the other zombies,
// steps up small ledges, stays inside its arena, strikes at close range on
// a cooldown, bleeds green and shows its hit points over its head when hurt,
// and when killed tips onto its back and lies for 6 s before it goes.
//
// Two kinds: the ordinary zombie and the taller, weaker and faster tv man;
// either in a low-detail form for waves (fewer hit points, half the blood,
// no shadows). A level sets `variant` and `low_detail`, adds it (it builds
// itself then), calls setup and listens to `died`; weapons call hit, the
// boss's command calls obey.
#include <map>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/scene3d/CharacterBody3D.h"

namespace eng {
class CPUParticles3D;
class MeshInstance3D;
class Material;
}  // namespace eng

class FigureAnimator;
class ModelAnim;

class Zombie : public eng::CharacterBody3D {
public:
    static constexpr int MAX_HP = 300;
    static constexpr const char* VARIANT_ZOMBIE = "zombie";
    static constexpr const char* VARIANT_TVMAN = "tvman";
    static constexpr const char* MODEL = "assets/models/people/zombie/scene.gltf";
    static constexpr const char* MODEL_TVMAN = "assets/models/people/tvman/scene.gltf";
    static constexpr int LOW_HP = 120;
    static constexpr int TVMAN_HP = 180;
    static constexpr int TVMAN_HP_LOW = 90;
    static constexpr float ZOMBIE_HEIGHT = 1.72f;
    static constexpr float TVMAN_HEIGHT = 1.86f;
    static constexpr double TVMAN_WALK_NATIVE = 0.9;
    static constexpr double WALK_NATIVE = 0.32;
    static constexpr double RUN_NATIVE = 0.32;
    static constexpr double WALK_RATE = 1.8;
    static constexpr double RUN_RATE = 2.6;
    static constexpr double ATTACK_RANGE = 1.7;  // m, flat: it stops and strikes within this
    static constexpr double ATTACK_REACH = 2.0;  // m: a player this much higher is out of reach
    static constexpr double GRAVITY = 20.0;      // m/s²
    static constexpr float STEP_UP = 0.6f;       // m
    static constexpr double LIE_BONE_LIFT = 0.09;
    static constexpr float RADIUS = 0.34f;
    static constexpr float CAPSULE = 1.7f;
    static constexpr double ATTACK_COOLDOWN = 1.35;  // s between strikes
    static constexpr double STALL_TIME = 0.3;        // s a hit holds it
    static constexpr double DYING_TIME = 6.0;        // s a corpse lies
    static constexpr double BAR_RANGE = 30.0;        // m: the bar shows nearer than this
    static constexpr double AVOID_RANGE = 26.0;      // m: nearer than this it steers round walls
    static constexpr double OBEY_MUL = 1.75;
    static constexpr const char* GROUP = "zombies";
    // The clip roles of each model.
    static const std::map<std::string, std::string> ZOMBIE_CLIPS;
    static const std::map<std::string, std::string> TVMAN_CLIPS;

    Zombie();
    ~Zombie() override;

    void enter_tree() override;
    void physics_process(double dt) override;
    void process(double dt) override;

    // --- operations ------------------------------------------------------------------
    // `area` is the arena: x, z of its low corner, then its width (x) and depth (z).
    void setup(eng::CharacterBody3D* target, glm::vec3 pos, eng::Rect2 area);
    void setup(eng::CharacterBody3D* target, glm::vec3 pos);
    // True when this hit killed it. The direction is not used.
    bool hit(int damage, glm::vec3 dir = glm::vec3(0.0f));
    // Faster for `seconds` (real time): the last of overlapping commands to end slows it again.
    void obey(double seconds);
    float height() const { return is_tv_man() ? TVMAN_HEIGHT : ZOMBIE_HEIGHT; }
    bool is_tv_man() const { return variant == VARIANT_TVMAN; }

    eng::Signal<> died;

    // --- fields --------------------------------------------------------------------------
    std::string variant = VARIANT_ZOMBIE;
    bool low_detail = false;
    eng::Weak<eng::CharacterBody3D> player;
    eng::Rect2 arena{-28.0f, -6.0f, 56.0f, 44.0f};
    int max_hp = MAX_HP;
    int hp = MAX_HP;
    int attack_damage = 34;
    double SPEED = 0.6;
    double RUN_SPEED = 0.86;
    double speed_mul = 1.0;
    bool active = true;
    eng::Node3D* visual = nullptr;

    // --- what levels, the minimap and tests read -------------------------------------------
    bool dying() const { return _dying; }
    double dying_left() const { return _dying_t; }
    bool stalled() const { return _stall > 0.0; }
    double attack_cooldown() const { return _attack_cd; }
    glm::vec3 separation() const { return _separation; }
    // Recomputes the push from the other zombies now (the step does it every 0.12 s).
    glm::vec3 compute_separation() const;
    bool bar_visible() const;
    eng::Node3D* bar() const { return _bar; }
    eng::MeshInstance3D* bar_fill() const { return _fill; }
    eng::CPUParticles3D* blood() const { return _blood; }
    FigureAnimator* animator() const { return _anim.get(); }
    // The speed asked for in the latest step.
    double commanded_speed() const { return _commanded; }
    // The figure's yaw (its front is its +z).
    float facing_yaw() const { return _face_yaw; }

private:
    void _build();
    void _build_figure();
    void _build_stand_in();
    void _build_bar();
    void _build_blood();
    void _refresh_bar();
    void _die();
    void _snap_corpse();
    void _strike();
    glm::vec3 _avoid(glm::vec3 heading, double dt);
    void _turn_toward(glm::vec3 heading, double dt);
    void _place_visual();

    bool _built = false;
    bool _dying = false;
    double _dying_t = 0.0;
    double _attack_cd = 0.0;
    double _stall = 0.0;
    double _phase = 0.0;
    double _bob = 0.0;
    double _jab = 0.0;
    double _avoid_t = 0.0;
    double _sep_t = 0.0;
    glm::vec3 _separation{0.0f};
    double _commanded = 0.0;
    float _face_yaw = 0.0f;
    int _obeying = 0;
    eng::Node3D* _bar = nullptr;
    eng::MeshInstance3D* _fill = nullptr;
    std::shared_ptr<eng::Material> _fill_mat;
    eng::CPUParticles3D* _blood = nullptr;
    eng::Weak<FigureAnimator> _anim;
    eng::Weak<ModelAnim> _model_anim;
};
