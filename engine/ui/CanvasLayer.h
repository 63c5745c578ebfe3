#pragma once
// A drawing layer over the 3D view. Every control below it (up to the next
// layer) is drawn, hit-tested and laid out in this layer. Layers draw in
// ascending `layer` order, later ones on top and first to get the pointer;
// controls outside every layer sit on the window's own layer 0.
//
// The game's orders: the screen effect 5, the werewolf screen 6, the ending
// screen 10, the overlay 20, the folded map 35, the cutscene player 40.
//
// A layer lays out either in window pixels (the overlay) or on the fixed
// 1280 × 720 canvas of flat scenes, scaled to fit the window with its aspect
// kept; pointer positions are mapped onto that canvas.
#include <glm/vec2.hpp>

#include "engine/core/Node.h"
#include "engine/core/Rect2.h"

namespace eng {

enum class LayerSpace { Window, Virtual };

class CanvasLayer : public Node {
public:
    static constexpr float VIRTUAL_W = 1280.0f;
    static constexpr float VIRTUAL_H = 720.0f;

    explicit CanvasLayer(std::string name = "CanvasLayer", int layer = 1, LayerSpace space = LayerSpace::Window);

    int layer = 1;
    LayerSpace space = LayerSpace::Window;

    bool is_visible() const { return _visible; }
    void set_visible(bool v) { _visible = v; }
    void show() { _visible = true; }
    void hide() { _visible = false; }

    // The area its controls lay out in: the window, or 1280 × 720.
    glm::vec2 size() const;
    // Window pixels to layer coordinates and back.
    glm::vec2 window_to_layer(glm::vec2 p) const;
    glm::vec2 layer_to_window(glm::vec2 p) const;
    Rect2 layer_to_window(const Rect2& r) const;
    // Scale and placement of a layer space inside a window of `window` pixels.
    static float virtual_scale(glm::vec2 window);
    static Rect2 virtual_viewport(glm::vec2 window);

private:
    bool _visible = true;
};

}  // namespace eng
