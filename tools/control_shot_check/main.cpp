// Checks the pixels of the on-screen controls' developer shots on a
// 1280 × 720 window, as a player would see them:
//   control_shot_check controls_3d <png>   the rifle's set in the 3D view: the
//       round faces, the prompt row, the clock, the fragments, the running stick
//   control_shot_check controls_2d <png>   the same set in 2D: the derived 3D-only
//       buttons gone, the mode button's cyan text, the mirror view on
//   control_shot_check layout_editor <png> the editor over the title: the hint,
//       the bar, every button tinted, the picked one ringed in gold
// Prints what it found and exits 1 when a check fails.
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

// Share of pixels in a square of half-size h around (x, y) that pass a test.
template <class F>
double around(const Image& img, int x, int y, int h, F test) {
    int n = 0, hit = 0;
    for (int py = y - h; py <= y + h; ++py)
        for (int px = x - h; px <= x + h; ++px) {
            if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
            ++n;
            if (test(img.get_pixel(px, py))) ++hit;
        }
    return n ? double(hit) / n : 0.0;
}

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
// The compass face: pale grey metal.
// (The film vignette darkens the corners, so the tests are lenient there.)
bool face(Color c) { return brightness(c) > 0.17f; }
bool dark(Color c) { return brightness(c) < 0.2f; }
bool paper(Color c) { return c.r > 0.75f && c.g > 0.7f && c.b > 0.6f; }
bool cyan(Color c) { return c.g > 0.6f && c.b > 0.55f && c.r < c.g * 0.8f; }
bool gold(Color c) { return c.r > 0.35f && c.g > 0.22f && c.r > c.b * 1.8f && c.g > c.b * 1.3f; }
bool warm(Color c) { return c.r > 0.5f && c.g > 0.25f && c.g < c.r * 0.85f && c.b < c.r * 0.55f; }
bool moon_red(Color c) { return c.r > 0.7f && c.g < 0.45f && c.b < 0.45f; }
// A face under the editor's gold highlight and dim backdrop.
bool tinted(Color c) { return brightness(c) > 0.07f && c.r > c.b * 1.3f; }

void face_at(const Image& img, int x, int y, const char* what) {
    expect(around(img, x, y, 30, face) > 0.3, what, around(img, x, y, 30, face));
}

void gone_at(const Image& img, int x, int y, const char* what) {
    expect(around(img, x, y, 30, dark) > 0.9, what, around(img, x, y, 30, dark));
}

void check_3d(const Image& img) {
    face_at(img, 1218, 658, "the crouch button is drawn");
    face_at(img, 1150, 448, "the jump button is drawn");
    face_at(img, 888, 428, "the pickup button is drawn");
    face_at(img, 1134, 250, "the aim button is drawn");
    face_at(img, 92, 360, "the left fire button is drawn");
    expect(around(img, 580, 532, 40, paper) > 0.03, "the prompt's text is drawn", around(img, 580, 532, 40, paper));
    expect(around(img, 752, 532, 20, cyan) > 0.05, "the view button reads in cyan", around(img, 752, 532, 20, cyan));
    expect(around(img, 640, 26, 50, moon_red) > 0.02, "the clock shows night in red", around(img, 640, 26, 50, moon_red));
    expect(around(img, 1064, 22, 12, gold) > 0.1, "an owned fragment shines gold", around(img, 1064, 22, 12, gold));
    expect(around(img, 1166, 22, 12, gold) < 0.02, "a missing fragment stays dim", around(img, 1166, 22, 12, gold));
    expect(around(img, 150, 505, 70, warm) > 0.05, "the stick glows while running", around(img, 150, 505, 70, warm));
}

void check_2d(const Image& img) {
    gone_at(img, 1218, 658, "no crouch button in 2D");
    gone_at(img, 1150, 448, "no jump button in 2D");
    gone_at(img, 888, 428, "no pickup button in 2D");
    face_at(img, 1128, 568, "the fire button is drawn");
    face_at(img, 888, 658, "the reload button is drawn");
    expect(around(img, 1020, 476, 26, cyan) > 0.04, "the mode button reads 2D in cyan", around(img, 1020, 476, 26, cyan));
    expect(around(img, 1196, 360, 20, paper) > 0.03, "the mirror button is drawn", around(img, 1196, 360, 20, paper));
}

void check_editor(const Image& img) {
    expect(around(img, 640, 34, 16, gold) > 0.03, "the gold hint line is drawn", around(img, 640, 34, 16, gold));
    expect(around(img, 445, 669, 20, paper) > 0.03, "the bar's reset button is drawn", around(img, 445, 669, 20, paper));
    expect(around(img, 835, 669, 20, paper) > 0.03, "the bar's done button is drawn", around(img, 835, 669, 20, paper));
    // Every button shows, tinted, whatever the title had.
    expect(around(img, 1218, 658, 26, tinted) > 0.3, "the crouch button shows tinted", around(img, 1218, 658, 26, tinted));
    expect(around(img, 1134, 250, 26, tinted) > 0.3, "the aim button shows tinted", around(img, 1134, 250, 26, tinted));
    // Beside them the title lies under the dim backdrop.
    expect(around(img, 1000, 300, 26, tinted) < 0.3, "the title beside them is dimmed", around(img, 1000, 300, 26, tinted));
    // The picked fire button is ringed in gold just outside its face.
    expect(around(img, 1128, 568 - 79, 4, gold) > 0.15, "the picked button is ringed", around(img, 1128, 489, 4, gold));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: control_shot_check controls_3d|controls_2d|layout_editor <png>\n");
        return 2;
    }
    const std::string kind = argv[1];
    const Image img = Image::load(argv[2]);
    if (img.width() != 1280 || img.height() != 720) {
        std::fprintf(stderr, "control_shot_check: %s is not a 1280x720 picture\n", argv[2]);
        return 1;
    }
    if (kind == "controls_3d") check_3d(img);
    else if (kind == "controls_2d") check_2d(img);
    else if (kind == "layout_editor") check_editor(img);
    else {
        std::fprintf(stderr, "control_shot_check: unknown shot %s\n", kind.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
