#pragma once
// The werewolf table painted on the 1280 × 720 canvas, back to front: the
// red night sky, the blood moon (brighter at night), the floor, the oval
// table with its candles and turning cards, the seats with their marks and
// a faint glow over the table. Immediate drawing from the game state every
// frame; nothing is kept between frames. The seat whose line the dialogue box
// shows is lit, so the player sees who speaks at both table sizes.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"

namespace eng {
class Canvas;
class Font;
}  // namespace eng

struct WerewolfState;

class WerewolfTableView {
public:
    struct Look {
        eng::Color body, skin, hair;
    };

    // Where a seat's figure stands: seats across the table (higher on the
    // canvas) sit farther away, drawn at scale k and a little lower.
    struct Place {
        float x = 0, y = 0, k = 1;
    };
    static Place place_of(glm::vec2 point);
    // The baselines of a seat's name and of the line under it (its card,
    // "出局"), down from its place, plus 22·k. A full line apart: the table
    // drawn small (a 960 × 540 window) rounds the letters up, and closer
    // lines ran into each other there.
    static constexpr float NAME_DROP = 6.0f, CARD_DROP = 30.0f;
    // Everything a seat draws (figure, badges, name, card or "出局"), on the canvas.
    static eng::Rect2 seat_bounds(const WerewolfState& s, const std::string& id, glm::vec2 point);

    // `t` is the level's time in seconds (flames, the moon's pulse, the
    // cards); `speaking` the seat whose line shows ("" for none).
    static void draw_world(eng::Canvas& c, const WerewolfState& s, double t, const std::string& speaking = {});
    static void _draw_seat(eng::Canvas& c, const WerewolfState& s, const std::string& id, glm::vec2 pos,
                           bool speaking = false, double t = 0.0);
    // The vote badge of `voter` while it has voted: a character that stands for
    // its target's seat alone at this table, "弃" for an abstention, "" before it votes.
    static std::string vote_mark(const WerewolfState& s, const std::string& voter);
    // The clothes, skin and hair of a seat (a plain brown for seats without a character).
    static Look look_of(const std::string& id);
    // A rectangle snapped to a 4-pixel grid (figures and props sit on it).
    static void px(eng::Canvas& c, float x, float y, float w, float h, eng::Color color);
    // Text centred on x with its baseline at y.
    static void text_centred(eng::Canvas& c, glm::vec2 at, const std::string& s, int size, eng::Color color);
};
