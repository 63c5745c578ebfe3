#pragma once
// The deep-sea trial, 潘子's: the dark, being alone, deciding. He speaks
// to the player as to someone who shares his fear.
#include "scripts/story/text/SpokenLine.h"

namespace deep_sea_text {

inline constexpr SpokenLine INTRO[] = {
    {"panzi", "你一直都怕黑，怕一个人待着，更怕替自己做决定……跟我一模一样。", "fear"},
    {"panzi", "现在就剩你一个了。氧气在一点点往下掉，手电就攥在你手里。", "fear"},
    {"unknown", "找到那头东西。然后打开手电，直直地看着它。", "normal", "旁白"},
};
// 潘子 speaks the failure's reason ("氧气耗尽。") followed by this.
inline constexpr const char* FAIL_TAIL = "它张开嘴，又把你吞回了海底。";
inline constexpr SpokenLine RETRY = {"unknown", "副本重新开始。它游得比刚才快了一成。", "normal", "旁白"};
inline constexpr SpokenLine SUCCESS[] = {
    {"panzi", "它往后缩了……原来它也怕光。", "fear"},
    {"panzi", "我一直以为，看不见的东西，就不存在。", "sad"},
};
inline constexpr SpokenLine SURFACE = {"unknown", "你攥着一块发烫的碎片，从深海里浮了上来。", "normal", "旁白"};

}  // namespace deep_sea_text
