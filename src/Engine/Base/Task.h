// Timed tasks: C++20 coroutines started on a component and resumed by the frame loop.
//
//   Engine::Task Blink(Engine::SceneObject* lamp) {
//       while (true) {
//           co_await Engine::WaitSeconds(0.5f);   // scaled game time; held while the time scale is 0
//           lamp->SetActive(!lamp->ActiveSelf());
//       }
//   }
//   component.StartTask(Blink(lamp));
//
// A task runs at once up to its first wait. It stops when it returns, when its component is destroyed
// or its scene object deactivated, or when stopped through its TaskHandle. Write tasks as member or free
// functions taking their arguments by value: a lambda coroutine's captures die with the lambda.
#pragma once

#include "Engine/Base/Coroutine.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

class TaskScheduler;
struct TaskState;

enum class TaskPhase { Frame, EndOfFrame, PhysicsStep };

class Task {
public:
    struct promise_type {
        std::function<bool()> ready; // when the current wait is over; empty means at the next pass
        TaskPhase phase = TaskPhase::Frame;
        std::exception_ptr exception;
        TaskScheduler* scheduler = nullptr;
        std::weak_ptr<TaskState> child; // the sub-task this task waits for

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (m_Handle)
                m_Handle.destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (m_Handle)
            m_Handle.destroy();
    }

    bool IsValid() const { return static_cast<bool>(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, {}); }

    // Awaiting a task inside another runs it as a sub-task; the outer one goes on after it ends.
    struct Awaiter {
        Task& task;
        std::shared_ptr<TaskState> started;
        bool await_ready() const noexcept { return !task.IsValid(); }
        bool await_suspend(Handle parent);
        void await_resume();
    };
    Awaiter operator co_await() & { return Awaiter{*this, nullptr}; }
    Awaiter operator co_await() && { return Awaiter{*this, nullptr}; }

private:
    explicit Task(Handle handle) : m_Handle(handle) {}
    Handle m_Handle;
};

// Handle to a started task; stopping an ended task does nothing.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> state) : m_State(std::move(state)) {}
    bool IsRunning() const;
    void Stop();

private:
    std::weak_ptr<TaskState> m_State;
};

// Resume at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resume after `seconds` of scaled game time; a time scale of 0 holds the wait.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resume after `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resume at the first frame pass at which `condition` holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Task::Handle handle);
    void await_resume() const noexcept {}
};

// Resume after this frame has been drawn, before end-of-frame removals.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const;
    void await_resume() const noexcept {}
};

// Resume after the components' next physics step (in a frame without one, at a later frame's).
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const;
    void await_resume() const noexcept {}
};

} // namespace Engine
