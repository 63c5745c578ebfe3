#pragma once
// The main scene's root and the owner of the one running scene. Every scene
// change ends in go_to: it takes the transition lock, hands the payload to
// GameState, sets the 3D or 2D view, shows the HUD's loading screen while
// the loader reads the next scene, frees the old scene and adds the new one.
// It also opens the title at start-up, answers the HUD's restart and
// return-to-title buttons, and saves when the window closes or the app is
// sent away.
//
// Each change has a generation number. Only the newest change may free or
// place a scene or release the lock, so a change whose lock went stale or
// was forced never frees the scene of the change that overtook it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "scripts/dev/DevSceneHost.h"
#include "scripts/flow/SceneLoader.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/state/GameState.h"

class Main : public eng::Node, public eng::Service<Main>, public DevSceneHost {
public:
    Main();
    ~Main() override;

    static constexpr int64_t STALE_LOCK_MS = 15000;
    // How long an instant request waits for a held lock before forcing it.
    static constexpr int64_t INSTANT_WAIT_MS = 3000;
    static constexpr const char* TITLE_SCENE = "scenes/Title";
    // Views of the scene table: the scenes that run in the flat view, and the
    // loading captions, by file name (any other scene shows "正在进入").
    inline static const std::vector<std::string>& TWO_D_SCENES = SceneTable::two_d_names();
    inline static const std::vector<std::pair<std::string, std::string>>& SCENE_LABELS = SceneTable::labels();

    // The transition lock and when it was taken (ms since start-up).
    bool transitioning = false;
    int64_t lock_time_ms = 0;
    // Off in tests that start from an empty stage.
    bool open_title_at_start = true;

    void ready() override;

    // One scene change; callers may wait for it.
    eng::Task<> go_to(std::string path, bool instant = false, ScenePayload payload = ScenePayload());
    eng::Task<> _on_scene_requested(std::string path, ScenePayload payload, bool transition);
    eng::Task<> _on_restart_requested();
    eng::Task<> _on_title_requested();
    // Window close, app paused, focus lost: saves a logged-in player's chapter.
    void _on_leave();
    bool _lock_is_stale() const;

    eng::Node* current_scene() const { return _current.get(); }
    // The developer runs open scenes at once and follow the current one.
    eng::Task<> dev_open_scene(std::string path) override { return go_to(std::move(path), true); }
    eng::Task<> dev_open_scene_with(std::string path, eng::Dict payload) override {
        return go_to(std::move(path), true, std::move(payload));
    }
    eng::Node* dev_current_scene() const override { return current_scene(); }
    uint64_t generation() const { return _generation; }
    void set_loader(std::unique_ptr<SceneLoader> loader) { _loader = std::move(loader); }
    SceneLoader* loader() const { return _loader.get(); }

    static bool is_2d_scene(const std::string& path);
    static std::string caption_for(const std::string& path, const ScenePayload& payload);
    // The loading bar: the real progress, or elapsed seconds / 1.05 capped
    // at 0.9 while the real progress lags.
    static double loading_value(double progress, double elapsed);

private:
    eng::Task<> _change(std::string path, bool instant, ScenePayload payload, bool caller_resumed);
    eng::Task<> _request_when_free(std::string path, ScenePayload payload);
    bool _superseded(uint64_t gen) const { return gen != _generation; }
    void _release(uint64_t gen);
    void _free_current(bool now);
    double _now() const;

    eng::Weak<eng::Node> _current;
    uint64_t _generation = 0;
    ScenePayload _payload_in_progress;
    std::unique_ptr<SceneLoader> _loader;
    std::vector<eng::NodePtr> _dying;
};
