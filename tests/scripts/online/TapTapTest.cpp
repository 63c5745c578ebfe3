// The store account: the simulated desktop login, the remembered login, the
// cloud push limit, the leaderboard and the plugin answers it must not trust
// blindly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "scripts/online/SimStoreBridge.h"
#include "scripts/online/TapTap.h"
#include "scripts/state/GameState.h"

namespace {

const eng::Color CYAN(0.557f, 0.827f, 0.788f, 1.0f);

class TapTapTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::set_quiet(true);
        dir = std::filesystem::temp_directory_path().string() + "/sandtide-taptap-" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("SANDTIDE_USER_DIR", dir.c_str(), 1);
        eng::OS::set_fake_ticks_msec(1000);
        gs = tree.root()->make_child<GameState>();
        gs->notify_requested.connect([this](const std::string& t, eng::Color c) {
            toasts.push_back(t);
            toast_colors.push_back(c);
        });
    }
    void TearDown() override {
        StoreBridge::install(nullptr);
        eng::OS::set_fake_ticks_msec(-1);
        ::unsetenv("SANDTIDE_USER_DIR");
        std::filesystem::remove_all(dir);
        eng::Log::set_quiet(false);
    }
    TapTap* make_tap() {
        TapTap* t = tree.root()->make_child<TapTap>();
        t->status.connect([this](const std::string& s) { statuses.push_back(s); });
        return t;
    }
    void write_account(const std::string& text) {
        ASSERT_TRUE(eng::files::write_atomic(eng::UserDir::path(TapTap::ACCOUNT_FILE), text));
    }
    std::string mirror() const { return eng::UserDir::path(TapTap::CLOUD_MIRROR_FILE); }

    std::string dir;
    eng::SceneTree tree;
    GameState* gs = nullptr;
    std::vector<std::string> toasts;
    std::vector<eng::Color> toast_colors;
    std::vector<std::string> statuses;
};

}  // namespace

TEST_F(TapTapTest, LeaderboardWithoutPluginToastsWhereToFindIt) {
    TapTap* tap = make_tap();
    tap->open_leaderboard();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "排行榜需在 TapTap 客户端内查看");
    EXPECT_EQ(toast_colors[0], CYAN);
}

TEST_F(TapTapTest, LeaderboardOnPluginShowsOnlyFailures) {
    SimStoreBridge bridge;
    StoreBridge::install(&bridge);
    TapTap* tap = make_tap();
    struct Case {
        bool ok;
        const char* message;
        const char* toast;  // nullptr: nothing shown
    };
    const Case cases[] = {{true, "", nullptr}, {false, "", "排行榜打开失败"}, {false, "网络不可用", "网络不可用"}};
    for (const Case& c : cases) {
        toasts.clear();
        bridge.board_ok = c.ok;
        bridge.board_message = c.message;
        tap->open_leaderboard();
        EXPECT_TRUE(toasts.empty()) << "returns at once";
        tree.step(0.016);
        if (c.toast) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0], c.toast);
        } else {
            EXPECT_TRUE(toasts.empty());
        }
    }
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"openLeaderboard", "openLeaderboard", "openLeaderboard"}));
}

TEST_F(TapTapTest, SavesArePushedAtMostOnceIn25Seconds) {
    TapTap* tap = make_tap();
    tap->logged_in = true;
    int pushes = 0;
    tap->cloud_saved.connect([&](bool ok, const std::string& m) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(m, "本地模拟云存档已更新");
        ++pushes;
    });
    // The first save of a run always goes out, even right at start-up.
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 1);
    EXPECT_TRUE(eng::files::exists(mirror()));
    eng::OS::set_fake_ticks_msec(11000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 1) << "10 s later: dropped";
    eng::OS::set_fake_ticks_msec(25000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 1) << "24 s after the push: still dropped, and nothing makes up for it";
    eng::OS::set_fake_ticks_msec(31000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 2);

    tap->logged_in = false;
    eng::OS::set_fake_ticks_msec(90000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 2) << "no push without a login";
}

TEST_F(TapTapTest, SimulatedFirstLoginTakesItsTimeAndIsRemembered) {
    TapTap* tap = make_tap();
    std::vector<std::string> finished;
    tap->login_finished.connect([&](bool ok, const std::string& nick, const std::string&) {
        finished.push_back(ok ? nick : "fail");
    });
    eng::Task<> t = tap->login();
    eng::Task<> second = tap->login();
    EXPECT_TRUE(second.done()) << "a second login while one runs returns at once";
    tree.advance_time(1.0);
    EXPECT_FALSE(tap->sdk_loaded);
    tree.advance_time(0.15);
    EXPECT_TRUE(tap->sdk_loaded);
    EXPECT_TRUE(tap->simulated);
    tree.advance_time(2.1);
    EXPECT_FALSE(tap->logged_in);
    tree.advance_time(0.2);
    ASSERT_TRUE(t.done());
    EXPECT_TRUE(tap->logged_in);
    EXPECT_EQ(tap->user_id, "tap_1024_713");
    EXPECT_EQ(finished, std::vector<std::string>{TapTap::SIM_NICKNAME});
    EXPECT_TRUE(gs->login_done);
    EXPECT_EQ(gs->player_name, TapTap::SIM_NICKNAME);
    const std::vector<std::string> expect = {"正在加载 TapTap SDK…", "TapTap SDK 已加载（本地模拟）",
                                             "正在唤起 TapTap 授权…", "正在验证防沉迷…", "登录成功"};
    EXPECT_EQ(statuses, expect);

    eng::ConfigFile cfg;
    ASSERT_EQ(cfg.load(eng::UserDir::path(TapTap::ACCOUNT_FILE)), eng::ConfigFile::Status::Ok);
    EXPECT_EQ(cfg.get_value("account", "user_id").as_text(), "tap_1024_713");
    EXPECT_TRUE(cfg.get_value("account", "simulated").as_bool());

    tap->logout();
    EXPECT_FALSE(tap->logged_in);
    EXPECT_FALSE(gs->login_done);
    EXPECT_FALSE(eng::files::exists(eng::UserDir::path(TapTap::ACCOUNT_FILE)));
    EXPECT_EQ(gs->player_name, TapTap::SIM_NICKNAME) << "a logout keeps the name";
}

TEST_F(TapTapTest, RememberedLoginNeedsAllItsKeys) {
    struct Case {
        const char* text;
        bool restored;
    };
    const Case cases[] = {
        {"[account]\nlogged_in=true\nnickname=\"阿亮\"\nuser_id=\"u1\"\nsimulated=true\n", true},
        {"[account]\nlogged_in=true\nnickname=\"阿亮\"\nuser_id=\"\"\n", false},
        {"[account]\nlogged_in=false\nnickname=\"阿亮\"\nuser_id=\"u1\"\n", false},
        {"[account]\nlogged_in=\"true\"\nnickname=\"阿亮\"\nuser_id=\"u1\"\n", false},
        {"\x01\x02garbage", false},
    };
    for (const Case& c : cases) {
        write_account(c.text);
        gs->login_done = false;
        TapTap* tap = make_tap();
        EXPECT_EQ(tap->logged_in, c.restored) << c.text;
        EXPECT_EQ(gs->login_done, c.restored) << c.text;
        if (c.restored) {
            EXPECT_EQ(gs->player_name, "阿亮");
        }
        tap->queue_free();
        tree.step(0.016);
    }
}

TEST_F(TapTapTest, ResumedLoginRefusedByTheRealNameStepStaysLoggedOutButRemembered) {
    write_account("[account]\nlogged_in=true\nnickname=\"阿亮\"\nuser_id=\"u1\"\n");
    SimStoreBridge bridge;
    bridge.compliance_code = 1050;
    StoreBridge::install(&bridge);
    TapTap* tap = make_tap();
    std::string error;
    tap->login_finished.connect([&](bool, const std::string&, const std::string& e) { error = e; });
    EXPECT_TRUE(tap->logged_in);
    tree.advance_time(0.5);
    EXPECT_FALSE(tap->logged_in);
    EXPECT_FALSE(gs->login_done);
    EXPECT_EQ(error, "今日游戏时长已达上限");
    EXPECT_TRUE(eng::files::exists(eng::UserDir::path(TapTap::ACCOUNT_FILE)));
}

TEST_F(TapTapTest, PluginAnswersNobodyAskedForAreIgnored) {
    SimStoreBridge bridge;
    StoreBridge::install(&bridge);
    TapTap* tap = make_tap();
    eng::Task<> load = tap->load_sdk();
    tree.advance_time(0.3);
    ASSERT_TRUE(tap->sdk_loaded);
    // A stray "passed" or "logged in" from the plugin must not log anyone in.
    bridge.compliance_result.emit(500, "{}");
    bridge.login_succeeded.emit("intruder", "谁", "", "");
    EXPECT_FALSE(tap->logged_in);
    EXPECT_TRUE(tap->user_id.empty());

    // A download answer naming another file reads only our own.
    tap->logged_in = true;
    const std::string outside = dir + "/outside.json";
    ASSERT_TRUE(eng::files::write_atomic(outside, "{\"v\":1,\"hp\":3}"));
    bool loaded_ok = true;
    std::string message;
    tap->cloud_loaded.connect([&](bool ok, const std::string& m) {
        loaded_ok = ok;
        message = m;
    });
    bridge.has_cloud = false;
    bridge.cloud_downloaded.emit(outside);
    EXPECT_TRUE(message.empty()) << "not asked for: ignored";
    bridge.has_cloud = true;
    bridge.cloud_text = "";
    bridge.download_reply_path = outside;
    tap->pull_cloud_save();
    tree.step(0.016);
    EXPECT_FALSE(loaded_ok);
    EXPECT_EQ(message, "云端没有存档") << "our own (blank) download was read, not the other file";
}

TEST_F(TapTapTest, ScoreIsTheChapterIndexSentOnceEach) {
    TapTap* tap = make_tap();
    tap->logged_in = true;
    std::vector<std::string> sent;
    tap->score_submitted.connect([&](bool, const std::string& m) { sent.push_back(m); });
    gs->chapter = "title";
    tap->submit_chapter_score();
    EXPECT_TRUE(sent.empty()) << "the title scores 0";
    gs->chapter = "penalty";
    tap->submit_chapter_score();
    gs->chapter = "library";
    tap->submit_chapter_score();
    tap->submit_chapter_score();
    EXPECT_EQ(sent, (std::vector<std::string>{"章节进度已记录：1", "章节进度已记录：4"}));
}

TEST(TapTapCloud, OlderCloudCopyNeverReplacesANewerSave) {
    struct Case {
        const char* cloud;
        const char* local;
        bool older;
    };
    const Case cases[] = {
        {R"({"v":1,"timestamp":"2024-06-01T10:00:00"})", "2024-06-01T10:00:05", true},
        {R"({"v":1,"timestamp":"2024-06-01T10:00:05"})", "2024-06-01T10:00:05", false},
        {R"({"v":1,"timestamp":"2024-06-02T00:00:00"})", "2024-06-01T23:59:59", false},
        {R"({"v":1})", "2024-06-01T10:00:05", true},
        {R"({"v":1,"timestamp":"2024-06-01T10:00:00"})", "", false},
        {"not json", "2024-06-01T10:00:05", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TapTap::cloud_is_older(c.cloud, c.local), c.older) << c.cloud;
}
