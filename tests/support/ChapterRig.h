#pragma once
// A stage for one 3D chapter's tests: the world rig, a stand-in for the
// scene the chapter leads to, and a frame stepper that plays the chapter
// as the story runner does while it notes every line the dialogue box shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripts/flow/SceneRegistry.h"
#include "scripts/hud/HudDialogue.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

class ChapterRig : public WorldRig {
protected:
    // The scene the chapter's exit asks for, so a save that names it loads.
    void stand_in(const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        SceneRegistry::add(path, [name] { return std::make_unique<eng::Node>(name); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        WorldRig::TearDown();
    }
    // Steps frames until `done` (or the time is up); lines and panels answer
    // themselves, and with `autopilot` the level takes its own steps.
    bool run(const std::function<bool()>& done, double max_seconds, eng::Node* level = nullptr,
             bool autopilot = false) {
        StoryRunner runner(hud, autopilot);
        for (int i = 0; i < int(max_seconds * 60) && !done(); ++i) {
            if (level) runner.before_frame(level);
            frames(1);
            if (hud->dialogue_active && (lines.empty() || lines.back() != hud->dialogue.text()))
                lines.push_back(hud->dialogue.text());
        }
        return done();
    }
    // The chapter after its intro, with no panel open.
    template <class C>
    C* open_after_intro() {
        C* c = add_level(std::make_unique<C>());
        EXPECT_TRUE(run([c] { return c->_ready() && !HUD::get()->is_busy(); }, 90, c));
        lines.clear();
        return c;
    }
    // The texts of spoken-line tables, in order.
    template <class... T>
    static std::vector<std::string> texts(const T&... tables) {
        std::vector<std::string> out;
        auto add = [&out](const auto& table) {
            for (const auto& l : table) out.push_back(l.text);
        };
        (add(tables), ...);
        return out;
    }
    std::vector<std::string> lines;
};
