// The main-thread dispatcher.
#include "Engine/Base/MainThreadDispatcher.h"

#include "Engine/Base/Logger.h"

#include <exception>

namespace Engine {

// Passes work from other threads to the main thread through a mutex-guarded queue. Until
// MarkMainThread is called, IsMainThread is false for every thread, so Post queues everything.
// Pump runs the queue on whichever thread calls it.
MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher dispatcher;
    return dispatcher;
}

void MainThreadDispatcher::MarkMainThread() {
    std::lock_guard lock(m_Mutex);
    m_MainThread = std::this_thread::get_id();
    m_Marked = true;
}

bool MainThreadDispatcher::IsMainThread() const {
    std::lock_guard lock(m_Mutex);
    return m_Marked && m_MainThread == std::this_thread::get_id();
}

void MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action)
        return;
    if (IsMainThread()) {
        // Runs ahead of anything still queued, and an exception reaches the poster.
        action();
        return;
    }
    std::lock_guard lock(m_Mutex);
    m_Queue.push_back(std::move(action));
}

void MainThreadDispatcher::Pump() {
    while (true) {
        std::function<void()> action;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Queue.empty())
                return;
            // Moved out so the action runs unlocked and may itself call Post.
            action = std::move(m_Queue.front());
            m_Queue.pop_front();
        }
        try {
            action();
        } catch (const std::exception& e) {
            // Logging the exception here lets the remaining actions still run.
            LogException(e.what());
        }
    }
}

size_t MainThreadDispatcher::QueuedCount() const {
    std::lock_guard lock(m_Mutex);
    return m_Queue.size();
}

void MainThreadDispatcher::Reset() {
    std::lock_guard lock(m_Mutex);
    m_Queue.clear();
    m_Marked = false;
    m_MainThread = {};
}

} // namespace Engine
