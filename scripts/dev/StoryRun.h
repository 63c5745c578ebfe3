#pragma once
// Plays the story by itself from a chosen chapter, to find where it gets
// stuck: it taps through the cutscenes, reads and advances every line,
// presses the harmless button of every panel and otherwise asks the level
// for one automatic step. It logs every line and pick and ends the program:
// 0 when the story reaches an ending, 3 when it reaches a scene that is not
// in the game yet, 1 when it stands still for 25 s of game time, when one
// panel stays open unchanged for 12 s, or after 900 s in all.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Task.h"

class StoryRun : public eng::Node {
public:
    static constexpr double LIMIT_SECONDS = 900.0;
    static constexpr double STALL_SECONDS = 25.0;
    static constexpr double MODAL_STALL_SECONDS = 12.0;

    explicit StoryRun(std::string start_chapter);

    void ready() override;
    void process(double dt) override;

    std::string start_chapter;
    bool running = false;
    double elapsed = 0.0;
    int lines = 0;
    bool tapping = false;
    std::string last_sig;
    // Game time the story has stood still at `last_sig`.
    double stuck_time = 0.0;
    std::string last_modal_sig;
    double modal_wait = 0.0;

    // The signature of where the story stands: scene | chapter | step.
    static std::string progress_signature(eng::Node* scene);
    // Starts a new game at the first scene of `chapter` for a developer run
    // whose log lines begin with `tag`: 0 once the scene is opening, else the
    // run's exit code (unknown chapter, no host, scene not in the game).
    static int open_chapter_start(const char* tag, const std::string& chapter);

private:
    eng::Task<> _begin();
    void _end(int code);
    void _modal(double dt);
};
