#pragma once
// The layout check of the developer runs: what the screen shows at this
// moment, as rectangles, and what of it lies where a player cannot read it.
//
// `gather` draws the frame once more onto a canvas of its own that only
// records (nothing reaches the window), with marking on, so every line of
// text and every filled shape that the interface, a flat level or the flat
// view's lettering draws comes back with its rectangle in window pixels and
// the node that drew it. To those it adds the 3D labels the camera sees
// (projected, hidden when a wall stands between) and, in a 3D level's flat
// view, what the letters stand on: the board a line belongs to and the
// things the player may use there.
//
// `judge` then reads the list and names, for each fault, both parties:
//   two texts over each other;
//   a text under an opaque control drawn after it (a toast over the
//   doorplate's line, the dialogue panel over a button), or a text of the
//   interface over a control it does not belong to;
//   in the flat view, letters over a thing the player may use, and a line of
//   a board that spills out of the board.
// A control's own background (its panel, its button face, a plate behind it
// in the same holder) never counts, nor a fill that covers half the screen
// or more (a backdrop, the modal dim, the view effect), nor the scenery a
// flat level paints around its own words.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Rect2.h"
#include "scripts/ui/LayoutMarks.h"

namespace eng {
class Node;
class SceneTree;
}  // namespace eng

class LayoutCheck {
public:
    // Below this a text is not read (a fading toast, a dimmed hint) and a
    // fill is not opaque.
    static constexpr float TEXT_ALPHA = 0.35f;
    static constexpr float BOX_ALPHA = 0.6f;
    // The marks controls carry and the backdrop thresholds (see LayoutMarks).
    static constexpr float BACKDROP_SHARE = LayoutMarks::BACKDROP_SHARE;
    static constexpr float COVER_ALPHA = LayoutMarks::COVER_ALPHA;
    static constexpr const char* POPUP = LayoutMarks::POPUP;
    static constexpr const char* NOTICE = LayoutMarks::NOTICE;
    static constexpr const char* KEEP_CLEAR = LayoutMarks::KEEP_CLEAR;
    // A panel of words smaller than this share is a notice laid over the
    // screen (a toast, a plate), not a page of its own.
    static constexpr float PANEL_SHARE = 0.25f;
    // A fill smaller than this (pixels²) is a mark, not a control.
    static constexpr float MIN_BOX_AREA = 150.0f;
    // Overlaps thinner than this (pixels, each way) are outlines touching.
    static constexpr float SLACK = 3.0f;
    // 3D labels smaller than this on screen are not read, nor farther than this.
    static constexpr float WORLD_MIN_PX = 12.0f;
    static constexpr float WORLD_MAX_METRES = 40.0f;
    // Nor larger than this share of the screen's height (a sign seen up close).
    static constexpr float WORLD_MAX_SHARE = 0.15f;

    struct Item {
        // Keep: a part of a picture a notice must leave in view (KEEP_CLEAR).
        enum class Kind { Text, Box, Thing, Surface, Keep };
        Kind kind = Kind::Text;
        std::string text;   // a text's line; a box's caption (its first text); a thing's prompt
        std::string who;    // where it comes from, for the report
        eng::Rect2 rect;    // window pixels
        int order = 0;      // drawing order: later lies over earlier
        const eng::Node* source = nullptr;
        // Written in the level (a 3D label, a flat level's words, the flat
        // view's letters) rather than by the interface.
        bool world = false;
        // A 3D label, seen in perspective.
        bool world_3d = false;
        // A flat-view line and the board it stands on (Surface items name it).
        const eng::Node* surface = nullptr;
        // Where a flat-view line is anchored: letters anchored inside a
        // thing's footprint are its own name.
        glm::vec2 anchor{-1e9f};
        // Drawn by a passing notice (NOTICE).
        bool notice = false;
    };

    struct Finding {
        std::string kind;  // 重叠 / 被盖住 / 压在控件上 / 盖住东西 / 出了板 / 挡住画面
        std::string line;  // the report line, naming both
        // The same two parties at another moment (another dialogue line in
        // the same box) give the same key.
        std::string key;
    };

    // What the screen of this size shows now (window pixels).
    static std::vector<Item> gather(eng::SceneTree& tree, glm::vec2 screen);
    // The faults in a list of items, each pair once.
    static std::vector<Finding> judge(const std::vector<Item>& items, glm::vec2 screen);

    // A short name of a node for the report: its top-level owner (the
    // overlay, the scene) and the last names of its path.
    static std::string describe(const eng::Node* node);
    // The node or one above it carries the metadata key.
    static bool flagged(const eng::Node* node, const char* key);
};
