#include "scripts/flow/SceneRegistry.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "scripts/flow/SceneTable.h"

namespace {
std::vector<SceneRegistry::Entry>& entries() {
    static std::vector<SceneRegistry::Entry> list;
    return list;
}
}  // namespace

void SceneRegistry::add(const std::string& path, Factory make, std::vector<std::string> files) {
    if (path.empty() || !make) return;
    // Every game scene has its row in the scene table; a scene added without
    // one loads, but the loader, the save and the story know nothing of it.
    if (!SceneTable::find(path)) eng::log_warn("[Main] scene without a scene-table row: %s", path);
    for (Entry& e : entries()) {
        if (e.path == path) {
            e.make = std::move(make);
            e.files = std::move(files);
            return;
        }
    }
    entries().push_back({path, std::move(make), std::move(files)});
}

void SceneRegistry::remove(const std::string& path) {
    std::erase_if(entries(), [&](const Entry& e) { return e.path == path; });
}

void SceneRegistry::clear() { entries().clear(); }

const SceneRegistry::Entry* SceneRegistry::find(const std::string& path) {
    for (const Entry& e : entries())
        if (e.path == path) return &e;
    return nullptr;
}

bool SceneRegistry::has(const std::string& path) { return find(path) != nullptr; }

std::vector<std::string> SceneRegistry::paths() {
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.push_back(e.path);
    return out;
}
