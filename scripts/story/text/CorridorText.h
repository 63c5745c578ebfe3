/*
 * Keeps the corridor building's dialogue as constant arrays, each written in speaking order.
 * Between them the texts give the player the route: take the map, fetch the main plate from the
 * west end of 4F, then put it in the elevator on 3F. Floors, directions and the three-minute limit
 * are part of the prose, so a change to the layout or the timing must be made here as well.
 */
#pragma once
// The corridor building's spoken lines: the intro, the pick-ups, the 4F
// power room, the stair ends, the left stair and the elevator. Rodezaza
// speaks through the phone here.
#include "scripts/story/text/SpokenLine.h"

namespace corridor_text {

// Declared before the arrays because their initializers use it. DecisionRoomText.h spells out the
// same name, so a new one must be set in both.
inline constexpr const char* PHONE = "手机里的潘博文";

inline constexpr SpokenLine INTRO[] = {
    {"unknown", "走廊的灯一盏接一盏亮起来。一层六间房，走到尽头，走廊朝西拐了个弯。", "normal", "旁白"},
    {"xiaolong", "每块门牌都是反的。301 看上去像一串字母。", "fear"},
    {"rodezaza", "地图在右手边的墙上。先拿地图——别相信你第一眼看到的东西。", "normal", PHONE},
};

inline constexpr SpokenLine MAP_TAKEN[] = {
    {"rodezaza", "把地图翻过来看。地图是正的，走廊是反的。", "normal", PHONE},
};

inline constexpr SpokenLine PLATE_TAKEN[] = {
    {"rodezaza", "别看了，快走！只有三分钟。下到 3F——只有那台电梯还能用。", "fear", PHONE},
};

// The warning about the back belongs to the first look only; ENVELOPES_AGAIN leaves it out.
inline constexpr SpokenLine ENVELOPES_FIRST[] = {
    {"xiaolong", "这些信一封都没寄出去……收信人写的全是潘博文。", "fear"},
    {"rodezaza", "别翻到背面看。", "normal", PHONE},
};

inline constexpr SpokenLine ENVELOPES_AGAIN[] = {
    {"xiaolong", "剩下的信也没寄出去，收信人都是同一个名字。", "fear"},
};

inline constexpr SpokenLine POWER_ROOM_4F[] = {
    {"xiaolong", "四楼配电间的牌子上写着：夜班值守，潘博文。三楼 306 那个配电箱上，也是这个名字。", "fear"},
    {"xiaolong", "这栋楼里……到底有几个潘博文？", "fear"},
};

inline constexpr SpokenLine STAIRS_5F[] = {
    {"xiaolong", "五楼的楼梯只修到半截平台，上面那段被封死了。停在这里的话……那东西不会上来。", "fear"},
};

inline constexpr SpokenLine STAIRS_2F[] = {
    {"xiaolong", "下面是 2F。水已经漫到楼梯一半，看不见底。再往下只能游过去——可我不会游泳。", "fear"},
};

inline constexpr SpokenLine STAIRS_BRICKED[] = {
    {"xiaolong", "砖封死了，水泥还是湿的。", "fear"},
    {"rodezaza", "下楼只能坐 3F 的电梯。把门牌插进去，它才会通电。", "normal", PHONE},
};

inline constexpr SpokenLine LEFT_STAIR[] = {
    {"rodezaza", "我不是说过吗？左边是反的。", "smirk", PHONE},
};

inline constexpr SpokenLine ELEVATOR_EMPTY[] = {
    {"xiaolong", "电梯上的门牌槽是空的，按钮一个都不亮。得先把主门牌插进去。", "fear"},
    {"rodezaza", "主门牌不在楼下，在 4F 西翼尽头那扇生锈的门上。电梯只有 3F 有。", "normal", PHONE},
};

}  // namespace corridor_text
