#pragma once
// The 2D story cutscenes as data: every cutscene is a list of frames, each
// with its background kind, colour tone, caption, subtitle, the figures
// standing in it and the text lines shown one by one. The cutscene player
// (StoryCG) paints and times them; this file only holds what they say and
// where their optional pictures live.
#include <string>
#include <vector>

#include "engine/core/Color.h"

struct StoryFrame {
    std::string bg = "room";    // background kind; an unknown kind paints a plain dark canvas
    std::string tone = "cold";  // colour mood; the painter reads it only for the "road" base
    std::string title;          // caption at the top left
    std::string sub;            // subtitle under the caption
    std::vector<std::string> cast;   // figures left to right; an id may repeat
    std::vector<std::string> lines;  // shown one after another, at most 25 characters each
};

struct StoryCutscene {
    std::string id;
    std::vector<StoryFrame> frames;
};

class StoryCGData {
public:
    // Every cutscene, in table order (the art probe and the prompt list
    // walk them in this order).
    static const std::vector<StoryCutscene>& scenes();
    // The frames of one cutscene, or nullptr for an id we do not hold.
    static const std::vector<StoryFrame>* find(const std::string& id);
    static const std::vector<std::string>& ids();

    // Figure colour of a cast id; ids without a colour of their own are grey.
    static eng::Color cast_color(const std::string& cast_id);

    // Optional pictures: ART_DIR + cutscene id + "/" + two-digit frame index,
    // tried with each extension of art_exts() in order.
    static const char* const ART_DIR;
    static const std::vector<std::string>& art_exts();
    // "assets/art/cg/<id>/<NN>" without an extension.
    static std::string art_base(const std::string& cut_id, int frame_index);

    // Lines that begin with one of these are speech and get the dimmer colour.
    static const std::vector<std::string>& speaker_prefixes();

    // Fixed texts of the player.
    static const char* const HINT_MORE;  // lines of the frame still hidden
    static const char* const HINT_PAGE;  // every line shown
    static const char* const COUNTER;    // "%d / %d": current frame from 1, frame count

    // Timing: each further line follows the previous one after LINE_STEP
    // seconds; the background fades in from black over FADE_IN seconds.
    static constexpr float LINE_STEP = 0.95f;
    static constexpr float FADE_IN = 0.6f;
};
