// The loading scene: the game scene loads in the background with activation held back until 0.9, the
// progress shows as a percentage and a fill amount.
#include "Game/Loader.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class LoaderTest : public ::testing::Test {
protected:
    ~LoaderTest() override { gate.store(true); } // never leave the worker waiting

    // The game scene's preparation reports `reportFirst`, then waits for the gate.
    void Register(float reportFirst) {
        world.Runtime().RegisterScene(
            1, Engine::SceneDefinition{"Game",
                                       [this, reportFirst](Engine::SceneLoadProgress& progress) -> std::any {
                                           progress.Report(reportFirst);
                                           reported.store(true);
                                           while (!gate.load())
                                               std::this_thread::yield();
                                           return {};
                                       },
                                       [](Engine::Scene& s, std::any&) { s.CreateObject("GameRoot"); }});
        world.AddScene(0, [this](Engine::Scene& s) {
            // The labels are kept across the switch so the test can read them afterwards.
            Engine::SceneObject& ui = s.CreateObject("LoadingUI");
            text = &ui.AddComponent<Engine::UIText>();
            bar = &ui.AddComponent<Engine::UIImage>();
            bar->SetFillAmount(0.77f);
            loader = &s.CreateObject("Loader").AddComponent<Loader>();
            loader->percentText = text->GetHandle<Engine::UIText>();
            loader->loadingBar = bar->GetHandle<Engine::UIImage>();
        });
        world.Runtime().KeepAcrossLoads(*world.Runtime().ActiveScene()->FindRoot("LoadingUI"));
    }
    // Bounded wait for the worker thread (no sleeping, no timing).
    static bool Spin(const std::atomic<bool>& flag) {
        for (long i = 0; i < 200'000'000 && !flag.load(); ++i)
            std::this_thread::yield();
        return flag.load();
    }
    int ActiveIndex() { return world.Runtime().ActiveScene()->BuildIndex(); }

    Testing::TestWorld world;
    Engine::UIText* text = nullptr;
    Engine::UIImage* bar = nullptr;
    Loader* loader = nullptr;
    std::atomic<bool> reported{false};
    std::atomic<bool> gate{false};
};

TEST_F(LoaderTest, WaitsOneFrameThenShowsProgressAndHoldsActivationUntilNineTenths) {
    Register(0.25f);
    world.Step(1); // the start runs; the load begins at the next frame
    EXPECT_EQ(loader->Operation(), nullptr);
    world.Step(1);
    ASSERT_NE(loader->Operation(), nullptr);
    EXPECT_FALSE(loader->Operation()->AllowSceneActivation());
    ASSERT_TRUE(Spin(reported));
    world.Step(3);
    EXPECT_EQ(text->Text(), "22%"); // 0.25 of the preparation is 0.225 of the load
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.225f);
    EXPECT_FALSE(loader->Operation()->AllowSceneActivation());
    EXPECT_EQ(ActiveIndex(), 0);

    auto operation = loader->Operation();
    gate.store(true);
    for (long i = 0; i < 200'000'000 && operation->Progress() < 0.9f; ++i)
        std::this_thread::yield();
    ASSERT_GE(operation->Progress(), 0.9f);
    world.Step(1); // 90 %: activation allowed, the switch at the end of this frame
    EXPECT_EQ(text->Text(), "90%");
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.9f);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(ActiveIndex(), 1);
}

} // namespace
