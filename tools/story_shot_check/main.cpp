// Checks the pixels of the story shots as a player would see them:
//   story_shot_check dialogue <png>  the box at the bottom: its frame, the
//                                    portrait, the gold name plate, the line
//   story_shot_check choice <png>    the dimmed corridor, the question panel
//                                    with its prompt and a column of buttons
//   story_shot_check rulecard <png>  a paper card in the middle, its red tag
//                                    chip, dark writing, the buttons below
//   story_shot_check rulebook <png>  the book: list on the left, card on the right
//   story_shot_check pause <png>     the dark backdrop and the menu with its entries
//   story_shot_check zoom <png> x y w h <out.png>   a 3× crop, for looking closer
// Prints what it found and exits 1 when a check fails.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Color.h"
#include "engine/io/Image.h"

using eng::Color;
using eng::Image;

namespace {

int failures = 0;

void expect(bool ok, const char* what, double value, double least) {
    std::printf("%s %s (%.3f, least %.3f)\n", ok ? "ok  " : "FAIL", what, value, least);
    if (!ok) ++failures;
}

template <class F>
double share(const Image& img, int x0, int y0, int w, int h, F test) {
    int n = 0, hit = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            ++n;
            if (test(img.get_pixel(x, y))) ++hit;
        }
    return n ? double(hit) / n : 0.0;
}

template <class F>
void at_least(const Image& img, const char* what, int x, int y, int w, int h, F test, double least) {
    const double v = share(img, x, y, w, h, test);
    expect(v >= least, what, v, least);
}

float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
bool dark(Color c) { return brightness(c) < 0.09f; }
bool paper(Color c) { return c.r > 0.75f && c.g > 0.7f && c.b > 0.6f; }
bool gold(Color c) { return c.r > 0.7f && c.g > 0.5f && c.g < 0.75f && c.b < 0.4f; }
bool card_paper(Color c) { return c.r > 0.8f && c.g > 0.76f && c.b > 0.64f && c.r - c.b > 0.08f; }
bool ink_on_card(Color c) { return brightness(c) < 0.25f; }
bool red(Color c) { return c.r > 0.5f && c.r > c.g * 2.5f && c.r > c.b * 2.5f; }
bool skin(Color c) { return c.r > 0.6f && c.g > 0.45f && c.b > 0.3f && c.r > c.b + 0.15f; }

void check_dialogue(const Image& img) {
    const int w = img.width(), h = img.height();
    // The box: 1000 wide, 176 high, 22 above the bottom edge, centred.
    const int bx = (w - 1000) / 2, by = h - 22 - 176;
    at_least(img, "the box is dark inside", bx + 300, by + 120, 600, 40, dark, 0.8);
    at_least(img, "the box has its frame", bx, by, 1000, 2, [](Color c) { return brightness(c) > 0.25f; }, 0.7);
    at_least(img, "the portrait shows a face", bx + 16, by + 16, 124, 124, skin, 0.12);
    at_least(img, "the name plate is gold", bx + 156, by + 14, 80, 30, gold, 0.05);
    at_least(img, "the line is written out", bx + 156, by + 46, 660, 40, paper, 0.05);
    at_least(img, "the corridor shows above the box", 0, 0, w, by - 10, [](Color c) { return brightness(c) > 0.1f; }, 0.1);
}

void check_choice(const Image& img) {
    const int w = img.width(), h = img.height();
    at_least(img, "the corridor is dimmed at the edges", 0, 0, 200, h, dark, 0.9);
    at_least(img, "the prompt is written", w / 2 - 200, h / 2 - 170, 400, 70, paper, 0.02);
    // Buttons: bright text rows in the middle column.
    at_least(img, "the first option is written", w / 2 - 150, h / 2 - 110, 300, 60, paper, 0.02);
    at_least(img, "the back option is written", w / 2 - 150, h / 2 + 60, 300, 120, paper, 0.01);
    at_least(img, "a locked option is greyed", w / 2 - 250, h / 2 - 20, 500, 90,
             [](Color c) { return c.r > 0.3f && c.r < 0.5f && std::abs(c.r - c.b) < 0.05f; }, 0.005);
}

void check_rulecard(const Image& img) {
    const int w = img.width(), h = img.height();
    at_least(img, "a paper card in the middle", w / 2 - 200, h / 2 - 250, 400, 440, card_paper, 0.45);
    at_least(img, "the tag chip is red-framed", w / 2 - 260, h / 2 - 320, 200, 100, red, 0.005);
    at_least(img, "dark writing on the card", w / 2 - 200, h / 2 - 150, 400, 240, ink_on_card, 0.02);
    at_least(img, "the buttons below the card", w / 2 - 300, h / 2 + 230, 600, 80, paper, 0.01);
}

void check_rulebook(const Image& img) {
    const int w = img.width(), h = img.height();
    at_least(img, "the card on the right", w / 2 + 20, h / 2 - 200, 380, 300, card_paper, 0.4);
    at_least(img, "the list on the left is written", w / 2 - 560, h / 2 - 260, 360, 400, paper, 0.01);
}

void check_pause(const Image& img) {
    const int w = img.width(), h = img.height();
    at_least(img, "the backdrop darkens the corridor", 0, 0, 300, h, dark, 0.95);
    at_least(img, "the headline is written", w / 2 - 120, 70, 240, 90, paper, 0.03);
    at_least(img, "the entries are written", w / 2 - 150, 200, 300, 460, paper, 0.02);
    at_least(img, "the leaderboard entry is framed in gold", w / 2 - 220, 200, 440, 460,
             [](Color c) { return c.r > 0.5f && c.g > 0.38f && c.b < 0.25f; }, 0.002);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: story_shot_check <dialogue|choice|rulecard|rulebook|pause|zoom> <png> ...\n");
        return 2;
    }
    const std::string what = argv[1];
    const Image img = Image::load(argv[2]);
    if (img.width() <= 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    if (what == "zoom") {
        if (argc < 8) return 2;
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
        return img.cropped(x, y, w, h).resized(w * 3, h * 3, Image::Filter::Nearest).save_png(argv[7]) ? 0 : 1;
    }
    if (what == "dialogue") check_dialogue(img);
    else if (what == "choice") check_choice(img);
    else if (what == "rulecard") check_rulecard(img);
    else if (what == "rulebook") check_rulebook(img);
    else if (what == "pause") check_pause(img);
    else {
        std::fprintf(stderr, "unknown shot: %s\n", what.c_str());
        return 2;
    }
    return failures ? 1 : 0;
}
