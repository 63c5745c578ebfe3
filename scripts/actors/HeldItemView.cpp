#include "scripts/actors/HeldItemView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/OmniLight3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scripts/kit3d/Build.h"

namespace {

using Slot = HeldItemView::Slot;

// The corridor map and the rule book in the hand are models of their own,
// made to be looked at from 40 cm: a folded paper sheet and a slim red book
// lying open, each with its pale printed side up and a gloved thumb on its
// edge. A closed book seen from there is only its cover, a flat red slab.
constexpr const char* MAP_PATH = "assets/models/props/held_map/scene.gltf";
constexpr const char* RULES_PATH = "assets/models/props/held_rules/scene.gltf";

const std::map<std::string, Slot>& slots() {
    static const std::map<std::string, Slot> table = {
        {"map", {{0.19f, -0.16f, -0.44f}, {64, -18, -4}, 0.2f, MAP_PATH, {0.74f, 0.78f, 0.8f, 1}}},
        {"torch", {{0.17f, -0.14f, -0.4f}, {74, -10, 0}, 0.1f, "", {0.3f, 0.32f, 0.34f, 1}}},
        {"cola", {{0.18f, -0.16f, -0.38f}, {12, -16, 8}, 0.122f, Build::PEPSI_PATH, {0.72f, 0.12f, 0.1f, 1}}},
        {"ammo", {{0.2f, -0.17f, -0.34f}, {70, -20, 0}, 0.05f, "", {0.78f, 0.6f, 0.24f, 1}}},
        {"rules", {{0.21f, -0.17f, -0.43f}, {66, -22, -8}, 0.18f, RULES_PATH, {0.7f, 0.66f, 0.56f, 1}}},
    };
    return table;
}

const Slot FALLBACK{{0.19f, -0.16f, -0.4f}, {0, 0, 0}, 0.1f, "", {0.6f, 0.6f, 0.6f, 1}};

void no_shadows(eng::Node* n) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(n); mi && mi->mesh)
        for (int s = 0; s < mi->mesh->surface_count(); ++s)
            if (std::shared_ptr<eng::Material> m = mi->active_material(s)) {
                auto copy = m->duplicate();
                copy->cast_shadow = false;
                mi->set_surface_override_material(s, copy);
            }
    for (const eng::NodePtr& c : n->children()) no_shadows(c.get());
}

// The box stand-in of an item without a model, in metres as it is held.
void add_box(eng::Node3D* holder, const std::string& id, eng::Color color) {
    auto mat = std::make_shared<eng::Material>();
    mat->albedo = color;
    mat->roughness = 0.55f;
    mat->cast_shadow = false;
    if (id == "torch") {
        holder->make_child<eng::MeshInstance3D>("TorchBody", eng::PrimitiveMesh::cylinder(0.035f, 0.035f, 0.2f, mat, 14));
        auto lens = std::make_shared<eng::Material>();
        lens->albedo = eng::Color(1.0f, 0.95f, 0.72f, 1.0f);
        lens->emission_enabled = true;
        lens->emission = eng::Color(1.0f, 0.9f, 0.6f, 1.0f);
        lens->emission_energy = 1.4f;
        lens->cast_shadow = false;
        auto* l = holder->make_child<eng::MeshInstance3D>("TorchLens", eng::PrimitiveMesh::cylinder(0.03f, 0.03f, 0.02f, lens, 14));
        l->set_position({0.0f, -0.11f, 0.0f});
    } else if (id == "ammo") {
        holder->make_child<eng::MeshInstance3D>("AmmoBox", eng::PrimitiveMesh::box({0.06f, 0.05f, 0.1f}, mat));
    } else {
        holder->make_child<eng::MeshInstance3D>("Sheet", eng::PrimitiveMesh::box({0.13f, 0.008f, 0.19f}, mat));
    }
}

}  // namespace

bool HeldItemView::never_held(const std::string& id) { return id == "roomcard" || id == "roomcard_real"; }

const HeldItemView::Slot& HeldItemView::slot_of(const std::string& id) {
    auto it = slots().find(id);
    return it == slots().end() ? FALLBACK : it->second;
}

HeldItemView::HeldItemView() : eng::Node3D("HeldItem") {
    hide();
    set_process(false);
    // A soft light of its own above the hand, short enough to leave the world
    // alone: at night the item would otherwise be a black shape.
    auto* light = make_child<eng::OmniLight3D>("HeldLight");
    light->color = eng::Color(0.95f, 0.92f, 0.86f, 1.0f);
    light->energy = 0.45f;
    light->range = 0.9f;
    light->set_position({0.12f, 0.06f, -0.2f});
}

void HeldItemView::show_item(const std::string& asked) {
    const std::string id = never_held(asked) ? std::string() : asked;
    if (id == current_id) return;
    current_id = id;
    if (_holder) {
        _holder->hide();
        _holder->set_name("HolderGone");
        _holder->queue_free();
        _holder = nullptr;
    }
    if (id.empty()) {
        hide();
        set_process(false);
        return;
    }
    show();
    set_process(true);
    const Slot& s = slot_of(id);
    _holder = make_child<eng::Node3D>("Holder");
    _base = s.position;
    _holder->set_position(s.position);
    _holder->set_rotation_degrees(s.rotation_deg);
    std::unique_ptr<eng::Node3D> model = s.model[0] ? Build::_load_3d(s.model) : nullptr;
    if (model) {
        eng::Node3D* m = _holder->add_child(std::move(model));
        m->set_scale(glm::vec3(s.scale));
        no_shadows(m);
    } else {
        // The boxes are made at their size in the hand: the item's scale is
        // for its model file, which is authored about a unit large.
        add_box(_holder, id, s.box);
    }
    _place_holder();
}

void HeldItemView::_place_holder() {
    if (!_holder) return;
    _holder->set_position(_base + glm::vec3(float(std::sin(0.7 * bob_t) * bob_amp),
                                            float(std::abs(std::sin(bob_t)) * bob_amp * 0.8), 0.0f));
}

void HeldItemView::tick(double delta, double walk_amount, double run_amount) {
    if (!_holder) return;
    if (eng::SceneTree* t = tree()) _ticked_frame = t->frame();
    const double target = std::clamp(walk_amount, 0.0, 1.0) * 0.012 + run_amount * 0.008;
    bob_amp += (target - bob_amp) * std::min(1.0, 6.0 * delta);
    bob_t += delta * (4.6 + 4.0 * run_amount);
    _place_holder();
}

void HeldItemView::process(double dt) {
    if (!_holder || bob_amp <= 0.0001) return;
    // A frame the overlay ticked (this one or the one before, whichever ran
    // first) has had its bob already.
    if (eng::SceneTree* t = tree(); t && t->frame() - _ticked_frame <= 1) return;
    bob_t += 4.6 * dt;
    _place_holder();
}
