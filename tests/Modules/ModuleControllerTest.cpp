// The developer tools' root: one persistent instance, its shared panel and loader, the frame-rate target.
#include "Modules/ModuleController.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Modules/CheatCode.h"
#include "Modules/GoogleSheetToCSV.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

using TavoModules::CheatCode;
using TavoModules::GoogleSheetToCSV;
using TavoModules::ModuleController;

// Checks that the developer tools keep a single root for the whole run and that its static
// accessors follow that root's life. Scenes are built with a controller, a panel and an inactive
// loader, then the accessors are compared with the pointers noted while building. The last group
// starts a root on stored preferences and reads the filter of the process-wide logger. Worlds are
// created and destroyed in a set order, because the statics outlive them.
struct Root {
    ModuleController* controller = nullptr;
    CheatCode* panel = nullptr;
    GoogleSheetToCSV* loader = nullptr;
};

// A root with the panel and an inactive loader below it.
Root BuildRoot(Engine::Scene& scene) {
    Root root;
    auto& object = scene.CreateObject("DeveloperTools");
    root.controller = &object.AddComponent<ModuleController>();
    root.panel = &object.CreateChild("CheatCode").AddComponent<CheatCode>();
    auto& loaderObject = object.CreateChild("GoogleSheet");
    root.loader = &loaderObject.AddComponent<GoogleSheetToCSV>();
    // Switched off on purpose, so that the controller's lookup has to include inactive objects.
    loaderObject.SetActive(false);
    return root;
}

TEST(ModuleControllerTest, FirstRootStaysTheOnlyOneAcrossScenes) {
    Testing::TestWorld world;
    Root first, second;
    // Scene 1 is only registered here; it is loaded further down, when its root meets the one that
    // already exists.
    world.AddScene(
        1, [&](Engine::Scene& s) { second = BuildRoot(s); }, false);
    world.AddScene(0, [&](Engine::Scene& s) { first = BuildRoot(s); });
    EXPECT_EQ(ModuleController::instance(), first.controller);
    EXPECT_EQ(ModuleController::cheatCode(), first.panel);
    EXPECT_EQ(ModuleController::googleSheetToCsv(), first.loader) << "found below the root although inactive";
    EXPECT_EQ(world.Runtime().GetTime().TargetFrameRate(), ModuleController::TARGET_FRAME_RATE);

    // The change is only requested here and takes effect while the world steps.
    world.Runtime().LoadScene(1);
    world.Step(2);
    ASSERT_TRUE(first.controller->IsLive()) << "the first root survives the scene change";
    EXPECT_EQ(ModuleController::instance(), first.controller);
    EXPECT_EQ(ModuleController::cheatCode(), first.panel);
    EXPECT_EQ(ModuleController::googleSheetToCsv(), first.loader);
    // Scene 1 built a second controller, so a count of one proves that the newcomer was removed,
    // not the survivor.
    EXPECT_EQ(world.Runtime().FindComponents<ModuleController>().size(), 1u);
    EXPECT_EQ(world.Runtime().FindComponents<CheatCode>().size(), 1u) << "the copy went with its panel";
}

TEST(ModuleControllerTest, StaticsAreEmptyOnceTheRootIsGone) {
    {
        // The inner scope destroys the world before the checks. A pointer left behind would dangle
        // and could pass for an existing root in the next test.
        Testing::TestWorld world;
        world.AddScene(0, [&](Engine::Scene& s) { BuildRoot(s); });
        ASSERT_NE(ModuleController::cheatCode(), nullptr);
    }
    EXPECT_EQ(ModuleController::instance(), nullptr);
    EXPECT_EQ(ModuleController::cheatCode(), nullptr);
    EXPECT_EQ(ModuleController::googleSheetToCsv(), nullptr);
}

struct LogSwitchCase {
    const char* what;
    bool editor;
    int stored; // -1: absent
    Engine::LogType expected;
};

class ModuleControllerLogTest : public ::testing::TestWithParam<LogSwitchCase> {};

TEST_P(ModuleControllerLogTest, StartsWithTheStoredLogSwitch) {
    const LogSwitchCase& c = GetParam();
    Testing::TempDir data;
    if (c.stored >= 0) {
        // The value is written by a world of its own, which is gone before the world under test
        // opens the same folder. That one therefore has to read the saved preference from disk.
        Testing::TestWorld setup(data.Path(), false);
        setup.Runtime().Prefs().SetInt(ModuleController::LOG_ENABLED_KEY, c.stored);
        ASSERT_TRUE(setup.Runtime().Prefs().Save());
    }
    Testing::TestWorld world(data.Path(), c.editor);
    world.AddScene(0, [&](Engine::Scene& s) { BuildRoot(s); });
    EXPECT_EQ(Engine::Logger::Instance().Filter(), c.expected) << c.what;
}

// Only a stored 1 opens the log on a device; absent, 0 and 2 all leave it at warnings. Editor mode
// logs everything even with 0 stored. Cases are named by index because test names cannot contain
// the spaces of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Switches, ModuleControllerLogTest,
    ::testing::Values(LogSwitchCase{"absent on a device", false, -1, Engine::LogType::Warning},
                      LogSwitchCase{"stored 1", false, 1, Engine::LogType::Log},
                      LogSwitchCase{"stored 0", false, 0, Engine::LogType::Warning},
                      LogSwitchCase{"stored 2 is not 1", false, 2, Engine::LogType::Warning},
                      LogSwitchCase{"development mode logs everything", true, 0, Engine::LogType::Log}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
