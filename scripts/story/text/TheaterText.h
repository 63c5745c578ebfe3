#pragma once
// The theatre trial, 小龙's own: sit through an absurd play of three acts
// without moving.
#include "scripts/story/text/SpokenLine.h"

namespace theater_text {

inline constexpr SpokenLine INTRO[] = {
    {"unknown", "舞台上正演着一出荒诞剧。你坐在第三排，离场的按钮就在手边。", "normal", "旁白"},
    {"xiaolong", "（只是一出戏而已。看完它，就走。）"},
    {"unknown", "演出开始了。不管听见什么，都别动。", "fear", "旁白"},
};
// Before the second act, and before the third.
inline constexpr SpokenLine INTERMISSIONS[] = {
    {"unknown", "幕没有落下，只是台上的灯换了一种颜色。第二幕：台风夜，一个小女孩在敲一扇根本不存在的门。", "fear",
     "旁白"},
    {"unknown", "最后一幕。台上那个穿黑衣服的人，慢慢转过身来，面朝观众席。", "fear", "旁白"},
};
inline constexpr SpokenLine LEAVE[] = {
    {"xiaolong", "……我站起来，推开了剧院的门。", "sad"},
    {"unknown", "台上的戏还在演，只是再也没有人看了。", "normal", "旁白"},
};
inline constexpr SpokenLine WIN[] = {
    {"unknown", "那个人终于抬起头，灯光照亮了他的脸。那是你自己的脸。", "fear", "旁白"},
    {"xiaolong", "台上那个穿黑衣服的……在跟每一个新来的人说：不要给任何人开门。", "fear"},
    {"unknown", "你一直坐到了最后。幕布落下来，掌声只有一个人的。", "normal", "旁白"},
};

}  // namespace theater_text
