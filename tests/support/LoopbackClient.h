#pragma once
// A room client on its own end of the in-process room service: connected
// (on the service's next tick) as `id`, named `name`.
#include <string>

#include "engine/core/Node.h"
#include "scripts/online/LoopbackBridge.h"
#include "scripts/online/LoopbackRoomService.h"
#include "scripts/online/Net.h"

inline Net* loopback_client(eng::Node& root, LoopbackRoomService& service, const std::string& id,
                            const std::string& name) {
    Net* n = root.make_child<Net>();
    n->use_bridge(service.open(id));
    n->nickname = name;
    n->connect_service();
    return n;
}
