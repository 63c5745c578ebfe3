// The weapon view models of the first-person player: the weapon's model
// with its hands placed in front of the camera, the draw-hold-holster
// states and their clips, shots, blows, reloads, aiming, the muzzle flash,
// tracers and the rounds kept per weapon across swaps.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/core/SceneTree.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/BoneAttachment3D.h"
#include "engine/model/Skeleton.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/actors/HeldItemView.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/catalog/WeaponDB.h"
#include "scripts/hud/HUD.h"
#include "scripts/kit3d/Build.h"
#include "scripts/state/GameState.h"

namespace {

constexpr float PI = 3.14159265358979f;

// Moves v toward target by at most step and stops on it without overshooting. For example,
// toward(0.95, 1.0, 0.15) gives 1.0, not 1.1. The step must not be negative.
double toward(double v, double target, double step) {
    if (v < target) return std::min(v + step, target);
    return std::max(v - step, target);
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The row's value or the reader's own default.
double num(const eng::Dict& row, const char* key, double fallback) { return row.get_real(key, fallback); }
bool flag(const eng::Dict& row, const char* key) { return row.get_bool(key, false); }
glm::vec3 vec(const eng::Dict& row, const char* key, glm::vec3 fallback) { return row.get_vec3(key, fallback); }
std::string text(const eng::Dict& row, const char* key) { return row.get_text(key, ""); }

// The transform from `node`'s frame into `root`'s (root's own transform left out).
glm::mat4 frame_in(const eng::Node* node, const eng::Node* root) {
    // Climbs from node to root and puts each parent's transform on the left, so a point passes
    // through the innermost frame first. Nodes that are not Node3D add nothing. If root is not
    // among the ancestors, the climb goes on to the top of the tree.
    glm::mat4 m(1.0f);
    for (const eng::Node* n = node; n && n != root; n = n->parent())
        if (const auto* n3 = dynamic_cast<const eng::Node3D*>(n)) m = n3->transform() * m;
    return m;
}

// A bone's place in the model's own frame (the pose of the moment).
glm::vec3 bone_in_model(const eng::Skeleton& sk, int bone, const eng::Node* model) {
    // Column 3 of a bone's matrix is its origin with w = 1, so the product also applies the
    // translations between the skeleton and the model. The result changes with the pose, so
    // callers need the hold pose to be in place first.
    return glm::vec3(frame_in(&sk, model) * sk.bone_global_pose(bone)[3]);
}

// Extends lo/hi over the corners of every mesh's bounds below `node`.
void mesh_bounds(const eng::Node* node, const eng::Node* model, glm::vec3& lo, glm::vec3& hi) {
    // The caller must start lo very high and hi very low, so that the first corner replaces both.
    // If no mesh has bounds, they stay inverted, and _compute_placement tests for that.
    if (const auto* mi = dynamic_cast<const eng::MeshInstance3D*>(node); mi && mi->mesh) {
        const eng::Aabb b = mi->mesh->bounds();
        if (!b.empty()) {
            const glm::mat4 m = frame_in(node, model);
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i pick max or min on x, y and z: i = 5 gives max.x, min.y,
                // max.z. All eight corners are needed because a rotated box can reach its extremes
                // at any of them.
                const glm::vec3 p((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
                const glm::vec3 w = glm::vec3(m * glm::vec4(p, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        }
    }
    for (const eng::NodePtr& c : node->children()) mesh_bounds(c.get(), model, lo, hi);
}

// A right-handed frame whose third column is `forward` and whose second is
// as near `up` as it can be; false when forward is no direction.
bool frame_of(glm::vec3 forward, glm::vec3 up, glm::mat3& out) {
    if (glm::length(forward) < 1e-6f) return false;
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 right = glm::cross(up, f);
    // The cross product vanishes when up runs along forward. With up on the y axis that means a
    // vertical forward, and x is then square to it.
    if (glm::length(right) < 1e-6f) right = glm::vec3(1.0f, 0.0f, 0.0f);
    right = glm::normalize(right);
    // Since f and right are unit vectors at right angles, u leans toward up but is exactly square
    // to both. The transpose of the finished matrix is therefore its inverse, which
    // _compute_placement uses.
    const glm::vec3 u = glm::normalize(glm::cross(f, right));
    out = glm::mat3(right, u, f);
    return true;
}

// The flags are set on a duplicate, so the material that Build::mat returned keeps its own
// settings. Without the depth test these parts draw over walls the player stands close to.
Build::MaterialPtr overlay_mat(eng::Color c) {
    auto m = Build::mat(c)->duplicate();
    m->no_depth_test = true;
    m->cull_disabled = true;
    m->cast_shadow = false;
    return m;
}

}  // namespace

// --- the shared model cache ---------------------------------------------------------------

eng::NodePtr FPSPlayer::weapon_scene(const std::string& path) {
    if (path.empty()) return nullptr;
    // The loader keeps every file it read (and every file it could not), so a
    // path seen before reads nothing: each call is a fresh copy of the model.
    return Build::load_model(path);
}

// The returned copies are dropped at once. The call is made for the loader's store, so that a
// later weapon swap does not read the file during play.
void FPSPlayer::preload_weapon_models() {
    for (const eng::Dict& row : WeaponDB::LIST) weapon_scene(row.get_text("model", ""));
}

// Meshes named with one of the row's hide words, or drawn with a
// "background" material, are hidden; the others are drawn on both faces,
// depth-tested, and cast no shadow.
void FPSPlayer::_style_view_meshes(eng::Node* node, const eng::Array& hide) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(node); mi && mi->mesh) {
        const std::string name = lower(mi->name());
        bool hidden = false;
        for (const eng::Variant& w : hide) {
            const std::string word = lower(w.as_text());
            // The test for an empty word matters, because find("") matches at position 0 and would
            // hide every mesh.
            if (!word.empty() && name.find(word) != std::string::npos) hidden = true;
        }
        for (int s = 0; s < mi->mesh->surface_count() && !hidden; ++s)
            if (auto m = mi->mesh->surface_material(s); m && lower(m->name).find("background") != std::string::npos)
                hidden = true;
        if (hidden) {
            mi->hide();
        } else {
            for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                std::shared_ptr<eng::Material> m = mi->active_material(s);
                // The changes go onto a copy set as an override on this instance, so the mesh's
                // own material is left as it was. A surface without a material gets a fresh
                // default one, so it too receives the three flags.
                auto copy = m ? m->duplicate() : std::make_shared<eng::Material>();
                copy->no_depth_test = false;
                copy->cull_disabled = true;
                copy->cast_shadow = false;
                mi->set_surface_override_material(s, copy);
            }
        }
    }
    // The walk goes on below a hidden mesh as well, so its children are judged by their own names
    // and materials.
    for (const eng::NodePtr& c : node->children()) _style_view_meshes(c.get(), hide);
}

// --- building -----------------------------------------------------------------------------------

void FPSPlayer::_build_gun() {
    // Reads the selection from GameState, so equip_weapon must store the new id before it calls
    // this. An id that WeaponDB does not know falls back to the default row.
    GameState* gs = GameState::get();
    const std::string selected = gs ? gs->selected_weapon : std::string(WeaponDB::DEFAULT_ID);
    const eng::Dict& row = WeaponDB::has_weapon(selected) ? WeaponDB::get_weapon(selected) : WeaponDB::default_weapon();
    // The whole row is kept because the later steps (drawing, firing, reloading, placing) read
    // their timings, clips and flags from it.
    gun_weapon = row;
    gun = make_child<eng::Node3D>("Gun");
    gun->hide();

    gun_mag = int(num(row, "mag", 30));
    gun_ammo = gun_mag;
    gun_reserve = gun_reserve_max = int(num(row, "reserve", 120));
    const std::string id = text(row, "id");
    // Counts remembered by equip_weapon replace the full magazine and reserve. They are clamped to
    // the row's limits, so a remembered 40 with a magazine of 30 becomes 30.
    if (_ammo_memory.has(id)) {
        const eng::Dict mem = _ammo_memory.get_dict(id);
        gun_ammo = std::clamp(int(mem.get_int("ammo", gun_mag)), 0, gun_mag);
        gun_reserve = std::clamp(int(mem.get_int("reserve", gun_reserve_max)), 0, gun_reserve_max);
    }
    gun_damage = int(num(row, "damage", 12));
    gun_range = num(row, "range", 32.0);
    // A new weapon starts hidden and fully lowered. It comes into view through show_gun and
    // _start_draw.
    _gun_state = "hidden";
    _gun_state_t = 0.0;
    _gun_lower = 1.0;

    eng::NodePtr scene = weapon_scene(text(row, "model"));
    auto* model3d = dynamic_cast<eng::Node3D*>(scene.get());
    // Also true when the file loaded but its root is not a Node3D. In that case scene still owns
    // the node and frees it on return.
    if (!model3d) {
        // A melee weapon never turns into a rifle when its model is missing:
        // the knife gets a box blade (the fists' own arms come after), the
        // bare hands nothing but the fists.
        if (flag(row, "psx_arms")) {
            // Nothing is left to measure, so the gun counts as placed at once. Otherwise show_gun
            // would leave the draw pending with no frame countdown to release it.
            _gun_placed = true;
        } else if (flag(row, "melee")) {
            _build_box_blade();
            _build_fists();
        } else {
            _build_box_rifle();
        }
        return;
    }
    // Ownership passes from scene to the unique_ptr given to add_child. This has to wait until the
    // cast has succeeded, and leaving it out would give the node two owners.
    scene.release();
    _gun_model = gun->add_child(std::unique_ptr<eng::Node3D>(model3d));
    _style_view_meshes(_gun_model, row.get_array("hide_contains"));
    _gun_skeleton = _gun_model->find_child_of_type<eng::Skeleton>();
    _gun_anim = _gun_model->find_child_of_type<eng::AnimationPlayer>();
    auto* view_light = gun->make_child<eng::OmniLight3D>("ViewLight");
    view_light->color = eng::Color(0.92f, 0.94f, 1.0f, 1.0f);
    view_light->energy = 1.4f;
    view_light->range = 2.8f;
    view_light->set_position({0.28f, 0.18f, 0.1f});

    // The hold pose is set before the placement is measured, because the bones' positions depend
    // on it.
    _gun_hold_pose();
    _build_muzzle(false);
    if (!flag(row, "psx_arms")) _build_fists();
    // The placement is measured on the posed model once its pose has settled.
    _place_frames = 2;
}

void FPSPlayer::_build_muzzle(bool box_rifle) {
    eng::Node3D* holder = gun;
    // The default place in the gun's own frame, used when the row names no muzzle bone, the model
    // has no skeleton or no bone matches.
    glm::vec3 at(0.06f, -0.04f, -0.72f);
    const std::string bone = text(gun_weapon, "muzzle_bone");
    if (box_rifle) {
        holder = _box_holder;
        at = glm::vec3(0.0f, 0.008f, -0.66f);
    } else if (_gun_skeleton && !bone.empty()) {
        const int b = _gun_skeleton->find_bone_containing(bone);
        if (b >= 0) {
            // The muzzle hangs on the bone, so the flash, its light and the start of tracers
            // follow the animated barrel. The offset becomes zero because the bone itself marks
            // the spot.
            holder = _gun_skeleton->make_child<eng::BoneAttachment3D>("MuzzleBone", _gun_skeleton->bone_name(b));
            at = glm::vec3(0.0f);
        }
    }
    muzzle = holder->make_child<eng::Node3D>("Muzzle");
    muzzle->set_position(at);
    _muzzle_light = muzzle->make_child<eng::OmniLight3D>("MuzzleLight");
    _muzzle_light->color = eng::Color(1.0f, 0.78f, 0.4f, 1.0f);
    _muzzle_light->range = 6.0f;
    // The light exists from the start but stays dark. _view_models_step raises its energy while
    // _muzzle_t runs after a shot.
    _muzzle_light->energy = 0.0f;
    const float r = box_rifle ? 0.07f : 0.055f;
    auto* flash = muzzle->make_child<eng::MeshInstance3D>(
        "Flash", eng::PrimitiveMesh::sphere(r, 2.0f * r, Build::mat(eng::Color(1.0f, 0.82f, 0.45f, 0.9f), true, 3.0)));
    flash->hide();
    _muzzle_flash = flash;
}

// The rifle made of boxes, for when its model file cannot be had: drawn over
// the world, with a fill light of its own, held at the lower right of the view.
void FPSPlayer::_build_box_rifle() {
    _box_holder = gun->make_child<eng::Node3D>("BoxRifle");
    _box_holder->set_position({0.13f, -0.14f, -0.12f});
    const eng::Color metal(0.3f, 0.31f, 0.33f, 1), light(0.42f, 0.43f, 0.45f, 1), polymer(0.22f, 0.22f, 0.23f, 1),
        glove(0.34f, 0.3f, 0.26f, 1), skin(0.62f, 0.46f, 0.36f, 1);
    // One box of the rifle: size and position in the holder's frame, tilt about x and roll about z
    // in degrees. The barrel points along negative z, so parts with a more negative z lie farther
    // from the eye.
    struct Part {
        const char* name;
        glm::vec3 size, pos;
        eng::Color color;
        float tilt, roll;
    };
    const Part parts[] = {
        {"Receiver", {0.075f, 0.09f, 0.3f}, {0, 0, -0.06f}, metal, 0, 0},
        {"Handguard", {0.062f, 0.064f, 0.26f}, {0, 0.004f, -0.33f}, polymer, 0, 0},
        {"TopRail", {0.05f, 0.012f, 0.24f}, {0, 0.045f, -0.31f}, light, 0, 0},
        {"Barrel", {0.022f, 0.022f, 0.22f}, {0, 0.008f, -0.55f}, light, 0, 0},
        {"FrontSight", {0.02f, 0.05f, 0.02f}, {0, 0.05f, -0.4f}, metal, 0, 0},
        {"RearSight", {0.012f, 0.03f, 0.05f}, {0, 0.055f, -0.2f}, light, 0, 0},
        {"SideBlock", {0.03f, 0.03f, 0.08f}, {0.03f, 0.02f, -0.02f}, polymer, 0, 0},
        {"Magazine", {0.03f, 0.16f, 0.075f}, {0, -0.1f, -0.1f}, polymer, -12, 0},
        {"Grip", {0.032f, 0.12f, 0.055f}, {0, -0.085f, 0.1f}, polymer, 16, 0},
        {"Stock", {0.05f, 0.075f, 0.2f}, {0, -0.006f, 0.24f}, polymer, -2, 0},
        {"RightHand", {0.075f, 0.11f, 0.1f}, {0.012f, -0.1f, 0.11f}, glove, 18, 0},
        {"LeftHand", {0.09f, 0.075f, 0.15f}, {-0.01f, -0.055f, -0.33f}, glove, -8, -6},
        {"Wrist", {0.05f, 0.03f, 0.06f}, {0.03f, -0.145f, 0.115f}, skin, 0, 0},
    };
    for (const Part& p : parts) {
        auto* mi = _box_holder->make_child<eng::MeshInstance3D>(p.name, eng::PrimitiveMesh::box(p.size, overlay_mat(p.color)));
        mi->set_position(p.pos);
        mi->set_rotation_degrees({p.tilt, 0.0f, p.roll});
    }
    auto* fill = gun->make_child<eng::OmniLight3D>("FillLight");
    fill->color = eng::Color(0.95f, 0.9f, 0.85f, 1.0f);
    fill->energy = 0.85f;
    fill->range = 1.4f;
    fill->set_position({0.05f, 0.22f, -0.18f});
    // _box_holder must be set before this call, since the muzzle is attached to it.
    _build_muzzle(true);
    // The boxes are built at their final offsets, so no measuring frames are needed and show_gun
    // can draw the rifle right away.
    _gun_placed = true;
}

// A plain blade in a fist, for a melee weapon whose model file is missing.
void FPSPlayer::_build_box_blade() {
    // No muzzle is built for the blade. It is a melee weapon, and spawn_tracer returns early when
    // there is no muzzle.
    _box_holder = gun->make_child<eng::Node3D>("BoxBlade");
    _box_holder->set_position({0.1f, -0.12f, -0.24f});
    _box_holder->set_rotation_degrees({-20.0f, 12.0f, 0.0f});
    auto* grip = _box_holder->make_child<eng::MeshInstance3D>(
        "Grip", eng::PrimitiveMesh::box({0.05f, 0.06f, 0.1f}, overlay_mat(eng::Color(0.2f, 0.18f, 0.16f, 1))));
    grip->set_position({0.0f, 0.0f, 0.02f});
    auto* blade = _box_holder->make_child<eng::MeshInstance3D>(
        "Blade", eng::PrimitiveMesh::box({0.006f, 0.02f, 0.12f}, overlay_mat(eng::Color(0.75f, 0.76f, 0.78f, 1))));
    blade->set_position({0.0f, 0.01f, -0.09f});
    _gun_placed = true;
}

void FPSPlayer::_free_gun() {
    if (gun) {
        // equip_weapon builds the next Gun straight after this. Hiding and renaming the old root
        // first keeps the two from showing together or sharing a name while the old one waits to
        // be freed.
        gun->hide();
        gun->set_name("GunGone");
        gun->queue_free();
    }
    // All these pointers lead into the tree queued for freeing, so they are cleared together. The
    // other methods test them for null before use.
    gun = nullptr;
    muzzle = nullptr;
    _gun_model = nullptr;
    _gun_skeleton = nullptr;
    _gun_anim = nullptr;
    _muzzle_light = nullptr;
    _muzzle_flash = nullptr;
    _box_holder = nullptr;
    _gun_placed = false;
    // Clears a waiting draw and the frame countdown, so that neither carries over to the next
    // weapon. In equip_weapon this must therefore come before show_gun, which may set the pending
    // flag again.
    _draw_pending = false;
    _place_frames = -1;
    _gun_state = "hidden";
    _gun_state_t = 0.0;
    _gun_lower = 1.0;
    _melee_cd = 0.0;
    _melee_t = 0.0;
    _gun_clip_t = 0.0;
    _reload_t = 0.0;
}

// --- placement --------------------------------------------------------------------------

void FPSPlayer::_compute_placement() {
    // Uses the first rule that fits: the fixed offset for psx_arms, the plain direct_view, the
    // head bone, the line from receiver to tip, and last the centre of the mesh bounds.
    // Measurements leave out the model's own transform, so an earlier placement does not affect
    // them.
    if (!_gun_model) return;
    const eng::Dict& row = gun_weapon;
    eng::Node3D* m = _gun_model;
    const float scale = float(num(row, "scale", 0.62));
    const glm::vec3 target = vec(row, "target", {0.12f, -0.12f, -0.36f});
    // Turns the model's positive z to negative z, the direction in which the camera looks.
    const glm::quat half_turn = glm::angleAxis(PI, glm::vec3(0, 1, 0));
    auto set = [m](glm::quat q, float s, glm::vec3 p) {
        m->set_quaternion(q);
        m->set_scale(glm::vec3(s));
        m->set_position(p);
    };
    if (flag(row, "psx_arms")) {
        set(half_turn, float(num(row, "psx_scale", 0.22)), vec(row, "psx_offset", {0.0f, -0.68f, -0.22f}));
        return;
    }
    if (flag(row, "direct_view")) {
        set(glm::quat(1, 0, 0, 0), scale, target);
        return;
    }
    const eng::Skeleton* sk = _gun_skeleton;
    if (flag(row, "head_align") && sk) {
        int head = -1;
        // Takes the first bone whose name begins with "head" in lower case. If there is none, the
        // rules below get their turn.
        for (int b = 0; b < sk->bone_count() && head < 0; ++b)
            if (sk->bone_name(b).rfind("head", 0) == 0) head = b;
        if (head >= 0) {
            const glm::quat q =
                half_turn * glm::angleAxis(glm::radians(float(num(row, "view_roll", 0.0))), glm::vec3(0, 0, 1));
            // Moving the model by -(q * h) brings the head bone to the gun's origin, before
            // view_offset is added. With no roll, h = (0, 1.6, 0.1) turns to (0, 1.6, -0.1), so
            // the model goes to (0, -1.6, 0.1). The scale is 1 here and needs no factor.
            const glm::vec3 h = bone_in_model(*sk, head, m);
            set(q, 1.0f, -(q * h) + vec(row, "view_offset", glm::vec3(0.0f)));
            return;
        }
    }
    if (sk) {
        const int recv = sk->find_bone_containing(text(row, "receiver_bone"));
        const int tip = sk->find_bone_containing(text(row, "tip_bone"));
        glm::mat3 barrel, aim;
        if (recv >= 0 && tip >= 0) {
            const glm::vec3 r = bone_in_model(*sk, recv, m), t = bone_in_model(*sk, tip, m);
            const glm::vec3 f = t - r;
            glm::vec3 up(0.0f, 1.0f, 0.0f);
            const int upb = sk->find_bone_containing(text(row, "up_bone"));
            if (upb >= 0 && glm::length(f) > 1e-6f) {
                const glm::vec3 fn = glm::normalize(f);
                glm::vec3 u = bone_in_model(*sk, upb, m) - r;
                // Removes the part of u that lies along the barrel and keeps what is square to it.
                // If under 0.001 is left, the bone lies on the barrel line and tells nothing about
                // roll, so the y axis stays as up.
                u -= fn * glm::dot(u, fn);
                if (glm::length(u) > 0.001f) up = glm::normalize(u);
            }
            // A row that names no aim direction (or bones that coincide)
            // gives no frame to turn by: the box centre places the model.
            if (frame_of(f, up, barrel) && frame_of(vec(row, "aim", {0.02f, 0.45f, -0.89f}), {0, 1, 0}, aim)) {
                // transpose(barrel) undoes the barrel's frame and aim then applies the wanted one,
                // so the product turns the first onto the second. Subtracting the turned and
                // scaled receiver point puts the receiver exactly on target: with no turn, scale
                // 0.62 and r = (0, 1, 0), the model moves 0.62 below it.
                const glm::quat q = glm::normalize(glm::quat_cast(aim * glm::transpose(barrel)));
                set(q, scale, target - q * (r * scale));
                return;
            }
        }
    }
    // The bounds start inverted, so hi.x below lo.x means no mesh was found. The centre is then
    // zero and the model's origin lands on target.
    glm::vec3 lo(1e30f), hi(-1e30f);
    mesh_bounds(m, m, lo, hi);
    const glm::vec3 centre = hi.x >= lo.x ? (lo + hi) * 0.5f : glm::vec3(0.0f);
    set(glm::quat(1, 0, 0, 0), scale, target - centre * scale);
}

// --- clips ------------------------------------------------------------------------------------

eng::Animation* FPSPlayer::_gun_clip(const std::string& name) const {
    // Null covers a gun without an animation player and a row that names no clip. The callers test
    // for it, so a weapon without clips still runs through its timed states.
    if (!_gun_anim || name.empty()) return nullptr;
    return _gun_anim->get_animation(name);
}

void FPSPlayer::_play_timed(const std::string& name, double seconds, double end_ratio) {
    eng::Animation* clip = _gun_clip(name);
    if (!clip) {
        // Ends the countdown of an earlier clip, so the hold pose is not set again in the middle
        // of this action.
        _gun_clip_t = 0.0;
        return;
    }
    const double len = clip->length * std::clamp(end_ratio, 0.01, 1.0);
    _gun_anim->play(name);
    // The speed fits the wanted part of the clip into the given time: a clip of 1.2 s over 0.5 s
    // runs at 2.4. With an end_ratio of 0.5 it runs at 1.2 and is halfway through when the time is
    // up. The floors prevent division by zero and a standstill.
    _gun_anim->set_speed_scale(float(std::max(0.1, len / std::max(seconds, 0.05))));
    _gun_clip_t = seconds;
}

void FPSPlayer::_play_ranged(const std::string& name, double start, double end, double seconds) {
    eng::Animation* clip = _gun_clip(name);
    if (!clip) {
        _gun_clip_t = 0.0;
        return;
    }
    // start and end are seconds within the clip: 1.0 to 1.6 played over 0.3 s runs at speed 2.
    // Nothing here stops the clip at end; _view_models_step does so by restoring the hold pose
    // when _gun_clip_t runs out.
    const double span = std::max(0.01, end - start);
    _gun_anim->play(name);
    _gun_anim->seek(start);
    _gun_anim->set_speed_scale(float(std::max(0.1, span / std::max(seconds, 0.05))));
    _gun_clip_t = seconds;
}

void FPSPlayer::_gun_hold_pose() {
    const std::string name = text(gun_weapon, "hold_clip");
    eng::Animation* clip = _gun_clip(name);
    if (!clip) return;
    const double ratio = num(gun_weapon, "hold_ratio", 1.0);
    // A looping hold keeps moving from its start point, while any other hold is frozen at one
    // moment of the clip by a speed of zero. With the default ratio of 1.0 that moment is the
    // clip's end.
    if (flag(gun_weapon, "loop_hold")) {
        clip->loop = true;
        _gun_anim->play(name);
        _gun_anim->seek(std::clamp(ratio, 0.0, 1.0) * clip->length);
        _gun_anim->set_speed_scale(float(num(gun_weapon, "loop_speed", 1.0)));
        return;
    }
    _gun_anim->play(name);
    _gun_anim->seek(std::clamp(ratio, 0.01, 1.0) * clip->length);
    _gun_anim->set_speed_scale(0.0f);
}

// --- states -------------------------------------------------------------------------------------

void FPSPlayer::_start_draw() {
    _draw_pending = false;
    _gun_state = "drawing";
    _gun_state_t = 0.0;
    // Starts fully lowered. _gun_states_step then raises the weapon as the draw time passes.
    _gun_lower = 1.0;
    if (gun) gun->show();
    const double draw_time = num(gun_weapon, "draw_time", 0.55);
    const double ds = num(gun_weapon, "draw_start", -1.0), de = num(gun_weapon, "draw_end", -1.0);
    const std::string clip = text(gun_weapon, "draw_clip");
    // The default of -1 for both ends means that the row gives no range, and the clip is then
    // played from its beginning.
    if (ds >= 0.0 && de > ds) _play_ranged(clip, ds, de, draw_time);
    else _play_timed(clip, draw_time, num(gun_weapon, "draw_ratio", 1.0));
    // The gun has just become visible, so it is put at its lowered place now and does not appear
    // for a frame where it was last left.
    _place_gun_root();
    if (HUD* hud = HUD::get()) {
        hud->set_gun_ui(true);
        hud->set_ammo(gun_ammo, gun_reserve);
    }
    _refresh_held_item();
}

void FPSPlayer::_start_holster() {
    set_aiming(false);
    // The gun stays visible in this state. _gun_states_step hides it and brings back the fists
    // once holster_time is over.
    _gun_state = "holstering";
    _gun_state_t = 0.0;
    // A reload cut short by the holster fills nothing.
    _reload_t = 0.0;
    _play_timed(text(gun_weapon, "holster_clip"), num(gun_weapon, "holster_time", 0.5), 1.0);
    if (HUD* hud = HUD::get()) hud->set_gun_ui(false);
}

void FPSPlayer::show_gun(bool v) {
    if (v) {
        _hide_fists();
        gun_damage = int(num(gun_weapon, "damage", 12));
        gun_range = num(gun_weapon, "range", 32.0);
        // "holstering" is not in this list, so a call during a holster turns it round and starts a
        // new draw.
        if (!gun || _gun_state == "drawing" || _gun_state == "ready") return;
        // The model has not been measured yet, so the draw is only noted. _placement_frame starts
        // it once the placement is known.
        if (!_gun_placed) {
            _draw_pending = true;
            return;
        }
        _start_draw();
        return;
    }
    // Cancels a draw still waiting for placement, which would otherwise bring the weapon out after
    // it was put away.
    _draw_pending = false;
    set_aiming(false);
    if (!gun || _gun_state == "hidden" || _gun_state == "holstering") return;
    _start_holster();
}

bool FPSPlayer::is_gun_out() const {
    // A weapon being holstered is still visible but no longer counts as out, so it cannot be
    // aimed.
    return gun && gun->visible() && (_gun_state == "drawing" || _gun_state == "ready");
}

bool FPSPlayer::is_melee() const { return is_fist_out() || flag(gun_weapon, "melee"); }

void FPSPlayer::_gun_states_step(double dt) {
    if (_gun_state == "hidden") {
        _gun_lower = 1.0;
    } else if (_gun_state == "drawing") {
        const double draw_time = num(gun_weapon, "draw_time", 0.55);
        _gun_state_t += dt;
        // The weapon is fully up after 85 percent of the draw time, so it rests briefly before it
        // is ready. With 0.55 s that is after about 0.47 s.
        _gun_lower = std::clamp(1.0 - _gun_state_t / std::max(0.85 * draw_time, 0.05), 0.0, 1.0);
        // The small tolerance keeps rounding in the summed steps from delaying the change by a
        // whole step.
        if (_gun_state_t >= draw_time - 1e-9) {
            _gun_state = "ready";
            _gun_lower = 0.0;
        }
    } else if (_gun_state == "holstering") {
        const double holster_time = num(gun_weapon, "holster_time", 0.5);
        _gun_state_t += dt;
        // The lowering ends at 80 percent of the holster time, 0.4 s out of 0.5, so the weapon is
        // down before it is hidden.
        _gun_lower = std::clamp(_gun_state_t / std::max(0.8 * holster_time, 0.05), 0.0, 1.0);
        if (_gun_state_t >= holster_time - 1e-9) {
            _gun_state = "hidden";
            _gun_lower = 1.0;
            gun->hide();
            _show_fists();
            if (HUD* hud = HUD::get()) hud->set_ammo(0, 0);
            _refresh_held_item();
        }
    }
}

// --- fire, reload, aim ------------------------------------------------------------------------

bool FPSPlayer::fire() {
    // Returns true only when a blow or a shot really took place. Fists come first, then the weapon
    // must be visible, in the "ready" state and not reloading.
    if (is_fist_out()) return _punch();
    if (!gun || !gun->visible() || _gun_state != "ready" || is_reloading()) return false;
    const eng::Dict& row = gun_weapon;
    if (flag(row, "melee")) {
        if (_melee_cd > 0.0) return false;
        const eng::Array clips = row.get_array("attack_clips");
        if (!clips.empty()) {
            // The index keeps counting and the remainder picks the clip, so blows go through the
            // list in turn: with three clips, index 4 plays the second one.
            const std::string clip = clips[size_t(_attack_idx % int(clips.size()))].as_text();
            ++_attack_idx;
            // The cooldown outlasts the 0.34 s clip, so one blow is over before the next can
            // start.
            _melee_cd = 0.38;
            _melee_t = 0.34;
            _play_timed(clip, 0.34, 1.0);
            AudioDirector::sfx("flip", -3.0, eng::randf_range(0.9, 1.05));
            shake(0.02f, 0.12f);
            return true;
        }
        _melee_cd = 0.55;
        _melee_t = 0.28;
        const double as = num(row, "attack_start", -1.0), ae = num(row, "attack_end", -1.0);
        // A row without attack clips can mark a stretch of its hold clip as the blow. Without that
        // stretch the blow is shown only by the swing in _place_gun_root.
        if (as >= 0.0 && ae > as) {
            _melee_t = std::max(0.2, num(row, "attack_time", 0.35));
            _play_ranged(text(row, "hold_clip"), as, ae, _melee_t);
        }
        AudioDirector::sfx("flip", -2.0, eng::randf_range(0.95, 1.08));
        shake(0.018f, 0.12f);
        return true;
    }
    // An empty magazine only refuses the shot. No reload is started here.
    if (gun_ammo <= 0) return false;
    --gun_ammo;
    // Sets the kick and the flash time to their full values. _view_models_step lets both run down.
    _gun_recoil = 1.0;
    _muzzle_t = 0.055;
    AudioDirector::sfx("shot", 0.0, eng::randf_range(0.95, 1.05));
    shake(0.012f, 0.12f);
    return true;
}

bool FPSPlayer::reload() {
    if (is_melee() || !gun || !gun->visible() || _gun_state != "ready" || is_reloading()) return false;
    if (gun_ammo >= gun_mag || gun_reserve <= 0) return false;
    // Only the timer starts here. The rounds move when it runs out in _view_models_step, so an
    // interrupted reload changes no counts.
    _reload_t = num(gun_weapon, "reload_time", 1.25);
    _play_timed(text(gun_weapon, "reload_clip"), _reload_t, 1.0);
    AudioDirector::sfx("reload", -2.0, 1.0);
    return true;
}

// Adds to the reserve, not the magazine. With 110 of 120 in reserve, adding 30 gives 120 and the
// rest is lost.
void FPSPlayer::add_ammo(int n) { gun_reserve = std::clamp(gun_reserve + n, 0, gun_reserve_max); }

void FPSPlayer::set_aiming(bool v) {
    const GameState* gs = GameState::get();
    // A request that cannot be met becomes false instead of being ignored, so it also ends an aim
    // that is already on.
    if (v && (!gun || !is_gun_out() || is_2d || (gs && gs->is_2d) || !controlled)) v = false;
    // Without this check, repeated calls with the same value would play the click each time.
    if (v == aiming) return;
    aiming = v;
    if (HUD* hud = HUD::get()) hud->set_aiming_ui(v);
    AudioDirector::sfx("click", -15.0, 0.8);
}

// --- swapping ---------------------------------------------------------------------------------

void FPSPlayer::equip_weapon(const std::string& id) {
    if (!WeaponDB::has_weapon(id)) return;
    const std::string held = text(gun_weapon, "id");
    // The counts must be saved before _build_gun overwrites them and gun_weapon. Melee weapons
    // have no rounds worth keeping.
    if (!held.empty() && !flag(gun_weapon, "melee"))
        _ammo_memory.set(held, eng::Dict{{"ammo", gun_ammo}, {"reserve", gun_reserve}});
    if (GameState* gs = GameState::get()) {
        gs->selected_weapon = id;
        // rifle_id follows only weapons that are not melee, so it still names the last gun while a
        // knife is selected.
        if (!WeaponDB::get_weapon(id).get_bool("melee", false)) gs->rifle_id = id;
    }
    _free_gun();
    _build_gun();
    // A loaded model is not placed yet, so this only marks the draw as pending. A box weapon is
    // already placed and is drawn at once.
    show_gun(true);
    if (HUD* hud = HUD::get()) hud->refresh_items();
}

// --- tracers ----------------------------------------------------------------------------------

void FPSPlayer::spawn_tracer(glm::vec3 target) {
    if (!muzzle || !gun || !gun->visible()) return;
    const glm::vec3 from = muzzle->global_position();
    const float dist = glm::length(target - from);
    // Skips very short lines, which also keeps the division by dist below away from zero.
    if (dist < 0.2f) return;
    // On the level, not the player: a tracer stays where it was fired.
    eng::Node* where = parent();
    if (!where) return;
    auto* tracer = where->make_child<eng::MeshInstance3D>(
        "Tracer", eng::PrimitiveMesh::cylinder(0.012f, 0.012f, dist, Build::mat(eng::Color(1.0f, 0.9f, 0.6f, 0.85f), true, 2.4), 6));
    // The cylinder stands along its own y: turn y onto the line.
    const glm::vec3 dir = (target - from) / dist;
    // Any direction square to the line will do as the cylinder's x axis. When the line runs along
    // z the first product vanishes, so x is tried instead.
    glm::vec3 side = glm::cross(dir, glm::vec3(0, 0, 1));
    if (glm::length(side) < 1e-4f) side = glm::cross(dir, glm::vec3(1, 0, 0));
    side = glm::normalize(side);
    // The order side, then dir gives a right-handed frame, so the transform turns the cylinder
    // without mirroring it.
    const glm::vec3 third = glm::cross(side, dir);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(side, 0.0f);
    m[1] = glm::vec4(dir, 0.0f);
    m[2] = glm::vec4(third, 0.0f);
    // The cylinder is centred on its origin, so it goes to the middle of the line. From z = 0 to z
    // = -10, its centre is at z = -5.
    m[3] = glm::vec4((from + target) * 0.5f, 1.0f);
    tracer->set_global_transform(m);
    // The reference is weak because the level owns the tracer and may free it before its time is
    // up.
    _tracers.push_back({eng::Weak<eng::Node3D>(tracer), 0.0});
}

// --- the per-step update ----------------------------------------------------------------------

void FPSPlayer::_place_gun_root() {
    if (!gun || !camera) return;
    const double p = _bob, w = _walk, r = _run_lean, a = _aim_k;
    // Aiming steadies the sway: at full aim only 35 percent of it is left.
    const double s = 1.0 - 0.65 * a;
    // The part scaled by w comes from walking and vanishes at rest. The slower second term
    // remains, so the weapon still drifts a little while the player stands.
    const double sx = (0.013 * w * std::cos(p) + 0.0025 * std::sin(0.5 * p)) * s;
    const double sy = (0.008 * w * std::sin(p) + 0.0015 * std::sin(0.37 * p)) * s;
    const double low = 0.46 * _gun_lower;
    const double dip = 0.03 * _air_k + 0.035 * _land_k;
    // Rises and falls once during a blow of 0.28 s: 0 at the start, 1 when 0.14 s are left and 0
    // at the end.
    const double slash = _melee_t > 0.0 ? std::sin((1.0 - _melee_t / 0.28) * glm::pi<double>()) : 0.0;
    const glm::vec3 ads = vec(gun_weapon, "ads_offset", {-0.07f, 0.0f, 0.03f});
    // Angles are in degrees, and a positive tilt raises the muzzle. At rest the tilt is 2; a fresh
    // shot adds 4.5, and a fully lowered weapon adds 18 * 0.46, about 8.3.
    const double tilt = 2.0 + 4.5 * _gun_recoil - 10.0 * r - 55.0 * dip + 18.0 * low;
    const double turn = -3.0 + 62.0 * sx;
    const double roll = 3.0 * _gun_recoil + 6.0 * r - 24.0 * sx - 26.0 * slash;
    const glm::vec3 pos(float(sx + ads.x * a + 0.02 * r + 0.035 * slash),
                        float(sy + ads.y * a - 0.018 * _gun_recoil - 0.055 * r - dip - low - 0.02 * slash),
                        float(ads.z * a + 0.055 * _gun_recoil + 0.03 * r + 0.12 * low));
    // The rightmost factor acts first: roll about the barrel, then tilt, then turn. Another order
    // would mix the angles.
    const glm::quat q = glm::angleAxis(glm::radians(float(turn)), glm::vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(float(tilt)), glm::vec3(1, 0, 0)) *
                        glm::angleAxis(glm::radians(float(roll)), glm::vec3(0, 0, 1));
    const glm::mat4 offset = glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(q);
    // The offset is in the camera's frame, and setting the global transform makes the weapon
    // follow the view whatever its parent's transform is. It has to be set again as the camera
    // moves.
    gun->set_global_transform(camera->global_transform() * offset);
}

void FPSPlayer::_view_models_step(double dt) {
    // 1. The fists.
    _fists_step(dt);

    // 2. Aim, melee timers, the looping hold's speed, the field of view.
    _aim_k = toward(_aim_k, aiming ? 1.0 : 0.0, 9.0 * dt);
    // The melee timers run outside the visibility check below, so they also count down while the
    // weapon is hidden.
    _melee_cd = std::max(0.0, _melee_cd - dt);
    _melee_t = std::max(0.0, _melee_t - dt);
    // A draw or a blow keeps the speed fitted to it until its clip time is
    // up; only the resting loop runs at the loop speed.
    if (_gun_anim && flag(gun_weapon, "loop_hold") && _melee_t <= 0.0 && _gun_clip_t <= 0.0)
        _gun_anim->set_speed_scale(float(num(gun_weapon, "loop_speed", 1.0)));
    // Blends from the base view to the aimed one: with base_fov 75 and ads_fov 58, half aim gives
    // 66.5.
    if (camera && !is_2d) camera->fov = float(base_fov + (num(gun_weapon, "ads_fov", 58.0) - base_fov) * _aim_k);

    // 3. While the weapon is in view.
    if (gun && gun->visible()) {
        _muzzle_t = std::max(0.0, _muzzle_t - dt);
        if (_muzzle_light) _muzzle_light->energy = _muzzle_t > 0.0 ? 4.0f : 0.0f;
        if (_muzzle_flash) {
            _muzzle_flash->set_visible(_muzzle_t > 0.0);
            if (_muzzle_t > 0.0) _muzzle_flash->rotate_object_local({0.0f, 0.0f, 1.0f}, float(40.0 * dt));
        }
        // A full kick dies away in about 0.18 s.
        _gun_recoil = std::max(0.0, _gun_recoil - 5.5 * dt);
        if (_reload_t > 0.0) {
            _reload_t -= dt;
            if (_reload_t <= 1e-9) {
                _reload_t = 0.0;
                // Moves only what fits and what is there. With 12 of 30 in the magazine and 10 in
                // reserve, 10 move, leaving 22 and 0.
                const int moved = std::min(gun_mag - gun_ammo, gun_reserve);
                gun_ammo += moved;
                gun_reserve -= moved;
                if (HUD* hud = HUD::get()) {
                    hud->set_ammo(gun_ammo, gun_reserve);
                    hud->refresh_items();
                }
            }
        }
        if (_gun_clip_t > 0.0) {
            _gun_clip_t -= dt;
            if (_gun_clip_t <= 1e-9) {
                _gun_clip_t = 0.0;
                // During a holster the hold pose would bring the weapon back up in its clip, so
                // the last pose stays until the gun is hidden.
                if (_gun_state != "holstering") _gun_hold_pose();
            }
        }
        _gun_states_step(dt);
        // Visibility is tested again because _gun_states_step may just have hidden the gun.
        if (gun->visible()) _place_gun_root();
    }

    // 5. Tracers: at most one goes per step.
    for (size_t i = 0; i < _tracers.size(); ++i) {
        Tracer& tr = _tracers[i];
        tr.t += dt;
        // A tracer lives for 0.06 s. An entry whose node is already gone is removed too, without
        // touching the node.
        if (tr.t >= 0.06 || !tr.node.get()) {
            if (eng::Node3D* n = tr.node.get()) n->queue_free();
            _tracers.erase(_tracers.begin() + long(i));
            // The loop must end here, because after the erase tr and i no longer refer to the
            // entry they were taken for.
            break;
        }
    }
}

// Frames after a build: the placement is measured on the settled hold pose.
void FPSPlayer::_placement_frame() {
    // A negative count means that no measurement is waiting. From the 2 set by _build_gun, the
    // first call only counts down to 1 and the second one measures.
    if (_place_frames < 0) return;
    if (--_place_frames > 0) return;
    _place_frames = -1;
    _compute_placement();
    _gun_placed = true;
    // Runs after the placement is set, so a weapon requested early first appears in its proper
    // place.
    if (_draw_pending) _start_draw();
}
