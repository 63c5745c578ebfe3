/*
 * Jobs move from _queue through the worker to _finished, and poll() runs their finishing steps on
 * the thread that calls it. _mutex guards both deques and the two bool flags, and is released
 * while a job's own code runs. The thread ends once the queue is empty, and a later add() starts
 * another.
 */
#include "engine/io/ResourceLoader.h"

#include <utility>

namespace eng {

ResourceLoader::~ResourceLoader() { cancel(); }

void ResourceLoader::add(Work work, Finish finish) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back({std::move(work), std::move(finish)});
        // A live worker is sure to see this job: it clears _worker_alive under the same lock in
        // which it found the queue empty.
        if (_worker_alive) return;
        _worker_alive = true;
    }
    // The worker leaves when its queue runs dry; a new batch gets a new one.
    // The old thread has already cleared _worker_alive, so this join is short.
    if (_worker.joinable()) _worker.join();
    // A past cancel() leaves this set; the new thread would then leave its loop with the jobs
    // still queued.
    _cancelled = false;
    _worker = std::thread(&ResourceLoader::_run, this);
}

void ResourceLoader::_run() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_queue.empty() && !_cancelled) {
        Job job = std::move(_queue.front());
        _queue.pop_front();
        _running_job = true;
        lock.unlock();
        job.work(_cancelled);
        // Destroys whatever the work captured before the lock is taken again, so a slow destructor
        // cannot hold up poll().
        job.work = nullptr;
        lock.lock();
        _running_job = false;
        if (!_cancelled) _finished.push_back(std::move(job.finish));
        _changed.notify_all();
    }
    _worker_alive = false;
    _changed.notify_all();
}

void ResourceLoader::_join_if_ended() {
    bool ended = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ended = !_worker_alive;
    }
    if (ended && _worker.joinable()) _worker.join();
}

int ResourceLoader::poll() {
    int ran = 0;
    while (true) {
        Finish f;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_finished.empty()) break;
            f = std::move(_finished.front());
            _finished.pop_front();
        }
        // Outside the lock: a finishing step may add jobs.
        if (f) f();
        ++ran;
    }
    _join_if_ended();
    return ran;
}

void ResourceLoader::wait() {
    while (pending() > 0) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _changed.wait(lock, [this] { return (_queue.empty() && !_running_job) || _cancelled; });
        }
        poll();
        if (_cancelled) break;
    }
}

void ResourceLoader::cancel() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _cancelled = true;
        _queue.clear();
    }
    // Joined without the lock, since the worker needs it to leave its loop.
    if (_worker.joinable()) _worker.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _finished.clear();
    _worker_alive = false;
}

int ResourceLoader::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_queue.size() + _finished.size()) + (_running_job ? 1 : 0);
}

}  // namespace eng
