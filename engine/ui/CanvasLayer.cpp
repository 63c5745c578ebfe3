/*
 * Maps between window pixels and a layer's own coordinates. Window layers pass points through
 * unchanged; virtual ones use a uniform scale and a centred viewport, both derived from the
 * current window size on each call, so a resize needs no update here.
 */
#include "engine/ui/CanvasLayer.h"

#include <algorithm>

#include "engine/ui/Gui.h"

namespace eng {

CanvasLayer::CanvasLayer(std::string name, int layer_order, LayerSpace layer_space)
    : Node(std::move(name)), layer(layer_order), space(layer_space) {
    add_to_group(Gui::LAYER_GROUP);
}

glm::vec2 CanvasLayer::size() const {
    return space == LayerSpace::Virtual ? glm::vec2(VIRTUAL_W, VIRTUAL_H) : Gui::window_size();
}

float CanvasLayer::virtual_scale(glm::vec2 window) {
    // An empty window yields 1, which also keeps window_to_layer from dividing by zero.
    if (window.x <= 0 || window.y <= 0) return 1.0f;
    return std::min(window.x / VIRTUAL_W, window.y / VIRTUAL_H);
}

// A 1600 × 720 window has scale min(1.25, 1) = 1 and bars of 160 at each side, so window x 160 is
// layer x 0.
Rect2 CanvasLayer::virtual_viewport(glm::vec2 window) {
    const float s = virtual_scale(window);
    const float w = VIRTUAL_W * s, h = VIRTUAL_H * s;
    return Rect2((window.x - w) * 0.5f, (window.y - h) * 0.5f, w, h);
}

glm::vec2 CanvasLayer::window_to_layer(glm::vec2 p) const {
    if (space == LayerSpace::Window) return p;
    const glm::vec2 win = Gui::window_size();
    const Rect2 vp = virtual_viewport(win);
    return (p - vp.position()) / virtual_scale(win);
}

glm::vec2 CanvasLayer::layer_to_window(glm::vec2 p) const {
    if (space == LayerSpace::Window) return p;
    const glm::vec2 win = Gui::window_size();
    return virtual_viewport(win).position() + p * virtual_scale(win);
}

Rect2 CanvasLayer::layer_to_window(const Rect2& r) const {
    const glm::vec2 a = layer_to_window(r.position()), b = layer_to_window(r.end());
    return Rect2(a, b - a);
}

}  // namespace eng
