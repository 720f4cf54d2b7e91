// A thread for work that waits on something slow. Reading the notification
// area and every icon call wait on the shell's answer, and a hung shell
// answers late or never; the state file's reads and writes wait on a disk
// that may be slow (a network or USB drive). The window's thread hands such
// work to a worker of its kind and takes the results back, so that the window
// keeps answering whatever the shell or the disk does. The icon manager keeps
// one for each.
//
// Jobs run one at a time, in the order posted. Each job has a second half
// that runs on the owner's thread: the worker calls `wake` (from its own
// thread) when a job has finished, and the owner then calls RunFinished.
// Portable: it knows nothing of windows, so its rules are tested natively.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class BackgroundWorker {
public:
    using Clock = std::chrono::steady_clock;

    explicit BackgroundWorker(std::function<void()> wake);
    // Waits for a job that is running only while it finishes in time; one
    // stuck in a hung shell is left behind (it ends with the process) and
    // its second half never runs.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Runs `work` on the worker's thread, then `done` on the owner's thread
    // at the next RunFinished. `work` gets how long the job waited in the
    // queue, so that a request made long ago can decline to act now.
    void Post(std::function<void(Clock::duration queued)> work, std::function<void()> done);
    // Runs the second halves of the jobs finished so far, in their order.
    void RunFinished();
    // No job is queued, running, or finished without its second half run.
    bool Idle() const;
    // How long the oldest job not yet finished has been waiting or running;
    // zero when none is.
    Clock::duration Busy() const;
    // Waits up to `limit` until Idle would be true apart from second halves
    // still to run; true when it came to that.
    bool WaitUntilWorkDone(Clock::duration limit);
    // Waits up to `limit` until a second half is due or nothing is queued;
    // true when it came to that.
    bool WaitForSecondHalf(Clock::duration limit);

private:
    struct Job {
        std::function<void(Clock::duration)> work;
        std::function<void()> done;
        Clock::time_point posted;
    };
    // Shared with the thread, which may outlive this object when it is stuck.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Job> queue;       // posted, not yet started; front() may be running
        bool running = false;        // queue.front() is being worked on
        std::deque<std::function<void()>> finished;
        bool stopping = false;
        std::function<void()> wake;
    };
    static void Run(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
