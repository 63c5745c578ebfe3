#include "tools/shot_check/Shots.h"

namespace shots {

// The yard is lit (the floor near the player is bright, the night sky above
// stays dark), the picture has detail, the signs are pale.
void check_world_3d(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    c.at_least(variety(img, 5), 41, "the picture has detail");
    const double floor_b = mean_brightness(img, w / 4, h * 3 / 4, w / 2, h / 5);
    c.at_least(floor_b, 0.15, "the floor ahead is lit");
    c.below(mean_brightness(img, 0, 0, w, h / 6), 0.05, "the night sky stays dark");
    // The far wall fades into the fog: darker than the near floor.
    c.below(mean_brightness(img, w / 2 - 100, int(h * 0.46), 200, 30), floor_b,
            "the far wall is fogged darker than the floor");
    // The sign wall's pale letters on the left.
    c.at_least(share(img, w / 6, h * 2 / 5, w / 4, h / 8, [](Color k) { return brightness(k) > 0.75f; }), 0.003,
               "the sign's letters are pale and bright");
}

// The flat view's paper fills the screen, ink outlines are drawn (also where
// only depth changes), and the words on the floor ahead are readable dark
// strokes.
void check_world_2d(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    const auto ink = [](Color k) { return brightness(k) < 0.35f; };
    c.at_least(share(img, 0, 0, w, h, [](Color k) { return brightness(k) > 0.7f && k.r >= k.b; }), 0.5,
               "the paper look fills the view");
    const double inked = share(img, 0, 0, w, h, ink);
    c.that(inked > 0.002 && inked < 0.25, "ink outlines are drawn", inked);
    // The words lying on the floor ahead of the player, in the upper middle.
    c.at_least(share(img, w / 2 - 160, h / 4, 320, h / 4, [](Color k) { return brightness(k) < 0.45f; }), 0.02,
               "the floor words are drawn in dark strokes");
    // The low slab on the left stands out from the floor only by its height:
    // its right side is a depth edge and must be inked like the rest.
    c.at_least(share(img, w * 236 / 1280, h * 300 / 720, w * 26 / 1280, h * 120 / 720, ink), 0.04,
               "the slab's side is inked where only its depth differs");
}

}  // namespace shots
