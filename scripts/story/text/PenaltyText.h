#pragma once
// The punishment run's narration.
#include "scripts/story/text/SpokenLine.h"

namespace penalty_text {

inline constexpr SpokenLine INTRO = {"unknown", "走廊被折成了一条横着的像素带。身后的火烧得噼啪作响，像有人在数你的脚步。",
                                     "fear", "旁白"};
// Said after the reason the run failed ("火追上了你。").
inline constexpr const char* FAIL_TAIL = "走廊打了个嗝，把你吐回了起点。";
inline constexpr SpokenLine SUCCESS = {"unknown", "身后的火灭了。走廊的像素一层一层剥落，又折回了 3D。", "normal",
                                       "旁白"};

}  // namespace penalty_text
