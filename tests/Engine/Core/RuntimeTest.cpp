// Scene objects and components: lifecycle order, activation, destroying, finding, templates, scene loads.
#include "Engine/Core/Runtime.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Support/TestWorld.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string>* g_Journal = nullptr;

// Writes every callback it receives as "<object>.<callback>".
class Recorder : public Engine::Component {
public:
    int frames = 0;

protected:
    void Note(const char* what) {
        if (g_Journal)
            g_Journal->push_back(Object().Name() + "." + what);
    }
    void OnWake() override { Note("wake"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override {
        ++frames;
        if (frames == 1)
            Note("frame");
    }
    void OnPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnQuit() override { Note("quit"); }
    void OnDestroy() override { Note("destroy"); }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { g_Journal = &journal; }
    void TearDown() override { g_Journal = nullptr; }
    std::vector<std::string> journal;
    Testing::TestWorld world;
};

TEST_F(RuntimeTest, WakesDepthFirstAndStartsEverythingBeforeAnyFrameStep) {
    world.AddScene(0, [](Engine::Scene& scene) {
        auto& a = scene.CreateObject("A");
        a.AddComponent<Recorder>();
        auto& b = a.CreateChild("B");
        b.AddComponent<Recorder>();
        b.CreateChild("C").AddComponent<Recorder>();
        a.CreateChild("D").AddComponent<Recorder>();
        scene.CreateObject("E").AddComponent<Recorder>();
    });
    world.Step();
    const std::vector<std::string> expected = {"A.wake",   "A.enable", "B.wake",   "B.enable", "C.wake",
                                               "C.enable", "D.wake",   "D.enable", "E.wake",   "E.enable",
                                               "A.start",  "B.start",  "C.start",  "D.start",  "E.start",
                                               "A.frame",  "B.frame",  "C.frame",  "D.frame",  "E.frame"};
    EXPECT_EQ(journal, expected);
}

TEST_F(RuntimeTest, InactiveBranchSleepsUntilActivated) {
    Engine::SceneObject* branch = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        branch = &scene.CreateObject("Off");
        branch->SetActive(false);
        branch->AddComponent<Recorder>();
        branch->CreateChild("Child").AddComponent<Recorder>();
    });
    world.Step(3);
    EXPECT_TRUE(journal.empty());
    branch->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Off.wake", "Off.enable", "Child.wake", "Child.enable"}));
    journal.clear();
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Off.start", "Child.start", "Off.frame", "Child.frame"}));
    journal.clear();
    branch->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"Off.disable", "Child.disable"}));
}

TEST_F(RuntimeTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    Recorder* recorder = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        recorder = &scene.CreateObject("X").AddComponent<Recorder>();
        recorder->SetEnabled(false);
    });
    world.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"X.wake"}));
    recorder->SetEnabled(true);
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"X.wake", "X.enable", "X.start", "X.frame"}));
}

TEST_F(RuntimeTest, DestroyedObjectIsNotLiveAtOnceAndIsRemovedAtTheEndOfTheFrame) {
    Engine::SceneObject* victim = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        victim = &scene.CreateObject("Victim");
        victim->AddComponent<Recorder>();
        victim->CreateChild("Kid").AddComponent<Recorder>();
    });
    world.Step();
    auto handle = victim->GetHandle();
    auto kidHandle = victim->Child(0).GetComponent<Recorder>()->GetHandle<Recorder>();
    journal.clear();
    world.Runtime().Destroy(*victim);
    EXPECT_FALSE(handle.IsLive());
    EXPECT_FALSE(kidHandle.IsLive());
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"Victim.disable", "Kid.disable"}));
    EXPECT_EQ(world.Runtime().ActiveScene()->Roots().size(), 1u); // still there until the frame ends
    world.Step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Victim.disable", "Kid.disable", "Victim.destroy", "Kid.destroy"}));
    EXPECT_TRUE(world.Runtime().ActiveScene()->Roots().empty());
}

TEST_F(RuntimeTest, FindsComponentsOnActiveObjectsOnlyUnlessAskedForInactiveChildren) {
    Engine::SceneObject* root = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        root = &scene.CreateObject("Root");
        root->CreateChild("On").AddComponent<Recorder>();
        auto& off = root->CreateChild("Off");
        off.SetActive(false);
        off.AddComponent<Recorder>();
    });
    EXPECT_EQ(world.Runtime().FindComponents<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(false).size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(&root->GetComponentInChildren<Recorder>()->Object(), &root->Child(0));
}

// What FindComponents remembers must follow every change of the tree: each step below changes it one way,
// and the answer must be what a fresh walk of the loaded scenes finds.
TEST_F(RuntimeTest, FoundComponentsFollowEveryChangeOfTheTree) {
    Engine::Runtime& runtime = world.Runtime();
    Engine::SceneObject* root = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        root = &scene.CreateObject("Root");
        root->AddComponent<Recorder>();
        root->CreateChild("A").AddComponent<Recorder>();
    });
    world.AddScene(
        1, [](Engine::Scene& scene) { scene.CreateObject("Next").AddComponent<Recorder>(); }, false);
    auto found = [&] {
        std::string names;
        for (const Recorder* r : runtime.FindComponents<Recorder>())
            names += r->Object().Name() + " ";
        return names;
    };
    auto walked = [&] {
        std::string names;
        for (const Engine::Scene* scene : runtime.LoadedScenes())
            for (const auto& top : scene->Roots())
                for (const Recorder* r : top->GetComponentsInChildren<Recorder>())
                    names += r->Object().Name() + " ";
        return names;
    };
    Engine::SceneObject* a = &root->Child(0);
    Engine::SceneObject* b = nullptr;
    Engine::Handle<Engine::SceneObject> bHandle; // whether b is still there
    Recorder* second = nullptr;
    const struct {
        const char* change;
        std::function<void()> make;
        const char* expected;
    } changes[] = {
        {"a component added", [&] { second = &a->AddComponent<Recorder>(); }, "Root A A "},
        {"a child added",
         [&] {
             b = &root->CreateChild("B");
             b->AddComponent<Recorder>();
             bHandle = b->GetHandle();
         },
         "Root A A B "},
        {"a root added", [&] { runtime.ActiveScene()->CreateObject("C").AddComponent<Recorder>(); },
         "Root A A B C "},
        {"a branch switched off", [&] { a->SetActive(false); }, "Root B C "},
        {"a child moved under it", [&] { b->SetParent(a); }, "Root C "},
        {"the branch switched on", [&] { a->SetActive(true); }, "Root A A B C "},
        {"a child moved to the root", [&] { b->SetParent(nullptr); }, "Root A A C B "},
        {"a component destroyed", [&] { runtime.Destroy(*second); }, "Root A C B "},
        {"the frame's end removed it", [&] { world.Step(); }, "Root A C B "},
        {"an object destroyed", [&] { runtime.Destroy(*b); }, "Root A C "},
        {"the frame's end removed that", [&] { world.Step(); }, "Root A C "},
        // A's whole tree goes across, from its root; kept objects come first.
        {"an object kept across loads", [&] { runtime.KeepAcrossLoads(*a); }, "Root A C "},
        {"another scene loaded",
         [&] {
             runtime.LoadScene(1);
             world.Step();
         },
         "Root A Next "},
    };
    EXPECT_EQ(found(), "Root A ");
    for (const auto& c : changes) {
        c.make();
        EXPECT_EQ(found(), c.expected) << "after " << c.change;
        EXPECT_EQ(found(), walked()) << "after " << c.change;
        EXPECT_EQ(runtime.FindComponent<Recorder>(), runtime.FindComponents<Recorder>().front()) << c.change;
        if (const Engine::SceneObject* live = bHandle.Get()) {
            EXPECT_EQ(live->ActiveInHierarchy(), live->Parent() == nullptr || live->Parent()->ActiveSelf())
                << c.change;
        }
    }
}

class Shape : public Engine::Component {};
class Round : public Shape {};
class Square : public Shape {};
class Colour : public Engine::Component {};
struct IScored {
    virtual ~IScored() = default;
    virtual int Score() const = 0;
};
class ScoredSquare : public Square, public IScored {
public:
    int Score() const override { return 3; }
};

// A lookup by type answers as dynamic_cast would, for every class it meets: its answer is remembered per
// class of component, so a class seen first as a miss must still be found when asked for as itself.
TEST(ComponentLookupTest, FindsComponentsByTheirOwnClassTheirBasesAndTheirInterfaces) {
    Testing::TestWorld world;
    Engine::SceneObject& one = world.Runtime().PersistentScene().CreateObject("One");
    Colour& colour = one.AddComponent<Colour>();
    Round& round = one.AddComponent<Round>();
    Engine::SceneObject& two = world.Runtime().PersistentScene().CreateObject("Two");
    ScoredSquare& scored = two.AddComponent<ScoredSquare>();
    Square& square = two.AddComponent<Square>();
    for (int pass = 0; pass < 2; ++pass) { // the second pass answers from what the first remembered
        EXPECT_EQ(one.GetComponent<Shape>(), &round);
        EXPECT_EQ(one.GetComponent<Round>(), &round);
        EXPECT_EQ(one.GetComponent<Square>(), nullptr);
        EXPECT_EQ(one.GetComponent<Colour>(), &colour);
        EXPECT_EQ(one.GetComponent<Engine::Component>(), &colour);
        EXPECT_EQ(one.GetComponent<IScored>(), nullptr);
        EXPECT_EQ(two.GetComponent<Shape>(), &scored);
        EXPECT_EQ(two.GetComponent<Round>(), nullptr);
        EXPECT_EQ(two.GetComponent<Colour>(), nullptr);
        ASSERT_NE(two.GetComponent<IScored>(), nullptr);
        EXPECT_EQ(two.GetComponent<IScored>()->Score(), 3);
        EXPECT_EQ(two.GetComponents<Square>(), (std::vector<Square*>{&scored, &square}));
        EXPECT_EQ(two.GetComponents<Shape>().size(), 2u);
        EXPECT_EQ(Engine::ComponentAs<ScoredSquare>(&square), nullptr);
        EXPECT_EQ(Engine::ComponentAs<ScoredSquare>(static_cast<Engine::Component*>(&scored)), &scored);
    }
    world.Runtime().Destroy(scored);
    EXPECT_EQ(two.GetComponent<Shape>(), &square); // a destroyed component is passed over
}

class CountingSystem : public Engine::IRuntimeSystem {};

// A system found is remembered, but never across runtimes: a new runtime has none until it gets its own.
TEST(RuntimeSystemTest, GetSystemFindsASystemAddedAfterAMissAndNothingOfAnotherRuntime) {
    CountingSystem* first = nullptr;
    {
        Testing::TestWorld world;
        EXPECT_EQ(world.Runtime().GetSystem<CountingSystem>(), nullptr);
        first = &world.Runtime().EnsureSystem<CountingSystem>();
        EXPECT_EQ(world.Runtime().GetSystem<CountingSystem>(), first);
        EXPECT_EQ(&world.Runtime().EnsureSystem<CountingSystem>(), first);
    }
    Testing::TestWorld world;
    EXPECT_EQ(world.Runtime().GetSystem<CountingSystem>(), nullptr);
    EXPECT_NE(&world.Runtime().EnsureSystem<CountingSystem>(), nullptr);
}

TEST_F(RuntimeTest, KeptObjectsSurviveSceneLoadsAndTheOldSceneIsDestroyed) {
    world.AddScene(0, [&](Engine::Scene& scene) {
        auto& keep = scene.CreateObject("Keep");
        keep.AddComponent<Recorder>();
        scene.GetRuntime().KeepAcrossLoads(keep);
        scene.CreateObject("Gone").AddComponent<Recorder>();
    });
    world.AddScene(
        1, [](Engine::Scene& scene) { scene.CreateObject("New").AddComponent<Recorder>(); }, false);
    world.Step();
    journal.clear();
    world.Runtime().LoadScene(1);
    EXPECT_TRUE(journal.empty()); // the switch waits for the end of the frame
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"Gone.disable", "Gone.destroy", "New.wake", "New.enable"}));
    EXPECT_EQ(world.Runtime().FindComponents<Recorder>().size(), 2u);
    EXPECT_NE(world.Runtime().PersistentScene().FindRoot("Keep"), nullptr);
}

TEST_F(RuntimeTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    world.AddScene(0, [](Engine::Scene&) {});
    std::atomic<bool> release{false};
    world.Runtime().RegisterScene(
        1, Engine::SceneDefinition{"Heavy",
                                   [&](Engine::SceneLoadProgress& progress) -> std::any {
                                       progress.Report(0.5f);
                                       while (!release.load())
                                           std::this_thread::yield();
                                       return std::string("prepared");
                                   },
                                   [](Engine::Scene& scene, std::any& prepared) {
                                       scene.CreateObject(std::any_cast<std::string>(prepared));
                                   }});
    auto load = world.Runtime().LoadSceneAsync(1);
    load->SetAllowSceneActivation(false);
    world.Step();
    EXPECT_LE(load->Progress(), 0.45f + 1e-6f);
    release = true;
    // The worker ends on its own thread, however long a busy machine keeps it: no frame count bounds it.
    for (long i = 0; i < 200'000'000 && load->Progress() < 0.9f; ++i)
        std::this_thread::yield();
    ASSERT_GE(load->Progress(), 0.9f);
    world.Step(3);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(world.Runtime().ActiveScene()->BuildIndex(), 0);
    load->SetAllowSceneActivation(true);
    world.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_NE(world.Runtime().ActiveScene()->FindRoot("prepared"), nullptr);
}

// A run on a virtual clock: the preparation moves one reported step per frame, however fast its thread is,
// so every machine sees the same progress at the same frame.
TEST(RuntimeLockstepTest, AsyncLoadAdvancesOneReportedStepPerFrame) {
    Testing::TempDir data;
    Engine::RuntimeOptions options;
    options.dataDir = data.Path();
    options.lockstepWorkers = true;
    Engine::HeadlessHost host(options);
    Engine::Runtime& runtime = host.GetRuntime();
    runtime.RegisterScene(0, Engine::SceneDefinition{"Start", {}, [](Engine::Scene&, std::any&) {}});
    runtime.LoadSceneNow(0);
    std::atomic<int> reports{0};
    runtime.RegisterScene(
        1, Engine::SceneDefinition{"Heavy",
                                   [&](Engine::SceneLoadProgress& progress) -> std::any {
                                       for (float f : {0.25f, 0.5f, 0.75f}) {
                                           ++reports;
                                           progress.Report(f);
                                       }
                                       return {};
                                   },
                                   [](Engine::Scene& scene, std::any&) { scene.CreateObject("Built"); }});
    auto load = runtime.LoadSceneAsync(1);
    const float expected[] = {0.225f, 0.45f, 0.675f, 1.0f}; // 0.9 of each report, then the switch
    for (int frame = 0; frame < 4; ++frame) {
        host.Step();
        EXPECT_FLOAT_EQ(load->Progress(), expected[frame]) << "frame " << frame + 1;
        EXPECT_LE(reports.load(), frame + 2) << "the preparation ran ahead of the frames";
    }
    EXPECT_TRUE(load->IsDone()); // prepared at the fourth frame's start, switched at its end
    EXPECT_NE(runtime.ActiveScene()->FindRoot("Built"), nullptr);
}

// A preparation on a thread of its own, and one run whole on the main loop (the browser build's worker,
// which runs a job at the end of the frame that started it): the frames show the same steps.
TEST(RuntimeLockstepTest, APreparationOnTheMainLoopShowsTheSameStepAtTheSameFrame) {
    for (const bool onThread : {true, false}) {
        SCOPED_TRACE(onThread ? "on a thread" : "on the main loop");
        Engine::SceneLoadProgress progress;
        progress.SetLockstep(onThread);
        auto prepare = [&progress] {
            for (float f : {0.25f, 0.5f, 0.75f})
                progress.Report(f);
            progress.Finish();
        };
        std::thread worker;
        if (onThread)
            worker = std::thread(prepare);
        else
            prepare();
        const std::pair<float, bool> expected[] = {
            {0.25f, false}, {0.5f, false}, {0.75f, false}, {1.0f, true}};
        for (const auto& [fraction, finished] : expected) {
            progress.Step();
            EXPECT_FLOAT_EQ(progress.Fraction(), fraction);
            EXPECT_EQ(progress.Finished(), finished);
        }
        if (worker.joinable())
            worker.join();
    }
}

TEST(RuntimeLockstepTest, ASupersededOrAbandonedLoadLetsItsWorkerFinish) {
    Testing::TempDir data;
    Engine::RuntimeOptions options;
    options.dataDir = data.Path();
    options.lockstepWorkers = true;
    std::atomic<int> finished{0};
    {
        Engine::HeadlessHost host(options);
        Engine::Runtime& runtime = host.GetRuntime();
        auto manySteps = [&](Engine::SceneLoadProgress& progress) -> std::any {
            for (int i = 0; i < 100; ++i)
                progress.Report(static_cast<float>(i) / 100.0f);
            ++finished;
            return {};
        };
        runtime.RegisterScene(1, Engine::SceneDefinition{"First", manySteps, {}});
        runtime.RegisterScene(2, Engine::SceneDefinition{"Second", manySteps, {}});
        auto first = runtime.LoadSceneAsync(1);
        host.Step();
        runtime.LoadSceneAsync(2); // the first is no longer stepped: its worker runs free
        for (long i = 0; i < 200'000'000 && finished.load() < 1; ++i)
            std::this_thread::yield();
        EXPECT_EQ(finished.load(), 1);
        host.Step();
    } // the second is destroyed mid-way with the runtime: its worker is let go, not left waiting
    EXPECT_EQ(finished.load(), 2);
}

TEST_F(RuntimeTest, InstantiateBuildsTheWholeTreeBeforeWakingIt) {
    world.AddScene(0, [](Engine::Scene&) {});
    Engine::Prefab prefab{"Thing", {1, 2, 3}, {1, 0, 0, 0}, {2, 2, 2}, [](Engine::SceneObject& root) {
                              root.AddComponent<Recorder>();
                              root.CreateChild("Part").AddComponent<Recorder>();
                              if (g_Journal)
                                  g_Journal->push_back("built");
                          }};
    auto& a = world.Runtime().Instantiate(prefab);
    auto& b = world.Runtime().Instantiate(prefab);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(a.GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_EQ(journal[0], "built");
    EXPECT_EQ(journal[1], "Thing.wake");
    EXPECT_EQ(journal[3], "Part.wake");
}

TEST_F(RuntimeTest, PauseResumeAndQuitReachActiveComponents) {
    world.AddScene(0, [](Engine::Scene& scene) {
        scene.CreateObject("On").AddComponent<Recorder>();
        auto& off = scene.CreateObject("Off");
        off.AddComponent<Recorder>();
        off.SetActive(false);
    });
    world.Step();
    journal.clear();
    world.Runtime().SetPaused(true);
    world.Runtime().SetPaused(true); // no second pause
    world.Runtime().SetPaused(false);
    world.Runtime().Quit();
    EXPECT_EQ(journal, (std::vector<std::string>{"On.pause", "On.resume", "On.quit"}));
    EXPECT_TRUE(world.Runtime().App().QuitRequested());
}

class Thrower : public Engine::Component {
protected:
    void OnFrame() override { throw std::runtime_error("boom"); }
};

TEST_F(RuntimeTest, AnExceptionInOneComponentIsLoggedAndTheOthersGoOn) {
    Recorder* after = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        scene.CreateObject("Bad").AddComponent<Thrower>();
        after = &scene.CreateObject("Good").AddComponent<Recorder>();
    });
    world.Step(2);
    EXPECT_EQ(after->frames, 2);
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Exception, "frame step: boom"), 2);
}

class WakeThrower : public Engine::Component {
protected:
    void OnWake() override { throw std::runtime_error("no config"); }
};

// During start-up a failed wake or scene build ends the run: nothing may step a half-built object.
TEST_F(RuntimeTest, AtStartUpAFailedWakeOrSceneBuildIsThrownNotPassedOver) {
    world.Runtime().SetStartupChecks(true);
    Recorder* after = nullptr;
    world.AddScene(
        0,
        [&](Engine::Scene& scene) {
            scene.CreateObject("Hub").AddComponent<WakeThrower>();
            after = &scene.CreateObject("Later").AddComponent<Recorder>();
        },
        false);
    world.AddScene(
        1, [](Engine::Scene&) { throw std::runtime_error("no level"); }, false);
    EXPECT_THROW(
        {
            try {
                world.Runtime().LoadSceneNow(0);
            } catch (const Engine::StartupError& e) {
                EXPECT_STREQ(e.what(), "wake of Hub: no config");
                throw;
            }
        },
        Engine::StartupError);
    EXPECT_TRUE(journal.empty()) << "nothing woke after the failed wake";
    EXPECT_THROW(world.Runtime().LoadSceneNow(1), Engine::StartupError);

    // Once the game runs, the same faults are logged and the rest goes on.
    world.Runtime().SetStartupChecks(false);
    world.Runtime().LoadSceneNow(0);
    world.Step(1);
    EXPECT_EQ(after->frames, 1);
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Exception, "wake: no config"), 1);
}

TEST_F(RuntimeTest, PhysicsStepsFollowScaledTimeInFixedSteps) {
    struct Counter : Engine::Component {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    Counter* counter = nullptr;
    world.AddScene(0,
                   [&](Engine::Scene& scene) { counter = &scene.CreateObject("P").AddComponent<Counter>(); });
    world.Host().SetFrameSeconds(0.05);
    world.Step(10); // 0.5 s
    EXPECT_EQ(counter->steps, 25);
    world.Runtime().GetTime().SetTimeScale(0);
    world.Step(10);
    EXPECT_EQ(counter->steps, 25);
}

// What each step of the game's logic saw: its time, the pointer, and whether it was drawn.
struct StepSeen {
    float delta;
    bool held, pressed, released;
    glm::vec2 pointer;
    bool drawn;
};

class StepRecorder : public Engine::Component {
public:
    std::vector<StepSeen> steps;

protected:
    void OnFrame() override {
        const Engine::Input& input = GetRuntime().GetInput();
        steps.push_back({GetRuntime().GetTime().DeltaTime(), input.PointerHeld(),
                         input.PointerPressedThisFrame(), input.PointerReleasedThisFrame(),
                         input.PointerPosition(), GetRuntime().IsRenderEnabled()});
    }
};

struct RenderCounter : Engine::IRuntimeSystem {
    int renders = 0;
    void Render(Engine::Runtime&) override { ++renders; }
};

// A frame up to 1.75 steps of 1/60 s long is one step of its own length; a longer one runs as whole steps
// of the very float a frame at 60 gets, drawn once, at the last, with the time left over carried on.
TEST_F(RuntimeTest, ALongFrameRunsAsWholeStepsOfASixtiethAndIsDrawnOnceAtTheLast) {
    StepRecorder* recorder = nullptr;
    world.AddScene(
        0, [&](Engine::Scene& scene) { recorder = &scene.CreateObject("R").AddComponent<StepRecorder>(); });
    auto counter = std::make_shared<RenderCounter>();
    world.Runtime().AddSystem(counter);
    int between = 0;
    world.Runtime().SetBetweenSteps([&] { ++between; });
    const float sixtieth = static_cast<float>(1.0 / 60);
    struct Case {
        int fps;
        int fewest, most; // steps a frame
    };
    for (const Case& c : {Case{60, 1, 1}, Case{40, 1, 1}, Case{30, 2, 2}, Case{10, 6, 6}, Case{7, 8, 9}}) {
        SCOPED_TRACE(std::to_string(c.fps) + " frames a second");
        constexpr int FRAMES = 7;
        world.Host().SetFrameSeconds(1.0 / c.fps);
        world.Step(1); // from the last rate to this one
        const double start = world.Runtime().GetTime().GameTime();
        const int frames = world.Host().Frames();
        for (int frame = 0; frame < FRAMES; ++frame) {
            recorder->steps.clear();
            counter->renders = between = 0;
            world.Step(1);
            const int steps = static_cast<int>(recorder->steps.size());
            ASSERT_GE(steps, c.fewest);
            ASSERT_LE(steps, c.most);
            EXPECT_EQ(between, steps - 1);
            EXPECT_EQ(counter->renders, 1);
            for (int i = 0; i < steps; ++i) {
                const StepSeen& seen = recorder->steps[static_cast<size_t>(i)];
                EXPECT_EQ(seen.drawn, i + 1 == steps);
                if (c.most > 1)
                    EXPECT_EQ(seen.delta, sixtieth);
                else
                    EXPECT_FLOAT_EQ(seen.delta, static_cast<float>(1.0 / c.fps));
            }
        }
        EXPECT_EQ(world.Host().Frames(), frames + FRAMES);
        const double played = world.Runtime().GetTime().GameTime() - start;
        EXPECT_NEAR(played, static_cast<double>(FRAMES) / c.fps, 1.0 / 60);
    }
}

// The pointer's events fed before a long frame go to the steps they fell in: a tap without moments is held
// from the first step to the last; a press, a move and a lift with their moments each land on the step of
// its moment, the held finger in between along the straight path from one to the next.
TEST_F(RuntimeTest, ALongFrameHandsEachPointerEventToTheStepOfItsMoment) {
    StepRecorder* recorder = nullptr;
    world.AddScene(
        0, [&](Engine::Scene& scene) { recorder = &scene.CreateObject("R").AddComponent<StepRecorder>(); });
    world.Host().SetFrameSeconds(0.1); // six steps a frame
    world.Step(1);
    Engine::Input& input = world.Runtime().GetInput();
    auto frame = [&] {
        recorder->steps.clear();
        world.Step(1);
        return recorder->steps;
    };
    const glm::vec2 p(100, 100), q(200, 100), r(200, 300);

    // A tap: pressed on the first step, lifted on the last.
    input.PressPointer(p);
    input.ReleasePointer(p);
    std::vector<StepSeen> steps = frame();
    ASSERT_EQ(steps.size(), 6u);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(steps[i].pressed, i == 0);
        EXPECT_EQ(steps[i].held, i < 5);
        EXPECT_EQ(steps[i].released, i == 5);
    }

    // Down 0.03 s into the frame (step 2 ends at 1/30 s), over at q at 0.05 (step 3), lifted at r at 0.07
    // (step 5).
    const double start = world.Clock().NowSeconds();
    input.PressPointer(p, start + 0.03);
    input.MovePointer(q, start + 0.05);
    input.ReleasePointer(r, start + 0.07);
    steps = frame();
    ASSERT_EQ(steps.size(), 6u);
    const std::vector<bool> held{false, true, true, true, false, false};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(steps[i].held, held[i]);
        EXPECT_EQ(steps[i].pressed, i == 1);
        EXPECT_EQ(steps[i].released, i == 4);
    }
    // At 2/60 s, a sixth of the way from p (0.03) to q (0.05); at 4/60, 5/6 of the way from q to r (0.07).
    EXPECT_NEAR(steps[1].pointer.x, 100 + 100 / 6.0f, 1e-2f);
    EXPECT_EQ(steps[2].pointer, q);
    EXPECT_NEAR(steps[3].pointer.x, 200, 1e-3f);
    EXPECT_NEAR(steps[3].pointer.y, 100 + 200 * 5.0f / 6, 1e-2f);
    EXPECT_EQ(steps[4].pointer, r);

    // A held finger moved with no moment goes the whole frame's way, a sixth at each step.
    input.PressPointer(p);
    frame();
    input.MovePointer(q);
    steps = frame();
    ASSERT_EQ(steps.size(), 6u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_TRUE(steps[i].held);
        EXPECT_NEAR(steps[i].pointer.x, 100 + 100 * static_cast<float>(i + 1) / 6, 1e-3f) << "step " << i + 1;
    }
}

TEST(TransformTest, WorldPoseFollowsParents) {
    Testing::TestWorld world;
    world.AddScene(0, [](Engine::Scene&) {});
    auto& parent = world.Runtime().ActiveScene()->CreateObject("Parent");
    auto& child = parent.CreateChild("Child");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1}); // one unit forward of the parent
    const glm::vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_NEAR(glm::length(child.GetTransform().InverseTransformPoint(p) - glm::vec3(0)), 0, 1e-4);
    child.SetParent(nullptr); // keeps the world pose
    EXPECT_NEAR(glm::length(child.GetTransform().Position() - p), 0, 1e-4);
    const glm::vec3 euler = Engine::Transform::ToEuler(Engine::Transform::FromEuler({30, 45, 10}));
    EXPECT_NEAR(euler.x, 30, 1e-3);
    EXPECT_NEAR(euler.y, 45, 1e-3);
    EXPECT_NEAR(euler.z, 10, 1e-3);
}

} // namespace
