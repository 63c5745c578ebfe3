#pragma once
// The highway's spoken lines outside its script (ch4_zengliang_highway):
// the second chase, the phone before and after the road has aged him, the
// mirror self's last word, and the walk back. Zengliang speaks every one.
#include "scripts/story/text/SpokenLine.h"

namespace highway_text {

inline constexpr const char* HINT_NO_CHASE = "跑到前面那栋房子。";
inline constexpr const char* HINT_ONE_CHASE = "房子还是那么远。也许该看看规则的反面。";
inline constexpr const char* HINT_TWO_CHASES = "越追越远。你走得回去吗？";

inline constexpr SpokenLine SECOND_CHASE[] = {
    {"zengliang", "又是三公里。路牌上的数字，一次都没少过！", "fear"},
    {"zengliang", "我跑得越快，那栋房子就退得越远……", "fear"},
};

inline constexpr SpokenLine PHONE_CALM[] = {
    {"zengliang", "黑屏里是我自己的脸。有点累，不过还认得出来。"},
};
inline constexpr SpokenLine PHONE_AGED[] = {
    {"zengliang", "屏幕里那个人两鬓全白了，眼角爬满了皱纹……那不是我！", "fear"},
    {"zengliang", "我每看一眼，他就又老一截。", "fear"},
};

inline constexpr SpokenLine MIRROR_LAST[] = {
    {"zengliang", "别信正面。正面是写给赶路的人看的。", "sad"},
};

inline constexpr SpokenLine WAY_BACK[] = {
    {"zengliang", "路在往回缩……我一直往前跑，出口却一直在我身后。", "sad"},
};
inline constexpr SpokenLine STOPPED[] = {
    {"zengliang", "不追了。"},
    {"zengliang", "往回走的这几步，比我跑过的整条路都要长。"},
};

}  // namespace highway_text
