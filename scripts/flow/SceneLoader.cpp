/*
 * Reads a scene's files ahead on one worker thread and reports through atomics that the polling
 * thread reads. start() launches the worker, which counts files and bytes and publishes its final
 * state last; state() joins it once that state is seen.
 */
#include "scripts/flow/SceneLoader.h"

#include <filesystem>

#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"

ThreadSceneLoader::~ThreadSceneLoader() { cancel(); }

void ThreadSceneLoader::join() {
    if (_worker.joinable()) _worker.join();
}

bool ThreadSceneLoader::start(const std::string&, const std::vector<std::string>& files) {
    // The old worker must be joined before _stop is cleared, or it would run on, and before
    // _worker is assigned, since assigning over a joinable thread terminates the program.
    cancel();
    _stop = false;
    _done = 0;
    _bytes = 0;
    _total = static_cast<int>(files.size());
    _state = State::Loading;
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const std::string& f : files) paths.push_back(eng::res_path(f));
    _worker = std::thread([this, paths = std::move(paths)] {
        std::vector<uint8_t> bytes;
        for (const std::string& p : paths) {
            if (_stop) break;
            if (eng::Image::is_picture_path(p)) {
                // Decoded here, so the scene that draws it finds it ready.
                eng::Image::decode_ahead(p);
                std::error_code ec;
                const auto size = std::filesystem::file_size(p, ec);
                if (!ec) _bytes += static_cast<int64_t>(size);
            } else if (eng::files::read_bytes(p, bytes)) {
                _bytes += static_cast<int64_t>(bytes.size());
            }
            ++_done;
        }
        _state = _stop ? State::Idle : State::Loaded;
    });
    return true;
}

SceneLoader::State ThreadSceneLoader::state() {
    State s = _state.load();
    if (s != State::Loading) join();
    return s;
}

double ThreadSceneLoader::progress() {
    const int total = _total.load();
    // An empty file list would divide by zero, so it reports 1 once loaded.
    if (total <= 0) return _state.load() == State::Loaded ? 1.0 : 0.0;
    return static_cast<double>(_done.load()) / total;
}

void ThreadSceneLoader::cancel() {
    // The flag is checked between files, so the join waits out the file in hand.
    _stop = true;
    join();
    _state = State::Idle;
}
