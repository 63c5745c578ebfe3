// The table's long texts on the real overlay: the rules summary and the
// speaking order of ten break only where their lines end (never in the
// middle of a phrase or a name), and every role
// card's face stays inside the card's frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/core/Format.h"
#include "scenes/levels2d/werewolf/WerewolfDay.h"
#include "scenes/levels2d/werewolf/WerewolfGame.h"
#include "scenes/levels2d/werewolf/WerewolfRules.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/story/text/WerewolfTableText.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

namespace {

void lay_out(HudRig& rig) {
    rig.tree.step(1.0 / 60.0);
    rig.gui.layout_all();
}

TEST(WerewolfTextFit, TheRulesSummaryBreaksOnlyAtTheEndsOfItsLines) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    const std::string summary = WerewolfTableText::RULES_SUMMARY;
    eng::Task<> line = rig.hud->say("unknown", summary, "normal", "规则");
    lay_out(rig);
    lay_out(rig);
    eng::RichTextLabel* body = rig.hud->dialogue_body();
    ASSERT_NE(body, nullptr);
    const size_t written = size_t(std::count(summary.begin(), summary.end(), '\n')) + 1;
    EXPECT_EQ(body->lines().size(), written) << "a line of the summary wraps in the dialogue box";
    EXPECT_GE(body->global_rect().y, 0.0f) << "the whole summary stands on the screen";
}

// The speaking order of a full table breaks between two names, never inside one.
TEST(WerewolfTextFit, TheSpeakingOrderOfTenBreaksBetweenNames) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    const std::vector<std::string> ten = {"老周", "小雨", "小龙", "潘子", "曾亮", "刀姐", "子涵", "潘博文", "林夏", "阿苏"};
    const std::string line = eng::format(WerewolfTableText::ORDER, WerewolfDay::order_text(ten));
    eng::Task<> shown = rig.hud->say("unknown", line, "normal", "旁白");
    lay_out(rig);
    lay_out(rig);
    eng::RichTextLabel* body = rig.hud->dialogue_body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->lines().size(), size_t(std::count(line.begin(), line.end(), '\n')) + 1)
        << "the box wrapped the order inside a name";
    EXPECT_EQ(WerewolfDay::order_text({"小龙", "潘子", "曾亮", "刀姐", "子涵", "潘博文"}),
              "小龙 → 潘子 → 曾亮 → 刀姐 → 子涵 → 潘博文")
        << "a table of six keeps its order on one line";
}

TEST(WerewolfTextFit, EveryRoleCardsFaceStaysInItsFrame) {
    const std::shared_ptr<eng::Font> font = UIStyle::font();
    ASSERT_TRUE(font);
    for (const std::string& role : WerewolfRules::ROLE_IDS) {
        HudRig rig;
        rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
        eng::Task<> shown = rig.hud->show_rule(WerewolfGame::role_card(role));
        lay_out(rig);
        lay_out(rig);
        RuleCardView* card = rig.hud->_active_card();
        ASSERT_NE(card, nullptr) << role;
        eng::Label* face = card->body_label();
        const int size = face->get_theme_font_size();
        const float needed = float(face->lines().size()) * font->line_height(size);
        // The face grows with its text; the frame between the card's two rules does not.
        const float room = card->turning_frame()->size().y;
        EXPECT_LE(needed, room + 0.5f) << role << ": " << face->lines().size() << " lines in a frame " << room << " high";
    }
}

}  // namespace
