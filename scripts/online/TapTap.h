#pragma once
// The player's store-service account: loading the store plugin (or, on a
// desktop without it, a simulated account), the login with the store's
// real-name and anti-addiction step, the remembered login in account.cfg,
// the cloud copy of the save and the chapter leaderboard. A global service
// that keeps running while the game is paused.
#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "engine/io/Json.h"

class StoreBridge;

class TapTap : public eng::Node, public eng::Service<TapTap> {
public:
    TapTap();
    ~TapTap() override;

    // --- settings of the build --------------------------------------------------------
    // Handed to the plugin's initialize and leaderboard calls. The release
    // packaging fills them; a desktop build runs simulated and needs none.
    inline static std::string client_id;
    inline static std::string client_token;
    inline static std::string leaderboard_id;

    static constexpr const char* ACCOUNT_FILE = "account.cfg";
    static constexpr eng::ReadLimits ACCOUNT_LIMITS{16 * 1024, 256, eng::Json::MAX_DEPTH};
    static constexpr const char* CLOUD_KEY = "shachao_save";
    static constexpr double CLOUD_MIN_INTERVAL = 25.0;
    static constexpr const char* CLOUD_TITLE = "砂潮边境存档";
    static constexpr const char* CLOUD_UPLOAD_FILE = "tap_cloud_save.json";
    static constexpr const char* CLOUD_DOWNLOAD_FILE = "tap_cloud_download.json";
    static constexpr const char* CLOUD_MIRROR_FILE = "cloud_mirror.json";
    // The simulated account's fixed identity.
    static constexpr const char* SIM_NICKNAME = "砂潮旅人XL";
    static constexpr const char* SIM_USER_ID = "tap_1024_713";

    // --- account --------------------------------------------------------------------
    bool sdk_loaded = false;
    bool logged_in = false;
    std::string nickname;
    std::string user_id;
    std::string avatar_url;
    bool is_adult = true;
    bool simulated = true;
    std::string last_error;

    bool is_native_available() const;
    bool login_busy() const { return _busy; }
    // A remembered login is being checked with the store right now.
    bool resuming() const { return _resuming; }

    // Makes the plugin or the simulated account ready.
    eng::Task<> load_sdk();
    // One login; a second call while one runs returns at once.
    eng::Task<> login();
    void logout();

    // --- cloud save and leaderboard ----------------------------------------------------------
    // Pushes the save's cloud text, at most once in CLOUD_MIN_INTERVAL seconds
    // unless forced; a save that comes sooner is not pushed, now or later.
    void cloud_save_now(bool force = false);
    void pull_cloud_save();
    void submit_chapter_score();
    // The store's leaderboard screen, or a toast saying where to find it.
    void open_leaderboard();
    // Forgets the desktop's stand-in cloud copy (the mirror file), so a
    // cleared save is not pulled back at the next login.
    void delete_simulated_cloud();
    // The privacy page in the system's browser (its address a setting).
    // The release packaging sets the publisher's address; the default names no real site.
    inline static std::string privacy_url = "https://www.sandtide.example/game/qv/xy.php";
    void open_privacy_page() const;
    // The age-rating caption of the store page.
    static std::string age_rating_text() { return "16+ 适龄提示"; }

    // --- signals ------------------------------------------------------------------------
    eng::Signal<std::string> status;
    eng::Signal<bool, std::string, std::string> login_finished;  // success, nickname, error
    eng::Signal<> sdk_ready;
    eng::Signal<bool, bool> compliance_finished;                // passed, adult
    eng::Signal<bool, std::string> cloud_saved;
    eng::Signal<bool, std::string> cloud_loaded;
    eng::Signal<bool, std::string> score_submitted;

    void ready() override;

    // Seconds since the program started, on the clock the push limit uses.
    static double now_seconds();
    double last_push_time() const { return _last_push; }
    int last_score_sent() const { return _last_score; }
    // Whether a cloud text is older than the local save written at
    // local_time (empty: there is no local save).
    static bool cloud_is_older(const std::string& cloud_text, const std::string& local_time);
    // Whether a cloud text was written before the save was cleared at
    // cleared_at (empty: never cleared).
    static bool cloud_predates_clear(const std::string& cloud_text, const std::string& cleared_at);
    // A display name as the log may show it: its first character and its length.
    static std::string log_name(const std::string& name);

private:
    StoreBridge* _bridge() const;
    void _bind_bridge(StoreBridge* b);
    void _restore_login();
    eng::Task<> _resume_login();
    void _complete_login();
    // The remembered login could not be confirmed: it does not count.
    void _resume_unconfirmed(const char* why);
    void _handle_compliance(int code);
    void _logout_local();
    bool _save_account();
    void _apply_cloud_text(const std::string& text);
    void _toast(const std::string& text);
    static std::string _local_save_time();

    bool _busy = false;
    bool _login_running = false;
    bool _resuming = false;
    int _score_in_flight = 0;  // sent to the store, answer not yet in
    bool _awaiting_compliance = false;  // we asked for the real-name step
    bool _download_pending = false;     // we asked for the cloud copy
    bool _restored = false;
    bool _init_done = false;    // the plugin reported a successful initialize
    bool _init_failed = false;
    std::string _init_message;
    StoreBridge* _bound = nullptr;  // the plugin whose answers we listen to
    double _last_push = -1e9;  // far in the past: the first push of a run always goes out
    int _last_score = 0;
};
