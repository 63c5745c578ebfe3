/*
 * Carries the player's account from start to logout through coroutines and signal handlers.
 * load_sdk brings up the plugin or a simulated account, then a login or a remembered record leads
 * on to _complete_login, which saves the record, pulls the cloud save and submits the chapter
 * score. The plugin answers through signals connected in _bind_bridge, while the coroutines poll
 * shared flags such as _busy and _init_done that those handlers change. A login, real-name or
 * download answer counts only while its flag says one was asked for. Off Android, a game without
 * the plugin uses a fixed identity, a mirror file and a score that is merely remembered.
 */
#include "scripts/online/TapTap.h"

#include <cerrno>
#include <filesystem>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/UserDir.h"
#include "engine/os/App.h"
#include "engine/os/OS.h"
#include "scripts/online/StoreBridge.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryDirector.h"
#include "scripts/ui/Notices.h"

namespace {

// The palette's information colour (UIStyle's CYAN).
const eng::Color CYAN(0.557f, 0.827f, 0.788f, 1.0f);

// The plugin is handed absolute paths.
std::string user_abs(const char* name) {
    const std::string p = eng::UserDir::path(name);
    // An empty path goes back empty, so callers can still tell that there is no user path.
    if (p.empty()) return p;
    std::error_code ec;
    // The error_code overload reports failure without throwing; the path then goes out as UserDir
    // gave it.
    const std::filesystem::path abs = std::filesystem::absolute(p, ec);
    return ec ? p : abs.string();
}

const char* yes_no(bool v) { return v ? "true" : "false"; }

}  // namespace

TapTap::TapTap() : eng::Node("TapTap") {
    set_process_mode(eng::ProcessMode::Always);
}

TapTap::~TapTap() = default;

// Dividing by 1000.0 keeps the fraction: 1500 ms reads as 1.5 s.
double TapTap::now_seconds() { return eng::OS::ticks_msec() / 1000.0; }

// Looked up on each call and never cached, so callers test the result for null each time.
StoreBridge* TapTap::_bridge() const { return StoreBridge::find(); }

bool TapTap::is_native_available() const { return _bridge() != nullptr; }

void TapTap::ready() {
    if (GameState* gs = GameState::get()) {
        // A save is where play records its progress (a chapter entered or
        // left, a story point): the push, then the chapter's score, which
        // goes out only when it changed.
        gs->game_saved.connect(this, [this] {
            cloud_save_now();
            submit_chapter_score();
        });
        // One change of chapter may be reported by several of these signals. The overlap is
        // harmless because submit_chapter_score drops a score equal to the last one or to the one
        // in flight.
        gs->chapter_changed.connect(this, [this](const std::string&, const std::string&) { submit_chapter_score(); });
    }
    if (StoryDirector* sd = StoryDirector::get()) {
        // A chapter set by the story director: scored once the level that
        // set it has also set the game's chapter, at the end of the frame.
        sd->chapter_line.connect(this, [this](const std::string&) {
            call_deferred([this] { submit_chapter_score(); });
        });
    }
    _restore_login();
    // Without a usable record nothing is loaded at start; login() then loads the SDK on demand.
    if (_restored) {
        // Resume once the first frame is through, so every service is up.
        call_deferred([this] { _resume_login(); });
    }
}

// --- remembered login -------------------------------------------------------------

void TapTap::_restore_login() {
    // Fills the account from account.cfg. Each early return leaves _restored false, so ready()
    // starts no resume.
    _restored = false;
    const std::string path = eng::UserDir::path(ACCOUNT_FILE);
    if (path.empty()) return;
    eng::ConfigFile cfg;
    const eng::ConfigFile::Status st = cfg.load(path, ACCOUNT_LIMITS);
    // No file is the normal state before the first login and passes without a word; a corrupt one
    // is logged.
    if (st == eng::ConfigFile::Status::Missing) return;
    if (st == eng::ConfigFile::Status::Corrupt) {
        const std::string why = cfg.problem().empty() ? std::string() : " (" + cfg.problem() + ")";
        eng::log_warn("[TapTap] %s is unreadable%s; no login restored", ACCOUNT_FILE, why);
        return;
    }
    const eng::Dict& a = cfg.section("account");
    const std::string nick = a.get_text("nickname");
    const std::string uid = a.get_text("user_id");
    // The record counts only as a whole: a logged_in mark with an empty nickname or user id
    // restores nothing. The values stay in locals until this test, so a refused record leaves the
    // members untouched.
    if (!a.get_bool("logged_in") || nick.empty() || uid.empty()) return;
    nickname = nick;
    user_id = uid;
    avatar_url = a.get_text("avatar");
    simulated = a.get_bool("simulated", false);
    _restored = true;
    if (_bridge()) {
        // Anyone can write this file: with the store plugin present the
        // login, its real-name result and the adult mark count only once
        // the store confirms them (the resume at the end of the first frame).
        is_adult = true;
        eng::log_info("[TapTap] 找到登录记录，等待 TapTap 校验：%s", log_name(nickname));
        return;
    }
    // Without a plugin the login counts from here on, before _resume_login has run.
    logged_in = true;
    is_adult = a.get_bool("is_adult", true);
    if (GameState* gs = GameState::get()) {
        gs->login_done = true;
        gs->player_name = nickname;
    }
    if (eng::OS::has_feature("android")) {
        eng::log_info("[TapTap] 已恢复登录态：%s", log_name(nickname));
    } else {
        // The desktop's simulated account has nothing to check against.
        eng::log_info("[TapTap] 已恢复登录态（本地模拟，未经 TapTap 校验）：%s", log_name(nickname));
    }
}

// Takes the login back for this run but leaves nickname, user_id and account.cfg alone, so the
// next start can try the same record again. _logout_local, in contrast, deletes the file.
void TapTap::_resume_unconfirmed(const char* why) {
    eng::log_warn("[TapTap] 登录记录未能确认（%s），请重新登录", std::string(why));
    logged_in = false;
    if (GameState* gs = GameState::get()) gs->login_done = false;
}

eng::Task<> TapTap::_resume_login() {
    _resuming = true;
    // The destructor clears _resuming on each co_return below. A flag left set would keep login()
    // in its waiting loop for good.
    struct Done {
        bool* flag;
        ~Done() { *flag = false; }
    } done{&_resuming};
    co_await load_sdk();
    // Fetched after the wait, because a pointer taken before co_await could be out of date by now.
    StoreBridge* b = _bridge();
    if (!sdk_loaded) {
        // The restored login stays as it was: counted without a plugin, still
        // waiting for the store's word with one.
        if (b) _resume_unconfirmed("TapTap SDK 未加载");
        co_return;
    }
    // With no plugin, _restore_login has already counted the login, so just the mirror copy is
    // left to fetch.
    if (!b) {
        if (simulated) pull_cloud_save();
        co_return;
    }
    if (b->offers(StoreOp::CurrentAccount)) {
        eng::Variant answer;
        const bool parsed = eng::Json::parse(b->current_account_json(), answer);
        // The store's word outranks the file. Text that does not parse, an answer that is not a
        // dictionary and one without logged_in all end the login, and _logout_local deletes the
        // record with it.
        if (!parsed || !answer.is_dict() || !answer.as_dict().get_bool("logged_in")) {
            _logout_local();
            status.emit("TapTap 登录已失效，请重新登录");
            login_finished.emit(false, "", "登录已失效，请重新登录");
            co_return;
        }
        const eng::Dict& acc = answer.as_dict();
        // Empty fields in the answer keep the value from the file, so a partial answer does not
        // blank the id or the name.
        if (!acc.get_text("open_id").empty()) user_id = acc.get_text("open_id");
        if (!acc.get_text("name").empty()) nickname = acc.get_text("name");
        if (!acc.get_text("avatar").empty()) avatar_url = acc.get_text("avatar");
        if (GameState* gs = GameState::get()) gs->player_name = nickname;
        status.emit(eng::format("已恢复登录：%s", nickname));
    } else if (!b->offers(StoreOp::StartCompliance)) {
        // Nothing in this plugin can vouch for the file.
        _resume_unconfirmed("插件无法校验账号");
        co_return;
    }
    if (b->offers(StoreOp::StartCompliance)) {
        // The real-name step decides; its 500 completes the login.
        _awaiting_compliance = true;
        // Both flags go up before the call, since the handler drops any code that arrives while
        // _awaiting_compliance is false.
        _busy = true;
        b->start_compliance(user_id);
        // 1800 waits of 0.1 s give the player about 180 s. Any code that reaches
        // _handle_compliance clears _busy and ends the loop early.
        for (int i = 0; i < 1800 && _busy; ++i) co_await eng::wait_always(0.1);
        if (_busy) {
            // With _awaiting_compliance cleared as well, a code that arrives after the time limit
            // is ignored and cannot complete this login.
            _busy = false;
            _awaiting_compliance = false;
            _resume_unconfirmed("实名认证无应答");
        }
        co_return;
    }
    // The store confirmed the account and has no real-name step of its own.
    _complete_login();
}

// --- loading ---------------------------------------------------------------------------

void TapTap::_bind_bridge(StoreBridge* b) {
    // Callers may bind as often as they like. Without this check each repeat would connect the
    // handlers again, and one answer from the plugin would run them several times.
    if (!b || _bound == b) return;
    _bound = b;
    b->sdk_initialized.connect(this, [this](bool ok, const std::string& message) {
        eng::log_info("[TapTap] native init ok=%s message=%s", yes_no(ok), message);
        if (!ok) {
            // _init_failed ends the wait in load_sdk early, and _init_message becomes part of the
            // error it reports.
            _init_failed = true;
            _init_message = message;
            last_error = "TapTap SDK 初始化失败：" + message;
            status.emit(last_error);
            return;
        }
        _init_done = true;
        // Set here as well as in load_sdk, so a success that arrives after load_sdk gave up still
        // counts and the next login() skips the loading.
        sdk_loaded = true;
        sdk_ready.emit();
        status.emit("TapTap SDK 已加载");
    });
    b->login_succeeded.connect(this, [this](const std::string& open_id, const std::string& nick,
                                            const std::string& avatar, const std::string&) {
        // Only an answer to a login we asked for may fill the account.
        if (!_busy) {
            eng::log_warn("[TapTap] login answer without a running login ignored");
            return;
        }
        user_id = open_id;
        nickname = nick.empty() ? std::string("TapTap 玩家") : nick;
        avatar_url = avatar;
        status.emit("TapTap 授权成功，正在校验实名与防沉迷…");
        if (StoreBridge* br = _bridge(); br && br->offers(StoreOp::StartCompliance)) {
            // _busy stays set during the real-name step: it is still the same login, and
            // _handle_compliance ends it.
            _awaiting_compliance = true;
            br->start_compliance(open_id);
        }
    });
    b->login_failed.connect(this, [this](int, const std::string& message) {
        // A failure that arrives after the login has ended, for example by timeout, is dropped, so
        // login_finished does not report the same login twice. The cancel handler below keeps the
        // same rule.
        if (!_busy) return;
        _busy = false;
        status.emit("登录失败：" + message);
        login_finished.emit(false, "", message);
    });
    b->login_cancelled.connect(this, [this] {
        if (!_busy) return;
        _busy = false;
        status.emit("已取消 TapTap 授权");
        login_finished.emit(false, "", "已取消授权");
    });
    b->compliance_result.connect(this, [this](int code, const std::string&) {
        if (!_awaiting_compliance) {
            eng::log_warn("[TapTap] compliance answer %d without a request ignored", code);
            return;
        }
        // Cleared before the code is handled, so a second answer to one request is ignored.
        _awaiting_compliance = false;
        _handle_compliance(code);
    });
    b->logged_out.connect(this, [this] { _logout_local(); });
    b->cloud_uploaded.connect(this, [this](const std::string&, const std::string&) {
        cloud_saved.emit(true, "云存档已同步");
    });
    b->cloud_failed.connect(this, [this](const std::string& kind, int code, const std::string& message) {
        // Both directions report failure through this one signal, and kind tells them apart. Only
        // a failed download has a pending flag to clear.
        if (kind == "upload") {
            cloud_saved.emit(false, eng::format("云存档同步失败：%s（%d）", message, code));
        } else if (kind == "download") {
            _download_pending = false;
            if (code == -404) cloud_loaded.emit(false, "云端没有可恢复的存档");
            else cloud_loaded.emit(false, eng::format("云存档读取失败：%s", message));
        }
    });
    b->cloud_downloaded.connect(this, [this](const std::string& path) {
        if (!_download_pending) {
            eng::log_warn("[TapTap] cloud download answer without a request ignored");
            return;
        }
        // Cleared before the file is read, so a repeated answer does not apply the copy a second
        // time, whichever way the steps below end.
        _download_pending = false;
        // We read only the file we asked the plugin to write, whatever path
        // the answer names: a path from outside never picks what we open.
        const std::string ours = user_abs(CLOUD_DOWNLOAD_FILE);
        if (path != ours) eng::log_warn("[TapTap] cloud download reported another path; reading our own file");
        if (ours.empty() || !eng::files::exists(ours)) {
            cloud_loaded.emit(false, "云端存档下载失败");
            return;
        }
        std::string text;
        if (!eng::files::read_text(ours, text, GameState::CLOUD_LIMITS.max_bytes)) {
            cloud_loaded.emit(false, "云端存档读取失败");
            return;
        }
        _apply_cloud_text(text);
    });
    b->score_result.connect(this, [this](bool ok, int code, const std::string& message) {
        // The answer is about the score we sent, whatever chapter runs now.
        const int sent = _score_in_flight;
        _score_in_flight = 0;
        if (ok) {
            // _last_score moves only on success, so a refused score can go out again at the next
            // save or chapter change. An answer with nothing in flight finds sent at 0 and records
            // nothing.
            if (sent > 0) _last_score = sent;
        } else {
            eng::log_warn("排行榜分数提交失败：%s（%d）", message, code);
        }
        score_submitted.emit(ok, message);
    });
    b->board_opened.connect(this, [this](bool ok, const std::string& message) {
        if (!ok) _toast(message.empty() ? std::string("排行榜打开失败") : message);
    });
}

eng::Task<> TapTap::load_sdk() {
    // Already loaded: sdk_ready goes out again, so a caller that listens for the signal still gets
    // its answer.
    if (sdk_loaded) {
        sdk_ready.emit();
        co_return;
    }
    last_error.clear();
    _init_failed = false;
    _init_message.clear();
    status.emit("正在加载 TapTap SDK…");
    StoreBridge* b = _bridge();
    const bool android = eng::OS::has_feature("android");
    eng::log_info("[TapTap] load_sdk native=%s android=%s", yes_no(b != nullptr), yes_no(android));
    if (b) {
        // A plugin that is present rules out the simulated account, even when its initialize fails
        // afterwards.
        simulated = false;
        // The handlers must be connected before initialize is called, or its answer could pass
        // unheard.
        _bind_bridge(b);
        if (!b->offers(StoreOp::Initialize)) {
            last_error = "TapTap 插件版本不匹配：缺少 initialize";
            status.emit(last_error);
            eng::log_warn("[TapTap] %s", last_error);
            co_return;
        }
        _init_done = false;
        b->initialize(client_id, client_token, eng::OS::has_feature("debug"));
        // 200 waits of 0.1 s, about 20 s, cut short by either answer from the sdk_initialized
        // handler.
        for (int i = 0; i < 200 && !_init_done && !_init_failed; ++i) co_await eng::wait_always(0.1);
        if (!_init_done) {
            // No success was seen, so the plugin is asked directly before giving up: it may be up
            // although its signal did not arrive. The bridge is looked up afresh because time has
            // passed.
            StoreBridge* again = _bridge();
            if (again && again->offers(StoreOp::IsInitialized) && again->is_initialized()) {
                _init_done = true;
            } else {
                last_error = std::string("TapTap SDK 初始化超时") +
                             (_init_failed ? "：" + _init_message : std::string("（无回调）"));
                status.emit(last_error);
                eng::log_warn("[TapTap] %s", last_error);
                co_return;
            }
        }
    } else if (android) {
        // Android gets no simulated account. sdk_loaded stays false, and login() stops on that.
        last_error = "TapTap SDK 未加载，无法登录。";
        status.emit(last_error);
        co_return;
    } else {
        simulated = true;
        co_await eng::wait_always(1.1);
    }
    // The handler may have set this already, but neither the is_initialized() route nor the
    // simulated one passes through it.
    sdk_loaded = true;
    sdk_ready.emit();
    status.emit(simulated ? "TapTap SDK 已加载（本地模拟）" : "TapTap SDK 已加载");
    eng::log_info("[TapTap] sdk ready simulated=%s", yes_no(simulated));
}

// --- login ---------------------------------------------------------------------------------

eng::Task<> TapTap::login() {
    // The whole routine counts as one login, loading included, so a second
    // press while the plugin loads does not start a second chain.
    if (_login_running) co_return;
    _login_running = true;
    // Lowers the flag however the coroutine ends, so an early co_return does not block later
    // presses.
    struct Running {
        bool* flag;
        ~Running() { *flag = false; }
    } running{&_login_running};

    // A remembered login being checked right now answers this press too.
    while (_resuming) co_await eng::wait_always(0.1);
    // Tested after the wait above, because the resume may just have logged the player in.
    if (logged_in || _busy) co_return;
    if (!sdk_loaded) {
        co_await load_sdk();
        if (!sdk_loaded) co_return;
    }
    // Must be set before b->login(): the answer handlers ignore a login result while _busy is
    // false.
    _busy = true;
    status.emit("正在唤起 TapTap 授权…");
    StoreBridge* b = _bridge();
    if (b) {
        if (!b->offers(StoreOp::Login)) {
            // A plugin without a login cannot log in; the simulated login is
            // for the desktop without a plugin only.
            _busy = false;
            last_error = "TapTap 插件版本不匹配：缺少 login";
            status.emit(last_error);
            login_finished.emit(false, "", last_error);
            co_return;
        }
        b->login();
        // The same 180 s or so covers the store's login screen and the real-name step after it,
        // since a successful login lowers _busy only in _complete_login.
        for (int i = 0; i < 1800 && _busy; ++i) co_await eng::wait_always(0.1);
        if (_busy) {
            _busy = false;
            _awaiting_compliance = false;
            status.emit("登录超时，请重试");
            login_finished.emit(false, "", "登录超时");
        }
        co_return;
    }
    // The simulated login walks through the same signals in the same order as a real one and takes
    // 1.0 + 0.9 + 0.35 = 2.25 s. Its real-name step passes each time.
    co_await eng::wait_always(1.0);
    nickname = SIM_NICKNAME;
    user_id = SIM_USER_ID;
    status.emit("正在验证防沉迷…");
    co_await eng::wait_always(0.9);
    is_adult = true;
    compliance_finished.emit(true, true);
    co_await eng::wait_always(0.35);
    _complete_login();
}

// Settles a fresh or a resumed login from the store's code: 500 completes it, any other code
// refuses it. Both ways clear _busy, which the loops in login() and _resume_login() poll.
void TapTap::_handle_compliance(int code) {
    if (code == 500) {
        is_adult = true;
        compliance_finished.emit(true, true);
        _complete_login();
        return;
    }
    // text is the line for status and error the reason handed to login_finished, often shorter. A
    // code not listed here, say 1234, takes the default and shows its number.
    std::string text, error;
    switch (code) {
        case 1000:
        case 1001: text = error = "已退出实名认证"; break;
        case 1030: text = "当前时段限制登录，请稍后再试"; error = "当前时段限制登录"; break;
        case 1050: text = error = "今日游戏时长已达上限"; break;
        case 1100: text = "年龄限制，无法进入游戏"; error = "年龄限制"; break;
        case 1200: text = "实名认证配置或网络异常，请重试"; error = "实名认证异常，请重试"; break;
        case 9002: text = "已关闭实名窗口，可重新登录"; error = "已关闭实名窗口"; break;
        default: text = error = eng::format("实名认证未通过（%d）", code); break;
    }
    _busy = false;
    logged_in = false;
    if (GameState* gs = GameState::get()) gs->login_done = false;
    // Leaving the real-name step forgets the remembered login. After any
    // other refusal it stays, so the next start resumes it and asks the
    // store again; with the plugin a restored login counts only once the
    // store confirms it, so the file alone lets nobody in.
    if (code == 1000 || code == 1001) {
        nickname.clear();
        user_id.clear();
        const std::string path = eng::UserDir::path(ACCOUNT_FILE);
        if (!path.empty() && eng::files::exists(path)) eng::files::remove(path);
    }
    status.emit(text);
    login_finished.emit(false, "", error);
}

// Ends a login that succeeded, simulated or confirmed by the store. nickname and user_id must be
// filled by now, and logged_in has to be true first: _save_account writes it to the record, and
// the pull and the score below return at once without it.
void TapTap::_complete_login() {
    logged_in = true;
    if (GameState* gs = GameState::get()) {
        gs->login_done = true;
        gs->player_name = nickname;
    }
    // Lowered before login_finished goes out, so a listener that asks login_busy() gets false.
    _busy = false;
    // A failed write costs only the remembered login; the player stays logged in for this run.
    if (!_save_account()) eng::log_warn("登录态写入失败：%d", errno);
    status.emit("登录成功");
    login_finished.emit(true, nickname, "");
    pull_cloud_save();
    // Scores the chapter as it stands. When a cloud copy is applied, _apply_cloud_text submits
    // again for the restored chapter.
    submit_chapter_score();
}

// Writes the keys that _restore_login reads back, so a key renamed here must be renamed there too.
// The timestamp is not read there.
bool TapTap::_save_account() {
    const std::string path = eng::UserDir::path(ACCOUNT_FILE);
    if (path.empty()) return false;
    eng::ConfigFile cfg;
    cfg.set_value("account", "logged_in", logged_in);
    cfg.set_value("account", "nickname", nickname);
    cfg.set_value("account", "user_id", user_id);
    cfg.set_value("account", "avatar", avatar_url);
    cfg.set_value("account", "is_adult", is_adult);
    cfg.set_value("account", "simulated", simulated);
    cfg.set_value("account", "timestamp", eng::OS::datetime_text());
    return cfg.save(path);
}

// Ends the login on our side and deletes the record, so the next start restores nothing. logout()
// and the plugin's logged_out signal may both bring us here; the second run finds empty fields and
// no file.
void TapTap::_logout_local() {
    logged_in = false;
    if (GameState* gs = GameState::get()) gs->login_done = false;
    nickname.clear();
    user_id.clear();
    avatar_url.clear();
    const std::string path = eng::UserDir::path(ACCOUNT_FILE);
    if (!path.empty() && eng::files::exists(path)) eng::files::remove(path);
}

void TapTap::logout() {
    // The local login is cleared below without waiting for the plugin's answer, so logging out
    // also works when there is no plugin.
    if (StoreBridge* b = _bridge(); b && b->offers(StoreOp::Logout)) b->logout();
    // A real-name code still on its way must not log the player back in.
    _awaiting_compliance = false;
    _logout_local();
}

// --- cloud save -------------------------------------------------------------------------------

void TapTap::cloud_save_now(bool force) {
    if (!logged_in) return;
    GameState* gs = GameState::get();
    if (!gs) return;
    const double now = now_seconds();
    // force skips this test but not the login test above. After a push at 100 s, a save at 120 s
    // is skipped (20 < 25) and one at 125 s goes out.
    if (!force && now - _last_push < CLOUD_MIN_INTERVAL) return;
    // Set before the write, so a push that fails also uses up the interval.
    _last_push = now;
    const std::string text = gs->to_save_json();
    StoreBridge* b = _bridge();
    if (b && b->offers(StoreOp::CloudUpload)) {
        const std::string path = user_abs(CLOUD_UPLOAD_FILE);
        // The plugin is given a path and not the text, so the file must be complete before
        // cloud_upload is called.
        if (path.empty() || !eng::files::write_atomic(path, text)) {
            cloud_saved.emit(false, "本地云存档缓存写入失败");
            return;
        }
        _bind_bridge(b);
        status.emit("正在同步云存档…");
        b->cloud_upload(path, CLOUD_KEY, CLOUD_TITLE, "", 0);
        return;
    }
    // Without an upload to call, the mirror file plays the cloud; pull_cloud_save reads it back
    // when there is no download either.
    const std::string mirror = eng::UserDir::path(CLOUD_MIRROR_FILE);
    if (mirror.empty() || !eng::files::write_atomic(mirror, text)) {
        eng::log_warn("[TapTap] %s could not be written", CLOUD_MIRROR_FILE);
        cloud_saved.emit(false, "本地模拟云存档写入失败");
        return;
    }
    cloud_saved.emit(true, "本地模拟云存档已更新");
}

void TapTap::pull_cloud_save() {
    if (!logged_in) return;
    StoreBridge* b = _bridge();
    if (b && b->offers(StoreOp::CloudDownload)) {
        _bind_bridge(b);
        status.emit("正在拉取云存档…");
        // Raised before the call, because the download handler drops an answer nobody asked for.
        _download_pending = true;
        b->cloud_download(user_abs(CLOUD_DOWNLOAD_FILE), CLOUD_KEY);
        return;
    }
    const std::string mirror = eng::UserDir::path(CLOUD_MIRROR_FILE);
    // A missing mirror is normal before the first push, so this ends without a cloud_loaded
    // signal.
    if (mirror.empty() || !eng::files::exists(mirror)) return;
    std::string text;
    if (!eng::files::read_text(mirror, text, GameState::CLOUD_LIMITS.max_bytes)) return;
    _apply_cloud_text(text);
}

// An empty result tells cloud_is_older that there is no local save to protect. A corrupt save file
// counts as none, so it does not keep a good cloud copy out.
std::string TapTap::_local_save_time() {
    const std::string path = eng::UserDir::path(GameState::SAVE_FILE);
    if (path.empty() || !eng::files::exists(path)) return std::string();
    eng::ConfigFile cfg;
    if (cfg.load(path, GameState::SAVE_LIMITS) == eng::ConfigFile::Status::Corrupt) return std::string();
    return cfg.get_value("meta", "timestamp").as_text();
}

bool TapTap::cloud_is_older(const std::string& cloud_text, const std::string& local_time) {
    if (local_time.empty()) return false;
    eng::Variant v;
    if (!eng::Json::parse(cloud_text, v, GameState::CLOUD_LIMITS) || !v.is_dict()) return false;  // refused later anyway
    const std::string cloud_time = v.as_dict().get_text("timestamp");
    // Both are local "YYYY-MM-DDTHH:MM:SS" texts, which sort as they read.
    // A copy without a time cannot prove it is newer than a save we hold.
    if (cloud_time.empty()) return true;
    // On the same day, a copy from T09:30:00 is older than a save from T10:00:00. Equal times are
    // not older, so such a copy may still be applied.
    return cloud_time < local_time;
}

bool TapTap::cloud_predates_clear(const std::string& cloud_text, const std::string& cleared_at) {
    if (cleared_at.empty()) return false;
    eng::Variant v;
    if (!eng::Json::parse(cloud_text, v) || !v.is_dict()) return false;  // refused later anyway
    const std::string cloud_time = v.as_dict().get_text("timestamp");
    // Here an equal time counts as before the clear: the times are in whole seconds, so a tie
    // cannot show that the copy is newer. A copy without a time is held back too.
    return cloud_time.empty() || cloud_time <= cleared_at;
}

// Takes the text from the download or the mirror and either makes it the running game or reports
// why not. The tests for a blank text, a cleared save and a newer local save come first, so a copy
// they refuse never reaches apply_save_json.
void TapTap::_apply_cloud_text(const std::string& text) {
    if (eng::text::strip(text).empty()) {
        cloud_loaded.emit(false, "云端没有存档");
        return;
    }
    GameState* gs = GameState::get();
    if (!gs) return;
    // The player cleared the save after this copy was made: it stays gone,
    // endings and all.
    if (cloud_predates_clear(text, gs->save_cleared_at)) {
        eng::log_info("[TapTap] cloud copy predates the cleared save; not restored");
        cloud_loaded.emit(false, "存档已清空，云端旧存档不再恢复");
        return;
    }
    // Saves within 25 s of a push are not pushed, so the cloud may lag the
    // file on this machine: never write an older copy over a newer save.
    if (cloud_is_older(text, _local_save_time())) {
        eng::log_info("[TapTap] cloud copy is older than the local save; keeping the local save");
        cloud_loaded.emit(false, "本地存档较新，已保留本地进度");
        return;
    }
    if (gs->apply_save_json(text)) {
        // Reached only once apply_save_json has accepted the text, so a refused copy is not
        // written over the local save.
        gs->_write_save();
        submit_chapter_score();
        cloud_loaded.emit(true, "云存档已恢复");
    } else {
        cloud_loaded.emit(false, "云端存档版本不兼容");
    }
}

// --- leaderboard ---------------------------------------------------------------------------------

void TapTap::submit_chapter_score() {
    if (!logged_in) return;
    GameState* gs = GameState::get();
    if (!gs) return;
    const int score = gs->chapter_index();
    // Index 0 is not scored. The other tests drop a score already recorded or still waiting for
    // its answer: with _last_score at 3, another save in chapter 3 sends nothing and chapter 4
    // sends 4.
    if (score <= 0 || score == _last_score || score == _score_in_flight) return;
    StoreBridge* b = _bridge();
    if (!b || !b->offers(StoreOp::SubmitScore)) {
        // With no leaderboard to call, the score counts as recorded at once, so repeated saves in
        // one chapter emit this signal only once.
        _last_score = score;
        score_submitted.emit(true, eng::format("章节进度已记录：%d", score));
        return;
    }
    _bind_bridge(b);
    // Noted before the call, since the score_result handler reads it to learn which score was
    // answered.
    _score_in_flight = score;
    b->submit_leaderboard_score(leaderboard_id, score);
}

void TapTap::open_leaderboard() {
    StoreBridge* b = _bridge();
    if (b && b->offers(StoreOp::OpenLeaderboard)) {
        // Without the binding, a failure to open the board would not reach the toast in the
        // board_opened handler.
        _bind_bridge(b);
        b->open_leaderboard(leaderboard_id, "public");
        return;
    }
    _toast("排行榜需在 TapTap 客户端内查看");
}

void TapTap::delete_simulated_cloud() {
    const std::string mirror = eng::UserDir::path(CLOUD_MIRROR_FILE);
    // Removal is tried only on a file that exists, so a missing mirror gives no warning.
    if (!mirror.empty() && eng::files::exists(mirror) && !eng::files::remove(mirror))
        eng::log_warn("[TapTap] %s could not be deleted", CLOUD_MIRROR_FILE);
}

void TapTap::open_privacy_page() const {
    if (eng::App* app = eng::App::get()) app->open_url(privacy_url);
}

// The name "abcde" is logged as "a…（5 字）", enough to tell accounts apart roughly without writing
// the whole name down.
std::string TapTap::log_name(const std::string& name) {
    if (name.empty()) return "（空）";
    return eng::format("%s…（%d 字）", eng::text::left(name, 1), int(eng::text::length(name)));
}

// Goes through GameState's signal when there is one, straight to Notices when there is not, and to
// the log as a last resort, so the text is not lost.
void TapTap::_toast(const std::string& text) {
    if (GameState* gs = GameState::get()) {
        gs->notify_requested.emit(text, CYAN);
        return;
    }
    if (Notices* notices = Notices::get()) notices->notify(text, CYAN);
    else eng::log_info("[TapTap] %s", text);
}
