// Runs actions on the main thread: a post from the main thread runs at once, a post from any other
// thread waits in a queue until the next pump, which runs the queue oldest first.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

class MainThreadDispatcher {
public:
    static MainThreadDispatcher& Instance();

    void MarkMainThread();
    bool IsMainThread() const;
    void Post(std::function<void()> action);
    // Runs queued actions one by one, oldest first, until the queue is empty (actions posted while
    // pumping from other threads run in the same pump).
    void Pump();
    size_t QueuedCount() const;
    // Forgets the main thread and drops the queue. For tests.
    void Reset();

private:
    mutable std::mutex m_Mutex;
    std::deque<std::function<void()>> m_Queue;
    std::thread::id m_MainThread;
    bool m_Marked = false;
};

} // namespace Engine
