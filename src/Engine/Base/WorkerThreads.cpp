// Workers on threads of their own.
#include "Engine/Base/Worker.h"

#include <stdexcept>
#include <thread>

namespace Engine {

// Gives each started job its own std::thread, held by the worker until Join waits for it or Detach
// lets it go. Both leave the worker empty, which Start requires before it takes another job.
struct Worker::Job {
    std::thread thread;
};

Worker::Worker() = default;

Worker::~Worker() {
    Join();
}

void Worker::Start(std::function<void()> job) {
    if (Joinable())
        throw std::logic_error("Worker::Start: the previous job was neither joined nor detached");
    m_Job = std::make_shared<Job>();
    m_Job->thread = std::thread(std::move(job));
}

void Worker::Join() {
    if (!Joinable())
        return;
    // Moved out first, so Joinable() is already false while this waits.
    std::shared_ptr<Job> job = std::move(m_Job);
    job->thread.join();
}

void Worker::Detach() {
    if (!Joinable())
        return;
    m_Job->thread.detach();
    m_Job.reset();
}

bool Worker::Joinable() const {
    return m_Job != nullptr && m_Job->thread.joinable();
}

bool Worker::IsCurrentJob() const {
    return Joinable() && m_Job->thread.get_id() == std::this_thread::get_id();
}

bool Worker::HasThreads() {
    return true;
}

void Worker::RunPendingJobs() {}

} // namespace Engine
