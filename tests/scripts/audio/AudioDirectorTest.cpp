#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "scripts/audio/AudioDirector.h"

namespace fs = std::filesystem;
using eng::AudioPlayer;

namespace {

const char* const FILES[] = {
    "player_hurt.mp3",    "rain_loop.mp3",       "lobby_bgm.mp3",       "monster_scream.mp3",
    "m4a1_shot.mp3",      "m4a1_reload.mp3",     "sfx_doorknock.mp3",   "sfx_lightoff.mp3",
    "bgm_dorm_loop.mp3",  "bgm_bloodmoon_loop.mp3", "footstep_hurry.mp3", "breath.mp3",
};

// A service in a tree of its own, stepped by hand at 60 frames a second.
// Unless told otherwise it waits for its sound files before the test goes on.
struct Rig {
    eng::SceneTree tree;
    AudioDirector* ad = nullptr;

    explicit Rig(const std::string& dir = AudioDirector::default_audio_dir(), bool wait = true) {
        eng::AudioServer::init(true);  // never the speakers, even run by hand
        ad = tree.root()->add_child(std::make_unique<AudioDirector>(dir));
        if (wait) ad->wait_until_loaded();
    }
    void run(double seconds) { tree.advance_time(seconds); }
    AudioPlayer& p(const char* name) { return *ad->player(name); }
};

// A folder of its own for one test, removed when the test ends.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& tag)
        : path(fs::path(::testing::TempDir()) / ("sandtide_audio_" + tag + "_" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
};

// Fills `dir` with copies of the shipped files, less some, plus any junk.
std::string fill_audio_dir(const TempDir& tmp, std::initializer_list<const char*> missing,
                           std::initializer_list<const char*> junk = {}) {
    const fs::path& dir = tmp.path;
    for (const char* f : FILES) {
        bool skip = false;
        for (const char* m : missing) skip = skip || std::string(m) == f;
        for (const char* j : junk) skip = skip || std::string(j) == f;
        if (!skip) fs::copy_file(fs::path(AudioDirector::default_audio_dir()) / f, dir / f);
    }
    for (const char* j : junk) std::ofstream(dir / j, std::ios::binary) << "ID3 not really a sound";
    return dir.string();
}

}  // namespace

TEST(AudioDirector, StartUpBuildsTheWholeTableAndStartsRainAndHeartbeat) {
    eng::LogCapture log;
    Rig r;
    ASSERT_TRUE(r.ad->started());
    EXPECT_EQ(AudioDirector::get(), r.ad);
    EXPECT_EQ(r.ad->process_mode(), eng::ProcessMode::Always);

    const std::vector<std::string> order = {
        "wind", "chiptune", "heart", "drone", "siren", "alarm", "crackle", "knock", "blip",
        "click", "step", "flip", "pickup", "wrong", "hurt", "mob_hurt", "grunt", "rain",
        "bgm", "door", "tear", "growl", "scream", "whisper", "fragment", "stinger", "thunder",
        "shot", "reload", "doorknock", "lightoff", "bgm_dorm", "bgm_bloodmoon", "foot", "breath"};
    EXPECT_EQ(r.ad->sound_names(), order);
    for (const std::string& n : order) EXPECT_NE(r.ad->stream(n), nullptr) << n;
    EXPECT_EQ(r.ad->stream("nope"), nullptr);
    EXPECT_EQ(log.count_containing("音频缺失"), 0);

    // Generated entries: lengths and loops as built.
    EXPECT_EQ(r.ad->stream("blip")->frames(), 1984);
    EXPECT_FALSE(r.ad->stream("blip")->loop());
    EXPECT_EQ(r.ad->stream("alarm")->loop_end(), 33075);
    EXPECT_EQ(r.ad->stream("alarm")->frames(), 33075 + 32);
    EXPECT_NE(r.ad->stream("mob_hurt"), r.ad->stream("grunt"));  // separate takes
    // File entries: decoded, looped where the table says.
    for (const char* n : {"rain", "bgm", "bgm_dorm", "bgm_bloodmoon", "foot", "breath"}) {
        EXPECT_TRUE(r.ad->stream(n)->loop()) << n;
        EXPECT_FALSE(r.ad->stream(n)->path().empty()) << n;
    }
    for (const char* n : {"hurt", "scream", "shot", "reload", "doorknock", "lightoff"})
        EXPECT_FALSE(r.ad->stream(n)->loop()) << n;
    EXPECT_NE(r.ad->stream("doorknock"), r.ad->stream("knock"));

    EXPECT_TRUE(r.p("Rain").playing());
    EXPECT_FLOAT_EQ(r.p("Rain").volume_db(), -15.0f);
    EXPECT_TRUE(r.p("Heart").playing());
    EXPECT_FLOAT_EQ(r.p("Heart").volume_db(), -26.0f);
    EXPECT_FLOAT_EQ(r.p("Heart").pitch(), 1.0f);
    EXPECT_TRUE(r.p("Wind").playing());
    EXPECT_TRUE(r.p("Music").playing());
    EXPECT_FLOAT_EQ(r.p("Wind").volume_db(), -60.0f);
    EXPECT_FLOAT_EQ(r.p("Music").volume_db(), -60.0f);
    for (const char* n : {"Chiptune", "Drone", "Siren", "Footsteps", "Breath", "SceneBgm"}) {
        EXPECT_FALSE(r.p(n).playing()) << n;
        EXPECT_FLOAT_EQ(r.p(n).volume_db(), -60.0f) << n;
    }
    for (int i = 0; i < AudioDirector::POOL_SIZE; ++i) EXPECT_FLOAT_EQ(r.ad->effect(i).volume_db(), -9.0f);
    EXPECT_EQ(r.ad->player("Sfx"), nullptr);

    // Everything keeps running through a paused tree.
    r.tree.set_paused(true);
    r.run(3.0);
    EXPECT_TRUE(r.p("Rain").playing());
    EXPECT_TRUE(r.p("Heart").playing());
}

TEST(AudioDirector, PlaySfxLevelsJitterAndUnknownNames) {
    Rig r;
    eng::LogCapture log;
    float lo = 2, hi = 0;
    for (int i = 0; i < 60; ++i) {
        r.ad->play_sfx("blip", -3.0, 1.0);
        AudioPlayer& p = r.ad->effect((r.ad->pool_index() + 9) % 10);
        EXPECT_FLOAT_EQ(p.volume_db(), -12.0f);
        EXPECT_TRUE(p.playing());
        EXPECT_EQ(p.stream(), r.ad->stream("blip"));
        lo = std::min(lo, p.pitch());
        hi = std::max(hi, p.pitch());
    }
    EXPECT_GE(lo, 0.97f);
    EXPECT_LE(hi, 1.03f);
    EXPECT_LT(lo, 0.99f);  // it does jitter
    EXPECT_GT(hi, 1.01f);

    r.ad->play_sfx("step", 0.0, 0.5);
    const AudioPlayer& half = r.ad->effect((r.ad->pool_index() + 9) % 10);
    EXPECT_GE(half.pitch(), 0.485f);
    EXPECT_LE(half.pitch(), 0.515f);
    EXPECT_FLOAT_EQ(half.volume_db(), -9.0f);

    // play_sfx_at ignores the place and plays at pitch 1 (give or take the jitter).
    r.ad->play_sfx_at("door", {100, 0, 100}, 2.0);
    const AudioPlayer& at = r.ad->effect((r.ad->pool_index() + 9) % 10);
    EXPECT_FLOAT_EQ(at.volume_db(), -7.0f);
    EXPECT_FALSE(at.positional());
    EXPECT_TRUE(at.playing());

    const int before = r.ad->pool_index();
    for (int i = 0; i < 5; ++i) r.ad->play_sfx("no_such_sound");
    r.ad->play_sfx("");
    EXPECT_EQ(r.ad->pool_index(), before);
    EXPECT_EQ(log.count(), 0);
}

TEST(AudioDirector, EleventhEffectCutsTheOldest) {
    Rig r;
    for (int i = 0; i < 10; ++i) r.ad->play_sfx("thunder");
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(r.ad->effect(i).playing()) << i;
    r.run(0.5);
    r.ad->play_sfx("blip");
    EXPECT_EQ(r.ad->effect(0).stream(), r.ad->stream("blip"));
    EXPECT_LT(r.ad->effect(0).playback_position(), 0.01);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(r.ad->effect(i).stream(), r.ad->stream("thunder")) << i;
        EXPECT_TRUE(r.ad->effect(i).playing()) << i;
    }
    EXPECT_EQ(r.ad->pool_index(), 1);
}

TEST(AudioDirector, TensionAndHeartRate) {
    Rig r;
    AudioPlayer& heart = r.p("Heart");

    r.ad->set_tension(0.95);
    EXPECT_NEAR(heart.volume_db(), -14.35f, 1e-4f);
    r.ad->set_heart_bpm(112);
    EXPECT_NEAR(heart.pitch(), 112.0f / 60.0f, 1e-5f);
    r.run(1.0);  // the tension's pitch glide was stopped: the rate holds
    EXPECT_NEAR(heart.pitch(), 112.0f / 60.0f, 1e-5f);
    r.ad->set_heart_bpm(124);
    EXPECT_FLOAT_EQ(heart.pitch(), 2.0f);
    r.ad->set_heart_bpm(10);
    EXPECT_FLOAT_EQ(heart.pitch(), 0.5f);

    // Without a later rate, the tension glides the pitch to 0.85 + 0.5 × level in 0.6 s.
    r.ad->set_tension(0.5);
    EXPECT_FLOAT_EQ(heart.volume_db(), -26.5f);
    r.run(0.3);
    EXPECT_GT(heart.pitch(), 0.5f);
    EXPECT_LT(heart.pitch(), 1.1f);
    r.run(0.4);
    EXPECT_FLOAT_EQ(heart.pitch(), 1.1f);

    r.ad->set_tension(7.0);  // clamped to 1
    EXPECT_FLOAT_EQ(heart.volume_db(), -13.0f);

    r.ad->set_tension(0.0);
    EXPECT_FALSE(heart.playing());
    EXPECT_FLOAT_EQ(heart.volume_db(), -40.0f);
    r.ad->set_heart_bpm(80);
    EXPECT_NEAR(heart.pitch(), 80.0f / 60.0f, 1e-5f);
    r.run(0.5);
    EXPECT_FALSE(heart.playing());  // the rate does not start it
    r.ad->set_tension(0.01);
    EXPECT_FALSE(heart.playing());
    r.ad->set_tension(0.2);
    EXPECT_TRUE(heart.playing());
}

TEST(AudioDirector, SwitchingTo2DAndBack) {
    Rig r;
    AudioPlayer &rain = r.p("Rain"), &chip = r.p("Chiptune"), &drone = r.p("Drone"), &heart = r.p("Heart");
    r.ad->set_bloodmoon(true);
    r.run(2.0);
    EXPECT_FLOAT_EQ(drone.volume_db(), -16.0f);

    r.ad->set_dimension(true);
    EXPECT_TRUE(r.ad->is_2d());
    EXPECT_EQ(r.ad->effect(0).stream(), r.ad->stream("tear"));
    EXPECT_EQ(r.ad->pool_index(), 1);
    EXPECT_TRUE(chip.playing());
    EXPECT_FLOAT_EQ(chip.pitch(), 0.97f);
    EXPECT_NEAR(heart.volume_db(), -40.0f + 27.0f * 0.35f, 1e-4f);
    r.run(0.15);
    EXPECT_LT(rain.pitch(), 1.0f);  // slowing down
    EXPECT_GT(rain.pitch(), 0.55f);
    EXPECT_TRUE(rain.playing());
    r.run(0.3);
    EXPECT_FALSE(rain.playing());  // stopped, its pitch back at 1
    EXPECT_FLOAT_EQ(rain.pitch(), 1.0f);
    EXPECT_FLOAT_EQ(chip.volume_db(), -12.0f);
    EXPECT_FLOAT_EQ(drone.volume_db(), -60.0f);
    EXPECT_TRUE(r.p("Siren").playing());

    r.ad->set_dimension(true);  // already there: nothing, no second tear
    EXPECT_EQ(r.ad->pool_index(), 1);

    r.ad->set_dimension(false, false);
    EXPECT_FALSE(r.ad->is_2d());
    EXPECT_EQ(r.ad->pool_index(), 1);  // no tear
    EXPECT_TRUE(rain.playing());
    EXPECT_FLOAT_EQ(chip.pitch(), 1.0f);
    EXPECT_NEAR(heart.volume_db(), -40.0f + 27.0f * 0.2f, 1e-4f);
    r.run(0.15);
    EXPECT_GT(chip.pitch(), 1.0f);  // speeding up
    EXPECT_TRUE(chip.playing());
    r.run(0.15);
    EXPECT_FALSE(chip.playing());
    EXPECT_FLOAT_EQ(chip.pitch(), 1.35f);
    r.run(0.3);
    EXPECT_FLOAT_EQ(rain.volume_db(), -15.0f);
    EXPECT_FLOAT_EQ(drone.volume_db(), -60.0f);  // the blood-moon drone is not raised again
}

TEST(AudioDirector, BloodMoonRainAndWind) {
    Rig r;
    AudioPlayer &rain = r.p("Rain"), &drone = r.p("Drone"), &siren = r.p("Siren"), &wind = r.p("Wind");
    r.ad->set_bloodmoon(true);
    EXPECT_TRUE(drone.playing());
    EXPECT_TRUE(siren.playing());
    EXPECT_FLOAT_EQ(rain.pitch(), 0.82f);
    r.run(1.55);
    EXPECT_FLOAT_EQ(drone.volume_db(), -16.0f);
    EXPECT_LT(siren.volume_db(), -30.0f);
    r.run(0.5);
    EXPECT_FLOAT_EQ(siren.volume_db(), -30.0f);
    r.ad->set_bloodmoon(false);
    EXPECT_FLOAT_EQ(rain.pitch(), 1.0f);
    r.run(1.05);
    EXPECT_FLOAT_EQ(drone.volume_db(), -60.0f);
    EXPECT_FLOAT_EQ(siren.volume_db(), -60.0f);
    EXPECT_TRUE(drone.playing());
    EXPECT_TRUE(siren.playing());

    struct Case {
        double level;
        float db;
    };
    for (const Case c : {Case{1.35, -12.0f}, Case{1.2, -12.0f}, Case{0.6, -18.0f}, Case{0.0, -24.0f}, Case{-1, -24.0f}}) {
        r.ad->set_rain_level(c.level);
        r.run(1.05);
        EXPECT_FLOAT_EQ(rain.volume_db(), c.db) << c.level;
    }

    r.ad->set_wind(0.9);
    EXPECT_DOUBLE_EQ(r.ad->wind_level(), 0.9);
    r.run(1.55);
    EXPECT_NEAR(wind.volume_db(), -14.3f, 1e-4f);
    r.ad->set_wind(0.0);
    r.run(1.55);
    EXPECT_FLOAT_EQ(wind.volume_db(), -60.0f);
    EXPECT_TRUE(wind.playing());  // never stopped here
    r.ad->stop_all();
    EXPECT_FALSE(wind.playing());
    r.ad->set_wind(2.0);
    EXPECT_TRUE(wind.playing());
    EXPECT_DOUBLE_EQ(r.ad->wind_level(), 1.0);
}

TEST(AudioDirector, LobbyAndSceneMusic) {
    Rig r;
    eng::LogCapture log;
    AudioPlayer &music = r.p("Music"), &scene = r.p("SceneBgm");
    r.ad->play_bgm();
    r.run(1.25);
    EXPECT_FLOAT_EQ(music.volume_db(), -20.0f);
    r.ad->stop_bgm();
    r.run(0.85);
    EXPECT_FALSE(music.playing());
    r.ad->play_bgm(-10);
    EXPECT_TRUE(music.playing());
    r.ad->stop_bgm(0.0);
    EXPECT_FALSE(music.playing());
    EXPECT_FLOAT_EQ(music.volume_db(), -60.0f);

    r.ad->play_scene_bgm("dorm");
    EXPECT_EQ(r.ad->scene_track(), "dorm");
    EXPECT_EQ(scene.stream(), r.ad->stream("bgm_dorm"));
    r.run(1.0);
    const double pos = scene.playback_position();
    EXPECT_GT(pos, 0.9);
    r.ad->play_scene_bgm("dorm", -30.0, 0.5);  // same track: only the volume glides
    EXPECT_GE(scene.playback_position(), pos);
    r.run(0.55);
    EXPECT_FLOAT_EQ(scene.volume_db(), -30.0f);

    r.ad->play_scene_bgm("disco");
    EXPECT_EQ(log.count_containing("未知剧情音乐: disco"), 1);
    EXPECT_EQ(r.ad->scene_track(), "dorm");
    EXPECT_EQ(scene.stream(), r.ad->stream("bgm_dorm"));

    r.ad->play_scene_bgm("bloodmoon");
    EXPECT_EQ(scene.stream(), r.ad->stream("bgm_bloodmoon"));
    EXPECT_LT(scene.playback_position(), 0.01);
    r.run(1.6);  // let its fade-in end: a later glide does not stop an earlier one
    r.ad->stop_scene_bgm();
    EXPECT_EQ(r.ad->scene_track(), "");
    r.run(1.25);
    EXPECT_FALSE(scene.playing());
    EXPECT_FLOAT_EQ(scene.volume_db(), -60.0f);
}

TEST(AudioDirector, PauseFadeAndRestore) {
    Rig r;
    r.ad->set_dimension(true, false);
    r.ad->play_bgm();
    r.ad->play_scene_bgm("dorm");
    r.ad->set_bloodmoon(true);
    r.ad->set_footsteps(1.0);
    r.ad->set_breath(0.6);
    r.ad->set_wind(0.5);
    r.run(2.5);
    const float steps = r.p("Footsteps").volume_db(), breath = r.p("Breath").volume_db();
    const float siren = r.p("Siren").volume_db(), wind = r.p("Wind").volume_db();

    r.tree.set_paused(true);
    r.ad->fade_out_all(0.4);
    r.run(0.45);
    for (const char* n : {"Rain", "Music", "SceneBgm", "Chiptune", "Heart", "Drone"})
        EXPECT_FLOAT_EQ(r.p(n).volume_db(), -60.0f) << n;
    EXPECT_TRUE(r.p("Chiptune").playing());  // silent, not stopped
    EXPECT_FLOAT_EQ(r.p("Footsteps").volume_db(), steps);
    EXPECT_FLOAT_EQ(r.p("Breath").volume_db(), breath);
    EXPECT_FLOAT_EQ(r.p("Siren").volume_db(), siren);
    EXPECT_FLOAT_EQ(r.p("Wind").volume_db(), wind);

    r.tree.set_paused(false);
    r.ad->restore_ambience();
    r.run(1.05);
    EXPECT_FLOAT_EQ(r.p("Rain").volume_db(), -15.0f);
    EXPECT_FLOAT_EQ(r.p("Chiptune").volume_db(), -12.0f);
    for (const char* n : {"Music", "SceneBgm", "Heart", "Drone"}) EXPECT_FLOAT_EQ(r.p(n).volume_db(), -60.0f) << n;
}

TEST(AudioDirector, FootstepAndBreathLoopsEaseEachFrame) {
    Rig r;
    AudioPlayer &steps = r.p("Footsteps"), &breath = r.p("Breath");
    r.ad->set_footsteps(1.55);
    r.run(3.0);
    EXPECT_TRUE(steps.playing());
    EXPECT_NEAR(steps.volume_db(), -12.0f, 0.01f);
    EXPECT_NEAR(steps.pitch(), 1.55f, 0.001f);

    r.ad->set_footsteps(1.0);
    r.run(3.0);
    EXPECT_NEAR(steps.volume_db(), -20.0f, 0.01f);
    EXPECT_NEAR(steps.pitch(), 1.0f, 0.001f);

    r.ad->set_footsteps(1.55);
    r.run(3.0);
    r.ad->set_footsteps(0.0);
    r.run(0.1);
    EXPECT_TRUE(steps.playing());  // fading
    r.run(3.0);
    EXPECT_FALSE(steps.playing());  // stopped once under -52 dB
    EXPECT_NEAR(steps.pitch(), 1.55f, 0.001f);  // its pace stays until the next step
    r.ad->set_footsteps(5.0);
    EXPECT_DOUBLE_EQ(r.ad->footstep_intensity(), 2.0);
    r.ad->set_footsteps(0.0);

    r.ad->set_breath(1.0);
    r.run(4.0);
    EXPECT_TRUE(breath.playing());
    EXPECT_NEAR(breath.volume_db(), -9.0f, 0.01f);
    EXPECT_NEAR(breath.pitch(), 1.30f, 0.01f);
    r.ad->set_breath(0.0);
    r.run(3.0);
    EXPECT_FALSE(breath.playing());

    // While paused the easing goes on (the player stops feeding it).
    r.ad->set_breath(0.5);
    r.tree.set_paused(true);
    r.run(3.0);
    EXPECT_NEAR(breath.volume_db(), -16.5f, 0.01f);
}

TEST(AudioDirector, MissingFootstepFileLeavesFootstepsSilentAndTheRestPlaying) {
    const TempDir tmp("nofoot");
    const std::string dir = fill_audio_dir(tmp, {"footstep_hurry.mp3"});
    eng::LogCapture log;
    Rig r(dir);
    EXPECT_EQ(log.count_containing("音频缺失"), 1);
    EXPECT_EQ(log.count_containing("footstep_hurry.mp3"), 1);
    EXPECT_TRUE(r.ad->has_sound("foot"));
    EXPECT_EQ(r.ad->stream("foot"), nullptr);

    r.ad->set_footsteps(1.55);
    r.run(1.0);
    EXPECT_FALSE(r.p("Footsteps").playing());
    EXPECT_EQ(log.count_containing("音频缺失"), 1);  // nothing more per frame

    r.ad->play_sfx("shot");
    EXPECT_TRUE(r.ad->effect(0).playing());
    r.ad->play_sfx("foot");  // in the table, no stream: takes a player, plays nothing
    EXPECT_FALSE(r.ad->effect(1).playing());
    EXPECT_TRUE(r.p("Rain").playing());
    r.ad->set_breath(1.0);
    r.run(0.5);
    EXPECT_TRUE(r.p("Breath").playing());
}

TEST(AudioDirector, MissingOrBrokenFilesFallBack) {
    // No files at all: seven fallbacks and five silent names, one line each.
    {
        const TempDir empty("empty");
        eng::LogCapture log;
        Rig r(empty.str());
        EXPECT_EQ(log.count_containing("音频缺失，退回合成音："), 7);
        EXPECT_EQ(log.count_containing("音频缺失"), 12);
        for (const char* n : {"scream", "shot", "reload", "foot", "breath"}) EXPECT_EQ(r.ad->stream(n), nullptr) << n;
        EXPECT_EQ(r.ad->stream("doorknock"), r.ad->stream("knock"));
        EXPECT_EQ(r.ad->stream("lightoff"), r.ad->stream("click"));
        EXPECT_EQ(r.ad->stream("bgm_dorm"), r.ad->stream("bgm"));
        EXPECT_EQ(r.ad->stream("bgm_bloodmoon"), r.ad->stream("bgm"));
        // Their own generated takes, looping over their whole length.
        const auto rain = r.ad->stream("rain");
        EXPECT_NE(rain, r.ad->stream("wind"));
        EXPECT_EQ(rain->rate(), 22050);
        EXPECT_EQ(rain->frames(), 132300);
        EXPECT_TRUE(rain->loop());
        EXPECT_EQ(rain->loop_end(), 132300);
        EXPECT_EQ(r.ad->stream("bgm")->frames(), 176400);
        EXPECT_NE(r.ad->stream("bgm"), r.ad->stream("chiptune"));
        EXPECT_FALSE(r.ad->stream("knock")->loop());  // shared, not made to loop
        EXPECT_EQ(r.ad->stream("hurt")->frames(), 11025);
        EXPECT_TRUE(r.p("Rain").playing());
        r.ad->play_scene_bgm("bloodmoon");
        EXPECT_TRUE(r.p("SceneBgm").playing());
        r.ad->play_sfx("scream");
        r.ad->play_sfx("hurt");
        EXPECT_FALSE(r.ad->effect(0).playing());
        EXPECT_TRUE(r.ad->effect(1).playing());
    }
    // A file that is there but does not decode counts as missing.
    {
        const TempDir tmp("junk");
        const std::string dir = fill_audio_dir(tmp, {}, {"rain_loop.mp3", "m4a1_shot.mp3"});
        eng::LogCapture log;
        Rig r(dir);
        EXPECT_EQ(log.count_containing("音频缺失，退回合成音：" + (fs::path(dir) / "rain_loop.mp3").string()), 1);
        EXPECT_EQ(log.count_containing("m4a1_shot.mp3"), 1);
        EXPECT_EQ(log.count_containing("音频缺失"), 2);
        EXPECT_EQ(r.ad->stream("rain")->rate(), 22050);
        EXPECT_EQ(r.ad->stream("shot"), nullptr);
        EXPECT_TRUE(r.p("Rain").playing());
    }
    // A file damaged part way through: its decoder gives up in the middle,
    // and what came before is not taken for the whole sound.
    {
        const TempDir tmp("damaged");
        const std::string dir = fill_audio_dir(tmp, {});
        for (const char* f : {"rain_loop.mp3", "footstep_hurry.mp3"}) {
            std::fstream io(fs::path(dir) / f, std::ios::in | std::ios::out | std::ios::binary);
            io.seekg(0, std::ios::end);
            const std::streamoff middle = io.tellg() / 2;
            io.seekp(middle);
            for (std::streamoff i = middle; i < middle + 2048; ++i) io.put(static_cast<char>((i * 37) & 255));
        }
        eng::LogCapture log;
        Rig r(dir);
        EXPECT_EQ(log.count_containing("音频缺失，退回合成音：" + (fs::path(dir) / "rain_loop.mp3").string()), 1);
        EXPECT_EQ(log.count_containing("footstep_hurry.mp3"), 1);
        EXPECT_EQ(log.count_containing("音频缺失"), 2);
        EXPECT_EQ(r.ad->stream("rain")->frames(), 132300);  // the generated take, not half the file
        EXPECT_EQ(r.ad->stream("foot"), nullptr);
        EXPECT_TRUE(r.p("Rain").playing());
    }
}

TEST(AudioDirector, SoundFilesAreLookedForWhereTheOtherGameFilesAre) {
    // A game run from its installed files (SANDTIDE_RES_DIR) finds its
    // sounds there, as it finds its pictures and fonts.
    const TempDir res("resdir");
    fs::create_directories(res.path / "assets");
    const TempDir audio("resaudio");
    fill_audio_dir(audio, {"breath.mp3"});
    fs::rename(audio.path, res.path / "assets" / "audio");
    const char* before = std::getenv("SANDTIDE_RES_DIR");
    const std::string old = before ? before : "";
    ::setenv("SANDTIDE_RES_DIR", res.str().c_str(), 1);
    const std::string dir = AudioDirector::default_audio_dir();
    if (before) ::setenv("SANDTIDE_RES_DIR", old.c_str(), 1);
    else ::unsetenv("SANDTIDE_RES_DIR");
    EXPECT_EQ(fs::path(dir), res.path / "assets" / "audio");
    eng::LogCapture log;
    Rig r(dir);
    EXPECT_EQ(log.count_containing("音频缺失"), 1);
    EXPECT_EQ(log.count_containing("breath.mp3"), 1);
    EXPECT_NE(r.ad->stream("shot"), nullptr);
}

TEST(AudioDirector, ShippedFilesDecodeAndLoopSeamlessly) {
    Rig r;
    // The loops are long enough not to be heard repeating, and the music and
    // the rain are in stereo at the full rate.
    struct Loop {
        const char* name;
        double min_secs;
        int channels, rate;
    };
    const Loop loops[] = {{"bgm", 60.0, 2, 44100},  {"bgm_dorm", 60.0, 2, 44100}, {"bgm_bloodmoon", 60.0, 2, 44100},
                          {"rain", 30.0, 2, 44100}, {"foot", 6.0, 2, 44100},      {"breath", 2.0, 1, 44100}};
    for (const Loop& l : loops) {
        const auto s = r.ad->stream(l.name);
        ASSERT_NE(s, nullptr) << l.name;
        EXPECT_GE(s->length(), l.min_secs) << l.name;
        EXPECT_EQ(s->channels(), l.channels) << l.name;
        EXPECT_EQ(s->rate(), l.rate) << l.name;
        EXPECT_EQ(s->loop_end(), s->frames()) << l.name;
        // On each side, the step from the last sample into the first is no
        // bigger than the steps inside the sound: no click where the loop joins.
        const auto& d = s->samples();
        const size_t ch = static_cast<size_t>(s->channels()), n = static_cast<size_t>(s->frames());
        ASSERT_GT(n, 1000u) << l.name;
        for (size_t c = 0; c < ch; ++c) {
            int biggest = 0;
            for (size_t i = 1; i < n; ++i) biggest = std::max(biggest, std::abs(d[i * ch + c] - d[(i - 1) * ch + c]));
            EXPECT_LE(std::abs(d[c] - d[(n - 1) * ch + c]), biggest / 2) << l.name << " channel " << c;
        }
        if (ch == 2) {
            // Two sides that differ: not one channel stored twice.
            size_t differ = 0;
            for (size_t i = 0; i < n; ++i) differ += d[i * 2] != d[i * 2 + 1];
            EXPECT_GT(differ, n / 2) << l.name;
        }
    }
    for (const char* n : {"hurt", "rain", "bgm", "scream", "shot", "reload", "doorknock", "lightoff", "bgm_dorm",
                          "bgm_bloodmoon", "foot", "breath"}) {
        int peak = 0;
        for (int16_t v : r.ad->stream(n)->samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 29205) << n << " peaks at or above -1 dBFS";
        EXPECT_GT(peak, 3000) << n << " is nearly silent";
    }
}

TEST(AudioDirector, CallsMadeBeforeTheTableIsReadyTakeEffectWhenItArrives) {
    eng::LogCapture log;
    Rig r(AudioDirector::default_audio_dir(), false);
    AudioPlayer &rain = r.p("Rain"), &music = r.p("Music"), &scene = r.p("SceneBgm");
    // Nothing is settled before a frame polls the loader.
    ASSERT_FALSE(r.ad->loaded());
    EXPECT_EQ(r.ad->sound_names().size(), 35u);
    EXPECT_TRUE(r.ad->has_sound("shot"));
    EXPECT_EQ(r.ad->stream("rain"), nullptr);
    EXPECT_EQ(r.ad->stream("wind"), nullptr);  // generated ones are being made too
    EXPECT_TRUE(rain.awaiting_stream());
    EXPECT_TRUE(r.p("Heart").awaiting_stream());
    EXPECT_TRUE(r.p("Heart").playing());
    EXPECT_TRUE(rain.playing());  // meant to, from its first frame
    EXPECT_FLOAT_EQ(rain.volume_db(), -15.0f);

    // Effects take their pool slot at once; the eleventh still cuts the oldest.
    r.ad->play_sfx("shot", -3.0);
    r.ad->play_sfx("hurt");
    for (int i = 0; i < 8; ++i) r.ad->play_sfx("blip");
    r.ad->play_sfx("reload");  // slot 0, over the shot
    EXPECT_EQ(r.ad->pool_index(), 1);
    EXPECT_TRUE(r.ad->effect(1).playing());
    r.ad->play_bgm(-10.0);
    r.ad->play_scene_bgm("dorm", -22.0, 0.5);
    r.ad->set_dimension(true, false);  // the rain slows to a stop before it was ever heard
    eng::AudioServer::update(1.5);     // the glides run; the loader is not polled
    EXPECT_FALSE(rain.playing());
    EXPECT_FLOAT_EQ(rain.pitch(), 1.0f);
    EXPECT_FLOAT_EQ(music.volume_db(), -10.0f);

    r.ad->wait_until_loaded();
    ASSERT_TRUE(r.ad->loaded());
    EXPECT_EQ(log.count_containing("音频缺失"), 0);
    EXPECT_EQ(rain.stream(), r.ad->stream("rain"));
    EXPECT_NE(rain.stream(), nullptr);
    EXPECT_FALSE(rain.playing());  // the stop held
    EXPECT_EQ(r.ad->effect(0).stream(), r.ad->stream("reload"));
    EXPECT_FLOAT_EQ(r.ad->effect(0).volume_db(), -9.0f);
    EXPECT_TRUE(r.ad->effect(0).playing());
    EXPECT_EQ(r.ad->effect(1).stream(), r.ad->stream("hurt"));
    EXPECT_TRUE(r.ad->effect(1).playing());
    EXPECT_LT(r.ad->effect(1).playback_position(), 0.01);  // late, but whole
    EXPECT_EQ(r.ad->effect(2).stream(), r.ad->stream("blip"));
    EXPECT_NE(r.ad->stream("blip"), nullptr);
    EXPECT_TRUE(r.ad->effect(2).playing());
    EXPECT_EQ(r.p("Heart").stream(), r.ad->stream("heart"));
    EXPECT_TRUE(r.p("Heart").playing());
    EXPECT_FLOAT_EQ(r.p("Heart").volume_db(), -40.0f + 27.0f * 0.35f);  // the 2D view's tension
    EXPECT_EQ(music.stream(), r.ad->stream("bgm"));
    EXPECT_TRUE(music.playing());
    EXPECT_FLOAT_EQ(music.volume_db(), -10.0f);
    EXPECT_EQ(scene.stream(), r.ad->stream("bgm_dorm"));
    EXPECT_TRUE(scene.playing());
    EXPECT_FLOAT_EQ(scene.volume_db(), -22.0f);
    EXPECT_EQ(r.p("Footsteps").stream(), r.ad->stream("foot"));
    EXPECT_FALSE(r.p("Footsteps").playing());

    // Back to the 3D view: the rain comes in on its decoded stream.
    r.ad->set_dimension(false, false);
    r.run(0.6);
    EXPECT_TRUE(rain.playing());
    EXPECT_FLOAT_EQ(rain.volume_db(), -15.0f);
}

TEST(AudioDirector, FilesFoundMissingDuringTheLoadFallBackAsTheirDecodesEnd) {
    const TempDir tmp("deferred");
    const std::string dir = fill_audio_dir(tmp, {"rain_loop.mp3", "footstep_hurry.mp3"}, {"sfx_doorknock.mp3"});
    eng::LogCapture log;
    Rig r(dir, false);
    r.ad->set_footsteps(1.55);
    r.ad->play_sfx("doorknock");
    EXPECT_TRUE(r.p("Rain").playing());
    EXPECT_EQ(log.count_containing("音频缺失"), 0);  // nothing is said before the decodes end

    // Frames go on as usual; each entry settles when a frame finds its decode done.
    for (int i = 0; i < 5000 && !r.ad->loaded(); ++i) {
        r.run(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(r.ad->loaded());
    EXPECT_EQ(log.count_containing("音频缺失，退回合成音：" + (fs::path(dir) / "rain_loop.mp3").string()), 1);
    EXPECT_EQ(log.count_containing("音频缺失，退回合成音：" + (fs::path(dir) / "sfx_doorknock.mp3").string()), 1);
    EXPECT_EQ(log.count_containing("footstep_hurry.mp3"), 1);
    EXPECT_EQ(log.count_containing("音频缺失"), 3);

    // The rain plays its own generated take, looping over all of it.
    const auto rain = r.ad->stream("rain");
    ASSERT_NE(rain, nullptr);
    EXPECT_NE(rain, r.ad->stream("wind"));
    EXPECT_EQ(rain->frames(), 132300);
    EXPECT_TRUE(rain->loop());
    EXPECT_EQ(rain->loop_end(), 132300);
    EXPECT_EQ(r.p("Rain").stream(), rain);
    EXPECT_TRUE(r.p("Rain").playing());
    // The knock asked for before came from the shared "knock" stream.
    EXPECT_EQ(r.ad->stream("doorknock"), r.ad->stream("knock"));
    EXPECT_EQ(r.ad->effect(0).stream(), r.ad->stream("knock"));
    // No footstep file: the loop stays silent and nothing more is logged.
    EXPECT_EQ(r.ad->stream("foot"), nullptr);
    r.run(0.5);
    EXPECT_FALSE(r.p("Footsteps").playing());
    EXPECT_EQ(log.count_containing("音频缺失"), 3);
    EXPECT_NE(r.ad->stream("breath"), nullptr);
}

TEST(AudioDirector, QuittingBeforeTheFilesAreDecodedEndsCleanly) {
    // Freed at once, after a frame, or a little later: the decodes are cut
    // short and the loader's thread joined (ASan reports a leak, a use after
    // free or a thread left behind).
    for (int wait_ms : {0, 0, 5, 20}) {
        Rig r(AudioDirector::default_audio_dir(), false);
        EXPECT_FALSE(r.ad->loaded());
        r.ad->play_sfx("shot");
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        if (wait_ms) r.run(1.0 / 60.0);
    }
    // The next service loads as usual.
    Rig r;
    EXPECT_TRUE(r.ad->loaded());
    EXPECT_NE(r.ad->stream("breath"), nullptr);
}

TEST(AudioDirector, ServiceIsInstallableAndRestoresThePreviousOne) {
    Rig game;
    EXPECT_EQ(AudioDirector::get(), game.ad);
    {
        auto mine = std::make_unique<AudioDirector>();
        EXPECT_EQ(AudioDirector::get(), mine.get());
        EXPECT_FALSE(mine->started());  // not in a tree: nothing built yet
        mine->play_sfx("blip");         // and nothing to play
    }
    EXPECT_EQ(AudioDirector::get(), game.ad);
}
