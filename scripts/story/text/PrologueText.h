#pragma once
// The prologue's spoken lines outside its script (ch0_typhoon_606): what
// room 606 answers when the player uses its things and talks to the two
// roommates on the typhoon night.
#include "scripts/story/text/SpokenLine.h"

namespace prologue_text {

// The phone once the closing sequence has begun.
inline constexpr SpokenLine PHONE_DEAD[] = {
    {"xiaolong", "屏幕还亮着，停在最后那条通知上。右上角一格信号都没有。", "fear"},
};
// The school's notice, read again when the card was taken before.
inline constexpr SpokenLine NOTICE[] = {
    {"unknown", "【临海大学】台风红色预警：请全体学生留在室内，\n关闭门窗，不要外出。", "normal", "学校通知"},
};

inline constexpr SpokenLine CARDS[] = {
    {"xiaolong", "桌上翻开了三张：3、10、5。……315？这算什么日子。"},
    {"panzi", "嘿嘿，606 倒过来看，还是 909 呢。你说，这屋里有哪样东西是正着放的？", "smirk"},
};

inline constexpr SpokenLine TORCH[] = {
    {"xiaolong", "手电还是温的……可这不是我的。谁放在这儿的？", "fear"},
    {"panzi", "管它谁的，揣上。那边的灯，靠不住。"},
};

inline constexpr SpokenLine WINDOW_DARK[] = {
    {"xiaolong", "雨……在往天上落。", "fear"},
};
inline constexpr SpokenLine WINDOW[] = {
    {"xiaolong", "远处那盏路灯不对劲……它不是灯。它在一涨一缩，像在喘气。", "fear"},
};
// Pan Bowen's voice, from nobody the player can see.
inline constexpr SpokenLine WINDOW_VOICE[] = {
    {"rodezaza", "别盯着它看。它在等你认出它。", "normal", "？？？"},
};

inline constexpr SpokenLine DOOR[] = {
    {"xiaolong", "门锁着。这种天气，今晚不会有人来敲门的。"},
};
inline constexpr SpokenLine DOOR_DARK[] = {
    {"xiaolong", "拧不开。门缝底下一点光都透不进来。", "fear"},
};

inline constexpr SpokenLine PANZI[] = {
    {"panzi", "小龙，你不觉得这栋楼今晚不对劲吗？走廊里……是不是有人在一间一间地数门牌？", "fear"},
};
inline constexpr const char* PANZI_QUESTION = "潘子看着你。";
inline constexpr const char* PANZI_COMFORT = "别怕，我在";
inline constexpr const char* PANZI_DISMISS = "你听错了";
inline constexpr SpokenLine PANZI_COMFORTED[] = {
    {"panzi", "……嗯。有你这句话，我就不怕了。你可别先跑啊。", "sad"},
};
inline constexpr SpokenLine PANZI_DISMISSED[] = {
    {"panzi", "我没听错。你们总说我想多了……算了。", "sad"},
};

inline constexpr SpokenLine ZENG[] = {
    {"zengliang", "我妈说过，台风夜里，陌生号码打来的电话一个都不要接。"},
    {"zengliang", "可今晚有个号码一直在打。我查了一下……是市殡仪馆的。", "fear"},
};

}  // namespace prologue_text
