// The overlay's timed pieces without a window: the loading bar and its
// finish, the flash curve, the black cover, the hurt arrow, toasts, the
// chapter card and the room chat log.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "scripts/hud/HudChat.h"
#include "scripts/hud/HudEffects.h"
#include "scripts/hud/HudLoading.h"
#include "scripts/hud/HudPalette.h"
#include "scripts/hud/HudPanels.h"
#include "scripts/hud/HudToasts.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/HudWorld.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/online/Net.h"
#include "scripts/ui/LayoutMarks.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A level with a player standing at `pos` looking along `yaw`.
class PlayerLevel : public eng::Node, public HudWorld {
public:
    glm::vec3 pos{0.0f};
    double yaw = 0.0;
    bool has_player() const override { return true; }
    glm::vec3 player_position() const override { return pos; }
    double player_yaw() const override { return yaw; }
};

// A 3D level: it offers the switch to the flat view.
class SwitchLevel : public eng::Node, public HudWorld {
public:
    SwitchLevel() : eng::Node("SwitchLevel") {}
    bool offers_try_toggle_mode() const override { return true; }
    void try_toggle_mode() override {}
};

}  // namespace

// --- loading screen --------------------------------------------------------------

TEST(HudLoading, CaptionPercentAndEasing) {
    HudRig rig;
    rig.hud->show_loading("");
    EXPECT_TRUE(rig.hud->loading_visible());
    EXPECT_EQ(rig.hud->loading.caption, "正在进入");
    EXPECT_EQ(rig.hud->loading.percent_text, "0%");
    EXPECT_TRUE(rig.gs->ui_blocking);

    rig.hud->set_loading(0.5);
    rig.tree.step_frames(30, FRAME);
    EXPECT_EQ(rig.hud->loading.percent_text, "50%");

    // From an empty bar to full within 0.625 s once the scene is in.
    rig.hud->show_loading("序章 · 台风夜宿舍");
    EXPECT_EQ(rig.hud->loading.caption, "序章 · 台风夜宿舍");
    rig.hud->set_loading(1.0);
    int frames = 0;
    while (rig.hud->loading.shown < 1.0 && frames < 120) {
        rig.tree.step(FRAME);
        ++frames;
    }
    EXPECT_LE(frames * FRAME, 0.625 + 1e-9);
    EXPECT_EQ(rig.hud->loading.percent_text, "100%");

    // Out-of-range targets are clamped.
    rig.hud->set_loading(7.0);
    EXPECT_EQ(rig.hud->loading.target, 1.0);
    rig.hud->set_loading(-1.0);
    EXPECT_EQ(rig.hud->loading.target, 0.0);
}

TEST(HudLoading, SpinnerTurnsEightStepsASecond) {
    EXPECT_STREQ(HudLoading::spinner_for(0.0), "▘");
    EXPECT_STREQ(HudLoading::spinner_for(0.125), "▝");
    EXPECT_STREQ(HudLoading::spinner_for(0.25), "▗");
    EXPECT_STREQ(HudLoading::spinner_for(0.375), "▖");
    EXPECT_STREQ(HudLoading::spinner_for(0.5), "▘");
}

TEST(HudLoading, FinishTakesHalfASecondAndHides) {
    HudRig rig;
    // On a hidden screen it returns at once.
    eng::Task<> idle = rig.hud->finish_loading();
    EXPECT_TRUE(idle.done());

    rig.hud->show_loading("结局");
    rig.hud->set_loading(0.3);
    eng::Task<> done = rig.hud->finish_loading();
    EXPECT_EQ(rig.hud->loading.target, 1.0);
    rig.run(0.45);
    EXPECT_FALSE(done.done());
    EXPECT_TRUE(rig.hud->loading_visible());
    EXPECT_LT(rig.hud->loading.opacity, 1.0);  // fading out
    rig.run(0.06);
    EXPECT_TRUE(done.done());
    EXPECT_FALSE(rig.hud->loading_visible());
    EXPECT_FALSE(rig.gs->ui_blocking);
}

TEST(HudLoading, ANewScreenDuringTheFadeIsNotHidden) {
    HudRig rig;
    rig.hud->show_loading("一");
    eng::Task<> first = rig.hud->finish_loading();
    rig.run(0.3);
    rig.hud->show_loading("二");
    rig.run(0.3);
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(rig.hud->loading_visible());
    EXPECT_EQ(rig.hud->loading.opacity, 1.0);
    EXPECT_TRUE(rig.gs->ui_blocking);
}

TEST(HudLoading, KeepsRunningWhileTheTreeIsPaused) {
    HudRig rig;
    rig.tree.set_paused(true);
    rig.hud->show_loading("x");
    eng::Task<> done = rig.hud->finish_loading();
    rig.run(0.55);
    EXPECT_TRUE(done.done());
}

// --- flash and black cover --------------------------------------------------------------

TEST(HudFlash, PeaksAtAFifthAndClearsAtTheEnd) {
    HudFlash f;
    f.start(eng::Color(1, 1, 1, 1), 0.45, 0.5);
    double t = 0.0;
    double peak = 0.0;
    while (t < 0.1 - 1e-9) {
        f.tick(0.005);
        t += 0.005;
    }
    EXPECT_NEAR(f.opacity, 0.45, 1e-6);
    while (t < 0.5 - 1e-9) {
        f.tick(0.005);
        t += 0.005;
        peak = std::max(peak, f.opacity);
    }
    EXPECT_LE(peak, 0.45 + 1e-9);
    f.tick(0.005);
    EXPECT_EQ(f.opacity, 0.0);
    // A new flash starts from nothing with its own colour.
    f.start(eng::Color(0.7f, 0.05f, 0.08f, 1), 0.4, 0.5);
    EXPECT_EQ(f.opacity, 0.0);
    EXPECT_FLOAT_EQ(f.color.r, 0.7f);
}

TEST(HudFlash, HitPointChangeFlashesRed) {
    HudRig rig;
    rig.gs->hp_changed.emit(80);
    rig.run(0.1);
    EXPECT_NEAR(rig.hud->flash_cover.opacity, 0.4, 0.03);
    EXPECT_FLOAT_EQ(rig.hud->flash_cover.color.r, 0.7f);
}

TEST(HudBlack, BlocksFromTheFirstFrameUntilTheFadeBackEnds) {
    HudRig rig;
    EXPECT_FALSE(rig.hud->fade_rect.blocks_input);
    eng::Task<> out = rig.hud->fade_to_black(0.5);
    EXPECT_TRUE(rig.hud->fade_rect.blocks_input);
    rig.run(0.25);
    EXPECT_NEAR(rig.hud->fade_rect.opacity, 0.5, 0.05);
    rig.run(0.27);
    EXPECT_TRUE(out.done());
    EXPECT_DOUBLE_EQ(rig.hud->fade_rect.opacity, 1.0);
    eng::Task<> back = rig.hud->fade_from_black(0.5);
    rig.run(0.45);
    EXPECT_TRUE(rig.hud->fade_rect.blocks_input);
    rig.run(0.07);
    EXPECT_TRUE(back.done());
    EXPECT_FALSE(rig.hud->fade_rect.blocks_input);
    EXPECT_EQ(rig.hud->fade_rect.opacity, 0.0);

    // The loading screen clears a cover the old scene left black.
    rig.hud->set_black();
    EXPECT_TRUE(rig.hud->fade_rect.blocks_input);
    rig.hud->show_loading("");
    EXPECT_FALSE(rig.hud->fade_rect.blocks_input);
    EXPECT_EQ(rig.hud->fade_rect.opacity, 0.0);
}

// --- hurt effect ------------------------------------------------------------------------------

TEST(HudHurt, ArrowSitsOnTheRingPointingOutwards) {
    const glm::vec2 screen(1280, 720);
    const glm::vec2 centre = screen * 0.5f;
    const float ring = 0.62f * 360.0f;
    struct Case {
        const char* what;
        glm::vec3 from;
        double yaw;
        glm::vec2 offset;  // from the centre, in ring radii
    };
    const double half_pi = std::numbers::pi / 2.0;
    const Case cases[] = {
        {"ahead: below, pointing down", {0, 0, -5}, 0.0, {0, 1}},
        {"behind: above, pointing up", {0, 0, 5}, 0.0, {0, -1}},
        {"on the left: right side", {-5, 0, 0}, 0.0, {1, 0}},
        {"on the right: left side", {5, 0, 0}, 0.0, {-1, 0}},
        // Turned a quarter to the left, the source at -x is now ahead.
        {"turned left, source ahead", {-5, 0, 0}, half_pi, {0, 1}},
    };
    for (const Case& c : cases) {
        const float a = HudHurt::arrow_angle(c.from, glm::vec3(0.0f), c.yaw);
        const glm::vec2 p = HudHurt::arrow_position(a, screen);
        EXPECT_NEAR(p.x, centre.x + c.offset.x * ring, 0.01) << c.what;
        EXPECT_NEAR(p.y, centre.y + c.offset.y * ring, 0.01) << c.what;
        // The arrowhead (0, -30) turned by the angle points away from the centre.
        const glm::vec2 tip(30.0f * std::sin(a), -30.0f * std::cos(a));
        EXPECT_NEAR(tip.x / 30.0f, c.offset.x, 1e-5) << c.what;
        EXPECT_NEAR(tip.y / 30.0f, c.offset.y, 1e-5) << c.what;
    }
}

TEST(HudHurt, EdgeAndArrowFadeOverTheEffect) {
    HudRig rig;
    PlayerLevel* level = rig.tree.root()->make_child<PlayerLevel>();
    rig.hud->bind_world(level);
    rig.hud->hurt_flash(glm::vec3(0, 0, -3));
    EXPECT_EQ(rig.hud->hurt.edge_opacity, 1.0);
    EXPECT_TRUE(rig.hud->hurt.arrow_visible);
    EXPECT_GT(rig.hud->hurt.arrow_pos.y, 360.0f);
    rig.run(0.575);
    EXPECT_NEAR(rig.hud->hurt.edge_opacity, 0.5, 0.02);
    EXPECT_NEAR(rig.hud->hurt.arrow_opacity, 0.46, 0.02);
    rig.run(0.6);
    EXPECT_EQ(rig.hud->hurt.edge_opacity, 0.0);
    EXPECT_FALSE(rig.hud->hurt.arrow_visible);

    // A story hit without a source, or with no player, shows only the edge.
    const float inf = std::numeric_limits<float>::infinity();
    rig.hud->hurt_flash(glm::vec3(inf, inf, inf));
    EXPECT_EQ(rig.hud->hurt.edge_opacity, 1.0);
    EXPECT_FALSE(rig.hud->hurt.arrow_visible);
    rig.hud->unbind_world();
    rig.hud->hurt_flash(glm::vec3(1, 0, 1));
    EXPECT_FALSE(rig.hud->hurt.arrow_visible);
}

// --- toasts ------------------------------------------------------------------------------------

TEST(HudToasts, FourNewestStandAndEachLivesItsTime) {
    HudRig rig;
    for (int i = 1; i <= 5; ++i) rig.hud->notify(eng::format("第%d条", i));
    ASSERT_EQ(rig.hud->toasts.count(), 4);
    EXPECT_EQ(rig.hud->toasts.list().front().text, "第2条");
    EXPECT_EQ(rig.hud->toasts.list().back().text, "第5条");

    // The default colour: PAPER text, PAPER at half brightness around it.
    const HudToasts::Toast& t = rig.hud->toasts.list().back();
    EXPECT_EQ(t.color, hud_palette::PAPER);
    const eng::Color border = HudToasts::border_of(t.color);
    EXPECT_FLOAT_EQ(border.r, hud_palette::PAPER.r * 0.5f);
    EXPECT_FLOAT_EQ(border.a, 1.0f);

    EXPECT_DOUBLE_EQ(HudToasts::opacity_at(0.09), 0.5);
    EXPECT_DOUBLE_EQ(HudToasts::opacity_at(1.0), 1.0);
    EXPECT_NEAR(HudToasts::opacity_at(3.03), 0.5, 1e-9);
    rig.run(3.2);
    EXPECT_EQ(rig.hud->toasts.count(), 4);
    rig.run(0.1);
    EXPECT_EQ(rig.hud->toasts.count(), 0);

    // Markup-looking text is kept exactly as given.
    rig.hud->notify("[color=red]潘子[/color]");
    EXPECT_EQ(rig.hud->toasts.list().back().text, "[color=red]潘子[/color]");
}

TEST(HudToasts, StandOverEveryPanelAndUnderTheCovers) {
    // A toast raised from the pause menu, a modal panel or the layout editor
    // is drawn after them (over them), and under the black cover and the
    // loading screen, which hide the whole game.
    HudRig rig;
    eng::Node* toasts = rig.hud->view()->slot("pause_panel")->parent()->find_child("toasts", false);
    ASSERT_NE(toasts, nullptr);
    eng::Node* root = toasts->parent();
    const int at = toasts->index_in_parent();
    for (const char* under : {"gameplay", "modal_layer", "pause_panel", "layout_editor"})
        EXPECT_LT(root->find_child(under, false)->index_in_parent(), at) << under;
    for (const char* over : {"fade_rect", "loading"})
        EXPECT_GT(root->find_child(over, false)->index_in_parent(), at) << over;
}

TEST(HudToasts, InTheFlatViewOfA3DLevelTheyStandUnderTheDoorplate) {
    HudRig rig;
    const glm::vec2 screen(1280, 720);
    rig.hud->notify("降维完成。");
    rig.hud->notify("升维。回到 3D。");
    // Below the top centre: on the title, in a flat level (whose own status
    // stands at the top left) and in a 3D level's own view.
    const auto centred = [&](const char* where) {
        const std::vector<eng::Rect2> r = rig.hud->view()->toast_rects(screen);
        ASSERT_EQ(r.size(), 2u) << where;
        EXPECT_NEAR(r[0].x + r[0].w * 0.5f, 640.0f, 1.0f) << where;
        EXPECT_EQ(r[0].y, 84.0f) << where;
        EXPECT_GT(r[1].y, r[0].y + r[0].h) << where;
    };
    centred("title");
    rig.gs->is_2d = true;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("FlatLevel"));
    rig.hud->notify("降维完成。");
    rig.hud->notify("升维。回到 3D。");
    centred("flat level");
    rig.hud->bind_world(rig.tree.root()->make_child<SwitchLevel>());
    rig.gs->is_2d = false;
    rig.hud->notify("降维完成。");
    rig.hud->notify("升维。回到 3D。");
    centred("3D view");

    // The same level seen from above: at the left, under the doorplate,
    // off the middle where the level's writing runs; the newest lowest.
    rig.gs->is_2d = true;
    const std::vector<eng::Rect2> r = rig.hud->view()->toast_rects(screen);
    ASSERT_EQ(r.size(), 2u);
    for (const eng::Rect2& t : r) {
        EXPECT_EQ(t.x, 18.0f);
        EXPECT_GE(t.y, 14.0f + DoorplateWidget::H);
        EXPECT_LT(t.x + t.w, 640.0f - 100.0f);
    }
    EXPECT_GT(r[1].y, r[0].y + r[0].h);
}

TEST(HudToasts, OnAPageFillingTheScreenTheyTakeAGapBetweenItsWords) {
    // Rows of words across the whole screen (the storehouse on a small
    // window) leave one gap at the lower left, narrower than a side column:
    // the toast wraps into it instead of lying over the words.
    HudRig rig;
    auto* page = rig.tree.root()->make_child<eng::Control>("Page");
    page->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    const eng::Rect2 gap(16, 500, 340, 140);
    std::vector<eng::Label*> words;
    for (float y = 0; y < 720; y += 60)
        for (float x = 0; x < 1280; x += 210) {
            const eng::Rect2 at(x, y, 200, 30);
            if (!at.intersection(gap).empty()) continue;
            eng::Label* l = page->add_child(UIStyle::label("仓库里只有这一把枪", 20, UIStyle::PAPER));
            l->set_position(at.position());
            l->set_size(at.size());
            words.push_back(l);
        }
    rig.hud->notify("手电不在你身上。宿舍书桌上有一支。");
    rig.run(1.0 / 60.0);
    const std::vector<eng::Rect2> r = rig.hud->view()->toast_rects({1280, 720});
    ASSERT_EQ(r.size(), 1u);
    for (const eng::Label* l : words) {
        // Where its words stand: the line's own size from its top left.
        const eng::Rect2 i = r[0].intersection(eng::Rect2(l->global_rect().position(), l->combined_minimum_size()));
        EXPECT_TRUE(i.empty()) << "over the words at " << l->global_rect().x << "," << l->global_rect().y << ": the toast at "
                               << r[0].x << "," << r[0].y << " " << r[0].w << "×" << r[0].h;
    }
    EXPECT_GE(r[0].x, 0.0f);
    EXPECT_LE(r[0].x + r[0].w, 1280.0f);
}

TEST(HudToasts, LeaveAMarkedPartOfAPictureInView) {
    // The lobby figure is a picture as large as the page, so it is no
    // control a toast keeps off; the empty control over its face is marked.
    HudRig rig;
    auto* face = rig.tree.root()->make_child<eng::Control>("Face");
    face->set_position({560, 70});
    face->set_size({160, 160});
    face->set_meta(LayoutMarks::KEEP_CLEAR, true);
    rig.hud->notify("TapTap 登录成功 · 防沉迷验证通过");
    rig.run(1.0 / 60.0);
    const std::vector<eng::Rect2> r = rig.hud->view()->toast_rects({1280, 720});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].intersection(face->global_rect()).empty())
        << "the toast at " << r[0].x << "," << r[0].y << " " << r[0].w << "×" << r[0].h;
}

TEST(HudToasts, KeepOffTheWholeOfALineThatMayEndInAnEllipsis) {
    // The picker's footer: a right-aligned line cut short with "…" when too
    // long asks for no more room than the "…", but its words run far left.
    HudRig rig;
    auto* page = rig.tree.root()->make_child<eng::Control>("Page");
    page->set_anchors_and_offsets_preset(eng::LayoutPreset::FullRect);
    eng::Label* footer = page->add_child(UIStyle::label("学校 · 丧尸一波比一波多，看你能撑到第几波。", 20, UIStyle::PAPER));
    footer->horizontal_alignment = eng::HAlign::Right;
    footer->set_text_overrun_behavior(eng::OverrunBehavior::TrimEllipsis);
    footer->set_position({0, 90});
    footer->set_size({900, 30});
    rig.hud->notify("手电不在你身上。");
    rig.run(1.0 / 60.0);
    const std::vector<eng::Rect2> r = rig.hud->view()->toast_rects({1280, 720});
    ASSERT_EQ(r.size(), 1u);
    const float words_left = 900.0f - UIStyle::font()->measure(footer->text(), 20);
    EXPECT_TRUE(r[0].intersection(eng::Rect2(words_left, 90, 900 - words_left, 30)).empty())
        << r[0].x << "," << r[0].y << " " << r[0].w << "×" << r[0].h;
}

// --- chapter card -----------------------------------------------------------------------------

TEST(HudChapterCard, HoldsTheStoryAndClosesItsOwnPanel) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> card = rig.hud->show_chapter_card("第二关", "教学楼 · 教室考核", 1.0);
    EXPECT_TRUE(rig.hud->modal_open);
    EXPECT_TRUE(rig.gs->timer_paused);
    rig.run(0.3);
    EXPECT_NEAR(rig.hud->chapter_card.opacity, 0.5, 0.03);
    rig.run(2.15 - 0.3);
    EXPECT_FALSE(card.done());
    rig.run(0.07);
    EXPECT_TRUE(card.done());
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);

    // Esc closes it early; the caller still resumes at the full time.
    eng::Task<> early = rig.hud->show_chapter_card("心魔副本", "深海 · 潘子", 1.0);
    rig.key(eng::Key::Escape);
    EXPECT_FALSE(rig.hud->modal_open);
    rig.run(1.0);
    EXPECT_FALSE(early.done());
    rig.run(1.25);
    EXPECT_TRUE(early.done());
}

TEST(HudChapterCard, EndLeavesAPanelThatOpenedOverIt) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> card = rig.hud->show_chapter_card("序章", "台风夜", 1.0);
    rig.run(0.5);
    rig.hud->show_game_over("门牌褪成了灰。你没能走出这一层。");
    rig.run(2.0);
    EXPECT_TRUE(card.done());
    EXPECT_TRUE(rig.hud->game_over.is_open(*rig.hud));
    EXPECT_TRUE(rig.gs->timer_paused);
}

// --- room chat -------------------------------------------------------------------------------

TEST(HudChat, LogKeepsSixLinesAndDropsLinesBeforeSetup) {
    HudRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->net_chat_line("太早了");
    rig.hud->open_net_chat();
    EXPECT_FALSE(rig.hud->net_chat_open());
    rig.hud->setup_net_chat();
    EXPECT_TRUE(rig.gs->net_chat_enabled);
    EXPECT_TRUE(rig.hud->chat.lines().empty());
    EXPECT_TRUE(rig.hud->chat.button_visible());
    for (int i = 1; i <= 7; ++i) {
        rig.hud->net_chat_line(eng::format("第%d句", i));
        rig.tree.step(FRAME);
    }
    ASSERT_EQ(rig.hud->chat.lines().size(), 6u);
    EXPECT_EQ(rig.hud->chat.lines().front().text, "第2句");
    // Hiding the gameplay layer empties the log and hides the button.
    rig.hud->set_gameplay_visible(false);
    EXPECT_TRUE(rig.hud->chat.lines().empty());
    EXPECT_FALSE(rig.hud->chat.button_visible());
}

TEST(HudChat, RoomLinesShowOnceAsPlainText) {
    HudRig rig;
    Net* net = rig.tree.root()->add_child(std::make_unique<Net>());
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    rig.hud->setup_net_chat();
    rig.hud->setup_net_chat();  // a second setup connects nothing more
    // A level base forwards the room's lines as well, coloured by kind.
    net->chat_line.connect(rig.hud, [&](const std::string& text, const std::string& kind) {
        rig.hud->net_chat_line(text, HudChat::color_of_kind(kind));
    });
    net->chat_line.emit("[b]阿杰[/b] 加入了房间", "join");
    net->hud_chat.emit("[b]阿杰[/b] 加入了房间");
    ASSERT_EQ(rig.hud->chat.lines().size(), 1u);
    EXPECT_EQ(rig.hud->chat.lines().back().text, "[b]阿杰[/b] 加入了房间");
    EXPECT_EQ(rig.hud->chat.lines().back().color, hud_palette::CYAN);

    // Submitting: trimmed, sent, bar closed; a blank entry only closes it.
    rig.tree.step(FRAME);
    rig.hud->open_net_chat();
    EXPECT_TRUE(rig.hud->net_chat_open());
    EXPECT_FALSE(rig.hud->chat.button_visible());
    rig.hud->chat.entry_text = "  有人吗  ";
    EXPECT_TRUE(rig.key(eng::Key::Enter));
    EXPECT_FALSE(rig.hud->net_chat_open());
    ASSERT_EQ(rig.hud->chat.lines().size(), 2u);
    EXPECT_EQ(rig.hud->chat.lines().back().text, "我：有人吗");
    rig.tree.step(FRAME);
    rig.hud->open_net_chat();
    rig.hud->chat.submit("   ");
    EXPECT_FALSE(rig.hud->net_chat_open());
    EXPECT_EQ(rig.hud->chat.lines().size(), 2u);
    EXPECT_TRUE(rig.hud->chat.button_visible());
}

TEST(HudChat, TypingInTheEntryNeitherActsNorLeaksKeys) {
    HudRig rig;
    rig.tree.root()->add_child(std::make_unique<Net>());
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    int interacts = 0, jumps = 0;
    rig.hud->interact_pressed.connect([&] { ++interacts; });
    rig.hud->jump_pressed.connect([&] { ++jumps; });
    rig.hud->setup_net_chat();
    rig.tree.step(FRAME);
    // The "聊天" button opens the bar with the focus in its field.
    ASSERT_NE(rig.hud->view()->chat_button(), nullptr);
    const eng::Rect2 b = rig.hud->view()->chat_button()->global_rect();
    rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, true, b.center()));
    rig.push(eng::InputEvent::mouse_button(eng::MouseButton::Left, false, b.center()));
    ASSERT_TRUE(rig.hud->net_chat_open());
    rig.tree.step(FRAME);
    EXPECT_TRUE(rig.hud->view()->chat_entry()->has_focus());
    // E and Space type; they do not interact or jump.
    rig.key(eng::Key::E);
    rig.key(eng::Key::Space);
    rig.push(eng::InputEvent::text_input("[color=red]E [/color]"));
    EXPECT_EQ(interacts, 0);
    EXPECT_EQ(jumps, 0);
    rig.key(eng::Key::Enter);
    EXPECT_FALSE(rig.hud->net_chat_open());
    ASSERT_FALSE(rig.hud->chat.lines().empty());
    EXPECT_EQ(rig.hud->chat.lines().back().text, "我：[color=red]E [/color]");
    // Closed again, the keys act.
    rig.tree.step(FRAME);
    rig.key(eng::Key::E);
    EXPECT_EQ(interacts, 1);
}
