#pragma once
// The mind trials' hub: what the narrator says when the player comes into
// the room of three doors, comes back out of a trial, or knocks at a door
// already passed.
#include "scripts/story/text/SpokenLine.h"

namespace mind_hub_text {

// The first visits, before the three true fragments are held.
inline constexpr SpokenLine INTRO = {
    "unknown", "图书馆的暗格后面，是三块从世界里切下来的切片。每一扇门后面，都站着你的一个同伴。", "normal", "旁白"};
// Once "courage", "patience" and "time" are held.
inline constexpr SpokenLine ALL_DONE = {
    "unknown", "三枚碎片都亮了。房间正中，一扇血月之门正从地板里渗出来。", "fear", "旁白"};
// Back from a trial won; %s is the trial's name (深海, 剧院, 信箱 or 心魔).
inline constexpr const char* COMPLETED = "你从%s里走了出来，手心里攥着一枚碎片。";
// A door whose trial was passed; %s is the door's title.
inline constexpr const char* PASSED = "「%s」已经通过了。门后只剩一片安静，你不想再进去一次。";

}  // namespace mind_hub_text
