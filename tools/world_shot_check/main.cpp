// Checks the pixels of the fixture level's screenshots as a player would
// look at them:
//   world_shot_check 3d <png>   the yard is lit (the floor near the player
//                               is bright, the night sky above stays dark),
//                               the picture has detail, the signs are pale
//   world_shot_check 2d <png>   the flat view's paper fills the screen, ink
//                               outlines are drawn (also where only depth
//                               changes), and the words on the floor ahead
//                               are readable dark strokes
// Prints what it found and exits 1 on a failed check.
#include <cstdio>
#include <string>

#include "engine/core/Color.h"
#include "engine/io/Image.h"

using eng::Color;
using eng::Image;

namespace {

int failures = 0;

void expect(bool ok, const char* what, double value) {
    std::printf("%s %s (%.3f)\n", ok ? "ok  " : "FAIL", what, value);
    if (!ok) ++failures;
}

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

template <class F>
double share(const Image& img, int x0, int y0, int w, int h, F test) {
    int n = 0, hit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            ++n;
            if (test(img.get_pixel(x, y))) ++hit;
        }
    return n ? double(hit) / n : 0.0;
}

double mean_brightness(const Image& img, int x0, int y0, int w, int h) {
    double sum = 0.0;
    int n = 0;
    for (int y = y0; y < y0 + h; y += 2)
        for (int x = x0; x < x0 + w; x += 2) {
            sum += brightness(img.get_pixel(x, y));
            ++n;
        }
    return n ? sum / n : 0.0;
}

int variety(const Image& img) {
    bool seen[4096] = {};
    int n = 0;
    for (int y = 0; y < img.height(); y += 5)
        for (int x = 0; x < img.width(); x += 5) {
            const Color c = img.get_pixel(x, y);
            const int k = int(c.r * 15.99f) * 256 + int(c.g * 15.99f) * 16 + int(c.b * 15.99f);
            if (!seen[k]) {
                seen[k] = true;
                ++n;
            }
        }
    return n;
}

void check_3d(const Image& img) {
    const int w = img.width(), h = img.height();
    { const int v = variety(img); expect(v > 40, "the picture has detail", v); }
    const double floor_b = mean_brightness(img, w / 4, h * 3 / 4, w / 2, h / 5);
    expect(floor_b > 0.15, "the floor ahead is lit", floor_b);
    const double sky_b = mean_brightness(img, 0, 0, w, h / 6);
    expect(sky_b < 0.05, "the night sky stays dark", sky_b);
    // The far wall fades into the fog: darker than the near floor.
    const double far_b = mean_brightness(img, w / 2 - 100, int(h * 0.46), 200, 30);
    expect(far_b < floor_b, "the far wall is fogged darker than the floor", far_b);
    // The sign wall's pale letters on the left.
    const double signs = share(img, w / 6, h * 2 / 5, w / 4, h / 8, [](Color c) { return brightness(c) > 0.75f; });
    expect(signs > 0.003, "the sign's letters are pale and bright", signs);
}

void check_2d(const Image& img) {
    const int w = img.width(), h = img.height();
    const double paper = share(img, 0, 0, w, h, [](Color c) {
        return brightness(c) > 0.7f && c.r >= c.b;
    });
    expect(paper > 0.5, "the paper look fills the view", paper);
    const double ink = share(img, 0, 0, w, h, [](Color c) { return brightness(c) < 0.35f; });
    expect(ink > 0.002 && ink < 0.25, "ink outlines are drawn", ink);
    // The words lying on the floor ahead of the player, in the upper middle.
    const double words = share(img, w / 2 - 160, h / 4, 320, h / 4, [](Color c) { return brightness(c) < 0.45f; });
    expect(words > 0.02, "the floor words are drawn in dark strokes", words);
    // The low slab on the left stands out from the floor only by its height:
    // its right side is a depth edge and must be inked like the rest.
    const double slab_side = share(img, w * 236 / 1280, h * 300 / 720, w * 26 / 1280, h * 120 / 720,
                                   [](Color c) { return brightness(c) < 0.35f; });
    expect(slab_side > 0.04, "the slab's side is inked where only its depth differs", slab_side);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: world_shot_check 3d|2d <png>\n");
        return 2;
    }
    const std::string kind = argv[1];
    const Image img = Image::load(argv[2]);
    if (img.width() < 640 || img.height() < 360) {
        std::fprintf(stderr, "world_shot_check: cannot read %s\n", argv[2]);
        return 1;
    }
    if (kind == "3d") check_3d(img);
    else if (kind == "2d") check_2d(img);
    else {
        std::fprintf(stderr, "world_shot_check: unknown shot %s\n", kind.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
