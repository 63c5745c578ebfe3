// The style kit: shared font and theme, and the values its factories give.
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/Theme.h"
#include "scripts/ui/UIStyle.h"

using eng::Color;
using eng::StyleBoxFlat;

namespace {
// The tolerance leaves room for expected values written with three decimals, such as 0.847 for
// 216/255.
void expect_color(Color a, Color b, float tol = 1e-3f) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

// Gives null when the box under that name is not a StyleBoxFlat, so callers use it for names that
// the theme or the factory is known to style.
std::shared_ptr<StyleBoxFlat> flat(const eng::Control& c, const std::string& name) {
    return std::dynamic_pointer_cast<StyleBoxFlat>(c.get_theme_stylebox(name));
}
}  // namespace

TEST(UIStyle, FontAndThemeAreBuiltOnceAndShared) {
    // These compare pointers, so two equal but separate fonts would fail.
    EXPECT_EQ(UIStyle::font(), UIStyle::font());
    EXPECT_EQ(UIStyle::theme(), UIStyle::theme());
    EXPECT_EQ(UIStyle::theme()->default_font, UIStyle::font());
    EXPECT_EQ(UIStyle::theme()->default_font_size, 26);
    EXPECT_TRUE(UIStyle::font()->has_glyph(U'砂'));
}

TEST(UIStyle, ReadingFaceIsSmoothAndDisplayFaceIsPixel) {
    // Reading text is smooth at every size, the size no longer picks the face.
    const auto read = UIStyle::font();
    ASSERT_GT(read->face_count(), 0);
    EXPECT_FALSE(read->is_pixel());
    // The sizes run from small print to headings, because the choice of face must not depend on
    // size. face_for gives an index that is negative when no face has the glyph, hence the ASSERT
    // before the name is read.
    for (int size : {14, 16, 22, 26, 32, 48, 64}) {
        const int i = read->face_for(U'门', size);
        ASSERT_GE(i, 0) << size;
        EXPECT_EQ(read->face_name(i).find("Unifont"), std::string::npos) << size;
    }
    const auto show = UIStyle::display_font();
    // Reading and display text need separate font objects, as the pixel flag belongs to the font
    // as a whole.
    EXPECT_NE(show, read);
    EXPECT_TRUE(show->is_pixel());
    // Index 0 is the font's first face, so the glyph comes from there and not from a fallback.
    EXPECT_EQ(show->face_for(U'砂', 64), 0);
    // Display sizes sit on the 16-pixel grid, from 32 up.
    const int cases[][2] = {{8, 32}, {31, 32}, {36, 32}, {40, 48}, {46, 48}, {60, 64}, {64, 64}, {72, 80}, {104, 112}};
    // Sizes go to the nearest multiple of 16, with halves going up and 32 as the floor: 36 is 2.25
    // steps and gives 32, 40 is 2.5 and gives 48, 104 is 6.5 and gives 112, while 8 is lifted to
    // 32.
    for (const auto& c : cases) EXPECT_EQ(UIStyle::display_size(c[0]), c[1]) << c[0];
    auto l = UIStyle::display_label("暂 停", 40, UIStyle::GOLD);
    EXPECT_EQ(l->get_theme_font(), show);
    // display_label rounds the size it is given, so callers may ask for 40 and get 48.
    EXPECT_EQ(l->get_theme_font_size(), 48);
    // A plain label takes the theme's reading face.
    eng::Control root;
    root.set_theme(UIStyle::theme());
    // The label has to hang under a themed parent, since its font is looked up through the theme.
    // The size of 48 is one that display text uses too, which shows that size does not switch the
    // face.
    auto* plain = root.add_child(UIStyle::label("字", 48));
    EXPECT_EQ(plain->get_theme_font(), read);
}

TEST(UIStyle, ContrastAndInkOfTheSameHue) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21 for
    // white on black, the highest possible. Equal colours give 1, the lowest.
    EXPECT_NEAR(UIStyle::contrast(Color(0, 0, 0, 1), Color(1, 1, 1, 1)), 21.0, 1e-6);
    EXPECT_NEAR(UIStyle::contrast(UIStyle::PAPER, UIStyle::PAPER), 1.0, 1e-9);
    // CYAN on paper is far too faint; its ink reaches 3:1 and stays cyan.
    EXPECT_LT(UIStyle::contrast(UIStyle::CYAN, UIStyle::PAPER), 1.5);
    const Color ink = UIStyle::ink_on(UIStyle::CYAN, UIStyle::PAPER);
    EXPECT_GE(UIStyle::contrast(ink, UIStyle::PAPER), 3.0);
    EXPECT_LT(UIStyle::contrast(ink, UIStyle::PAPER), 3.6);  // no darker than it must be
    // An unchanged ratio of green to red means both were scaled by the same factor, which is what
    // keeps the hue.
    EXPECT_NEAR(ink.g / ink.r, UIStyle::CYAN.g / UIStyle::CYAN.r, 1e-3);
    // On a dark panel it is lifted instead; one that already reads stays as it is.
    const Color lifted = UIStyle::ink_on(UIStyle::BLOOD_DIM, UIStyle::PANEL);
    EXPECT_GE(UIStyle::contrast(lifted, UIStyle::PANEL), 3.0);
    // Exact equality is meant: a colour with enough contrast comes back untouched, not recomputed.
    EXPECT_EQ(UIStyle::ink_on(UIStyle::PAPER, UIStyle::PANEL), UIStyle::PAPER);
}

TEST(UIStyle, WithoutThePixelFontTheSystemFontsServe) {
    // A missing font file must not give null or an empty font, as the interface still has to show
    // Chinese text.
    const auto f = UIStyle::load_font("/nonexistent/fusion-pixel.ttf");
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->face_count(), 0);
    EXPECT_TRUE(f->has_glyph(U'潮'));
    EXPECT_GT(f->measure("砂潮边境", 26), 0.0f);
    // A theme built on it uses it as its default font.
    auto theme = UIStyle::build_theme(f);
    // The theme is set on the field itself, so no parent is needed for the lookup.
    eng::LineEdit field;
    field.set_theme(theme);
    EXPECT_EQ(field.get_theme_font(), f);
    EXPECT_EQ(field.get_theme_font_size(), 26);
}

TEST(UIStyle, ThemeStylesTheStandardControls) {
    eng::Control root;
    root.set_theme(UIStyle::theme());
    // The controls get no overrides of their own, so the values read below come down from the
    // root's theme.
    auto* label = root.make_child<eng::Label>("字");
    auto* button = root.make_child<eng::Button>("按");
    auto* panel = root.make_child<eng::PanelContainer>();
    expect_color(label->get_theme_color("font_color"), UIStyle::PAPER);
    expect_color(label->get_theme_color("font_shadow_color"), Color(0, 0, 0, 0.75f));
    EXPECT_EQ(label->get_theme_constant("shadow_offset_x"), 2);
    expect_color(flat(*button, "hover")->border_color, UIStyle::PAPER);
    expect_color(flat(*button, "pressed")->border_color, UIStyle::BLOOD);
    expect_color(button->get_theme_color("font_disabled_color"), Color(0.4f, 0.4f, 0.42f, 1));
    EXPECT_EQ(flat(*button, "normal")->content_margin[0], 10);
    EXPECT_EQ(flat(*panel, "panel")->content_margin[1], 16);
    expect_color(flat(*panel, "panel")->bg_color, UIStyle::PANEL);
}

TEST(UIStyle, CircleRadiusAndCornerDetail) {
    struct Case {
        int d, radius, detail;
    };
    // An odd diameter rounds its radius up, so 41 gives 21. The corner detail grows with the
    // circle, from 16 at diameter 10 through 25 at 41 to 48 at 100.
    for (const Case& k : {Case{10, 5, 16}, Case{100, 50, 48}, Case{41, 21, 25}}) {
        const auto c = UIStyle::circle(k.d, UIStyle::INK, UIStyle::GOLD);
        for (int r : c->corner_radius) EXPECT_EQ(r, k.radius) << k.d;
        EXPECT_EQ(c->corner_detail, k.detail) << k.d;
        EXPECT_TRUE(c->anti_aliasing);
        EXPECT_EQ(c->border_width[0], 3);
        EXPECT_EQ(c->content_margin[2], 0);
    }
}

TEST(UIStyle, BoxIsSquareCrispAndMargined) {
    const auto b = UIStyle::box(UIStyle::INK, UIStyle::BLOOD_DIM, 3, 7);
    expect_color(b->bg_color, UIStyle::INK);
    expect_color(b->border_color, UIStyle::BLOOD_DIM);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b->border_width[i], 3);
        EXPECT_EQ(b->corner_radius[i], 0);
        EXPECT_EQ(b->content_margin[i], 7);
    }
    // Unlike the circle, a box has straight edges and square corners, so smoothing would add
    // nothing but blur.
    EXPECT_FALSE(b->anti_aliasing);
    // Every call builds its own box.
    EXPECT_NE(UIStyle::box(UIStyle::INK), UIStyle::box(UIStyle::INK));
}

TEST(UIStyle, ButtonStateStyles) {
    const auto b = UIStyle::button("确定", 22, UIStyle::CYAN);
    EXPECT_EQ(b->get_theme_font_size(), 22);
    expect_color(flat(*b, "pressed")->bg_color, Color(0.167f, 0.248f, 0.236f, 1));
    // The accent colour appears at full strength when pressed and darkened by 0.35 at rest; the
    // disabled border is a fixed grey that ignores it.
    expect_color(flat(*b, "pressed")->border_color, UIStyle::CYAN);
    expect_color(flat(*b, "normal")->bg_color, Color(0.06f, 0.07f, 0.085f, 0.94f));
    expect_color(flat(*b, "normal")->border_color, UIStyle::CYAN.darkened(0.35f));
    expect_color(flat(*b, "hover")->bg_color, Color(0.1f, 0.1f, 0.11f, 0.97f));
    expect_color(flat(*b, "disabled")->border_color, Color(0.18f, 0.18f, 0.2f, 1));
    EXPECT_EQ(flat(*b, "hover")->content_margin[3], 12);
    expect_color(b->get_theme_color("font_color"), UIStyle::PAPER);
    expect_color(b->get_theme_color("font_hover_color"), Color(1, 1, 1, 1));
    expect_color(b->get_theme_color("font_disabled_color"), Color(0.38f, 0.38f, 0.4f, 1));
    // What a state shows, through the button's own state machine.
    b->set_disabled(true);
    expect_color(b->current_font_color(), Color(0.38f, 0.38f, 0.4f, 1));
    EXPECT_EQ(b->current_stylebox(), b->get_theme_stylebox("disabled"));
}

TEST(UIStyle, ToggleOnAndOff) {
    // Size and accent are left to their defaults here, which the checks below show to be 18 and
    // GOLD.
    const auto on = UIStyle::toggle("音乐", true);
    expect_color(on->get_theme_color("font_color"), UIStyle::GOLD);
    expect_color(flat(*on, "normal")->border_color, UIStyle::GOLD);
    EXPECT_EQ(flat(*on, "normal")->content_margin[0], 10);
    EXPECT_EQ(on->get_theme_font_size(), 18);
    EXPECT_FLOAT_EQ(on->custom_minimum_size().y, 44);

    // An off toggle shows no trace of its accent: CYAN is passed, yet the border is PAPER_DARK.
    // The accent has to be given again when the look changes.
    const auto off = UIStyle::toggle("音乐", false, 18, UIStyle::CYAN);
    expect_color(off->get_theme_color("font_color"), UIStyle::PAPER_DIM);
    expect_color(flat(*off, "normal")->border_color, UIStyle::PAPER_DARK);
    expect_color(flat(*off, "hover")->border_color, UIStyle::PAPER_DIM);
    EXPECT_FALSE(off->toggle_mode);  // the caller tracks the state

    // Restyles the existing button in place, replacing the colours of the off state. The text
    // turns GOLD whatever the accent, and the border alone takes CYAN.
    UIStyle::toggle_look(*off, true, UIStyle::CYAN);
    expect_color(off->get_theme_color("font_color"), UIStyle::GOLD);
    expect_color(flat(*off, "normal")->border_color, UIStyle::CYAN);

    EXPECT_EQ(UIStyle::toggle_text("房间密码", false), "房间密码：关");
    EXPECT_EQ(UIStyle::toggle_text("音乐", true), "音乐：开");
}

TEST(UIStyle, LabelsPanelsAndSpacers) {
    const auto l = UIStyle::label("门牌", 20, UIStyle::CYAN, 4);
    EXPECT_EQ(l->get_theme_font_size(), 20);
    expect_color(l->get_theme_color("font_color"), UIStyle::CYAN);
    EXPECT_EQ(l->get_theme_constant("outline_size"), 4);
    expect_color(l->get_theme_color("font_outline_color"), Color(0, 0, 0, 0.9f));
    const auto plain = UIStyle::label("门牌");
    // A label may lack an outline in two ways, with no constant set or with one of 0, and both are
    // accepted.
    EXPECT_FALSE(plain->has_theme_constant("outline_size") && plain->get_theme_constant("outline_size") > 0);
    // shadowed hands back the label it was given, so it can wrap a factory call directly.
    const auto sh = UIStyle::shadowed(UIStyle::label("影"));
    expect_color(sh->get_theme_color("font_shadow_color"), UIStyle::SHADOW);
    EXPECT_EQ(sh->get_theme_constant("shadow_offset_y"), 2);

    const auto p = UIStyle::panel(UIStyle::INK, UIStyle::BLOOD_DIM, 24);
    expect_color(flat(*p, "panel")->border_color, UIStyle::BLOOD_DIM);
    EXPECT_EQ(flat(*p, "panel")->content_margin[0], 24);
    EXPECT_EQ(flat(*p, "panel")->border_width[0], 2);

    // The width is 0, so a spacer adds height to a column without ever widening it.
    EXPECT_EQ(UIStyle::vspace(12)->combined_minimum_size(), glm::vec2(0, 12));
    const auto sep = UIStyle::hsep();
    expect_color(sep->color, UIStyle::PAPER_DARK);
    EXPECT_EQ(sep->combined_minimum_size(), glm::vec2(0, 2));
    // The minimum width of the line is 0, so it needs FILL to be stretched across its container.
    // The bit test allows other flags beside it.
    EXPECT_TRUE(sep->size_flags_horizontal() & eng::size_flags::FILL);
    // hex_alpha replaces the alpha and leaves red, green and blue as they are in GOLD.
    expect_color(UIStyle::hex_alpha(UIStyle::GOLD, 0.3f), Color(0.847f, 0.651f, 0.282f, 0.3f));
}
