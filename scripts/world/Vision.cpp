/*
 * Sorts the nodes of a level between the flat view and the 3D view by a boolean stored as
 * metadata, and builds objects that already carry it. The makers tag what they return, collect
 * gathers the tagged nodes and apply sets their visibility. Nodes tagged after a collect are
 * missed until the next one, and making an object does not hide it: that waits for apply.
 */
#include "scripts/world/Vision.h"

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/Node3D.h"
#include "engine/scene3d/PrimitiveMesh.h"
#include "scripts/actors/Spirit3D.h"
#include "scripts/kit3d/Build.h"

namespace {

void collect_into(eng::Node* node, std::vector<eng::Weak<eng::Node>>& out) {
    if (node->has_meta(Vision::TAG)) out.emplace_back(node);
    for (const eng::NodePtr& c : node->children()) collect_into(c.get(), out);
}

// The given node itself is left untouched; only what lies below it changes. The tint's own alpha
// is ignored, as fixed values replace it.
void ghost_below(eng::Node* node, eng::Color tint) {
    for (const eng::NodePtr& c : node->children()) {
        if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(c.get()); mi && mi->mesh) {
            auto m = std::make_shared<eng::Material>();
            m->albedo = tint.with_alpha(0.55f);
            m->emission_enabled = true;
            m->emission = tint.with_alpha(1.0f);
            m->emission_energy = 1.6f;
            m->alpha_blend = true;
            m->unshaded = true;
            m->cull_disabled = true;
            // The override sits on the instance, so the mesh's own materials stay as they are.
            mi->material_override = m;
        }
        if (auto* label = dynamic_cast<eng::Label3D*>(c.get())) label->modulate = tint.with_alpha(0.85f);
        ghost_below(c.get(), tint);
    }
}

}  // namespace

std::vector<eng::Weak<eng::Node>> Vision::collect(eng::Node* root) {
    std::vector<eng::Weak<eng::Node>> out;
    if (root) collect_into(root, out);
    return out;
}

bool Vision::shows(const eng::Variant& tag, bool is_2d) {
    // Only true and false choose a view; a number or a text under the key shows in both.
    if (!tag.is_bool()) return true;
    return tag.as_bool() ? is_2d : !is_2d;
}

void Vision::apply(const std::vector<eng::Weak<eng::Node>>& items, bool is_2d) {
    for (const eng::Weak<eng::Node>& w : items) {
        // One null test covers both a node freed since the collect and a tagged node that is not
        // 3D.
        auto* n = dynamic_cast<eng::Node3D*>(w.get());
        if (!n) continue;
        n->set_visible(shows(n->get_meta(TAG), is_2d));
    }
}

Vision::MirrorLabel Vision::mirror_label(eng::Node* parent, const std::string& front, const std::string& back,
                                         glm::vec3 pos, int size, eng::Color color, double rot_y) {
    MirrorLabel out;
    out.front = only_3d(Build::label3d(parent, front, pos, size, color, rot_y));
    // The lift in each channel keeps dark signs legible: the default sign colour of 0.86, 0.8,
    // 0.66 becomes about 0.77, 0.76, 0.71, and black becomes 0.3, 0.2, 0.35.
    const eng::Color back_color(0.55f * color.r + 0.3f, 0.7f * color.g + 0.2f, 0.55f * color.b + 0.35f, 1.0f);
    out.back = only_2d(Build::label3d(parent, back, pos + glm::vec3(0.0f, 0.0f, 0.02f), size, back_color, rot_y));
    return out;
}

eng::Label3D* Vision::hidden_text(eng::Node* parent, const std::string& text, glm::vec3 pos, int size,
                                  eng::Color color, double rot_y) {
    // A transparent fill: only the dark outline every builder label carries shows, as hollow letters.
    return only_2d(Build::label3d(parent, text, pos, size, color.with_alpha(0.0f), rot_y));
}

eng::Label3D* Vision::read_from_above(eng::Label3D* label) {
    if (!label) return nullptr;
    label->billboard = true;
    label->no_depth_test = true;
    label->outline_size = 3;
    return label;
}

void Vision::ghostify(eng::Node* node, eng::Color tint) {
    if (node) ghost_below(node, tint);
}

Spirit3D* Vision::spirit(eng::Node* parent, glm::vec3 pos, float height, eng::Color tint) {
    if (!parent) return nullptr;
    auto fig = std::make_unique<Spirit3D>("Spirit");
    fig->set_position(pos);
    Spirit3D* s = parent->add_child(std::move(fig));

    // The parts scale with the height: at 1.7 the capsule is given a length of 1.224 and centred
    // at 0.612, and the head is centred at 1.462.
    const float h = height;
    auto body = std::make_unique<eng::MeshInstance3D>(
        "Body", eng::PrimitiveMesh::capsule(0.13f * h, 0.72f * h, Build::mat(tint)));
    body->set_position(glm::vec3(0.0f, 0.36f * h, 0.0f));
    s->add_child(std::move(body));
    Build::sphere(s, 0.115f * h, glm::vec3(0.0f, 0.86f * h, 0.0f), tint);

    // Has to follow the body and the head, since it changes only meshes that are already below the
    // figure.
    ghostify(s, tint);
    return only_2d(s);
}
