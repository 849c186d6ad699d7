// Timed tasks: waits in game and real time, time scale 0, stopping, sub-tasks and failures.
#include "Engine/Core/Runtime.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs small coroutine tasks on a component and checks when they resume, stop or fail. SetUp
// builds one object with a component to start tasks on; each test then moves the world on by
// frames or seconds and compares what the tasks left in a shared trace or counter. Tasks write
// through plain pointers, so the trace or counter must outlive the frames that resume them.
class Host : public Engine::Component {};

struct Trace {
    std::vector<std::string> lines;
};

Engine::Task WaitGame(Trace* trace, float seconds) {
    co_await Engine::WaitSeconds{seconds};
    trace->lines.push_back("game");
}

Engine::Task WaitReal(Trace* trace, float seconds) {
    co_await Engine::WaitRealSeconds{seconds};
    trace->lines.push_back("real");
}

// Never returns by itself, so it ends when something stops it; the count then shows how many times
// it was resumed, plus one for the start.
Engine::Task CountFrames(int* count) {
    while (true) {
        ++*count;
        co_await Engine::NextFrame{};
    }
}

Engine::Task Child(Trace* trace) {
    co_await Engine::NextFrame{};
    trace->lines.push_back("child");
}

Engine::Task Parent(Trace* trace) {
    trace->lines.push_back("parent begins");
    co_await Child(trace);
    trace->lines.push_back("parent ends");
}

// Waits a frame first, so that the exception is thrown while the world steps and not inside
// StartTask.
Engine::Task Fails() {
    co_await Engine::NextFrame{};
    throw std::runtime_error("task broke");
}

Engine::Task Phases(Trace* trace) {
    co_await Engine::EndOfFrame{};
    trace->lines.push_back("end of frame");
    // The size is 1 after the task's own line, so the condition holds once someone else adds a
    // second.
    co_await Engine::WaitUntil{[trace] { return trace->lines.size() >= 2; }};
    trace->lines.push_back("condition");
}

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddScene(0, [&](Engine::Scene& scene) {
            object = &scene.CreateObject("Tasks");
            host = &object->AddComponent<Host>();
        });
        world.Step();
    }
    Testing::TestWorld world;
    Engine::SceneObject* object = nullptr;
    Host* host = nullptr;
    Trace trace;
};

TEST_F(TaskTest, GameTimeWaitsHoldAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    host->StartTask(WaitGame(&trace, 0.5f));
    host->StartTask(WaitReal(&trace, 0.5f));
    world.Runtime().GetTime().SetTimeScale(0);
    world.Host().RunFor(1.0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"real"}));
    world.Runtime().GetTime().SetTimeScale(1);
    // The second at scale 0 added nothing to the game wait: 0.45 s is still short of 0.5 s, and
    // the next 0.1 s makes 0.55 s.
    world.Host().RunFor(0.45);
    EXPECT_EQ(trace.lines.size(), 1u);
    world.Host().RunFor(0.1);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TaskTest, GameTimeWaitFollowsTheTimeScale) {
    host->StartTask(WaitGame(&trace, 1.0f));
    world.Runtime().GetTime().SetTimeScale(2);
    // At scale 2, 0.45 s gives 0.9 s of game time, short of the 1 s wait; 0.1 s more gives 1.1 s.
    world.Host().RunFor(0.45);
    EXPECT_TRUE(trace.lines.empty());
    world.Host().RunFor(0.1);
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(TaskTest, TaskRunsAtOnceToItsFirstWaitThenOncePerFrame) {
    int count = 0;
    host->StartTask(CountFrames(&count));
    EXPECT_EQ(count, 1);
    // One count came from StartTask itself, and three frames add three: 4.
    world.Step(3);
    EXPECT_EQ(count, 4);
}

TEST_F(TaskTest, TasksStopWithTheirObjectDeactivatedOrDestroyedOrByHandle) {
    int a = 0, b = 0;
    auto handle = host->StartTask(CountFrames(&a));
    world.Step();
    object->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    world.Step(3);
    // One count at the start and one from the single step before deactivation; the three later
    // steps add none.
    EXPECT_EQ(a, 2);
    object->SetActive(true);
    EXPECT_FALSE(handle.IsRunning()); // a stopped task stays stopped

    auto second = host->StartTask(CountFrames(&b));
    world.Runtime().Destroy(*object);
    world.Step(3);
    // Destroyed before any step, so the count from the start is all there is.
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(world.Runtime().Tasks().Count(), 0u);
}

TEST_F(TaskTest, StoppingByHandleEndsTheTask) {
    int count = 0;
    auto handle = host->StartTask(CountFrames(&count));
    handle.Stop();
    world.Step(3);
    EXPECT_EQ(count, 1);
    // An empty task is accepted, but its handle does not report running.
    EXPECT_FALSE(host->StartTask(Engine::Task{}).IsRunning());
}

TEST_F(TaskTest, SubTaskRunsBeforeItsParentGoesOn) {
    host->StartTask(Parent(&trace));
    world.Step(3);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"parent begins", "child", "parent ends"}));
}

TEST_F(TaskTest, AFailingTaskIsLoggedAndEnds) {
    auto handle = host->StartTask(Fails());
    world.Step(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Exception, "task broke"), 1);
}

TEST_F(TaskTest, EndOfFrameAndConditionWaits) {
    host->StartTask(Phases(&trace));
    world.Step();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"end of frame"}));
    trace.lines.push_back("outside");
    // The line pushed from outside makes the size 2, so this step lets the condition wait finish.
    world.Step();
    EXPECT_EQ(trace.lines.back(), "condition");
}

} // namespace
