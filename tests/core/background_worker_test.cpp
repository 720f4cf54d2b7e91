// The worker that takes the shell's calls off the window's thread: jobs run in
// order, their second halves only on the owner's thread, and a job stuck in a
// hung shell holds up neither the owner nor its exit.
#include "trayicons/model/background_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Each job adds its letter in both halves, so the strings show the order, and done staying empty
// until RunFinished shows the split.
TEST(BackgroundWorker, JobsRunInOrderAndTheirSecondHalvesOnlyOnTheOwnersThread) {
    std::atomic<int> wakes{0};
    BackgroundWorker worker([&] { ++wakes; });
    std::string worked, done;
    const std::thread::id owner = std::this_thread::get_id();
    bool doneOnOwner = true;
    for (char name : std::string("abc")) {
        // The letter is captured by value because the loop variable may be gone when the job runs;
        // worked needs no lock, as it is read only after WaitUntilWorkDone.
        worker.Post([&, name](BackgroundWorker::Clock::duration) { worked += name; },
                    [&, name] {
                        done += name;
                        doneOnOwner = doneOnOwner && std::this_thread::get_id() == owner;
                    });
    }
    // Holds however fast the worker is: a job counts until its second half has run, which waits
    // for RunFinished.
    EXPECT_FALSE(worker.Idle());
    ASSERT_TRUE(worker.WaitUntilWorkDone(5s));
    EXPECT_EQ(worked, "abc");
    EXPECT_EQ(done, "") << "second halves wait for the owner";
    EXPECT_EQ(wakes.load(), 3);
    EXPECT_FALSE(worker.Idle()) << "finished, but not yet taken back";
    worker.RunFinished();
    EXPECT_EQ(done, "abc");
    EXPECT_TRUE(doneOnOwner);
    EXPECT_TRUE(worker.Idle());
    EXPECT_EQ(worker.Busy(), BackgroundWorker::Clock::duration::zero());
}

TEST(BackgroundWorker, AStuckJobShowsAsBusyAndTellsTheNextHowLongItWaited) {
    std::atomic<bool> release{false};
    BackgroundWorker worker([] {});
    BackgroundWorker::Clock::duration waited{};
    worker.Post([&](BackgroundWorker::Clock::duration) { while (!release) std::this_thread::sleep_for(1ms); }, [] {});
    worker.Post([&](BackgroundWorker::Clock::duration queued) { waited = queued; }, [] {});
    // Both jobs are posted before this pause, so the second has queued for at least 100 ms when
    // release is set.
    std::this_thread::sleep_for(100ms);
    EXPECT_GE(worker.Busy(), 100ms);
    EXPECT_FALSE(worker.WaitUntilWorkDone(10ms));
    release = true;
    ASSERT_TRUE(worker.WaitUntilWorkDone(5s));
    EXPECT_GE(waited, 100ms) << "the second job knows it was held up";
}

TEST(BackgroundWorker, ClosingLeavesAJobStuckInAHungShellBehindWithoutRunningItsSecondHalf) {
    // The job holds its own share of the flag, so the flag still exists for a job that outlives
    // the worker and this test's locals.
    auto release = std::make_shared<std::atomic<bool>>(false);
    bool doneRan = false;
    const auto start = std::chrono::steady_clock::now();
    {
        BackgroundWorker worker([] {});
        worker.Post([release](BackgroundWorker::Clock::duration) { while (!*release) std::this_thread::sleep_for(1ms); },
                    [&] { doneRan = true; });
        worker.Post([](BackgroundWorker::Clock::duration) { ADD_FAILURE() << "a job behind the stuck one ran"; }, [] {});
        // Gives the worker time to start the first job, so that closing meets a running job and
        // not a queued one.
        std::this_thread::sleep_for(20ms);
    }
    // The job cannot end before the flag is set below, so a quick arrival here shows that closing
    // did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    *release = true;   // the shell answers after all: the job ends on its own
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(doneRan);
}

}  // namespace
