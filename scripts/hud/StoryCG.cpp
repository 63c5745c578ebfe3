/*
 * Steps a cutscene through its frames and paints the current one from plain state. play() copies
 * the frame table and _begin_frame() loads a page's lines and picture; process() then reveals
 * lines by elapsed time, while tap() either completes the page or moves on. Both the last tap and
 * an unknown id finish in _end(), which emits `finished`. Two separate switches decide what is
 * seen: show_layer() shows or hides the canvas layers, and `visible` says whether the player has
 * anything to paint, so a shown layer stays empty until play() succeeds.
 */
#include "scripts/hud/StoryCG.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/render/Transform2D.h"
#include "engine/ui/CanvasLayer.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HudDrawn.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/StoryCGBackdrop.h"
#include "scripts/hud/StoryCGCast.h"
#include "scripts/ui/PictureSlot.h"
#include "scripts/ui/UIStyle.h"

using eng::Canvas;
using eng::Color;

namespace {

const Color CANVAS_FILL = Color::hex("05060a");
const Color TITLE(0.95f, 0.9f, 0.78f);
const Color SUBTITLE(0.72f, 0.68f, 0.58f);
const Color NARRATION(0.94f, 0.9f, 0.8f);
const Color SPEECH(0.86f, 0.84f, 0.72f);
const Color HINT_MORE_COLOR(0.7f, 0.66f, 0.55f);
const Color HINT_PAGE_COLOR(0.9f, 0.8f, 0.5f);
const Color MARK_ON(0.9f, 0.8f, 0.45f);
const Color MARK_OFF(0.4f, 0.38f, 0.32f);
const Color COUNTER_COLOR(0.6f, 0.58f, 0.5f);
const Color SHADOW(0, 0, 0, 0.7f);

// A line shorter than the prefix compares unequal, so short or empty lines fall through to
// narration unless the prefix itself is empty.
bool is_speech(const std::string& line) {
    for (const std::string& p : StoryCGData::speaker_prefixes())
        if (line.compare(0, p.size(), p) == 0) return true;
    return false;
}

}  // namespace

StoryCG::StoryCG() : eng::Node("StoryCG") {
    // The cutscene layer runs while the game is paused.
    set_process_mode(eng::ProcessMode::Always);
    // Idle until play() turns processing on; hide() and _end() turn it off again.
    set_process(false);
    // Events never reach these controls: the HUD routes every one to the
    // player while the layer is open.
    _backing = make_child<eng::CanvasLayer>("CutsceneBacking", LAYER, eng::LayerSpace::Window);
    HudDrawn* back = _backing->make_child<HudDrawn>("backing");
    back->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    back->mouse_filter = eng::MouseFilter::Ignore;
    back->paint = [this](Canvas& c, glm::vec2 size) {
        if (visible) c.draw_rect({0, 0, size.x, size.y}, CANVAS_FILL);
    };
    _layer = make_child<eng::CanvasLayer>("CutsceneLayer", LAYER, eng::LayerSpace::Virtual);
    HudDrawn* front = _layer->make_child<HudDrawn>("cutscene");
    front->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    front->mouse_filter = eng::MouseFilter::Ignore;
    front->paint = [this](Canvas& c, glm::vec2) { draw(c); };
    show_layer(false);
}

void StoryCG::show_layer(bool shown) {
    _backing->set_visible(shown);
    _layer->set_visible(shown);
}

bool StoryCG::layer_shown() const { return _layer->is_visible(); }

StoryCG::~StoryCG() = default;

// --- playing -------------------------------------------------------------------------------

void StoryCG::play(const std::string& id) {
    cut_id = id;
    const std::vector<StoryFrame>* table = StoryCGData::find(id);
    // The frames are copied, so an unknown id simply becomes an empty list and takes the early
    // exit below.
    frames = table ? *table : std::vector<StoryFrame>();
    index = 0;
    t = 0.0;
    frame_t = 0.0;
    // Cleared before any path can reach _end(), which emits nothing while `done` is still set from
    // an earlier cutscene.
    done = false;
    if (frames.empty()) {
        // A cutscene we do not hold: nothing to show and no page to turn,
        // so it ends here rather than leaving a dark layer that eats input.
        eng::log_warn("[StoryCG] unknown cutscene: %s", id);
        // _begin_frame() is not run on this path, so whatever the previous cutscene left behind is
        // dropped by hand.
        lines.clear();
        shown = 0;
        picture.reset();
        picture_path.clear();
        _end();
        return;
    }
    visible = true;
    opacity = 1.0f;
    _begin_frame();
    set_process(true);
}

void StoryCG::tap() {
    if (past_end() || done) return;
    if (!all_shown()) {
        // Filling the count also stops process() from revealing or blipping further, and makes the
        // next tap turn the page.
        shown = int(lines.size());
        return;
    }
    _play_sound("flip", -6.0);
    ++index;
    if (past_end()) {
        _end();
        return;
    }
    _begin_frame();
}

// Leaves `done` alone and emits nothing, unlike _end().
void StoryCG::hide() {
    visible = false;
    set_process(false);
}

void StoryCG::_begin_frame() {
    frame_t = 0.0;
    shown = 0;
    const StoryFrame* f = current();
    lines = f ? f->lines : std::vector<std::string>();
    picture = find_picture(cut_id, index, &picture_path);
}

void StoryCG::_end() {
    visible = false;
    set_process(false);
    if (done) return;
    // Set before the emit, as are the two resets above: a listener that calls play() from
    // `finished` then keeps its new state instead of having it overwritten here.
    done = true;
    finished.emit();
}

void StoryCG::process(double dt) {
    if (!visible || past_end()) return;
    // `t` runs on across page turns so the backdrop and cast animation does not jump; only
    // `frame_t` restarts with each page.
    t += dt;
    frame_t += dt;
    // The +1 brings the first line in on the frame's first step. With a step of 0.95 s, frame_t =
    // 1.0 gives floor(1.05) + 1 = 2 lines.
    const int wanted = int(std::floor(frame_t / double(StoryCGData::LINE_STEP))) + 1;
    if (wanted > shown && !all_shown()) {
        // A long dt may reveal several lines at once, capped at the frame's count, and still plays
        // a single blip.
        shown = std::min(wanted, int(lines.size()));
        _play_sound("blip", -12.0);
    }
}

void StoryCG::_play_sound(const std::string& name, double db) const {
    if (sound) {
        sound(name, db);
        return;
    }
    AudioDirector::sfx(name, db);
}

// --- picture slots -----------------------------------------------------------------------

std::shared_ptr<eng::Texture> StoryCG::find_picture(const std::string& cut_id, int index, std::string* path_out) {
    if (cut_id.empty()) {
        if (path_out) path_out->clear();
        return nullptr;
    }
    return PictureSlot::find(StoryCGData::art_base(cut_id, index), path_out);
}

// --- drawing -------------------------------------------------------------------------------

void StoryCG::draw_on(Canvas& c, int layer) const {
    if (!visible) return;
    c.set_layer(layer, Canvas::Space::Window);
    // Oversized on purpose, since the window's size is not known here.
    c.draw_rect({0, 0, 16384, 16384}, CANVAS_FILL);
    c.set_layer(layer, Canvas::Space::Virtual);
    draw(c);
}

void StoryCG::draw(Canvas& c) const {
    if (!visible) return;
    // Keeps the enlarged picture below from spilling outside the canvas.
    c.push_clip({0, 0, W, H});
    c.draw_rect({0, 0, W, H}, CANVAS_FILL);
    const StoryFrame* f = current();
    if (f) {
        const float k = std::clamp(float(frame_t / double(StoryCGData::FADE_IN)), 0.0f, 1.0f);
        if (picture && !picture->empty()) {
            // A slow push-in on the picture while it fades up from black.
            const float zoom = 1.0f + 0.025f * float(frame_t);
            // The origin moves to the canvas centre so the zoom grows evenly to all sides. After 4
            // s the zoom is 1.1, making the picture 1408 x 792.
            c.push_transform(eng::Transform2D::make({W / 2, H / 2}, 0.0f, {zoom, zoom}));
            c.draw_texture(*picture, {-W / 2, -H / 2, W, H}, Color(1, 1, 1, k));
            c.pop_transform();
            StoryCGBackdrop::vignette(c);
        } else {
            StoryCGBackdrop::paint(c, *f, t);
            StoryCGBackdrop::vignette(c);
            // The fade is a black sheet that thins as k rises. It lies over the backdrop but under
            // the cast, so the figures stand at full strength from the start.
            if (k < 1.0f) c.draw_rect({0, 0, W, H}, Color(0, 0, 0, 1.0f - k));
            StoryCGCast::paint(c, f->cast, f->tone, t);
        }
        _draw_text_panel(c);
        _draw_progress(c);
    }
    c.pop_clip();
}

void StoryCG::_draw_text_panel(Canvas& c) const {
    const StoryFrame* f = current();
    std::shared_ptr<eng::Font> font = HudView::font();
    if (!f || !font) return;
    c.draw_rect({64, 56, 1152, 56}, Color(0, 0, 0, 0.5f));
    // The frame's title is a display line: the pixel face on its grid.
    eng::Font& display = *UIStyle::display_font();
    const int title_size = UIStyle::display_size(48);
    // Each shadow goes first, 2 px right and down, so that the coloured text lands on top.
    c.draw_text(display, {90, 100}, f->title, title_size, SHADOW);
    c.draw_text(display, {88, 98}, f->title, title_size, TITLE);
    c.draw_text(*font, {92, 130}, f->sub, 20, SHADOW);
    c.draw_text(*font, {90, 128}, f->sub, 20, SUBTITLE);
    // Rows are 52 px apart, so a third line sits at y = 674.
    for (int i = 0; i < shown && i < int(lines.size()); ++i) {
        const std::string& line = lines[size_t(i)];
        c.draw_text(*font, {110, 570.0f + 52.0f * i}, line, 30, is_speech(line) ? SPEECH : NARRATION, 1060.0f);
    }
    if (all_shown()) c.draw_text(*font, {1150, 680}, StoryCGData::HINT_PAGE, 18, HINT_PAGE_COLOR);
    else c.draw_text(*font, {1150, 680}, StoryCGData::HINT_MORE, 18, HINT_MORE_COLOR);
}

// Marks for turned pages and the current one are lit: index 2 of 5 frames lights three. The
// counter adds 1 because `index` starts at 0.
void StoryCG::_draw_progress(Canvas& c) const {
    const int n = int(frames.size());
    for (int i = 0; i < n; ++i)
        c.draw_rect({110.0f + 26.0f * i, 686, 18, 4}, i <= index ? MARK_ON : MARK_OFF);
    std::shared_ptr<eng::Font> font = HudView::font();
    if (!font) return;
    const int current_no = std::min(index + 1, n);
    c.draw_text(*font, {980, 44}, eng::format(StoryCGData::COUNTER, current_no, n), 18, COUNTER_COLOR);
}
