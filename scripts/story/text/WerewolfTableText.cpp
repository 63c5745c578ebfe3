/*
 * Gives the werewolf table's narration and the player's stock sentences their one definition, in
 * the order a game runs: intro, cards, night, dawn, election, talk, votes, end. Nothing is
 * formatted here: a caller picks a line or a variant and fills its placeholders. The compiler
 * doesn't tie a call's arguments to these strings, so changing a placeholder's number, type or
 * order means changing every call that uses it. The plain strings are ready before any code runs,
 * but the vectors are built during static initialization, so another file's static initializer
 * must not read them.
 */
#include "scripts/story/text/WerewolfTableText.h"

const char* const WerewolfTableText::ROOM =
    "七号楼的活动室空荡荡的，只剩一张长桌、围着它的 %d 把椅子，和桌面上一排扣着的身份牌。墙角还叠着几把备用的。";
const char* const WerewolfTableText::SIT_DOWN = "都坐吧。规则你们都懂：把狼全找出来，或者被狼全吃掉。";
// One block to a line, each short enough for the dialogue box, so no line
// breaks in the middle of a phrase.
const char* const WerewolfTableText::RULES_SUMMARY =
    "【牌】6 人：预言家、女巫、2 狼、2 村民；\n"
    "10 人再加守卫、猎人、白痴，狼有 3 只。\n"
    "【夜】守卫 → 狼人（商量着刀）→ 女巫 → 预言家。\n"
    "守卫不能连着两晚守同一人；同守同救，人反而会死。\n"
    "女巫两瓶药各用一次，同一晚能都用；只有第一夜能自救。\n"
    "预言家每晚验一人，只知道是好人还是狼。\n"
    "【昼】1 天亮报死讯，只有第一夜翻牌　2 第一天上警\n"
    "3 竞选发言，选出警长　4 警长定顺序，票算 1.5，死后交警徽\n"
    "5 轮流发言，谁都能说谎，狼也能自爆\n"
    "6 放逐投票：白痴头一回被投出亮牌不死；平票上加赛\n"
    "7 自爆直接结束白天　8 只有第一天被投出的人有遗言\n"
    "【胜负】狼全部出局，好人赢；\n"
    "神职全部出局，或村民全部出局，狼人赢。\n"
    "【血月】输掉的一局什么都不留，从头再来。";
const char* const WerewolfTableText::OPEN_DAOGE = "血月的局，输了不认账。桌子就这么小，谁也别装。";
const char* const WerewolfTableText::OPEN_PANZI = "看一眼自己的牌……就一眼。看完了，千万别再看。";
// The count includes the candle that was blown out: with 6, the text leaves five burning.
const char* const WerewolfTableText::OPEN_CANDLES = "桌上点着 %d 根蜡烛。最末那一根，被谁吹灭了。";

// Each blurb and skill line fits one line of the card, so the face stays in its frame.
const std::vector<WerewolfRoleText> WerewolfTableText::ROLES = {
    {"wolf", "夜里和同伙刀人，白天装好人带偏票。", "狼是一伙的，你看得见同伙的死活。"},
    {"seer", "每晚查验一个人：是好人，还是狼。", "结果只有你知道，说不说由你定。"},
    {"witch", "解药、毒药各一瓶，同一晚也能都用。", "解药救人，毒药杀人，用不用由你。"},
    {"guard", "每晚守一人，不能连着两晚守同一个。", "被守的人不怕刀，解药毒药照样算。"},
    {"hunter", "出局时开枪带走一个人，毒死除外。", "被刀、被投出去都能开枪，毒死不能。"},
    {"idiot", "被投票放逐时亮牌，不死，但没了票。", "只管用一次；亮过牌，就再不能投票。"},
    {"villager", "没有技能，靠听、靠问、靠投票活下去。", "你说出口的话，是好人唯一的刀。"},
};
const char* const WerewolfTableText::CARD_BACK = "这张牌只有你知道。\n开口之前，先想清楚。";
const char* const WerewolfTableText::CARD_HINT = "牌面朝上的时候，别让旁边的人看见。";
// Needs at least one name, or the sentence breaks off before its full stop. By the rules summary,
// a 6-seat wolf has one mate and a 10-seat wolf two, joined into the single %s.
const char* const WerewolfTableText::MATES = "你的同伙是%s。天亮之前，你们一起决定刀谁。";

const char* const WerewolfTableText::NIGHT_FALLS = "第 %d 夜。蜡烛一根接一根地灭了。";
// Also takes the night number. It repeats NIGHT_FALLS in full before its order to close eyes, so
// showing both would say the candles go out twice.
const char* const WerewolfTableText::EYES_CLOSED = "第 %d 夜。蜡烛一根接一根地灭了。所有人，闭上眼睛。";
const char* const WerewolfTableText::GUARD_LINE = "你在%s的椅子四周，画了一道看不见的线。";
const char* const WerewolfTableText::WOLF_FIXED = "你和同伙的目光，一起落在了%s身上。";
const char* const WerewolfTableText::WOLF_FIXED_ALONE = "黑暗里只剩你一个人醒着。你的目光，落在了%s身上。";
const char* const WerewolfTableText::WOLF_NONE = "你摇了摇头。今晚，没有人动刀。";
// No variant names a seat or a role, so the sound gives away nothing about who acted. A new one
// should keep to that.
const std::vector<const char*> WerewolfTableText::WOLF_NPC = {
    "黑暗里有衣料摩擦的声音，接着是一声闷哼。",
    "有椅子腿在地上轻轻刮了一下，然后又安静了。",
    "有人屏住了呼吸。很久，才慢慢吐出来。",
};
const char* const WerewolfTableText::WITCH_SAVE = "你把解药倒进了%s的杯子里。";
const char* const WerewolfTableText::WITCH_NO_SELF = "倒下的是你自己。第一夜过后，解药救不了自己。";
const char* const WerewolfTableText::WITCH_POISON = "你把毒药抖进了%s的杯子里。";
// The double shadow means wolf and the single one below means good. Neither names a role, as the
// rules promise: a hunter and a villager both get the second line.
const char* const WerewolfTableText::SEER_WOLF = "%s的影子是双的，正低着头，啃自己的手。";
const char* const WerewolfTableText::SEER_GOOD = "%s只有一道影子，睡得很沉。";
const std::vector<const char*> WerewolfTableText::SEER_NPC = {
    "有人掀起窗帘的一角，又轻轻放下了。",
    "一根火柴亮了一下，很快就灭了。",
    "桌上有一张牌被翻开一角，又扣了回去。",
};

// Says nothing of deaths, so any variant can come before either a peaceful night or a death.
const std::vector<const char*> WerewolfTableText::DAYBREAK = {
    "天亮了。血月挪到了窗框的另一边。",
    "天亮了。窗外还是那一轮红月亮，只是低了一点。",
    "天亮了。蜡烛一根根自己亮了回来。",
};
// Each variant must hold exactly one %d, wherever it falls in the sentence, because the same
// argument has to suit whichever is picked.
const std::vector<const char*> WerewolfTableText::PEACEFUL = {
    "桌边 %d 个人都还在。昨晚，是平安夜。",
    "数了一圈，%d 个人，一个不少。平安夜。",
    "%d 把椅子上都还坐着人。昨晚没有人倒下。",
};
// Both arguments are strings, so swapping them still compiles and reads wrong. The rules turn
// cards over only for the first night's dead; DEATHS therefore carries no role.
const char* const WerewolfTableText::DEATH_DAY1 = "%s倒在椅背上，再没有起来。牌翻了过来：%s。";
const char* const WerewolfTableText::DEATHS = "%s没能醒过来。";

const char* const WerewolfTableText::BADGE_OPEN =
    "第一天亮了。血月赏下最后一点特权：警长。想要话语权的，举手。";
const char* const WerewolfTableText::BADGE_NOBODY = "没有人举手。警徽空着，今天从最左边的座位开始发言。";
const char* const WerewolfTableText::BADGE_CANDIDATES = "上警的是：%s。候选人不能投自己。";
const char* const WerewolfTableText::BADGE_EMPTY = "警上一个人也不剩了。警徽没人拿。";
const char* const WerewolfTableText::BADGE_TIE = "警长票平了。警徽，谁也没拿到。";
// The one and a half repeats the 1.5 in RULES_SUMMARY: the sheriff and one other seat make 2.5 and
// beat two plain votes.
const char* const WerewolfTableText::BADGE_WON = "%s拿到了警徽。从今天起，这一票算一票半。";
const char* const WerewolfTableText::YOU_WITHDRAW = "我退水，不上警了。你们继续。";
const char* const WerewolfTableText::YOU_SEER_KILL = "我是预言家。我第一个验的%s，是狼。";
const char* const WerewolfTableText::YOU_SEER_GOOD = "我是预言家，验到一张好人。警徽可以给我。";
const char* const WerewolfTableText::YOU_FAKE_SEER = "我是预言家。%s是狼，我验过了。";
const char* const WerewolfTableText::YOU_CAMPAIGN = "我不跳身份，但每个人说的话我都会盯紧。警徽给我。";

// Names the speak button by its label and its corner, so a change to either on screen must be made
// here too.
const char* const WerewolfTableText::ORDER = "发言顺序：%s。\n轮到谁都可以，右下角的「发言」能随时插话。";
const char* const WerewolfTableText::YOU_QUESTION = "%s，天亮之前，你在哪儿？";
const char* const WerewolfTableText::YOU_QUESTION_CHAT = "问%s：天亮前在哪？";
const char* const WerewolfTableText::YOU_CLAIM_SEER_WOLF = "我是预言家。%s是狼，我验过了。";
const char* const WerewolfTableText::YOU_CLAIM_SEER_NONE = "我是预言家。到现在，我还没验到狼。";
const char* const WerewolfTableText::YOU_CLAIM_WITCH = "我是女巫。手里还剩%s。";
// Separate from YOU_CLAIM_WITCH because an empty potion list there would leave "still holding"
// with nothing after it.
const char* const WerewolfTableText::YOU_CLAIM_WITCH_NONE = "我是女巫。两瓶药，都已经用完了。";
const char* const WerewolfTableText::YOU_CLAIM_GUARD = "我是守卫。昨晚，我守的是我自己。";
const char* const WerewolfTableText::YOU_CLAIM_VILLAGER = "我就是个普通村民。我不会撒谎。";
const char* const WerewolfTableText::YOU_CLAIM_NONE = "……算了。我什么也不说。";
const char* const WerewolfTableText::YOU_BOLT = "我是狼。牌，我摊在这儿了。";
const char* const WerewolfTableText::BOLT_DAY_ENDS =
    "血月提前落了下去，所有人被按回椅子上。你的狼人牌翻在桌面上——今天，到此为止。";

const char* const WerewolfTableText::ONLY_TWO = "桌边只剩两个人了。血月不想再听投票。";
const char* const WerewolfTableText::YOU_ABSTAIN = "我弃票。";
const char* const WerewolfTableText::YOU_VOTE = "我投%s。";
const char* const WerewolfTableText::IDIOT_ABSTAINS = "%s亮过白痴牌，这一票只能弃掉。";
const char* const WerewolfTableText::ALL_ABSTAIN = "所有人都弃了票。血月停在窗口，像是在笑。";
const char* const WerewolfTableText::TIE = "%s平票。上加赛台，每人再说一次，然后重投。";
// A second tie ends the matter with no exile, so there is no third ballot.
const char* const WerewolfTableText::PK_TIE = "加赛还是平票。今天，没有人被处决。";
// Stands in place of EXILED for an idiot's first exile: the role is written into the text, so only
// the name is passed.
const char* const WerewolfTableText::IDIOT_SHOWN =
    "%s被钉在桌前——牌自己翻了过来：白痴。白痴不死，可从此再也不能投票。";
const char* const WerewolfTableText::VOTE_SPENT = "今天的票，已经用掉了。";
const char* const WerewolfTableText::EXILED = "%s被钉在了桌前。牌翻开：%s。";
const char* const WerewolfTableText::YOU_SHOOT = "你举起了枪。%s倒了下去。";
const char* const WerewolfTableText::HUNTER_SHOOTS = "%s翻开猎人牌，枪口对准了%s。枪响了。";
const char* const WerewolfTableText::YOU_LAST_SEER = "我是预言家。%s是我验出来的狼。别忘了。";
const char* const WerewolfTableText::YOU_LAST_SEER_NONE = "我是预言家。可惜，我还没验到狼。";

const char* const WerewolfTableText::GOOD_END = "最后一只狼倒下了。血月往后退了一步。";
const char* const WerewolfTableText::GOOD_RODEZAZA = "这一次，你们是真的找出了狼。";
const char* const WerewolfTableText::GOOD_CANDLES = "蜡烛一根一根重新亮了起来。这张桌子，熬过了血月。";
const char* const WerewolfTableText::EVIL_END = "狼不用再藏了。蜡烛一根接一根地灭下去。";
const char* const WerewolfTableText::EVIL_RODEZAZA = "输得不冤。从头到尾，都有人在替狼数票。";
const char* const WerewolfTableText::OTHER_END = "血月没有等投票，一把掀翻了桌子。";
const char* const WerewolfTableText::OTHER_RODEZAZA = "结束了。谁也没赢。";
const char* const WerewolfTableText::REVIEW = "复盘：牌都翻开了，这一局藏着的事，现在可以说了。";
