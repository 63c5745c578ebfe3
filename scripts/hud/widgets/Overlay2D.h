#pragma once
// A bare drawing surface: every frame (while `repaint` holds) it redraws by
// calling `painter` with itself. A flat level uses one to draw its gauges
// above its own darkness layer.
#include <functional>

#include "engine/ui/Control.h"

class Overlay2D : public eng::Control {
public:
    using Painter = std::function<void(Overlay2D& self, eng::Canvas& canvas)>;

    Overlay2D();
    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;

    Painter painter;
    bool repaint = true;
};
