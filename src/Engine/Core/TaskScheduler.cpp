// Timed-task scheduling: waits, sub-tasks, stopping and failures.
#include "Engine/Core/TaskScheduler.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

#include <algorithm>

namespace Engine {

namespace {
// Runs coroutine tasks cooperatively on top of a list of shared TaskStates. Step resumes a
// coroutine until it suspends again, and the awaiter it suspends on stores a phase and an optional
// ready condition in its promise. Resume then steps the tasks whose phase matches and whose
// condition holds. Sub-tasks are entries in the same list, and their parent waits for their done
// flag. Tasks that end during a pass keep their slot until the outermost pass is over.
constexpr double TIME_EPSILON = 1e-6;

// The task waits until `clock` of its scheduler's time has moved on by `seconds`.
void WaitFor(Task::Handle handle, double (Time::*clock)() const, double seconds) {
    auto& promise = handle.promise();
    const Time* time = &promise.scheduler->GetTime();
    // The target is fixed when the task suspends; only the clock is read again on later passes.
    const double target = (time->*clock)() + seconds;
    promise.phase = TaskPhase::Frame;
    // The tolerance absorbs rounding in summed frame times: a wait of 0.1 from time 0 is over at
    // 0.0999995.
    promise.ready = [time, clock, target] { return (time->*clock)() + TIME_EPSILON >= target; };
}

void LogTaskFailure(const std::exception_ptr& failure, const Component* owner) {
    // Sub-tasks have no owner, so their failures are logged with an empty context.
    std::string context = owner != nullptr ? owner->Object().Name() : std::string();
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        LogException(e.what(), context);
    } catch (...) {
        LogException("unknown exception in a timed task", context);
    }
}
} // namespace

TaskState::~TaskState() {
    // Whoever destroys the coroutine earlier must also clear the handle, or it would be destroyed
    // twice.
    if (handle)
        handle.destroy();
}

TaskScheduler::~TaskScheduler() {
    StopAll();
}

TaskHandle TaskScheduler::Start(const Component* owner, std::shared_ptr<const LiveToken> ownerToken,
                                Task task) {
    return TaskHandle(StartState(owner, std::move(ownerToken), std::move(task)));
}

std::shared_ptr<TaskState> TaskScheduler::StartState(const Component* owner,
                                                     std::shared_ptr<const LiveToken> ownerToken, Task task) {
    auto state = std::make_shared<TaskState>();
    state->handle = task.Release();
    state->owner = owner;
    state->ownerToken = std::move(ownerToken);
    if (!state->handle) {
        state->done = true;
        return state;
    }
    // Must be set before the first Step, because awaiters reach the scheduler through the promise.
    state->handle.promise().scheduler = this;
    m_Tasks.push_back(state);
    // The task runs up to its first suspension before the caller gets the state, which may
    // therefore already be done.
    Step(state);
    return state;
}

bool TaskScheduler::OwnerGone(const TaskState& state) const {
    if (!state.ownerToken)
        return false;
    // The token is tested first, so the owner pointer is not followed once the component is dead.
    // A task without a token has no owner to lose.
    return !state.ownerToken->alive || !state.owner->Object().ActiveInHierarchy();
}

void TaskScheduler::Step(const std::shared_ptr<TaskState>& state) {
    auto& promise = state->handle.promise();
    // Drops the condition of the wait that has just ended; the next awaiter sets its own.
    promise.ready = nullptr;
    // Tells Stop that the coroutine is executing, so its frame must not be destroyed yet.
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (promise.exception) {
        LogTaskFailure(promise.exception, state->owner);
        promise.exception = nullptr;
        Stop(*state);
        return;
    }
    if (state->handle.done()) {
        state->done = true;
        state->handle.destroy();
        state->handle = {};
        return;
    }
    // Carries out a stop that was asked for while the coroutine was running, now that it is
    // suspended.
    if (state->stopRequested)
        Stop(*state);
}

void TaskScheduler::Resume(TaskPhase phase) {
    // A pass started from inside another one must not remove entries, since that would shift the
    // slots the outer loop is counting through.
    const bool outer = !m_Resuming;
    m_Resuming = true;
    // Tasks started during this pass are appended and wait for the next pass.
    const size_t count = m_Tasks.size();
    for (size_t i = 0; i < count; ++i) {
        // The state itself, not its slot: a step may append tasks and move the slots.
        TaskState& state = *m_Tasks[i];
        if (state.done)
            continue;
        // Tested before the phase, so a task whose owner is gone ends in whichever pass comes
        // first.
        if (OwnerGone(state)) {
            Stop(state);
            continue;
        }
        auto& promise = state.handle.promise();
        if (promise.phase != phase)
            continue;
        if (promise.ready && !promise.ready())
            continue;
        // Step gets its own shared_ptr, because a reference to the slot would dangle if the vector
        // grew.
        Step(std::shared_ptr<TaskState>(m_Tasks[i]));
    }
    if (outer) {
        m_Resuming = false;
        std::erase_if(m_Tasks, [](const std::shared_ptr<TaskState>& s) { return s->done; });
    }
}

void TaskScheduler::Stop(TaskState& state) {
    if (state.done)
        return;
    if (state.running) {
        state.stopRequested = true; // ends when it next suspends
        return;
    }
    // Set before anything is destroyed, so a Stop call from a destructor in the coroutine frame
    // returns at once.
    state.done = true;
    if (state.handle) {
        // The sub-task ends with its parent, and before the parent's frame goes.
        if (auto child = state.handle.promise().child.lock())
            Stop(*child);
        state.handle.destroy();
        state.handle = {};
    }
}

// Sub-tasks carry a null owner and are reached through their parents instead.
void TaskScheduler::StopOwnedBy(const Component* owner) {
    for (auto& state : m_Tasks)
        if (state->owner == owner)
            Stop(*state);
}

void TaskScheduler::StopAll() {
    for (auto& state : m_Tasks)
        Stop(*state);
    // During a pass the list must keep its slots; Resume removes the ended tasks afterwards.
    if (!m_Resuming)
        m_Tasks.clear();
}

size_t TaskScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(m_Tasks.begin(), m_Tasks.end(), [](auto& s) { return !s->done; }));
}

bool TaskHandle::IsRunning() const {
    // An expired state means the task has ended and left the list.
    auto state = m_State.lock();
    return state && !state->done;
}

void TaskHandle::Stop() {
    if (auto state = m_State.lock())
        TaskScheduler::Stop(*state);
}

bool Task::Awaiter::await_suspend(Handle parent) {
    auto& promise = parent.promise();
    // The sub-task has no owner of its own: it stops with its parent, which stops with its component.
    started = promise.scheduler->StartState(nullptr, nullptr, std::move(task));
    // The sub-task ended in its first step, so false lets the parent continue without suspending.
    if (started->done)
        return false;
    promise.child = started;
    promise.phase = TaskPhase::Frame;
    // A parent stands before its sub-task in the list, so it notices the end on a later Frame
    // pass. The weak pointer treats a vanished state as done.
    promise.ready = [child = std::weak_ptr<TaskState>(started)] {
        auto c = child.lock();
        return !c || c->done;
    };
    return true;
}

// A failed sub-task was logged and marked done in Step, so nothing is rethrown here and the parent
// goes on.
void Task::Awaiter::await_resume() {}

void NextFrame::await_suspend(Task::Handle handle) const {
    auto& promise = handle.promise();
    const Time* time = &promise.scheduler->GetTime();
    const int frame = time->FrameCount();
    promise.phase = TaskPhase::Frame;
    // Comparing frame numbers keeps a further Frame pass within the same frame from resuming the
    // task.
    promise.ready = [time, frame] { return time->FrameCount() > frame; };
}

void WaitSeconds::await_suspend(Task::Handle handle) const {
    WaitFor(handle, &Time::GameTime, seconds);
}

void WaitRealSeconds::await_suspend(Task::Handle handle) const {
    WaitFor(handle, &Time::RealtimeSinceStartup, seconds);
}

void WaitUntil::await_suspend(Task::Handle handle) {
    auto& promise = handle.promise();
    promise.phase = TaskPhase::Frame;
    // Polled on each Frame pass until it returns true. It is moved out, so the awaiter no longer
    // holds it.
    promise.ready = std::move(condition);
}

void EndOfFrame::await_suspend(Task::Handle handle) const {
    auto& promise = handle.promise();
    promise.phase = TaskPhase::EndOfFrame;
    // With no condition, the next pass of this phase resumes the task.
    promise.ready = nullptr;
}

void NextPhysicsStep::await_suspend(Task::Handle handle) const {
    auto& promise = handle.promise();
    // Awaited during a physics pass, this waits for the following one, because a pass visits each
    // slot once.
    promise.phase = TaskPhase::PhysicsStep;
    promise.ready = nullptr;
}

} // namespace Engine
