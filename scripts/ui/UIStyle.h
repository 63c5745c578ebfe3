#pragma once
// The one place where the game's look is decided: the palette, the pixel
// font, the shared theme that styles every standard control, and factories
// for styled boxes, labels, buttons, toggles, panels and spacers. Nothing
// here has instance state; the font and the theme are built on first use
// and kept for the whole run. Every factory call builds a new element or
// style that belongs to the caller, so changing one touches no other.
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace eng {
class Button;
class ColorRect;
class Control;
class Font;
class Label;
class PanelContainer;
class StyleBoxFlat;
class Theme;
}  // namespace eng

class UIStyle {
public:
    UIStyle() = delete;

    static constexpr eng::Color INK{0.027f, 0.031f, 0.047f, 1.0f};
    static constexpr eng::Color INK_SOFT{0.063f, 0.075f, 0.106f, 1.0f};
    static constexpr eng::Color PANEL{0.055f, 0.062f, 0.078f, 0.94f};
    static constexpr eng::Color PAPER{0.906f, 0.863f, 0.761f, 1.0f};
    static constexpr eng::Color PAPER_DIM{0.706f, 0.663f, 0.553f, 1.0f};
    static constexpr eng::Color PAPER_DARK{0.435f, 0.404f, 0.341f, 1.0f};
    static constexpr eng::Color BLOOD{0.761f, 0.169f, 0.204f, 1.0f};
    static constexpr eng::Color BLOOD_DIM{0.478f, 0.114f, 0.137f, 1.0f};
    static constexpr eng::Color RUST{0.541f, 0.290f, 0.200f, 1.0f};
    static constexpr eng::Color CYAN{0.557f, 0.827f, 0.788f, 1.0f};
    static constexpr eng::Color CYAN_DIM{0.235f, 0.435f, 0.420f, 1.0f};
    static constexpr eng::Color MOON{1.000f, 0.290f, 0.290f, 1.0f};
    static constexpr eng::Color GOLD{0.847f, 0.651f, 0.282f, 1.0f};
    static constexpr eng::Color GREEN{0.498f, 0.682f, 0.455f, 1.0f};
    static constexpr eng::Color SHADOW{0.0f, 0.0f, 0.0f, 0.65f};

    // The pixel font, under the game's resource folder. It is not shipped
    // with the game's sources; without it the system's Unifont stands in.
    static constexpr const char* FONT_PATH = "assets/fonts/fusion-pixel-12px-proportional-zh_hans.ttf";

    // --- the type rule ------------------------------------------------------------------
    // Two faces, each with one job, so a screen reads as designed:
    //  * reading text (dialogue, prompts, buttons, toasts, captions, cards,
    //    hints, numbers in small gauges, signs in the world) is always the
    //    smooth face, font(), at whatever size its place needs;
    //  * display lines (the game's name, chapter and panel headlines) are
    //    the pixel face, display_font(), and only at whole multiples of its
    //    16-pixel grid from 32 up (display_size), where every cell is the
    //    same width.
    // A display line stands over reading text, never inside it; nothing
    // picks a face by its size.
    static constexpr int DISPLAY_GRID = 16;
    static constexpr int DISPLAY_MIN = 32;

    // The reading face: Noto Sans CJK SC (anti-aliased at every size),
    // Unifont only for characters it lacks. The theme's default font.
    static std::shared_ptr<eng::Font> font();
    // The display face: the pixel font when its file is there, else the
    // system's Unifont (crisp: no anti-aliasing), then the smooth face.
    static std::shared_ptr<eng::Font> display_font();
    // What display_font() builds, for a given pixel-font file path.
    static std::shared_ptr<eng::Font> load_font(const std::string& path);
    // A display size on the pixel grid: the nearest multiple of 16, at least 32.
    static int display_size(int px);
    // A headline in the display face at a display size.
    static std::unique_ptr<eng::Label> display_label(const std::string& text, int size, eng::Color color = PAPER,
                                                     int outline = 0);
    // The shared theme: the font at size 26, labels, rich text, buttons,
    // panels, progress bars and scroll areas in the game's look.
    static std::shared_ptr<eng::Theme> theme();
    static std::shared_ptr<eng::Theme> build_theme(std::shared_ptr<eng::Font> font);

    // A flat square box: fill, a border on all four sides, content margin on all four.
    static std::shared_ptr<eng::StyleBoxFlat> box(eng::Color bg, eng::Color border = PAPER_DIM, int border_w = 2,
                                                  int margin = 10);
    // A flat box drawn as a circle of diameter d (anti-aliased, no margins).
    static std::shared_ptr<eng::StyleBoxFlat> circle(int d, eng::Color bg, eng::Color border, int border_w = 3);
    static std::unique_ptr<eng::Label> label(const std::string& text, int size = 26, eng::Color color = PAPER,
                                             int outline = 0);
    // Gives the label a drop shadow in SHADOW, offset (2, 2); returns it.
    static eng::Label* shadowed(eng::Label* l);
    static std::unique_ptr<eng::Label> shadowed(std::unique_ptr<eng::Label> l);
    static std::unique_ptr<eng::Button> button(const std::string& text, int size = 26, eng::Color accent = PAPER_DIM);
    // An on/off button; it does not track its state: a caller that flips it
    // sets its text, text colour and normal style again with toggle_look.
    static std::unique_ptr<eng::Button> toggle(const std::string& text, bool on, int size = 18,
                                               eng::Color accent = GOLD);
    static void toggle_look(eng::Button& b, bool on, eng::Color accent = GOLD);
    // "房间密码：关" and the like.
    static std::string toggle_text(const std::string& label_text, bool on);
    static std::unique_ptr<eng::PanelContainer> panel(eng::Color bg = PANEL, eng::Color border = PAPER_DARK,
                                                      int margin = 16);
    // An empty gap of height h in a column.
    static std::unique_ptr<eng::Control> vspace(float h);
    // A 2-pixel line across its column.
    static std::unique_ptr<eng::ColorRect> hsep(eng::Color color = PAPER_DARK);
    static constexpr eng::Color hex_alpha(eng::Color c, float a) { return c.with_alpha(a); }

    // --- contrast ---------------------------------------------------------------------------
    // Text and icons stand out at least this much from what is behind them.
    static constexpr double MIN_CONTRAST = 3.0;
    // The contrast ratio of two colours (1 to 21, by their relative luminance).
    static double contrast(eng::Color a, eng::Color b);
    // The palette colour `ink` made dark enough on a light ground (or light
    // enough on a dark one) to reach `ratio`, its hue kept: CYAN on paper
    // becomes a deep sea green, not black.
    static eng::Color ink_on(eng::Color ink, eng::Color ground, double ratio = MIN_CONTRAST);

    // The normal-state fill of buttons and toggles.
    static constexpr eng::Color BUTTON_FILL{0.06f, 0.07f, 0.085f, 0.94f};
};
