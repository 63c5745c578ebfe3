#pragma once
// Developer shots of the weapons and the hands on the weapon range, opened
// with --scene=scenes/WeaponYard and staged before the capture, the player
// facing the near board:
//   weapon_rifle        the rifle held, ready
//   weapon_fire         the rifle the moment after a shot: flash and tracer
//   weapon_reload       the rifle half-way through a reload
//   weapon_knife        the butterfly knife held
//   weapon_knife_blow   the knife in the middle of a blow
//   weapon_fists        the bare fists up in their guard
//   weapon_punch        the right fist out in a jab
//   weapon_drink        the fists lifting a cola to the mouth
//   weapon_held         the map in the free hand, the item bar full of things
//   weapon_rules        the rule book open in the free hand (only rule cards carried)
//   weapon_pickup       the nearby list open over the cola and the ammunition
//                       box on the ground
#include <string>

namespace eng {
class SceneTree;
}

class WeaponShots {
public:
    static bool known(const std::string& name);
    // Called once a frame before drawing, with the frame's number from 0.
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
