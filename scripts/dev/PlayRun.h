#pragma once
// Plays the road from a chosen chapter to an ending with nothing but what a
// player has: keys through the input map (movement, run, crouch, jump,
// interact, the torch, the view switch), one finger on the look layer to
// turn the view, and clicks on what the screen shows. It reads each line and
// advances it with the advance key, taps through the cutscenes, clicks the
// button of every panel that the story run would press (or the answer the
// level's clues give), and in a level plays its road (PlayRunRoutes for the
// 3D chapters, PlayRunFlat for the flat levels). It never moves the player
// by hand and never calls a level's handler.
//
// It ends the program as the story run does: 0 at an ending ("[PLAY] 到达结局："),
// 3 at a scene not in the game yet, 1 when the road stands still for
// STALL_SECONDS of game time, a panel stays open unchanged for
// MODAL_STALL_SECONDS, a level's road gives up, or after LIMIT_SECONDS in all
// ("[PLAY] 卡住：" with what it waited for and the level's state).
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Task.h"
#include "scripts/dev/PlayRunInput.h"

class PlayRunFlat;
class PlayRunWalker;

class PlayRun : public eng::Node {
public:
    static constexpr double LIMIT_SECONDS = 2400.0;
    static constexpr double STALL_SECONDS = 150.0;
    static constexpr double MODAL_STALL_SECONDS = 20.0;
    // A click on a panel's button is given this long before the next one.
    static constexpr double CLICK_GAP = 0.25;

    explicit PlayRun(std::string start_chapter);
    ~PlayRun() override;

    void ready() override;
    void process(double dt) override;

    std::string start_chapter;
    bool running = false;
    double elapsed = 0.0;
    int lines = 0;
    int clicks = 0;
    int snags = 0;

private:
    eng::Task<> _begin();
    void _end(int code);
    void _stuck(const std::string& what, const std::string& why);
    void _enter(eng::Node* scene);
    void _modal(double dt);
    std::string _waiting_for() const;
    std::string _state() const;
    std::string _progress(eng::Node* scene) const;

    PlayRunInput _input;
    std::unique_ptr<PlayRunWalker> _walker;
    std::unique_ptr<PlayRunFlat> _flat;
    eng::Weak<eng::Node> _scene;
    std::string _scene_name;
    std::string _last_line;
    std::string _last_sig;
    std::string _last_what;
    double _stuck_time = 0.0;
    std::string _modal_sig;
    double _modal_wait = 0.0;
    double _click_wait = 0.0;
    size_t _findings_told = 0;
    size_t _presses_told = 0;
    bool _tapped = false;
};
