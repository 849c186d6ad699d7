// Tweens: linear runs, back-and-forth loops, time scale, killing, and targets that die.
#include "Engine/Core/Tween.h"
#include "Engine/Core/Runtime.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Drives one float from 60 to 0 over a second of game time and checks its value along the way.
// Start hands the tween a getter and a setter on the fixture's value, so each test reads the
// result there after running the world. Tweens fetches the system from the runtime, and its count
// shows whether a run is still held.
class TweenTest : public ::testing::Test {
protected:
    Engine::Tween& Tweens() { return world.Runtime().EnsureSystem<Engine::Tween>(); }
    Engine::Tween::Id Start(int loops, Engine::LoopType type,
                            std::shared_ptr<const Engine::LiveToken> target = nullptr) {
        return Tweens().To([this] { return value; }, [this](float v) { value = v; }, 0.0f, 1.0f, loops, type,
                           std::move(target));
    }
    Testing::TestWorld world;
    float value = 60;
    // One frame of movement at 60 units a second, plus rounding.
    static constexpr float FRAME = 1.1f;
};

TEST_F(TweenTest, ARunEndsExactlyOnItsTarget) {
    Start(1, Engine::LoopType::Restart);
    EXPECT_EQ(world.Runtime().EnsureSystem<Engine::Tween>().Count(), 1u);
    world.Host().RunFor(0.5);
    EXPECT_NEAR(value, 30, FRAME);
    world.Host().RunFor(1.0);
    // The run has had 1.5 s for a 1 s tween, yet the value is exactly 0, with no overshoot, hence
    // no tolerance here.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Tweens().Count(), 0u);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthWithoutEnd) {
    Start(Engine::Tween::INFINITE_LOOPS, Engine::LoopType::Yoyo);
    struct Checkpoint {
        double after;
        float value;
    };
    // The waits add up: 30 at 0.5 s, 0 at 1 s, 30 at 1.5 s, 60 at 2 s, 45 at 2.25 s. Ten more
    // seconds are five whole 2 s round trips, so 45 again.
    for (Checkpoint c : {Checkpoint{0.5, 30}, {0.5, 0}, {0.5, 30}, {0.5, 60}, {0.25, 45}, {10, 45}}) {
        world.Host().RunFor(c.after);
        EXPECT_NEAR(value, c.value, FRAME);
    }
}

TEST_F(TweenTest, HeldAtTimeScaleZeroAndStoppedByKillAll) {
    Start(Engine::Tween::INFINITE_LOOPS, Engine::LoopType::Restart);
    world.Host().RunFor(0.5);
    const float held = value;
    world.Runtime().GetTime().SetTimeScale(0);
    world.Host().RunFor(1.0);
    EXPECT_EQ(value, held);
    world.Runtime().GetTime().SetTimeScale(1);
    // Killing leaves the value where it was held; it does not jump to the target.
    EXPECT_EQ(Tweens().KillAll(), 1);
    world.Host().RunFor(0.5);
    EXPECT_EQ(value, held);
    EXPECT_EQ(Tweens().Count(), 0u);
}

TEST_F(TweenTest, EndsSilentlyWhenItsTargetIsDestroyed) {
    Engine::SceneObject* object = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) { object = &scene.CreateObject("Target"); });
    // The loop is endless, so losing the target is what ends it; the token ties the tween to the
    // object's life.
    const auto id = Start(Engine::Tween::INFINITE_LOOPS, Engine::LoopType::Yoyo, object->GetHandle().Token());
    world.Host().RunFor(0.25);
    world.Runtime().Destroy(*object);
    const float last = value;
    world.Host().RunFor(0.5);
    EXPECT_EQ(value, last);
    EXPECT_FALSE(Tweens().IsRunning(id));
}

} // namespace
