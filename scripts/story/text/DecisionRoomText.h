#pragma once
// The decision room's spoken lines outside its script
// (ch6_panzi_choice_room): the plate on the floor, the question-mark door,
// the companions' doors by how often one was pushed, Panzi's own door and
// what waits behind it.
#include "scripts/story/text/SpokenLine.h"

namespace decision_text {

inline constexpr const char* HINT = "六扇门。每扇门上都有一个名字。";

inline constexpr SpokenLine PLATE[] = {
    {"panzi", "门牌上写的是我的名字……可这不是我捡的。它早就被放在这儿了。", "fear"},
    {"panzi", "它一直在等我。", "sad"},
};

inline constexpr SpokenLine UNKNOWN_DOOR[] = {
    {"panzi", "这扇门上没有名字，只有一个问号。"},
    {"panzi", "推不开。它好像还在等着什么。"},
};

// An "other" door, by the push: the first, the second, the third and every later one.
inline constexpr SpokenLine OTHER_FIRST[] = {
    {"panzi", "门后面站着的……是我。", "fear"},
    {"panzi", "我推开门，看见的是我自己，正在推另一扇门。", "fear"},
};
inline constexpr SpokenLine OTHER_SECOND[] = {
    {"panzi", "又是我。每一扇门后面，都是我自己。", "fear"},
    {"panzi", "这间房子问的根本不是该让谁去死。它问的是，我敢不敢面对我自己。", "sad"},
};
inline constexpr SpokenLine OTHER_LATER[] = {
    {"panzi", "我一直在躲那一扇门。", "sad"},
    {"panzi", "门牌上写的是潘子。写着自己名字的门，推开只有自己。", "sad"},
};

inline constexpr SpokenLine SELF_DOOR[] = {
    {"panzi", "写着我名字的门。"},
    {"panzi", "那就……把我自己推开吧。", "sad"},
};
inline constexpr SpokenLine BEHIND_SELF_DOOR[] = {
    {"rodezaza", "你来了。我等你很久了。", "normal", "手机里的潘博文"},
    {"panzi", "这些年你一句话都不说……就是一直待在这里？", "fear"},
    {"rodezaza", "纪元给过我那个位置，我没要。拒绝的人，要亲自走进来一次。", "sad", "手机里的潘博文"},
    {"rodezaza", "现在轮到你了。你不是来被选的，是来承认的。", "normal", "手机里的潘博文"},
    {"panzi", "承认什么？", "sad"},
    {"rodezaza", "承认你一直躲在最后面，是因为你也想要那个位置。", "normal", "手机里的潘博文"},
    {"panzi", "……", "fear"},
    {"unknown", "门后没有房间，只有一面镜子。镜子里的潘子，第一次直直地看着自己的脸。", "normal", "旁白"},
};

}  // namespace decision_text
