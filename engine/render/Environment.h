#pragma once
// How a 3D view looks around its objects: the background (a colour or a
// simple three-colour gradient sky), ambient light, exponential fog, glow,
// tone mapping with exposure and a final colour adjustment. Plain values:
// levels change them every frame (the ambient and fog blend), the renderer
// reads them when it draws.
#include <array>

#include "engine/core/Color.h"

namespace eng {

class Environment {
public:
    enum class Background { Color, Sky };
    enum class ToneMap { Linear, Filmic, Aces };
    static constexpr int GLOW_LEVELS = 7;

    Background background = Background::Color;
    Color background_color{0, 0, 0, 1};
    // The gradient sky: top at the zenith, horizon at eye level, bottom below.
    Color sky_top{0.2f, 0.3f, 0.5f, 1};
    Color sky_horizon{0.55f, 0.6f, 0.7f, 1};
    Color sky_bottom{0.1f, 0.1f, 0.12f, 1};
    float sky_energy = 1.0f;

    Color ambient_color{0.2f, 0.2f, 0.2f, 1};
    float ambient_energy = 1.0f;

    bool fog_enabled = false;
    Color fog_color{0.5f, 0.6f, 0.7f, 1};
    float fog_density = 0.01f;   // fog = 1 - exp(-density · distance)
    float fog_sky_affect = 1.0f;  // how much the background is fogged

    bool glow_enabled = false;
    float glow_intensity = 0.8f;
    float glow_strength = 1.0f;
    float glow_bloom = 0.0f;        // share of the whole picture that glows
    float glow_hdr_threshold = 1.0f;  // brightness above which a pixel glows
    // Weight of each blur level: level k is the picture at 1/2^(k+1) size.
    std::array<float, GLOW_LEVELS> glow_levels{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};

    ToneMap tonemap = ToneMap::Linear;
    float exposure = 1.0f;
    float white = 1.0f;  // the white point of the filmic curve

    bool adjustments_enabled = false;
    float brightness = 1.0f;
    float contrast = 1.0f;
    float saturation = 1.0f;

    // Every number and colour moved the fraction t from `a` to `b`; switches
    // and modes take b's value once t reaches 0.5.
    static Environment blend(const Environment& a, const Environment& b, float t);
};

}  // namespace eng
