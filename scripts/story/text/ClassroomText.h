/*
 * Holds the classroom's dialogue as compile-time data with no logic. Replies are SpokenLine
 * arrays, written as short exchanges in speaking order, while questions and choice labels are
 * plain strings. The puzzle texts lean on one another: the clue on the board, the choices and the
 * replies have to keep describing the same solution.
 */
#pragma once
// The classroom's spoken lines outside its script (ch2_classroom_exam): the
// board read in each view, the three put-it-back puzzles, the desks, the
// silent figure by the board, and the dismissal.
#include "scripts/story/text/SpokenLine.h"

namespace classroom_text {

inline constexpr SpokenLine BOARD_3D[] = {
    {"xiaolong", "第三条写着：「答案不在这一面。」可黑板就这一面啊。"},
    {"panzi", "那就把它翻过来看。把世界压扁，压成一张纸，背面就露出来了。"},
};
inline constexpr const char* BOARD_HINT = "按「3D/2D」切面，看黑板的反面。";
inline constexpr SpokenLine BOARD_2D[] = {
    {"xiaolong", "背面有三道题：钟，拨回正着走；讲台，搬回门口；课桌，面朝黑板。"},
    {"zengliang", "这个格式……跟以前贴在教室门背后的值日表一模一样。"},
};

inline constexpr SpokenLine CLOCK_DONE[] = {{"xiaolong", "钟正着走了。秒针一格一格，往前。"}};
inline constexpr const char* CLOCK_QUESTION = "墙上的钟指针逆着走。";
inline constexpr const char* CLOCK_WITH = "顺着它的方向拨";
inline constexpr const char* CLOCK_BACK = "逆着它拨回来";
inline constexpr const char* CLOCK_LEAVE = "别碰";
inline constexpr SpokenLine CLOCK_RIGHT[] = {
    {"xiaolong", "指针顶了我一下，往回退了半圈……然后，开始往前走了。"},
};
inline constexpr SpokenLine CLOCK_WRONG[] = {
    {"xiaolong", "表盘翻了一格，指针还是倒着走！", "fear"},
};

inline constexpr SpokenLine PODIUM_DONE[] = {{"xiaolong", "讲台已经回到门口了。"}};
inline constexpr const char* PODIUM_QUESTION = "讲台摆在教室最后面。";
inline constexpr const char* PODIUM_FRONT = "把它推回黑板前面";
inline constexpr const char* PODIUM_DOOR = "把它推到教室门口";
inline constexpr const char* PODIUM_LEAVE = "算了";
// Fits only the PODIUM_DOOR choice: Panzi sets the original place against the handy one, which is
// PODIUM_FRONT.
inline constexpr SpokenLine PODIUM_RIGHT[] = {
    {"zengliang", "讲台堵着门，下课了谁还出得去？"},
    {"panzi", "题目要的是「原来的样子」，又不是「顺手的样子」。"},
    {"xiaolong", "讲台冲着门……那上课的时候，它是在对门外站着的人讲话。", "fear"},
};
inline constexpr SpokenLine PODIUM_WRONG[] = {
    {"xiaolong", "推不动。我不说出它原来在哪，它就一寸都不挪。", "fear"},
};

inline constexpr SpokenLine DESK_DONE[] = {{"xiaolong", "这张已经朝着黑板了。"}};
inline constexpr const char* DESK_QUESTION = "课桌椅背对着黑板。";
inline constexpr const char* DESK_TURN = "把桌子转过来";
inline constexpr const char* DESK_CHAIR = "把椅子搬到另一边";

// Narration uses the speaker unknown with 旁白 as the name. Fields are positional, so the mood must
// be written out even when it is normal, or the name would land in its place.
inline constexpr SpokenLine FIGURE[] = {
    {"unknown", "讲台旁站着一个人，背对着黑板，一动不动。领口别着一枚校徽。", "normal", "旁白"},
};
inline constexpr const char* FIGURE_QUESTION = "你要不要跟他说话？";
inline constexpr const char* FIGURE_CALL = "喊他一声";
inline constexpr const char* FIGURE_PASS = "绕过去";
inline constexpr SpokenLine FIGURE_CALLED[] = {
    {"unknown", "他没有回头。黑板那边传来一句话：「看清了再动手。」", "fear", "旁白"},
};
inline constexpr SpokenLine FIGURE_PASSED[] = {
    {"xiaolong", "从他身边走过去的时候我才看见……他的脚，没有挨着地。", "fear"},
};

inline constexpr SpokenLine DISMISSED[] = {
    {"unknown", "楼道远处响起了下课铃。黑板上的字一行一行擦掉，最后只剩正中间一行：「下一节课 · 图书馆」。", "normal",
     "旁白"},
};

}  // namespace classroom_text
