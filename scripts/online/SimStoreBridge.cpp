/*
 * Most calls log their name in calls at once and queue their answer through later(), so a caller
 * gets no signal before its own call has returned. The answer lambdas read fields such as init_ok,
 * login_answer and upload_ok when they fire, so a change made between call and answer still
 * counts. cloud_upload() and cloud_download() share cloud_text and has_cloud, which lets a save
 * make a round trip in memory.
 */
#include "scripts/online/SimStoreBridge.h"

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

SimStoreBridge::SimStoreBridge() : _alive(std::make_shared<bool>(true)) {
    // No room operation is listed, so offers() is false for those until a caller adds them to the
    // set.
    offered = {StoreOp::Initialize,  StoreOp::IsInitialized, StoreOp::Login,       StoreOp::StartCompliance,
               StoreOp::CurrentAccount, StoreOp::Logout,     StoreOp::CloudUpload, StoreOp::CloudDownload,
               StoreOp::SubmitScore, StoreOp::OpenLeaderboard};
}

// The queued lambdas capture a raw this; clearing the flag turns those still waiting into no-ops.
SimStoreBridge::~SimStoreBridge() { *_alive = false; }

void SimStoreBridge::later(std::function<void()> fn) {
    eng::SceneTree* tree = eng::SceneTree::current();
    // Without a running tree the answer is dropped, not delivered at once.
    if (!tree) return;
    std::weak_ptr<bool> alive = _alive;
    auto guarded = [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    };
    if (delay <= 0.0) {
        tree->call_deferred(std::move(guarded));
        return;
    }
    std::shared_ptr<eng::SceneTimer> t = tree->create_timer(delay, true);
    t->timeout.connect(std::move(guarded));
}

void SimStoreBridge::initialize(const std::string&, const std::string&, bool) {
    calls.push_back("initialize");
    // answer_init is read at the call, init_ok only when the answer fires. Until then
    // is_initialized() keeps its earlier value.
    if (!answer_init) return;
    later([this] {
        _initialized = init_ok;
        sdk_initialized.emit(init_ok, init_message);
    });
}

bool SimStoreBridge::is_initialized() {
    calls.push_back("isInitialized");
    return _initialized;
}

void SimStoreBridge::login() {
    calls.push_back("login");
    later([this] {
        switch (login_answer) {
            case LoginAnswer::Succeed: login_succeeded.emit(open_id, account_name, avatar, "sim_union"); break;
            case LoginAnswer::Fail: login_failed.emit(-1, "模拟登录失败"); break;
            case LoginAnswer::Cancel: login_cancelled.emit(); break;
            case LoginAnswer::Silent: break;
        }
    });
}

void SimStoreBridge::start_compliance(const std::string&) {
    calls.push_back("startCompliance");
    later([this] { compliance_result.emit(compliance_code, "{}"); });
}

std::string SimStoreBridge::current_account_json() {
    calls.push_back("getCurrentAccountJson");
    // Built from the fields at the moment of the call; login() and logout() change none of them.
    eng::Dict d{{"logged_in", account_valid}, {"open_id", open_id}, {"name", account_name}, {"avatar", avatar}};
    return eng::Json::stringify(eng::Variant(d));
}

void SimStoreBridge::logout() { calls.push_back("logout"); }

void SimStoreBridge::cloud_upload(const std::string& abs_path, const std::string&, const std::string&,
                                  const std::string&, int) {
    calls.push_back("cloudUpload");
    std::string text;
    // The file is read now and its text captured, so what is written to it before the answer does
    // not reach the cloud copy. An unreadable file ends as an upload failure even with upload_ok
    // set.
    const bool read = eng::files::read_text(abs_path, text);
    later([this, read, text] {
        if (upload_ok && read) {
            cloud_text = text;
            has_cloud = true;
            cloud_uploaded.emit("sim_cloud_1", "砂潮边境存档");
        } else {
            cloud_failed.emit("upload", -1, "模拟上传失败");
        }
    });
}

void SimStoreBridge::cloud_download(const std::string& abs_path, const std::string&) {
    calls.push_back("cloudDownload");
    later([this, abs_path] {
        if (!has_cloud) {
            cloud_failed.emit("download", -404, "没有云存档");
            return;
        }
        eng::files::write_atomic(abs_path, cloud_text);
        // download_reply_path changes only the path that is reported; the save itself goes to
        // abs_path.
        cloud_downloaded.emit(download_reply_path.empty() ? abs_path : download_reply_path);
    });
}

void SimStoreBridge::submit_leaderboard_score(const std::string&, int score) {
    calls.push_back("submitLeaderboardScore");
    later([this, score] {
        // A refused score is not kept and is answered with code 500; an accepted one gives code 0
        // and an empty message.
        if (score_ok) scores.push_back(score);
        score_result.emit(score_ok, score_ok ? 0 : 500, score_ok ? "" : "模拟提交失败");
    });
}

void SimStoreBridge::open_leaderboard(const std::string&, const std::string&) {
    calls.push_back("openLeaderboard");
    later([this] { board_opened.emit(board_ok, board_message); });
}

// Recorded on the spot in both lists, with no signal in reply.
void SimStoreBridge::battle_send_message(const std::string& message_json, int, const std::string&) {
    calls.push_back("battleSendMessage");
    sent_messages.push_back(message_json);
}
