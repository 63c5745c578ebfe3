#pragma once
// The painted backgrounds of the story cutscenes, one per background kind
// ("rain", "room", "hall", "bloodmoon", ...), drawn on the 1280 x 720 canvas
// from immediate drawing calls every frame. Each kind keeps its fixed
// landmarks (the window frame, the corridor's frames, the moon) where the
// cutscene text expects them and builds its mood around them: gradients,
// pools and cones of light in the frame's tone, weather and small motion
// driven by `t`, the seconds since the cutscene began, so animation runs on
// across its frames.
//
// The small drawing helpers (gradients, soft glows, hashing) are shared with
// the cast painter.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"

namespace eng {
class Canvas;
}
struct StoryFrame;

class StoryCGBackdrop {
public:
    // Paints the frame's background kind; an unknown kind gets the plain
    // dark base only.
    static void paint(eng::Canvas& c, const StoryFrame& frame, double t);
    // The dark bands at the top and bottom that the text sits on.
    static void vignette(eng::Canvas& c);

    // The base colour a kind fills the canvas with ("road" looks at the tone).
    static eng::Color base_color(const std::string& bg, const std::string& tone);
    // The colour of the light a tone casts (rims of figures, washes).
    static eng::Color tone_light(const std::string& tone);

    // --- helpers -------------------------------------------------------------
    static void vgrad(eng::Canvas& c, const eng::Rect2& r, eng::Color top, eng::Color bottom);
    static void hgrad(eng::Canvas& c, const eng::Rect2& r, eng::Color left, eng::Color right);
    // A soft round light: `inner` at the centre fading to clear at `radius`;
    // sy squashes it vertically (pools of light on a floor).
    static void glow(eng::Canvas& c, glm::vec2 center, float radius, eng::Color inner, float sy = 1.0f);
    // A four-cornered shape with a colour per corner (walls, cones of light).
    static void quad(eng::Canvas& c, glm::vec2 a, glm::vec2 b, glm::vec2 cc, glm::vec2 d, eng::Color ca,
                     eng::Color cb, eng::Color ccol, eng::Color cd);
    // Stable pseudo-random value in [0, 1) for a pair of integers.
    static float hash(int a, int b = 0);
};
