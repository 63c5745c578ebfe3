#pragma once
// The face of whoever speaks, for the dialogue box and the title's avatar
// placeholder. In order of precedence: a picture from the speaker's optional
// slot under assets/art/portrait/, a photo crop for the few speakers that
// have one, else a 16 × 16 pixel face built from a small character table,
// with five drawn moods. Ignores pointer input.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace eng {
class Texture;
}

class PixelPortrait : public eng::Control {
public:
    struct CharRow {
        const char* id;
        eng::Color skin, hair, clothes;
        bool glasses = false;
        bool long_hair = false;
    };
    // Keyed by speaker id; any other id is drawn with the "unknown" row.
    static const std::vector<CharRow> CHARS;
    static const CharRow& char_row(const std::string& who);

    // A photo crop: the rectangle as fractions of the picture's width and height.
    struct Photo {
        const char* id;
        const char* path;
        float x, y, w, h;
    };
    static const std::vector<Photo> PHOTOS;
    static const Photo* find_photo(const std::string& who);

    static constexpr const char* PORTRAIT_DIR = "assets/art/portrait/";

    // What every drawn portrait shares.
    static constexpr eng::Color BACKGROUND{0.05f, 0.055f, 0.07f, 1};
    static constexpr eng::Color PICTURE_FRAME{0.45f, 0.4f, 0.32f, 0.9f};
    static constexpr eng::Color FACE_FRAME{0.16f, 0.16f, 0.19f, 1};
    static constexpr eng::Color DEFAULT_ROUND_BG{0.02f, 0.03f, 0.04f, 1};

    explicit PixelPortrait(std::string who = "xiaolong");

    const std::string& who() const { return _who; }
    const std::string& mood() const { return _mood; }
    bool round_clip() const { return _round_clip; }
    eng::Color round_bg() const { return _round_bg; }
    // Each change redraws; a new speaker also forgets the picture found for
    // the last one, so the next drawing looks again.
    void set_who(const std::string& who);
    void set_mood(const std::string& mood);
    void set_round_clip(bool on);
    void set_round_bg(eng::Color c);

    void draw(eng::Canvas& canvas) override;

    // What the last drawing found for the current speaker (after a drawing).
    enum class Source { None, Picture, Photo, Face };
    Source source() const { return _source; }
    const std::shared_ptr<eng::Texture>& picture() const { return _picture; }
    bool looked_up() const { return _looked_up; }

    // --- the geometry -------------------------------------------------------------
    // One filled rectangle of the face, in cells of the 16 × 16 grid.
    struct Cell {
        int x, y, w, h;
        eng::Color color;
    };
    // Every rectangle of the procedural face in drawing order (background
    // first, frame last); the round corners are not part of it.
    static std::vector<Cell> face_cells(const std::string& who, const std::string& mood);
    // An sixteenth of the smaller side, at least 1.
    static int cell_size(glm::vec2 size);
    static glm::ivec2 grid_origin(glm::vec2 size, int u);
    // The polygon that paints one corner outside the inscribed circle:
    // the corner point and 11 points of the quarter circle facing it.
    // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    static std::vector<glm::vec2> corner_polygon(glm::vec2 size, int corner);
    // The square cut from a picture of w × h as (x, y, side): centred
    // across, a third of the way down so a tall picture keeps its face.
    static glm::vec3 square_crop(int w, int h);
    // Tints of slot pictures and of photos by mood ("normal" vs any other).
    static eng::Color picture_tint(const std::string& mood);
    static eng::Color photo_tint(const std::string& mood);

private:
    // The slot picture, else the photo, for the current speaker; once per speaker.
    void _look_up();
    void _paint_picture(eng::Canvas& canvas, const eng::Texture& tex, float x, float y, float w, float h,
                        eng::Color tint);
    void _paint_face(eng::Canvas& canvas);
    void _paint_corners(eng::Canvas& canvas);

    std::string _who;
    std::string _mood = "normal";
    bool _round_clip = false;
    eng::Color _round_bg = DEFAULT_ROUND_BG;
    bool _looked_up = false;
    std::shared_ptr<eng::Texture> _picture;
    std::shared_ptr<eng::Texture> _photo;
    Source _source = Source::None;
};
