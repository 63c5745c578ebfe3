#pragma once
// The figures standing in a cutscene frame: dark silhouettes of the cast in
// their own colours, left to right on one ground line, each with a hint of
// who it is (Xiaolong's spiky hair, Panzi's glasses, Zengliang's hair gone
// white, Zihan's and Jiyuan's long hair, the new student's backpack), lit
// from the side by the frame's tone. The faceless shadow floats without
// feet or eyes; the wolf is drawn as the wolf.
#include <string>
#include <vector>

namespace eng {
class Canvas;
}

class StoryCGCast {
public:
    static constexpr float FEET_Y = 560.0f;
    static constexpr float HEIGHT = 320.0f;
    static constexpr float GHOST_HEIGHT = 300.0f;

    // Distance between neighbours for n figures: at most 300, and all of
    // them within 860 pixels.
    static float spacing(int n);
    // Where figure i of n stands (its centre line).
    static float stand_x(int n, int i);

    static void paint(eng::Canvas& c, const std::vector<std::string>& cast, const std::string& tone, double t);

private:
    static void person(eng::Canvas& c, const std::string& id, float x, int i, const std::string& tone, float t);
    static void wolf(eng::Canvas& c, float x, float t);
};
