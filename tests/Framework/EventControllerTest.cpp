// The event hub: discovery, single instance across scene loads, lifecycle dispatch and named events.
#include "Framework/EventController.h"
#include "Engine/Core/Runtime.h"
#include "Framework/Controllers.h"
#include "Framework/IController.h"
#include "Framework/Pool.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Tavo::EventController;
using Tavo::EventParam;

// Records the calls controllers receive from the event hub and compares their order with what
// discovery, scene loads and named events should produce. Probes placed in a scene write one line
// per call through Note into the journal that this pointer names, and Calls filters those lines by
// call, leaving the ids in order. The fixture owns the journal and sets the pointer for the length
// of one test. Tests usually step the world once so that the hub starts its controllers, clear the
// journal, then trigger what they want to observe.
std::vector<std::string>* g_Journal = nullptr;

// Without a journal the line is dropped, so probes may still be called while a world is being torn
// down.
void Note(const std::string& line) {
    if (g_Journal)
        g_Journal->push_back(line);
}

// A controller with every capability; writes "<id>.<call>" for each call it receives.
class Probe : public Engine::Component,
              public Tavo::IController,
              public Tavo::IEventListener,
              public Tavo::IEventAwake,
              public Tavo::IEventStart,
              public Tavo::IEventUpdate,
              public Tavo::IEventFixedUpdate,
              public Tavo::IEventPauseApp,
              public Tavo::IEventQuitApp {
public:
    std::string id;
    std::string raiseOn; // an event name that makes this probe raise `raiseWhat` from inside
    std::string raiseWhat;
    // Starts at 0, so a later match with the fixed step length proves that at least one physics
    // step arrived.
    float lastFixedStep = 0;

    void LocateController() override {
        Tavo::Controllers::Add(this);
        Note(id + ".locate");
    }
    // Looks at the object's own flag and not at its parents', so a probe below a deactivated
    // object still counts as active.
    bool IsActive() override { return Object().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override {
        (void)param;
        // The line is written before a nested event is raised, so the journal shows the outer
        // event ahead of the inner one.
        Note(id + ".event:" + std::string(gameEvent));
        // The empty check matters when the event \"\" is raised: an unset raiseOn would equal it,
        // and the probe would raise its equally empty raiseWhat without end.
        if (!raiseOn.empty() && gameEvent == raiseOn)
            EventController::RaiseEvent(raiseWhat);
    }
    void BehaviourAwake() override { Note(id + ".awake"); }
    void BehaviourStart() override { Note(id + ".start"); }
    void BehaviourUpdate(float) override { Note(id + ".update"); }
    // Stores the step instead of writing a line, which keeps the journal free of physics calls.
    void BehaviourFixedUpdate(float deltaTime) override { lastFixedStep = deltaTime; }
    void BehaviourPauseApp(bool isPause) override { Note(id + (isPause ? ".pause" : ".resume")); }
    void BehaviourQuitApp() override { Note(id + ".quit"); }
};

// A plain component that notes its wake.
class Waker : public Engine::Component {
protected:
    void OnWake() override { Note(Object().Name() + ".woken"); }
};

Probe& AddProbe(Engine::SceneObject& object, const std::string& id) {
    auto& probe = object.AddComponent<Probe>();
    // The id is set only once the component exists; a call arriving during AddComponent would be
    // noted with an empty id.
    probe.id = id;
    return probe;
}

// The journal lines that end with `suffix`, in order, without it.
std::vector<std::string> Calls(const std::vector<std::string>& journal, const std::string& suffix) {
    std::vector<std::string> ids;
    // For \"E1.locate\" and the suffix \".locate\", the last 7 of 9 characters match and \"E1\" is
    // kept. A line consisting of the suffix alone is skipped, because it has no id.
    for (auto& line : journal)
        if (line.size() > suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            ids.push_back(line.substr(0, line.size() - suffix.size()));
    return ids;
}

class EventControllerTest : public ::testing::Test {
protected:
    EventControllerTest() {
        EventController::ResetForTests();
        Tavo::Controllers::ResetForTests();
        Tavo::Pool::ResetForTests();
        g_Journal = &journal;
    }
    // Runs before the members are destroyed, so calls made while `world` shuts down are no longer
    // noted.
    ~EventControllerTest() override { g_Journal = nullptr; }

    // A hub with its controllers below it: A, A/B, A/B/C (too deep), D (inactive), E with two probes;
    // and a static container whose parent holds S.
    void BuildStandardScene(int index = 0) {
        world.AddScene(index, [this](Engine::Scene& scene) {
            auto& statics = scene.CreateObject("Statics");
            auto& container = statics.AddComponent<Tavo::StaticObjectsContainer>();
            auto& parent = statics.CreateChild("Parent");
            // The hub takes static controllers from below this parent, and S lies outside the
            // hub's own tree, so S can be found only through the container.
            container.staticControllersParent = parent.GetHandle();
            AddProbe(parent.CreateChild("S"), "S");

            auto& hubObject = scene.CreateObject("Hub");
            hub = &hubObject.AddComponent<EventController>();
            auto& a = hubObject.CreateChild("A");
            probeA = &AddProbe(a, "A");
            auto& b = a.CreateChild("B");
            AddProbe(b, "B");
            AddProbe(b.CreateChild("C"), "C");
            auto& d = hubObject.CreateChild("D");
            AddProbe(d, "D");
            // Inactive before the hub looks for controllers, which keeps D off its list for good.
            d.SetActive(false);
            objectD = &d;
            auto& e = hubObject.CreateChild("E");
            AddProbe(e, "E1");
            AddProbe(e, "E2");
        });
    }

    std::vector<std::string> journal;
    // Declared after `journal` and so destroyed before it.
    Testing::TestWorld world{true};
    EventController* hub = nullptr;
    Probe* probeA = nullptr;
    Engine::SceneObject* objectD = nullptr;
};

TEST_F(EventControllerTest, FindsTwoLevelsOfActiveControllersStaticOnesFirstAndOnlyTheFirstOfAnObject) {
    BuildStandardScene();
    world.Step();
    // S leads as the static one, then the hub's tree is walked parent before child. C is missing
    // as a third level, D as inactive and E2 as the second controller on its object.
    const std::vector<std::string> order = {"S", "A", "B", "E1"};
    EXPECT_EQ(Calls(journal, ".locate"), order);
    EXPECT_EQ(Calls(journal, ".awake"), order);
    EXPECT_EQ(Calls(journal, ".start"), order);
    EXPECT_EQ(Calls(journal, ".update"), order);
    journal.clear();
    EventController::RaiseEvent("Ping");
    EXPECT_EQ(Calls(journal, ".event:Ping"), order);
    // Every controller is registered before the first BehaviourAwake.
    world.Step(); // nothing re-registers later
    EXPECT_EQ(Calls(journal, ".locate").size(), 0u);
}

TEST_F(EventControllerTest, DeactivatedControllersAreSkippedAndLateOnesNeverJoin) {
    BuildStandardScene();
    world.Step();
    // Only A's own flag changes. Its child B goes on receiving calls, because the probes answer
    // IsActive from their own object alone.
    probeA->Object().SetActive(false);
    // D becomes active after discovery, which is not repeated, so it appears in neither list
    // below.
    objectD->SetActive(true);
    journal.clear();
    world.Step();
    EventController::RaiseEvent("Ping");
    EXPECT_EQ(Calls(journal, ".update"), (std::vector<std::string>{"S", "B", "E1"}));
    EXPECT_EQ(Calls(journal, ".event:Ping"), (std::vector<std::string>{"S", "B", "E1"}));

    probeA->Object().SetActive(true);
    journal.clear();
    world.Step();
    // A returns to its old place between S and B: deactivation skips a controller but does not
    // take it off the list.
    EXPECT_EQ(Calls(journal, ".update"), (std::vector<std::string>{"S", "A", "B", "E1"}));
}

TEST_F(EventControllerTest, ADestroyedControllerIsNeverCalledAgain) {
    BuildStandardScene();
    world.Step();
    // The hub found A and B earlier, and both are about to go; it must pass over them without
    // touching freed memory.
    world.Runtime().Destroy(probeA->Object());
    world.Step(2); // the object is freed at the end of the first frame
    journal.clear();
    EventController::RaiseEvent("Ping");
    world.Step();
    // A's child B went with it.
    EXPECT_EQ(Calls(journal, ".event:Ping"), (std::vector<std::string>{"S", "E1"}));
    EXPECT_EQ(Calls(journal, ".update"), (std::vector<std::string>{"S", "E1"}));
}

TEST_F(EventControllerTest, PauseQuitAndPhysicsStepsReachTheControllers) {
    BuildStandardScene();
    world.Step(3);
    // Pausing, resuming and quitting reach the controllers within these calls; no frame is stepped
    // before the checks.
    world.Runtime().SetPaused(true);
    world.Runtime().SetPaused(false);
    world.Runtime().Quit();
    EXPECT_EQ(Calls(journal, ".pause"), (std::vector<std::string>{"S", "A", "B", "E1"}));
    EXPECT_EQ(Calls(journal, ".resume"), (std::vector<std::string>{"S", "A", "B", "E1"}));
    EXPECT_EQ(Calls(journal, ".quit"), (std::vector<std::string>{"S", "A", "B", "E1"}));
    EXPECT_FLOAT_EQ(probeA->lastFixedStep, world.Runtime().GetTime().FixedDeltaTime());
}

TEST_F(EventControllerTest, WakeSetsTheLogFilterByModeAndTargetsSixtyFrames) {
    struct Case {
        bool editor;
        Engine::LogType filter;
    };
    for (Case c : {Case{true, Engine::LogType::Log}, Case{false, Engine::LogType::Warning}}) {
        // The hub of the previous round belonged to a world that has since been destroyed, so the
        // static state is cleared before the next world is built.
        EventController::ResetForTests();
        Testing::TestWorld local(c.editor);
        // The hub wakes while AddScene loads the scene, so the filter and frame rate can be read
        // without stepping.
        local.AddScene(
            0, [](Engine::Scene& scene) { scene.CreateObject("Hub").AddComponent<EventController>(); });
        EXPECT_EQ(Engine::Logger::Instance().Filter(), c.filter) << "editor " << c.editor;
        EXPECT_EQ(local.Runtime().GetTime().TargetFrameRate(), 60);
        EXPECT_EQ(Tavo::Controllers::Get<EventController>(), EventController::Instance());
    }
}

TEST_F(EventControllerTest, ANewScenesHubReplacesTheSurvivingOneAndStaticControllersWakeAgain) {
    Engine::Handle<EventController> oldHub;
    world.AddScene(0, [&](Engine::Scene& scene) {
        auto& statics = scene.CreateObject("Statics");
        auto& container = statics.AddComponent<Tavo::StaticObjectsContainer>();
        // The container names its own object as the parent, so S directly below it is a static
        // controller.
        container.staticControllersParent = statics.GetHandle();
        AddProbe(statics.CreateChild("S"), "S");
        auto& hubObject = scene.CreateObject("Hub");
        auto& first = hubObject.AddComponent<EventController>();
        // Lets the hub outlive its scene, so that scene 1 starts with an old hub present and has
        // to replace it rather than report two.
        first.SetDontDestroy(true);
        oldHub = first.GetHandle<EventController>();
        AddProbe(hubObject.CreateChild("Old"), "Old");
        // Moving the hub across loads during its wake must not make the runtime skip the next root.
        scene.CreateObject("Loose").AddComponent<Waker>();
    });
    Engine::Handle<Tavo::StaticObjectsContainer> secondContainer;
    world.AddScene(
        1,
        [&](Engine::Scene& scene) {
            auto& statics = scene.CreateObject("Statics2");
            // This container gets no parent object. It is destroyed in favour of the surviving
            // one, which is how the new hub still finds S.
            secondContainer = statics.AddComponent<Tavo::StaticObjectsContainer>()
                                  .GetHandle<Tavo::StaticObjectsContainer>();
            auto& hubObject = scene.CreateObject("Hub2");
            hubObject.AddComponent<EventController>();
            AddProbe(hubObject.CreateChild("New"), "New");
        },
        false);
    world.Step();
    EXPECT_EQ(EventController::Instance(), oldHub.Get());
    EXPECT_EQ(Calls(journal, ".woken"), (std::vector<std::string>{"Loose"}));
    world.Runtime().LoadScene(1);
    world.Step(2);

    EXPECT_FALSE(oldHub.IsLive());
    ASSERT_NE(EventController::Instance(), nullptr);
    EXPECT_EQ(EventController::Instance()->Object().Name(), "Hub2");
    EXPECT_FALSE(secondContainer.IsLive()); // the surviving container stays the only one
    EXPECT_EQ(world.Logs().Count("More than 1 EventController on Scene"), 0);
    // S appears twice because each hub wakes the controllers it finds, and S outlives the first
    // hub; Old and New belong to one hub each.
    EXPECT_EQ(Calls(journal, ".awake"), (std::vector<std::string>{"S", "Old", "S", "New"}));
    journal.clear();
    EventController::RaiseEvent("Ping");
    EXPECT_EQ(Calls(journal, ".event:Ping"), (std::vector<std::string>{"S", "New"}));
}

TEST_F(EventControllerTest, TwoHubsInOneSceneRaiseTheErrorAndTheNextSceneStillWorks) {
    world.AddScene(0, [](Engine::Scene& scene) {
        auto& h1 = scene.CreateObject("Hub1");
        h1.AddComponent<EventController>();
        AddProbe(h1.CreateChild("X"), "X");
        // The second hub in the same scene triggers the error, logged once. Neither hub remains as
        // the instance, and X is never woken.
        scene.CreateObject("Hub2").AddComponent<EventController>();
    });
    world.AddScene(
        1,
        [](Engine::Scene& scene) {
            auto& h = scene.CreateObject("Hub");
            h.AddComponent<EventController>();
            AddProbe(h.CreateChild("Y"), "Y");
        },
        false);
    world.Step();
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Error, "More than 1 EventController on Scene"), 1);
    EXPECT_EQ(EventController::Instance(), nullptr);
    EXPECT_TRUE(Calls(journal, ".awake").empty());
    EventController::RaiseEvent("Lost"); // no hub: nothing happens
    EXPECT_TRUE(Calls(journal, ".event:Lost").empty());

    world.Runtime().LoadScene(1);
    world.Step(2);
    // Only Y wakes: the failed scene leaves nothing behind that would stop the next hub from
    // taking over.
    EXPECT_EQ(Calls(journal, ".awake"), (std::vector<std::string>{"Y"}));
}

TEST_F(EventControllerTest, NestedEventsAreDeliveredDepthFirstAndEmptyNamesLikeAnyOther) {
    world.AddScene(0, [](Engine::Scene& scene) {
        auto& h = scene.CreateObject("Hub");
        h.AddComponent<EventController>();
        AddProbe(h.CreateChild("L1"), "L1");
        auto& l2 = AddProbe(h.CreateChild("L2"), "L2");
        l2.raiseOn = "outer";
        l2.raiseWhat = "inner";
        AddProbe(h.CreateChild("L3"), "L3");
    });
    world.Step();
    journal.clear();
    // Delivery is immediate: L2 raises \"inner\" while \"outer\" is still going round, so all
    // three probes get \"inner\" before L3 gets \"outer\". L2 does not raise again on \"inner\",
    // because that name differs from its raiseOn.
    EventController::RaiseEvent("outer");
    const std::vector<std::string> expected = {"L1.event:outer", "L2.event:outer", "L1.event:inner",
                                               "L2.event:inner", "L3.event:inner", "L3.event:outer"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    EventController::RaiseEvent("");
    EXPECT_EQ(journal, (std::vector<std::string>{"L1.event:", "L2.event:", "L3.event:"}));
}

// Gives the delay tests a hub with one probe in scene 0 and a scene 1 without any hub, registered
// but not yet loaded. The journal is cleared after the first frame, so the tests start from an
// empty record.
class DelayedEventTest : public EventControllerTest {
protected:
    void SetUp() override {
        world.AddScene(0, [](Engine::Scene& scene) {
            auto& h = scene.CreateObject("Hub");
            h.AddComponent<EventController>();
            AddProbe(h.CreateChild("L"), "L");
        });
        world.AddScene(
            1, [](Engine::Scene& scene) { scene.CreateObject("Empty"); }, false);
        world.Step();
        journal.clear();
    }
    int Delivered() { return static_cast<int>(Calls(journal, ".event:Later").size()); }
};

TEST_F(DelayedEventTest, FiresOnceAfterItsDelay) {
    EventController::RaiseEventDelay(0.5f, "Later");
    // Checks at 0.45 s and 0.55 s enclose the 0.5 s delay with room for frame rounding; the
    // further second shows that the event does not repeat.
    world.Host().RunFor(0.45);
    EXPECT_EQ(Delivered(), 0);
    world.Host().RunFor(0.1);
    EXPECT_EQ(Delivered(), 1);
    world.Host().RunFor(1.0);
    EXPECT_EQ(Delivered(), 1);
}

TEST_F(DelayedEventTest, IsLostWithItsHub) {
    EventController::RaiseEventDelay(0.5f, "Later");
    // Scene 1 has no hub and the old one was not marked to survive, so the waiting event goes with
    // it.
    world.Runtime().LoadScene(1);
    world.Host().RunFor(1.0);
    EXPECT_EQ(Delivered(), 0);
    EventController::RaiseEventDelay(0.1f, "Later"); // no hub any more: nothing is started
    EXPECT_EQ(world.Runtime().Tasks().Count(), 0u);
}

TEST_F(DelayedEventTest, IsLostWhenItsHubIsDeactivated) {
    EventController::RaiseEventDelay(0.5f, "Later");
    EventController::Instance()->Object().SetActive(false);
    world.Host().RunFor(0.2);
    // The hub is active again after 0.2 s, well before the event was due. An event that had merely
    // been held up would arrive in the following second, so zero deliveries means it was dropped.
    EventController::Instance()->Object().SetActive(true);
    world.Host().RunFor(1.0);
    EXPECT_EQ(Delivered(), 0);
}

TEST_F(DelayedEventTest, WaitsInGameTimeHeldAtTimeScaleZero) {
    EventController::RaiseEventDelay(0.5f, "Later");
    world.Runtime().GetTime().SetTimeScale(0);
    // RunFor keeps running frames at scale 0, but no game time passes, so the full 0.5 s is still
    // to wait when the scale returns to 1.
    world.Host().RunFor(2.0);
    EXPECT_EQ(Delivered(), 0);
    world.Runtime().GetTime().SetTimeScale(1);
    world.Host().RunFor(0.6);
    EXPECT_EQ(Delivered(), 1);
}

TEST(EventParamTest, FieldsAreNullUnlessGivenAndReadBackAsTheRaisersType) {
    int sender = 1;
    double second = 2;
    EventParam none;
    EventParam two(&sender, nullptr, &second);
    EXPECT_TRUE(EventParam::IsNull(none.sender));
    EXPECT_EQ(EventParam::As<int>(two.sender), &sender);
    EXPECT_TRUE(EventParam::IsNull(two.p0)); // a literal null is null
    EXPECT_EQ(EventParam::As<double>(two.p1), &second);
    // p1 points to a double, and asking for an int yields null instead of a reinterpreted pointer,
    // so a listener has to name the type the raiser passed.
    EXPECT_EQ(EventParam::As<int>(two.p1), nullptr); // another type reads as null
    EXPECT_TRUE(EventParam::IsNull(two.p4));
}

} // namespace
