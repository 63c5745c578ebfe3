// The pause menu (tree, timer and sound), the film look by graphics level
// and the endless mode's wave line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudFilm.h"
#include "scripts/hud/HudPause.h"
#include "scripts/hud/HudWave.h"
#include "scripts/hud/widgets/FreeMap.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"
#include "scripts/state/Quality.h"
#include "tests/support/HudRig.h"

using eng::Key;

namespace {

// Adds the two services the pause menu acts on, sound and graphics level, and binds a bare node as
// the level, because toggle_pause is refused while no level is bound. HudRig is built first, so
// tree and hud already exist when this constructor uses them.
struct PauseRig : HudRig {
    AudioDirector* audio = nullptr;
    Quality* quality = nullptr;
    PauseRig() {
        audio = tree.root()->make_child<AudioDirector>();
        quality = tree.root()->make_child<Quality>();
        // Starts from a known level: the quality test expects the first press to go from 1 to 2.
        quality->set_level(1);
        hud->bind_world(tree.root()->make_child<eng::Node>("Level"));
    }
};

}  // namespace

TEST(HudPause, RestoresTheTimerPauseItFound) {
    // Both starting values are needed: a resume that simply cleared the flag would pass with false
    // alone, and one that left it set would pass with true alone.
    for (const bool was_paused : {false, true}) {
        PauseRig rig;
        rig.gs->timer_paused = was_paused;
        rig.hud->toggle_pause();
        ASSERT_TRUE(rig.hud->is_paused());
        EXPECT_TRUE(rig.tree.paused());
        EXPECT_TRUE(rig.gs->timer_paused);
        EXPECT_TRUE(rig.hud->pause.panel()->is_visible_in_tree());
        rig.hud->pause.entry(HudPause::RESUME_TEXT)->pressed.emit();
        EXPECT_FALSE(rig.hud->is_paused());
        EXPECT_FALSE(rig.tree.paused());
        EXPECT_EQ(rig.gs->timer_paused, was_paused);
    }
}

TEST(HudPause, RefusedOverALineAPanelOrWithoutALevel) {
    PauseRig rig;
    // The task is held and not awaited, so the line is still up when the pause is tried.
    eng::Task<> line = rig.hud->say("panzi", "嘘。");
    rig.hud->toggle_pause();
    EXPECT_FALSE(rig.hud->is_paused());
    // The line has to be gone before the card comes up, or the second refusal could still be the
    // line's doing. The card is closed before unbinding for the same reason.
    rig.hud->_advance_dialogue();
    rig.hud->_advance_dialogue();
    eng::Task<> card = rig.hud->show_rule(eng::Dict{{"title", "卡"}});
    rig.hud->toggle_pause();
    EXPECT_FALSE(rig.hud->is_paused());
    rig.hud->force_close_modal();
    rig.hud->unbind_world();
    rig.hud->toggle_pause();
    EXPECT_FALSE(rig.hud->is_paused());
    EXPECT_FALSE(rig.tree.paused());
}

TEST(HudPause, SoundFadesOutAndOnlyTheRainComesBack) {
    PauseRig rig;
    // The reference volumes are taken after a little running time and before the pause starts its
    // fade.
    rig.run(0.2);
    const float rain = rig.audio->player("Rain")->volume_db();
    const float wind = rig.audio->player("Wind")->volume_db();
    rig.hud->toggle_pause();
    rig.run(0.5);  // the overlay and the sound service run through the pause
    EXPECT_LE(rig.audio->player("Rain")->volume_db(), -59.0f);
    EXPECT_LE(rig.audio->player("Heart")->volume_db(), -59.0f);
    EXPECT_LE(rig.audio->player("Drone")->volume_db(), -59.0f);
    // The wind is not part of the fade: its volume must be the same as before the pause.
    EXPECT_FLOAT_EQ(rig.audio->player("Wind")->volume_db(), wind);
    rig.hud->toggle_pause();
    rig.run(1.1);
    EXPECT_NEAR(rig.audio->player("Rain")->volume_db(), rain, 0.5);
    EXPECT_LE(rig.audio->player("Heart")->volume_db(), -59.0f) << "the heartbeat waits for its own call";
}

TEST(HudPause, BackToTitleResumesBeforeAsking) {
    PauseRig rig;
    // Both start as true, the failing value, and are read inside the handler. Read after the emit,
    // they could not tell a resume before the signal from one after it.
    bool paused_when_asked = true, timer_when_asked = true;
    int asked = 0;
    rig.hud->title_requested.connect([&] {
        ++asked;
        paused_when_asked = rig.tree.paused();
        timer_when_asked = rig.gs->timer_paused;
    });
    rig.hud->toggle_pause();
    rig.hud->pause.entry(HudPause::TITLE_TEXT)->pressed.emit();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(paused_when_asked);
    EXPECT_FALSE(timer_when_asked);
    EXPECT_FALSE(rig.hud->is_paused());
}

TEST(HudPause, EntriesQualityAndLeaderboard) {
    PauseRig rig;
    TapTap* taptap = rig.tree.root()->make_child<TapTap>();
    (void)taptap;
    std::vector<std::string> notes;
    rig.gs->notify_requested.connect([&](const std::string& t, const eng::Color&) { notes.push_back(t); });
    for (const char* text : {HudPause::RESUME_TEXT, HudPause::LAYOUT_TEXT, HudPause::LEADERBOARD_TEXT,
                             HudPause::TITLE_TEXT, HudPause::QUIT_TEXT})
        EXPECT_NE(rig.hud->pause.entry(text), nullptr) << text;
    // Looked up by a fixed key, unlike the other entries, because its caption changes with the
    // level.
    eng::Button* q = rig.hud->pause.entry("quality");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text(), "画质：标准");
    rig.hud->toggle_pause();
    q->pressed.emit();
    EXPECT_EQ(q->text(), "画质：高清");
    EXPECT_EQ(rig.quality->level, 2);
    // Changed elsewhere (the title's own switch): the button follows.
    rig.quality->set_level(0);
    EXPECT_EQ(q->text(), "画质：流畅");
    // Without the store bridge the leaderboard says where to look.
    rig.hud->pause.entry(HudPause::LEADERBOARD_TEXT)->pressed.emit();
    ASSERT_FALSE(notes.empty());
    // Only the latest note is compared, so notes raised earlier in the test do not matter.
    EXPECT_EQ(notes.back(), "排行榜需在 TapTap 客户端内查看");
    rig.hud->pause.entry(HudPause::QUIT_TEXT)->pressed.emit();
    EXPECT_TRUE(rig.tree.quit_requested());
}

// --- film look ---------------------------------------------------------------------------

TEST(HudFilm, StrengthByLevelAndFlatLook) {
    PauseRig rig;
    struct Case {
        int level;
        bool flat;
        float vignette;
        bool grain;
        float grain_a;
    };
    // The flat look multiplies the vignette by 0.55: 0.55 × 0.55 = 0.3025 at level 1 and 0.75 ×
    // 0.55 = 0.4125 at level 2. It hides the grain but leaves the grain's alpha as the level set
    // it. Level 0 has neither effect.
    const std::vector<Case> cases = {
        {0, false, 0.0f, false, 0.0f},     {0, true, 0.0f, false, 0.0f},       {1, false, 0.55f, true, 0.02f},
        {1, true, 0.3025f, false, 0.02f},  {2, false, 0.75f, true, 0.03f},     {2, true, 0.4125f, false, 0.03f},
    };
    // One rig serves all the rows, so each also tests the change from the row before: going from
    // level 0 flat to level 1 must bring the grain back.
    for (const Case& c : cases) {
        rig.quality->set_level(c.level);
        rig.hud->set_flat_look(c.flat);
        rig.tree.step(1.0 / 60.0);
        EXPECT_NEAR(rig.hud->film.vignette()->modulate.a, c.vignette, 1e-5) << c.level << c.flat;
        EXPECT_EQ(rig.hud->film.grain()->is_visible(), c.grain) << c.level << c.flat;
        EXPECT_NEAR(rig.hud->film.grain()->modulate.a, c.grain_a, 1e-5) << c.level << c.flat;
        EXPECT_EQ(rig.hud->_flat_look, c.flat);
    }
}

TEST(HudFilm, PicturesPaintedInCode) {
    const eng::Image v = HudFilm::paint_vignette();
    ASSERT_EQ(v.width(), 192);
    ASSERT_EQ(v.height(), 192);
    // Here d is the distance from the centre over the half diagonal, 96 × √2: 0 at (96, 96) and 1
    // at (0, 0). The expected alphas fit the smooth ramp 3t² − 2t³, where t = 0.508 gives 0.774 −
    // 0.262 = 0.512.
    EXPECT_NEAR(v.get_pixel(96, 96).a, 0.0f, 1e-3);
    EXPECT_NEAR(v.get_pixel(0, 0).a, 1.0f, 0.02f);
    // On the diagonal d = k / 96: k = 70 is just past the middle of the ramp
    // (t ≈ 0.508), k = 42 still inside the clear centre.
    EXPECT_NEAR(v.get_pixel(96 + 70, 96 + 70).a, 0.512f, 0.02f);
    EXPECT_NEAR(v.get_pixel(96 + 42, 96 + 42).a, 0.0f, 1e-3);
    // 95 / (96 × √2) ≈ 0.70. With the ramp running from about d = 0.45 to 1, t ≈ 0.45 and the
    // alpha is about 0.43, inside the tolerance.
    EXPECT_NEAR(v.get_pixel(191, 96).a, 0.4f, 0.1f) << "the middle of an edge is at d ≈ 0.7";
    EXPECT_EQ(v.get_pixel(10, 10).r, 0.0f);

    const eng::Image g = HudFilm::paint_grain();
    ASSERT_EQ(g.width(), 96);
    // The extremes start at the opposite ends of the range, so the first pixels read replace them.
    float lo = 1, hi = 0, amax = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const eng::Color c = g.get_pixel(x, y);
            lo = std::min(lo, c.r);
            hi = std::max(hi, c.r);
            amax = std::max(amax, c.a);
        }
    // The lower brightness limit and the alpha limit bind each of the 9216 pixels; the check on hi
    // only needs one bright pixel among them.
    EXPECT_GE(lo, 0.34f);
    EXPECT_GT(hi, 0.9f);
    EXPECT_LE(amax, 0.81f);
    // Two grains may agree on a few pixels by chance; fresh noise differs on most of them.
    const eng::Image other = HudFilm::paint_grain();
    int differing = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const eng::Color a = g.get_pixel(x, y), b = other.get_pixel(x, y);
            if (a.r != b.r || a.a != b.a) ++differing;
        }
    EXPECT_GT(differing, 96 * 96 / 2) << "fresh grain each time";
}

// --- endless mode ------------------------------------------------------------------------

TEST(HudWave, LineAndMinimapSwitch) {
    EXPECT_EQ(HudWave::wave_text(3, 75, 12), "第 3 波 · 下一波 01:15 · 场上 12");
    // Wave 0 is the preparation time: the 60 seconds passed in do not appear in the text.
    EXPECT_EQ(HudWave::wave_text(0, 60, 0), "准备中 · 场上 0");
    // A countdown below zero is shown as 00:00, not as a negative time.
    EXPECT_EQ(HudWave::wave_text(2, -5, 4), "第 2 波 · 下一波 00:00 · 场上 4");
    PauseRig rig;
    EXPECT_FALSE(rig.hud->wave.wave_visible());
    rig.hud->set_wave_visible(true);
    rig.hud->set_wave_info(1, 30, 5);
    EXPECT_EQ(rig.hud->wave.line()->text(), "第 1 波 · 下一波 00:30 · 场上 5");
    // This node lives on the stack and is destroyed before rig, so it has to be unbound before the
    // test ends.
    eng::Node level("Arena");
    rig.hud->bind_world(&level);
    rig.hud->show_free_map(true);
    ASSERT_NE(rig.hud->wave.minimap(), nullptr);
    EXPECT_EQ(rig.hud->wave.minimap()->bound(), &level);
    EXPECT_TRUE(rig.hud->wave.free_map_visible());
    rig.hud->unbind_world();
    // Unbinding keeps the minimap object but clears its pointer to the level, and hides both the
    // wave line and the map.
    EXPECT_EQ(rig.hud->wave.minimap()->bound(), nullptr);
    EXPECT_FALSE(rig.hud->wave.wave_visible());
    EXPECT_FALSE(rig.hud->wave.free_map_visible());
}
