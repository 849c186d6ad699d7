// Bad settings and configuration stop start-up: one line naming the file (or the environment variable),
// the field and what is allowed, exit code 2, and nothing written to the data folder.
#include "App/GameApp.h"
#include "Support/TestWorld.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

const std::filesystem::path ASSETS = SPOTLESS_SOURCE_ASSETS;

// One value to replace in one JSON file. The value is parsed as JSON, so a text needs its own
// quotes inside the C++ string: "5" puts in the number 5, while R"("")" puts in an empty text.
struct Patch {
    const char* file;    // under the assets folder
    const char* pointer; // JSON pointer of the value to replace
    std::string value;   // JSON text
};

struct BadStart {
    const char* name;
    std::vector<Patch> patches;
    // Null means the case leaves the environment alone. When it is set, variableValue must be set
    // too, because setenv needs a real string.
    const char* variable = nullptr; // an environment override instead of (or beside) a patch
    const char* variableValue = nullptr;
    // The parts are searched for separately, so their order in the line is not checked.
    std::vector<std::string> mustName; // each part of the one line
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// so a failure shows the case's name and not a dump of the struct's bytes.
void PrintTo(const BadStart& c, std::ostream* out) {
    *out << c.name;
}

// Gives JSON text and not a JSON object, so that it fits Patch::value. The entries are identical
// because only their number matters: the case asks for 1001, one more than the 1000 allowed.
std::string ManyLevels(int count) {
    nlohmann::json levels = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        levels.push_back({{"name", "Duck"}, {"shape", "duck"}});
    return levels.dump();
}

// Stands in for a whole platform block. The case that uses it patches both android and ios, so
// that no ad ID is left on either platform.
const char* NO_IDS = R"({"appID": "", "interstitialID": "", "bannerID": "", "rewardID": ""})";

// The rows go from environment overrides through settings.json, sdk.json and services.json to
// levels.json. Each is filled by position: name, patches, variable, its value, expected parts.
// Values are chosen outside the range the message states, such as a frame cap of 0 against 1 to
// 240, or far past what the type holds, such as 1e12 for a 32-bit weight. A new row needs a name
// of its own made of letters, digits or underscores, since it becomes part of the test's name.
std::vector<BadStart> Cases() {
    // Used where the file's name and the field must stand next to each other in the message; rows
    // without it accept the field anywhere in the line.
    const std::string settings = "settings.json: field ";
    return {
        {"ConnectTimeoutNotANumberInTheEnvironment",
         {},
         "SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS",
         "abc",
         {"SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS: 'abc' must be a number from 1 to 600", "settings.json"}},
        {"NegativeConnectTimeoutInTheEnvironment",
         {},
         "SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS",
         "-5",
         {"SPOTLESS_HTTP_CONNECT_TIMEOUT_SECONDS: '-5' must be a number from 1 to 600"}},
        {"NotANumberDpiInTheEnvironment",
         {},
         "SPOTLESS_APP_DPI",
         "nan",
         {"SPOTLESS_APP_DPI: 'nan'", "50 to 1000"}},
        {"NegativeConnectTimeout",
         {{"config/settings.json", "/http/connectTimeoutSeconds", "-5"}},
         nullptr,
         nullptr,
         {settings + "'http.connectTimeoutSeconds' must be a number from 1 to 600"}},
        {"ZeroTotalTimeout",
         {{"config/settings.json", "/http/totalTimeoutSeconds", "0"}},
         nullptr,
         nullptr,
         {"'http.totalTimeoutSeconds'", "from 1 to 600"}},
        {"HugeTotalTimeout",
         {{"config/settings.json", "/http/totalTimeoutSeconds", "1e12"}},
         nullptr,
         nullptr,
         {"'http.totalTimeoutSeconds'"}},
        {"HugeBodyCap",
         {{"config/settings.json", "/http/maxBodyBytes", "1e20"}},
         nullptr,
         nullptr,
         {"'http.maxBodyBytes' must be a number from 1024 to 1073741824"}},
        {"ZeroBodyCap",
         {{"config/settings.json", "/http/maxBodyBytes", "0"}},
         nullptr,
         nullptr,
         {"'http.maxBodyBytes'"}},
        {"ZeroFrameCap",
         {{"config/settings.json", "/window/frameCap", "0"}},
         nullptr,
         nullptr,
         {settings + "'window.frameCap' must be a whole number from 1 to 240"}},
        {"FrameCapPastAnInt",
         {{"config/settings.json", "/window/frameCap", "1e12"}},
         nullptr,
         nullptr,
         {"'window.frameCap'"}},
        {"HugeMsaa",
         {{"config/settings.json", "/window/msaaSamples", "1000"}},
         nullptr,
         nullptr,
         {"'window.msaaSamples' must be a whole number from 0 to 16"}},
        {"TinyWindow",
         {{"config/settings.json", "/window/width", "10"}},
         nullptr,
         nullptr,
         {"'window.width' must be a whole number from 64 to 8192"}},
        {"ZeroDpi", {{"config/settings.json", "/app/dpi", "0"}}, nullptr, nullptr, {"'app.dpi'"}},
        {"TimeServerAddressOfTheWrongType",
         {{"config/settings.json", "/timeServer/url", "5"}},
         nullptr,
         nullptr,
         {settings + "'timeServer.url' must be a text"}},
        {"LocationAddressOfTheWrongType",
         {{"config/settings.json", "/userLocation/url", "5"}},
         nullptr,
         nullptr,
         {"'userLocation.url' must be a text"}},
        {"SheetAddressOfTheWrongType",
         {{"config/settings.json", "/googleSheet/baseUrl", "5"}},
         nullptr,
         nullptr,
         {"'googleSheet.baseUrl' must be a text"}},
        {"TimeServerAddressOfAFile",
         {{"config/settings.json", "/timeServer/url", R"("file:///etc/passwd")"}},
         nullptr,
         nullptr,
         {settings + "'timeServer.url' must be an http:// or https:// address with a host"}},
        {"LocationAddressOfAnotherScheme",
         {{"config/settings.json", "/userLocation/url", R"("gopher://x.example/")"}},
         nullptr,
         nullptr,
         {"'userLocation.url' must be an http:// or https:// address"}},
        {"EmptyTimeServerAddress",
         {{"config/settings.json", "/timeServer/url", R"("")"}},
         nullptr,
         nullptr,
         {"'timeServer.url' must be an http:// or https:// address"}},
        {"SheetAddressWithoutAHost",
         {{"config/settings.json", "/googleSheet/baseUrl", R"("https:///x")"}},
         nullptr,
         nullptr,
         {"'googleSheet.baseUrl' must be an http:// or https:// address"}},
        {"TimeServerAddressOfAFileInTheEnvironment",
         {},
         "SPOTLESS_TIME_SERVER_URL",
         "file:///etc/passwd",
         {"SPOTLESS_TIME_SERVER_URL: 'file:///etc/passwd' must be an http:// or https:// address with a "
          "host"}},
        {"NegativeFillRate",
         {{"config/sdk.json", "/mediation/fillRate", "-1"}},
         nullptr,
         nullptr,
         {"sdk.json: mediation.fillRate: must be between 0 and 1"}},
        {"EndlessInterstitial",
         {{"config/sdk.json", "/mediation/interstitialSeconds", "1e12"}},
         nullptr,
         nullptr,
         {"sdk.json: mediation.interstitialSeconds"}},
        {"NegativeWeights",
         {{"config/services.json", "/abTestConfigs/0/ListRandomRatio", "[-10, -20]"}},
         nullptr,
         nullptr,
         {"services.json: field 'abTestConfigs[0]' (\"InterDelay\") is not a valid A/B test"}},
        {"WeightPastThirtyTwoBits",
         {{"config/services.json", "/abTestConfigs/0/ListRandomRatio", "[1e12, 1]"}},
         nullptr,
         nullptr,
         {"services.json: field abTestConfigs", "ListRandomRatio", "out of range"}},
        {"RepeatedVariantName",
         {{"config/services.json", "/abTestConfigs/0/ListEventsAB", R"(["A", "A"])"}},
         nullptr,
         nullptr,
         {"'abTestConfigs[0]'", "Duplicate event name"}},
        {"EveryAdIdEmpty",
         {{"config/services.json", "/ApplovinConfig/android", NO_IDS},
          {"config/services.json", "/ApplovinConfig/ios", NO_IDS}},
         nullptr,
         nullptr,
         {"services.json: field 'ApplovinConfig'", "IsNoAds"}},
        {"RunawayRotation",
         {{"levels/levels.json", "/levels/0/rotationSpeed", "1e12"}},
         nullptr,
         nullptr,
         {"levels.json: field 'levels[0].rotationSpeed' must be between -720 and 720"}},
        {"RunawayRotationBackwards",
         {{"levels/levels.json", "/levels/0/rotationSpeed", "-1e30"}},
         nullptr,
         nullptr,
         {"'levels[0].rotationSpeed'"}},
        {"OutOfReachBeyondTheWin",
         {{"levels/levels.json", "/levels/0/outOfReach", "0.5"}},
         nullptr,
         nullptr,
         {"levels.json: field 'levels[0].outOfReach' must be between 0 and 0.1 (a share of the vertices)"}},
        {"MisspeltLevelField",
         {{"levels/levels.json", "/levels/0/rotationSped", "5"}},
         nullptr,
         nullptr,
         {"levels.json: field 'levels[0].rotationSped' is not a known field (the nearest known one is "
          "'rotationSpeed')"}},
        {"TurningSpeedOfTrue",
         {{"levels/levels.json", "/levels/0/rotationSpeed", "true"}},
         nullptr,
         nullptr,
         {"levels.json: field 'levels[0].rotationSpeed' must be a number, not true"}},
        {"LevelNameWithAnEscape",
         {{"levels/levels.json", "/levels/0/name", R"("Duck\u001b[2J")"}},
         nullptr,
         nullptr,
         {R"(field 'levels[0].name' "Duck\x1b[2J" holds a control character)"}},
        {"LevelModelOutsideTheLevelFolder",
         {{"levels/levels.json", "/levels/0", R"({"name": "X", "model": "../config/box.obj"})"}},
         nullptr,
         nullptr,
         {"field 'levels[0].model': model \"../config/box.obj\" is refused: \"..\" would leave the level "
          "folder"}},
        {"TooManyLevels",
         {{"levels/levels.json", "/levels", ManyLevels(1001)}},
         nullptr,
         nullptr,
         {"levels.json: field 'levels' lists 1001 levels; at most 1000"}},
    };
}

// Gives each case its own temporary folder with a private copy of the configuration, so a patch
// never touches the shipped files or another case. It also removes the environment variables the
// case has set.
class StartupErrorsTest : public ::testing::TestWithParam<BadStart> {
protected:
    // A copy of the shipped configuration with the case's patches applied.
    void WriteAssets(const BadStart& c) {
        // The recursive copies below create their own target folder but not its missing parents,
        // so the assets folder has to exist first.
        std::filesystem::create_directories(m_Assets);
        std::filesystem::copy(ASSETS / "config", m_Assets / "config",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(ASSETS / "levels", m_Assets / "levels",
                              std::filesystem::copy_options::recursive);
        // Every patch reads the file again and writes it back, so several patches to one file add
        // up, as the two for services.json in the case with every ad ID empty do.
        for (const Patch& patch : c.patches) {
            const auto file = m_Assets / patch.file;
            // The ordered variant keeps the fields in the order of the shipped file; the plain
            // json type would sort them by name.
            nlohmann::ordered_json json = nlohmann::ordered_json::parse(std::ifstream(file));
            // Assigning through a JSON pointer creates a member that does not exist yet. The
            // misspelt-field case relies on this: "rotationSped" is added beside the untouched
            // "rotationSpeed".
            json[nlohmann::ordered_json::json_pointer(patch.pointer)] =
                nlohmann::ordered_json::parse(patch.value);
            // The stream is a temporary, so the file is flushed and closed here, before the next
            // patch or the game reads it.
            std::ofstream(file) << json.dump(2);
        }
    }
    // Runs even when a fatal assertion has ended the test body early, so an override cannot leak
    // into the tests that follow in this process.
    void TearDown() override {
        ::unsetenv("SPOTLESS_ASSETS_DIR");
        if (const char* variable = GetParam().variable)
            ::unsetenv(variable);
    }

    // Must stay declared before m_Assets, whose initialiser calls Path() on it; members are built
    // in the order of declaration.
    Testing::TempDir m_Dir;
    std::filesystem::path m_Assets = m_Dir.Path() / "assets";
};

TEST_P(StartupErrorsTest, StopsWithOneLineNamingTheFieldAndWritesNothing) {
    const BadStart& c = GetParam();
    WriteAssets(c);
    ::setenv("SPOTLESS_ASSETS_DIR", m_Assets.c_str(), 1);
    // The last argument, 1, makes the case's value replace one already in the environment.
    if (c.variable)
        ::setenv(c.variable, c.variableValue, 1);
    App::CommandLine options;
    options.headless = true;
    // Only names the folder and does not create it, so if it exists after the run, the run made
    // it.
    options.dataDir = (m_Dir.Path() / "data").string();

    // Capturing starts just before the run and ends right after it, so the text checked below is
    // the run's own error output.
    testing::internal::CaptureStderr();
    const int code = App::GameApp::Run(options);
    const std::string output = testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, 2);
    // Has to be fatal and come first: for an empty output, size() - 1 wraps round to npos, which
    // is also what find returns, so the one-line check below would pass.
    ASSERT_FALSE(output.empty());
    // The first line break must be the last character, which means exactly one finished line. For
    // "abc\n" both sides are 3; a second line would put the first break earlier, and a missing
    // break would give npos.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
    for (const std::string& part : c.mustName)
        EXPECT_NE(output.find(part), std::string::npos) << "'" << part << "' in " << output;
    EXPECT_FALSE(std::filesystem::exists(options.dataDir)) << "the data folder was touched";
}

INSTANTIATE_TEST_SUITE_P(BadInputs, StartupErrorsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadStart>& info) {
                             // GoogleTest appends this to the test's name, so a single case can be
                             // picked with a filter.
                             return std::string(info.param.name);
                         });

} // namespace
