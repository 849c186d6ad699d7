// A job run beside the main loop: on a thread of its own where the platform has threads. Where it has
// none (the browser), the job runs on the main thread instead, after the frame in which it was started
// (the host calls RunPendingJobs before the next frame) or at Join, whichever comes first. So a job must not
// wait for the main thread, and a wait of its own for time to pass is skipped where HasThreads() is false.
#pragma once

#include <functional>
#include <memory>

namespace Engine {

class Worker {
public:
    Worker();
    ~Worker(); // joins
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    Worker(Worker&& other) noexcept = default;
    // Joins this worker's own job first.
    Worker& operator=(Worker&& other) {
        if (this != &other) {
            Join();
            m_Job = std::move(other.m_Job);
        }
        return *this;
    }

    // Starts `job`; a job started earlier must have been joined or detached.
    void Start(std::function<void()> job);
    // Waits until the job has returned (where there are no threads: runs it now if it has not run).
    void Join();
    // Lets the job end by itself; this worker no longer refers to it.
    void Detach();
    // A job was started and neither joined nor detached.
    bool Joinable() const;
    // Whether the caller is the job itself (a job cannot join its own worker).
    bool IsCurrentJob() const;

    // Whether jobs get threads of their own on this platform.
    static bool HasThreads();
    // Runs the jobs started and not yet run, oldest first (nothing to do where jobs have threads).
    static void RunPendingJobs();

    struct Job; // each back end's own

private:
    std::shared_ptr<Job> m_Job;
};

} // namespace Engine
