#include "tools/make_branding/IconArt.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

}  // namespace

eng::Image IconArt::paint(int size) {
    eng::Image img(size, size, eng::Color(1, 1, 1, 1));
    const double c = size / 2.0, radius = size * 0.42;
    const Rgb sky_top{0.10, 0.06, 0.20}, sky_low{0.36, 0.16, 0.30};
    const Rgb moon{0.78, 0.14, 0.12}, dune_far{0.30, 0.20, 0.16}, dune_near{0.12, 0.08, 0.09};
    const Rgb rim{0.05, 0.03, 0.08}, eye{0.97, 0.95, 0.90}, pupil{0.06, 0.04, 0.05};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5 - c) / radius, v = (y + 0.5 - c) / radius;
            const double d = std::sqrt(u * u + v * v);
            if (d > 1.0) continue;
            Rgb col = mix(sky_top, sky_low, std::clamp((v + 1.0) / 2.0, 0.0, 1.0));
            // The moon hangs above the dunes, a little to the right.
            const double mu = u - 0.22, mv = v + 0.28;
            if (mu * mu + mv * mv < 0.34 * 0.34) col = mix(moon, Rgb{0.95, 0.35, 0.22}, std::max(0.0, -mv) * 0.6);
            // Two dune lines, the far one lit by the moon.
            const double far_line = 0.18 + 0.10 * std::sin(u * 3.1 + 0.6);
            const double near_line = 0.42 + 0.12 * std::sin(u * 2.2 - 1.1);
            if (v > far_line) col = dune_far;
            if (v > near_line) col = dune_near;
            // The eye of the tide in the near dune: white, closed off by the dark sand.
            const double eu = (u + 0.05) / 0.30, ev = (v - 0.66) / 0.10;
            if (eu * eu + ev * ev < 1.0) col = eye;
            const double pu = (u + 0.05) / 0.07, pv = (v - 0.66) / 0.07;
            if (pu * pu + pv * pv < 1.0) col = pupil;
            if (d > 0.95) col = rim;
            img.set_pixel(x, y, eng::Color(float(col.r), float(col.g), float(col.b), 1));
        }
    return img;
}
