/*
 * Supplies the words for the night in room 302, whose window choice splits the story in two.
 * Blocking leads from BLOCKED to FALLOUT_BLOCKED; trusting leads from TRUSTED to the scream and
 * the lines after it. Rodezaza is in the room here, so his entries carry no phone name, unlike
 * those in the corridor. Text kept as a plain string has no speaker or mood of its own, so the
 * code that shows it must provide both.
 */
#pragma once
// The blood-moon night in room 302: the intro, the window, its aftermath,
// the door and the five companions' talks.
#include "scripts/story/text/SpokenLine.h"

namespace dormnight_text {

inline constexpr SpokenLine INTRO_NARRATION[] = {
    {"unknown", "血月还挂在窗外，玻璃亮得像烧红的铁。", "fear", "旁白"},
    {"unknown", "刀姐把窗帘拉上又拉开，子涵一遍一遍数着自己的手指。谁都没提刚才那场投票。", "normal", "旁白"},
};
// The claim that the glass protects them starts here. WINDOW_TRUST repeats it and
// FALLOUT_TRUSTED_AFTER looks back on it, so the three must agree.
inline constexpr const char* INTRO_RODEZAZA = "隔着玻璃就没事。都睡吧，天亮之前别出声。";
inline constexpr SpokenLine INTRO_TAPPING[] = {
    {"xiaolong", "（有什么东西在敲玻璃……像指甲。）", "fear"},
};

// The window.
inline constexpr SpokenLine CRACKS[] = {
    {"xiaolong", "玻璃上有细细的裂纹……像是有人从外面用指甲一道一道划出来的。", "fear"},
    {"rodezaza", "那是老裂纹了。别碰它。", "fear"},
};
inline constexpr SpokenLine WINDOW_AGAIN[] = {
    {"xiaolong", "血月还在那儿。我不能一直盯着它看。", "fear"},
};
inline constexpr const char* WINDOW_PROMPT = "你站在窗前。";
// The label tells the player that the plate is used up, so choosing it has to cost the plate.
inline constexpr const char* WINDOW_BLOCK = "用门牌挡住窗户（消耗门牌）";
inline constexpr const char* WINDOW_TRUST = "相信潘博文：隔着玻璃没事";
inline constexpr const char* WINDOW_BACK = "先退回房间中央";
inline constexpr SpokenLine BLOCKED[] = {
    {"unknown", "你把门牌按在窗上。红光被挡住了一半。", "normal", "旁白"},
};
inline constexpr SpokenLine TRUSTED[] = {
    {"rodezaza", "相信我。玻璃挡得住。", "normal"},
};

// The aftermath.
inline constexpr SpokenLine FALLOUT_TRUSTED_SCREAM[] = {
    {"unknown", "子涵尖叫起来。地上她的影子裂成了两半。", "fear", "旁白"},
};
// The \n breaks the text inside one entry; it does not start a second spoken line.
inline constexpr SpokenLine FALLOUT_TRUSTED_AFTER[] = {
    {"rodezaza", "我说过玻璃是安全的……\n我真的以为是。", "sad"},
    {"unknown", "子涵退进墙角，眼睛里映着两轮血月。", "fear", "旁白"},
};
inline constexpr SpokenLine FALLOUT_BLOCKED[] = {
    {"unknown", "红光被门牌压住了。敲玻璃的声音停了。", "normal", "旁白"},
    {"rodezaza", "你护住了他们。纪元会记住这一点的。", "smirk"},
};

// The door.
inline constexpr SpokenLine DOOR_LOCKED[] = {
    {"xiaolong", "门锁着。血月不落，它就不会开。", "fear"},
};
inline constexpr SpokenLine DOOR_OPEN[] = {
    {"rodezaza", "走吧。核心在倒过来的校园里。", "normal"},
};

// The talks.
inline constexpr const char* RODEZAZA_OPENING = "我在这一层待了很多年。每一年，都有人问我同一个问题。";
inline constexpr const char* RODEZAZA_PROMPT = "潘博文的镜片上映着血月。";
inline constexpr const char* RODEZAZA_EYES_Q = "你为什么从不睁眼？";
inline constexpr const char* RODEZAZA_WHO_Q = "你到底是谁？";
// Has no reply among these strings, unlike the two questions, which are answered by RODEZAZA_EYES
// and RODEZAZA_WHO.
inline constexpr const char* RODEZAZA_NOTHING = "没什么";
inline constexpr const char* RODEZAZA_EYES = "睁开眼的人会被记住。被记住的人，就走不了了。";
inline constexpr const char* RODEZAZA_WHO = "我是上一轮就该死掉的那个人。";

inline constexpr const char* ZIHAN_MUTATED = "你们……为什么还要相信我？";
inline constexpr const char* ZIHAN_LINES[] = {"我听见走廊里有灯笼在响。一下，又一下。",
                                              "我妈说过，血月的晚上不要往窗外看。"};
// Matched to ZIHAN_LINES by index: the lantern line is fear, the mother's warning sad. Both arrays
// take their size from their initializers, so a third line without a third mood would be read past
// the end.
inline constexpr const char* ZIHAN_MOODS[] = {"fear", "sad"};
inline constexpr const char* PANZI_LINES[] = {"今晚这间宿舍应该住四个人。", "我数了三遍……每一遍都多出一个。"};
inline constexpr const char* ZENGLIANG_LINES[] = {"手机一格信号都没有，连学校的台风预警都刷不出来。",
                                                  "可停课通知……是从我自己的号码发来的。"};
inline constexpr const char* DAOGE_LINES[] = {"别盯着那扇窗。外面的雨是往上落的。", "有人在用指甲挠门。"};
// Every pair of lines above: the first said normally, the second in fear (Zihan's as ZIHAN_MOODS).
inline constexpr const char* PAIR_MOODS[] = {"normal", "fear"};

}  // namespace dormnight_text
