// Workers where there are no threads: each job runs on the main thread, after the frame that started it
// or when it is joined.
#include "Engine/Base/Worker.h"

#include <deque>
#include <stdexcept>
#include <utility>

namespace Engine {

struct Worker::Job {
    std::function<void()> run;
    bool started = false;
};

namespace {

// Started jobs, oldest first; a job stays here until a RunPendingJobs, even once it ran at its Join.
std::deque<std::shared_ptr<Worker::Job>>& Pending() {
    static std::deque<std::shared_ptr<Worker::Job>> pending;
    return pending;
}

const Worker::Job* s_Running = nullptr;

void RunOnce(Worker::Job& job) {
    if (job.started)
        return;
    job.started = true;
    struct Restore {
        const Worker::Job* outer;
        ~Restore() { s_Running = outer; }
    } restore{std::exchange(s_Running, &job)};
    std::function<void()> run = std::move(job.run);
    run();
}

} // namespace

Worker::Worker() = default;

Worker::~Worker() {
    Join();
}

void Worker::Start(std::function<void()> job) {
    if (Joinable())
        throw std::logic_error("Worker::Start: the previous job was neither joined nor detached");
    m_Job = std::make_shared<Job>();
    m_Job->run = std::move(job);
    Pending().push_back(m_Job);
}

void Worker::Join() {
    if (!Joinable())
        return;
    std::shared_ptr<Job> job = std::move(m_Job);
    RunOnce(*job);
}

void Worker::Detach() {
    m_Job.reset();
} // the queue keeps the job until it has run

bool Worker::Joinable() const {
    return m_Job != nullptr;
}

bool Worker::IsCurrentJob() const {
    return m_Job != nullptr && s_Running == m_Job.get();
}

bool Worker::HasThreads() {
    return false;
}

void Worker::RunPendingJobs() {
    // Jobs started by these jobs wait for the next frame.
    std::deque<std::shared_ptr<Job>> jobs = std::exchange(Pending(), {});
    for (const std::shared_ptr<Job>& job : jobs)
        RunOnce(*job);
}

} // namespace Engine
