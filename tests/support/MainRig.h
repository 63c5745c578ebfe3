#pragma once
// The main scene's root for tests that change scenes for real: Main under
// the root with a loader that has every scene loaded at once, and no title
// opened at start.
#include <memory>

#include "scenes/Main.h"
#include "tests/support/FakeSceneLoader.h"

inline Main* add_loaded_main(eng::Node* root) {
    auto m = std::make_unique<Main>();
    m->open_title_at_start = false;
    auto loader = std::make_unique<FakeSceneLoader>();
    loader->next = SceneLoader::State::Loaded;
    m->set_loader(std::move(loader));
    return root->add_child(std::move(m));
}
