/*
 * Keeps the node hierarchy and walks it whenever a subtree enters, leaves or dies. Attaching to a
 * node inside a tree runs two passes, enter and then ready; detaching runs the exit pass. Freeing
 * goes through _prepare_free, which ends routines, leaves the tree and marks the subtree dead
 * before any memory is released. The NodeLife record is updated along the way, so holders of weak
 * references and deferred calls can tell what became of the node. Hooks may change the children
 * during these walks, so the loops go by index and look at the size again.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"

namespace eng {

std::shared_ptr<NodeLife> life_of(const Node* node) { return node ? node->life() : nullptr; }

void NodeDeleter::operator()(Node* node) const {
    if (!node) return;
    // Must come before delete: exit_tree is virtual, and once ~Node runs the derived part of the
    // object is already gone.
    node->_prepare_free();
    delete node;
}

Node::Node(std::string name) : _name(std::move(name)), _life(std::make_shared<NodeLife>()) { _life->node = this; }

Node::~Node() {
    // Normally _prepare_free ended the routines already (NodeDeleter,
    // queue_free). A node destroyed some other way, or one whose destructor
    // started another routine, still ends them here.
    _freeing = true;
    cancel_own_routines();
    _life->alive = false;
    _life->in_tree = false;
    _life->node = nullptr;
    // Cleared here, while this node's other members still exist. Children that mark_dead_recursive
    // has already visited skip _prepare_free and are simply deleted.
    _children.clear();
}

Node* Node::attach_child(NodePtr child, int index) {
    if (!child) return nullptr;
    if (child->_parent) {
        log_error("Node %s already has a parent", child->_name);
        return nullptr;
    }
    Node* raw = child.get();
    raw->_parent = this;
    // While it had no parent the child may have worked out Pausable for itself; under the new
    // parent that answer could be wrong.
    raw->forget_effective_mode();
    if (index < 0 || index > child_count()) _children.push_back(std::move(child));
    else _children.insert(_children.begin() + index, std::move(child));
    if (_tree) {
        // The whole subtree enters before any ready hook runs, so ready can rely on every
        // descendant being in the tree.
        raw->propagate_enter(_tree);
        raw->propagate_ready();
        _tree->_order_dirty();
    }
    return raw;
}

NodePtr Node::remove_child(Node* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == _children.end()) return NodePtr();
    // The child leaves the tree while still linked to its parent, so its exit hooks can use
    // parent() and path().
    if (child->_tree) child->propagate_exit();
    // Find again: exit hooks may have reordered the children.
    it = std::find_if(_children.begin(), _children.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == _children.end()) return NodePtr();
    NodePtr out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    out->forget_effective_mode();
    if (_tree) _tree->_order_dirty();
    return out;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == _children.end()) return;
    NodePtr p = std::move(*it);
    _children.erase(it);
    // The index counts positions after the child was taken out: with A, B, C, moving A to 1 gives
    // B, A, C. Out of range means last.
    if (index < 0 || index > child_count()) index = child_count();
    _children.insert(_children.begin() + index, std::move(p));
    if (_tree) _tree->_order_dirty();
}

Node* Node::child(int i) const {
    if (i < 0 || i >= child_count()) return nullptr;
    return _children[i].get();
}

int Node::index_in_parent() const {
    if (!_parent) return -1;
    for (int i = 0; i < _parent->child_count(); ++i)
        if (_parent->_children[i].get() == this) return i;
    return -1;
}

Node* Node::find_child(const std::string& name, bool recursive) const {
    // Direct children are compared first, so a near match wins over a deeper one in an earlier
    // branch.
    for (const NodePtr& c : _children)
        if (c->_name == name) return c.get();
    if (recursive)
        for (const NodePtr& c : _children)
            if (Node* n = c->find_child(name, true)) return n;
    return nullptr;
}

Node* Node::get_node(const std::string& path) const {
    const Node* cur = this;
    for (const std::string& part : text::split(path, "/", false)) {
        if (part == ".") continue;
        if (part == "..") {
            // Going above the topmost node gives null, which the check below turns into a null
            // result.
            cur = cur->_parent;
        } else {
            const Node* next = nullptr;
            for (const NodePtr& c : cur->_children)
                if (c->_name == part) {
                    next = c.get();
                    break;
                }
            cur = next;
        }
        if (!cur) return nullptr;
    }
    return const_cast<Node*>(cur);
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

std::string Node::path() const {
    // The topmost node starts the path, whether or not it is in a tree: Box under HUD under Main
    // is "/Main/HUD/Box".
    if (!_parent) return "/" + _name;
    return _parent->path() + "/" + _name;
}

void Node::set_process(bool on) { _process_on = on; }
void Node::set_physics_process(bool on) { _physics_on = on; }

void Node::set_process_mode(ProcessMode mode) {
    if (mode == _process_mode) return;
    _process_mode = mode;
    forget_effective_mode();
}

void Node::forget_effective_mode() {
    // A node that inherits knows its mode only while its parent does, so
    // the walk stops at nodes that already forgot, and at children that set
    // their own mode (nothing above them changes what they run under). No
    // recursion: an imported model may nest thousands deep.
    if (!_effective_known) return;
    std::vector<Node*> todo{this};
    while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        n->_effective_known = false;
        for (const NodePtr& c : n->_children)
            if (c->_effective_known && c->_process_mode == ProcessMode::Inherit) todo.push_back(c.get());
    }
}

ProcessMode Node::effective_process_mode() const {
    if (_effective_known) return _effective_mode;
    // Up to the first node that knows or sets its mode, then the answer is
    // written on the way up again.
    const Node* top = this;
    while (!top->_effective_known && top->_process_mode == ProcessMode::Inherit && top->_parent) top = top->_parent;
    // Stays Pausable when the walk ends at a parentless node that itself inherits.
    ProcessMode mode = ProcessMode::Pausable;
    if (top->_effective_known) mode = top->_effective_mode;
    else if (top->_process_mode != ProcessMode::Inherit) mode = top->_process_mode;
    // Fills in every node from this one up to top. With A > B > C and only A set to Disabled,
    // asking C stores Disabled on all three, and B then answers at once.
    for (const Node* n = this;; n = n->_parent) {
        n->_effective_mode = mode;
        n->_effective_known = true;
        if (n == top) break;
    }
    return mode;
}

void Node::set_process_priority(int priority) {
    _priority = priority;
    if (_tree) _tree->_order_dirty();
}

bool Node::can_process() const {
    const ProcessMode mode = effective_process_mode();
    // A node outside any tree is judged by the current tree's pause; with no tree at all, nothing
    // counts as paused.
    SceneTree* t = _tree ? _tree : SceneTree::current();
    bool paused = t && t->paused();
    switch (mode) {
        case ProcessMode::Always: return true;
        case ProcessMode::Pausable: return !paused;
        case ProcessMode::WhenPaused: return paused;
        case ProcessMode::Disabled: return false;
        case ProcessMode::Inherit: return !paused;
    }
    return !paused;
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    _groups.push_back(group);
    // Outside a tree the name is only kept in _groups; propagate_enter registers it on entry.
    if (_tree) _tree->_group_add(group, this);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(_groups.begin(), _groups.end(), group);
    if (it == _groups.end()) return;
    _groups.erase(it);
    if (_tree) _tree->_group_remove(group, this);
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

void Node::queue_free() {
    if (_queued_free || _freeing) return;
    SceneTree* t = _tree ? _tree : SceneTree::current();
    if (!t) return;
    // Set before queueing, so repeated calls queue the node just once.
    _queued_free = true;
    t->_queue_free(this);
}

void Node::call_deferred(std::function<void()> fn) {
    SceneTree* t = _tree ? _tree : SceneTree::current();
    if (!t) return;
    // The life record goes along with fn because it outlives the node; a bare pointer could not be
    // checked later.
    t->_deferred.push_back({_life, std::move(fn)});
}

std::shared_ptr<Tween> Node::create_tween() {
    SceneTree* t = _tree ? _tree : SceneTree::current();
    if (!t) return std::make_shared<Tween>(this);
    return t->create_tween(this);
}

void Node::_add_routine(std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> state) {
    _routines.push_back({h, std::move(state)});
}

void Node::_remove_routine(std::coroutine_handle<> h) {
    for (size_t i = _routines.size(); i-- > 0;)
        if (_routines[i].handle == h) {
            _routines.erase(_routines.begin() + static_cast<long>(i));
            return;
        }
}

void Node::cancel_routines_recursive() {
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->cancel_routines_recursive();
    cancel_own_routines();
}

void Node::cancel_own_routines() {
    // Newest first; a routine that awaited another one of this node unhooks
    // itself from it as it is destroyed, so nothing is resumed into the dead.
    while (!_routines.empty()) {
        // Copied and taken off the list before destroy, because destroying a frame runs
        // destructors that may change _routines. The copy also keeps the state readable after the
        // frame is gone.
        Routine r = _routines.back();
        _routines.pop_back();
        r.state->cancelled = true;
        if (r.state->running) {
            // On the stack right now (it freed its own owner, or something it
            // called did): its frame is ended at its next co_await instead.
            r.state->doomed = true;
            continue;
        }
        r.handle.destroy();
        // A routine waiting on this one is queued, not resumed in the middle of the teardown.
        if (r.state->continuation) detail::queue_cancelled_routine(r.state);
    }
}

void Node::mark_dead_recursive() {
    _freeing = true;
    // From here Weak::get() returns null, although the object's memory has not been released yet.
    _life->alive = false;
    for (const NodePtr& c : _children) c->mark_dead_recursive();
}

void Node::_prepare_free() {
    // Makes a second call harmless, for example when a child's deleter runs after the parent has
    // prepared the whole subtree.
    if (_freeing) return;
    _freeing = true;
    // Routines first: an exit hook must not resume a story of the dying subtree.
    cancel_routines_recursive();
    if (_tree) propagate_exit();
    // Second pass, for routines that the exit hooks started.
    cancel_routines_recursive();
    mark_dead_recursive();
}

void Node::propagate_enter(SceneTree* tree) {
    _tree = tree;
    _life->in_tree = true;
    for (const std::string& g : _groups) tree->_group_add(g, this);
    tree->_node_entered(this);
    // Parents enter before their children. The node is already registered with the tree and its
    // groups, so the hook can use both.
    enter_tree();
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* c = _children[i].get();
        // A child added by the enter_tree hook above has entered through attach_child already;
        // entering it again would run its hook twice.
        if (!c->_tree) c->propagate_enter(tree);
    }
}

void Node::propagate_ready() {
    // Children become ready before their parent, the reverse of the enter order.
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->propagate_ready();
    if (!_ready_done && _tree) {
        // Set before the hook, so a nested walk cannot call ready again. It is not cleared on
        // exit, so a node that is detached and attached again does not repeat ready.
        _ready_done = true;
        ready();
    }
}

void Node::propagate_exit() {
    for (size_t i = _children.size(); i-- > 0;) {
        // An exit hook may have removed siblings, so the index is checked again before use.
        if (i < _children.size() && _children[i]->_tree) _children[i]->propagate_exit();
    }
    SceneTree* t = _tree;
    // Signal and hook both run with _tree still set, so handlers can reach the tree; group entries
    // and the pointer go afterwards.
    tree_exiting.emit();
    exit_tree();
    if (t) {
        for (const std::string& g : _groups) t->_group_remove(g, this);
        t->_node_exited(this);
    }
    _tree = nullptr;
    _life->in_tree = false;
}

}  // namespace eng
