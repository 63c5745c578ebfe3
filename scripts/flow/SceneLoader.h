#pragma once
// The background loader behind the loading screen: reads a scene's declared
// files off the main thread and reports its progress, which Main polls once
// a frame. The scene itself is then built on the main thread from what the
// loader has warmed. Tests install a fake that reports whatever they script.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class SceneLoader {
public:
    enum class State { Idle, Loading, Loaded, Failed };

    virtual ~SceneLoader() = default;
    // Starts loading; false when the loader refuses the request. A load
    // still running is dropped first.
    virtual bool start(const std::string& path, const std::vector<std::string>& files) = 0;
    virtual State state() = 0;
    // 0..1; 0 when the loader cannot tell.
    virtual double progress() = 0;
    // Drops the running load, if any.
    virtual void cancel() = 0;
};

// One worker thread reading the files in order; missing files are skipped
// (every asset has a drawn or synthesised fallback), so a load only ends as
// Loaded or, when cancelled, Idle.
class ThreadSceneLoader : public SceneLoader {
public:
    ThreadSceneLoader() = default;
    ~ThreadSceneLoader() override;
    ThreadSceneLoader(const ThreadSceneLoader&) = delete;
    ThreadSceneLoader& operator=(const ThreadSceneLoader&) = delete;

    bool start(const std::string& path, const std::vector<std::string>& files) override;
    State state() override;
    double progress() override;
    void cancel() override;

    // Bytes read by the last finished load (a check that it really read).
    int64_t bytes_read() const { return _bytes.load(); }

private:
    void join();

    std::thread _worker;
    std::atomic<State> _state{State::Idle};
    std::atomic<int> _done{0};
    std::atomic<int> _total{0};
    std::atomic<bool> _stop{false};
    std::atomic<int64_t> _bytes{0};
};
