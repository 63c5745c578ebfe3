// Which button the automatic players press in a panel.
#include <gtest/gtest.h>

#include "scripts/dev/ModalPick.h"

namespace {

// The 58 is what makes a button count as an option; with 0 it ranks as a small button and is told
// apart by its words.
PanelButton option(const char* text) { return PanelButton{text, 58.0f, true}; }
PanelButton small(const char* text) { return PanelButton{text, 0.0f, true}; }

}  // namespace

TEST(ModalPick, TheStoryPlayerKeepsToTheHarmlessWayOn) {
    struct Case {
        const char* what;
        std::vector<PanelButton> buttons;
        int expected;
    };
    // The expected number is an index into the full list, disabled buttons included. The cases
    // walk down the ranking: passing, an option that does no harm to oneself, any enabled option,
    // a closing button, then the first enabled one. With 认罪, 关闭 and 沉默 the answer is 2, because a
    // harmless option goes before the closer at 1.
    const std::vector<Case> cases = {
        {"passing to the vote wins over every other option",
         {option("投 潘子"), option("过（直接进投票）"), option("投 曾亮")}, 1},
        {"a vote for oneself is dropped for the other one", {option("投 小龙"), option("投 潘子")}, 1},
        {"owning up is dropped while there is another option", {option("认罪"), small("关闭"), option("沉默")}, 2},
        {"a lone self-harming option is still pressed", {option("认罪")}, 0},
        {"a rule card closes: no option stands high enough", {small("翻转"), small("镜像"), small("合上")}, 2},
        {"without options or closers the first enabled button",
         {PanelButton{"甲", 0.0f, false}, small("乙"), small("丙")}, 1},
        {"disabled options are passed over", {PanelButton{"锁住", 58.0f, false}, option("走")}, 1},
        {"nothing to press", {PanelButton{"锁住", 58.0f, false}}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ModalPick::story_pick(c.buttons), c.expected) << c.what;
}

// The pool holds button indices. A closer or a pass narrows it to a single entry, so two closers
// still give only the first.
TEST(ModalPick, TheWerewolfPlayerPoolsItsAnswers) {
    // A rule card is closed without being turned over.
    EXPECT_EQ(ModalPick::werewolf_pool({small("翻转"), small("合上"), small("关闭")}), std::vector<int>{1});
    // "过" is always taken when offered.
    EXPECT_EQ(ModalPick::werewolf_pool({option("投 潘子"), option("过（直接进投票）")}), std::vector<int>{1});
    // Self-harming options leave the pool unless nothing else is left.
    EXPECT_EQ(ModalPick::werewolf_pool({option("投 小龙（自己）"), option("投 潘子"), option("自曝")}),
              std::vector<int>{1});
    // Dropping the self-harming option would leave nothing here, so it stays in.
    EXPECT_EQ(ModalPick::werewolf_pool({option("自曝")}), std::vector<int>{0});
    // With neither options nor closers the pool is the first button alone, not both.
    EXPECT_EQ(ModalPick::werewolf_pool({small("确定"), small("别的")}), std::vector<int>{0});
}

TEST(ModalPick, AnInformedVoteNamesTheOtherCamp) {
    const std::vector<PanelButton> votes = {option("投 小龙（自己）"), option("投 潘子"), option("投 曾亮"),
                                            option("投 无名")};
    const std::vector<int> pool = {0, 1, 2, 3};
    // The ghost is a wolf on purpose: an empty name is found inside any text, so matching it would
    // tie every button to a wolf's seat.
    const std::map<std::string, std::string> roles = {
        {"xiaolong", "villager"}, {"panzi", "seer"}, {"zengliang", "wolf"}, {"ghost", "wolf"}};
    // A seat with an empty name is never matched.
    const std::map<std::string, std::string> names = {
        {"xiaolong", "小龙"}, {"panzi", "潘子"}, {"zengliang", "曾亮"}, {"ghost", ""}};
    // Seats are found by their names in the button texts. The seer at 1 sides with the villagers,
    // so the wolf at 2 is picked.
    EXPECT_EQ(ModalPick::informed_pick(votes, pool, roles, names, "xiaolong", "villager"), 2) << "a villager votes the wolf";
    // The last argument decides the voter's camp, even though the map still lists xiaolong as a
    // villager. The seer is now the other camp, and the voter's own button at 0 is passed over.
    EXPECT_EQ(ModalPick::informed_pick(votes, pool, roles, names, "xiaolong", "wolf"), 1) << "a wolf votes a villager";
    // Without the other camp on offer, any other seat; without seats, no pick.
    EXPECT_EQ(ModalPick::informed_pick(votes, {0, 1}, roles, names, "xiaolong", "villager"), 1);
    // The pool limits the choice: the other seats have buttons, but only the voter's own is in it.
    EXPECT_EQ(ModalPick::informed_pick(votes, {0}, roles, names, "xiaolong", "villager"), -1) << "never oneself";
    // Without roles no button counts as a seat, even though the names still match.
    EXPECT_EQ(ModalPick::informed_pick(votes, pool, {}, names, "xiaolong", "villager"), -1);
}
