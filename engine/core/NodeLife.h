#pragma once
// The liveness record every node shares with the weak references, signal
// connections and process lists that point at it. It outlives the node, so a
// holder can always ask whether the node is still there.
#include <memory>

namespace eng {

class Node;

struct NodeLife {
    Node* node = nullptr;
    bool alive = true;
    bool in_tree = false;
};

// Defined with Node; lets headers that cannot include Node.h reach the record.
std::shared_ptr<NodeLife> life_of(const Node* node);

}  // namespace eng
