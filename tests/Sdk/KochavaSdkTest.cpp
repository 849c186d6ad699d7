// The Kochava stand-in: the tracker starts only when configured, and records its standard events.
#include "Sdk/KochavaSdk.h"

#include "Engine/Base/Settings.h"
#include "Support/JsonLines.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks that the tracker starts only with an app guid and a setting that lets it succeed, and
// that events sent to a tracker that has not started leave no record file. Each test takes a
// freshly configured SDK and a test world that supplies the data folder and captures the log. The
// guid and the attribution flag are set before Initialize, and SendEvent then writes one JSON line
// per event. The settings tests at the end load small files directly, without the fixture.
class KochavaSdkTest : public ::testing::Test {
protected:
    void SetUp() override { sdk.Configure(Sdk::KochavaSettings{}, world.DataDir()); }

    Testing::TestWorld world;
    Sdk::KochavaSdk sdk;
};

TEST_F(KochavaSdkTest, TrackerWithoutAppGuidDoesNotStartAndDropsEvents) {
    sdk.Initialize();
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_EQ(
        world.Logs().Count(Engine::LogType::Warning, "Kochava SDK: no app guid, the tracker does not start"),
        1);
    // RecordFile names the path even though the tracker has not started. The file must not exist
    // afterwards, so a dropped event does not even leave an empty file.
    sdk.SendEvent(Sdk::KochavaEventType::AdView);
    EXPECT_FALSE(std::filesystem::exists(sdk.RecordFile()));
}

TEST_F(KochavaSdkTest, TrackerThatCannotStartDropsEvents) {
    // The false is initSucceeds. A guid is set as well, so the setting is the only thing left that
    // can prevent the start.
    sdk.Configure(Sdk::KochavaSettings{false}, world.DataDir());
    sdk.SetAppGuid("kospotless-android");
    sdk.Initialize();
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.SendEvent(Sdk::KochavaEventType::Achievement);
    EXPECT_FALSE(std::filesystem::exists(sdk.RecordFile()));
}

TEST_F(KochavaSdkTest, StartedTrackerRecordsEachStandardEventWithItsConfiguration) {
    sdk.SetAppGuid("kospotless-ios");
    sdk.SetRetrieveAttribution(true);
    sdk.Initialize();
    ASSERT_TRUE(sdk.IsInitialized());
    sdk.SendEvent(Sdk::KochavaEventType::AdView);
    sdk.SendEvent(Sdk::KochavaEventType::Achievement);

    ASSERT_EQ(sdk.RecordFile(), world.DataDir() / "sdk-kochava.jsonl");
    const auto lines = Testing::ReadJsonLines(sdk.RecordFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "standardEvent");
    EXPECT_EQ(lines[0]["eventType"], "AdView");
    EXPECT_EQ(lines[1]["eventType"], "Achievement");
    // The guid and the attribution flag are repeated in the event's own line; the file holds two
    // lines for two events and no separate line for the start.
    EXPECT_EQ(lines[1]["appGuid"], "kospotless-ios");
    EXPECT_EQ(lines[1]["retrieveAttribution"], true);
}

TEST(KochavaSettingsTest, ReadsItsSectionWithDefaultsAndRejectsBadValues) {
    Testing::TempDir dir;
    const auto file = dir.Path() / "sdk.json";
    std::ofstream(file) << R"({"kochava":{"initSucceeds":false}})";
    EXPECT_FALSE(Sdk::KochavaSettings::Load(file).initSucceeds);
    // Rewriting the file truncates it, so the earlier false is gone and the missing section falls
    // back to the default of true.
    std::ofstream(file) << R"({"facebook":{}})";
    EXPECT_TRUE(Sdk::KochavaSettings::Load(file).initSucceeds);
    // The text "yes" is not converted to a boolean; a value of the wrong type throws.
    std::ofstream(file) << R"({"kochava":{"initSucceeds":"yes"}})";
    EXPECT_THROW(Sdk::KochavaSettings::Load(file), Engine::SettingsError);
}

} // namespace
