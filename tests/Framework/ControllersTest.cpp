// The controller registry, the groups' publication and the template and demonstration controllers.
#include "Framework/Controllers.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Tween.h"
#include "Framework/EmptyController.h"
#include "Framework/EmptyGroup.h"
#include "Framework/EventController.h"
#include "Framework/EventList.h"
#include "Framework/GamePlayGroup.h"
#include "Framework/Pool.h"
#include "Framework/TestController.h"
#include "Framework/UIGroup.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using Tavo::Controllers;

// Add(this) takes its key from the static type of this, so a controller is registered under the
// class whose LocateController runs. A subclass that did not override it would be filed under
// BaseController.
class BaseController : public Engine::Component, public Tavo::IController {
public:
    void LocateController() override { Controllers::Add(this); }
};
// The body looks the same as the base's, but here this is a DerivedController pointer, so the
// entry goes under another key.
class DerivedController : public BaseController {
public:
    void LocateController() override { Controllers::Add(this); }
};

class ControllersTest : public ::testing::Test {
protected:
    // The registry, the pool and the event hub keep static state that would carry over from one
    // test to the next. The world member is constructed before this body runs, so the resets come
    // after it but before a test adds its scene.
    ControllersTest() {
        Controllers::ResetForTests();
        Tavo::Pool::ResetForTests();
        Tavo::EventController::ResetForTests();
    }
    Testing::TestWorld world{true};
};

// Lookup is by exact class. The second registration silently replaces the first, and neither the
// base class nor the interface finds the derived controller. The empty log shows that misses and
// replacements are not reported.
TEST_F(ControllersTest, KeepsTheLastControllerOfAClassUnderThatClassOnly) {
    DerivedController first;
    DerivedController second;
    EXPECT_EQ(Controllers::Get<DerivedController>(), nullptr); // never registered: null, no message
    first.LocateController();
    second.LocateController();
    EXPECT_EQ(Controllers::Get<DerivedController>(), &second);
    EXPECT_EQ(Controllers::Get<BaseController>(), nullptr);
    EXPECT_EQ(Controllers::Get<Tavo::IController>(), nullptr);
    EXPECT_TRUE(world.Logs().Entries().empty());
}

TEST_F(ControllersTest, ANullRegistrationIsLoggedAndReplacesTheEntry) {
    DerivedController controller;
    Controllers::Add(&controller);
    // The type has to be spelled out because nullptr gives the template nothing to deduce. The
    // null replaces the valid entry instead of being ignored.
    Controllers::Add<DerivedController>(nullptr);
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Error, "add null controller"), 1);
    EXPECT_EQ(Controllers::Get<DerivedController>(), nullptr);
}

TEST_F(ControllersTest, AControllerWhoseObjectWasDestroyedIsNotHandedOut) {
    DerivedController* controller = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        controller = &scene.CreateObject("C").AddComponent<DerivedController>();
    });
    controller->LocateController();
    ASSERT_EQ(Controllers::Get<DerivedController>(), controller);
    world.Runtime().Destroy(controller->Object());
    // The lookup is checked after a full frame. By then the pointer held by the test must not be
    // followed, so the check compares the registry's answer with null.
    world.Step();
    EXPECT_EQ(Controllers::Get<DerivedController>(), nullptr);
}

// The hub finds the groups by searching from the root it is given: on the root itself, on a child,
// and below an inactive object. Since nothing steps the world, publication has to be finished when
// AddScene returns.
TEST_F(ControllersTest, GroupsBelowTheSceneRootPublishThemselvesEvenWhenInactive) {
    Tavo::UIGroup* ui = nullptr;
    Tavo::GamePlayGroup* gameplay = nullptr;
    Tavo::EmptyGroup* empty = nullptr;
    world.AddScene(0, [&](Engine::Scene& scene) {
        auto& root = scene.CreateObject("Root");
        auto& hidden = root.CreateChild("Hidden");
        hidden.SetActive(false);
        ui = &hidden.CreateChild("Deep").AddComponent<Tavo::UIGroup>();
        gameplay = &root.AddComponent<Tavo::GamePlayGroup>();
        empty = &root.CreateChild("Empty").AddComponent<Tavo::EmptyGroup>();
        auto& hub = scene.CreateObject("Hub").AddComponent<Tavo::EventController>();
        hub.SetSceneRootObj(&root);
    });
    // Pool::Get returns a reference, so the addresses are compared to prove that it is the very
    // component from the scene and not a default one.
    EXPECT_EQ(&Tavo::Pool::Get<Tavo::UIGroup>(), ui);
    EXPECT_EQ(&Tavo::Pool::Get<Tavo::GamePlayGroup>(), gameplay);
    EXPECT_EQ(&Tavo::Pool::Get<Tavo::EmptyGroup>(), empty);
}

TEST_F(ControllersTest, TemplateControllersAnswerNoneAndIgnoreOtherNames) {
    world.AddScene(0, [](Engine::Scene& scene) {
        auto& hub = scene.CreateObject("Hub");
        hub.AddComponent<Tavo::EventController>();
        hub.CreateChild("Empty").AddComponent<Tavo::EmptyController>();
        hub.CreateChild("Test").AddComponent<Tavo::TestController>();
    });
    world.Step();
    ASSERT_NE(Controllers::Get<Tavo::EmptyController>(), nullptr);
    ASSERT_NE(Controllers::Get<Tavo::TestController>(), nullptr);
    // Drops whatever was logged during start-up, so that the exact number of entries can be
    // checked below.
    world.Logs().Clear();
    Tavo::EventController::RaiseEvent(Tavo::EventList::NONE);
    Tavo::EventController::RaiseEvent("none");
    Tavo::EventController::RaiseEvent(Tavo::EventList::Service::INIT_DONE);
    EXPECT_EQ(world.Logs().Count("event none"), 2);
    // The two raises of none give two entries in all, though two controllers are in the scene. The
    // third event adds none.
    EXPECT_EQ(world.Logs().Entries().size(), 2u);
}

// Builds the scene that TestController needs: a group with a handle to the text, a hub that knows
// the root, and the controller below the hub.
class TestControllerTest : public ControllersTest {
protected:
    void SetUp() override {
        world.AddScene(0, [this](Engine::Scene& scene) {
            auto& root = scene.CreateObject("Root");
            auto& group = root.AddComponent<Tavo::UIGroup>();
            auto& text = root.CreateChild("TextHello");
            text.GetTransform().SetLocalPosition({0, 300, 0});
            group.textHello = text.GetHandle();
            auto& hub = scene.CreateObject("Hub");
            hub.AddComponent<Tavo::EventController>().SetSceneRootObj(&root);
            hub.CreateChild("Test").AddComponent<Tavo::TestController>();
            // The local reference hides the member, hence this->. The builder runs again when the
            // scene is reloaded, so the member then refers to the new text object.
            this->text = text.GetHandle();
        });
        world.Step();
    }
    float TextY() { return text->GetTransform().LocalPosition().y; }
    Engine::Handle<Engine::SceneObject> text;
};

// The text moves at 100 units a second from 300 down to 100 and back, so a cycle takes 4 s. It
// passes 200 after 1 s, turns at 100 after 2 s and is at 300 after 4 s and again after 8 s.
TEST_F(TestControllerTest, BobsTheTextDownAndBackForEver) {
    EXPECT_EQ(world.Logs().Count("textHello"), 1);
    bool withContext = false;
    for (auto& entry : world.Logs().Entries())
        withContext = withContext || (entry.message == "textHello" && entry.context == "TextHello");
    EXPECT_TRUE(withContext);
    // Frame length 1/60 s: allow one frame of movement (100 units a second).
    constexpr float FRAME_MOVE = 2.0f;
    world.Host().RunFor(1.0);
    EXPECT_NEAR(TextY(), 200, FRAME_MOVE);
    world.Host().RunFor(1.0);
    EXPECT_NEAR(TextY(), 100, FRAME_MOVE);
    world.Host().RunFor(2.0);
    EXPECT_NEAR(TextY(), 300, FRAME_MOVE);
    world.Host().RunFor(4.0);
    EXPECT_NEAR(TextY(), 300, FRAME_MOVE);
}

TEST_F(TestControllerTest, SpaceStopsTheTweensAndReloadsTheFirstScene) {
    // Both handles are copied before the key press, because the reload overwrites the text member
    // and puts a new hub in place. Handles can still be asked whether their object lives after it
    // is gone; raw pointers could not.
    auto oldHub = Tavo::EventController::Instance()->GetHandle<Tavo::EventController>();
    Engine::Handle<Engine::SceneObject> oldText = text;
    // Half a second leaves the tween in the middle of its way down, so the reload has a running
    // tween to stop.
    world.Host().RunFor(0.5);
    world.Runtime().GetInput().PressKey(Engine::Key::Space);
    world.Step();
    EXPECT_EQ(world.Logs().Count("Reload Scene"), 1);
    EXPECT_FALSE(oldText.IsLive()); // scene 0 was loaded again
    EXPECT_TRUE(text.IsLive());
    // The second frame lets the new scene's controller start before the hub and the number of
    // tweens are checked.
    world.Step();
    EXPECT_FALSE(oldHub.IsLive());
    EXPECT_NE(Tavo::EventController::Instance(), nullptr);
    // The new scene's controller started one new tween; the old one was killed, not left running.
    EXPECT_EQ(world.Runtime().EnsureSystem<Engine::Tween>().Count(), 1u);
}

} // namespace
