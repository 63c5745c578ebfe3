#pragma once
// The scene tree's node: a name, a parent that owns it, children in order
// (order = process and draw order), groups and metadata, and the hooks a
// subclass overrides. Nodes are freed as a whole subtree; routines owned by a
// freed node are destroyed first, so none resumes into a dead node.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/NodeLife.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "engine/core/Variant.h"
#include "engine/os/InputEvent.h"

namespace eng {

class SceneTree;
class Tween;

enum class ProcessMode {
    Inherit,     // as the parent (the root counts as Pausable)
    Pausable,    // stops while the tree is paused
    WhenPaused,  // runs only while the tree is paused
    Always,      // runs paused or not
    Disabled,    // never runs
};

struct NodeDeleter {
    NodeDeleter() = default;
    template <class U>
    NodeDeleter(std::default_delete<U>) {}
    void operator()(Node* node) const;
};
using NodePtr = std::unique_ptr<Node, NodeDeleter>;

class Node {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }

    // --- tree -------------------------------------------------------------
    Node* parent() const { return _parent; }
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach_child(NodePtr(child.release()));
        return raw;
    }
    // Builds a child in place and returns it.
    template <class T, class... A>
    T* make_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    Node* attach_child(NodePtr child, int index = -1);
    // Detaches a child without freeing it (it leaves the tree).
    NodePtr remove_child(Node* child);
    void move_child(Node* child, int index);
    int child_count() const { return static_cast<int>(_children.size()); }
    Node* child(int i) const;
    const std::vector<NodePtr>& children() const { return _children; }
    int index_in_parent() const;
    // By name among the children (or the whole subtree when recursive).
    Node* find_child(const std::string& name, bool recursive = true) const;
    // A relative path of child names: "HUD/Dialogue/Box"; ".." goes up.
    Node* get_node(const std::string& path) const;
    template <class T>
    T* find_child_of_type(bool recursive = true) const {
        for (const NodePtr& c : _children) {
            if (T* t = dynamic_cast<T*>(c.get())) return t;
            if (recursive)
                if (T* t = c->find_child_of_type<T>(true)) return t;
        }
        return nullptr;
    }
    bool is_ancestor_of(const Node* other) const;
    std::string path() const;

    SceneTree* tree() const { return _tree; }
    bool is_inside_tree() const { return _tree != nullptr; }
    bool is_ready() const { return _ready_done; }

    // --- hooks ------------------------------------------------------------
    virtual void enter_tree() {}
    // Once, after the node and all its children have entered the tree.
    virtual void ready() {}
    virtual void exit_tree() {}
    virtual void process(double /*dt*/) {}
    virtual void physics_process(double /*dt*/) {}
    // Before the controls see the event; true consumes it.
    virtual bool input(const InputEvent& /*ev*/) { return false; }
    // After the controls left it; true consumes it.
    virtual bool unhandled_input(const InputEvent& /*ev*/) { return false; }

    void set_process(bool on);
    void set_physics_process(bool on);
    bool is_processing() const { return _process_on; }
    bool is_physics_processing() const { return _physics_on; }
    void set_process_mode(ProcessMode mode);
    ProcessMode process_mode() const { return _process_mode; }
    void set_process_priority(int priority);
    int process_priority() const { return _priority; }
    // Whether the hooks run now, given the tree's pause and the inherited mode.
    // The inherited mode is kept on each node and worked out again only after
    // a mode above it changes or the node moves, so a deep tree costs one
    // look a node each frame, not a walk to the root.
    bool can_process() const;
    // The mode that applies: the node's own, else the nearest set above it,
    // else Pausable.
    ProcessMode effective_process_mode() const;

    // --- groups and metadata ------------------------------------------------
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return _groups; }

    Dict meta;
    void set_meta(const std::string& key, Variant value) { meta.set(key, std::move(value)); }
    Variant get_meta(const std::string& key, const Variant& fallback = Variant()) const {
        return meta.get(key, fallback);
    }
    bool has_meta(const std::string& key) const { return meta.has(key); }
    void remove_meta(const std::string& key) { meta.erase(key); }

    // --- lifetime -------------------------------------------------------------
    // Frees the node (and its subtree) at the end of the frame.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }
    // Runs fn at the end of the frame unless the node is gone by then.
    void call_deferred(std::function<void()> fn);
    const std::shared_ptr<NodeLife>& life() const { return _life; }
    // A tween bound to this node: it follows the node's pause mode and dies with it.
    std::shared_ptr<Tween> create_tween();

    // Emitted while the node is leaving the tree (before exit_tree).
    Signal<> tree_exiting;

    // --- engine internals -----------------------------------------------------
    void _add_routine(std::coroutine_handle<> h, std::shared_ptr<TaskStateBase> state);
    void _remove_routine(std::coroutine_handle<> h);
    int _routine_count() const { return static_cast<int>(_routines.size()); }
    // Destroys the routines of the whole subtree, leaves the tree, marks dead.
    void _prepare_free();

private:
    friend class SceneTree;
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    void cancel_routines_recursive();
    void cancel_own_routines();
    void mark_dead_recursive();
    void tree_changed();
    void forget_effective_mode();

    struct Routine {
        std::coroutine_handle<> handle;
        std::shared_ptr<TaskStateBase> state;
    };

    std::string _name;
    Node* _parent = nullptr;
    std::vector<NodePtr> _children;
    SceneTree* _tree = nullptr;
    std::shared_ptr<NodeLife> _life;
    std::vector<std::string> _groups;
    std::vector<Routine> _routines;
    ProcessMode _process_mode = ProcessMode::Inherit;
    mutable ProcessMode _effective_mode = ProcessMode::Pausable;
    mutable bool _effective_known = false;
    int _priority = 0;
    bool _process_on = true;
    bool _physics_on = true;
    bool _ready_done = false;
    bool _queued_free = false;
    bool _freeing = false;
};

// A reference to a node that may be freed before the holder is done with it.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* node) : _ptr(node) {
        if (node) _life = static_cast<const Node*>(node)->life();
    }
    T* get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        _life.reset();
        _ptr = nullptr;
    }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    std::shared_ptr<NodeLife> _life;
    T* _ptr = nullptr;
};

}  // namespace eng
