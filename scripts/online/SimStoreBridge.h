#pragma once
// An in-process stand-in for the store plugin: it answers the account,
// cloud and leaderboard calls the way the store does, one frame (or a set
// delay) later, so the plugin paths of the account service can run and be
// tested on a desktop. Which operations it offers, and how each answers,
// are plain fields. The normal desktop run installs no plugin at all.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scripts/online/StoreBridge.h"

class SimStoreBridge : public StoreBridge {
public:
    SimStoreBridge();
    ~SimStoreBridge() override;

    // --- how it answers ---------------------------------------------------------------
    std::set<StoreOp> offered;  // starts with every account, cloud and leaderboard operation
    double delay = 0.0;         // seconds before an answer; 0: at the end of the frame
    bool init_ok = true;
    bool answer_init = true;    // false: initialize never answers
    std::string init_message;
    enum class LoginAnswer { Succeed, Fail, Cancel, Silent };
    LoginAnswer login_answer = LoginAnswer::Succeed;
    std::string open_id = "sim_open_id";
    std::string account_name = "砂潮旅人XL";
    std::string avatar;
    int compliance_code = 500;
    bool account_valid = true;  // what current_account_json reports
    bool upload_ok = true;
    bool score_ok = true;
    bool board_ok = true;
    std::string board_message;

    // --- what happened ----------------------------------------------------------------
    std::vector<std::string> calls;  // operation names in call order
    std::string cloud_text;          // the last uploaded save
    bool has_cloud = false;
    std::vector<int> scores;
    // Where cloud_downloaded says it wrote; empty: the path it was given.
    std::string download_reply_path;

    bool offers(StoreOp op) const override { return offered.count(op) > 0; }

    void initialize(const std::string& client_id, const std::string& client_token, bool debug) override;
    bool is_initialized() override;
    void login() override;
    void start_compliance(const std::string& open_id) override;
    std::string current_account_json() override;
    void logout() override;
    void cloud_upload(const std::string& abs_path, const std::string& key, const std::string& title,
                      const std::string& summary, int progress) override;
    void cloud_download(const std::string& abs_path, const std::string& key) override;
    void submit_leaderboard_score(const std::string& board_id, int score) override;
    void open_leaderboard(const std::string& board_id, const std::string& collection) override;

    // The room service is not simulated here (the room client has its own
    // simulation); these answer nothing.
    bool battle_is_connected() override { return false; }
    std::string battle_my_player_id() override { return std::string(); }
    void battle_register_callback() override {}
    void battle_connect() override {}
    void battle_disconnect() override {}
    void battle_get_room_list(const std::string&, int, int) override {}
    void battle_create_room(const std::string&, const std::string&, int, const std::string&, const std::string&,
                            const std::string&) override {}
    void battle_join_room(const std::string&, const std::string&, const std::string&) override {}
    void battle_leave_room() override {}
    void battle_fetch_room_info() override {}
    void battle_update_room_props(const std::string&, const std::string&) override {}
    void battle_update_player_props(const std::string&) override {}
    void battle_update_player_status(int) override {}
    void battle_send_message(const std::string& message_json, int, const std::string&) override;
    std::vector<std::string> sent_messages;

private:
    // Runs fn after `delay` on the tree's always-running clock.
    void later(std::function<void()> fn);
    bool _initialized = false;
    std::shared_ptr<bool> _alive;
};
