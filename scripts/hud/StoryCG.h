#pragma once
// The 2D story cutscene player. It plays one cutscene of StoryCGData at a
// time: every frame fades in from black over its painted background (or the
// frame's optional picture), the cast stands in it, and its text lines come
// one by one, 0.95 s apart, each with a blip. A tap shows the rest of the
// frame's lines at once, or turns the page; past the last frame the player
// hides itself and reports the end through `finished` once.
//
// The HUD owns one player and forwards `finished` as its own `cg_finished`;
// the story director opens and closes the layer. The player carries the
// cutscene layer itself: a canvas layer at order 40 on the 1280 x 720
// canvas, above everything of the interface, with a dark backing in window
// pixels at the same order so a window of another shape shows no
// letterbox gaps. The player keeps no drawn state: draw() repaints
// everything from the fields below, which is also what tools and tests read.
//
// The cutscene's start sound ("tear") is the story director's; the player
// stays quiet when it opens, so the tear is heard once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "scripts/story/StoryCGData.h"

namespace eng {
class Canvas;
class CanvasLayer;
class Texture;
}  // namespace eng

class StoryCG : public eng::Node {
public:
    static constexpr float W = 1280.0f;
    static constexpr float H = 720.0f;
    static constexpr int LAYER = 40;  // above the overlay (20) and the folded map (35)

    StoryCG();
    ~StoryCG() override;

    // Starts cutscene `id` from its first frame, also in the middle of
    // another. An id the table does not hold logs one line and ends at once
    // (`finished` is emitted and the player stays hidden), so no caller is
    // left waiting on a dark layer that no tap closes.
    void play(const std::string& id);
    // One tap: shows the frame's hidden lines, else turns the page, else ends.
    void tap();
    // Stops and hides without reporting an end (the layer was closed).
    void hide();

    void process(double dt) override;

    // The cutscene layer: shown and hidden by the HUD, hidden at first.
    void show_layer(bool shown);
    bool layer_shown() const;
    eng::CanvasLayer* layer() const { return _layer; }

    // Paints the player's 1280 x 720 canvas into the current layer.
    void draw(eng::Canvas& canvas) const;
    // For tools without the interface: the window filled dark on `layer`,
    // then the canvas drawn scaled to fit on the same order.
    void draw_on(eng::Canvas& canvas, int layer) const;

    // --- what is playing -------------------------------------------------------
    std::string cut_id;
    std::vector<StoryFrame> frames;
    int index = 0;
    double t = 0.0;        // seconds since play
    double frame_t = 0.0;  // seconds since the current frame began
    bool done = false;     // the end has been reported
    bool visible = false;
    float opacity = 0.0f;
    int shown = 0;                   // lines of the current frame on screen
    std::vector<std::string> lines;  // the current frame's lines
    // The current frame's picture, or null when it is painted.
    std::shared_ptr<eng::Texture> picture;
    std::string picture_path;  // where it came from, empty when painted

    bool past_end() const { return index >= int(frames.size()); }
    bool all_shown() const { return shown >= int(lines.size()); }
    const StoryFrame* current() const { return past_end() ? nullptr : &frames[size_t(index)]; }

    // Emitted once when a cutscene ends (the HUD re-emits it as cg_finished).
    eng::Signal<> finished;

    // --- sound -----------------------------------------------------------------
    // Every sound of the player goes through here: by default the
    // AudioDirector's play_sfx; tests listen in.
    std::function<void(const std::string& name, double volume_db)> sound;

    // --- picture slots -----------------------------------------------------------
    // The picture for frame `index` of cutscene `cut_id` (its slot under
    // assets/art/cg/, .png, .jpg or .webp, imported or as a file), or null
    // (and `path_out` empty) when the slot is empty, the normal case.
    static std::shared_ptr<eng::Texture> find_picture(const std::string& cut_id, int index,
                                                      std::string* path_out = nullptr);

private:
    void _begin_frame();
    void _end();
    void _play_sound(const std::string& name, double db) const;

    void _draw_text_panel(eng::Canvas& c) const;
    void _draw_progress(eng::Canvas& c) const;

    eng::CanvasLayer* _backing = nullptr;
    eng::CanvasLayer* _layer = nullptr;
};
