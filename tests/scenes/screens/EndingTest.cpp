// The ending screen: which ending a payload shows and records, the run's
// statistics and the endings reached, its two ways on, and which of the
// paintings move.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "scenes/screens/Ending.h"
#include "tests/support/WorldRig.h"

class EndingTest : public WorldRig {
protected:
    Ending* open(const eng::Dict& payload) {
        gs->scene_payload = payload;
        Ending* e = add_level(std::make_unique<Ending>());
        frames(1);
        return e;
    }
    // What the painting records at the screen's clock `t`.
    static std::vector<glm::vec2> painted(Ending& e, double t) {
        e.t = t;
        eng::Canvas c;
        c.begin_frame({1280, 720});
        e.draw_screen(c, {1280, 720});
        std::vector<eng::Canvas::Vertex> v;
        std::vector<uint32_t> idx;
        c.collect(v, idx);
        std::vector<glm::vec2> out;
        for (const auto& p : v) out.push_back(p.pos);
        return out;
    }
    // What the endings file holds, read into an empty list.
    eng::Dict endings_on_disk() {
        const eng::Dict kept = gs->endings;
        gs->endings = eng::Dict();
        gs->load_endings();
        const eng::Dict out = gs->endings;
        gs->endings = kept;
        return out;
    }
};

TEST_F(EndingTest, ThePayloadPicksTheEndingAndItIsRecordedAsReached) {
    struct Case {
        eng::Dict payload;
        const char* id;
        const char* num;
        eng::Color tag;
        const char* reached;  // its mark in the line of endings reached
    };
    const Case cases[] = {
        {{{"ending", "hidden"}}, "hidden", "ENDING 03 / 04", eng::Color::rgb8(0x8e, 0xd3, 0xc9), "✓ 一起回家"},
        {{{"ending", "sacrifice"}}, "sacrifice", "ENDING 02 / 04", eng::Color::rgb8(0xe7, 0xdc, 0xc2), "✓ 留下的人"},
        {{}, "dark", "ENDING 01 / 04", eng::Color::rgb8(0xc2, 0x2b, 0x34), "✓ 管理者"},
        {{{"ending", "escape"}}, "dark", "ENDING 01 / 04", eng::Color::rgb8(0xc2, 0x2b, 0x34), "✓ 管理者"},
        {{{"ending", 3}}, "dark", "ENDING 01 / 04", eng::Color::rgb8(0xc2, 0x2b, 0x34), "✓ 管理者"},
    };
    for (const Case& c : cases) {
        gs->endings = eng::Dict();
        gs->chapter = "gate";
        gs->set_mode(false);
        gs->begin_doorplate();
        gs->timer_paused = true;
        Ending* e = open(c.payload);
        EXPECT_EQ(e->ending_id(), c.id);
        EXPECT_EQ(e->num_label->text(), c.num);
        EXPECT_EQ(e->tag_label->get_theme_color("font_color"), c.tag) << c.id;
        EXPECT_EQ(e->title_label->text(), Ending::row(c.id).title);
        // The flat view, no doorplate, the clock running, the chapter "ending".
        EXPECT_TRUE(gs->is_2d);
        EXPECT_FALSE(gs->doorplate_active);
        EXPECT_FALSE(gs->timer_paused);
        EXPECT_EQ(gs->chapter, "ending");
        EXPECT_FALSE(hud->gameplay_visible());
        EXPECT_TRUE(fx->is_2d_target());
        // Recorded before it is shown: in memory, the endings file and the save.
        EXPECT_TRUE(gs->endings.get_bool(c.id));
        EXPECT_TRUE(endings_on_disk().get_bool(c.id)) << c.id;
        EXPECT_EQ(gs->peek_save_chapter(), "ending");
        EXPECT_NE(e->endings_label->text().find(c.reached), std::string::npos)
            << e->endings_label->text();
        e->queue_free();
        frames(1);
    }
}

// The gate's scene leaves Panzi behind the door, so the hidden ending after
// it tells of his coming back, not of nobody staying; the finale's hidden
// ending keeps its contract and the girl. The sacrifice reads the same after both.
TEST_F(EndingTest, TheClosingTextAgreesWithTheRoadThatLedHere) {
    struct Case {
        const char* id;
        bool after_gate;
        const char* holds;
        const char* never;
    };
    const Case cases[] = {
        {"hidden", true, "潘子留在了门那边", "谁都不用留下"},
        {"hidden", false, "谁都不用留下", "潘子"},
        {"sacrifice", true, "愿意留下的人", "谁都不用留下"},
        {"sacrifice", false, "愿意留下的人", "谁都不用留下"},
    };
    for (const Case& c : cases) {
        gs->reset_new_game();
        if (c.after_gate) gs->set_flag("gate_done", true);
        Ending* e = open({{"ending", c.id}});
        const std::string body = e->body_label->text();
        EXPECT_NE(body.find(c.holds), std::string::npos) << c.id << " " << c.after_gate << ": " << body;
        EXPECT_EQ(body.find(c.never), std::string::npos) << c.id << " " << c.after_gate << ": " << body;
        e->queue_free();
        frames(1);
    }
}

TEST_F(EndingTest, TheStatisticsLineCountsCardsTrueFragmentsAndMinutesPastTheHour) {
    struct Time {
        double seconds;
        const char* shown;
    };
    for (const Time& t : {Time{0.0, "00:00"}, Time{59.9, "00:59"}, Time{61.0, "01:01"}, Time{3600.0, "60:00"},
                          Time{6000.0, "100:00"}, Time{-3.0, "00:00"},
                          // Any number at all reads as a time, at most the ten years a save keeps.
                          Time{1e300, "5256000:00"}, Time{-1e300, "00:00"},
                          Time{std::numeric_limits<double>::quiet_NaN(), "00:00"},
                          Time{std::numeric_limits<double>::infinity(), "00:00"}})
        EXPECT_EQ(Ending::_time_string(t.seconds), t.shown) << t.seconds;

    struct Fragments {
        eng::Dict held;
        int counted;
    };
    const Fragments fragments[] = {
        {{{"courage", true}, {"patience", true}, {"time", true}, {"guilt", true}}, 3},
        {{{"courage", false}, {"patience", false}, {"time", false}, {"guilt", true}}, 0},
        {{{"patience", true}}, 1},
    };
    for (const Fragments& f : fragments) EXPECT_EQ(Ending::_count_fragments(f.held), f.counted);

    // On the screen: five of the sixteen cards, the three true fragments and guilt, a minute and a half.
    for (const char* id : {"typhoon_notice", "prologue_notice", "shadow_rule", "room_rule", "classroom_rule"})
        gs->add_rule(id);
    for (const char* id : {"courage", "patience", "time", "guilt"}) gs->gain_fragment(id);
    gs->play_seconds = 90.5;
    Ending* e = open({{"ending", "sacrifice"}});
    EXPECT_EQ(e->stats_label->text(), "规则残片 5 / 16    ·    碎片 3 / 3    ·    用时 01:30");
}

TEST_F(EndingTest, TheEndingsLineMarksWhatWasReachedInTheirOrder) {
    Ending* e = open({{"ending", "sacrifice"}});
    // The column: 74 px in, 560 px wide (the body's least width), clear of the paintings.
    frames(1);
    const eng::Rect2 body = e->body_label->global_rect();
    EXPECT_FLOAT_EQ(body.x, 74.0f);
    EXPECT_FLOAT_EQ(body.w, 560.0f);
    EXPECT_GE(e->num_label->global_rect().y, 50.0f);
    EXPECT_LE(e->restart_button->global_rect().end().y, 720.0f - 44.0f);
    EXPECT_EQ(e->endings_label->text(), "· 管理者    ✓ 留下的人    · 一起回家    · 旁观者");
    e->queue_free();
    frames(1);
    // Endings reached before stay listed.
    e = open({{"ending", "bad"}});
    EXPECT_EQ(e->endings_label->text(), "· 管理者    ✓ 留下的人    · 一起回家    ✓ 旁观者");
}

TEST_F(EndingTest, PlayAgainStartsANewRunWithoutTouchingTheLogin) {
    for (bool logged_in : {false, true}) {
        requested.clear();
        gs->login_done = logged_in;
        gs->trust.set("panzi", 70);
        gs->fragments.set("courage", true);
        Ending* e = open({{"ending", "hidden"}});
        ASSERT_TRUE(gs->has_save());
        bool save_gone_on_request = false;
        gs->scene_requested.connect(e, [this, &save_gone_on_request](const std::string&, const ScenePayload&, bool) {
            save_gone_on_request = !gs->has_save();
        });
        e->restart_button->pressed.emit();
        ASSERT_EQ(requested, std::vector<std::string>{"scenes/Prologue"});
        EXPECT_TRUE(last_payload.empty());
        EXPECT_TRUE(save_gone_on_request);
        EXPECT_EQ(gs->login_done, logged_in);
        EXPECT_EQ(gs->chapter, "prologue");
        EXPECT_EQ(gs->checkpoint.scene, "scenes/Prologue");
        EXPECT_EQ(gs->checkpoint.stage, "start");
        EXPECT_FALSE(gs->fragments.get_bool("courage"));
        EXPECT_NE(gs->trust.get_int("panzi"), 70);
        // The endings reached are kept.
        EXPECT_TRUE(gs->endings.get_bool("hidden"));
        EXPECT_TRUE(endings_on_disk().get_bool("hidden"));
        // Pressed again while the prologue loads, neither button touches the new run.
        gs->save_game("prologue");
        e->restart_button->pressed.emit();
        e->title_button->pressed.emit();
        EXPECT_EQ(requested.size(), 1u);
        EXPECT_EQ(gs->peek_save_chapter(), "prologue");
        e->queue_free();
        frames(1);
    }
}

TEST_F(EndingTest, BackToTheTitleSavesTheRunAsFinished) {
    Ending* e = open({{"ending", "sacrifice"}});
    gs->clear_save();
    gs->chapter = "gate";
    e->title_button->pressed.emit();
    EXPECT_EQ(requested, std::vector<std::string>{"scenes/Title"});
    EXPECT_TRUE(last_payload.empty());
    EXPECT_EQ(gs->peek_save_chapter(), "ending");
}

TEST_F(EndingTest, TheRainMovesInTheDarkPaintingAndNothingMovesInTheBadOne) {
    Ending* dark = open({});
    EXPECT_NE(painted(*dark, 0.0), painted(*dark, 0.5));
    // The rain wraps: after 720 px (4.5 s at 160 px a second) every streak is back.
    EXPECT_EQ(painted(*dark, 0.0), painted(*dark, 4.5));
    dark->queue_free();
    frames(1);
    Ending* bad = open({{"ending", "bad"}});
    EXPECT_EQ(painted(*bad, 0.0), painted(*bad, 7.3));
}

// The veil over the painting darkens it as twelve layers of 0.02 black do,
// and is laid once: the canvas is covered by black only one time, last.
TEST_F(EndingTest, TheVeilIsOneLayerAsDarkAsTwelveThinOnes) {
    EXPECT_NEAR(1.0 - Ending::VEIL_ALPHA, std::pow(0.98, 12), 1e-5);
    Ending* e = open({{"ending", "hidden"}});
    eng::Canvas c;
    c.begin_frame({1280, 720});
    e->draw_screen(c, {1280, 720});
    std::vector<eng::Canvas::Vertex> v;
    std::vector<uint32_t> idx;
    c.collect(v, idx);
    // No thin layer is left, and the last thing laid is the veil over the whole canvas.
    for (const auto& p : v) EXPECT_FALSE(p.color.a == 0.02f && p.color.r == 0.0f);
    ASSERT_GE(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[v.size() - 4].color.a, Ending::VEIL_ALPHA);
    EXPECT_EQ(v[v.size() - 4].pos, glm::vec2(0, 0));
    EXPECT_EQ(v[v.size() - 2].pos, glm::vec2(1280, 720));
}
