#pragma once
// Our side of the store service's plugin: the account, cloud save,
// leaderboard and room operations the game asks of it, and the answers it
// sends back as signals. Records travel as JSON text.
//
// A plugin build may lack operations, so callers probe every one with
// offers() before calling it and fall back when it is missing. On desktop
// there is no plugin at all: find() answers nullptr and the account and
// room services run their simulated modes. The platform glue installs the
// real plugin; tests install a SimStoreBridge.
#include <string>

#include "engine/core/Signal.h"

enum class StoreOp {
    // account
    Initialize,
    IsInitialized,
    Login,
    StartCompliance,
    CurrentAccount,
    Logout,
    CloudUpload,
    CloudDownload,
    SubmitScore,
    OpenLeaderboard,
    // rooms
    BattleIsConnected,
    BattleMyPlayerId,
    BattleRegisterCallback,
    BattleConnect,
    BattleDisconnect,
    BattleGetRoomList,
    BattleCreateRoom,
    BattleJoinRoom,
    BattleLeaveRoom,
    BattleFetchRoomInfo,
    BattleUpdateRoomProps,
    BattleUpdatePlayerProps,
    BattleUpdatePlayerStatus,
    BattleSendMessage,
};

class StoreBridge {
public:
    virtual ~StoreBridge() = default;

    // The plugin of this run, or nullptr (desktop).
    static StoreBridge* find();
    // The platform glue (or a test) installs the plugin; nullptr removes it.
    static void install(StoreBridge* bridge);

    virtual bool offers(StoreOp op) const = 0;

    // --- account ------------------------------------------------------------------
    virtual void initialize(const std::string& client_id, const std::string& client_token, bool debug) = 0;
    virtual bool is_initialized() = 0;
    virtual void login() = 0;
    virtual void start_compliance(const std::string& open_id) = 0;
    // {"logged_in", "open_id", "name", "avatar"} as JSON text.
    virtual std::string current_account_json() = 0;
    virtual void logout() = 0;
    virtual void cloud_upload(const std::string& abs_path, const std::string& key, const std::string& title,
                              const std::string& summary, int progress) = 0;
    virtual void cloud_download(const std::string& abs_path, const std::string& key) = 0;
    virtual void submit_leaderboard_score(const std::string& board_id, int score) = 0;
    virtual void open_leaderboard(const std::string& board_id, const std::string& collection) = 0;

    // --- rooms ------------------------------------------------------------------------
    virtual bool battle_is_connected() = 0;
    virtual std::string battle_my_player_id() = 0;
    virtual void battle_register_callback() = 0;
    virtual void battle_connect() = 0;
    virtual void battle_disconnect() = 0;
    virtual void battle_get_room_list(const std::string& room_type, int offset, int count) = 0;
    virtual void battle_create_room(const std::string& room_type, const std::string& name, int capacity,
                                    const std::string& room_props_json, const std::string& flag,
                                    const std::string& own_props_json) = 0;
    virtual void battle_join_room(const std::string& room_id, const std::string& status,
                                  const std::string& own_props_json) = 0;
    virtual void battle_leave_room() = 0;
    virtual void battle_fetch_room_info() = 0;
    virtual void battle_update_room_props(const std::string& name, const std::string& props_json) = 0;
    virtual void battle_update_player_props(const std::string& props_json) = 0;
    virtual void battle_update_player_status(int status) = 0;
    virtual void battle_send_message(const std::string& message_json, int target, const std::string& extra) = 0;

    // --- answers: account ----------------------------------------------------------
    eng::Signal<bool, std::string> sdk_initialized;  // ok, message
    // open id, nickname, avatar address, union id
    eng::Signal<std::string, std::string, std::string, std::string> login_succeeded;
    eng::Signal<int, std::string> login_failed;
    eng::Signal<> login_cancelled;
    eng::Signal<int, std::string> compliance_result;  // code, extra JSON
    eng::Signal<> logged_out;
    eng::Signal<std::string, std::string> cloud_uploaded;      // id, name
    eng::Signal<std::string, int, std::string> cloud_failed;   // "upload" / "download", code, message
    eng::Signal<std::string> cloud_downloaded;                 // path
    eng::Signal<bool, int, std::string> score_result;          // ok, code, message
    eng::Signal<bool, std::string> board_opened;               // ok, message

    // --- answers: rooms --------------------------------------------------------------
    eng::Signal<bool, std::string, std::string> battle_connected;  // ok, player id, message
    eng::Signal<int, std::string> battle_connect_failed;
    eng::Signal<bool, std::string, int, std::string> battle_room_list;  // ok, data JSON, code, message
    eng::Signal<bool, std::string> battle_room_created;                 // ok, room or error
    eng::Signal<bool, std::string> battle_room_joined;
    eng::Signal<bool, std::string> battle_room_left;
    eng::Signal<std::string> battle_room_players;                   // member array JSON
    eng::Signal<bool, std::string> battle_room_updated;             // ok, {"name", "props", "status" 2 once closed}
    eng::Signal<std::string, std::string> battle_player_props;      // id, props JSON
    eng::Signal<std::string, int> battle_player_status;             // id, status
    eng::Signal<std::string, std::string> battle_custom_message;    // sender id, message JSON
    eng::Signal<std::string, std::string> battle_player_entered;    // room id, member JSON
    eng::Signal<std::string, std::string, std::string> battle_player_left;     // room, owner, player
    eng::Signal<std::string, std::string, std::string> battle_player_offline;  // room, owner, player
    eng::Signal<int, std::string> battle_disconnected;
    eng::Signal<> battle_service_error;
    eng::Signal<std::string, int, std::string> battle_action_failed;  // action, code, message
    eng::Signal<std::string> battle_action_ok;
};
