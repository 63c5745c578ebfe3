#pragma once
// One player's end of the in-process room service: the store plugin as a
// room client sees it, offering only the room operations. Every call goes
// to the LoopbackRoomService, which answers (here and to the other members)
// on its next tick, as the store's service answers between frames. Several
// of these in one process let two or three room clients meet in a room.
#include <string>

#include "scripts/online/StoreBridge.h"

class LoopbackRoomService;

class LoopbackBridge : public StoreBridge {
public:
    LoopbackBridge(LoopbackRoomService& service, std::string player_id);

    const std::string& player_id() const { return _id; }
    bool connected = false;

    bool offers(StoreOp op) const override;

    // The account side is not part of the room service.
    void initialize(const std::string&, const std::string&, bool) override {}
    bool is_initialized() override { return false; }
    void login() override {}
    void start_compliance(const std::string&) override {}
    std::string current_account_json() override { return "{}"; }
    void logout() override {}
    void cloud_upload(const std::string&, const std::string&, const std::string&, const std::string&, int) override {}
    void cloud_download(const std::string&, const std::string&) override {}
    void submit_leaderboard_score(const std::string&, int) override {}
    void open_leaderboard(const std::string&, const std::string&) override {}

    bool battle_is_connected() override { return connected; }
    std::string battle_my_player_id() override { return connected ? _id : std::string(); }
    void battle_register_callback() override {}
    void battle_connect() override;
    void battle_disconnect() override;
    void battle_get_room_list(const std::string& room_type, int offset, int count) override;
    void battle_create_room(const std::string& room_type, const std::string& name, int capacity,
                            const std::string& room_props_json, const std::string& flag,
                            const std::string& own_props_json) override;
    void battle_join_room(const std::string& room_id, const std::string& status,
                          const std::string& own_props_json) override;
    void battle_leave_room() override;
    void battle_fetch_room_info() override;
    void battle_update_room_props(const std::string& name, const std::string& props_json) override;
    void battle_update_player_props(const std::string& props_json) override;
    void battle_update_player_status(int status) override;
    void battle_send_message(const std::string& message_json, int target, const std::string& extra) override;

private:
    LoopbackRoomService& _service;
    std::string _id;
};
