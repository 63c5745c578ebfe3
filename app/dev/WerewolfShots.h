#pragma once
// Developer shots of the werewolf scene (opened with --scene=scenes/Werewolf)
// on a staged ten-seat table, the player the seer, one seat fallen:
//   werewolf_night    the table at night, the moon glowing, the narrator speaking
//   werewolf_day      the day's vote with the sheriff's badge and vote badges
//   werewolf_chat     the chat box open over the day, with typed and table lines
//   werewolf_restart  a lost game: every seat shows its card, the restart box
//   werewolf_six      the six-seat table by day (taken at 960 × 540 too)
//   werewolf_hunter   the player hunter's choice of shot at a full table of ten
//   werewolf_speaker10  林夏's line: her name and face in the box, her seat lit
//   werewolf_speaker6   刀姐's line at the table of six, her seat lit
//   werewolf_reply    the chat box open once 潘子's answer to a typed line was read: both in its log
#include <string>

namespace eng {
class SceneTree;
}

class WerewolfShots {
public:
    static bool known(const std::string& name);
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
