// The cutscene player: line timing, taps, the single end report, an id it
// does not hold, the picture slots, and the hand-over between the story
// director and the real overlay, with the frees that can happen mid-way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <webp/encode.h>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/StoryCG.h"
#include "scripts/hud/StoryCGBackdrop.h"
#include "scripts/hud/StoryCGCast.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/PictureSlot.h"
#include "tests/support/HudRig.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using eng::InputEvent;
using eng::Key;

namespace {

constexpr double DT = 1.0 / 60.0;

// A player alone in a tree, with its sounds written down.
struct PlayerRig {
    eng::SceneTree tree;
    StoryCG* cg = nullptr;
    std::vector<std::pair<std::string, double>> sounds;
    int finished = 0;

    PlayerRig() {
        cg = tree.root()->make_child<StoryCG>();
        cg->sound = [this](const std::string& n, double db) { sounds.push_back({n, db}); };
        cg->finished.connect([this] { ++finished; });
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : sounds) n += s.first == name;
        return n;
    }
    void run(double seconds) { tree.advance_time(seconds, DT); }
};

// The overlay with a real story director beside it.
struct StoryRig : HudRig {
    StoryDirector* sd = nullptr;
    std::vector<std::string> cg_sounds;
    int finished = 0;
    StoryRig() {
        sd = tree.root()->add_child(std::make_unique<StoryDirector>());
        sd->reset();
        tree.step(DT);  // the overlay finds the director
        hud->cg->sound = [this](const std::string& n, double) { cg_sounds.push_back(n); };
        hud->cg_finished.connect([this] { ++finished; });
    }
};

// Draw calls the interface makes on the cutscene layer's order in one frame.
int layer_calls(HudRig& rig) {
    eng::Canvas canvas;
    canvas.begin_frame({1280, 720});
    rig.gui.draw_layers(canvas);
    canvas.end_frame();
    int n = 0;
    for (const eng::Canvas::DrawCall& call : canvas.draw_calls()) n += call.layer == StoryCG::LAYER;
    return n;
}

// A resource folder of our own for the picture slots.
struct ResDir {
    std::filesystem::path dir;
    std::string old;
    bool had_old = false;
    ResDir() {
        dir = std::filesystem::path(::testing::TempDir()) / "sandtide_cg_res";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (const char* o = std::getenv("SANDTIDE_RES_DIR")) {
            old = o;
            had_old = true;
        }
        setenv("SANDTIDE_RES_DIR", dir.c_str(), 1);
    }
    ~ResDir() {
        if (had_old) setenv("SANDTIDE_RES_DIR", old.c_str(), 1);
        else unsetenv("SANDTIDE_RES_DIR");
        std::filesystem::remove_all(dir);
    }
    std::string slot(const std::string& rel) const {
        const std::filesystem::path p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }
};

eng::Image picture(eng::Color c) { return eng::Image(64, 36, c); }

void write_webp(const std::string& path, const eng::Image& img) {
    uint8_t* out = nullptr;
    const size_t n = WebPEncodeRGBA(img.data(), img.width(), img.height(), img.width() * 4, 90.0f, &out);
    ASSERT_GT(n, 0u);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(out, 1, n, f);
    std::fclose(f);
    WebPFree(out);
}

void write_jpg(const std::string& path, const eng::Image& img) {
    ASSERT_NE(stbi_write_jpg(path.c_str(), img.width(), img.height(), 4, img.data(), 90), 0);
}

}  // namespace

// --- timing and taps ----------------------------------------------------------------------

TEST(StoryCGPlayer, LinesComeAtZeroPointNineFiveAndOnePointNineEvenWhilePaused) {
    PlayerRig r;
    r.tree.set_paused(true);  // the cutscene layer runs in the pause
    r.cg->play("ch6_panzi_choice_room");  // one frame, three lines
    EXPECT_TRUE(r.cg->visible);
    EXPECT_EQ(r.cg->shown, 0);
    EXPECT_EQ(r.count("tear"), 0) << "the director plays the tear; the player stays quiet";

    struct Mark {
        double at;
        int shown, blips;
    };
    const Mark marks[] = {{DT, 1, 1}, {0.93, 1, 1}, {0.97, 2, 2}, {1.88, 2, 2}, {1.92, 3, 3}, {6.0, 3, 3}};
    double now = 0.0;
    for (const Mark& m : marks) {
        r.run(m.at - now);
        now = m.at;
        EXPECT_EQ(r.cg->shown, m.shown) << "at " << m.at;
        EXPECT_EQ(r.count("blip"), m.blips) << "at " << m.at;
    }
    for (const auto& s : r.sounds)
        if (s.first == "blip") {
            EXPECT_DOUBLE_EQ(s.second, -12.0);
        }
    EXPECT_TRUE(r.cg->all_shown());
    EXPECT_NEAR(r.cg->t, 6.0, 0.02);
    EXPECT_EQ(r.finished, 0) << "a frame waits for a tap once all is shown";
}

TEST(StoryCGPlayer, TapsRevealThenTurnThenFinishOnce) {
    PlayerRig r;
    r.cg->play("ch0_typhoon_606");  // four frames: 2, 3, 1, 2 lines
    ASSERT_EQ(r.cg->frames.size(), 4u);
    r.run(0.2);
    ASSERT_EQ(r.cg->shown, 1);

    // Early tap: the rest at once, no sound; the next tap turns the page.
    r.cg->tap();
    EXPECT_EQ(r.cg->shown, 2);
    EXPECT_EQ(r.cg->index, 0);
    EXPECT_EQ(r.count("blip"), 1);
    EXPECT_EQ(r.count("flip"), 0);
    r.cg->tap();
    EXPECT_EQ(r.cg->index, 1);
    EXPECT_EQ(r.cg->shown, 0);
    EXPECT_DOUBLE_EQ(r.cg->frame_t, 0.0);
    ASSERT_EQ(r.count("flip"), 1);
    EXPECT_DOUBLE_EQ(r.sounds.back().second, -6.0);

    // A three-line frame tapped in its first 0.95 s shows two and three together.
    r.run(0.3);
    r.cg->tap();
    EXPECT_EQ(r.cg->shown, 3);
    EXPECT_EQ(r.count("blip"), 2);

    // Through to the end: two taps per frame.
    for (int i = 0; i < 5 && !r.cg->done; ++i) {
        r.cg->tap();
        r.cg->tap();
    }
    EXPECT_TRUE(r.cg->done);
    EXPECT_FALSE(r.cg->visible);
    EXPECT_FALSE(r.cg->is_processing());
    EXPECT_EQ(r.finished, 1);
    const int flips = r.count("flip");
    r.cg->tap();
    r.cg->tap();
    r.run(0.5);
    EXPECT_EQ(r.finished, 1) << "a second end is never reported";
    EXPECT_EQ(r.count("flip"), flips);
}

TEST(StoryCGPlayer, NewPlayMidwayStartsAfreshWithoutAnEnd) {
    PlayerRig r;
    r.cg->play("ch0_invert");
    r.run(2.0);
    r.cg->tap();
    r.cg->play("ch1_dorm_hall");
    EXPECT_EQ(r.cg->cut_id, "ch1_dorm_hall");
    EXPECT_EQ(r.cg->index, 0);
    EXPECT_DOUBLE_EQ(r.cg->t, 0.0);
    EXPECT_EQ(r.cg->shown, 0);
    EXPECT_EQ(r.finished, 0);
}

TEST(StoryCGPlayer, UnknownIdLogsOnceAndEndsAtOnce) {
    PlayerRig r;
    eng::LogCapture log;
    r.cg->play("ch2_classroom_exam");
    EXPECT_EQ(log.count(), 1);
    EXPECT_TRUE(log.contains("ch2_classroom_exam"));
    EXPECT_EQ(r.finished, 1);
    EXPECT_TRUE(r.cg->done);
    EXPECT_FALSE(r.cg->visible);
    EXPECT_TRUE(r.cg->past_end());
    r.cg->tap();
    r.run(0.5);
    EXPECT_EQ(r.finished, 1);
    EXPECT_TRUE(r.sounds.empty());
}

// --- picture slots ----------------------------------------------------------------------

TEST(StoryCGPictures, SlotsTryPngJpgWebpAndImportedBeforeFiles) {
    ResDir res;
    const std::string base = "assets/art/cg/ch0_invert/01";
    std::string path;
    EXPECT_EQ(StoryCG::find_picture("ch0_invert", 1, &path), nullptr);
    EXPECT_TRUE(path.empty());

    // Only a .webp: found.
    write_webp(res.slot(base + ".webp"), picture(eng::Color(0, 0, 1, 1)));
    std::shared_ptr<eng::Texture> tex = StoryCG::find_picture("ch0_invert", 1, &path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(path, base + ".webp");
    EXPECT_EQ(tex->width(), 64);

    // A .jpg beats the .webp; a .png beats both; an undecodable .png is passed over.
    write_jpg(res.slot(base + ".jpg"), picture(eng::Color(0, 1, 0, 1)));
    StoryCG::find_picture("ch0_invert", 1, &path);
    EXPECT_EQ(path, base + ".jpg");
    ASSERT_TRUE(picture(eng::Color(1, 0, 0, 1)).save_png(res.slot(base + ".png")));
    StoryCG::find_picture("ch0_invert", 1, &path);
    EXPECT_EQ(path, base + ".png");
    ASSERT_TRUE(eng::files::write_atomic(res.slot(base + ".png"), "not a picture"));
    {
        eng::LogCapture quiet;
        StoryCG::find_picture("ch0_invert", 1, &path);
    }
    EXPECT_EQ(path, base + ".jpg");

    // An imported picture of an earlier extension wins over the files; of a
    // later one it does not.
    std::vector<std::string> asked;
    auto shared = std::make_shared<eng::Texture>(picture(eng::Color(1, 1, 1, 1)));
    PictureSlot::importer = [&](const std::string& p) -> std::shared_ptr<eng::Texture> {
        asked.push_back(p);
        return p == base + ".webp" ? shared : nullptr;
    };
    {
        eng::LogCapture quiet;
        StoryCG::find_picture("ch0_invert", 1, &path);
    }
    EXPECT_EQ(path, base + ".jpg");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], base + ".png");
    EXPECT_EQ(asked[1], base + ".jpg");
    std::filesystem::remove(res.dir / (base + ".jpg"));
    std::filesystem::remove(res.dir / (base + ".png"));
    EXPECT_EQ(StoryCG::find_picture("ch0_invert", 1, &path), shared);
    EXPECT_EQ(path, base + ".webp");
    PictureSlot::importer = nullptr;
}

TEST(StoryCGPictures, OnlyTheFrameWithAPictureShowsIt) {
    ResDir res;
    write_webp(res.slot("assets/art/cg/ch0_invert/01.webp"), picture(eng::Color(0.2f, 0.3f, 0.4f, 1)));
    PlayerRig r;
    r.cg->play("ch0_invert");
    EXPECT_EQ(r.cg->picture, nullptr);
    r.cg->tap();
    r.cg->tap();
    ASSERT_EQ(r.cg->index, 1);
    ASSERT_NE(r.cg->picture, nullptr);
    EXPECT_EQ(r.cg->picture_path, "assets/art/cg/ch0_invert/01.webp");
    r.cg->tap();
    r.cg->tap();
    ASSERT_EQ(r.cg->index, 2);
    EXPECT_EQ(r.cg->picture, nullptr);
    EXPECT_TRUE(r.cg->picture_path.empty());
}

// --- painting -------------------------------------------------------------------------------

TEST(StoryCGPaint, CastSpacingAndRoadBase) {
    EXPECT_FLOAT_EQ(StoryCGCast::stand_x(1, 0), 640.0f);
    EXPECT_FLOAT_EQ(StoryCGCast::spacing(2), 300.0f);
    EXPECT_FLOAT_EQ(StoryCGCast::stand_x(4, 1) - StoryCGCast::stand_x(4, 0), 215.0f);
    EXPECT_FLOAT_EQ(StoryCGCast::stand_x(4, 0) + StoryCGCast::stand_x(4, 3), 1280.0f);
    EXPECT_NEAR(StoryCGCast::spacing(7), 122.857f, 0.001f);

    const eng::Color sepia = StoryCGBackdrop::base_color("road", "sepia");
    EXPECT_FLOAT_EQ(sepia.r, 0.09f);
    EXPECT_FLOAT_EQ(sepia.b, 0.12f);
    EXPECT_EQ(StoryCGBackdrop::base_color("road", "cold"), eng::Color::hex("0c1016"));
    EXPECT_EQ(StoryCGBackdrop::base_color("no_such_kind", "cold"), eng::Color::hex("07080c"));
}

// Every frame of every cutscene paints headless, at its first moment and
// later on, into the cutscene layer only.
TEST(StoryCGPaint, EveryFramePaintsOnItsLayer) {
    PlayerRig r;
    eng::Canvas canvas;
    for (const StoryCutscene& cut : StoryCGData::scenes()) {
        r.cg->play(cut.id);
        for (size_t f = 0; f < cut.frames.size(); ++f) {
            for (double at : {0.0, 0.7}) {
                canvas.begin_frame({1280, 720});
                r.cg->draw_on(canvas, StoryCG::LAYER);
                canvas.end_frame();
                EXPECT_GT(canvas.stats().vertices, 200) << cut.id << " frame " << f;
                for (const eng::Canvas::DrawCall& call : canvas.draw_calls()) EXPECT_EQ(call.layer, StoryCG::LAYER);
                r.run(at > 0 ? 0.0 : 0.7);
            }
            r.cg->tap();
            r.cg->tap();
        }
        EXPECT_TRUE(r.cg->done) << cut.id;
    }
}

// --- the hand-over with the overlay and the director -------------------------------------

TEST(StoryCGOverlay, DirectorOpensPlaysAndClosesTheLayer) {
    StoryRig rig;
    EXPECT_FALSE(rig.hud->cg_open());
    rig.hud->dialogue_active = true;
    eng::Task<> t = rig.sd->cutscene("ch6_panzi_choice_room");
    EXPECT_TRUE(rig.hud->cg_open());
    EXPECT_TRUE(rig.hud->is_busy());
    EXPECT_FALSE(rig.hud->dialogue_active) << "a cutscene hides the dialogue";
    EXPECT_TRUE(rig.hud->cg->visible);
    EXPECT_FALSE(t.done());
    EXPECT_GT(layer_calls(rig), 0) << "the open layer draws at order 40";

    // Input: everything is taken, only a fresh left press, touch, Space or
    // Enter taps; a held Enter's repeats, the keypad's Enter, the wheel and a right click do nothing.
    int taps = 0;
    rig.hud->cg_tapped.connect([&] { ++taps; });
    rig.run(0.1);
    EXPECT_TRUE(rig.push(InputEvent::key_event(Key::Enter, true, true)));
    EXPECT_TRUE(rig.push(InputEvent::mouse_button(eng::MouseButton::Right, true, {300, 300})));
    InputEvent wheel;
    wheel.type = InputEvent::Type::Wheel;
    wheel.relative = {0, 1};
    EXPECT_TRUE(rig.push(wheel));
    EXPECT_TRUE(rig.key(Key::KpEnter));
    EXPECT_TRUE(rig.key(Key::E));
    EXPECT_TRUE(rig.key(Key::Escape));
    EXPECT_FALSE(rig.hud->is_paused());
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(rig.hud->cg->shown, 1);
    EXPECT_TRUE(rig.key(Key::Enter));  // shows the other two lines
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(rig.hud->cg->all_shown());
    EXPECT_FALSE(t.done());
    EXPECT_TRUE(rig.push(InputEvent::mouse_button(eng::MouseButton::Left, true, {640, 360})));  // the end
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(t.done());
    EXPECT_EQ(rig.finished, 1);
    EXPECT_FALSE(rig.hud->cg_open());
    EXPECT_FALSE(rig.hud->cg->visible);
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_EQ(rig.hud->cg_finished.waiter_count(), 0);
    for (const std::string& s : rig.cg_sounds) EXPECT_NE(s, "tear");

    EXPECT_EQ(layer_calls(rig), 0) << "the closed layer draws nothing";

    // Closed: the overlay is back to leaving events alone.
    EXPECT_FALSE(rig.key(Key::Space));
    EXPECT_EQ(taps, 2);
}

// A line still up when a cutscene starts ends with it: once the cutscene is
// over the player walks again, not held by the line the box no longer shows.
TEST(StoryCGOverlay, ALineEndedByTheCutsceneNoLongerHoldsThePlayer) {
    StoryRig rig;
    rig.hud->bind_world(rig.tree.root()->make_child<eng::Node>("Level"));
    eng::Task<> line = rig.hud->say("panzi", "你听，外面有人。");
    ASSERT_TRUE(rig.gs->ui_blocking);
    eng::Task<> t = rig.sd->cutscene("ch6_panzi_choice_room");
    EXPECT_FALSE(rig.hud->dialogue_active);
    rig.run(0.1);
    EXPECT_TRUE(line.done());
    for (int i = 0; i < 4 && !t.done(); ++i) rig.key(Key::Space);
    ASSERT_TRUE(t.done());
    EXPECT_FALSE(rig.gs->ui_blocking) << "no line shows, nothing holds the player";
    rig.hold(Key::W, true);
    EXPECT_GT(glm::length(rig.hud->get_move()), 0.5f);
    rig.hold(Key::W, false);
}

TEST(StoryCGOverlay, UnknownIdNeverLeavesALayerThatSwallowsInput) {
    StoryRig rig;
    eng::LogCapture log;
    eng::Task<> t = rig.sd->cutscene("ch9_not_a_cutscene");
    EXPECT_TRUE(t.done());
    EXPECT_EQ(log.count_containing("ch9_not_a_cutscene"), 1);
    EXPECT_EQ(rig.finished, 1);
    EXPECT_FALSE(rig.hud->cg_open());
    EXPECT_FALSE(rig.hud->is_busy());
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_FALSE(rig.key(Key::Space)) << "nothing is left to take the input";
}

TEST(StoryCGOverlay, FreedLevelClosesTheLayer) {
    StoryRig rig;
    eng::Node* level = rig.tree.root()->make_child<eng::Node>("Level");
    rig.sd->cutscene("ch1_dorm_hall", true, level);
    rig.run(0.5);
    ASSERT_TRUE(rig.hud->cg_open());
    level->queue_free();
    rig.tree.step(DT);
    rig.tree.step(DT);
    EXPECT_FALSE(rig.hud->cg_open());
    EXPECT_FALSE(rig.hud->cg->visible);
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_EQ(rig.hud->cg_finished.waiter_count(), 0);
    EXPECT_FALSE(rig.key(Key::Space));
}

// A chapter asks for its cutscene the ordinary way, without naming an
// owner: the cutscene belongs to the level bound to the overlay, so a scene
// change that frees the level mid-cutscene closes the layer with it.
TEST(StoryCGOverlay, ChapterCutsceneEndsWithItsLevel) {
    StoryRig rig;
    struct Chapter : eng::Node {
        bool went_on = false;
        eng::Task<> story() {
            co_await StoryDirector::get()->cutscene(std::string("ch1_dorm_hall"));
            went_on = true;
        }
    };
    Chapter* level = rig.tree.root()->make_child<Chapter>();
    rig.hud->bind_world(level);
    level->story();
    rig.run(0.5);
    ASSERT_TRUE(rig.hud->cg_open());
    rig.hud->unbind_world();
    level->queue_free();
    rig.tree.step(DT);
    rig.tree.step(DT);
    EXPECT_FALSE(rig.hud->cg_open()) << "the next scene is not covered by the old level's cutscene";
    EXPECT_FALSE(rig.hud->cg->visible);
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_EQ(rig.hud->cg_finished.waiter_count(), 0);
    EXPECT_FALSE(rig.key(Key::Space));
}

TEST(StoryCGOverlay, FreedOverlayLetsTheWaitingCutsceneGoOn) {
    StoryRig rig;
    eng::Task<> t = rig.sd->cutscene("ch3_classroom");
    rig.run(0.5);
    ASSERT_FALSE(t.done());
    rig.hud->queue_free();
    rig.tree.step(DT);
    EXPECT_TRUE(t.done());
    EXPECT_FALSE(StoryDirector::playing);
    EXPECT_EQ(HUD::get(), nullptr);
    rig.run(0.2);
}

TEST(StoryCGOverlay, TreeTornDownMidCutscene) {
    auto rig = std::make_unique<StoryRig>();
    rig->sd->cutscene("ch0_typhoon_606");
    rig->run(1.0);
    rig->key(Key::Space);
    ASSERT_TRUE(rig->hud->cg_open());
    rig.reset();  // ASan watches the frees
    StoryDirector::playing = false;
}
