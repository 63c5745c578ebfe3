// The loader thread: reads a scene's files in the background with progress,
// skips what is missing, and can be dropped mid-way without hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/io/Files.h"
#include "scripts/flow/SceneLoader.h"

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-loader-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/assets");
        ::setenv("SANDTIDE_RES_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("SANDTIDE_RES_DIR");
        std::filesystem::remove_all(dir);
    }
    SceneLoader::State wait_done(SceneLoader& l) {
        for (int i = 0; i < 2000 && l.state() == SceneLoader::State::Loading; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return l.state();
    }
    std::string dir;
};

}  // namespace

TEST_F(SceneLoaderTest, ReadsDeclaredFilesAndSkipsMissingOnes) {
    eng::files::write_atomic(dir + "/assets/a.bin", std::string(1000, 'a'));
    eng::files::write_atomic(dir + "/assets/b.bin", std::string(24, 'b'));
    ThreadSceneLoader loader;
    EXPECT_EQ(loader.state(), SceneLoader::State::Idle);
    ASSERT_TRUE(loader.start("scenes/X", {"assets/a.bin", "assets/missing.glb", "assets/b.bin"}));
    EXPECT_EQ(wait_done(loader), SceneLoader::State::Loaded);
    EXPECT_DOUBLE_EQ(loader.progress(), 1.0);
    EXPECT_EQ(loader.bytes_read(), 1024);

    // A scene with nothing to read is loaded at once.
    ASSERT_TRUE(loader.start("scenes/Y", {}));
    EXPECT_EQ(wait_done(loader), SceneLoader::State::Loaded);
    EXPECT_DOUBLE_EQ(loader.progress(), 1.0);
}

TEST_F(SceneLoaderTest, DroppingALoadNeverHangs) {
    std::vector<std::string> many;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "assets/f" + std::to_string(i) + ".bin";
        std::ofstream(dir + "/" + name) << std::string(4096, 'x');
        many.push_back(name);
    }
    ThreadSceneLoader loader;
    ASSERT_TRUE(loader.start("scenes/Big", many));
    loader.cancel();
    EXPECT_EQ(loader.state(), SceneLoader::State::Idle);
    // A new load replaces a running one.
    ASSERT_TRUE(loader.start("scenes/Big", many));
    ASSERT_TRUE(loader.start("scenes/Big", {many[0]}));
    EXPECT_EQ(wait_done(loader), SceneLoader::State::Loaded);
    EXPECT_EQ(loader.bytes_read(), 4096);
    ASSERT_TRUE(loader.start("scenes/Big", many));
    // ...and the destructor drops it too.
}
