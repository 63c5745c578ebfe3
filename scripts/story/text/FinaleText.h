#pragma once
// The arena's spoken lines: the endless mode's one line of narration (one
// per map), and
// the old final chapter: the intro in the rain, the contract's branches
// (the manager's seat, the fight and Rodezaza staying behind, the mirrored
// signing), and the talks with the child and with Rodezaza.
#include <string>

#include "scripts/story/text/SpokenLine.h"

namespace finale_text {

// The endless mode's line names the place the run is on: the car park of the
// built-in arena ("school"), or one of the imported maps.
inline constexpr SpokenLine ENDLESS_INTRO = {
    "unknown", "停车场的六十个车位空荡荡的，雨水顺着白线往低处淌。\n可总有什么东西，正从雨里一点一点朝你爬过来。",
    "normal", "旁白"};

struct MapLine {
    const char* map;
    SpokenLine line;
};
inline constexpr MapLine ENDLESS_INTROS[] = {
    {"hl_frenzy",
     {"unknown", "血腥竞技场原本是座体育馆，如今铁门一道道敞着，雨声在顶棚上砸个不停。\n可总有什么东西，正从门洞里一点一点朝你爬过来。",
      "normal", "旁白"}},
    {"industrial_yard",
     {"unknown", "废弃厂区的库房门半掩着，雨水顺着烟囱和锈透的管子往下淌。\n可总有什么东西，正从雨里一点一点朝你爬过来。",
      "normal", "旁白"}},
};

// The line for a map id; any other id plays on the built-in car park.
inline const SpokenLine& endless_intro(const std::string& map) {
    for (const MapLine& m : ENDLESS_INTROS)
        if (map == m.map) return m.line;
    return ENDLESS_INTRO;
}

inline constexpr SpokenLine INTRO[] = {
    {"unknown", "台风把雨横着甩进驾校的旧停车场。六十个车位一格一格空着，出口被课桌堵死了。", "fear", "旁白"},
    {"jiyuan", "你来啦。……你会陪我玩吗？就玩一会儿。", "normal", "孩童纪元"},
    {"jiyuan_boss", "留下，或者死在这里。没有第三种。", "fear", "成年黑暗纪元"},
    {"rodezaza", "契约在旗杆下那张桌子上。签之前，先把它读完。每一个字都读。", "normal", ""},
};

inline constexpr SpokenLine ACCEPT[] = {
    {"jiyuan", "你会喜欢这里的。这里永远不会有人走。", "smirk", "孩童纪元"},
    {"unknown", "你坐上了管理者的位置。门外，下一批人已经在排队了，他们的门牌还亮着。", "fear", "旁白"},
};

inline constexpr SpokenLine FIGHT_OPEN[] = {
    {"unknown", "讲台后面，成年的黑暗纪元直起了身子。口袋里的三块碎片烫得发疼，你摸到一把短刀。", "fear", "旁白"},
    {"rodezaza", "等它扑空、僵住的那一下再打。别跟它硬碰。", "fear", ""},
};

inline constexpr SpokenLine FIGHT_CLOSE[] = {
    {"unknown", "第三次硬直的时候，刀刃咬进了它的脖子。红雾一下子散开了。", "fear", "旁白"},
    {"rodezaza", "出口我来开。你们走，我留下来守住这里。", "sad", ""},
    {"xiaolong", "不行。要走一起走。", "sad", ""},
    {"rodezaza", "我在门外站得太久了。帮我带一句话出去：那块玻璃，真的没事。", "smirk", ""},
    {"unknown", "三块碎片连成一条亮着的路。身后，塌掉的半间教室一点一点沉了下去。", "normal", "旁白"},
};

inline constexpr SpokenLine HIDDEN[] = {
    {"unknown", "你把契约翻到背面，用反过来的字，一笔一画重新签了一遍。", "normal", "旁白"},
    {"jiyuan", "反着签……也算数吗？", "fear", "孩童纪元"},
    {"xiaolong", "算。她只是想有人陪。那就一起走吧。", "normal", ""},
    {"unknown", "女孩化成一点光，落在你的门牌上。这一次，一个真正的出口第一次露了出来。", "normal", "旁白"},
};

inline constexpr SpokenLine CHILD_ASK = {"jiyuan", "留下来吧。这里没有人会丢下我们。", "normal", "孩童纪元"};
inline constexpr const char* CHILD_PROMPT = "她伸出手。";
inline constexpr const char* CHILD_HAND = "握住她的手";
inline constexpr const char* CHILD_PAST = "问她：你也是被留在这里的吗？";
inline constexpr SpokenLine CHILD_STORY = {
    "jiyuan", "台风那天，谁也没来接我。雨一直下，后来……这间教室就成了我的。", "sad", "孩童纪元"};

inline constexpr SpokenLine RODEZAZA_TALK[] = {
    {"rodezaza", "我留在这里，是为了让下一个人能出去。", "normal", ""},
    {"rodezaza", "门牌是真的。这一次，真的是真的。", "sad", ""},
};

// The boss fight's hint line and notices. A control is named as its button
// reads ("攻击", "换弹"), whatever is in hand.
inline constexpr const char* BOSS_HINT = "红圈出现就横移躲开；它硬直时把准星压上去点「攻击」。";
inline constexpr const char* BOSS_TOAST = "按「攻击」射击，「换弹」补弹匣。瞄准它的胸口。";
inline constexpr const char* BOSS_RECOVER_HINT = "它硬直了 —— 趁现在点「攻击」。";
inline constexpr const char* BOSS_DASHWIND_HINT = "它压低身子了 —— 准备冲刺，往侧面走！";
inline constexpr const char* BOSS_WINDUP_HINT = "红圈出现就横移躲开。";
inline constexpr const char* BOSS_DASH_HINT = "它冲过来了 —— 绕开它，趁硬直点「攻击」。";

}  // namespace finale_text
