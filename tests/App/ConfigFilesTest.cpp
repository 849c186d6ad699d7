// The game's configuration files: the shipped ones load, broken ones stop start-up naming file and field.
#include "App/GameApp.h"
#include "Engine/Base/AssetPaths.h"
#include "Engine/Base/Settings.h"
#include "Levels/LevelCatalogue.h"
#include "Services/ServicesConfig.h"
#include "Services/Storage/DataController.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the shipped assets through the whole-game loader, then writes short broken texts into a
// temporary folder and hands each one to the loader it is meant for. A table pairs text, loader
// and the part of the message to look for, so one loop covers the services, level and game
// loaders. A case passes only when the loader throws a SettingsError whose message holds both the
// file's name and that part.
TEST(ConfigFilesTest, TheShippedFilesLoad) {
    const auto assets = std::filesystem::path(SPOTLESS_SOURCE_ASSETS);
    const auto options = App::GameApp::LoadGameData(assets);
    EXPECT_GE(options.levels.levels.size(), 6u);
    EXPECT_FALSE(options.services->ApplovinConfig.android.interstitialID.empty());
    EXPECT_EQ(options.services->GDPR_KEY, "Gdpr");
}

struct BrokenFile {
    const char* what;
    std::function<void(const std::filesystem::path&)> load;
    const char* text;
    const char* mustName; // part of the message
};

TEST(ConfigFilesTest, BrokenFilesAreRefusedWithTheFileAndTheField) {
    // The wrappers take a path and return nothing, so three loaders of different classes fit the
    // single function type in the table.
    auto services = [](const std::filesystem::path& f) { Tavo::ServicesConfig::Load(f); };
    auto levels = [](const std::filesystem::path& f) { App::LevelCatalogue::Load(f); };
    auto game = [](const std::filesystem::path& f) { Tavo::DataController::LoadGameConfig(f); };
    // The wrong-type services text fills in the other fields too, so the message has to be about
    // bundleVersion and not about an absent field.
    const std::vector<BrokenFile> cases = {
        {"services: not JSON", services, "{ nope", "not valid JSON"},
        {"services: a required field missing", services, R"({"bundleVersion": 1})",
         "'abTestConfigs' is missing"},
        {"services: a field of the wrong type", services,
         R"({"bundleVersion": "one", "abTestConfigs": [], "IsTestNoAnalytic": false, "IsNoAds": false,
             "IsEditorAdsLoaded": false, "EcpmAds": [], "EcpmAdsWaterfall": [], "ApplovinConfig": {},
             "kochavaConfig": {}})",
         "bundleVersion"},
        {"levels: no levels", levels, R"({"levels": []})", "'levels'"},
        {"levels: an unknown shape", levels, R"({"levels": [{"name": "X", "shape": "rocket"}]})",
         "levels[0].shape"},
        {"levels: a size out of range", levels, R"({"levels": [{"name": "X", "shape": "duck", "size": 0}]})",
         "levels[0].size"},
        {"game: a field of the wrong type", game, R"({"emptyConfig": {"configData": "x"}})", "configData"},
    };
    Testing::TempDir dir;
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.Path() / "broken.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the loader opens it. Opening also truncates, so nothing of the previous case
        // remains.
        std::ofstream(file) << c.text;
        try {
            c.load(file);
            // Reached only when the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const Engine::SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("broken.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.mustName), std::string::npos) << message;
        }
    }
    EXPECT_THROW(App::LevelCatalogue::Load(dir.Path() / "absent.json"), Engine::SettingsError);
}

} // namespace
