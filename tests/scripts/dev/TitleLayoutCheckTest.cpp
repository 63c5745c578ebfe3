// The title layout check on a small stand-in title: it holds for a hero
// framed to its picture's shape in the middle with its buttons on the
// screen, and fails for a stretched or off-centre hero, a button pushed off
// the screen or two buttons laid over each other. The online check reads
// what a button shows, labels included.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "scripts/dev/DevChecks.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/TitleAccess.h"
#include "tests/support/TreeFixture.h"

namespace {

class StandInTitle : public eng::Control, public TitleAccess {
public:
    StandInTitle() : eng::Control("Title") {}
    void dev_login_success(bool) override {}
    void dev_settings_pressed() override {}
    void dev_key_layout_pressed() override {}
    void dev_account_pressed() override {}
    void dev_character_pressed() override {}
    bool dev_character_panel_shown() const override { return false; }
    int dev_character_cards() const override { return 0; }
    std::vector<std::string> dev_selectable_characters() const override { return {}; }
    void dev_character_chosen(const std::string&) override {}
    void dev_open_mode_cards() override {}
    void dev_card_endless() override {}
    bool dev_mode_cards_shown() const override { return false; }
    std::string dev_mode_tab() const override { return ""; }
    std::vector<std::string> dev_mode_tabs() const override { return {}; }
    void dev_mode_tab_pressed(const std::string&) override {}
    void dev_checkin_pressed() override {}
    void dev_escape() override {}
    void dev_warehouse_pressed() override {}
    bool dev_warehouse_shown() const override { return false; }
    void dev_warehouse_select(const std::string&) override {}
    void dev_warehouse_equip_selected() override {}
    std::vector<std::string> dev_warehouse_rows() const override { return {}; }
    std::string dev_page() const override { return "menu"; }
    void dev_show_page(const std::string&) override {}
    eng::TextureRect* dev_hero() const override { return hero; }
    eng::Control* dev_menu_stage() const override { return stage; }

    eng::TextureRect* hero = nullptr;
    eng::Control* stage = nullptr;
    eng::Button* play = nullptr;
    eng::Button* side = nullptr;
};

class TitleLayoutCheckTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("layout");
        harness = tree->root()->make_child<DevHarness>();
        title = tree->root()->make_child<StandInTitle>();
        title->set_position({0, 0});
        title->set_size({1280, 720});
        title->stage = title->make_child<eng::Control>("MenuStage");
        title->stage->set_size({1280, 720});
        title->hero = title->stage->make_child<eng::TextureRect>(
            std::make_shared<eng::Texture>(eng::Image(200, 400, eng::Color(1, 1, 1, 1))), "Hero");
        title->hero->set_position({540, 100});
        title->hero->set_size({200, 400});
        title->play = title->stage->make_child<eng::Button>("开始游戏", "Play");
        title->play->set_position({940, 610});
        title->play->set_size({310, 80});
        title->side = title->stage->make_child<eng::Button>("仓库", "Side");
        title->side->set_position({24, 136});
        title->side->set_size({236, 54});
        auto* chat = title->stage->make_child<eng::PanelContainer>("ChatBox");
        chat->set_position({24, 544});
        chat->set_size({380, 152});
        frames(1);
    }
    // Runs the check to its end; what it answered.
    bool check() {
        DevReport::clear();
        auto answer = std::make_shared<int>(-1);
        [](DevHarness* h, eng::Node* t, std::shared_ptr<int> out) -> eng::Task<> {
            *out = (co_await h->_title_layout_check(t, "student_new")) ? 1 : 0;
        }(harness, title, answer);
        for (int i = 0; i < 5 && *answer < 0; ++i) frames(1);
        EXPECT_GE(*answer, 0) << "the check never ended";
        return *answer == 1;
    }
    DevHarness* harness = nullptr;
    StandInTitle* title = nullptr;
};

}  // namespace

TEST_F(TitleLayoutCheckTest, HoldsForAWellLaidTitleAndFailsForEachFault) {
    EXPECT_TRUE(check());
    EXPECT_TRUE(DevReport::has("[TITLE] 角色图 student_new 图比=0.500 框比=0.500 偏差=0.000"));
    EXPECT_TRUE(DevReport::has("[TITLE] 聊天框：没找到输入框"));
    EXPECT_TRUE(DevReport::has("出界=0 重叠=0"));

    title->hero->set_size({300, 400});  // stretched across
    EXPECT_FALSE(check());
    title->hero->set_size({200, 400});

    title->hero->set_position({700, 100});  // off the middle, as a layout for another width leaves it
    EXPECT_FALSE(check());
    EXPECT_TRUE(DevReport::has("居中偏移=0.125"));
    title->hero->set_position({540, 100});

    title->play->set_position({1100, 610});  // half off the right edge
    EXPECT_FALSE(check());
    EXPECT_TRUE(DevReport::has("[TITLE] 出界：按钮 Play"));
    title->play->set_position({940, 610});

    title->side->set_position({900, 600});  // over the play button
    EXPECT_FALSE(check());
    EXPECT_TRUE(DevReport::has("[TITLE] 重叠："));
    title->side->set_position({24, 136});
    EXPECT_TRUE(check());
}

TEST_F(TitleLayoutCheckTest, AButtonShowsWhatItsLabelsSay) {
    // A tab whose caption sits in labels of its own, as the title's mode tabs do.
    auto* tab = title->make_child<eng::Button>("", "online");
    auto* lines = tab->make_child<eng::Control>("Lines");
    lines->make_child<eng::Label>("联机大厅", "Name");
    lines->make_child<eng::Label>("ONLINE", "En");
    EXPECT_EQ(DevChecks::shown_caption(*tab), "联机大厅 ONLINE");
    EXPECT_EQ(DevChecks::shown_caption(*title->play), "开始游戏");
}
