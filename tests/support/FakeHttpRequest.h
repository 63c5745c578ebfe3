#pragma once
// An HTTP request that never touches the network: it records what was asked
// and completes when the test says how the server answered.
#include <string>
#include <vector>

#include "engine/io/HttpRequest.h"

class FakeHttpRequest : public eng::HttpRequest {
public:
    // Every address asked for, in order (also the refused ones).
    inline static std::vector<std::string> asked;
    // request() refuses with this error when it is not OK.
    inline static int refuse_with = OK;

    int request(const std::string& url) override {
        asked.push_back(url);
        if (refuse_with != OK) return refuse_with;
        if (_busy) return ERR_BUSY;
        _busy = true;
        return OK;
    }
    // The server's answer to the running request.
    void answer(int result, int status, std::vector<uint8_t> body) { _complete(result, status, {}, std::move(body)); }
    void answer_ok(std::vector<uint8_t> body) { answer(RESULT_SUCCESS, 200, std::move(body)); }
};
