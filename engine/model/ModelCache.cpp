/*
 * Turns a file path into a ready node tree by keeping one imported prototype per path and handing
 * out copies of it. A request goes through entry(), which compares the file's present stamp with
 * the stored one and imports when they differ. prototype() returns the kept tree itself, while
 * instance() passes it through copy_tree(). Copying rebuilds a node by its type in copy_one() and
 * shares meshes, materials and skins by pointer.
 */
#include "engine/model/ModelCache.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/model/AnimationLibrary.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/BoneAttachment3D.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/Skeleton.h"
#include "engine/model/SkinnedMeshInstance3D.h"
#include "engine/render/Mesh.h"

namespace eng {

namespace {

// A file that is missing or cannot be queried gives {-1, -1}. That equals the stamp of the same
// failure next time, so a failed import stays cached until the file appears and its stamp changes.
std::pair<int64_t, int64_t> file_stamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {-1, -1};
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return {-1, -1};
    return {int64_t(time.time_since_epoch().count()), int64_t(size)};
}

void copy_3d(const Node3D& from, Node3D& to) {
    to.set_position(from.position());
    to.set_quaternion(from.quaternion());
    to.set_scale(from.scale());
    to.set_visible(from.visible());
}

void copy_mesh(const MeshInstance3D& from, MeshInstance3D& to) {
    to.mesh = from.mesh;
    to.material_override = from.material_override;
    // Overrides belong to surfaces, so without a mesh there are none to go through.
    if (from.mesh)
        for (int s = 0; s < from.mesh->surface_count(); ++s)
            if (auto m = from.surface_override_material(s)) to.set_surface_override_material(s, m);
    to.layers = from.layers;
    to.cast_shadow = from.cast_shadow;
}

// The tests run from derived types to their bases: a SkinnedMeshInstance3D also passes as a
// MeshInstance3D and a Node3D, so testing those first would lose its skin. A type without a branch
// of its own is copied as the nearest base that has one.
NodePtr copy_one(const Node& n) {
    std::unique_ptr<Node> out;
    if (const auto* sm = dynamic_cast<const SkinnedMeshInstance3D*>(&n)) {
        auto c = std::make_unique<SkinnedMeshInstance3D>(n.name(), nullptr, sm->skin, sm->skeleton_path);
        copy_3d(*sm, *c);
        copy_mesh(*sm, *c);
        out = std::move(c);
    } else if (const auto* mi = dynamic_cast<const MeshInstance3D*>(&n)) {
        auto c = std::make_unique<MeshInstance3D>(n.name());
        copy_3d(*mi, *c);
        copy_mesh(*mi, *c);
        out = std::move(c);
    } else if (const auto* sk = dynamic_cast<const Skeleton*>(&n)) {
        auto c = std::make_unique<Skeleton>(n.name());
        copy_3d(*sk, *c);
        // Adding bones in index order keeps every index, and with it the parent numbers. The poses
        // follow in a second pass over the finished bones.
        for (int b = 0; b < sk->bone_count(); ++b) c->add_bone(sk->bone_name(b), sk->bone_parent(b), sk->bone_rest(b));
        for (int b = 0; b < sk->bone_count(); ++b) c->set_bone_pose(b, sk->bone_pose(b));
        out = std::move(c);
    } else if (const auto* ba = dynamic_cast<const BoneAttachment3D*>(&n)) {
        auto c = std::make_unique<BoneAttachment3D>(n.name(), ba->bone_name);
        copy_3d(*ba, *c);
        out = std::move(c);
    } else if (const auto* n3 = dynamic_cast<const Node3D*>(&n)) {
        auto c = std::make_unique<Node3D>(n.name());
        copy_3d(*n3, *c);
        out = std::move(c);
    } else if (const auto* ap = dynamic_cast<const AnimationPlayer*>(&n)) {
        auto c = std::make_unique<AnimationPlayer>(n.name());
        // Each figure edits its own clips.
        for (const std::string& lib : ap->get_animation_library_list())
            c->add_animation_library(lib, ap->get_animation_library(lib)->duplicate());
        c->speed_scale = ap->speed_scale;
        out = std::move(c);
    } else {
        out = std::make_unique<Node>(n.name());
    }
    out->meta = n.meta;
    return NodePtr(out.release());
}

// Level by level with a list of its own, never by recursion: the depth of a
// tree never reaches the stack.
NodePtr copy_tree(const Node& root) {
    NodePtr out = copy_one(root);
    std::vector<std::pair<const Node*, Node*>> todo{{&root, out.get()}};
    while (!todo.empty()) {
        const auto [from, to] = todo.back();
        todo.pop_back();
        // The parent copy owns the new child; the list holds plain pointers. Siblings are attached
        // in source order, whatever order the list is worked off in.
        for (const NodePtr& c : from->children()) todo.emplace_back(c.get(), to->attach_child(copy_one(*c)));
    }
    return out;
}

}  // namespace

ModelCache& ModelCache::get() {
    static ModelCache cache;
    return cache;
}

NodePtr ModelCache::copy(const Node& source) { return copy_tree(source); }

// The reference stays good while other paths are added, since std::map does not move its elements.
// A reimport or clear() destroys the old prototype, and pointers from prototype() end with it.
const ModelCache::Entry& ModelCache::entry(const std::string& path) {
    const std::pair<int64_t, int64_t> stamp = file_stamp(path);
    auto it = _entries.find(path);
    if (it != _entries.end() && it->second.stamp == stamp) return it->second;
    Entry e;
    // This stamp was taken before the import, so a file written to during the reading differs at
    // the next request and is read again.
    e.stamp = stamp;
    ++_imports;
    e.prototype = ModelImporter::import_file(path);
    auto& slot = _entries[path];
    slot = std::move(e);
    return slot;
}

const Node* ModelCache::prototype(const std::string& path) { return entry(path).prototype.get(); }

NodePtr ModelCache::instance(const std::string& path) {
    const Entry& e = entry(path);
    return e.prototype ? copy_tree(*e.prototype) : nullptr;
}

}  // namespace eng
