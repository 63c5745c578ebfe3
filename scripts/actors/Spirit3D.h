#pragma once
// A ghost figure's behaviour: a breathing bob (faster when the player is
// near), an optional slow hover and an optional turn toward the player.
// The figure is 2D-only, so the bob runs only while it is shown. It takes
// its rest height when it enters the tree; the level binds the player at
// each switch of view.
#include "engine/core/Node.h"
#include "engine/scene3d/Node3D.h"

class Spirit3D : public eng::Node3D {
public:
    explicit Spirit3D(std::string name = "Spirit");

    double breath = 1.2;        // rate of the breathing bob
    bool turns = false;         // turns toward the player
    double hover = 0.0;         // metres of a slow extra float
    double notice_range = 6.0;  // metres within which the player speeds the bob and the turn

    void bind_player(eng::Node3D* player) { _player = player; }
    eng::Node3D* player() const { return _player.get(); }
    double rest_height() const { return _rest_y; }
    double elapsed() const { return _t; }
    // 1 at the player's position, 0 from notice_range out (and without a player).
    double nearness() const;

    void ready() override;
    void process(double dt) override;

private:
    eng::Weak<eng::Node3D> _player;
    double _rest_y = 0.0;
    double _t = 0.0;
};
