/*
 * Draws a speaker's portrait from the best source it can find. The first draw() for a speaker runs
 * the lookup and keeps the result; later drawings reuse it until set_who() brings a different id.
 * draw() then paints the slot picture, the photo crop or the procedural face, records which one in
 * _source, and lays the round corners on top last. The face is a list of rectangles built from a
 * character row and a mood, scaled to whole-pixel cells and centred.
 */
#include "scripts/ui/PixelPortrait.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "scripts/ui/PictureSlot.h"

using eng::Color;

namespace {
constexpr float PI = 3.14159265358979f;
const Color EYE = Color::hex("101014");
const Color EYE_WHITE = Color::hex("f2efe4");
const Color GLASSES = Color::hex("d9d3c2");
}  // namespace

// char_row() falls back to the last entry, so "unknown" has to stay at the end and new speakers go
// above it.
const std::vector<PixelPortrait::CharRow> PixelPortrait::CHARS = {
    {"xiaolong", Color::hex("d8b08a"), Color::hex("16161c"), Color::hex("26333f"), false, false},
    {"panzi", Color::hex("d3a378"), Color::hex("241c14"), Color::hex("6a3b2a"), false, false},
    {"zengliang", Color::hex("c29670"), Color::hex("121212"), Color::hex("374434"), false, false},
    {"rodezaza", Color::hex("c9b096"), Color::hex("0d0d11"), Color::hex("3b4150"), true, false},
    {"daoge", Color::hex("b5865f"), Color::hex("17100d"), Color::hex("4a3526"), false, false},
    {"zihan", Color::hex("dfb99b"), Color::hex("20161d"), Color::hex("5e2b36"), false, true},
    {"jiyuan", Color::hex("e6d9c8"), Color::hex("1b171d"), Color::hex("cfc6ae"), false, true},
    {"jiyuan_boss", Color::hex("e6d9c8"), Color::hex("1b171d"), Color::hex("cfc6ae"), false, true},
    // The four who sit only at the ten-seat werewolf table, in the colours of their seats there.
    {"linxia", Color::hex("f2d4ba"), Color::hex("4a3024"), Color::hex("b8868f"), false, true},
    {"asu", Color::hex("c99a70"), Color::hex("22180f"), Color::hex("5d7a3a"), false, false},
    {"oldzhou", Color::hex("c9a383"), Color::hex("d8d4cc"), Color::hex("6e655a"), false, false},
    {"xiaoyu", Color::hex("eec4a0"), Color::hex("301c12"), Color::hex("c2682f"), false, false},
    {"unknown", Color::hex("2a2a30"), Color::hex("0a0a0c"), Color::hex("1a1a1f"), false, false},
};

// The four numbers are x, y, width and height as fractions: in a photo 1000 pixels wide this crop
// starts at 60 and spans 780.
const std::vector<PixelPortrait::Photo> PixelPortrait::PHOTOS = {
    {"jiyuan_boss", "assets/art/boss_reference.jpg", 0.06f, 0.0f, 0.78f, 0.78f},
};

const PixelPortrait::CharRow& PixelPortrait::char_row(const std::string& who) {
    for (const CharRow& r : CHARS)
        if (who == r.id) return r;
    return CHARS.back();
}

// Null means the speaker has no photo, which is the usual case; ids are compared exactly.
const PixelPortrait::Photo* PixelPortrait::find_photo(const std::string& who) {
    for (const Photo& p : PHOTOS)
        if (who == p.id) return &p;
    return nullptr;
}

PixelPortrait::PixelPortrait(std::string who) : eng::Control("PixelPortrait"), _who(std::move(who)) {
    mouse_filter = eng::MouseFilter::Ignore;
}

void PixelPortrait::set_who(const std::string& who) {
    if (who != _who) {
        // The old speaker's picture must never show for the new one.
        _looked_up = false;
        // Dropping both textures together with the flag makes the next drawing search afresh.
        // Setting the same id again skips this and keeps the loaded picture.
        _picture.reset();
        _photo.reset();
        _source = Source::None;
    }
    _who = who;
    queue_redraw();
}

// The lookup depends on the speaker alone, so a new mood keeps the texture and changes just the
// tint or the drawn face.
void PixelPortrait::set_mood(const std::string& mood) {
    _mood = mood;
    queue_redraw();
}

void PixelPortrait::set_round_clip(bool on) {
    _round_clip = on;
    queue_redraw();
}

void PixelPortrait::set_round_bg(Color c) {
    _round_bg = c;
    queue_redraw();
}

void PixelPortrait::_look_up() {
    if (_looked_up) return;
    // Set before searching, so a failed search is remembered too and the disk is not probed on
    // every drawing. A picture file added later is noticed after the speaker changes.
    _looked_up = true;
    _picture = PictureSlot::find(std::string(PORTRAIT_DIR) + _who);
    _photo.reset();
    if (!_picture)
        if (const Photo* ph = find_photo(_who)) _photo = PictureSlot::load(ph->path);
}

void PixelPortrait::draw(eng::Canvas& canvas) {
    _look_up();
    if (_picture) {
        _source = Source::Picture;
        const glm::vec3 sq = square_crop(_picture->width(), _picture->height());
        _paint_picture(canvas, *_picture, sq.x, sq.y, sq.z, sq.z, picture_tint(_mood));
    } else if (_photo) {
        _source = Source::Photo;
        // Not null here: _photo is filled only when find_photo() knew this speaker, and set_who()
        // clears it when the id changes.
        const Photo* ph = find_photo(_who);
        const float w = float(_photo->width()), h = float(_photo->height());
        _paint_picture(canvas, *_photo, ph->x * w, ph->y * h, ph->w * w, ph->h * h, photo_tint(_mood));
    } else {
        _source = Source::Face;
        _paint_face(canvas);
    }
    if (_round_clip) _paint_corners(canvas);
}

void PixelPortrait::_paint_picture(eng::Canvas& canvas, const eng::Texture& tex, float x, float y, float w, float h,
                                   Color tint) {
    const glm::vec2 sz = size();
    // Laid down first so that transparent parts of a picture show the portrait background rather
    // than what lies behind the element.
    canvas.draw_rect(eng::Rect2(0, 0, sz.x, sz.y), BACKGROUND);
    canvas.draw_texture_region(tex, eng::Rect2(0, 0, sz.x, sz.y), eng::Rect2(x, y, w, h), tint);
    // The frame lies inside the element, on its outer two pixels.
    canvas.draw_rect(eng::Rect2(1, 1, sz.x - 2, sz.y - 2), PICTURE_FRAME, false, 2);
}

void PixelPortrait::_paint_face(eng::Canvas& canvas) {
    const glm::vec2 sz = size();
    const int u = cell_size(sz);
    const glm::ivec2 o = grid_origin(sz, u);
    for (const Cell& c : face_cells(_who, _mood))
        canvas.draw_rect(eng::Rect2(float(o.x + c.x * u), float(o.y + c.y * u), float(c.w * u), float(c.h * u)),
                         c.color);
}

void PixelPortrait::_paint_corners(eng::Canvas& canvas) {
    const glm::vec2 sz = size();
    // The corners are painted over, not cut out, so _round_bg has to match the surroundings for
    // the portrait to look round. This is also why it runs after the picture or face.
    for (int k = 0; k < 4; ++k) canvas.draw_polygon(corner_polygon(sz, k), _round_bg);
}

std::vector<PixelPortrait::Cell> PixelPortrait::face_cells(const std::string& who, const std::string& mood) {
    // Later rectangles cover earlier ones, so the order of the put() calls is part of the drawing.
    const CharRow& ch = char_row(who);
    std::vector<Cell> out;
    auto put = [&out](int x, int y, int w, int h, Color c) { out.push_back({x, y, w, h, c}); };

    // Head and shoulders.
    put(0, 0, 16, 16, BACKGROUND);
    put(2, 12, 12, 4, ch.clothes);
    put(4, 11, 8, 2, ch.clothes.lightened(0.08f));
    // The neck spans rows 10 and 11, but the head drawn next covers row 10, leaving one darker row
    // under the chin.
    put(7, 10, 2, 2, ch.skin.darkened(0.15f));
    put(4, 3, 8, 8, ch.skin);
    put(3, 5, 1, 4, ch.skin.darkened(0.1f));
    put(12, 5, 1, 4, ch.skin.darkened(0.1f));

    // Hair.
    put(3, 1, 10, 3, ch.hair);
    // These side locks cover rows 4 and 5, hiding the top cell of the ears, which start at row 5.
    put(3, 4, 1, 2, ch.hair);
    put(12, 4, 1, 2, ch.hair);
    put(4, 2, 8, 1, ch.hair.lightened(0.12f));
    if (ch.long_hair) {
        put(2, 4, 1, 5, ch.hair);
        put(13, 4, 1, 5, ch.hair);
    }

    // Eyes; each mood its own.
    if (mood == "fear") {
        put(5, 6, 2, 3, EYE_WHITE);
        put(9, 6, 2, 3, EYE_WHITE);
        // The pupils sit in the outer columns, 5 and 10, leaving white around them for a wide
        // stare.
        put(5, 7, 1, 1, EYE);
        put(10, 7, 1, 1, EYE);
    } else if (mood == "closed" || mood == "smirk") {
        put(5, 8, 2, 1, EYE);
        put(9, 8, 2, 1, EYE);
        if (mood == "smirk") {
            const Color lip = ch.skin.darkened(0.45f);
            put(7, 9, 3, 1, lip);
            put(10, 8, 1, 1, lip);
        }
    } else if (mood == "sad") {
        put(5, 7, 2, 2, EYE);
        put(9, 7, 2, 2, EYE);
        // One extra cell above the inner corner of both eyes gives the sad slant.
        put(6, 6, 1, 1, EYE);
        put(9, 6, 1, 1, EYE);
    } else {
        put(5, 7, 2, 2, EYE);
        put(9, 7, 2, 2, EYE);
    }

    // The mouth line: "smile" and other undrawn moods keep a quiet face.
    if (mood == "normal" || mood == "closed" || mood == "fear") put(6, 9, 4, 1, ch.skin.darkened(0.4f));

    // Drawn after eyes and mouth, so the rims lie on top: the lower ones, in row 9, cover the ends
    // of the mouth line and leave columns 7 and 8 of it visible.
    if (ch.glasses) {
        put(4, 6, 3, 1, GLASSES);
        put(9, 6, 3, 1, GLASSES);
        put(4, 9, 3, 1, GLASSES);
        put(9, 9, 3, 1, GLASSES);
        put(4, 6, 1, 4, GLASSES);
        put(11, 6, 1, 4, GLASSES);
        put(7, 7, 2, 1, GLASSES);
    }

    // The border comes last and covers the outermost cells. Its colour is opaque, so the doubly
    // painted corners look the same as the sides.
    put(0, 0, 16, 1, FACE_FRAME);
    put(0, 15, 16, 1, FACE_FRAME);
    put(0, 0, 1, 16, FACE_FRAME);
    put(15, 0, 1, 16, FACE_FRAME);
    return out;
}

int PixelPortrait::cell_size(glm::vec2 size) {
    // A 100 × 70 element gives 70 / 16 = 4.375, floored to 4, so the face is 64 pixels square.
    return std::max(1, int(std::floor(std::min(size.x, size.y) / 16.0f)));
}

glm::ivec2 PixelPortrait::grid_origin(glm::vec2 size, int u) {
    // In that element the origin is (18, 3). In a 10 × 10 one the cell size stays at 1 and the
    // origin is (-3, -3), so the face spills evenly over all sides.
    return {int(std::floor((size.x - 16.0f * u) / 2.0f)), int(std::floor((size.y - 16.0f * u) / 2.0f))};
}

std::vector<glm::vec2> PixelPortrait::corner_polygon(glm::vec2 size, int corner) {
    const glm::vec2 c = size * 0.5f;
    const float r = std::min(size.x, size.y) * 0.5f;
    // Corner point and the start angle of the arc facing it (degrees, +x toward +y).
    static const glm::vec2 CORNER_AT[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const float ARC_FROM[4] = {180, 270, 0, 90};
    // An index outside 0 to 3 is pulled to the nearest corner, keeping both table reads in bounds.
    const int k = std::clamp(corner, 0, 3);
    std::vector<glm::vec2> pts;
    pts.reserve(12);
    pts.push_back(CORNER_AT[k] * size);
    for (int i = 0; i <= 10; ++i) {
        // Eleven points 9 degrees apart span the quarter circle. For corner 0 of a 100 × 100
        // element the arc runs from (0, 50) to (50, 0), after the corner point (0, 0).
        const float a = (ARC_FROM[k] + 9.0f * i) * PI / 180.0f;
        pts.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

glm::vec3 PixelPortrait::square_crop(int w, int h) {
    const int s = std::min(w, h);
    const float left = (w - s) * 0.5f;
    // A 400 × 600 picture gives side 400 and top 200 * 0.32 = 64; a 600 × 400 one gives left 100
    // and top 0.
    const float top = std::clamp((h - s) * 0.32f, 0.0f, float(h - s));
    return {left, top, float(s)};
}

Color PixelPortrait::picture_tint(const std::string& mood) {
    // Moods other than "normal" lower green and blue far more than red, which warms the picture;
    // "smile" falls in this group too.
    return mood == "normal" ? Color(0.95f, 0.93f, 0.9f) : Color(0.9f, 0.76f, 0.72f);
}

Color PixelPortrait::photo_tint(const std::string& mood) {
    return mood == "normal" ? Color(0.92f, 0.9f, 0.88f) : Color(0.86f, 0.72f, 0.7f);
}
