// The store avatar: what is shown for an address (nothing, the cache file,
// a download), what a download may be (https only, at most 2 MB, a picture
// at most 2048 × 2048), the wait after a failure, and a log that never
// carries the address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "engine/render/Texture.h"
#include "scripts/online/TapAvatar.h"
#include "tests/support/FakeHttpRequest.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TreeFixture.h"

namespace {

const char* URL = "https://img.tapimg.example/avatar/7f3a.png?token=secret";

class TapAvatarTest : public TreeFixture {
protected:
    void SetUp() override {
        set_up_tree("avatar");
        eng::Log::set_quiet(true);
        FakeHttpRequest::asked.clear();
        FakeHttpRequest::refuse_with = eng::HttpRequest::OK;
        TapAvatar::reset_backoff();
        TapAvatar::make_request = [] { return std::make_unique<FakeHttpRequest>(); };
        avatar = tree->root()->make_child<TapAvatar>();
        avatar->finished.connect([this](const bool& ok) { results.push_back(ok); });
    }
    void TearDown() override {
        TapAvatar::make_request = nullptr;
        eng::Log::set_quiet(false);
        TreeFixture::TearDown();
    }
    FakeHttpRequest* http() const { return static_cast<FakeHttpRequest*>(avatar->request()); }
    // A picture's bytes as a file would hold them.
    std::vector<uint8_t> png(int w, int h) {
        const std::string path = dir + "/made.png";
        EXPECT_TRUE(eng::Image(w, h, eng::Color(0.8f, 0.3f, 0.2f, 1)).save_png(path));
        std::string bytes;
        EXPECT_TRUE(eng::files::read_text(path, bytes, 64ll << 20));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    TapAvatar* avatar = nullptr;
    std::vector<bool> results;
};

}  // namespace

TEST_F(TapAvatarTest, AGoodPictureIsShownAndCachedUnderItsTrimmedAddress) {
    eng::LogCapture log;
    EXPECT_EQ(avatar->load(std::string("  ") + URL + "\n"), TapAvatar::Show::Unchanged);
    ASSERT_TRUE(http());
    EXPECT_EQ(FakeHttpRequest::asked, std::vector<std::string>{URL}) << "the trimmed address is requested";
    EXPECT_DOUBLE_EQ(http()->timeout, TapAvatar::TIMEOUT);
    EXPECT_EQ(avatar->load(URL), TapAvatar::Show::Unchanged) << "one download at a time";
    EXPECT_EQ(FakeHttpRequest::asked.size(), 1u);
    http()->answer_ok(png(64, 48));
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_TRUE(avatar->picture);
    EXPECT_EQ(avatar->picture->width(), 64);
    EXPECT_EQ(avatar->loaded_url, URL);
    const std::string cached = TapAvatar::cache_path(URL);
    EXPECT_EQ(cached, TapAvatar::cache_path(std::string(" ") + URL));
    EXPECT_EQ(eng::Image::load(cached).width(), 64) << "re-encoded as PNG";

    // Held in memory now; a new screen reads the cache file and asks nothing.
    EXPECT_EQ(avatar->load(URL), TapAvatar::Show::Remote);
    TapAvatar* next = tree->root()->make_child<TapAvatar>();
    EXPECT_EQ(next->load(URL), TapAvatar::Show::Remote);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 1u);
    EXPECT_FALSE(log.contains("img.tapimg.example")) << "the address never reaches the log";
    EXPECT_FALSE(log.contains("secret"));
}

// What is refused, and that nothing of it is cached or shown.
TEST_F(TapAvatarTest, BadAnswersShowThePixelPortrait) {
    struct Case {
        const char* name;
        int result, status;
        std::vector<uint8_t> body;
    };
    std::vector<uint8_t> big(3u * 1024 * 1024, 0x42);
    std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '!'};
    const Case cases[] = {
        {"3 MB body", eng::HttpRequest::RESULT_SUCCESS, 200, big},
        {"garbage bytes", eng::HttpRequest::RESULT_SUCCESS, 200, garbage},
        {"404", eng::HttpRequest::RESULT_SUCCESS, 404, png(8, 8)},
        {"empty body", eng::HttpRequest::RESULT_SUCCESS, 200, {}},
        {"timed out", eng::HttpRequest::RESULT_TIMEOUT, 0, {}},
        {"a picture over 2048 px", eng::HttpRequest::RESULT_SUCCESS, 200, png(2049, 4)},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string url = "https://img.example/" + std::to_string(n++) + ".png";
        results.clear();
        EXPECT_EQ(avatar->load(url), TapAvatar::Show::Unchanged) << c.name;
        http()->answer(c.result, c.status, c.body);
        EXPECT_EQ(results, std::vector<bool>{false}) << c.name;
        EXPECT_FALSE(avatar->loading) << c.name;
        EXPECT_NE(avatar->loaded_url, url) << c.name;
        EXPECT_FALSE(eng::files::exists(TapAvatar::cache_path(url))) << c.name;
    }
}

// The cache is ours and only ever a PNG: a file of another kind under its
// name (a JPEG, here one whose tables would overrun the decoder) is never
// decoded; the address is fetched again and the new PNG replaces it.
TEST_F(TapAvatarTest, OnlyAPngIsTakenFromTheCache) {
    const std::vector<uint8_t> jpg = fixtures::jpeg(eng::Image(16, 16, eng::Color(0.2f, 0.4f, 0.9f, 1)));
    for (const std::vector<uint8_t>& bytes : {jpg, fixtures::with_oversized_huffman_table(jpg)}) {
        TapAvatar::reset_backoff();
        const std::string cached = TapAvatar::cache_path(URL);
        ASSERT_TRUE(eng::files::write_atomic(cached, std::string(bytes.begin(), bytes.end())));
        TapAvatar* fresh = tree->root()->make_child<TapAvatar>();
        eng::LogCapture log;
        EXPECT_EQ(fresh->load(URL), TapAvatar::Show::Unchanged);
        EXPECT_FALSE(fresh->picture);
        EXPECT_EQ(log.count_containing("not a PNG"), 1);
        auto* request = static_cast<FakeHttpRequest*>(fresh->request());
        ASSERT_TRUE(request);
        request->answer_ok(png(16, 16));
        ASSERT_TRUE(fresh->picture);
        std::vector<uint8_t> now;
        ASSERT_TRUE(eng::files::read_bytes(cached, now));
        EXPECT_TRUE(eng::Image::has_png_signature(now.data(), now.size()));
        fresh->queue_free();
        frames(1);
    }
}

TEST_F(TapAvatarTest, OnlyHttpsIsFetched) {
    for (const char* url : {"http://img.example/a.png", "file:///etc/passwd", "ftp://img.example/a.png", "img.example/a"}) {
        EXPECT_EQ(avatar->load(url), TapAvatar::Show::Pixel) << url;
    }
    EXPECT_TRUE(FakeHttpRequest::asked.empty());
    EXPECT_EQ(avatar->load(""), TapAvatar::Show::Pixel);
    EXPECT_EQ(avatar->load("   "), TapAvatar::Show::Pixel);
    EXPECT_FALSE(avatar->request()) << "no address, no request made";
}

// A failed address waits 30 s, then twice as long after each failure; a
// success ends the wait. A corrupt cache file is replaced by a new download.
TEST_F(TapAvatarTest, FailuresWaitBeforeTheNextTry) {
    avatar->load(URL);
    http()->answer(eng::HttpRequest::RESULT_CANT_CONNECT, 0, {});
    EXPECT_EQ(avatar->load(URL), TapAvatar::Show::Pixel);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 1u);
    clock_jump(29000);
    EXPECT_EQ(avatar->load(URL), TapAvatar::Show::Pixel);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 1u);
    clock_jump(2000);
    avatar->load(URL);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 2u) << "tried again after 30 s";
    http()->answer(eng::HttpRequest::RESULT_SUCCESS, 500, {});
    clock_jump(31000);
    avatar->load(URL);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 2u) << "the second failure waits 60 s";
    clock_jump(30000);
    avatar->load(URL);
    EXPECT_EQ(FakeHttpRequest::asked.size(), 3u);

    // A request that cannot start: logged by its error number only.
    const std::string other = "https://img.example/b.png";
    http()->answer_ok(png(4, 4));
    FakeHttpRequest::refuse_with = eng::HttpRequest::ERR_CANT_START;
    eng::LogCapture log;
    EXPECT_EQ(avatar->load(other), TapAvatar::Show::Pixel);
    EXPECT_TRUE(log.contains("[AVATAR] request failed 3"));
    EXPECT_FALSE(log.contains("img.example"));
    FakeHttpRequest::refuse_with = eng::HttpRequest::OK;

    const std::string third = "https://img.example/c.png";
    ASSERT_TRUE(eng::files::write_atomic(TapAvatar::cache_path(third), "broken"));
    EXPECT_EQ(avatar->load(third), TapAvatar::Show::Unchanged) << "an unreadable cache file is fetched again";
    http()->answer_ok(png(16, 16));
    EXPECT_EQ(eng::Image::load(TapAvatar::cache_path(third)).width(), 16);
}
