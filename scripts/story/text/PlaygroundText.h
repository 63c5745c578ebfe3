#pragma once
// The playground's spoken lines outside its script
// (ch7_playground_bloodmoon): the walk's hint and the scene at the door at
// the end of the track, which hands over to the gate. Panzi hints at the
// gap he has found and says no more: the gate's own script has him say it.
#include "scripts/story/text/SpokenLine.h"

namespace playground_text {

inline constexpr const char* HINT = "门在跑道尽头。走过去。";

inline constexpr SpokenLine AT_THE_DOOR[] = {
    {"unknown", "门上没有锁，也没有门牌。", "normal", "旁白"},
    {"panzi", "小龙，曾亮，过来一下。"},
    {"xiaolong", "怎么了？"},
    {"panzi", "那条规则我读了好几遍……里面有一道缝。"},
    {"unknown", "三个人站在雨里的门前，谁也没有回头。", "normal", "旁白"},
};

}  // namespace playground_text
