#pragma once
// The folded floor-plan map of the corridor building, opened over
// everything but the cutscene layer. A level makes one when the player uses
// the map, adds it to itself and waits for `closed`; the panel removes
// itself when shut. While it is open the game timer stands still, the
// interface counts as blocked and the overlay leaves its own keys alone; the
// rest of the level runs on. Opening it costs 6 s of a running doorplate.
#include <memory>

#include "engine/core/Signal.h"
#include "engine/core/Tween.h"
#include "engine/ui/CanvasLayer.h"

namespace eng {
class Button;
class Label;
}  // namespace eng

class MapArt;

class MapPanel : public eng::CanvasLayer {
public:
    static constexpr int LAYER = 35;
    static constexpr double OPEN_COST = 6.0;  // doorplate seconds
    static constexpr float SQUEEZE = 0.02f;   // the art's width at the middle of a turn
    static constexpr double SQUEEZE_TIME = 0.16;
    static constexpr double WIDEN_TIME = 0.18;
    static constexpr const char* HINT_OPEN = "开图 -6 秒。地图是正的，走廊是反的。";
    static constexpr const char* HINT_READ = "现在读得通了：出口在右边。";
    static constexpr const char* FLIP_TEXT = "翻转地图 180°";
    static constexpr const char* CLOSE_TEXT = "合上地图";

    MapPanel();
    ~MapPanel() override;

    void enter_tree() override;
    void exit_tree() override;

    // The turn-over button: squeeze, flip the reading, widen back. A press
    // while a turn runs does nothing.
    void flip();
    // The close button: lets the game go on, emits `closed`, removes the panel.
    void close();
    bool is_flipping() const { return _flipping; }
    bool is_open() const { return _open; }

    MapArt* art = nullptr;
    eng::Button* flip_btn = nullptr;
    eng::Button* close_btn = nullptr;
    eng::Label* hint = nullptr;

    eng::Signal<> closed;

private:
    void _build();
    // Gives back the timer, the interface and the overlay's keys.
    void _release();

    bool _open = false;
    bool _flipping = false;
    std::shared_ptr<eng::Tween> _turn;
};
