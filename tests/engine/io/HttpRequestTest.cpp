// The HTTP client: schemes it refuses before starting, a transfer on its
// worker thread reported on the main thread, the body limit and the busy
// rule. A local file stands in for a server (file:// runs the same client
// code without a network).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/HttpRequest.h"

namespace {

struct Done {
    bool called = false;
    int result = -1, status = -1;
    size_t bytes = 0;
};

// Steps the tree until the request has completed (at most a few seconds).
void wait_for(eng::SceneTree& tree, const Done& d) {
    for (int i = 0; i < 500 && !d.called; ++i) {
        tree.step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

TEST(HttpRequest, SchemesOutsideTheListAreRefusedBeforeStarting) {
    EXPECT_EQ(eng::HttpRequest::scheme_of("HTTPS://x.cn/a.png"), "https");
    EXPECT_EQ(eng::HttpRequest::scheme_of("x.cn/a.png"), "");
    EXPECT_EQ(eng::HttpRequest::scheme_of("://x"), "");
    eng::HttpRequest req;
    req.allowed_schemes = {"https"};
    EXPECT_EQ(req.request("http://example.com/a.png"), eng::HttpRequest::ERR_INVALID_URL);
    EXPECT_EQ(req.request("file:///etc/hostname"), eng::HttpRequest::ERR_INVALID_URL);
    EXPECT_EQ(req.request("  "), eng::HttpRequest::ERR_INVALID_URL);
    EXPECT_FALSE(req.busy());
}

TEST(HttpRequest, BodiesArriveOnTheMainThreadWithinTheirLimit) {
    const std::string path = std::filesystem::temp_directory_path().string() + "/sandtide-http-" +
                             std::to_string(::getpid()) + ".bin";
    ASSERT_TRUE(eng::files::write_atomic(path, std::string(3000, 'x')));
    eng::SceneTree tree;
    eng::HttpRequest* req = tree.root()->make_child<eng::HttpRequest>();
    req->allowed_schemes = {"file"};
    req->timeout = 5.0;
    Done d;
    req->request_completed.connect([&](int result, int status, const std::vector<std::string>&,
                                       const std::vector<uint8_t>& body) {
        d.called = true;
        d.result = result;
        d.status = status;
        d.bytes = body.size();
    });
    ASSERT_EQ(req->request("file://" + path), eng::HttpRequest::OK);
    EXPECT_TRUE(req->busy());
    EXPECT_EQ(req->request("file://" + path), eng::HttpRequest::ERR_BUSY);
    EXPECT_FALSE(d.called) << "never from inside request()";
    wait_for(tree, d);
    ASSERT_TRUE(d.called);
    EXPECT_EQ(d.result, eng::HttpRequest::RESULT_SUCCESS);
    EXPECT_EQ(d.bytes, 3000u);
    EXPECT_FALSE(req->busy());

    d = Done();
    req->body_size_limit = 2048;
    ASSERT_EQ(req->request("file://" + path), eng::HttpRequest::OK);
    wait_for(tree, d);
    ASSERT_TRUE(d.called);
    EXPECT_EQ(d.result, eng::HttpRequest::RESULT_BODY_SIZE_LIMIT_EXCEEDED);
    EXPECT_EQ(d.bytes, 0u) << "a refused body is not handed on";

    // Freed while a transfer may run: the worker is stopped and joined.
    req->request("file://" + path);
    req->queue_free();
    tree.step(1.0 / 60.0);
    std::filesystem::remove(path);
}
