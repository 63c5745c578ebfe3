#pragma once
// The aiming mark at the centre of the screen: a dot on a dark disc and four
// short arms, each a dark stroke under a light one so it reads on any
// background. Fills the element it is given and marks its centre; lets
// pointer events pass.
#include <array>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

class Crosshair : public eng::Control {
public:
    static constexpr float DISC_RADIUS = 3.4f;
    static constexpr float DOT_RADIUS = 1.5f;
    static constexpr float ARM_FROM = 7.0f;
    static constexpr float ARM_TO = 15.0f;
    static constexpr float DARK_WIDTH = 4.0f;
    static constexpr float LIGHT_WIDTH = 1.8f;
    static constexpr eng::Color DARK{0, 0, 0, 0.75f};
    static constexpr eng::Color LIGHT{0.95f, 0.93f, 0.86f, 0.95f};

    Crosshair();

    void process(double dt) override;
    void draw(eng::Canvas& canvas) override;
    static void paint(eng::Canvas& canvas, glm::vec2 center);

    struct Segment {
        glm::vec2 a, b;
    };
    // The four arms around `center`: left, right, up, down.
    static std::array<Segment, 4> arms(glm::vec2 center);
};
