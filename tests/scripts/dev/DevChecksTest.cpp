// The acceptance check's findings on a title of its own making: which
// buttons offer online play (by their text or the labels over them, shown
// or hidden), the kept picker tab let through by name only while online
// play is off, and the old online button found by its name.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/online/Net.h"

namespace {

struct FakeTitle {
    FakeTitle() {
        root = std::make_unique<eng::Control>("Title");
        auto* stage = root->make_child<eng::Control>("MenuStage");
        stage->make_child<eng::Button>("开始游戏", "PlayButton");
        auto* hidden = stage->make_child<eng::Button>("进入联机大厅", "Hidden");
        hidden->hide();
        auto* carded = stage->make_child<eng::Button>("", "Card");
        carded->make_child<eng::Label>("多人联机", "Caption");
        auto* tabs = root->make_child<eng::Control>("ModeCards")->make_child<eng::Control>("Tabs");
        tabs->make_child<eng::Button>("", "story_new")->make_child<eng::Label>("剧情模式", "Name");
        tab = tabs->make_child<eng::Button>("", DevChecks::KEPT_ONLINE_TAB);
        tab->make_child<eng::Label>("联机大厅", "Name");
    }
    std::unique_ptr<eng::Control> root;
    eng::Button* tab = nullptr;
};

std::vector<std::string> names(const std::vector<eng::Button*>& list) {
    std::vector<std::string> out;
    for (const eng::Button* b : list) out.push_back(b->name());
    return out;
}

}  // namespace

TEST(DevChecks, OnlineButtonsAreCountedShownOrHiddenAndOnlyTheKeptTabPassesWhileOnlineIsOff) {
    FakeTitle t;
    ASSERT_FALSE(Net::is_open());
    EXPECT_EQ(names(DevChecks::online_buttons(t.root.get())), (std::vector<std::string>{"Hidden", "Card"}));
    // A button of the tab's name elsewhere is no tab.
    t.root->make_child<eng::Button>("联机", DevChecks::KEPT_ONLINE_TAB);
    EXPECT_EQ(DevChecks::online_buttons(t.root.get()).size(), 3u);
    // With online play on, the tab leads into rooms and counts too.
    Net::open_for_tests = true;
    EXPECT_EQ(DevChecks::online_buttons(t.root.get()).size(), 4u);
    Net::open_for_tests = false;
    EXPECT_TRUE(DevChecks::online_buttons(nullptr).empty());
}

TEST(DevChecks, TheOldOnlineButtonIsFoundByItsName) {
    FakeTitle t;
    EXPECT_FALSE(DevChecks::has_multi_button(t.root.get()));
    t.root->find_child("MenuStage")->add_child(std::make_unique<eng::Button>("多人", "_multi_btn"));
    EXPECT_TRUE(DevChecks::has_multi_button(t.root.get()));
    EXPECT_FALSE(DevChecks::has_multi_button(nullptr));
}
