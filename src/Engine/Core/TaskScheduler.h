// Runs the timed tasks of a runtime: resumes each ready task once per pass of its phase.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Handle.h"

#include <memory>
#include <vector>

namespace Engine {

class Component;
class Time;

struct TaskState {
    Task::Handle handle;
    const Component* owner = nullptr;
    std::shared_ptr<const LiveToken> ownerToken;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    std::weak_ptr<TaskState> parent;
    ~TaskState();
};

class TaskScheduler {
public:
    explicit TaskScheduler(const Time& time) : m_Time(time) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Starts `task` on `owner` (may be null for a task that belongs to nobody) and runs it to its first wait.
    TaskHandle Start(const Component* owner, std::shared_ptr<const LiveToken> ownerToken, Task task);
    std::shared_ptr<TaskState> StartState(const Component* owner, std::shared_ptr<const LiveToken> ownerToken,
                                          Task task);
    // Resumes every task of `phase` whose wait is over, each at most once.
    void Resume(TaskPhase phase);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    size_t Count() const;
    const Time& GetTime() const { return m_Time; }

    static void Stop(TaskState& state);

private:
    void Step(const std::shared_ptr<TaskState>& state);
    bool OwnerGone(const TaskState& state) const;

    const Time& m_Time;
    std::vector<std::shared_ptr<TaskState>> m_Tasks;
    bool m_Resuming = false;
};

} // namespace Engine
