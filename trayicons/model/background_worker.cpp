/*
 * Runs posted jobs one by one on a thread of its own and hands their second halves back to the
 * owner. A job stays at the front of queue while it runs, then its done moves to finished, where
 * RunFinished picks it up. Both queues and the flags are guarded by one mutex, and one condition
 * variable tells of each change that a wait looks for.
 */
#include "trayicons/model/background_worker.h"

#include <utility>

namespace {

// How long closing waits for a job that is still running: a healthy shell
// answers within it; a hung one is not waited for.
constexpr std::chrono::milliseconds StopWait{1000};

}  // namespace

BackgroundWorker::BackgroundWorker(std::function<void()> wake) : shared_(std::make_shared<Shared>()) {
    shared_->wake = std::move(wake);
    thread_ = std::thread(Run, shared_);
}

BackgroundWorker::~BackgroundWorker() {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->changed.notify_all();
    // Jobs not started yet are dropped; the running one may finish.
    const bool ended = shared_->changed.wait_for(lock, StopWait, [&] { return !shared_->running; });
    // The shared state may outlive this object, so the owner's callback is let go here, under the
    // lock Run holds when calling it.
    shared_->wake = nullptr;
    lock.unlock();
    if (ended) thread_.join();
    else thread_.detach();   // the thread holds its own reference to the shared state
}

void BackgroundWorker::Post(std::function<void(Clock::duration)> work, std::function<void()> done) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->queue.push_back(Job{std::move(work), std::move(done), Clock::now()});
    shared_->changed.notify_all();
}

void BackgroundWorker::RunFinished() {
    for (;;) {
        std::function<void()> done;
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (shared_->finished.empty()) return;
            // Taken off the list before it is called, so a nested RunFinished cannot run it twice.
            done = std::move(shared_->finished.front());
            shared_->finished.pop_front();
        }
        // Outside the lock: a second half may post the next job.
        if (done) done();
    }
}

// A running job counts too, since it leaves queue only when its work has returned.
bool BackgroundWorker::Idle() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->queue.empty() && shared_->finished.empty();
}

BackgroundWorker::Clock::duration BackgroundWorker::Busy() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->queue.empty()) return Clock::duration::zero();
    return Clock::now() - shared_->queue.front().posted;
}

bool BackgroundWorker::WaitUntilWorkDone(Clock::duration limit) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    // The predicate is checked once more at the limit, so the result tells the state and not
    // merely whether time ran out.
    return shared_->changed.wait_for(lock, limit, [&] { return shared_->queue.empty(); });
}

bool BackgroundWorker::WaitForSecondHalf(Clock::duration limit) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->changed.wait_for(lock, limit,
                                     [&] { return !shared_->finished.empty() || shared_->queue.empty(); });
}

void BackgroundWorker::Run(std::shared_ptr<Shared> shared) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
        if (shared->stopping) return;
        // This reference outlasts a Post, as push_back on a deque leaves references to its
        // elements valid.
        Job& job = shared->queue.front();
        shared->running = true;
        const Clock::duration queued = Clock::now() - job.posted;
        std::function<void(Clock::duration)> work = std::move(job.work);
        // Work runs unlocked, so the owner can post jobs and ask Busy meanwhile.
        lock.unlock();
        work(queued);
        lock.lock();
        // The job moves from queue to finished under one lock, so Idle never sees it in neither.
        shared->finished.push_back(std::move(shared->queue.front().done));
        shared->queue.pop_front();
        shared->running = false;
        shared->changed.notify_all();
        // Called with the mutex held: wake must not call back into this worker, or it would
        // deadlock.
        if (shared->wake && !shared->stopping) shared->wake();
    }
}
