#pragma once
// One HTTP GET at a time, done by libcurl on a worker thread of its own and
// reported on the main thread: the node checks the worker every frame (it
// runs while the tree is paused too) and emits request_completed there. A
// node freed while its request runs stops the transfer and waits for it.
//
// The request can be limited to some URL schemes (redirects included), to a
// largest body and to a time for the whole transfer. request() is virtual so
// a test can stand in its own answers without a network.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace eng {

class HttpRequest : public Node {
public:
    // What request() answers.
    enum Error { OK = 0, ERR_BUSY = 1, ERR_INVALID_URL = 2, ERR_CANT_START = 3 };
    // The result passed with request_completed.
    enum Result {
        RESULT_SUCCESS = 0,
        RESULT_CANT_CONNECT = 1,
        RESULT_CANT_RESOLVE = 2,
        RESULT_BODY_SIZE_LIMIT_EXCEEDED = 3,
        RESULT_TIMEOUT = 4,
        RESULT_REQUEST_FAILED = 5,
        RESULT_CANCELLED = 6,
    };

    explicit HttpRequest(std::string name = "HttpRequest");
    ~HttpRequest() override;

    // Seconds for the whole transfer; 0 waits for ever.
    double timeout = 0.0;
    // Bytes; a longer body ends the transfer with RESULT_BODY_SIZE_LIMIT_EXCEEDED. -1: no limit.
    int64_t body_size_limit = -1;
    // Lower-case schemes the URL and every redirect may use; empty: http and https.
    std::vector<std::string> allowed_schemes;
    bool follow_redirects = true;

    // Starts a GET with no headers of its own. OK, or why it did not start.
    virtual int request(const std::string& url);
    bool busy() const { return _busy; }
    // Stops a running transfer; it completes with RESULT_CANCELLED.
    void cancel_request();

    // result, HTTP status code, response headers, body
    Signal<int, int, std::vector<std::string>, std::vector<uint8_t>> request_completed;

    // The worker's state, shared with its thread.
    struct Transfer;

    void process(double dt) override;

    // The scheme of a URL, lower-cased ("" when it has none).
    static std::string scheme_of(const std::string& url);

protected:
    // Ends the current request on the main thread (stand-ins call this).
    void _complete(int result, int status, std::vector<std::string> headers, std::vector<uint8_t> body);
    bool _busy = false;

private:
    void _join();
    std::shared_ptr<Transfer> _transfer;
    std::thread _worker;
};

}  // namespace eng
