#pragma once
// What the model tools share: a model file added under a node (a line on
// the standard output when it cannot be read) and a clip held still at one
// time.
#include <string>

namespace eng {
class AnimationPlayer;
class Node;
class Node3D;
}  // namespace eng

namespace tools {

// The model loaded by the game's loader and added under `parent`, or null.
eng::Node3D* add_model(eng::Node* parent, const std::string& path);
// Plays `clip` stopped at `at` seconds with the pose applied; false when the
// player is missing or lacks the clip.
bool freeze_clip(eng::AnimationPlayer* player, const std::string& clip, double at);

}  // namespace tools
