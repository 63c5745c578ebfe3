#pragma once
// A loader the test drives: it reports the progress and state it is told,
// and remembers what it was asked for.
#include <string>
#include <vector>

#include "scripts/flow/SceneLoader.h"

class FakeSceneLoader : public SceneLoader {
public:
    // What the next start() leads to.
    bool refuse = false;
    State next = State::Loading;
    double k = 0.0;
    std::vector<std::string> asked;

    bool start(const std::string& path, const std::vector<std::string>&) override {
        asked.push_back(path);
        if (refuse) return false;
        current = next;
        return true;
    }
    State state() override { return current; }
    double progress() override { return k; }
    void cancel() override { current = State::Idle; }

    void finish() { current = State::Loaded; }
    State current = State::Idle;
};
