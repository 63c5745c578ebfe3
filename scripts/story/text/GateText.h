#pragma once
// The gate's spoken lines outside its script (ch8_final_gate): the door
// that will not move, the plate turned over, and Panzi's choice to stay.
// The hints, the toast and the plate's back are the screen's own words.
#include "scripts/story/text/SpokenLine.h"

namespace gate_text {

inline constexpr const char* HINT_START = "门就在那儿。潘子还在等你们回答。";
inline constexpr const char* HINT_REFUSED = "推不开。门牌上有字 —— 试试翻过来。";
inline constexpr const char* HINT_FLIPPED = "门现在可以推了。";
inline constexpr const char* ALREADY_FLIPPED = "门牌已经翻过来了。";
inline constexpr const char* PLATE_BACK = "向 死 而 生";

inline constexpr SpokenLine REFUSED[] = {
    {"panzi", "谁先过去？"},
    {"unknown", "门一动不动。", "normal", "旁白"},
    {"xiaolong", "它不收我们。", "fear"},
    {"unknown", "门牌的背面，好像写着什么。", "normal", "旁白"},
};

inline constexpr SpokenLine FLIPPED[] = {
    {"xiaolong", "背面的字是反着写的……是镜像字！", "fear"},
    {"xiaolong", "「向死而生」—— 一人之死，换其余人之生！", "fear"},
    {"panzi", "一个人死了，其余的人才能活。", "sad"},
    {"xiaolong", "潘子，你把它读成了该牺牲谁。", "sad"},
    {"xiaolong", "可它要的不是一个非死不可的人，是一个愿意留下的人。"},
    {"panzi", "一个……愿意留下的人。", "sad"},
};

inline constexpr SpokenLine STAYING[] = {
    {"panzi", "那我留下。", "sad"},
    {"panzi", "规则认的是留下，不是去死。"},
    {"xiaolong", "潘子！", "fear"},
    {"panzi", "你不用跟过来。带曾亮出去。"},
    {"panzi", "等我学会了面对镜子，就回来找你们。", "smile"},
    {"unknown", "门开了一道缝，温热的雨从门缝里漏了进来。", "normal", "旁白"},
};

}  // namespace gate_text
