// The game's developer-panel entries: registered once per scene start, "Set Level" and the data reset.
#include "Game/CheatCodeController.h"

#include "Engine/Storage/Preferences.h"
#include "Framework/EventController.h"
#include "Framework/Game.h"
#include "Framework/Pool.h"
#include "GameTestWorld.h"
#include "Modules/CheatCode.h"
#include "Modules/ModuleController.h"
#include "Sdk/FacebookSdk.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace GameTesting;
using Tavo::CheatCodeController;
using TavoModules::CheatCode;
using TavoModules::CheatCodeParam;
using TavoModules::ModuleController;

// The levels these tests set and then look up by name, 4 and 7, lie within this count, so each has
// a template of its own.
constexpr int LEVEL_COUNT = 10;

// The game scene's developer side: the tools' root with its panel, the event hub with the services hub,
// the player data controller and the cheat controller, and a game manager with ten level templates.
class CheatCodeControllerTest : public ::testing::Test {
protected:
    CheatCodeControllerTest() {
        ResetGameStatics();
        // An SDK that never finishes starting keeps its worker out of these tests.
        Sdk::FacebookSdk::Instance().Configure(Sdk::FacebookSettings{86400, true}, world.DataDir());
        // Set before Build hands the config to the services hub. The member is already constructed
        // when this body runs.
        config->IsTestNoAnalytic = true;
    }
    // Runs before the members are destroyed, so the statics are cleared while the world still
    // exists.
    ~CheatCodeControllerTest() override { ResetGameStatics(); }

    // Runs at each load of scene 0, including the restart. BuildGameScene fills the scene member
    // again, so scene.manager then refers to the new scene's manager.
    void Build(Engine::Scene& s) {
        auto& root = s.CreateObject("DeveloperTools");
        root.AddComponent<ModuleController>();
        root.CreateChild("CheatCode").AddComponent<CheatCode>();
        auto& hub = s.CreateObject("EventHub");
        hub.AddComponent<Tavo::EventController>();
        hub.CreateChild("Services").AddComponent<Tavo::ServicesController>().SetConfig(config);
        hub.CreateChild("Data").AddComponent<Tavo::DataController>();
        hub.CreateChild("CheatCode").AddComponent<CheatCodeController>();
        SceneOptions options;
        options.withPlayer = false;
        options.withHud = false;
        // Counting from 1 makes the template name match the level number: level 7 shows "Level7".
        for (int i = 1; i <= LEVEL_COUNT; ++i)
            options.templates.push_back(
                LevelTemplate("Level" + std::to_string(i), PointMesh(SpacedPoints(2))));
        BuildGameScene(s, options, scene);
    }
    // The tests look at the panel's entries and the level object only after these steps.
    void Load() {
        world.AddScene(0, [this](Engine::Scene& s) { Build(s); });
        world.Step(2);
    }
    // Dereferences without a check, so call it only after Load has created the panel.
    static CheatCode& Panel() { return *ModuleController::cheatCode(); }
    // Look an entry up again after a restart: the new scene's controller replaces the old ones,
    // and a pointer held from before still refers to the replaced entry.
    static std::shared_ptr<CheatCodeParam> Entry(const char* name) { return Panel().GetCheatCodeParam(name); }
    // Counts by button text, because a lookup by name returns a single entry and would hide a
    // duplicate.
    static int Occurrences(const std::string& name) {
        const auto& entries = Panel().CheatCodeParams();
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const auto& e) { return e->buttonText == name; }));
    }
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }

    // Declared before world, whose initializer uses its path. Members are destroyed in reverse
    // order, so the directory also outlives the world.
    Testing::TempDir data;
    Testing::TestWorld world{data.Path(), true};
    std::shared_ptr<Tavo::ServicesConfig> config = std::make_shared<Tavo::ServicesConfig>();
    GameTesting::GameScene scene;
};

TEST_F(CheatCodeControllerTest, RegistersBothEntriesAfterThePanelsOwnAndOnceAgainAfterARestart) {
    Load();
    ASSERT_NE(ModuleController::cheatCode(), nullptr);
    // Keeps the panel's order, so comparing with the expected list checks the positions as well as
    // the names.
    auto names = [] {
        std::vector<std::string> out;
        for (const auto& e : Panel().CheatCodeParams())
            out.push_back(e->buttonText);
        return out;
    };
    const std::vector<std::string> expected = {
        "Show Reporter", "Show FPS", "Toggle Debug Log", "Time Scale", "RESET Player Data!!!!!", "Set Level"};
    EXPECT_EQ(names(), expected);
    auto setLevel = Entry("Set Level");
    ASSERT_NE(setLevel, nullptr);
    EXPECT_EQ(setLevel->type, TavoModules::CheatCodeType::ButtonWithInputText);
    ASSERT_EQ(setLevel->inputParams.size(), 1u);
    EXPECT_EQ(setLevel->inputParams[0]->label, "");
    EXPECT_EQ(setLevel->inputParams[0]->value, "50");
    EXPECT_EQ(Entry("RESET Player Data!!!!!")->type, TavoModules::CheatCodeType::Button);

    // The reload runs Build again and creates a second tools root with its own panel, yet
    // cheatCode() has to return this first one.
    CheatCode* panelBefore = &Panel();
    world.Runtime().LoadScene(0);
    world.Step(2);
    ASSERT_EQ(&Panel(), panelBefore) << "the panel is kept across the restart";
    EXPECT_EQ(names(), expected) << "one of each, replaced in place of the old ones";
    EXPECT_EQ(Occurrences("Set Level"), 1);
    EXPECT_EQ(Occurrences("RESET Player Data!!!!!"), 1);

    // The entry registered by the new scene's controller drives the new scene's game manager.
    Engine::SceneObject* before = scene.manager->TargetObject();
    auto entry = Entry("Set Level");
    entry->inputParams[0]->value = "4";
    // The action receives its own entry and reads the level from the input text, so the text has
    // to be set before the call.
    entry->action(*entry);
    world.Step();
    EXPECT_EQ(GameManager::Level(), 4);
    ASSERT_NE(scene.manager->TargetObject(), nullptr);
    EXPECT_NE(scene.manager->TargetObject(), before);
    EXPECT_EQ(scene.manager->TargetObject()->Name(), "Level4");
}

TEST_F(CheatCodeControllerTest, SetLevelStoresTheLevelAndStartsItAgain) {
    Load();
    ASSERT_EQ(GameManager::Level(), 1);
    Engine::SceneObject* before = scene.manager->TargetObject();
    ASSERT_NE(before, nullptr);
    auto entry = Entry("Set Level");
    entry->inputParams[0]->value = "7";
    entry->action(*entry);
    // The level and its stored value change within the action itself. The level object is checked
    // only after the next step.
    EXPECT_EQ(GameManager::Level(), 7);
    EXPECT_EQ(Prefs().GetInt(GameManager::LEVEL_KEY), 7);
    EXPECT_FALSE(Prefs().HasUnsavedChanges()) << "the new level is on disk";
    world.Step();
    ASSERT_NE(scene.manager->TargetObject(), nullptr);
    EXPECT_NE(scene.manager->TargetObject(), before) << "the level was set up again";
    EXPECT_EQ(scene.manager->TargetObject()->Name(), "Level7");
    EXPECT_EQ(world.Runtime().FindComponents<Engine::MeshRenderer>().size(), 1u) << "the old copy is gone";
}

class CheatCodeSetLevelRejectTest : public CheatCodeControllerTest,
                                    public ::testing::WithParamInterface<const char*> {};

// Starts from level 3 rather than the initial 1, so an input that wrongly fell back to level 1
// would be noticed.
TEST_P(CheatCodeSetLevelRejectTest, AnythingButAWholeNumberOfAtLeastOneChangesNothing) {
    const std::string text = GetParam();
    Load();
    GameManager::SetLevel(3);
    // Brings up level 3's own object before its address is noted. Otherwise the pending change of
    // level could be mistaken for a restart caused by the entry.
    scene.manager->StartLevel();
    world.Step();
    Engine::SceneObject* before = scene.manager->TargetObject();
    auto entry = Entry("Set Level");
    entry->inputParams[0]->value = text;
    entry->action(*entry);
    world.Step();
    EXPECT_EQ(GameManager::Level(), 3);
    EXPECT_EQ(scene.manager->TargetObject(), before) << "the level was not restarted";
    // The warning quotes the text unchanged, so " 7" appears with its leading space and the empty
    // input as a pair of quotes.
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Warning,
                                 "Set Level: \"" + text +
                                     "\" is not a whole number of at least 1; the level is unchanged"),
              1);
}

// " 7" and "7x" would both pass as 7 in a parser like std::stoi, which skips leading blanks and
// stops at the first non-digit. The last text exceeds a 32-bit int, whose maximum is 2147483647.
// Cases are named by index because gtest does not accept names such as "2.5".
INSTANTIATE_TEST_SUITE_P(Texts, CheatCodeSetLevelRejectTest,
                         ::testing::Values("abc", "0", "2.5", "-3", "", " 7", "7x", "99999999999"),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CheatCodeControllerTest, ResetWipesEveryPreferenceFlagsTheResetAndQuits) {
    Load();
    GameManager::SetLevel(5);
    Prefs().SetString("probe", "kept?");
    // Saved first, so the reset has records on disk to remove and not just values in memory.
    ASSERT_TRUE(Prefs().Save());
    ASSERT_GT(Prefs().Count(), 2u);
    // Confirms that the flag starts out false, so the true seen later comes from the action.
    ASSERT_FALSE(Tavo::Pool::Get<Tavo::Game>().isDebugReset);

    auto entry = Entry("RESET Player Data!!!!!");
    entry->action(*entry);
    EXPECT_TRUE(Tavo::Pool::Get<Tavo::Game>().isDebugReset);
    EXPECT_EQ(Prefs().Count(), 0u);
    EXPECT_TRUE(world.Runtime().App().QuitRequested());
    EXPECT_EQ(world.Host().Run(5), 0) << "the host stops";

    // The host's quit: the services hub and the player data controller save their records on the way
    // out, and the store must still end empty on disk.
    world.Runtime().Quit();
    EXPECT_EQ(Prefs().Count(), 0u);
    // Opens the directory as a second store, so the count comes from what was written and not from
    // the live object's memory.
    auto onDisk = Engine::Preferences::Open(data.Path());
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->Count(), 0u);
    // The second argument is the fallback: with no stored level, GetInt returns 1.
    EXPECT_EQ(onDisk->GetInt(GameManager::LEVEL_KEY, 1), 1) << "the next start is level 1";
}

} // namespace
