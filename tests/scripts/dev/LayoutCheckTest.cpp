// The layout check: what it counts as a fault in a list of rectangles, and
// what it finds on the overlay itself drawn headless, at the moments the
// game put words over words before: a prompt lifted onto the hint line, a
// toast over the pause menu's title or an open card, the dialogue box over
// the torch button.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Task.h"
#include "scripts/dev/LayoutCheck.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/HudStatus.h"
#include "scripts/hud/HudToasts.h"
#include "tests/support/HudRig.h"

using Item = LayoutCheck::Item;
using Kind = LayoutCheck::Item::Kind;

namespace {

const glm::vec2 SCREEN(1280, 720);

Item text(const std::string& s, eng::Rect2 r, int order, const eng::Node* source = nullptr) {
    Item it;
    it.kind = Kind::Text;
    it.text = s;
    it.who = s;
    it.rect = r;
    it.order = order;
    it.source = source;
    return it;
}

Item box(eng::Rect2 r, int order, const eng::Node* source = nullptr) {
    Item it;
    it.kind = Kind::Box;
    it.who = "box";
    it.rect = r;
    it.order = order;
    it.source = source;
    return it;
}

Item keep(eng::Rect2 r) {
    Item it;
    it.kind = Kind::Keep;
    it.who = "face";
    it.rect = r;
    return it;
}

Item notice(Item it) {
    it.notice = true;
    return it;
}

std::vector<std::string> kinds(const std::vector<LayoutCheck::Finding>& f) {
    std::vector<std::string> out;
    for (const LayoutCheck::Finding& x : f) out.push_back(x.kind);
    return out;
}

// A level with the 3D/2D switch, so the overlay shows its 3D set.
class Level : public eng::Node, public HudWorld {
public:
    Level() : eng::Node("Level") {}
    bool offers_try_toggle_mode() const override { return true; }
};

// Every fault the check finds on the overlay as it stands now, as lines.
std::vector<std::string> faults(HudRig& rig, glm::vec2 screen = SCREEN) {
    rig.run(1.0 / 60.0);
    std::vector<std::string> out;
    for (const LayoutCheck::Finding& f : LayoutCheck::judge(LayoutCheck::gather(rig.tree, screen), screen))
        out.push_back(f.line);
    return out;
}

bool names(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
}

}  // namespace

TEST(LayoutCheck, WordsOverWordsOrUnderAControlAreFaultsAControlsOwnFaceIsNot) {
    eng::Node root("root");
    eng::Node* panel = root.make_child<eng::Node>("panel");
    eng::Node* label = panel->make_child<eng::Node>("label");
    // A control in another holder (a plate in the label's own holder counts as its background).
    eng::Node* other = root.make_child<eng::Node>("elsewhere")->make_child<eng::Node>("other");
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"two lines over each other", {text("楼梯", {100, 100, 80, 24}, 1), text("推开门", {120, 110, 80, 24}, 2)}, {"重叠"}},
        {"lines that only touch by their outlines",
         {text("楼梯", {100, 100, 80, 24}, 1), text("推开门", {100, 122, 80, 24}, 2)},
         {}},
        {"the same words drawn twice as a shadow",
         {text("暂 停", {100, 100, 80, 24}, 1, label), text("暂 停", {102, 102, 80, 24}, 2, label)},
         {}},
        {"a line under a control drawn after it", {text("没手电", {100, 100, 60, 24}, 1), box({80, 90, 300, 80}, 2, other)},
         {"被盖住"}},
        {"a line on its own panel", {box({80, 90, 300, 80}, 1, panel), text("潘子", {100, 100, 60, 24}, 2, label)}, {}},
        {"a toast over a part of a picture kept in view", {keep({560, 70, 160, 160}), notice(text("登录成功", {600, 84, 200, 40}, 2))},
         {"挡住画面"}},
        {"a toast beside it", {keep({560, 70, 160, 160}), notice(text("登录成功", {600, 14, 200, 40}, 2))}, {}},
        {"the interface's own line over it (not passing)", {keep({560, 70, 160, 160}), text("角色", {600, 84, 60, 24}, 2)}, {}},
        {"a line of the interface over a control of another",
         {box({80, 90, 300, 80}, 1, other), text("提示", {100, 100, 60, 24}, 2, label)},
         {"压在控件上"}},
    };
    for (const Case& c : cases) EXPECT_EQ(kinds(LayoutCheck::judge(c.items, SCREEN)), c.found) << c.what;
}

TEST(LayoutCheck, AFlatViewLineOffItsBoardOrOverAThingIsAFault) {
    eng::Node board("Board");
    Item on = text("① 钟，拨回正着走", {400, 220, 200, 30}, 1);
    on.world = true;
    on.surface = &board;
    on.anchor = {500, 235};
    Item spill = on;
    spill.text = "③ 课桌，面朝黑板";
    spill.rect = {400, 300, 200, 30};
    Item surface;
    surface.kind = Kind::Surface;
    surface.source = &board;
    surface.rect = {390, 210, 500, 75};
    Item thing;
    thing.kind = Kind::Thing;
    thing.text = "桌上的手电";
    thing.rect = {420, 305, 40, 20};
    const std::vector<LayoutCheck::Finding> f = LayoutCheck::judge({on, spill, surface, thing}, SCREEN);
    EXPECT_EQ(kinds(f), (std::vector<std::string>{"盖住东西", "出了板"}));
}

TEST(LayoutCheck, TheOverlayKeepsItsLinesApart) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<Level>());
    rig.hud->set_actions(eng::Array{eng::Variant("interact"), eng::Variant("flashlight")});
    EXPECT_TRUE(faults(rig).empty());

    // The stairs stand where the prompt row would be: the row lifts over
    // them, and the hint it lifts into moves up with it.
    rig.hud->set_hint("走到楼道尽头，推开门。");
    rig.hud->set_prompt("上楼梯", false);
    rig.hud->set_prompt_target(true, {640, 540}, {640, 500});
    EXPECT_GT(rig.hud->status.prompt_bottom(), HudStatus::PROMPT_BOTTOM);
    std::vector<std::string> lines = faults(rig);
    EXPECT_FALSE(names(lines, "上楼梯", "推开门")) << lines.front();
    rig.hud->clear_prompt();
    rig.hud->set_hint("");

    // A toast from the pause menu's own buttons stays off its title.
    rig.hud->toggle_pause();
    rig.hud->notify("键位已保存");
    rig.run(0.3);
    lines = faults(rig);
    EXPECT_FALSE(names(lines, "键位已保存", "暂 停")) << lines.front();
    rig.hud->toggle_pause();
    rig.hud->toasts.clear();

    // A long toast standing when a rule card opens moves off the card's words.
    rig.hud->notify("灯笼看见你了。跑，或者躲进亮绿灯的柜子。");
    rig.run(0.1);
    eng::Task<> card = rig.hud->show_rule(eng::Dict{{"title", "房卡"}, {"tag", "房卡"}, {"front", "606 的房卡"}, {"back", "背面"}});
    rig.run(0.8);
    lines = faults(rig);
    EXPECT_FALSE(names(lines, "灯笼看见你了", "规则残片")) << lines.front();
    EXPECT_TRUE(lines.empty()) << lines.front();
    rig.hud->force_close_modal();
    rig.hud->toasts.clear();

    // The dialogue box stands at the bottom: the buttons under it step aside.
    eng::Task<> line = rig.hud->say("panzi", "整栋楼的人都回家了，就剩我们三个。");
    rig.run(1.5);
    lines = faults(rig);
    EXPECT_FALSE(names(lines, "手电", "潘子")) << lines.front();
    rig.hud->_advance_dialogue();
}
