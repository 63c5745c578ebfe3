#pragma once
// The start-up splash pictures and the application icons, made from two
// source pictures: the splash from the top-left square of a landscape or
// portrait picture (near-black crushed to black), the icons from a square
// artwork on a white ground (the white around it cleared to transparent).
#include <string>

#include "engine/io/Image.h"

class Branding {
public:
    // Landscape and portrait splash, into `out_dir`.
    static constexpr int SPLASH_W = 1920, SPLASH_H = 1080, SPLASH_SQUARE = 1080, PORTRAIT_SQUARE = 760;
    // Icon sizes: the master, the desktop icon, the Android layers and the artwork in them.
    static constexpr int MASTER = 1024, ICON = 512, ANDROID = 432, ANDROID_ART = 300;
    // The Android launcher's background layer, #3b2a63.
    static constexpr uint8_t BG_R = 59, BG_G = 42, BG_B = 99;

    // Every output file, relative to the output folder, with its size and channel count.
    struct Output {
        const char* file;
        int w, h, channels;
    };
    static const Output OUTPUTS[6];

    // Each gives false (and a log line) when its source cannot be read or a
    // picture cannot be written; what was written stays.
    static bool make_splash(const std::string& source, const std::string& out_dir);
    static bool make_icons(const std::string& source, const std::string& out_dir);

    // The square at the top-left corner with the smaller side of the picture.
    static eng::Image top_left_square(const eng::Image& src);
    // Pixels whose largest colour channel is 50 or less become opaque black.
    static void crush_blacks(eng::Image& img);
    // Near-white (each colour channel 210 or more, alpha ignored) regions
    // joined side by side to the border become transparent black; enclosed
    // ones stay. Each pixel is visited once.
    static void transparent_corners(eng::Image& img);
    // Writes an opaque picture as a PNG without an alpha channel.
    static bool save_rgb_png(const eng::Image& img, const std::string& path);
};
