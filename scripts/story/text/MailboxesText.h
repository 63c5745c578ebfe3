#pragma once
// The mailboxes trial, 曾亮's: a road from seven to forty-five, lined with
// mailboxes, and three meetings with himself.
#include "scripts/story/text/SpokenLine.h"

namespace mailboxes_text {

inline constexpr SpokenLine INTRO[] = {
    {"unknown", "一条从七岁通到四十五岁的路，路边立着你的信箱。", "normal", "旁白"},
    {"zengliang", "我妈说，人这一辈子，就是把信一封一封寄出去，再一封一封收回来。", "sad"},
    {"unknown", "往前走。每遇见一个年纪的自己，就做一次选择。", "normal", "旁白"},
};
// The three meetings' lines before their choices.
inline constexpr SpokenLine AGE_7[] = {
    {"zengliang", "老师让写作文，题目是《长大以后当个有钱人》……你帮我写，好不好？", "normal", "七岁的曾亮"},
};
inline constexpr SpokenLine AGE_19[] = {
    {"zengliang", "毕业旅行，大家都在车上等着了，就差你一个。走不走？", "normal", "十九岁的曾亮"},
};
inline constexpr SpokenLine AGE_45[] = {
    {"zengliang", "亮亮，妈给你录了一段。你忙，不用回。", "sad", "母亲的录像"},
    {"unknown", "屏幕上全是雪花，母亲的脸在里面一帧一帧地闪。", "normal", "旁白"},
};
inline constexpr SpokenLine END_SIGN = {
    "unknown", "路走到了头，尽头立着一块牌子。牌子上写着：只允许一个人出去。", "normal", "旁白"};
// No selfish choice on the way.
inline constexpr SpokenLine WIDE_ROAD = {
    "unknown", "可路比你来的时候宽了，宽得能并排走两个人。", "normal", "旁白"};
inline constexpr SpokenLine BACK_HOME = {"zengliang", "妈，我回来了。这次不忙。", "smile", "曾亮"};
inline constexpr SpokenLine WALK_OUT = {
    "unknown", "你带着时间碎片走出了信箱之路。曾亮的头发，还是黑的。", "normal", "旁白"};
// One or more selfish choices.
inline constexpr SpokenLine NARROW_ROAD[] = {
    {"unknown", "路太窄了。你只能侧过身子，踩着别人的肩膀挤过去。", "fear", "旁白"},
    {"unknown", "出口的合页扯破了你的衣服。你回头看了一眼，曾亮已经老了。", "fear", "旁白"},
};
inline constexpr SpokenLine NEVER_MIND = {"zengliang", "没关系。你出去了就好。", "sad", "曾亮"};

}  // namespace mailboxes_text
