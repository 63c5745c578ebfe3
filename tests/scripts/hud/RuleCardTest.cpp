// Rule cards: the card widget's sides and turn, the single-card panel and
// the rule book with the cards the story lets the player see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/os/OS.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudModal.h"
#include "scripts/hud/HudRulebook.h"
#include "scripts/hud/HudView.h"
#include "scripts/hud/widgets/RuleCardView.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/UIStyle.h"
#include "tests/support/HudRig.h"

namespace {

const eng::Dict CARD = {{"tag", "刻字"}, {"title", "门上的刻字"}, {"front", "找到自己的房间。"},
                        {"back", "这一层从来没有 607。"}, {"hint", "翻过来看看。"}};

struct CardRig : HudRig {
    StoryDirector* story = nullptr;
    CardRig() {
        story = tree.root()->make_child<StoryDirector>();
        story->reset();
        hud->bind_world(tree.root()->make_child<eng::Node>("Level"));
    }
    ~CardRig() { eng::OS::set_fake_ticks_msec(-1); }
};

}  // namespace

TEST(RuleCardView, SidesAndDefaults) {
    CardRig rig;
    RuleCardView* card = rig.tree.root()->make_child<RuleCardView>();
    // Before setup: the placeholders, nothing rendered.
    EXPECT_EQ(card->tag_label()->text(), "规则");
    EXPECT_EQ(card->status_label()->text(), "正面 · 明文");
    EXPECT_EQ(card->stamp_label()->text(), "拓·01");
    EXPECT_EQ(card->body_label()->text(), "");

    card->setup(eng::Dict{{"title", ""}});
    EXPECT_EQ(card->tag_label()->text(), "规则");
    EXPECT_EQ(card->title_label()->text(), "无题");
    EXPECT_EQ(card->body_label()->text(), "……");
    EXPECT_EQ(card->hint_label()->text(), "");

    card->setup(CARD);
    EXPECT_EQ(card->body_label()->text(), "找到自己的房间。");
    EXPECT_FLOAT_EQ(card->body_label()->scale.x, 1.0f);
    card->flip();
    rig.run(0.3);
    ASSERT_TRUE(card->is_back);
    EXPECT_EQ(card->body_label()->text(), "这一层从来没有 607。");
    EXPECT_EQ(card->status_label()->text(), "背面 · 镜像字");
    EXPECT_EQ(card->hint_label()->text(), "倒着的字。需要切到 2D 再翻转，或者借一面镜子。");
    EXPECT_FLOAT_EQ(card->body_label()->scale.x, -1.0f);
    card->unmirror();
    EXPECT_EQ(card->status_label()->text(), "背面 · 已解读");
    EXPECT_EQ(card->hint_label()->text(), "已借镜子读出。意思对不对，还得自己判断。");
    EXPECT_FLOAT_EQ(card->body_label()->scale.x, 1.0f);
    // Back to the front and over again: mirrored once more.
    card->flip();
    rig.run(0.3);
    EXPECT_FALSE(card->is_back);
    EXPECT_FALSE(card->is_unmirrored);
    card->flip();
    rig.run(0.3);
    EXPECT_TRUE(card->shows_mirrored_back());
    // setup returns it to the front from any state.
    card->setup(CARD);
    EXPECT_FALSE(card->is_back);
    EXPECT_FLOAT_EQ(card->turning_frame()->scale.x, 1.0f);
}

TEST(RuleCardView, EveryLineReadsOnTheCardsPaperInEachState) {
    // At least 3:1 against the paper: the status line of a read back keeps
    // the 2D view's cyan only as a deep ink of it.
    CardRig rig;
    RuleCardView* card = rig.tree.root()->make_child<RuleCardView>();
    card->setup(CARD);
    auto check = [&](const char* state) {
        for (eng::Label* l : {card->title_label(), card->body_label(), card->status_label(), card->stamp_label(),
                              card->hint_label()}) {
            const eng::Color c = l->get_theme_color("font_color");
            EXPECT_GE(UIStyle::contrast(c, RuleCardView::CARD_PAPER), UIStyle::MIN_CONTRAST) << state << ": " << l->text();
        }
    };
    check("front");
    card->flip();
    rig.run(0.3);
    check("mirrored back");
    card->unmirror();
    check("read back");
    const eng::Color read = card->status_label()->get_theme_color("font_color");
    EXPECT_GT(read.g, read.r * 1.4f);  // still a cyan
}

TEST(RuleCardView, FlipsWithinATurnCountOnce) {
    CardRig rig;
    RuleCardView* card = rig.tree.root()->make_child<RuleCardView>();
    card->setup(CARD);
    int finished = 0;
    card->flip_finished.connect([&] { ++finished; });
    card->flip();
    rig.tree.step_frames(6);  // 0.1 s: squeezing
    EXPECT_TRUE(card->animating());
    EXPECT_LT(card->turning_frame()->scale.x, 1.0f);
    EXPECT_FALSE(card->is_back);
    card->flip();
    rig.tree.step_frames(3);  // past the midpoint: the side has changed
    EXPECT_TRUE(card->is_back);
    card->flip();
    rig.tree.step_frames(6);  // 0.25 s
    EXPECT_EQ(finished, 0);
    rig.tree.step_frames(1);  // 0.26 s
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(card->animating());
    EXPECT_TRUE(card->is_back);
    EXPECT_FLOAT_EQ(card->turning_frame()->scale.x, 1.0f);
    rig.run(0.5);
    EXPECT_EQ(finished, 1);
    // A card set up without turning never turns.
    card->setup(CARD, false);
    card->flip();
    EXPECT_FALSE(card->animating());
}

TEST(RuleCardView, StampFollowsTheClock) {
    EXPECT_EQ(RuleCardView::stamp_text(0), "拓·00");
    EXPECT_EQ(RuleCardView::stamp_text(996), "拓·00");
    EXPECT_EQ(RuleCardView::stamp_text(997), "拓·01");
    EXPECT_EQ(RuleCardView::stamp_text(997 * 98), "拓·98");
    EXPECT_EQ(RuleCardView::stamp_text(997 * 99), "拓·00");
    for (int64_t ms = 0; ms < 997 * 300; ms += 997 * 7) EXPECT_NE(RuleCardView::stamp_text(ms), "拓·99");
}

TEST(HudRuleCard, In3DTheCardOpensOnItsFrontAndCannotTurn) {
    CardRig rig;
    rig.gs->set_mode(false);
    eng::Task<> shown = rig.hud->show_rule(CARD, /*auto_back=*/true);
    EXPECT_TRUE(rig.hud->modal_open);
    EXPECT_TRUE(rig.gs->timer_paused);
    eng::Button* flip = rig.hud->rulebook.flip_button();
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->text(), "需切到 2D 才能翻面");
    EXPECT_TRUE(flip->is_disabled());
    EXPECT_FALSE(rig.hud->rulebook.mirror_button()->is_visible());
    rig.run(0.5);
    EXPECT_FALSE(rig.hud->_active_card()->is_back);
    // The flip key does nothing to a card that cannot turn here.
    rig.key(eng::Key::Q);
    rig.run(0.5);
    EXPECT_FALSE(rig.hud->_active_card()->is_back);
    rig.hud->rulebook.close_button()->pressed.emit();
    EXPECT_TRUE(shown.done());
    EXPECT_FALSE(rig.gs->timer_paused);
}

TEST(HudRuleCard, In2DWithAutoBackItOpensMirroredAndTheMirrorCosts8Seconds) {
    CardRig rig;
    rig.gs->set_mode(true);
    rig.gs->begin_doorplate(100.0);
    eng::Task<> shown = rig.hud->show_rule(CARD, true);
    RuleCardView* card = rig.hud->_active_card();
    ASSERT_NE(card, nullptr);
    eng::Button* mirror = rig.hud->rulebook.mirror_button();
    eng::Button* flip = rig.hud->rulebook.flip_button();
    EXPECT_EQ(flip->text(), "翻转（Q）");
    EXPECT_FALSE(flip->is_disabled());
    rig.tree.step(1.0 / 60.0);  // the first frame starts the turn
    EXPECT_TRUE(card->animating());
    rig.tree.step_frames(15);
    EXPECT_FALSE(mirror->is_visible());
    rig.tree.step_frames(1);  // 0.26 s after the first frame
    EXPECT_TRUE(card->shows_mirrored_back());
    EXPECT_TRUE(mirror->is_visible());
    EXPECT_EQ(flip->text(), "翻回正面");

    const double before = rig.gs->doorplate;
    rig.gs->timer_paused = true;
    mirror->pressed.emit();
    EXPECT_TRUE(card->is_unmirrored);
    EXPECT_NEAR(before - rig.gs->doorplate, 0.08, 1e-9);
    EXPECT_FALSE(mirror->is_visible());
    EXPECT_EQ(flip->text(), "翻转（Q）");
    // Turned to the front and back again: mirrored, and the mirror shows again.
    flip->pressed.emit();
    rig.run(0.3);
    EXPECT_FALSE(mirror->is_visible());
    rig.key(eng::Key::Q);  // the key turns an open card as its button does
    rig.run(0.3);
    EXPECT_TRUE(card->shows_mirrored_back());
    EXPECT_TRUE(mirror->is_visible());
    // Esc closes the card; the caller goes on.
    EXPECT_TRUE(rig.key(eng::Key::Escape));
    EXPECT_TRUE(shown.done());
    EXPECT_FALSE(rig.hud->modal_open);
}

TEST(HudRuleCard, UncollectedIdOrEmptyRecordShowsNothing) {
    CardRig rig;
    EXPECT_TRUE(rig.hud->show_rule("room_rule").done());
    EXPECT_TRUE(rig.hud->show_rule(eng::Dict()).done());
    EXPECT_FALSE(rig.hud->modal_open);
    rig.gs->add_rule("room_rule");
    eng::Task<> shown = rig.hud->show_rule("room_rule");
    EXPECT_FALSE(shown.done());
    EXPECT_EQ(rig.hud->_active_card()->title_label()->text(), "门上的刻字");
    rig.hud->force_close_modal();
    EXPECT_TRUE(shown.done());
}

TEST(HudRuleCard, DeveloperHooksAndAutoClose) {
    CardRig rig;
    rig.gs->set_mode(false);
    rig.gs->begin_doorplate(100.0);
    eng::Task<> shown = rig.hud->show_rule(CARD);
    rig.hud->debug_flip_active_card();  // in any view
    rig.run(0.3);
    EXPECT_TRUE(rig.hud->_active_card()->shows_mirrored_back());
    const double before = rig.gs->doorplate;
    rig.hud->debug_unmirror_active_card();
    EXPECT_TRUE(rig.hud->_active_card()->is_unmirrored);
    EXPECT_NEAR(before - rig.gs->doorplate, 0.08, 1e-9);
    rig.hud->force_close_modal();
    // Closed: the hooks leave the card alone.
    rig.hud->debug_flip_active_card();
    EXPECT_TRUE(shown.done());

    rig.hud->dev_auto_any = true;
    eng::Task<> auto_shown = rig.hud->show_rule(CARD);
    rig.run(1.1);
    EXPECT_TRUE(rig.hud->modal_open);
    rig.run(0.2);
    EXPECT_TRUE(auto_shown.done());
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);
}

TEST(HudRuleCard, FreedLevelTakesItsCardOut) {
    CardRig rig;
    eng::Node* level = rig.tree.root()->make_child<eng::Node>("CardLevel");
    rig.hud->bind_world(level);
    eng::Task<> shown = rig.hud->show_rule(CARD);
    level->queue_free();
    rig.tree.step_frames(2);
    EXPECT_TRUE(shown.cancelled());
    EXPECT_FALSE(rig.hud->modal_open);
    EXPECT_FALSE(rig.gs->timer_paused);
}

// --- the rule book --------------------------------------------------------------------

// A card or a choice replaced by another panel while its chapter waits on
// it: the chapter goes on and asks for its next panel, and that panel takes
// the slot the ordinary way, never left waiting with its view stranded
// under the panel that replaced the first.
TEST(HudRuleCard, ReplacedPanelsChapterAsksAgainWithoutHanging) {
    for (const char* first : {"card", "choice"})
        for (const char* next : {"card", "choice", "book"}) {
            const std::string what = std::string(first) + " then " + next;
            CardRig rig;
            struct Chapter : eng::Node {
                std::string first, next;
                std::vector<std::string> story;
                eng::Task<> ask(const std::string& kind) {
                    // (GCC 12 cannot hold a braced list across a co_await)
                    eng::Dict card;
                    card.set("title", "章节的卡");
                    eng::Array options;
                    options.push_back(eng::Variant("是"));
                    if (kind == "card") co_await HUD::get()->show_rule(card);
                    else if (kind == "book") co_await HUD::get()->open_rulebook();
                    else co_await HUD::get()->choose(std::string("？"), options);
                }
                eng::Task<> run() {
                    co_await ask(first);
                    story.push_back("first");
                    co_await ask(next);
                    story.push_back("second");
                }
            };
            Chapter* level = rig.tree.root()->make_child<Chapter>();
            level->first = first;
            level->next = next;
            rig.hud->bind_world(level);
            eng::Task<> story = level->run();
            ASSERT_TRUE(rig.hud->modal_open) << what;
            // Something else puts its own card up over the chapter's panel.
            eng::Task<> other = rig.hud->show_rule(eng::Dict{{"title", "盖在上面的卡"}});
            for (int i = 0; i < 6 && !story.done(); ++i) {
                rig.tree.step(1.0 / 60.0);
                rig.key(eng::Key::Escape);
            }
            rig.tree.step(1.0 / 60.0);
            EXPECT_TRUE(story.done()) << what;
            EXPECT_EQ(level->story, (std::vector<std::string>{"first", "second"})) << what;
            EXPECT_TRUE(other.done()) << what;
            EXPECT_FALSE(rig.hud->modal_open) << what;
            EXPECT_TRUE(rig.hud->view()->modal_center()->children().empty()) << what << ": a panel left behind";
            EXPECT_FALSE(rig.gs->timer_paused) << what;
        }
}

TEST(HudRulebook, ListsOnlyTheVisibleCards) {
    CardRig rig;
    rig.gs->set_mode(true);
    // Three dorm-hall cards at steps 2, 4 and 5, and the prologue's notice.
    for (const char* id : {"typhoon_notice", "prologue_notice", "shadow_rule", "room_rule"}) rig.gs->add_rule(id);
    rig.story->set_chapter("dormhall", 4);
    eng::Task<> book = rig.hud->open_rulebook();
    ASSERT_TRUE(rig.hud->modal_open);
    EXPECT_EQ(rig.hud->rulebook.book_line()->text(), "倒着的字，才是真的。（第一关 · 宿舍层 · 初遇规则怪谈）");
    std::vector<std::string> captions;
    for (eng::Button* b : rig.hud->rulebook.list_buttons()) captions.push_back(b->text());
    EXPECT_EQ(captions, (std::vector<std::string>{"通告 · 台风红色预警", "规则 · 宿舍层 · 走廊规则",
                                                  "记录 · 虚影 · 观察记录"}));
    // The first visible card shows at once; a row shows its card.
    RuleCardView* card = rig.hud->_active_card();
    EXPECT_EQ(card->title_label()->text(), "台风红色预警");
    rig.hud->rulebook.list_buttons()[2]->pressed.emit();
    EXPECT_EQ(card->title_label()->text(), "虚影 · 观察记录");
    rig.hud->force_close_modal();
    EXPECT_TRUE(book.done());

    // Once the story reaches the step, the fourth card is there too.
    rig.story->advance(5);
    eng::Task<> again = rig.hud->open_rulebook();
    EXPECT_EQ(rig.hud->rulebook.list_buttons().size(), 4u);
    rig.hud->force_close_modal();
}

// A row picked while the card is still turning: the card set up from it
// opens on its front, and the old turn neither turns it over nor shows the
// mirror button when it would have ended.
TEST(HudRulebook, PickingACardDuringATurnShowsItsFront) {
    CardRig rig;
    rig.gs->set_mode(true);
    for (const char* id : {"typhoon_notice", "prologue_notice"}) rig.gs->add_rule(id);
    rig.story->set_chapter("dormhall", 4);
    eng::Task<> book = rig.hud->open_rulebook();
    ASSERT_EQ(rig.hud->rulebook.list_buttons().size(), 2u);
    RuleCardView* card = rig.hud->_active_card();
    int finished = 0;
    card->flip_finished.connect([&] { ++finished; });
    rig.hud->rulebook.flip_button()->pressed.emit();
    rig.tree.step_frames(3);  // squeezing
    ASSERT_TRUE(card->animating());
    rig.hud->rulebook.list_buttons()[1]->pressed.emit();
    rig.run(0.5);
    EXPECT_FALSE(card->is_back);
    EXPECT_FALSE(card->animating());
    EXPECT_EQ(card->status_label()->text(), "正面 · 明文");
    EXPECT_FLOAT_EQ(card->turning_frame()->scale.x, 1.0f);
    EXPECT_FALSE(rig.hud->rulebook.mirror_button()->is_visible());
    EXPECT_EQ(rig.hud->rulebook.flip_button()->text(), "翻转（Q）");
    EXPECT_EQ(finished, 0);
    // The new card turns as usual.
    rig.hud->rulebook.flip_button()->pressed.emit();
    rig.run(0.3);
    EXPECT_TRUE(card->shows_mirrored_back());
    EXPECT_EQ(finished, 1);
    rig.hud->force_close_modal();
}

TEST(HudRulebook, EmptyBookAndItsTurnsIn3D) {
    CardRig rig;
    rig.gs->set_mode(false);
    eng::Task<> book = rig.hud->open_rulebook();
    ASSERT_NE(rig.hud->rulebook.empty_label(), nullptr);
    EXPECT_EQ(rig.hud->rulebook.empty_label()->text(), "还没有收集到任何规则。\n正面写着的，只是说给外面听的那一半。");
    EXPECT_TRUE(rig.hud->rulebook.list_buttons().empty());
    EXPECT_FALSE(rig.hud->_active_card()->is_set_up());
    EXPECT_EQ(rig.hud->rulebook.flip_button()->text(), "需切到 2D");
    EXPECT_TRUE(rig.hud->rulebook.flip_button()->is_disabled());
    EXPECT_TRUE(rig.gs->timer_paused);
    rig.hud->rulebook.close_button()->pressed.emit();
    EXPECT_TRUE(book.done());
    EXPECT_FALSE(rig.gs->timer_paused);
}

// An empty book in the 2D view: the blank card has nothing to turn over,
// so no mirror button comes up and nothing can cost the doorplate.
TEST(HudRulebook, TheBlankCardOfAnEmptyBookDoesNotTurn) {
    CardRig rig;
    rig.gs->set_mode(true);
    rig.gs->begin_doorplate(100.0);
    eng::Task<> book = rig.hud->open_rulebook();
    ASSERT_NE(rig.hud->rulebook.empty_label(), nullptr);
    RuleCardView* card = rig.hud->_active_card();
    rig.hud->rulebook.flip_button()->pressed.emit();
    rig.run(0.3);
    EXPECT_FALSE(card->is_back);
    EXPECT_FALSE(card->animating());
    EXPECT_FALSE(rig.hud->rulebook.mirror_button()->is_visible());
    const double before = rig.gs->doorplate;
    rig.hud->rulebook.mirror_button()->pressed.emit();
    rig.hud->debug_unmirror_active_card();
    EXPECT_EQ(rig.gs->doorplate, before);
    rig.hud->force_close_modal();
}

TEST(HudRulebook, RefusedOverALineOrAPanel) {
    CardRig rig;
    eng::Task<> line = rig.hud->say("panzi", "先别翻。");
    EXPECT_TRUE(rig.hud->open_rulebook().done());
    EXPECT_FALSE(rig.hud->modal_open);
    rig.hud->_advance_dialogue();
    rig.hud->_advance_dialogue();
    eng::Task<int> pick = rig.hud->choose("？", eng::Array{eng::Variant("是")});
    EXPECT_TRUE(rig.key(eng::Key::R) == false || rig.hud->modal.kind() == "choice");
    EXPECT_EQ(rig.hud->modal.kind(), "choice");
    EXPECT_FALSE(pick.done());
    rig.hud->pick_choice(0);
    // The R key outside dialogue and panels opens it.
    EXPECT_TRUE(rig.key(eng::Key::R));
    EXPECT_EQ(rig.hud->modal.kind(), "rulebook");
}
