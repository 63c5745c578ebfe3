#pragma once
// The 2D story cutscene player. It plays one cutscene of StoryCGData at a
// time: every frame fades in from black over its painted background (or the
// frame's optional picture), the cast stands in it, and its text lines come
// one by one, 0.95 s apart, each with a blip. A tap shows the rest of the
// frame's lines at once, or turns the page; past the last frame the player
// hides itself and reports the end through `finished` once.
//
// The HUD owns one player on its cutscene layer and forwards `finished` as
// its own `cg_finished`; the story director opens and closes the layer. The
// player keeps no drawn state: draw() repaints everything from the fields
// below, which is also what tools and tests read.
//
// The cutscene's start sound ("tear") is the story director's; the player
// stays quiet when it opens, so the tear is heard once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "scripts/StoryCGData.h"

namespace eng {
class Canvas;
class Texture;
}  // namespace eng

class StoryCG : public eng::Node {
public:
    static constexpr float W = 1280.0f;
    static constexpr float H = 720.0f;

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

    // Paints the player on `layer`: the window is filled dark first, then
    // the 1280 x 720 canvas is drawn scaled to fit.
    void draw(eng::Canvas& canvas, int layer) const;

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
    // The game's imported pictures, looked up by slot path
    // ("assets/art/cg/ch0_invert/01.webp") before any file is decoded. The
    // desktop build imports none, so this stays empty there; a packaged
    // build or a test installs it.
    using ImportedLookup = std::function<std::shared_ptr<eng::Texture>(const std::string& path)>;
    inline static ImportedLookup imported;
    // The picture for frame `index` of cutscene `cut_id`: each extension in
    // order (.png, .jpg, .webp), first as an imported picture and then as a
    // file under the game's resources; the first one obtained wins. Null
    // (and `path_out` empty) when the slot is empty, the normal case.
    static std::shared_ptr<eng::Texture> find_picture(const std::string& cut_id, int index,
                                                      std::string* path_out = nullptr);

private:
    void _begin_frame();
    void _end();
    void _play_sound(const std::string& name, double db) const;

    void _draw_text_panel(eng::Canvas& c) const;
    void _draw_progress(eng::Canvas& c) const;
};
