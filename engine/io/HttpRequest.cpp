/*
 * Runs a single GET through libcurl without stalling the caller. request() checks the scheme,
 * copies the settings into a Transfer and hands it to a new thread, where run() performs the
 * transfer while callbacks gather headers and body. process() looks for the done flag, joins the
 * thread and passes the outcome to _complete(), which emits the signal. The two threads share only
 * the Transfer, and its plain fields change hands through the order of thread start, done and
 * join.
 */
#include "engine/io/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {

struct HttpRequest::Transfer {
    // Set before the worker starts, read only by it.
    std::string url;
    double timeout = 0.0;
    int64_t limit = -1;
    std::string schemes;  // "https" or "http,https"
    bool follow = true;
    // Written by the worker, read by the main thread once `done` is set.
    int result = RESULT_REQUEST_FAILED;
    int status = 0;
    std::vector<std::string> headers;
    std::vector<uint8_t> body;
    bool over_limit = false;
    // Set last by the worker: storing it publishes the plain fields above, so nothing may be
    // written to them afterwards.
    std::atomic<bool> done{false};
    std::atomic<bool> abort{false};
};

namespace {

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    const size_t bytes = size * n;
    // With a limit of 10 and 8 bytes held, a chunk of 4 makes 12 and is refused whole. The flag
    // lets run() tell this from other write errors.
    if (t->limit >= 0 && int64_t(t->body.size() + bytes) > t->limit) {
        t->over_limit = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.insert(t->body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + bytes);
    return bytes;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    std::string line(data, size * n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // A redirect starts a new response: keep only the last one's headers.
    if (line.rfind("HTTP/", 0) == 0) t->headers.clear();
    else if (!line.empty()) t->headers.push_back(line);
    // Any other count would make libcurl fail the transfer.
    return size * n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HttpRequest::Transfer*>(user)->abort.load() ? 1 : 0;
}

// Holds its own reference to the Transfer, so the raw pointers given to libcurl stay valid until
// it returns.
void run(std::shared_ptr<HttpRequest::Transfer> t) {
    CURL* c = curl_easy_init();
    if (!c) {
        t->result = HttpRequest::RESULT_REQUEST_FAILED;
        t->done = true;
        return;
    }
    curl_easy_setopt(c, CURLOPT_URL, t->url.c_str());
    // Keeps libcurl from using signals for timeouts, which are unsafe with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, t->schemes.c_str());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, t->schemes.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, t->follow ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    if (t->timeout > 0.0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(t->timeout * 1000.0));
    // Stops early when the server announces too large a size; on_body catches bodies whose size
    // was not announced.
    if (t->limit >= 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->limit));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, t.get());
    // Without this libcurl never calls on_progress, and abort would go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, t.get());
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    t->status = int(status);
    switch (rc) {
        // An HTTP error such as 404 also lands here, since only the transfer is judged; listeners
        // must look at the status too.
        case CURLE_OK: t->result = HttpRequest::RESULT_SUCCESS; break;
        case CURLE_COULDNT_CONNECT: t->result = HttpRequest::RESULT_CANT_CONNECT; break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: t->result = HttpRequest::RESULT_CANT_RESOLVE; break;
        case CURLE_FILESIZE_EXCEEDED: t->result = HttpRequest::RESULT_BODY_SIZE_LIMIT_EXCEEDED; break;
        case CURLE_WRITE_ERROR:
            t->result = t->over_limit ? HttpRequest::RESULT_BODY_SIZE_LIMIT_EXCEEDED : HttpRequest::RESULT_REQUEST_FAILED;
            break;
        case CURLE_OPERATION_TIMEDOUT: t->result = HttpRequest::RESULT_TIMEOUT; break;
        case CURLE_ABORTED_BY_CALLBACK: t->result = HttpRequest::RESULT_CANCELLED; break;
        default: t->result = HttpRequest::RESULT_REQUEST_FAILED; break;
    }
    // A failed transfer hands over no partial body, though its status and headers are kept.
    if (t->result != HttpRequest::RESULT_SUCCESS) t->body.clear();
    t->done = true;
}

}  // namespace

HttpRequest::HttpRequest(std::string name) : Node(std::move(name)) { set_process_mode(ProcessMode::Always); }

HttpRequest::~HttpRequest() {
    // Must come before the join, which would otherwise last as long as the transfer. No signal is
    // emitted on this path.
    if (_transfer) _transfer->abort = true;
    _join();
}

std::string HttpRequest::scheme_of(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return std::string();
    std::string s = url.substr(0, colon);
    for (char ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.') return std::string();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    return s;
}

int HttpRequest::request(const std::string& url) {
    if (_busy) return ERR_BUSY;
    const std::string scheme = scheme_of(url);
    const std::vector<std::string> allowed =
        allowed_schemes.empty() ? std::vector<std::string>{"http", "https"} : allowed_schemes;
    if (scheme.empty() || std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) return ERR_INVALID_URL;
    global_init();
    auto t = std::make_shared<Transfer>();
    t->url = url;
    t->timeout = timeout;
    t->limit = body_size_limit;
    t->follow = follow_redirects;
    for (const std::string& s : allowed) t->schemes += (t->schemes.empty() ? "" : ",") + s;
    // Assigning to a std::thread that is still joinable would terminate the program.
    _join();
    _transfer = t;
    _busy = true;
    try {
        _worker = std::thread(run, t);
    } catch (...) {
        _transfer.reset();
        _busy = false;
        return ERR_CANT_START;
    }
    return OK;
}

// Only raises a flag: the node stays busy until process() sees the worker finish, and a transfer
// already finished keeps its result.
void HttpRequest::cancel_request() {
    if (_transfer) _transfer->abort = true;
}

void HttpRequest::_join() {
    if (_worker.joinable()) _worker.join();
}

void HttpRequest::process(double) {
    if (!_transfer || !_transfer->done.load()) return;
    _join();
    // Emptied before the signal goes out, and _busy is cleared first as well, so a listener can
    // start the next request from its handler.
    std::shared_ptr<Transfer> t = std::move(_transfer);
    _complete(t->result, t->status, std::move(t->headers), std::move(t->body));
}

void HttpRequest::_complete(int result, int status, std::vector<std::string> headers, std::vector<uint8_t> body) {
    _busy = false;
    request_completed.emit(result, status, headers, body);
}

}  // namespace eng
