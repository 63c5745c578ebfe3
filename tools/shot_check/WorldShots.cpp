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
    // The far ledge's "0.6 米", ten metres off: pale strokes over their dark
    // rim, drawn from glyphs of about their size, not smeared into a blot.
    const double pale = share(img, w * 992 / 1280, h * 405 / 720, w * 34 / 1280, h * 16 / 720,
                              [](Color k) { return brightness(k) > 0.6f; });
    const double rim = share(img, w * 992 / 1280, h * 405 / 720, w * 34 / 1280, h * 16 / 720,
                             [](Color k) { return brightness(k) < 0.1f; });
    c.that(pale > 0.08 && pale < 0.5, "the far label's strokes are pale and thin", pale);
    c.at_least(rim, 0.15, "with its dark rim around them");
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
    // The words lying on the floor ahead of the player, at the top middle
    // (the toast of the switch stands over their middle for a while).
    const auto stroke = [](Color k) { return brightness(k) < 0.45f; };
    c.at_least(share(img, w * 532 / 1280, h * 76 / 720, w * 34 / 1280, h * 34 / 720, stroke), 0.05,
               "the floor words begin in dark strokes");
    c.at_least(share(img, w * 716 / 1280, h * 76 / 720, w * 30 / 1280, h * 34 / 720, stroke), 0.05,
               "the floor words end in dark strokes");
    // The low slab on the left stands out from the floor only by its height:
    // its right side is a depth edge and must be inked like the rest.
    c.at_least(share(img, w * 236 / 1280, h * 300 / 720, w * 26 / 1280, h * 120 / 720, ink), 0.04,
               "the slab's side is inked where only its depth differs");
}

namespace {

// A line of text lettered over the flat view's paper: dark strokes that are
// strokes (not blots: most of the box stays paper), and pale letters or
// paper between them.
void crisp_text(const Image& img, Checks& c, int x, int y, int w, int h, const char* what) {
    const double dark = share(img, x, y, w, h, [](Color k) { return brightness(k) < 0.3f; });
    const double pale = share(img, x, y, w, h, [](Color k) { return brightness(k) > 0.7f; });
    c.that(dark > 0.06 && dark < 0.5, what, dark);
    c.at_least(pale, 0.35, "and the paper or pale letters show between its strokes");
}

}  // namespace

// In front of the sign wall in the flat view: the back of the mirrored sign
// and the hidden line, folded out from the wall and lettered upright, read
// as crisp strokes on the paper; the player's ring stands clear below them.
void check_world_2d_signs(const Image& img, Checks& c) {
    const int w = img.width(), h = img.height();
    const auto sx = [w](int x) { return x * w / 1280; };
    const auto sy = [h](int y) { return y * h / 720; };
    crisp_text(img, c, sx(444), sy(248), sx(196), sy(34), "the hidden line reads in crisp strokes");
    crisp_text(img, c, sx(500), sy(330), sx(82), sy(30), "the back of the sign reads in crisp strokes");
    // Nothing of the overlay sits on the ring.
    c.at_least(share(img, sx(614), sy(370), sx(52), sy(52), [](Color k) { return brightness(k) > 0.6f; }), 0.6,
               "the player's ring stands on open paper");
}

}  // namespace shots
