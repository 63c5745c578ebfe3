// The store account: the simulated desktop login, the remembered login and
// what may vouch for it, the real-name codes, the cloud push limit and the
// mirror file, the leaderboard and the plugin answers it must not trust
// blindly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/Notices.h"
#include "tests/support/TreeFixture.h"

namespace {

const eng::Color CYAN(0.557f, 0.827f, 0.788f, 1.0f);
const char* REMEMBERED = "[account]\nlogged_in=true\nnickname=\"阿亮\"\nuser_id=\"u1\"\nis_adult=false\n";

class TapTapTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("taptap");
        eng::Log::set_quiet(true);
        gs = tree->root()->make_child<GameState>();
        gs->notify_requested.connect([this](const std::string& t, eng::Color c) {
            toasts.push_back(t);
            toast_colors.push_back(c);
        });
    }
    void TearDown() override {
        StoreBridge::install(nullptr);
        eng::Log::set_quiet(false);
        TreeFixture::TearDown();
    }
    TapTap* make_tap() {
        TapTap* t = tree->root()->make_child<TapTap>();
        t->status.connect([this](const std::string& s) { statuses.push_back(s); });
        t->login_finished.connect([this](bool ok, const std::string&, const std::string& e) {
            finished.push_back(ok ? "ok" : e);
        });
        t->cloud_loaded.connect([this](bool ok, const std::string& m) { loads.push_back((ok ? "ok:" : "no:") + m); });
        return t;
    }
    void write_account(const std::string& text) {
        ASSERT_TRUE(eng::files::write_atomic(eng::UserDir::path(TapTap::ACCOUNT_FILE), text));
    }
    bool account_file() const { return eng::files::exists(eng::UserDir::path(TapTap::ACCOUNT_FILE)); }
    std::string mirror() const { return eng::UserDir::path(TapTap::CLOUD_MIRROR_FILE); }
    // A finished run of the given cloud text through the mirror pull.
    std::vector<std::string> pull_mirror(TapTap* tap, const std::string& text) {
        loads.clear();
        EXPECT_TRUE(eng::files::write_atomic(mirror(), text));
        tap->pull_cloud_save();
        return loads;
    }

    GameState* gs = nullptr;
    std::vector<std::string> toasts;
    std::vector<eng::Color> toast_colors;
    std::vector<std::string> statuses;
    std::vector<std::string> finished;
    std::vector<std::string> loads;
};

}  // namespace

TEST_F(TapTapTest, SimulatedFirstLoginTakesItsTimeAndIsRemembered) {
    TapTap* tap = make_tap();
    eng::Task<> t = tap->login();
    eng::Task<> second = tap->login();
    EXPECT_TRUE(second.done()) << "a second login while one runs returns at once";
    seconds(1.0);
    EXPECT_FALSE(tap->sdk_loaded);
    seconds(0.15);
    EXPECT_TRUE(tap->sdk_loaded);
    EXPECT_TRUE(tap->simulated);
    seconds(2.1);
    EXPECT_FALSE(tap->logged_in) << "1.1 + 1.0 + 0.9 + 0.35 s in all";
    seconds(0.2);
    ASSERT_TRUE(t.done());
    EXPECT_TRUE(tap->logged_in);
    EXPECT_EQ(tap->user_id, "tap_1024_713");
    EXPECT_EQ(finished, std::vector<std::string>{"ok"});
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
    EXPECT_FALSE(account_file());
    EXPECT_EQ(gs->player_name, TapTap::SIM_NICKNAME) << "a logout keeps the name";
}

// Every answer of the store's real-name step, through a plugin login.
TEST_F(TapTapTest, RealNameCodesDecideTheLogin) {
    struct Case {
        int code;
        const char* status;
        const char* error;  // nullptr: the login completes
        bool names_kept;  // and account.cfg with them
    };
    const Case cases[] = {
        {500, "登录成功", nullptr, true},
        {1000, "已退出实名认证", "已退出实名认证", false},
        {1001, "已退出实名认证", "已退出实名认证", false},
        {1030, "当前时段限制登录，请稍后再试", "当前时段限制登录", true},
        {1050, "今日游戏时长已达上限", "今日游戏时长已达上限", true},
        {1100, "年龄限制，无法进入游戏", "年龄限制", true},
        {1200, "实名认证配置或网络异常，请重试", "实名认证异常，请重试", true},
        {9002, "已关闭实名窗口，可重新登录", "已关闭实名窗口", true},
        {4242, "实名认证未通过（4242）", "实名认证未通过（4242）", true},
    };
    for (const Case& c : cases) {
        SimStoreBridge bridge;
        bridge.compliance_code = c.code;
        StoreBridge::install(&bridge);
        // A remembered login from an earlier run: only leaving the real-name
        // step forgets it; after the other refusals it stays for the next start.
        write_account("[account]\nlogged_in=false\nnickname=\"旧\"\nuser_id=\"old\"\n");
        gs->login_done = false;
        statuses.clear();
        finished.clear();
        TapTap* tap = make_tap();
        eng::Task<> t = tap->login();
        seconds(0.5);
        ASSERT_TRUE(t.done()) << c.code;
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), c.status), statuses.end()) << c.code;
        ASSERT_EQ(finished.size(), 1u) << c.code;
        EXPECT_EQ(finished[0], c.error ? c.error : "ok") << c.code;
        EXPECT_EQ(tap->logged_in, c.error == nullptr) << c.code;
        EXPECT_EQ(gs->login_done, c.error == nullptr) << c.code;
        EXPECT_EQ(account_file(), c.names_kept) << c.code;
        EXPECT_EQ(!tap->user_id.empty(), c.names_kept) << c.code;
        EXPECT_FALSE(tap->login_busy()) << c.code;
        tap->queue_free();
        frames(1);
        StoreBridge::install(nullptr);
    }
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
        eng::LogCapture log;
        TapTap* tap = make_tap();
        EXPECT_EQ(tap->logged_in, c.restored) << c.text;
        EXPECT_EQ(gs->login_done, c.restored) << c.text;
        if (c.restored) {
            EXPECT_EQ(gs->player_name, "阿亮");
            // The desktop takes the file at its word, and says so; the log
            // never carries the whole name.
            EXPECT_TRUE(log.contains("本地模拟，未经 TapTap 校验"));
            EXPECT_FALSE(log.contains("阿亮"));
        }
        tap->queue_free();
        frames(1);
    }
}

// With the store plugin present a hand-written account.cfg proves nothing:
// the login counts once the store has confirmed the account and passed the
// real-name step.
TEST_F(TapTapTest, RememberedLoginCountsOnlyOnceThePluginConfirmsIt) {
    struct Case {
        const char* name;
        bool account_valid;
        int code;
        bool offers_account, offers_compliance;
        bool logged_in;
        const char* finished;  // what login_finished said, "" when it said nothing
        bool file_kept;
    };
    const Case cases[] = {
        {"valid", true, 500, true, true, true, "ok", true},
        {"invalid", false, 500, true, true, false, "登录已失效，请重新登录", false},
        {"refused", true, 1050, true, true, false, "今日游戏时长已达上限", true},
        {"left the real-name step", true, 1000, true, true, false, "已退出实名认证", false},
        {"no real-name step", true, 500, true, false, true, "ok", true},
        {"nothing to check with", true, 500, false, false, false, "", true},
    };
    for (const Case& c : cases) {
        SimStoreBridge bridge;
        bridge.account_valid = c.account_valid;
        bridge.compliance_code = c.code;
        if (!c.offers_account) bridge.offered.erase(StoreOp::CurrentAccount);
        if (!c.offers_compliance) bridge.offered.erase(StoreOp::StartCompliance);
        StoreBridge::install(&bridge);
        write_account(REMEMBERED);
        gs->login_done = false;
        gs->player_name = "小龙";
        finished.clear();
        TapTap* tap = make_tap();
        EXPECT_FALSE(tap->logged_in) << c.name << ": not before the store answered";
        EXPECT_FALSE(gs->login_done) << c.name;
        EXPECT_EQ(gs->player_name, "小龙") << c.name;
        seconds(0.5);
        EXPECT_EQ(tap->logged_in, c.logged_in) << c.name;
        EXPECT_EQ(gs->login_done, c.logged_in) << c.name;
        EXPECT_EQ(finished, c.finished[0] ? std::vector<std::string>{c.finished} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(account_file(), c.file_kept) << c.name;
        if (c.logged_in) {
            EXPECT_TRUE(tap->is_adult) << c.name << ": the store's word, not the file's is_adult=false";
            EXPECT_EQ(gs->player_name, "砂潮旅人XL") << c.name;
        }
        EXPECT_FALSE(tap->resuming()) << c.name;
        tap->queue_free();
        frames(1);
        StoreBridge::install(nullptr);
    }
}

// A login pressed while the remembered login is checked waits for that check.
TEST_F(TapTapTest, LoginDuringTheResumeWaitsForIt) {
    SimStoreBridge bridge;
    bridge.delay = 0.4;
    StoreBridge::install(&bridge);
    write_account(REMEMBERED);
    TapTap* tap = make_tap();
    frames(2);
    ASSERT_TRUE(tap->resuming());
    eng::Task<> t = tap->login();
    EXPECT_FALSE(t.done());
    seconds(2.0);
    ASSERT_TRUE(t.done());
    EXPECT_TRUE(tap->logged_in);
    EXPECT_EQ(std::count(bridge.calls.begin(), bridge.calls.end(), "login"), 0) << "no second store login";
}

// Waits end on the faked clock: a plugin that never answers its start-up
// times out after 20 s, a failure it reports ends the wait at once, and a
// login nobody answers ends after 180 s.
TEST_F(TapTapTest, WaitsEndOnTime) {
    SimStoreBridge bridge;
    StoreBridge::install(&bridge);
    bridge.answer_init = false;
    bridge.offered.erase(StoreOp::IsInitialized);
    TapTap* tap = make_tap();
    eng::Task<> silent = tap->load_sdk();
    seconds(19.8);
    EXPECT_FALSE(silent.done());
    seconds(0.4);
    ASSERT_TRUE(silent.done());
    EXPECT_FALSE(tap->sdk_loaded);
    EXPECT_EQ(tap->last_error, "TapTap SDK 初始化超时（无回调）");

    bridge.answer_init = true;
    bridge.init_ok = false;
    bridge.init_message = "client id 无效";
    eng::Task<> failing = tap->load_sdk();
    seconds(0.25);
    ASSERT_TRUE(failing.done()) << "a reported failure does not wait out the 20 s";
    EXPECT_FALSE(tap->sdk_loaded);
    EXPECT_EQ(tap->last_error, "TapTap SDK 初始化超时：client id 无效");

    bridge.init_ok = true;
    bridge.login_answer = SimStoreBridge::LoginAnswer::Silent;
    eng::Task<> login = tap->login();
    seconds(1.0);
    ASSERT_TRUE(tap->sdk_loaded) << "the next load tries again";
    seconds(178.0);
    EXPECT_FALSE(login.done());
    seconds(1.5);
    ASSERT_TRUE(login.done());
    EXPECT_EQ(finished, std::vector<std::string>{"登录超时"});
    EXPECT_FALSE(tap->login_busy());
}

TEST_F(TapTapTest, LeaderboardWithoutPluginToastsWhereToFindIt) {
    TapTap* tap = make_tap();
    tap->open_leaderboard();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "排行榜需在 TapTap 客户端内查看");
    EXPECT_EQ(toast_colors[0], CYAN);
}

TEST_F(TapTapTest, WithoutGameStateTheToastGoesToTheNewestNoticeBoard) {
    struct Board : Notices {
        std::vector<std::string> lines;
        void notify(std::string text, eng::Color color) override {
            EXPECT_EQ(color, CYAN);
            lines.push_back(text);
        }
    };
    TapTap* tap = make_tap();
    tree->root()->remove_child(gs);
    gs = nullptr;
    tap->open_leaderboard();  // nowhere to show it: only logged
    Board older;
    {
        Board newer;
        tap->open_leaderboard();
        EXPECT_EQ(newer.lines, std::vector<std::string>{"排行榜需在 TapTap 客户端内查看"});
    }
    tap->open_leaderboard();
    EXPECT_EQ(older.lines.size(), 1u) << "the board before comes back";
    EXPECT_TRUE(toasts.empty());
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
        frames(1);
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
    clock_jump(10000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 1) << "10 s later: dropped";
    clock_jump(14000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 1) << "24 s after the push: still dropped, and nothing makes up for it";
    clock_jump(6000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 2) << "30 s after the first";

    tap->logged_in = false;
    clock_jump(60000);
    gs->game_saved.emit();
    EXPECT_EQ(pushes, 2) << "no push without a login";
}

// The mirror stands for the cloud on a desktop: what a push writes, a login
// pulls back; blank and foreign texts change nothing; a mirror that cannot
// be written says so.
TEST_F(TapTapTest, MirrorFileRoundTrip) {
    TapTap* tap = make_tap();
    tap->logged_in = true;
    gs->chapter = "library";
    gs->add_rule("prologue_notice");
    gs->hp = 64;
    std::vector<std::string> saved;
    tap->cloud_saved.connect([&](bool ok, const std::string& m) { saved.push_back((ok ? "ok:" : "no:") + m); });
    gs->game_saved.emit();
    ASSERT_EQ(saved, std::vector<std::string>{"ok:本地模拟云存档已更新"});
    std::string pushed;
    ASSERT_TRUE(eng::files::read_text(mirror(), pushed));

    gs->reset_new_game();
    gs->chapter = "title";
    EXPECT_EQ(pull_mirror(tap, pushed), std::vector<std::string>{"ok:云存档已恢复"});
    EXPECT_EQ(gs->chapter, "library");
    EXPECT_EQ(gs->hp, 64);
    EXPECT_TRUE(gs->has_rule("prologue_notice"));
    EXPECT_EQ(gs->peek_save_chapter(), "library") << "the save file is written from it";

    gs->hp = 10;
    EXPECT_EQ(pull_mirror(tap, "  \n\t"), std::vector<std::string>{"no:云端没有存档"});
    EXPECT_EQ(pull_mirror(tap, "[1, 2, 3]"), std::vector<std::string>{"no:云端存档版本不兼容"});
    EXPECT_EQ(gs->hp, 10) << "refused texts change nothing";

    // A folder where the mirror file should be: it cannot be written.
    std::filesystem::remove(mirror());
    std::filesystem::create_directories(mirror());
    clock_jump(30000);
    gs->game_saved.emit();
    EXPECT_EQ(saved.back(), "no:本地模拟云存档写入失败");
}

// A pull never writes an older cloud copy over a newer save on this machine,
// nor brings back a save the player cleared.
TEST_F(TapTapTest, OlderCloudCopiesStayOut) {
    TapTap* tap = make_tap();
    tap->logged_in = true;
    eng::OS::set_fake_local_datetime({2024, 6, 1, 10, 0, 0});
    gs->chapter = "highway";
    const std::string old_copy = gs->to_save_json();
    eng::OS::set_fake_local_datetime({2024, 6, 1, 10, 5, 0});
    gs->chapter = "werewolf";
    gs->save_game();
    EXPECT_EQ(pull_mirror(tap, old_copy), std::vector<std::string>{"no:本地存档较新，已保留本地进度"});
    EXPECT_EQ(gs->chapter, "werewolf");
    EXPECT_EQ(gs->peek_save_chapter(), "werewolf");

    // Cleared after that copy was made: with no save left it still stays out.
    gs->endings.set("dark", true);
    eng::OS::set_fake_local_datetime({2024, 6, 1, 10, 6, 0});
    gs->clear_progress();
    tap->delete_simulated_cloud();
    EXPECT_FALSE(eng::files::exists(mirror()));
    EXPECT_EQ(pull_mirror(tap, old_copy), std::vector<std::string>{"no:存档已清空，云端旧存档不再恢复"});
    EXPECT_FALSE(gs->has_save());
    EXPECT_TRUE(gs->endings.empty());
    eng::OS::clear_fake_local_datetime();
}

TEST(TapTapCloud, WhichCopyIsNewer) {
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
    // A clear marks the moment; only copies written after it return.
    EXPECT_FALSE(TapTap::cloud_predates_clear(R"({"timestamp":"2024-06-01T10:00:00"})", ""));
    EXPECT_TRUE(TapTap::cloud_predates_clear(R"({"timestamp":"2024-06-01T10:00:00"})", "2024-06-01T10:00:00"));
    EXPECT_FALSE(TapTap::cloud_predates_clear(R"({"timestamp":"2024-06-01T10:00:01"})", "2024-06-01T10:00:00"));
    EXPECT_TRUE(TapTap::cloud_predates_clear(R"({"v":1})", "2024-06-01T10:00:00"));
}

TEST_F(TapTapTest, PluginAnswersNobodyAskedForAreIgnored) {
    SimStoreBridge bridge;
    StoreBridge::install(&bridge);
    TapTap* tap = make_tap();
    eng::Task<> load = tap->load_sdk();
    seconds(0.3);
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
    frames(1);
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

// On the plugin: a score already on its way is not sent again, the answer
// records the score that was sent (not the chapter reached meanwhile), and
// a refused score goes out again at the next occasion. Play reports its
// progress through saves and the story director's chapters.
TEST_F(TapTapTest, StoreScoresFollowPlay) {
    SimStoreBridge bridge;
    StoreBridge::install(&bridge);
    StoryDirector* story = tree->root()->make_child<StoryDirector>();
    TapTap* tap = make_tap();
    tap->logged_in = true;
    gs->chapter = "dormhall";
    gs->save_game();
    tap->submit_chapter_score();
    EXPECT_EQ(std::count(bridge.calls.begin(), bridge.calls.end(), "submitLeaderboardScore"), 1);
    gs->chapter = "classroom";  // reached before the answer came
    frames(1);
    EXPECT_EQ(bridge.scores, std::vector<int>{2});
    EXPECT_EQ(tap->last_score_sent(), 2);

    bridge.score_ok = false;
    tap->submit_chapter_score();
    frames(1);
    EXPECT_EQ(tap->last_score_sent(), 2) << "refused";
    bridge.score_ok = true;
    story->set_chapter("library");
    gs->chapter = "library";  // the level sets the game's chapter in the same frame
    frames(2);
    EXPECT_EQ(bridge.scores, (std::vector<int>{2, 4}));
    EXPECT_EQ(tap->last_score_sent(), 4);
}

TEST(TapTapLog, NamesAreShortenedForTheLog) {
    EXPECT_EQ(TapTap::log_name("砂潮旅人XL"), "砂…（6 字）");
    EXPECT_EQ(TapTap::log_name(""), "（空）");
}
