// Cached waits for timed tasks and the two-number logging shortcut.
#include "Utils/WaitFor.h"
#include "Engine/Core/Runtime.h"
#include "Support/TestWorld.h"
#include "Utils/LogHelper.h"

#include <gtest/gtest.h>

namespace {

// Checks the shared wait objects and the tasks that use them, in a headless world on a virtual
// clock. The fixture loads a scene with one Host; tests start tasks on it and advance the world,
// and its step counter shows when a physics wait resumed.
class Host : public Engine::Component {
public:
    int physicsSteps = 0;

protected:
    void OnPhysicsStep() override { ++physicsSteps; }
};

// The counter is read on resumption, so seen must outlive the task.
Engine::Task AfterPhysics(Host* host, int* seen) {
    co_await Tavo::WaitFor::FixedUpdate();
    *seen = host->physicsSteps;
}

class WaitForTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.AddScene(
            0, [this](Engine::Scene& scene) { host = &scene.CreateObject("Host").AddComponent<Host>(); });
        world.Step();
    }
    Testing::TestWorld world{true};
    Host* host = nullptr;
};

TEST_F(WaitForTest, WaitsAreSharedPerDuration) {
    // Compares addresses: the same duration must give the same object.
    EXPECT_EQ(&Tavo::WaitFor::Seconds(0.5f), &Tavo::WaitFor::Seconds(0.5f));
    EXPECT_NE(&Tavo::WaitFor::Seconds(0.5f), &Tavo::WaitFor::Seconds(0.25f));
    EXPECT_EQ(Tavo::WaitFor::Seconds(0.25f).seconds, 0.25f);
    EXPECT_EQ(&Tavo::WaitFor::EndOfFrame(), &Tavo::WaitFor::EndOfFrame());
}

TEST_F(WaitForTest, SecondsWithACallbackCallsItOnceAfterTheWait) {
    int calls = 0;
    host->StartTask(Tavo::WaitFor::Seconds(0.5f, [&calls] { ++calls; }));
    // The two runs stop at 0.45 and 0.55, on either side of the half second.
    world.Host().RunFor(0.45);
    EXPECT_EQ(calls, 0);
    world.Host().RunFor(0.1);
    EXPECT_EQ(calls, 1);
    world.Host().RunFor(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(WaitForTest, ThePhysicsStepWaitResumesAfterTheNextPhysicsStep) {
    int seen = -1;
    const int before = host->physicsSteps;
    host->StartTask(AfterPhysics(host, &seen));
    EXPECT_EQ(seen, -1);
    world.Step(2);
    // Exactly one more than before, however many physics steps the two frames held.
    EXPECT_EQ(seen, before + 1);
}

TEST(LogHelperTest, LogsTheLabelThenEachComponent) {
    // Outside the fixture, so it needs its own world to capture the log.
    Testing::TestWorld world(true);
    Tavo::LogHelper::Log(glm::vec2(1.5f, -3), "pos");
    std::vector<std::string> lines;
    for (auto& entry : world.Logs().Entries())
        lines.push_back(entry.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"pos", "x: 1.5", "y: -3"}));
}

} // namespace
