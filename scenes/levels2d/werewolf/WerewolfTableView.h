#pragma once
// The werewolf table painted on the 1280 × 720 canvas, back to front: the
// red night sky, the blood moon (brighter at night), the floor, the oval
// table with its candles and turning cards, the seats with their marks and
// a faint glow over the table. Immediate drawing from the game state every
// frame; nothing is kept between frames.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"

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

    // `t` is the level's time in seconds (flames, the moon's pulse, the cards).
    static void draw_world(eng::Canvas& c, const WerewolfState& s, double t);
    static void _draw_seat(eng::Canvas& c, const WerewolfState& s, const std::string& id, glm::vec2 pos);
    // The clothes, skin and hair of a seat (a plain brown for seats without a character).
    static Look look_of(const std::string& id);
    // A rectangle snapped to a 4-pixel grid (figures and props sit on it).
    static void px(eng::Canvas& c, float x, float y, float w, float h, eng::Color color);
    // Text centred on x with its baseline at y.
    static void text_centred(eng::Canvas& c, glm::vec2 at, const std::string& s, int size, eng::Color color);
};
