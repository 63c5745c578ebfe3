#include "scripts/flow/SceneRegistry.h"

#include <algorithm>

#include "scenes/dev/TestLevel.h"
#include "scenes/dev/StoryStage.h"
#include "scenes/screens/Title.h"

namespace {
std::vector<SceneRegistry::Entry>& entries() {
    static std::vector<SceneRegistry::Entry> list;
    return list;
}
}  // namespace

void SceneRegistry::add(const std::string& path, Factory make, std::vector<std::string> files) {
    if (path.empty() || !make) return;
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

void SceneRegistry::add_game_scenes() {
    // Levels and screens register here as they are built, for example:
    //   add("scenes/Prologue", [] { return std::make_unique<Prologue>(); }, Prologue::FILES);
    add(Title::PATH, [] { return std::make_unique<Title>(); }, {"assets/ui/title_bloodmoon.png"});
    // Developer stage of the dialogue, choices, rule cards and pause menu.
    add(StoryStage::PATH, [] { return std::make_unique<StoryStage>(); });
    // Developer fixture, opened with --scene=scenes/TestLevel.
    add(TestLevel::PATH, [] { return std::make_unique<TestLevel>(); });
}
