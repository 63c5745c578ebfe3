#pragma once
// The store account's avatar picture for the title's profile header: held
// in memory once read, cached in the user folder as tap_avatar_<hash>.png
// (re-encoded as PNG whatever the server sent), downloaded otherwise. Only
// https addresses are fetched, one download at a time, with a time-out, a
// body of at most 2 MB and a picture of at most 2048 × 2048; a failed
// download waits before the same address is tried again (30 s, doubling up
// to 10 minutes, for the whole run). The address never reaches the log: it
// can carry the account's tokens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace eng {
class HttpRequest;
class Texture;
}  // namespace eng

class TapAvatar : public eng::Node {
public:
    static constexpr double TIMEOUT = 8.0;
    static constexpr int64_t MAX_BODY = 2 * 1024 * 1024;
    static constexpr int MAX_SIDE = 2048;
    static constexpr double RETRY_FIRST = 30.0;
    static constexpr double RETRY_MAX = 600.0;

    // How the HTTP request is made (a test installs a stand-in).
    inline static std::function<std::unique_ptr<eng::HttpRequest>()> make_request;

    TapAvatar();
    ~TapAvatar() override;

    // What the profile header should show after a call to load().
    enum class Show { Pixel, Remote, Unchanged };
    // Shows the avatar of `address` (blanks around it are trimmed).
    Show load(const std::string& address);

    // The held picture and the address it belongs to ("" when none).
    std::shared_ptr<eng::Texture> picture;
    std::string loaded_url;
    bool loading = false;
    // The download of the moment, made at the first download and kept.
    eng::HttpRequest* request() const { return _request; }

    // A download ended: true when its picture is now held.
    eng::Signal<bool> finished;

    // The cache file of an address: tap_avatar_<FNV-1a of the trimmed address>.png.
    static std::string cache_path(const std::string& address);
    static uint32_t address_hash(const std::string& trimmed);
    // Forgets every failed address (tests; a new run starts clean anyway).
    static void reset_backoff();

    void _on_request_done(int result, int status, const std::vector<std::string>& headers,
                          const std::vector<uint8_t>& body);

private:
    bool _backing_off(const std::string& address) const;
    void _failed(const std::string& address);

    eng::HttpRequest* _request = nullptr;
    std::string _requested;
};
