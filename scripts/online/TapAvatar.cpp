#include "scripts/online/TapAvatar.h"

#include <algorithm>
#include <map>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/Files.h"
#include "engine/io/HttpRequest.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "engine/render/Texture.h"

namespace {

struct Backoff {
    int failures = 0;
    double retry_at = 0.0;  // seconds since start-up
};

// Failed addresses for the whole run, so a new title screen waits too.
std::map<std::string, Backoff>& backoff() {
    static std::map<std::string, Backoff> m;
    return m;
}

double now() { return double(eng::OS::ticks_msec()) / 1000.0; }

// Our own cache files are PNGs we wrote, at most 2048 × 2048, and only PNGs are read back.
constexpr int64_t MAX_CACHE_FILE = 32ll * 1024 * 1024;

}  // namespace

TapAvatar::TapAvatar() : eng::Node("TapAvatar") { set_process_mode(eng::ProcessMode::Always); }

TapAvatar::~TapAvatar() = default;

uint32_t TapAvatar::address_hash(const std::string& trimmed) {
    uint32_t h = 2166136261u;
    for (unsigned char c : trimmed) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string TapAvatar::cache_path(const std::string& address) {
    return eng::UserDir::path(eng::format("tap_avatar_%u.png", address_hash(eng::text::strip(address))));
}

void TapAvatar::reset_backoff() { backoff().clear(); }

bool TapAvatar::_backing_off(const std::string& address) const {
    auto it = backoff().find(address);
    return it != backoff().end() && now() < it->second.retry_at;
}

void TapAvatar::_failed(const std::string& address) {
    Backoff& b = backoff()[address];
    ++b.failures;
    const double wait = std::min(RETRY_MAX, RETRY_FIRST * double(1 << std::min(b.failures - 1, 10)));
    b.retry_at = now() + wait;
}

TapAvatar::Show TapAvatar::load(const std::string& raw) {
    const std::string address = eng::text::strip(raw);
    if (address.empty()) return Show::Pixel;
    if (address == loaded_url && picture) return Show::Remote;

    const std::string cached = cache_path(address);
    if (!cached.empty() && eng::files::exists(cached)) {
        std::vector<uint8_t> bytes;
        if (eng::files::read_bytes(cached, bytes, MAX_CACHE_FILE)) {
            // Only what we wrote is taken: a PNG. Anything else in its place
            // (whatever its name says) is never handed to a decoder.
            if (eng::Image::has_png_signature(bytes.data(), bytes.size())) {
                eng::Image img = eng::Image::load_from_memory(bytes.data(), bytes.size(), "avatar cache", MAX_SIDE);
                if (!img.empty() && img.width() > 0) {
                    picture = std::make_shared<eng::Texture>(std::move(img));
                    loaded_url = address;
                    return Show::Remote;
                }
            } else {
                eng::log_warn("[AVATAR] the cached avatar is not a PNG; it is not read");
            }
        }
        // An unreadable cache file is replaced by a new download.
    }
    if (loading) return Show::Unchanged;
    // Only the store's secure addresses are fetched; the address may carry
    // the account's tokens, so it is never written to the log.
    if (eng::HttpRequest::scheme_of(address) != "https") {
        eng::log_warn("[AVATAR] the avatar address is not https; not fetched");
        return Show::Pixel;
    }
    if (_backing_off(address)) return Show::Pixel;

    loading = true;
    if (!_request) {
        std::unique_ptr<eng::HttpRequest> req = make_request ? make_request() : std::make_unique<eng::HttpRequest>();
        req->timeout = TIMEOUT;
        req->body_size_limit = MAX_BODY;
        req->allowed_schemes = {"https"};
        _request = add_child(std::move(req));
        _request->request_completed.connect(
            this, [this](int result, int status, const std::vector<std::string>& headers,
                         const std::vector<uint8_t>& body) { _on_request_done(result, status, headers, body); });
    }
    _requested = address;
    const int err = _request->request(address);
    if (err != eng::HttpRequest::OK) {
        loading = false;
        _failed(address);
        eng::log_warn("[AVATAR] request failed %d", err);
        return Show::Pixel;
    }
    return Show::Unchanged;
}

void TapAvatar::_on_request_done(int result, int status, const std::vector<std::string>&,
                                 const std::vector<uint8_t>& body) {
    loading = false;
    const std::string address = _requested;
    const bool got = result == eng::HttpRequest::RESULT_SUCCESS && status >= 200 && status <= 299 && !body.empty() &&
                     int64_t(body.size()) <= MAX_BODY;
    eng::Image img;
    if (got) img = eng::Image::load_from_memory(body.data(), body.size(), "avatar download", MAX_SIDE);
    if (img.empty() || img.width() <= 0) {
        _failed(address);
        finished.emit(false);
        return;
    }
    backoff().erase(address);
    const std::string cached = cache_path(address);
    // A failed write goes unnoticed: the picture shows, the next run fetches again.
    if (!cached.empty()) img.save_png(cached);
    picture = std::make_shared<eng::Texture>(std::move(img));
    loaded_url = address;
    finished.emit(true);
}
