// Draws a test panel of every styled control in a real window through the
// Gui and the canvas, captures it to PNG and, with --check, tests pixels at
// places taken from the controls' own layout: button states, toggles, the
// progress fill, a round style box, a brightened picture, a mirrored label
// and a layer drawn over another. Run by the screenshot test under Xvfb;
// also handy to eyeball the style kit:
//   ui_demo out.png [--check] [--stay]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Image.h"
#include "engine/os/Window.h"
#include "engine/render/Canvas.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/Theme.h"
#include "scripts/ui/UIStyle.h"
#include "tools/common/ToolWindow.h"

using namespace eng;

namespace {
// Builds one tree of controls, feeds it a few made-up input events and draws it for three frames
// before capturing the window. The build step hands back borrowed pointers to the controls of
// interest, and the checks turn their laid-out boxes into pixel positions, so moving a control
// needs no change to its check. The order matters: build, layout, input, frames, capture, checks.
// Layout units are used directly as image pixels, so the two must match in scale. The failure
// count and the window theme are global state shared across these steps.
const Color BACKDROP(0.05f, 0.055f, 0.07f, 1.0f);

// A small painted picture: a warm gradient with a dark frame.
std::shared_ptr<Texture> make_picture() {
    // The image starts opaque black and the loops paint only 2 to 45, which leaves a frame two
    // pixels wide. Red peaks at 0.25 + 0.4 * 45 / 48 = 0.625, which times the 1.6 used for the
    // bright copy is exactly 1.0, so no channel clips.
    Image img(48, 48, Color(0, 0, 0, 1));
    for (int y = 2; y < 46; ++y)
        for (int x = 2; x < 46; ++x)
            img.set_pixel(x, y, Color(0.25f + 0.4f * float(x) / 48.0f, 0.18f + 0.2f * float(y) / 48.0f, 0.12f, 1));
    return std::make_shared<Texture>(std::move(img), Texture::Filter::Nearest);
}

// Borrowed pointers into the tree, which owns the controls. They are good only while the tree
// lives, so the checks run inside its scope in main.
struct Scene {
    Button* normal = nullptr;
    Button* hover = nullptr;
    Button* pressed = nullptr;
    Button* disabled = nullptr;
    Button* toggle_on = nullptr;
    Button* toggle_off = nullptr;
    ProgressBar* bar = nullptr;
    Panel* disc = nullptr;
    TextureRect* plain_pic = nullptr;
    TextureRect* bright_pic = nullptr;
    Label* upright = nullptr;
    Label* mirrored = nullptr;
    PanelContainer* toast = nullptr;
    PanelContainer* left = nullptr;
    LineEdit* field = nullptr;
};

// Moves ownership of a ready-made control into the parent and hands back a plain typed pointer, so
// the caller can go on setting it up after the unique_ptr is empty.
template <class T>
T* put(Node* parent, std::unique_ptr<T> c) {
    return parent->add_child(std::move(c));
}

void build(SceneTree& tree, Scene& s) {
    Theme::set_window_theme(UIStyle::theme());
    CanvasLayer* hud = tree.root()->make_child<CanvasLayer>("Overlay", 20);
    ColorRect* back = hud->make_child<ColorRect>(BACKDROP, "Backdrop");
    back->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    // The backdrop covers the whole window, so it must not catch the pointer events main aims at
    // the buttons.
    back->mouse_filter = MouseFilter::Ignore;

    // Left: a panel of the kit's controls in a column.
    s.left = put(hud, UIStyle::panel());
    s.left->set_position({24, 24});
    s.left->set_custom_minimum_size({600, 0});
    VBoxContainer* col = s.left->make_child<VBoxContainer>();
    col->add_theme_constant_override("separation", 10);
    Label* title = UIStyle::shadowed(put(col, UIStyle::label("暂 停", 40, UIStyle::PAPER, 4)));
    title->horizontal_alignment = HAlign::Center;
    Label* sub = put(col, UIStyle::label("门牌的沙，不会等人。", 22, UIStyle::PAPER_DARK));
    sub->horizontal_alignment = HAlign::Center;
    put(col, UIStyle::hsep());
    HBoxContainer* row = col->make_child<HBoxContainer>();
    row->add_theme_constant_override("separation", 8);
    // These three differ only in accent here. Hover and press come later from the events main
    // sends, while the disabled state is set on the spot.
    s.normal = put(row, UIStyle::button("继续", 22));
    s.hover = put(row, UIStyle::button("键位", 22, UIStyle::CYAN));
    s.pressed = put(row, UIStyle::button("画质", 22, UIStyle::GOLD));
    s.disabled = put(row, UIStyle::button("退出", 22));
    s.disabled->set_disabled(true);
    HBoxContainer* toggles = col->make_child<HBoxContainer>();
    toggles->add_theme_constant_override("separation", 8);
    // The state goes in twice, once for the wording and once for the button itself; the two must
    // agree.
    s.toggle_on = put(toggles, UIStyle::toggle(UIStyle::toggle_text("音乐", true), true));
    s.toggle_off = put(toggles, UIStyle::toggle(UIStyle::toggle_text("房间密码", false), false));
    // Made without the UIStyle helper, so its look comes from the window theme set at the top.
    Button* themed = toggles->make_child<Button>("主题按钮");
    themed->set_size_flags_horizontal(size_flags::EXPAND_FILL);
    LineEdit* empty = col->make_child<LineEdit>();
    empty->placeholder_text = "说点什么，回车发送";
    LineEdit* typed = s.field = col->make_child<LineEdit>();
    typed->set_text("砂潮边境 abc");
    // The frame is 2 wide with a clear fill; the check samples half a pixel in from the left edge,
    // so the frame must stay at least one pixel wide.
    typed->add_theme_stylebox_override("focus", UIStyle::box(Color(0, 0, 0, 0), UIStyle::GOLD, 2, 10));
    LineEdit* secret = col->make_child<LineEdit>();
    secret->secret = true;
    secret->set_text("1234");
    s.bar = col->make_child<ProgressBar>();
    // The value has to leave both ends distinct: the checks expect fill 6 pixels from the left end
    // and background 6 pixels from the right.
    s.bar->set_value(60);
    s.bar->set_custom_minimum_size({0, 30});
    RichTextLabel* rich = col->make_child<RichTextLabel>();
    rich->set_bbcode_enabled(true);
    rich->set_fit_content(true);
    rich->set_text("[center][color=#d8a648]刀姐[/color]：[b]别回头[/b]，看 [url=rule:3]第三条[/url]。[/center]\n");
    rich->add_text("[color=red]同伴[/color] 的名字不是标记");
    put(col, UIStyle::vspace(6));

    // Right: round boxes, a scroll list, pictures, mirrored and turned text.
    GridContainer* grid = hud->make_child<GridContainer>(3);
    grid->set_position({700, 24});
    grid->add_theme_constant_override("h_separation", 16);
    const Color discs[3] = {UIStyle::BLOOD, UIStyle::CYAN_DIM, UIStyle::INK_SOFT};
    for (int i = 0; i < 3; ++i) {
        Panel* p = grid->make_child<Panel>();
        p->set_custom_minimum_size({72, 72});
        p->add_theme_stylebox_override("panel", UIStyle::circle(72, discs[i], UIStyle::PAPER_DIM));
        if (i == 0) s.disc = p;
        CenterContainer* cc = p->make_child<CenterContainer>();
        cc->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
        put(cc, UIStyle::label(i == 0 ? "交" : i == 1 ? "跳" : "蹲", 26, UIStyle::PAPER, 4));
    }

    PanelContainer* list_box = put(hud, UIStyle::panel(UIStyle::INK, UIStyle::PAPER_DARK, 8));
    list_box->set_position({700, 130});
    list_box->set_custom_minimum_size({260, 200});
    ScrollContainer* scroll = list_box->make_child<ScrollContainer>();
    VBoxContainer* list = scroll->make_child<VBoxContainer>();
    list->set_size_flags_horizontal(size_flags::EXPAND_FILL);
    // Twelve lines of 20-pixel text need at least 240 pixels, more than the 200 asked for the box,
    // so there is something to scroll.
    for (int i = 1; i <= 12; ++i) put(list, UIStyle::label("规则 " + std::to_string(i) + " · 不要回头", 20));
    scroll->set_scroll_vertical(60);

    // Both compared pictures share this texture, so a difference in brightness between them comes
    // from modulate alone.
    auto pic = make_picture();
    s.plain_pic = hud->make_child<TextureRect>(pic);
    s.plain_pic->set_position({1000, 130});
    s.bright_pic = hud->make_child<TextureRect>(pic);
    s.bright_pic->set_position({1060, 130});
    s.bright_pic->modulate = Color(1.6f, 1.6f, 1.6f, 1.0f);  // channels above 1 brighten
    TextureRect* covered = hud->make_child<TextureRect>(pic);
    covered->set_position({1120, 130});
    // A square picture in a 120 by 48 box: covering it with the aspect kept means scaling 48 to
    // 120, a factor of 2.5, and cropping the height.
    covered->set_size({120, 48});
    covered->set_expand_mode(ExpandMode::IgnoreSize);
    covered->stretch_mode = StretchMode::KeepAspectCovered;

    // The text is lopsided on purpose of the mirror check, which needs the lit pixels to balance
    // away from the middle; a symmetrical text would fail it.
    s.upright = put(hud, UIStyle::label("镜 ————", 30, UIStyle::PAPER));
    s.upright->set_position({1000, 220});
    s.mirrored = put(hud, UIStyle::label("镜 ————", 30, UIStyle::PAPER));
    s.mirrored->set_position({1000, 270});
    // With the pivot at half the size, a flip keeps the label in its own box: in a width of 200, x
    // = 50 lands on 150. The size is read here, so a later change of text or font size needs a new
    // pivot.
    s.mirrored->pivot_offset = s.mirrored->size() * 0.5f;
    s.mirrored->scale = {-1, 1};
    Label* turned = put(hud, UIStyle::label("斜着的字", 26, UIStyle::GOLD, 4));
    turned->set_position({1010, 340});
    turned->rotation = -0.25f;

    // A second, higher layer over the first: a toast at the bottom.
    CanvasLayer* top = tree.root()->make_child<CanvasLayer>("Toasts", 40);
    s.toast = put(top, UIStyle::panel(UIStyle::PANEL, UIStyle::GOLD.darkened(0.5f), 12));
    s.toast->set_anchors_and_offsets_preset(LayoutPreset::CenterBottom, PresetMode::MinSize, 40);
    put(s.toast, UIStyle::label("已恢复默认键位", 24, UIStyle::GOLD));
}

// Compares each channel on its own and ignores alpha. A tolerance of 0.02 is about 5 steps of 255.
bool near(Color a, Color b, float tol) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}
float brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }

int failures = 0;
// Records a failure and carries on, so one run reports every failing check; main turns a nonzero
// count into exit code 1.
void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}
void check_color(const Image& img, glm::vec2 p, Color want, float tol, const std::string& what) {
    // The cast drops the fraction, so a point half a pixel inside an edge at x = 24 reads column
    // 24, the first one of the control.
    const Color got = img.get_pixel(int(p.x), int(p.y));
    const bool ok = near(got, want, tol);
    if (!ok) std::printf("     at (%d, %d) got %s want %s\n", int(p.x), int(p.y), got.to_hex().c_str(), want.to_hex().c_str());
    check(ok, what);
}

// Mean x of the bright pixels of a box.
float lit_centroid(const Image& img, Rect2 r) {
    double sx = 0;
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x)
            if (brightness(img.get_pixel(x, y)) > 0.5f) {
                sx += x;
                ++n;
            }
    // The result is an image x, not an offset in the box; -1 means nothing was lit. The caller
    // subtracts the box's x, so an empty box at 1000 gives -1001, which fails the mirror check's
    // distance test.
    return n ? float(sx / n) : -1.0f;
}

void run_checks(const Image& img, const Scene& s) {
    // Half way down the side keeps the sample on the border and away from rounded corners.
    auto left_edge = [](const Control* c) { return c->global_position() + glm::vec2(0.5f, c->size().y * 0.5f); };
    // Far enough in to clear the border, yet still in the corner, before the caption starts.
    auto inner = [](const Control* c) { return c->global_position() + glm::vec2(4.5f, 4.5f); };
    check_color(img, left_edge(s.normal), UIStyle::PAPER_DIM.darkened(0.35f), 0.02f, "normal button border");
    check_color(img, left_edge(s.hover), UIStyle::CYAN, 0.02f, "hovered button border in its accent");
    check_color(img, left_edge(s.pressed), UIStyle::GOLD, 0.02f, "pressed button border");
    check_color(img, inner(s.pressed), UIStyle::GOLD.darkened(0.7f), 0.02f, "pressed button fill");
    check_color(img, left_edge(s.disabled), Color(0.18f, 0.18f, 0.2f, 1), 0.02f, "disabled button border");
    check_color(img, left_edge(s.toggle_on), UIStyle::GOLD, 0.02f, "toggle on: gold border");
    check_color(img, left_edge(s.toggle_off), UIStyle::PAPER_DARK, 0.02f, "toggle off: dark border");
    const Rect2 bar = s.bar->global_rect();
    check_color(img, left_edge(s.field), UIStyle::GOLD, 0.02f, "focused field's focus frame");
    check_color(img, {bar.x + 6, bar.y + bar.h / 2}, UIStyle::BLOOD, 0.02f, "progress fill");
    check_color(img, {bar.x + bar.w - 6, bar.y + bar.h / 2}, Color(0.03f, 0.035f, 0.045f, 1).lerp(UIStyle::PANEL, 0.1f),
                0.04f, "progress background past the fill");
    const Rect2 d = s.disc->global_rect();
    // In the 72-pixel disc this is (10, 26), about 28 from the centre and inside the radius of 36,
    // off to the side of the glyph. The corner sample (2, 2) is about 48 away, so only the
    // backdrop, of brightness 0.06, should show there.
    check_color(img, {d.x + 10, d.y + d.h / 2 - 10}, UIStyle::BLOOD, 0.03f, "round box filled inside");
    check(brightness(img.get_pixel(int(d.x + 2), int(d.y + 2))) < 0.12f, "round box leaves its corners empty");
    const glm::vec2 pp = s.plain_pic->global_position() + glm::vec2(30, 30);
    const glm::vec2 bp = s.bright_pic->global_position() + glm::vec2(30, 30);
    // At (30, 30) the picture is (0.5, 0.305, 0.12), brightness 0.31; times 1.6 it is 0.49. Asking
    // for 1.35 leaves room for rounding.
    check(brightness(img.get_pixel(int(bp.x), int(bp.y))) > brightness(img.get_pixel(int(pp.x), int(pp.y))) * 1.35f,
          "modulate above 1 brightens the picture");
    // The mirrored label's own corner is drawn on the right: take its laid-out box.
    const Rect2 ur = s.upright->rect(), mr = s.mirrored->rect();
    const float uc = lit_centroid(img, ur) - ur.x, mc = lit_centroid(img, mr) - mr.x;
    std::printf("     lit centre %.1f upright, %.1f mirrored, of %.0f\n", uc, mc, ur.w);
    // Both conditions are needed. With a width of 200, a centre at 130 must move to about 70. An
    // unflipped label with both centres at 101 would pass the distance test, since 99 and 101 are
    // within 4, but fails the test for opposite sides.
    check((uc - ur.w * 0.5f) * (mc - mr.w * 0.5f) < 0 && std::fabs((ur.w - uc) - mc) < 4.0f,
          "scale -1 mirrors the label about its middle");
    const Rect2 t = s.toast->global_rect();
    check_color(img, {t.x + 0.5f, t.y + t.h / 2}, UIStyle::GOLD.darkened(0.5f), 0.02f, "upper layer's toast border");
    check_color(img, {s.left->global_position().x + 0.5f, s.left->global_position().y + 40}, UIStyle::PAPER_DARK,
                0.02f, "panel border");
}
}  // namespace

// Exits with 0 on success, 1 when a check failed, 2 when the window did not open and 3 when the
// PNG was not saved. An argument that is not a known switch becomes the output path, the last one
// winning.
int main(int argc, char** argv) {
    std::string out = "ui_demo.png";
    bool want_check = false, stay = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--check")) want_check = true;
        else if (!std::strcmp(argv[i], "--stay")) stay = true;
        else out = argv[i];
    }
    Window window;
    if (!tools::open_window(window, "ui_demo")) return 2;
    int code = 0;
    {
        // This scope destroys the canvas, the Gui and the tree before the window closes, because
        // GL objects must be freed while their context exists.
        SceneTree tree;
        Gui gui(tree);
        Gui::set_window_size(glm::vec2(window.size()));
        Scene s;
        build(tree, s);
        // The events below aim at the centres of laid-out boxes, so layout has to come first.
        gui.layout_all();
        // Hover one button and hold another down, as a player would.
        tree.push_input(InputEvent::mouse_motion(s.hover->global_rect().center(), {0, 0}));
        // A touch is a separate pointer, so this button can be held while the mouse stays over the
        // other. No release is sent, which keeps it down for the capture.
        tree.push_input(InputEvent::touch(0, true, s.pressed->global_rect().center()));
        s.field->grab_focus();  // after the press, which takes the focus away

        Canvas canvas;
        for (int frame = 0;; ++frame) {
            std::vector<InputEvent> input;
            bool closed = false;
            for (AppEvent e : window.pump(input))
                if (e == AppEvent::CloseRequested) closed = true;
            // Events are pumped on each frame, but without --stay they are dropped, so a real
            // mouse over the window cannot disturb the staged states.
            if (stay)
                for (const InputEvent& ev : input) tree.push_input(ev);
            // A fixed step, whatever the real frame time, gives the capture the same animation
            // time on each run: three steps, 0.05 seconds.
            tree.step(1.0 / 60.0);
            const glm::ivec2 size = window.drawable_size();
            GLDevice::bind_framebuffer(0);
            GLDevice::viewport(0, 0, size.x, size.y);
            GLDevice::clear(Color(0, 0, 0, 1));
            canvas.begin_frame(size);
            gui.draw_layers(canvas);
            canvas.end_frame();
            // The third frame is captured, and before the swap, since the back buffer's contents
            // are undefined after it.
            if (frame == 2) {
                const Image shot = GLDevice::capture_frame(size.x, size.y);
                if (!shot.save_png(out)) {
                    code = 3;
                    // Leaves the loop instead of returning, so the theme reset and the window
                    // close still run.
                    break;
                }
                log_info("[ui_demo] %d draw calls, %d vertices; saved %s", canvas.stats().draw_calls,
                         canvas.stats().vertices, out);
                if (want_check) {
                    run_checks(shot, s);
                    // Only the exit code is set; with --stay the window remains open for a look at
                    // what failed.
                    if (failures) code = 1;
                }
                if (!stay) break;
            }
            window.swap();
            if (closed) break;
        }
        // The window theme is global and would outlive this tree, so it is cleared before the tree
        // goes.
        Theme::set_window_theme(nullptr);
    }
    window.close();
    return code;
}
