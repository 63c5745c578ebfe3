/*
 * Forwards room calls to the shared LoopbackRoomService and passes itself along, so the service
 * knows which player acts and whose signals to emit. It keeps no room state of its own.
 */
#include "scripts/online/LoopbackBridge.h"

#include <cstdlib>
#include <utility>

#include "scripts/online/LoopbackRoomService.h"

LoopbackBridge::LoopbackBridge(LoopbackRoomService& service, std::string player_id)
    : _service(service), _id(std::move(player_id)) {}

// Compares by enum order: every StoreOp declared from BattleIsConnected onward counts as offered
// and all before it as missing, so moving an enumerator across that point changes the answer.
bool LoopbackBridge::offers(StoreOp op) const { return op >= StoreOp::BattleIsConnected; }

void LoopbackBridge::battle_connect() { _service.connect(*this); }
void LoopbackBridge::battle_disconnect() { _service.disconnect(*this); }

void LoopbackBridge::battle_get_room_list(const std::string& room_type, int offset, int count) {
    _service.list(*this, room_type, offset, count);
}

void LoopbackBridge::battle_create_room(const std::string& room_type, const std::string& name, int capacity,
                                        const std::string& room_props_json, const std::string&,
                                        const std::string& own_props_json) {
    _service.create(*this, room_type, name, capacity, room_props_json, own_props_json);
}

void LoopbackBridge::battle_join_room(const std::string& room_id, const std::string& status,
                                      const std::string& own_props_json) {
    // The status arrives as text: "2" becomes 2, and text without a leading number becomes 0.
    _service.join(*this, room_id, std::atoi(status.c_str()), own_props_json);
}

void LoopbackBridge::battle_leave_room() { _service.leave(*this); }
void LoopbackBridge::battle_fetch_room_info() { _service.fetch(*this); }

void LoopbackBridge::battle_update_room_props(const std::string& name, const std::string& props_json) {
    _service.update_room(*this, name, props_json);
}

void LoopbackBridge::battle_update_player_props(const std::string& props_json) {
    _service.update_player(*this, props_json);
}

void LoopbackBridge::battle_update_player_status(int status) { _service.update_status(*this, status); }

// The target and the extra text are ignored; the service addresses the whole room.
void LoopbackBridge::battle_send_message(const std::string& message_json, int, const std::string&) {
    _service.send(*this, message_json);
}
