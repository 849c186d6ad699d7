// Settings: dotted paths, environment overrides and errors that name the file and field.
#include "Engine/Base/Settings.h"
#include "Support/TestWorld.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Checks lookup by dotted path, overriding through environment variables and the errors thrown as
// SettingsError. Sample builds a small in-memory document; its first argument is the file name
// that error messages must quote. The environment belongs to the whole process, so tests that set
// a variable remove it again at their end.
Engine::Settings Sample() {
    return Engine::Settings("settings.json", nlohmann::ordered_json::parse(R"({
        "http": {"connectTimeoutSeconds": 10, "name": "x"},
        "flag": true
    })"));
}

TEST(SettingsTest, EnvironmentNames) {
    EXPECT_EQ(Engine::Settings::EnvironmentName("http.connectTimeoutSeconds"),
              "SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS");
    EXPECT_EQ(Engine::Settings::EnvironmentName("secureStore.salt"), "SPOTLESS_SECURE_STORE_SALT");
    EXPECT_EQ(Engine::Settings::EnvironmentName("dataDir"), "SPOTLESS_DATA_DIR");
}

TEST(SettingsTest, ReadsValuesDefaultsAndOverrides) {
    auto settings = Sample();
    EXPECT_EQ(settings.Number("http.connectTimeoutSeconds", 1), 10);
    EXPECT_EQ(settings.Number("http.missing", 7), 7);
    EXPECT_TRUE(settings.Bool("flag", false));
    ::setenv("SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS", "2.5", 1);
    // The settings object was built before the variable was set, so the override is looked up at
    // the time of the call.
    EXPECT_EQ(settings.Number("http.connectTimeoutSeconds", 1), 2.5);
    ::setenv("SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS", "soon", 1);
    // An unreadable override is an error; it falls back neither to the file's 10 nor to the
    // default 1.
    EXPECT_THROW(settings.Number("http.connectTimeoutSeconds", 1), Engine::SettingsError);
    ::unsetenv("SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS");
}

TEST(SettingsTest, WrongTypesAndMissingRequiredFieldsNameTheFileAndField) {
    auto settings = Sample();
    try {
        settings.Number("http.name", 0);
        // Reached only if nothing was thrown. The try block is used because the message itself has
        // to be examined.
        FAIL() << "a text is not a number";
    } catch (const Engine::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("settings.json"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("'http.name'"), std::string::npos);
    }
    EXPECT_THROW(settings.RequiredString("nowhere.toBeFound"), Engine::SettingsError);
    // A true is not accepted as the integer 1.
    EXPECT_THROW(settings.Integer("flag", 0), Engine::SettingsError);
}

// Wider than an int (a seed, a Unix time): whole, in range, and an environment value refused by name.
TEST(SettingsTest, WholeNumbersBeyondIntRange) {
    const Engine::Settings settings(
        "settings.json",
        nlohmann::ordered_json::parse(R"({"seed": 4294967295, "half": 2.5, "big": 4294967296})"));
    // The upper bound is inclusive: 4294967295 passes and 4294967296 is refused below. An absent
    // field gives no value instead of an error.
    EXPECT_EQ(settings.WholeNumber("seed", 0, UINT32_MAX), 4294967295LL);
    EXPECT_EQ(settings.WholeNumber("absent", 0, UINT32_MAX), std::nullopt);
    EXPECT_THROW(settings.WholeNumber("half", 0, UINT32_MAX), Engine::SettingsError);
    EXPECT_THROW(settings.WholeNumber("big", 0, UINT32_MAX), Engine::SettingsError);
    ::setenv("SPOTLESS_SEED", "-1", 1);
    try {
        settings.WholeNumber("seed", 0, UINT32_MAX);
        FAIL() << "-1 is below the range";
    } catch (const Engine::SettingsError& e) {
        // The message must begin with the variable's name, since the bad value came from there and
        // not from the file.
        EXPECT_EQ(
            std::string(e.what()).rfind("SPOTLESS_SEED: '-1' must be a whole number from 0 to 4294967295", 0),
            0u)
            << e.what();
    }
    ::unsetenv("SPOTLESS_SEED");
}

TEST(SettingsTest, MissingOrMalformedFilesAreErrors) {
    Testing::TempDir dir;
    EXPECT_THROW(Engine::Settings::Load(dir.Path() / "absent.json"), Engine::SettingsError);
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(dir.Path() / "bad.json") << "{ not json";
    try {
        Engine::Settings::Load(dir.Path() / "bad.json");
        FAIL();
    } catch (const Engine::SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
    }
}

TEST(SettingsTest, TheShippedSettingsFileLoads) {
    auto settings =
        Engine::Settings::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config" / "settings.json");
    // The default is 0, so a missing field would fail here as well.
    EXPECT_GT(settings.Number("http.totalTimeoutSeconds", 0), 0);
}

} // namespace
