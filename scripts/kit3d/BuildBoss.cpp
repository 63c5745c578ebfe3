// The boss of the last chapter with the wolf's shadow behind it and its
// roses, and the lantern monster: each an imported model with its clips
// when the file is there, else a figure of primitives.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/model/Skeleton.h"
#include "engine/model/SkinnedMeshInstance3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scripts/kit3d/Build.h"
#include "scripts/kit3d/ModelAnim.h"
#include "scripts/kit3d/RigAnim.h"

using eng::Color;
using glm::vec3;

namespace {

const float PI = glm::pi<float>();

// Makes a node under the parent and returns a plain pointer to it, as the parent takes ownership.
// A null parent gives null, so a caller tests the result once and stops before it builds anything.
// The angle comes in degrees and is turned into radians for set_yaw.
eng::Node3D* holder(eng::Node* parent, const char* name, vec3 pos, double rot_y_deg = 0.0) {
    if (!parent) return nullptr;
    auto n = std::make_unique<eng::Node3D>(name);
    n->set_position(pos);
    if (rot_y_deg != 0.0) n->set_yaw(float(rot_y_deg * glm::pi<double>() / 180.0));
    return parent->add_child(std::move(n));
}

// Walks the subtree depth first and stops at the first hit. A skinned instance counts when it has
// a skin; a plain mesh instance counts when its "skinned" mark is truthy. n must not be null,
// since its children are read without a test.
bool has_skinned_mesh(const eng::Node* n) {
    if (const auto* s = dynamic_cast<const eng::SkinnedMeshInstance3D*>(n); s && s->skin) return true;
    if (dynamic_cast<const eng::MeshInstance3D*>(n) && n->get_meta("skinned").truthy()) return true;
    for (const eng::NodePtr& c : n->children())
        if (has_skinned_mesh(c.get())) return true;
    return false;
}

}  // namespace

// Sizes and offsets are multiples of r, so one number scales the whole flower. The outer five sit
// 72 degrees apart, about 0.86r from the middle; with radius 0.42r they sink into the core of
// radius r, which holds the flower together.
void Build::_rose(eng::Node* parent, Color color, vec3 pos, float r) {
    sphere(parent, r, pos, color);
    sphere(parent, 0.66f * r, pos + vec3(0, 0.5f * r, 0.2f * r), color.lightened(0.16f));
    sphere(parent, 0.4f * r, pos + vec3(0, 0.8f * r, 0), color.darkened(0.25f));
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * PI * float(i) / 5.0f;
        sphere(parent, 0.42f * r, pos + vec3(0.85f * r * std::cos(a), -0.15f * r, 0.85f * r * std::sin(a)),
               color.darkened(0.12f));
    }
}

// Seven roses ring the point "at" on an ellipse of 0.1 by 0.07, and the sine lifts them by 0.02 to
// 0.08 so that they don't lie flat. The stems run to one shared point 0.3 lower, where the last
// box sits round them.
void Build::_bouquet(eng::Node* parent, Color rose_color, vec3 at) {
    const Color stem(0.16f, 0.3f, 0.14f);
    for (int i = 0; i < 7; ++i) {
        const float a = 2.0f * PI * float(i) / 7.0f;
        const vec3 p = at + vec3(0.1f * std::cos(a), 0.05f + 0.03f * std::sin(2.1f * float(i)), 0.07f * std::sin(a));
        _rose(parent, rose_color, p, 0.05f);
        _seg(parent, p + vec3(0, -0.05f, 0), at + vec3(0.02f, -0.3f, 0.02f), 0.012f, stem, 4);
    }
    box(parent, vec3(0.05f, 0.16f, 0.05f), at + vec3(0.02f, -0.34f, 0.02f), Color(0.72f, 0.68f, 0.6f));
}

eng::Node3D* Build::_wolf_shadow(eng::Node* parent, Color dark) {
    // The offsets are in the parent's frame, where the boss faces +z: the wolf stands behind and
    // to one side, turned by 24 degrees. The pieces below are placed in the wolf's own frame, so
    // moving this node moves the whole shape.
    eng::Node3D* w = holder(parent, "WolfShadow", vec3(0.62f, 0, -0.95f), -24.0);
    if (!w) return nullptr;
    _ell(w, 0.46f, vec3(0, 1.62f, 0), dark, vec3(0.72f, 0.92f, 1.25f));
    _ell(w, 0.3f, vec3(0.02f, 2.12f, 0.3f), dark, vec3(0.9f, 0.85f, 1.0f));
    _seg(w, vec3(0.02f, 2.14f, 0.44f), vec3(0.02f, 2.02f, 0.82f), 0.11f, dark, 6);
    sphere(w, 0.05f, vec3(0.02f, 2.0f, 0.86f), Color(0.02f, 0.02f, 0.025f));
    for (float s : {-1.0f, 1.0f}) {
        _seg(w, vec3(0.16f * s, 2.3f, 0.28f), vec3(0.3f * s, 2.72f, 0.1f), 0.05f, dark, 5);
        _seg(w, vec3(0.3f * s, 2.72f, 0.1f), vec3(0.16f * s, 2.92f, -0.06f), 0.032f, dark, 5);
        _ell(w, 0.05f, vec3(0.09f * s, 2.18f, 0.42f), Color(0.02f, 0.015f, 0.02f), vec3(1.2f, 0.8f, 0.6f));
        sphere(w, 0.03f, vec3(0.1f * s, 2.19f, 0.47f), Color(1.0f, 0.16f, 0.12f), 3.2)->set_name("Eye");
    }
    for (int i = 0; i < 6; ++i) {
        // t runs from 0 to 1 along the back. The first spike is 0.24 tall at y 2.5 and tilts -22
        // degrees; the last is 0.16 tall at y 2.0 and tilts 8.
        const float t = float(i) / 5.0f;
        eng::MeshInstance3D* spike = box(w, vec3(0.03f, 0.24f - 0.08f * t, 0.1f),
                                         vec3(0, 2.0f + 0.5f * (1 - t), -0.2f - 0.75f * t), dark.lightened(0.05f));
        spike->set_rotation_degrees(vec3(-22.0f + 30.0f * t, 0, 0));
    }
    for (float s : {-1.0f, 1.0f})
        for (float z0 : {0.34f, -0.42f}) {
            // Two sides by two depths make four legs. The lower piece starts where the upper one
            // ends, so the knee point is written twice and must stay equal.
            const float x0 = 0.26f * s;
            _seg(w, vec3(x0, 1.5f, z0), vec3(x0 + 0.05f * s, 0.9f, z0 + 0.06f), 0.075f, dark, 5);
            _seg(w, vec3(x0 + 0.05f * s, 0.9f, z0 + 0.06f), vec3(x0 + 0.05f * s, 0.12f, z0 - 0.04f), 0.055f, dark, 5);
            for (int c = 0; c < 3; ++c)
                box(w, vec3(0.022f, 0.12f, 0.03f), vec3(x0 + 0.05f * s + 0.035f * float(c - 1), 0.05f, z0 + 0.1f),
                    Color(0.75f, 0.72f, 0.65f));
        }
    for (int i = 0; i < 5; ++i) {
        const float u = float(i) / 4.0f;
        sphere(w, 0.11f - 0.05f * u, vec3(-0.1f, 1.85f - 0.5f * u, -0.62f - 0.5f * u), dark);
    }
    return w;
}

void Build::_boss_fur_figure(eng::Node3D* root) {
    if (!root) return;
    const Color fur(0.9f, 0.89f, 0.86f), dim(0.76f, 0.75f, 0.73f), rose(0.52f, 0.04f, 0.1f);
    const Color face(0.95f, 0.95f, 0.93f);
    for (float s : {-1.0f, 1.0f}) {
        const float hx = 0.11f * s;
        _seg(root, vec3(hx, 0.95f, 0), vec3(hx + 0.02f, 0.5f, 0.02f), 0.085f, Color(0.42f, 0.42f, 0.44f), 6);
        _seg(root, vec3(hx + 0.02f, 0.5f, 0.02f), vec3(hx + 0.02f, 0.1f, 0), 0.065f, Color(0.4f, 0.4f, 0.42f), 6);
        box(root, vec3(0.13f, 0.09f, 0.28f), vec3(hx + 0.02f, 0.05f, 0.05f), Color(0.82f, 0.81f, 0.78f));
    }
    auto* coat = root->make_child<eng::MeshInstance3D>(
        "Coat", eng::PrimitiveMesh::cylinder(0.3f, 0.46f, 1.15f, mat(fur, false, 0.16), 12, 2));
    coat->set_position(vec3(0, 1.06f, 0));
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * PI * float(i) / 12.0f;
        sphere(root, 0.085f, vec3(0.42f * std::cos(a), 0.52f, 0.34f * std::sin(a)), fur, 0.16);
    }
    box(root, vec3(0.05f, 0.5f, 0.03f), vec3(0, 1.28f, 0.3f), dim);
    _ell(root, 0.3f, vec3(0, 1.5f, 0.02f), fur, vec3(1.15f, 0.82f, 0.78f), 0.16);
    for (float s : {-1.0f, 1.0f}) {
        const float sx = 0.24f * s;
        // The arm pieces share an elbow point and bring the hands together near (0, 1.23, 0.33).
        // boss_jiyuan puts the bouquet at (-0.02, 1.3, 0.34) to match, so move the two together.
        _seg(root, vec3(sx, 1.62f, 0), vec3(sx + 0.05f * s, 1.34f, 0.14f), 0.075f, fur, 6);
        _seg(root, vec3(sx + 0.05f * s, 1.34f, 0.14f), vec3(0.07f * s, 1.24f, 0.3f), 0.062f, fur, 6);
        _ell(root, 0.075f, vec3(0.05f * s, 1.23f, 0.33f), Color(0.93f, 0.92f, 0.9f), vec3(1.0f, 0.8f, 1.1f));
    }
    _ell(root, 0.13f, vec3(0, 1.92f, -0.01f), face, vec3(0.95f, 1.05f, 1.0f));
    _seg(root, vec3(0, 1.9f, 0.05f), vec3(0, 1.855f, 0.23f), 0.055f, face, 6);
    sphere(root, 0.032f, vec3(0, 1.865f, 0.255f), Color(0.04f, 0.03f, 0.04f));
    box(root, vec3(0.05f, 0.012f, 0.02f), vec3(0, 1.815f, 0.2f), Color(0.08f, 0.05f, 0.06f));
    for (float s : {-1.0f, 1.0f}) {
        _ell(root, 0.042f, vec3(0.062f * s, 1.945f, 0.098f), Color(0.03f, 0.02f, 0.03f), vec3(1.1f, 0.85f, 0.6f));
        sphere(root, 0.012f, vec3(0.062f * s, 1.95f, 0.122f), Color(0.85f, 0.1f, 0.1f), 2.2)->set_name("Eye");
    }
    for (int i = 0; i < 10; ++i) {
        // Ten balls leave nine gaps, so dividing by 9 makes b reach both 0 and PI: an arc from one
        // side over the top to the other. The balls shrink from 0.135 at the ends to about 0.087
        // near the top.
        const float b = PI * float(i) / 9.0f;
        sphere(root, 0.11f + 0.025f * std::cos(2.0f * b), vec3(0.15f * std::cos(b), 2.02f + 0.06f * std::sin(b), -0.01f),
               fur, 0.2);
    }
    for (int i = 0; i < 14; ++i) {
        const float c = 2.0f * PI * float(i) / 14.0f;
        const float r = 0.155f + 0.02f * std::cos(3.0f * c);
        sphere(root, 0.075f, vec3(r * std::cos(c), 1.96f - 0.02f * std::sin(2.0f * c), 0.9f * r * std::sin(c) - 0.01f),
               dim.lightened(0.06f), 0.14);
    }
    for (float s : {-1.0f, 1.0f})
        for (int j = 0; j < 4; ++j)
            sphere(root, 0.1f - 0.012f * float(j), vec3(0.15f * s, 1.86f - 0.13f * float(j), -0.02f + 0.02f * float(j)),
                   fur, 0.18);
    for (float s : {-1.0f, 1.0f}) _rose(root, rose, vec3(0.145f * s, 2.0f, 0.06f), 0.055f);
}

// Tries the imported model in three ways: with its own clips, then with a RigAnim on a skinned
// mesh, then by cutting a static mesh into swinging parts. True means the model stays under root;
// false means nothing of it is left there and the caller has to build the primitive figure.
bool Build::_attach_boss_mesh(eng::Node3D* root) {
    eng::Node3D* model = fit_model(root, BOSS_MODEL_PATH, BOSS_HEIGHT);
    if (!model) return false;
    model->set_name("BossMesh");
    if (attach_model_anim(root, model, BOSS_CLIPS)) {
        normalize_height(root, model, BOSS_HEIGHT);
        posed_fit(root, model, BOSS_HEIGHT);
        return true;
    }
    if (has_skinned_mesh(model)) {
        RigAnim* rig = root->add_child(std::make_unique<RigAnim>(find_skeleton(model), "BossAnim"));
        // The mark holds a name, not a pointer: Build::animator_at uses it to find the rig under
        // root.
        root->set_meta("anim", rig->name());
        return true;
    }
    const bool cut = segment_humanoid(model);
    if (!cut) root->remove_child(model);  // freed: only the fur figure stands
    return cut;
}

eng::Node3D* Build::boss_jiyuan(eng::Node* parent, vec3 pos, Degrees facing) {
    eng::Node3D* root = holder(parent, "BossJiyuan", pos, facing.value);
    if (!root) return nullptr;
    const Color dark(0.045f, 0.043f, 0.055f), rose(0.52f, 0.04f, 0.1f);
    _wolf_shadow(root, dark);
    if (_attach_boss_mesh(root)) {
        // The hands of an imported model are not looked up, so the bouquet's height is a share of
        // the body height; the primitive figure below has hands at a known place and uses fixed
        // numbers.
        _bouquet(root, rose, vec3(0, BOSS_HEIGHT * 0.62f, 0.3f));
    } else {
        _boss_fur_figure(root);
        _bouquet(root, rose, vec3(-0.02f, 1.3f, 0.34f));
    }
    light(root, vec3(0, 1.9f, 0.6f), Color(1.0f, 0.28f, 0.24f), 0.55f, 2.8f);
    light(root, vec3(0.2f, 2.5f, 0.9f), Color(0.86f, 0.9f, 1.0f), 1.9f, 6.0f);
    return root;
}

namespace {
// The lantern's light: a flame's amber rather than a red, so a hall it fills
// keeps its shelves, floor and doorways apart instead of one flat red.
const Color LANTERN_LIGHT(1.0f, 0.6f, 0.34f);
}  // namespace

eng::Node3D* Build::_lantern_monster_proc(eng::Node* parent, vec3 pos) {
    eng::Node3D* m = holder(parent, "LanternMonster", pos);
    if (!m) return nullptr;
    box(m, vec3(0.55f, 1.6f, 0.4f), vec3(0, 0.95f, 0), Color(0.035f, 0.03f, 0.04f));
    box(m, vec3(0.35f, 0.7f, 0.3f), vec3(0, 1.85f, 0.05f), Color(0.02f, 0.02f, 0.025f));
    const vec3 lamp(0, 2.2f, 0.1f);
    sphere(m, 0.28f, lamp, Color(1.0f, 0.5f, 0.26f), 4.0);
    // Both spheres share one centre; the outer one has alpha 0.18, so the inner one shows through
    // it as a core within a halo.
    sphere(m, 0.34f, lamp, Color(1.0f, 0.3f, 0.1f, 0.18f), 1.8);
    light(m, lamp, LANTERN_LIGHT, 4.5f, 14.0f)->set_name("Glow");
    return m;
}

eng::Node3D* Build::lantern_monster(eng::Node* parent, vec3 pos) {
    eng::Node3D* visual = holder(parent, "MonsterVisual", pos);
    if (!visual) return nullptr;
    eng::Node3D* model = fit_model(visual, MONSTER_MODEL_PATH, MONSTER_HEIGHT);
    // Without a model the returned node is the primitive figure inside visual, not visual itself,
    // and neither has an animator mark or "lamp_rig". A caller has to cope with their absence.
    if (!model) return _lantern_monster_proc(visual, vec3(0.0f));
    model->set_name("MonsterMesh");
    if (ModelAnim* ma = attach_model_anim(visual, model, MONSTER_CLIPS)) {
        // It runs before the monster's own per-frame work reads the pose.
        ma->set_process_priority(-10);
        normalize_height(visual, model, MONSTER_HEIGHT);
        posed_fit(visual, model, MONSTER_HEIGHT);
    } else {
        // A model without an animation player gets a RigAnim. The "anim" mark is set even when
        // there is no skeleton to bind, so a lookup then finds an unbound rig.
        RigAnim* rig = visual->add_child(std::make_unique<RigAnim>(nullptr, "MonsterAnim"));
        rig->set_process_priority(-10);
        visual->set_meta("anim", rig->name());
        if (eng::Skeleton* s = find_skeleton(model)) {
            rig->arm_fix = 68.0;
            rig->idle_hands = false;
            rig->idle_flavor = false;
            rig->bind(s);
        }
    }
    // Lamp, halo and light share this node, so moving it moves the three as one. It hangs from
    // visual and not from the model, so the scale set on the model doesn't change it.
    eng::Node3D* lamp_rig = holder(visual, "LampRig", vec3(0, 1.78f, 0.12f));
    sphere(lamp_rig, 0.13f, vec3(0), Color(1.0f, 0.5f, 0.26f), 4.0)->set_name("Lamp");
    sphere(lamp_rig, 0.22f, vec3(0), Color(1.0f, 0.34f, 0.12f, 0.18f), 1.8)->set_name("Halo");
    light(lamp_rig, vec3(0), LANTERN_LIGHT, 4.5f, 14.0f)->set_name("Glow");
    visual->set_meta("lamp_rig", lamp_rig->name());
    return visual;
}
