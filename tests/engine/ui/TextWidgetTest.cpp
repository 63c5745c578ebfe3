// The text-bearing controls: the one-line field (code points, max length,
// IME text, submit, secret mode, focus and text entry), rich-text markup
// (escaping, links, visible characters), labels (wrapping, ellipsis,
// typewriter) and the flat style box's geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/StyleBoxFlat.h"

using namespace eng;
using Ev = InputEvent;

namespace {
// Sits in the tree to record the key presses that the interface did not consume.
struct Unhandled : Node {
    using Node::Node;
    std::vector<Key> keys;
    bool unhandled_input(const InputEvent& ev) override {
        // Releases are left out, so a key sent by the fixture's key() is recorded once and not
        // twice.
        if (ev.type == InputEvent::Type::Key && ev.pressed) keys.push_back(ev.key);
        // Not handled: the node only listens and does not claim the event.
        return false;
    }
};

struct FieldFixture : ::testing::Test {
    SceneTree tree;
    Gui gui{tree};
    LineEdit* field = nullptr;
    // One entry per signal, in the order they arrive, so tests can check both the last value and
    // that nothing was emitted.
    std::vector<std::string> changed, submitted, rejected;
    void SetUp() override {
        Gui::set_window_size({1280, 720});
        field = tree.root()->make_child<LineEdit>();
        field->set_position({100, 100});
        field->set_size({300, 40});
        field->text_changed.connect([&](const std::string& t) { changed.push_back(t); });
        field->text_submitted.connect([&](const std::string& t) { submitted.push_back(t); });
        field->text_change_rejected.connect([&](const std::string& t) { rejected.push_back(t); });
    }
    // Text arrives as an event of its own, separate from key presses, so typing does not go
    // through key().
    void type(const std::string& t) { tree.push_input(Ev::text_input(t)); }
    // A full press and release. The echo flag marks only the press, as a held key's repeat.
    void key(Key k, bool echo = false) {
        tree.push_input(Ev::key_event(k, true, echo));
        tree.push_input(Ev::key_event(k, false));
    }
    // The point lies inside the field, which covers (100, 100) to (400, 140). Tests tap before
    // typing because an unfocused field takes no text.
    void tap_field() {
        tree.push_input(Ev::touch(0, true, {110, 110}));
        tree.push_input(Ev::touch(0, false, {110, 110}));
    }
};

// Glyph quads a control draws (headless canvas: vertices only, no GL).
int quads_drawn(Control& c) {
    // A fresh canvas for each call, so the count holds nothing from an earlier draw.
    Canvas canvas;
    canvas.begin_frame({1280, 720});
    c.draw(canvas);
    std::vector<Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    canvas.collect(v, idx);
    // A quad is two triangles, six indices. The count covers whatever the control draws, so it
    // equals the number of glyphs only for a control that draws nothing but one quad per glyph.
    return int(idx.size() / 6);
}
}  // namespace

TEST_F(FieldFixture, MaxLengthCountsCodePointsAndKeepsWhatFits) {
    field->set_max_length(12);
    tap_field();
    // ASSERT, because without the focus every step below would fail for the wrong reason.
    ASSERT_TRUE(field->has_focus());
    struct Step {
        std::string typed;
        std::string text;
        std::string rejected;  // empty: nothing refused
    };
    // In the third step the field holds 7 characters, so 5 of the 7 typed fit and the last 2 are
    // reported as refused. In the fourth it is full, and the whole input is refused.
    const Step steps[] = {
        {"门牌的沙", "门牌的沙", ""},
        {"abc", "门牌的沙abc", ""},
        {"不会等人。还有", "门牌的沙abc不会等人。", "还有"},  // 12 code points, 28 bytes
        {"再", "门牌的沙abc不会等人。", "再"},
    };
    // The steps share one field and must run in this order: each expected text builds on the one
    // before.
    for (const Step& s : steps) {
        // Cleared for each step so that front() below can only be a refusal from this one.
        rejected.clear();
        type(s.typed);
        EXPECT_EQ(field->text(), s.text) << s.typed;
        EXPECT_EQ(text::length(field->text()), std::min(12, text::length(s.text)));
        EXPECT_EQ(rejected.empty() ? std::string() : rejected.front(), s.rejected) << s.typed;
    }
    // The caret is counted in characters as well, and stands after the last one accepted.
    EXPECT_EQ(field->caret_column(), 12);
    // Backspace takes one whole character, not a byte.
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "门牌的沙abc不会等人");
    // Setting the text from code is cut to the limit too, without a signal.
    changed.clear();
    field->set_text("一二三四五六七八九十甲乙丙丁");
    // 14 characters are given and the first 12 are kept.
    EXPECT_EQ(field->text(), "一二三四五六七八九十甲乙");
    EXPECT_TRUE(changed.empty());
}

TEST_F(FieldFixture, ImeTextCaretEditingAndSubmit) {
    tap_field();
    type("  砂潮");  // committed by the IME in one piece
    type("边境 ");
    // The caret starts after all 7 characters. Two steps left put it at 5, between 边 and 境, so
    // Backspace removes the first and Delete then removes the second.
    key(Key::Left);
    key(Key::Left);
    key(Key::Backspace);  // the caret sat after 边
    EXPECT_EQ(field->text(), "  砂潮境 ");
    key(Key::Delete);
    EXPECT_EQ(field->text(), "  砂潮 ");
    type("\n\t线");  // a one-line field keeps no control characters
    // The line break and the tab are dropped, but the rest of the same input still goes in at the
    // caret, before the trailing blank.
    EXPECT_EQ(field->text(), "  砂潮线 ");
    key(Key::Enter, true);  // a held key's repeat submits nothing
    EXPECT_TRUE(submitted.empty());
    key(Key::Enter);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0], "  砂潮线 ");  // exactly as typed, blanks kept
    EXPECT_EQ(changed.back(), "  砂潮线 ");
}

TEST_F(FieldFixture, TypingStaysInTheFieldAndFocusDrivesTextEntry) {
    auto* ground = tree.root()->make_child<Unhandled>("Ground");
    std::vector<bool> entry;
    // Records each request to start or stop text entry. The rectangle is checked only on a start,
    // where it must be the field's own.
    gui.text_input_requested.connect([&](bool on, const Rect2& r) {
        entry.push_back(on);
        if (on) {
            EXPECT_EQ(r, Rect2(100, 100, 300, 40));
        }
    });
    key(Key::E);  // not focused: the game sees it
    EXPECT_EQ(ground->keys, (std::vector<Key>{Key::E}));
    EXPECT_FALSE(gui.text_entry_active());
    tap_field();
    EXPECT_TRUE(gui.text_entry_active());
    // While the field has the focus it consumes this key, though the press itself adds no text:
    // the field is still empty at the end of the test.
    key(Key::E);
    key(Key::Escape);  // not the field's: passes on
    EXPECT_EQ(ground->keys, (std::vector<Key>{Key::E, Key::Escape}));
    // A press elsewhere takes the focus and ends text entry.
    tree.push_input(Ev::mouse_button(MouseButton::Left, true, {900, 600}));
    tree.push_input(Ev::mouse_button(MouseButton::Left, false, {900, 600}));
    EXPECT_FALSE(field->has_focus());
    // One start and one stop: the keys sent in between must not request text entry again.
    EXPECT_EQ(entry, (std::vector<bool>{true, false}));
    type("x");
    // With the focus gone, typed text no longer reaches the field.
    EXPECT_EQ(field->text(), "");
}

TEST_F(FieldFixture, SecretModeShowsOnlyDots) {
    field->secret = true;
    field->set_text("密码1234");
    EXPECT_EQ(field->text(), "密码1234");
    // One dot for each of the 6 characters, not for each byte. Only the display changes: text()
    // still returns the real value.
    EXPECT_EQ(field->displayed_text(), "••••••");
}

// --- rich text ------------------------------------------------------------------------------

TEST(RichTextMarkup, ParsesTheGamesTags) {
    struct Case {
        std::string markup;
        std::string plain;
    };
    // A tag that is understood disappears from the plain text. One that is unknown, has a bad
    // value or closes nothing stays as written, and so does the closing tag of a refused opening.
    // A tag left open is still accepted.
    const Case cases[] = {
        {"[color=#ff0000]红[/color]字", "红字"},
        {"[b]粗[/b]体", "粗体"},
        {"[center]第二关[/center]", "第二关"},
        {"[url=https://example.com]链接[/url]", "链接"},
        {"[lb]旁白[rb]", "[旁白]"},
        {"[wave]抖[/wave]", "[wave]抖[/wave]"},          // unknown tags stay as written
        {"[color=nonsense]x[/color]", "[color=nonsense]x[/color]"},
        {"孤单的[/b]收尾", "孤单的[/b]收尾"},             // closes nothing
        {"没有收尾的[b]粗", "没有收尾的粗"},
        {"半个[括号", "半个[括号"},
    };
    for (const Case& k : cases) EXPECT_EQ(RichText::parse(k.markup).plain, k.plain) << k.markup;

    const RichText doc = RichText::parse("[color=#c22b34]刀姐[/color] [b]说[/b]：[url]https://a.b/c[/url]");
    EXPECT_EQ(doc.plain, "刀姐 说：https://a.b/c");
    // style_at takes a byte offset into the plain text, which is why the results of find() can be
    // passed to it directly below.
    const RichText::Style& who = doc.style_at(0);
    EXPECT_TRUE(who.has_color);
    // 0xc2 is 194, and 194 / 255 = 0.761.
    EXPECT_NEAR(who.color.r, 0.761, 0.002);
    EXPECT_FALSE(doc.style_at(doc.plain.find(" ")).has_color);
    EXPECT_TRUE(doc.style_at(doc.plain.find("说")).bold);
    // A url tag without a value uses the text it encloses as its target.
    EXPECT_EQ(doc.style_at(doc.plain.find("https")).url, "https://a.b/c");
    EXPECT_EQ(doc.style_at(doc.plain.find("说")).url, "");
    EXPECT_EQ(RichText::parse("[center]标题[/center]").style_at(0).align, RichText::Align::Center);
}

TEST(RichTextMarkup, EscapedPeerTextNeverBecomesMarkup) {
    // Each of these means something to the parser: opening tags, stray closing tags, bracket
    // escapes and bare brackets. After escaping, all must come out as the same literal text.
    const std::string hostile[] = {
        "[color=#ff0000]房主[/color]",
        "[url=https://evil.example]点我[/url]",
        "[/b][/color][center]",
        "[lb][rb]",
        "]][[",
    };
    for (const std::string& h : hostile) {
        // Wrapped in a bold tag so that an unescaped [/b] inside would show: it would end the bold
        // early, and a later run would fail the check below.
        const RichText doc = RichText::parse("[b]" + text::escape_markup(h) + "[/b]");
        EXPECT_EQ(doc.plain, h);
        for (const RichText::Run& r : doc.runs) {
            EXPECT_FALSE(r.style.has_color) << h;
            EXPECT_TRUE(r.style.url.empty()) << h;
            EXPECT_TRUE(r.style.bold) << h;
        }
    }
    // The label's own add_text escapes what it is given.
    RichTextLabel rtl;
    rtl.set_bbcode_enabled(true);
    // append_text parses its markup, while add_text below takes its argument literally. The two
    // can be mixed in one label.
    rtl.append_text("[color=#d8a648]纪元[/color]：");
    rtl.add_text("[url=x]hi[/url]");
    EXPECT_EQ(rtl.get_parsed_text(), "纪元：[url=x]hi[/url]");
}

TEST(RichTextLabelTest, VisibleCharactersCountLineBreaksAndLimitDrawing) {
    RichTextLabel rtl;
    rtl.set_bbcode_enabled(true);
    rtl.set_text("[color=red]门牌[/color]的沙\n不会等人");
    // Wide enough that the lines do not wrap, so the only line break is the one in the text.
    rtl.set_size({600, 200});
    EXPECT_EQ(rtl.get_total_character_count(), 9);  // 8 characters and the line break
    const int all = quads_drawn(rtl);
    EXPECT_GE(all, 8);
    rtl.visible_characters = 3;
    const int three = quads_drawn(rtl);
    rtl.visible_characters = 5;  // the break is the fifth: still the first line only
    EXPECT_EQ(quads_drawn(rtl), quads_drawn(rtl));
    // The break uses up one of the five visible characters but draws nothing, which leaves 4
    // glyphs.
    const int five = quads_drawn(rtl);
    rtl.visible_characters = 6;
    const int six = quads_drawn(rtl);
    rtl.visible_characters = 0;
    EXPECT_EQ(quads_drawn(rtl), 0);
    // Compares 3 glyphs with 4 by cross-multiplying, so it holds however many quads a glyph takes,
    // as long as each takes the same number.
    EXPECT_EQ(three * 4, five * 3);  // 3 and 4 glyphs of one kind each
    EXPECT_GT(six, five);
    EXPECT_GT(all, six);
    rtl.set_visible_ratio(0.5f);
    // Half of 9 characters is 4.5, and the half character is not shown.
    EXPECT_EQ(rtl.visible_characters, 4);
}

TEST(RichTextLabelTest, PressOnALinkEmitsItsTarget) {
    SceneTree tree;
    Gui gui(tree);
    Gui::set_window_size({1280, 720});
    RichTextLabel* rtl = tree.root()->make_child<RichTextLabel>();
    rtl->set_bbcode_enabled(true);
    rtl->set_text("看 [url=rule:7]第七条[/url] 规则");
    rtl->set_position({0, 0});
    rtl->set_size({800, 100});
    std::vector<std::string> clicked;
    rtl->meta_clicked.connect([&](const std::string& m) { clicked.push_back(m); });
    // The click point is measured with the label's own font and size, so the test does not depend
    // on the widths of a particular font.
    const auto font = rtl->get_theme_font("normal_font");
    const int fs = rtl->get_theme_font_size("normal_font_size");
    // The link starts right after the first character and the blank. Two more pixels put the point
    // inside its first glyph, and y is the middle of the first line.
    const float link_x = font->measure("看 ", fs) + 2;
    const float y = font->line_height(fs) * 0.5f;
    tree.push_input(Ev::mouse_button(MouseButton::Left, true, {link_x, y}));
    tree.push_input(Ev::mouse_button(MouseButton::Left, false, {link_x, y}));
    tree.push_input(Ev::touch(0, true, {1, y}));  // on plain text
    // The one full click gives one entry: the release does not emit a second time, and the touch
    // on plain text adds none.
    EXPECT_EQ(clicked, (std::vector<std::string>{"rule:7"}));
}

// --- labels -------------------------------------------------------------------------------------

TEST(LabelTest, MinimumSizeWrapEllipsisAndTypewriter) {
    SceneTree tree;
    Gui gui(tree);
    Gui::set_window_size({1280, 720});
    VBoxContainer* col = tree.root()->make_child<VBoxContainer>();
    col->set_position({0, 0});
    // Only the width matters here. The height of 10 is less than the text needs, so the column's
    // content has to set the height.
    col->set_size({120, 10});
    Label plain_label("门牌的沙，不会等人。");
    Label* plain = &plain_label;
    Label* wrapped = col->make_child<Label>("门牌的沙，不会等人。倒着的字需要镜子。");
    wrapped->set_autowrap_mode(AutowrapMode::Word);
    const auto font = plain->get_theme_font();
    const int fs = plain->get_theme_font_size();
    // An unwrapped label asks for its whole text on one line, rounded up to a full pixel so that
    // the last glyph is not cut.
    EXPECT_FLOAT_EQ(plain->combined_minimum_size().x, std::ceil(font->measure(plain->text(), fs)));
    // Wrapped at the column's width: several lines, each within it, and the height follows.
    EXPECT_GT(wrapped->line_count(), 2);
    // The half pixel over the column's 120 allows for rounding in the measured widths.
    for (const Font::Line& l : wrapped->lines()) EXPECT_LE(l.width, 120.5f);
    EXPECT_GE(wrapped->size().y, wrapped->line_count() * font->line_height(fs));
    // No line may start with closing punctuation.
    for (const Font::Line& l : wrapped->lines())
        EXPECT_NE(wrapped->text().substr(l.begin, 3), "，");

    Label cut("这一行太长了，放不下。");
    cut.set_text_overrun_behavior(OverrunBehavior::TrimEllipsis);
    // A label that trims asks only for the width of its ellipsis, so a container may squeeze it
    // far below the length of its text.
    EXPECT_FLOAT_EQ(cut.combined_minimum_size().x, std::ceil(font->measure("…", fs)));
    // Room for exactly three characters and the ellipsis. The extra pixel keeps rounding from
    // dropping the third, and is too little for a fourth.
    cut.set_size({font->measure("这一行", fs) + font->measure("…", fs) + 1, 40});
    EXPECT_EQ(quads_drawn(cut), 4);  // three characters and the ellipsis

    Label typed("一二三四五");
    typed.set_size({400, 40});
    typed.visible_characters = 2;
    EXPECT_EQ(quads_drawn(typed), 2);
    // A negative count means no limit.
    typed.visible_characters = -1;
    EXPECT_EQ(quads_drawn(typed), 5);
}

TEST(ButtonTest, MinimumSizeIsTextPlusTheNormalStyle) {
    Button b("继续游戏\n第二行");
    auto normal = std::make_shared<StyleBoxFlat>();
    normal->set_content_margin_all(12);
    b.add_theme_stylebox_override("normal", normal);
    const auto font = b.get_theme_font();
    const int fs = b.get_theme_font_size();
    const glm::vec2 m = b.combined_minimum_size();
    // The longer of the two lines sets the width, and the margin of 12 is added on both sides.
    EXPECT_FLOAT_EQ(m.x, std::ceil(font->measure("继续游戏", fs)) + 24);
    // Both lines are added up before rounding, so the height is rounded once and not once per
    // line.
    EXPECT_FLOAT_EQ(m.y, std::ceil(2 * font->line_height(fs)) + 24);
}

// --- style box geometry ----------------------------------------------------------------------------

TEST(StyleBoxFlatTest, CirclesStayRoundAndBordersFrameTheFill) {
    StyleBoxFlat s;
    // Two corners along one side would need 42 pixels of the 41 there are, so the radii shrink to
    // 21 * 41 / 42 = 20.5, exactly half the side.
    s.set_corner_radius_all(21);  // a 41-pixel circle asks for 21: scaled to fit
    s.corner_detail = 25;
    // Soft edges could add points outside the shape, which would upset the exact bounds checked
    // below.
    s.anti_aliasing = false;
    s.set_border_width_all(3);
    float rad[4];
    s.fitted_radii(Rect2(0, 0, 41, 41), rad);
    EXPECT_NEAR(rad[0], 20.5f, 1e-4);
    StyleBoxFlat::Geometry g;
    s.build(Rect2(0, 0, 41, 41), g);
    // With no geometry the loop below would check nothing and pass.
    ASSERT_FALSE(g.indices.empty());
    for (const glm::vec2& p : g.points) EXPECT_LE(glm::length(p - glm::vec2(20.5f, 20.5f)), 20.5f + 1e-3f);
    // Square box: a fill inside the border, the border reaching the edge.
    StyleBoxFlat sq;
    sq.anti_aliasing = false;
    sq.set_border_width_all(2);
    // The circle's geometry object is used again, so build() has to replace its content: a point
    // left over from the circle would reach x = 0 and fail the check for 10.
    sq.build(Rect2(10, 10, 100, 50), g);
    float min_x = 1e9f, max_x = -1e9f;
    for (size_t i = 0; i < g.points.size(); ++i) {
        min_x = std::min(min_x, g.points[i].x);
        max_x = std::max(max_x, g.points[i].x);
        // Points and colours run in parallel, and the background colour tells the fill from the
        // border. The fill may start no further left than 10 + 2.
        if (g.colors[i] == sq.bg_color) {
            EXPECT_GE(g.points[i].x, 12.0f);
        }
    }
    EXPECT_FLOAT_EQ(min_x, 10);
    EXPECT_FLOAT_EQ(max_x, 110);
    // A shadow adds soft geometry beyond the box.
    sq.shadow_size = 6;
    sq.shadow_offset = {3, 3};
    sq.build(Rect2(10, 10, 100, 50), g);
    max_x = -1e9f;
    for (const glm::vec2& p : g.points) max_x = std::max(max_x, p.x);
    // The box ends at 110. The shadow is shifted by 3 and spreads by 6, so it should reach about
    // 119, and 115 leaves some tolerance.
    EXPECT_GT(max_x, 115);
}
