#pragma once
// The four endings as the ending screen shows them: number, title (a blank
// between its characters), tag, accent and the closing text, short lines
// with an empty line between paragraphs; the order the screen lists them
// in with their short names; the screen's own lines.
//
// Two roads end on this screen: the exit gate (hidden or sacrifice) and the
// old road's finale (any of the four). Where the gate's scene tells a
// different story from the finale's, the row carries the gate's own text
// in `gate_body`: at the gate Panzi stays behind, where the finale's
// hidden ending turns the contract over and nobody has to.
#include <array>

#include "engine/core/Color.h"

namespace ending_text {

struct EndingRow {
    const char* id;
    const char* num;
    const char* title;
    const char* tag;
    eng::Color color;
    const char* body;
    const char* gate_body = nullptr;  // after the exit gate, when it differs from `body`
};

inline constexpr std::array<EndingRow, 4> ENDINGS = {{
    {"dark", "ENDING 01 / 04", "管 理 者", "黑暗结局", eng::Color::rgb8(0xc2, 0x2b, 0x34),
     "你在管理者的椅子上坐了下来，\n"
     "桌上那块门牌，写的是你的名字。\n"
     "\n"
     "下一个台风夜，302 会住进新的人。\n"
     "循环重新开始，这一次由你出题。"},
    {"sacrifice", "ENDING 02 / 04", "留 下 的 人", "真结局",
     eng::Color::rgb8(0xe7, 0xdc, 0xc2),
     "三枚碎片拼在一起，背面的字亮了，\n"
     "出口为所有人开了一道缝。\n"
     "\n"
     "可门只认一个愿意留下的人。\n"
     "他站在门的那一边，冲你们挥了挥手。\n"
     "\n"
     "你在 606 醒来，雨停了，桌上的牌还是少一张。"},
    {"hidden", "ENDING 03 / 04", "一 起 回 家", "隐藏真结局",
     eng::Color::rgb8(0x8e, 0xd3, 0xc9),
     "你把契约翻到背面，照着镜像字重新签了一遍。\n"
     "「这一次，谁都不用留下。」\n"
     "\n"
     "那个一直想有人陪的女孩牵住你的袖子，\n"
     "跟着你们穿过门，走上回宿舍的路。\n"
     "\n"
     "台风过去了。路灯只是路灯，天快亮了。",
     "潘子留在了门那边。门把愿意留下的人当作死过一回，\n"
     "死过的人，规则再也留不住。\n"
     "\n"
     "天亮时有人敲 606 的门，他的镜片上全是雨：\n"
     "「镜子里那个人，我敢看了。」\n"
     "\n"
     "台风过去了。你们一起回家，桌上的牌一张不少。"},
    {"bad", "ENDING 04 / 04", "旁 观 者", "坏结局", eng::Color::rgb8(0x7b, 0x3b, 0x2b),
     "没有人被放逐，也没有人离开。\n"
     "血月一直挂在天上，谁都没有再醒来。\n"
     "\n"
     "你们留在了镜子的这一边，\n"
     "每一扇门后都站着一个人。\n"
     "\n"
     "从此你的 2D，只用来旁观下一组新人走进来。"},
}};

// The display order, and the short names of the line of endings reached.
inline constexpr std::array<const char*, 4> ORDER = {"dark", "sacrifice", "hidden", "bad"};
inline constexpr std::array<const char*, 4> SHORT = {"管理者", "留下的人", "一起回家", "旁观者"};

inline constexpr const char* RESTART = "再玩一次";
inline constexpr const char* TO_TITLE = "回到标题";
inline constexpr const char* THANKS = "砂潮边境 · 感谢你读完了所有背面";

}  // namespace ending_text
