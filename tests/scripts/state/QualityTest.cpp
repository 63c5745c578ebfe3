// Graphics presets: the wrap of set_level, the clamp of the stored level,
// the read-modify-write of quality.cfg and what a broken file does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/render/GLDevice.h"
#include "scripts/state/Quality.h"

namespace {

// Gives each test an empty user directory of its own and the path of the settings file in it.
// Tests write that file directly to play an earlier session, then construct or reload Quality to
// see what it makes of it.
class QualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-quality-" + std::to_string(::getpid());
        // Clears what an earlier run with the same process id may have left, since some tests
        // depend on the file being absent.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        // Taken after the variable is set, so that the path lies in the temporary directory.
        file = eng::UserDir::path(Quality::FILE_NAME);
    }
    void TearDown() override {
        ::unsetenv("SANDTIDE_USER_DIR");
        std::filesystem::remove_all(dir);
    }
    // A failed ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
    // test goes on.
    void write(const std::string& text) { ASSERT_TRUE(eng::files::write_atomic(file, text)); }
    std::string read() {
        std::string s;
        eng::files::read_text(file, s);
        return s;
    }

    std::string dir, file;
    eng::SceneTree tree;
};

}  // namespace

TEST_F(QualityTest, CycleAndSetLevelWrap) {
    Quality* q = tree.root()->make_child<Quality>();
    EXPECT_EQ(q->level, 1);
    EXPECT_EQ(q->label(), "标准");
    std::vector<int> seen;
    q->changed.connect([&](int l) { seen.push_back(l); });
    // cycle returns the new level, and the signal carries the same number. After 2 it starts again
    // at 0.
    EXPECT_EQ(q->cycle(), 2);
    EXPECT_EQ(q->cycle(), 0);
    EXPECT_EQ(q->label(), "流畅");
    EXPECT_EQ(q->cycle(), 1);
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));

    // The wrap is a modulo 3 that is never negative: -1 gives 2 and -4 gives 2, where the % of C++
    // would give -1 for both. The two extremes check that the correction does not overflow;
    // INT32_MIN leaves -2, which becomes 1.
    const std::pair<int, int> wraps[] = {{-1, 2}, {3, 0}, {-3, 0}, {-4, 2}, {7, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}};
    for (auto [in, out] : wraps) {
        q->set_level(in);
        EXPECT_EQ(q->level, out) << in;
    }
}

TEST_F(QualityTest, PresetValuesReachTheWindowAndTheTuning) {
    Quality* q = tree.root()->make_child<Quality>();
    q->set_level(0);
    EXPECT_DOUBLE_EQ(q->render_scale, 0.7);
    EXPECT_EQ(q->msaa_samples, 0);
    EXPECT_DOUBLE_EQ(q->fog_mul(), 0.8);
    QualityEnv e = q->env_settings();
    EXPECT_FALSE(e.glow);
    EXPECT_FALSE(e.grade);
    // Tone mapping stays at every level, glow off or not.
    EXPECT_TRUE(e.aces);
    EXPECT_DOUBLE_EQ(e.exposure, 1.04);
    EXPECT_FALSE(q->shadows_on());

    q->set_level(2);
    EXPECT_DOUBLE_EQ(q->render_scale, 1.0);
    EXPECT_EQ(q->msaa_samples, 4);
    // The settings are held as a copy, so they have to be fetched again after the level changes.
    e = q->env_settings();
    EXPECT_TRUE(e.glow);
    EXPECT_NEAR(e.glow_intensity, 0.55 * 1.35, 1e-9);
    EXPECT_NEAR(e.glow_level[3], 1.35, 1e-9);
    EXPECT_NEAR(e.glow_level[4], 0.8 * 1.35, 1e-9);
    EXPECT_DOUBLE_EQ(e.glow_level[5], 0.4);
    EXPECT_DOUBLE_EQ(e.contrast, 1.1);
    EXPECT_TRUE(q->shadows_on());

    // Always from the remembered base count, so switching never drifts.
    const int expect[3] = {22, 40, 54};
    // Level 1 comes twice, once from below and once from above, and must give 40 both times.
    for (int l : {0, 1, 2, 1}) {
        q->set_level(l);
        EXPECT_EQ(q->particle_amount(40), expect[l]) << l;
    }
    q->set_level(0);
    // 0.55 of one particle must not end as none, or single-particle effects would vanish at the
    // lowest level.
    EXPECT_EQ(q->particle_amount(1), 1);
}

TEST_F(QualityTest, StoredLevelIsClampedAndOtherKeysSurviveAWrite) {
    // A stored level is clamped, unlike the argument of set_level, which wraps: 7 gives 2 here but
    // 1 there. A fraction, a number in quotes and a boolean are also accepted, and without a log
    // line.
    const std::pair<const char*, int> stored[] = {{"7", 2}, {"-3", 0}, {"2.9", 2}, {"\"0\"", 0}, {"true", 1}};
    for (auto [value, level] : stored) {
        write(std::string("[video]\nquality=") + value + "\n");
        eng::LogCapture log;
        Quality q;
        EXPECT_EQ(q.level, level) << value;
        EXPECT_EQ(log.count(), 0) << value;
    }

    write("[video]\nquality=0\nvsync=true\n[other]\nname=\"刀姐\"\n");
    Quality q;
    EXPECT_EQ(q.level, 0);
    // set_level saves by itself. The file is then read through a separate ConfigFile, so the
    // checks see what is on disk, including the keys Quality does not use.
    q.set_level(2);
    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(file), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(cfg.get_value("video", "quality").as_int(), 2);
    EXPECT_TRUE(cfg.get_value("video", "vsync").as_bool());
    EXPECT_EQ(cfg.get_value("other", "name").as_text(), "刀姐");
}

TEST_F(QualityTest, MissingFileIsQuietAndCreatedOnFirstChange) {
    eng::LogCapture log;
    Quality q;
    EXPECT_EQ(q.level, 1);
    EXPECT_EQ(log.count(), 0);
    EXPECT_FALSE(eng::files::exists(file));
    // Construction alone leaves no file behind; the first change of level creates it.
    q.cycle();
    EXPECT_TRUE(eng::files::exists(file));
}

// Drawn on the CPU, a first start takes the smooth level, applied to the
// window as any other, and writes nothing; a level the player chose is kept
// on any machine, and with a GPU nothing changes.
TEST_F(QualityTest, FirstStartOnASoftwareRendererPicksTheSmoothLevel) {
    Quality q;
    q.software_renderer = [] { return true; };
    // The constructor has already loaded once without this hook, so the load is repeated for the
    // answer to count.
    q.load();
    EXPECT_EQ(q.level, Quality::SOFTWARE_LEVEL);
    EXPECT_EQ(q.label(), "流畅");
    EXPECT_DOUBLE_EQ(q.render_scale, 0.7);
    EXPECT_EQ(q.msaa_samples, 0);
    // The automatic choice is not stored. That is why the next load, with a GPU reported, can
    // decide anew and arrive at the default.
    EXPECT_FALSE(eng::files::exists(file));
    q.software_renderer = [] { return false; };
    q.load();
    EXPECT_EQ(q.level, Quality::DEFAULT_LEVEL);

    write("[video]\nquality=2\n");
    q.software_renderer = [] { return true; };
    q.load();
    EXPECT_EQ(q.level, 2);
    q.software_renderer = nullptr;  // no way to tell: the usual default
    // Without this the stored 2 would win again and the missing hook would not be put to use.
    std::filesystem::remove(file);
    q.load();
    EXPECT_EQ(q.level, Quality::DEFAULT_LEVEL);

    // Which renderers draw on the CPU.
    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "SwiftShader Device"})
        EXPECT_TRUE(eng::GLDevice::is_software_renderer_name(cpu)) << cpu;
    // An empty name counts as hardware, so a renderer that reports nothing does not lower the
    // level.
    for (const char* gpu : {"AMD Radeon RX 6600 (radeonsi, navi23)", "Mesa Intel(R) UHD Graphics 620", "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""})
        EXPECT_FALSE(eng::GLDevice::is_software_renderer_name(gpu)) << gpu;
}

TEST_F(QualityTest, HostileFileLogsOneLineKeepsDefaultAndIsNotOverwritten) {
    // Among these are raw bytes, values of the wrong type, a number too large for a double, a
    // thousand nested brackets, an unclosed section header and a missing value. The first is built
    // with an explicit length because it begins with a zero byte, which would otherwise end the
    // string at once.
    const std::string hostile[] = {
        std::string("\x00\x01\x02\xff\xfe", 5),
        "[video]\nquality=[1,2,3]\n",
        "[video]\nquality={\"a\":1}\n",
        "[video]\nquality=1e400\n",
        "[video]\nquality=\"drop table\"\n",
        "[video]\nquality=" + std::string(1000, '[') + std::string(1000, ']') + "\n",
        "[video\nquality=2\n",
        "[video]\nquality=",
    };
    for (const std::string& text : hostile) {
        write(text);
        // The capture has to exist before Quality, whose constructor reads the file and logs the
        // one line.
        eng::LogCapture log;
        Quality q;
        // Lets a frame pass before the checks, so that they cover more than the moment of
        // construction.
        tree.step(0.016);
        EXPECT_EQ(q.level, 1) << text.substr(0, 20);
        EXPECT_EQ(log.count(), 1) << text.substr(0, 20);
        // The bytes must be exactly those written: falling back to the default level does not save
        // it over the file.
        EXPECT_EQ(read(), text) << "the file stays as it was";
    }
}
