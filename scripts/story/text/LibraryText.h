#pragma once
// The library's spoken lines: the intro, the three books (each line names
// its own place in the count, whatever order they are taken in), the trap
// book, the alcove locked and opened, the exit without the card.
#include "scripts/story/text/SpokenLine.h"

namespace library_text {

inline constexpr const char* PHONE = "手机里的潘博文";
inline constexpr const char* NARRATOR = "旁白";

inline constexpr SpokenLine INTRO[] = {
    {"unknown", "书架一排接一排，一直排进黑暗里。进门的时候你数到第十七排，就不敢再数了。", "normal", NARRATOR},
    {"rodezaza",
     "规则说的「中心」，不在图书馆的正中间，在「图书馆」这三个字的中间。要找的书，书名里都带「书」字，一共三本。"
     "亮绿灯的阅览龛能藏人。",
     "normal", PHONE},
};

// Rodezaza's line for each real book, by book id.
inline constexpr SpokenLine BOOK_SHUJIAN = {
    "rodezaza", "第一本。书脊上有人用铅笔写了一行小字：「别回头看。」", "normal", PHONE};
inline constexpr SpokenLine BOOK_SHUCHONG = {
    "rodezaza", "第二本。书页之间有书虫在爬……它们排成了一个字：「右」。", "normal", PHONE};
inline constexpr SpokenLine BOOK_SHUYE = {
    "rodezaza", "第三本。扉页上只有一行：「中心就是你自己。」", "normal", PHONE};

inline constexpr SpokenLine TRAP[] = {
    {"xiaolong", "《书书书》……不对，这不是一本书，是三本叠在一起的！", "fear"},
    {"unknown", "书架一排一排倒下来。你被压进两排书的缝里，压成了薄薄的一页。", "fear", NARRATOR},
};

// "%d" is the number of books still missing.
inline constexpr const char* ALCOVE_LOCKED = "暗格锁着，锁上有三道凹槽，形状都是「书」字。还差 %d 本。";

inline constexpr SpokenLine PLATE_TAKEN[] = {
    {"xiaolong", "这张门牌才是真的……走廊里那张，是照着它拓下来的。", "fear"},
    {"rodezaza", "别翻过来看！没时间了，快走。", "fear", PHONE},
};
inline constexpr SpokenLine DOOR_OPENED = {"unknown", "门牌槽后面，出口的门开了。", "normal", NARRATOR};

inline constexpr SpokenLine EXIT_EMPTY = {"xiaolong", "门牌槽是空的。得先把暗格里的门牌插进去。"};

}  // namespace library_text
