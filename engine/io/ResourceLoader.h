#pragma once
// The background loader: work that would stall a frame (decoding the sound
// files at start-up) runs on one worker thread, job after job in the order
// they were added, and each job's finishing step runs on the main thread
// when the owner polls, once a frame. Beside the HTTP client's and the
// picture decodes started ahead of the first frame (Image::prefetch), this
// is the only kind of thread the game has.
//
// The work part must touch nothing the main thread owns (nodes, the sound
// output, the log, the shared random source): it fills a result of its own
// and the finishing step, on the main thread, puts that result to use.
//
// Destroying the loader (or cancel) drops the jobs not yet started and the
// finishing steps not yet run, tells the running job to stop early and joins
// the worker, so a run that quits during a load ends cleanly.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class ResourceLoader {
public:
    // Runs on the worker. `cancelled` turns true when the loader is being
    // cancelled; long work checks it and gives up.
    using Work = std::function<void(const std::atomic<bool>& cancelled)>;
    // Runs on the main thread, from poll() or wait().
    using Finish = std::function<void()>;

    ResourceLoader() = default;
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Queues a job; the worker starts if it is not running. Main thread only.
    void add(Work work, Finish finish);
    // Runs the finishing steps of the jobs done so far, in the order the jobs
    // were added. A finishing step may add further jobs. Returns how many ran.
    int poll();
    // Blocks until every job added so far (and any a finishing step adds) is
    // done and finished.
    void wait();
    // See the top of the file. The loader can be used again afterwards.
    void cancel();
    // Jobs added whose finishing step has not run yet.
    int pending() const;

private:
    struct Job {
        Work work;
        Finish finish;
    };
    void _run();
    void _join_if_ended();

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Job> _queue;         // not started
    std::deque<Finish> _finished;   // work done, finishing step not yet run
    bool _running_job = false;      // the worker is inside a job's work
    bool _worker_alive = false;     // the worker thread has not left its loop
    std::atomic<bool> _cancelled{false};
    std::thread _worker;
};

}  // namespace eng
