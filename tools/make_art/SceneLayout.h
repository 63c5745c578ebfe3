#pragma once
// Where things stand in the backdrop and the light they share. The picture
// is 1920x1080; the moon, the clock tower, the dormitory and the gate lie
// inside the central 4:3 area (x 240..1680) and clear of the top and bottom
// bands a wide phone crops off (about 100 px each).
#include <cmath>

#include "tools/make_art/Rgb.h"

namespace art {

struct SceneLayout {
    static constexpr int kWidth = 1920, kHeight = 1080;

    float moon_x = 1240.0f, moon_y = 318.0f, moon_r = 148.0f;
    float ground_y = 915.0f;  // where the fence stands and the wet road begins

    Rgb fog{0.3f, 0.07f, 0.074f};         // the red haze toward the horizon
    Rgb moon_light{0.95f, 0.2f, 0.12f};    // what the moon casts on edges
    Rgb lamp{1.0f, 0.7f, 0.36f};           // warm window and lamp light

    // 1 at the moon's edge, falling off with distance: how strongly the moon
    // lights a cloud edge or a rooftop here.
    float moon_reach(float x, float y, float falloff = 520.0f) const {
        const float d = std::max(0.0f, std::hypot(x - moon_x, y - moon_y) - moon_r);
        return std::exp(-d / falloff);
    }
};

}  // namespace art
