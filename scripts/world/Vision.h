#pragma once
// Which objects of a 3D level exist in which view. A node carrying the
// metadata `v2d` = true shows only in the flat 2D view (hidden messages, the
// backs of mirrored signs, ghosts), `v2d` = false only in the 3D view (the
// fronts of those signs); any other value shows in both, and a node without
// the key is left alone. The level collects its tagged nodes once and applies
// the view on every switch. Also makes the mirrored sign pairs, hidden texts
// and ghost figures. Static functions; nothing here keeps state.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"

namespace eng {
class Label3D;
class Node3D;
}  // namespace eng

class Spirit3D;

class Vision {
public:
    Vision() = delete;

    static constexpr const char* TAG = "v2d";
    static constexpr eng::Color SIGN_COLOR{0.86f, 0.8f, 0.66f, 1.0f};
    static constexpr eng::Color HIDDEN_COLOR{0.55f, 0.9f, 0.82f, 1.0f};
    static constexpr eng::Color GHOST_TINT{0.55f, 0.95f, 0.86f, 1.0f};

    // A mirrored sign: the front (3D only) and the back 2 cm behind it (2D only).
    struct MirrorLabel {
        eng::Label3D* front = nullptr;
        eng::Label3D* back = nullptr;
    };

    // Every tagged node below root (root included), a node before its
    // children. Weak, so a node freed later is skipped by apply().
    static std::vector<eng::Weak<eng::Node>> collect(eng::Node* root);
    // Shows or hides each still existing 3D node by its tag; only the node's
    // own visibility changes (a hidden parent still hides it).
    static void apply(const std::vector<eng::Weak<eng::Node>>& items, bool is_2d);
    // Whether a node with this tag value shows in the view.
    static bool shows(const eng::Variant& tag, bool is_2d);

    template <class T>
    static T* only_2d(T* node) {
        if (node) node->set_meta(TAG, true);
        return node;
    }
    template <class T>
    static T* only_3d(T* node) {
        if (node) node->set_meta(TAG, false);
        return node;
    }

    // Two builder labels in parent, both `size` and turned rot_y degrees: the
    // front text at pos, the back text 0.02 m further along the parent's z in
    // a paler colour. The caller gives both texts.
    static MirrorLabel mirror_label(eng::Node* parent, const std::string& front, const std::string& back,
                                    glm::vec3 pos, int size = 40, eng::Color color = SIGN_COLOR, double rot_y = 0.0);
    // Hollow letters seen only in 2D: the fill is transparent, the outline shows.
    static eng::Label3D* hidden_text(eng::Node* parent, const std::string& text, glm::vec3 pos, int size = 30,
                                     eng::Color color = HIDDEN_COLOR, double rot_y = 0.0);
    // Makes a label of the flat view readable from that view's camera high
    // above: turned to the camera, drawn over the walls it stands on, with
    // a thin outline so the flat look keeps its strokes apart. Returns it.
    static eng::Label3D* read_from_above(eng::Label3D* label);
    // Every mesh below the node gets its own glowing, see-through material;
    // every label below takes the tint.
    static void ghostify(eng::Node* node, eng::Color tint = GHOST_TINT);
    // A 2D-only ghost figure `height` tall standing at pos, with the Spirit3D behaviour.
    static Spirit3D* spirit(eng::Node* parent, glm::vec3 pos, float height = 1.7f, eng::Color tint = GHOST_TINT);
};
