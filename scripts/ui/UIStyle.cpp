/*
 * Builds the fonts, the theme and the styled controls. The two fonts and the theme sit in
 * function-local statics: the first call builds each, later calls hand out the same shared
 * pointer, and theme() takes font() as its default face. Styles work the other way: box() and
 * circle() make a fresh object per call, so a factory can give its control overrides that affect
 * no other. The contrast helpers stand apart and work on colours alone.
 */
#include "scripts/ui/UIStyle.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/Theme.h"

using eng::Color;

namespace {
const Color WHITE(1, 1, 1, 1);
}  // namespace

std::shared_ptr<eng::Font> UIStyle::load_font(const std::string& path) {
    // The render module's chain puts the file first when it exists (as a
    // pixel face: no anti-aliasing), then the system's Unifont and Noto Sans
    // CJK. A file that is there but unreadable is logged there and skipped.
    return eng::Font::create_default(eng::files::exists(path) ? path : std::string());
}

std::shared_ptr<eng::Font> UIStyle::font() {
    static const std::shared_ptr<eng::Font> shared = eng::Font::create_reading();
    return shared;
}

std::shared_ptr<eng::Font> UIStyle::display_font() {
    // The path is looked up once, on the first call; a font file put there later has no effect
    // until the next run.
    static const std::shared_ptr<eng::Font> shared = load_font(eng::res_path(FONT_PATH));
    return shared;
}

// Rounds to the nearest grid step, then applies the floor: 40 / 16 = 2.5 rounds to 3 and gives 48,
// while 20 gives 16, which is lifted to 32. Zero and negative sizes end at 32 too. The floor must
// stay a multiple of the grid, or small sizes would fall off it.
int UIStyle::display_size(int px) {
    const int snapped = int(std::lround(double(px) / DISPLAY_GRID)) * DISPLAY_GRID;
    return std::max(DISPLAY_MIN, snapped);
}

// The size is snapped before label() gets it, so asking for 30 gives a 32-pixel headline.
std::unique_ptr<eng::Label> UIStyle::display_label(const std::string& text, int size, Color color, int outline) {
    std::unique_ptr<eng::Label> l = label(text, display_size(size), color, outline);
    l->add_theme_font_override("font", display_font());
    return l;
}

std::shared_ptr<eng::StyleBoxFlat> UIStyle::box(Color bg, Color border, int border_w, int margin) {
    auto s = std::make_shared<eng::StyleBoxFlat>();
    s->bg_color = bg;
    s->border_color = border;
    s->set_border_width_all(border_w);
    s->set_corner_radius_all(0);
    s->set_content_margin_all(float(margin));
    s->anti_aliasing = false;
    return s;
}

std::shared_ptr<eng::StyleBoxFlat> UIStyle::circle(int d, Color bg, Color border, int border_w) {
    auto s = std::make_shared<eng::StyleBoxFlat>();
    s->bg_color = bg;
    s->border_color = border;
    s->set_border_width_all(border_w);
    // Half the diameter, rounded up so that an odd d is still fully round: d = 15 gives 8, not 7.
    s->set_corner_radius_all(int(std::ceil(d / 2.0)));
    // Arc detail grows with the size but stays within 16 to 48: d = 20 asks for 12 and gets 16, d
    // = 50 gets 30, d = 100 asks for 60 and gets 48.
    s->corner_detail = std::clamp(int(std::ceil(0.6 * d)), 16, 48);
    s->anti_aliasing = true;
    s->set_content_margin_all(0);
    return s;
}

std::shared_ptr<eng::Theme> UIStyle::build_theme(std::shared_ptr<eng::Font> f) {
    auto t = std::make_shared<eng::Theme>();
    t->default_font = f;
    t->default_font_size = 26;

    t->set_color("Label", "font_color", PAPER);
    t->set_color("Label", "font_shadow_color", Color(0, 0, 0, 0.75f));
    t->set_constant("Label", "shadow_offset_x", 2);
    t->set_constant("Label", "shadow_offset_y", 2);
    t->set_constant("Label", "outline_size", 0);

    t->set_color("RichTextLabel", "default_color", PAPER);
    t->set_color("RichTextLabel", "font_shadow_color", Color(0, 0, 0, 0.7f));
    t->set_constant("RichTextLabel", "shadow_offset_x", 2);
    t->set_constant("RichTextLabel", "shadow_offset_y", 2);
    t->set_font("RichTextLabel", "normal_font", f);
    t->set_font_size("RichTextLabel", "normal_font_size", 26);
    t->set_stylebox("RichTextLabel", "normal", std::make_shared<eng::StyleBoxEmpty>());

    t->set_stylebox("Button", "normal", box(Color(0.07f, 0.08f, 0.1f, 0.92f), PAPER_DARK, 2, 10));
    t->set_stylebox("Button", "hover", box(Color(0.12f, 0.12f, 0.13f, 0.96f), PAPER, 2, 10));
    t->set_stylebox("Button", "pressed", box(Color(0.2f, 0.07f, 0.07f, 0.96f), BLOOD, 2, 10));
    t->set_stylebox("Button", "disabled", box(Color(0.04f, 0.045f, 0.055f, 0.7f), Color(0.22f, 0.22f, 0.24f, 1), 2, 10));
    t->set_stylebox("Button", "focus", std::make_shared<eng::StyleBoxEmpty>());
    t->set_color("Button", "font_color", PAPER);
    t->set_color("Button", "font_hover_color", WHITE);
    t->set_color("Button", "font_pressed_color", WHITE);
    t->set_color("Button", "font_disabled_color", Color(0.4f, 0.4f, 0.42f, 1));
    t->set_font_size("Button", "font_size", 26);

    t->set_stylebox("Panel", "panel", box(PANEL, PAPER_DARK, 2, 16));
    t->set_stylebox("PanelContainer", "panel", box(PANEL, PAPER_DARK, 2, 16));

    t->set_stylebox("ProgressBar", "background", box(Color(0.03f, 0.035f, 0.045f, 0.9f), PAPER_DARK, 2, 0));
    t->set_stylebox("ProgressBar", "fill", box(BLOOD, BLOOD, 0, 0));
    t->set_color("ProgressBar", "font_color", PAPER);

    t->set_stylebox("ScrollContainer", "panel", std::make_shared<eng::StyleBoxEmpty>());

    // The hint by the mouse: the panels' dark paper with a thin gold edge.
    auto tip = box(Color(0.05f, 0.055f, 0.07f, 0.96f), GOLD.darkened(0.35f), 1, 0);
    // box() has set all four margins to 0, so each side gets its own here. The box was made for
    // this entry alone; no other style changes with it.
    tip->set_content_margin(eng::Side::Left, 10);
    tip->set_content_margin(eng::Side::Right, 10);
    tip->set_content_margin(eng::Side::Top, 6);
    tip->set_content_margin(eng::Side::Bottom, 7);
    t->set_stylebox("TooltipPanel", "panel", tip);
    t->set_color("TooltipLabel", "font_color", PAPER);
    t->set_font_size("TooltipLabel", "font_size", 17);
    return t;
}

namespace {
// Undoes the sRGB curve, because luminance has to be summed in linear light. The curve is a
// straight line near black and a power law above it; 0.5 becomes about 0.214.
double linear(float c) { return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// The weights add up to 1, so black gives 0 and white 1. Alpha is not read: a translucent colour
// counts as opaque.
double luminance(Color c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
}  // namespace

// The brighter colour goes on top, so the argument order does not matter. The 0.05 keeps the
// divisor above zero and sets the range: white on black is 1.05 / 0.05 = 21.
double UIStyle::contrast(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color UIStyle::ink_on(Color ink, Color ground, double ratio) {
    // Near 0.18 black and white contrast about equally with the ground: 0.23 / 0.05 = 4.6 against
    // 1.05 / 0.23 = 4.57. Above it the dark side has more room, below it the light side.
    const bool darker = luminance(ground) > 0.18;
    Color c = ink;
    // Each try starts from ink, not from the last c, so the steps do not compound: k runs 0.02,
    // 0.04 and so on up to 1. An ink that already has the contrast comes back unchanged; if no
    // step reaches the ratio, the last one tried is returned.
    for (int i = 0; i < 50 && contrast(c, ground) < ratio; ++i) {
        const float k = 0.02f * float(i + 1);
        c = darker ? ink.darkened(k) : ink.lightened(k);
    }
    return c;
}

std::shared_ptr<eng::Theme> UIStyle::theme() {
    static const std::shared_ptr<eng::Theme> shared = build_theme(font());
    return shared;
}

std::unique_ptr<eng::Label> UIStyle::label(const std::string& text, int size, Color color, int outline) {
    auto l = std::make_unique<eng::Label>(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    if (outline > 0) {
        l->add_theme_constant_override("outline_size", outline);
        l->add_theme_color_override("font_outline_color", Color(0, 0, 0, 0.9f));
    }
    return l;
}

eng::Label* UIStyle::shadowed(eng::Label* l) {
    if (!l) return l;
    l->add_theme_color_override("font_shadow_color", SHADOW);
    l->add_theme_constant_override("shadow_offset_x", 2);
    l->add_theme_constant_override("shadow_offset_y", 2);
    return l;
}

// Changes the label through the raw-pointer overload and hands ownership back, so it can wrap a
// factory call directly. An empty pointer comes back empty.
std::unique_ptr<eng::Label> UIStyle::shadowed(std::unique_ptr<eng::Label> l) {
    shadowed(l.get());
    return l;
}

std::unique_ptr<eng::Button> UIStyle::button(const std::string& text, int size, Color accent) {
    auto b = std::make_unique<eng::Button>(text);
    b->add_theme_font_size_override("font_size", size);
    b->add_theme_stylebox_override("normal", box(BUTTON_FILL, accent.darkened(0.35f), 2, 12));
    b->add_theme_stylebox_override("hover", box(Color(0.1f, 0.1f, 0.11f, 0.97f), accent, 2, 12));
    b->add_theme_stylebox_override("pressed", box(accent.darkened(0.7f), accent, 2, 12));
    b->add_theme_stylebox_override("disabled", box(Color(0.035f, 0.04f, 0.05f, 0.65f), Color(0.18f, 0.18f, 0.2f, 1), 2, 12));
    b->add_theme_color_override("font_color", PAPER);
    b->add_theme_color_override("font_disabled_color", Color(0.38f, 0.38f, 0.4f, 1));
    b->add_theme_color_override("font_hover_color", WHITE);
    b->add_theme_color_override("font_pressed_color", WHITE);
    return b;
}

// Replaces only the text colour and the normal box, so it can be called again at each flip; the
// other states keep the boxes they had.
void UIStyle::toggle_look(eng::Button& b, bool on, Color accent) {
    b.add_theme_color_override("font_color", on ? GOLD : PAPER_DIM);
    b.add_theme_stylebox_override("normal", box(BUTTON_FILL, on ? accent : PAPER_DARK, 2, 10));
}

// toggle_look has to run after button(), because it overwrites the normal box and text colour set
// there. The minimum width of 0 leaves the width to the content; 44 is the least height.
std::unique_ptr<eng::Button> UIStyle::toggle(const std::string& text, bool on, int size, Color accent) {
    auto b = button(text, size, on ? accent : PAPER_DIM);
    b->set_custom_minimum_size({0, 44});
    toggle_look(*b, on, accent);
    return b;
}

std::string UIStyle::toggle_text(const std::string& label_text, bool on) {
    return label_text + "：" + (on ? "开" : "关");
}

std::unique_ptr<eng::PanelContainer> UIStyle::panel(Color bg, Color border, int margin) {
    auto p = std::make_unique<eng::PanelContainer>();
    p->add_theme_stylebox_override("panel", box(bg, border, 2, margin));
    return p;
}

// The zero width keeps the gap from widening its column.
std::unique_ptr<eng::Control> UIStyle::vspace(float h) {
    auto c = std::make_unique<eng::Control>("VSpace");
    c->set_custom_minimum_size({0, h});
    c->mouse_filter = eng::MouseFilter::Ignore;
    return c;
}

std::unique_ptr<eng::ColorRect> UIStyle::hsep(Color color) {
    auto r = std::make_unique<eng::ColorRect>(color, "HSep");
    r->set_custom_minimum_size({0, 2});
    r->set_size_flags_horizontal(eng::size_flags::FILL);
    r->mouse_filter = eng::MouseFilter::Ignore;
    return r;
}
