// A/B test assignment: configuration checks and their texts, the draw once per install, the answers.
#include "Services/Analytics/AnalyticABTestModule.h"
#include "Engine/Base/Random.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/IDataService.h"
#include "Support/TestWorld.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// An in-memory store with the plain store's integer semantics.
class MemoryDataService : public Tavo::IDataService {
public:
    // The base class requires a JSON service, although the overrides here keep their values in
    // plain maps and do not use it.
    explicit MemoryDataService(Tavo::IJsonService& json) : IDataService(json) {}

    void SetInt(std::string_view key, int value) override { ints[std::string(key)] = value; }
    // Booleans share the integer map as 1 and 0, so a key written with SetBool can be read with
    // GetInt, and a later SetInt on the same key replaces it.
    void SetBool(std::string_view key, bool value) override { SetInt(key, value ? 1 : 0); }
    // Floats are dropped, and GetFloat accordingly answers the caller's default.
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view key, std::string_view value) override { texts[std::string(key)] = value; }
    int GetInt(std::string_view key, int defaultValue) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? defaultValue : it->second;
    }
    // Uses -1 as the sign for a missing key, so a stored -1 also answers the default. Any other
    // number except 0 reads as true.
    bool GetBool(std::string_view key, bool defaultValue) const override {
        const int value = GetInt(key, -1);
        return value == -1 ? defaultValue : value != 0;
    }
    float GetFloat(std::string_view, float defaultValue) const override { return defaultValue; }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(defaultValue) : it->second;
    }
    // Only counts the calls, which lets a test show that the module leaves saving to its caller.
    void Save() override { saves++; }
    // The callback is dropped without being called, so code that waits for it would not go on with
    // this store.
    void Load(std::function<void()>) override {}
    // Looks in both maps, since a key may have been written as a number or as text.
    bool HasKey(std::string_view key) const override {
        return ints.contains(std::string(key)) || texts.contains(std::string(key));
    }

    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    int saves = 0;
};

// The names and weights are taken as given, even with different lengths, so that faulty
// configurations can be built as well. The test starts out active, with the remaining fields at
// their defaults.
Tavo::ABTestConfig MakeConfig(std::string key, std::vector<std::string> names, std::vector<int32_t> ratios) {
    Tavo::ABTestConfig config;
    config.KeyName = std::move(key);
    config.IsActive = true;
    config.ListEventsAB = std::move(names);
    config.ListRandomRatio = std::move(ratios);
    return config;
}

// Keeps the order in which the lines were logged. Comparing the result with a whole vector
// therefore checks the texts, their number and their order at once.
std::vector<std::string> Lines(const Engine::CaptureLogSink& logs, Engine::LogType type) {
    std::vector<std::string> lines;
    for (const Engine::LogEntry& entry : logs.Entries())
        if (entry.type == type)
            lines.push_back(entry.message);
    return lines;
}

// Development mode unless a test says otherwise, so a broken configuration is reported, not fatal.
class AnalyticABTestModuleTest : public ::testing::Test {
protected:
    // Sets the test up and returns the variant names it reported.
    std::vector<std::string> SetUp(Tavo::AnalyticABTestModule& module, const Tavo::ABTestConfig& config,
                                   int32_t version, bool isNewInstall) {
        std::vector<std::string> reported;
        // The callback writes to a local variable through a reference, so this helper relies on
        // the module reporting before SetUpTest returns.
        module.SetUpTest(config, version, isNewInstall, [&](const std::string& s) { reported.push_back(s); });
        return reported;
    }
    using ::testing::Test::SetUp;

    Testing::TestWorld world{true};
    Tavo::JsonSerializerModule json;
    // Members are built in the order they are declared, so json must stay above data, which takes
    // it in its constructor.
    MemoryDataService data{json};
};

// The errors and warnings are the complete lists expected, in logging order; an empty list means
// that no line of that type may appear. The flag registered also stands for "a variant was
// stored", because the valid rows are active tests on a new install.
struct ValidationCase {
    const char* what;
    Tavo::ABTestConfig config;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    bool registered;
};

// A fault does not stop the later checks: the row without weights logs both the size error and the
// sum error. The sum error also covers totals below zero, as with -10 and -20, which add up to
// -30. A weight without a matching name is still examined, and its warning then ends in an empty
// name.
TEST_F(AnalyticABTestModuleTest, EachConfigurationFaultIsLoggedWithItsTextAndLeavesTheTestUnregistered) {
    Tavo::ABTestConfig forced = MakeConfig("T", {"A", "B"}, {1, 1});
    forced.IsForceValue = true;
    // With two variants the valid positions are 0 and 1, so 2 is the first value out of range.
    forced.ForceValue = 2;
    // In the last row the weights add up to 2147483647 + 2147483647 + 2 = 4294967296, which is 0
    // in 32 bits. The row is accepted only if the sum is kept in a wider type.
    const std::vector<ValidationCase> cases = {
        {"empty key", MakeConfig("", {"A", "B"}, {1, 1}), {"AB Key name is empty"}, {}, false},
        {"blank key", MakeConfig(" \t", {"A", "B"}, {1, 1}), {"AB Key name is empty"}, {}, false},
        {"blank and repeated names",
         MakeConfig("T", {"A", " ", "A"}, {1, 1, 1}),
         {"AB event name is empty:T", "AB Duplicate event name:T"},
         {},
         false},
        {"a name both empty and repeated",
         MakeConfig("T", {"", ""}, {1, 1}),
         {"AB event name is empty:T", "AB event name is empty:T", "AB Duplicate event name:T"},
         {},
         false},
        {"lengths differ",
         MakeConfig("T", {"A", "B"}, {1}),
         {"AB Event array and ratio array are not same size:T"},
         {},
         false},
        {"no weights",
         MakeConfig("T", {"A"}, {}),
         {"AB Event array and ratio array are not same size:T", "AB Sum ratio = 0:T"},
         {},
         false},
        {"no variants and no weights", MakeConfig("T", {}, {}), {"AB Sum ratio = 0:T"}, {}, false},
        {"all weights zero",
         MakeConfig("T", {"A", "B"}, {0, 0}),
         {"AB Sum ratio = 0:T"},
         {"AB ratio = 0: T,A (warning)", "AB ratio = 0: T,B (warning)"},
         false},
        {"weights cancel out",
         MakeConfig("T", {"A", "B"}, {3, -3}),
         {"AB ratio is negative:T", "AB Sum ratio = 0:T"},
         {},
         false},
        {"negative weights",
         MakeConfig("T", {"A", "B"}, {-10, -20}),
         {"AB ratio is negative:T", "AB ratio is negative:T", "AB Sum ratio = 0:T"},
         {},
         false},
        {"more weights than variants",
         MakeConfig("T", {"A"}, {1, 0}),
         {"AB Event array and ratio array are not same size:T"},
         {"AB ratio = 0: T, (warning)"},
         false},
        {"forced variant outside the list", forced, {"AB Force value is out of range:T"}, {}, false},
        {"one zero weight is only a warning",
         MakeConfig("T", {"A", "B"}, {0, 1}),
         {},
         {"AB ratio = 0: T,A (warning)"},
         true},
        {"weights whose 32-bit sum would wrap to zero",
         MakeConfig("T", {"A", "B", "C"}, {INT_MAX, INT_MAX, 2}),
         {},
         {},
         true},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.what);
        world.Logs().Clear();
        // The rows share one store and mostly the same key. Without this, the variant stored by
        // one valid row would satisfy the HasKey check of the next, even if that row drew nothing.
        data.ints.clear();
        // A new module for each row, because a key registered by one row would be rejected as a
        // duplicate in the next.
        Tavo::AnalyticABTestModule module(data);
        SetUp(module, c.config, 3, true);
        EXPECT_EQ(Lines(world.Logs(), Engine::LogType::Error), c.errors);
        EXPECT_EQ(Lines(world.Logs(), Engine::LogType::Warning), c.warnings);
        EXPECT_EQ(module.GetConfig(c.config.KeyName).has_value(), c.registered);
        EXPECT_EQ(data.HasKey(c.config.KeyName), c.registered);
    }
}

// The two tests differ in their variant names, so the list returned at the end shows which one is
// registered under the key. The rejected test must not report a variant either.
TEST_F(AnalyticABTestModuleTest, SecondTestWithTheSameKeyIsRejectedAndTheFirstStays) {
    Tavo::AnalyticABTestModule module(data);
    Tavo::ABTestConfig first = MakeConfig("T", {"A", "B"}, {1, 1});
    first.DefaultValue = 1;
    Tavo::ABTestConfig second = MakeConfig("T", {"X", "Y", "Z"}, {1, 1, 1});
    SetUp(module, first, 1, true);
    world.Logs().Clear();
    EXPECT_TRUE(SetUp(module, second, 1, true).empty());
    EXPECT_EQ(Lines(world.Logs(), Engine::LogType::Error),
              (std::vector<std::string>{"AB Duplicate key name"}));
    ASSERT_TRUE(module.GetConfig("T"));
    EXPECT_EQ(module.GetConfig("T")->ListEventsAB, first.ListEventsAB);
}

// The draw is random, so the test reads the stored variant back and checks that the report, the
// log and GetValue all agree with it. The version is stored beside it under "Ver" plus the key.
TEST_F(AnalyticABTestModuleTest, VariantIsDrawnStoredAndReportedOncePerInstall) {
    const Tavo::ABTestConfig config = MakeConfig("ab_inter", {"A", "B"}, {50, 50});
    {
        Tavo::AnalyticABTestModule module(data);
        const auto reported = SetUp(module, config, 7, true);
        ASSERT_EQ(reported.size(), 1u);
        ASSERT_TRUE(data.ints.contains("ab_inter"));
        const int variant = data.ints["ab_inter"];
        ASSERT_TRUE(variant == 0 || variant == 1);
        EXPECT_EQ(reported[0], config.ListEventsAB[static_cast<size_t>(variant)]);
        EXPECT_EQ(data.ints["Verab_inter"], 7);
        EXPECT_EQ(world.Logs().Count("AB Test: ab_inter"), 1);
        EXPECT_EQ(world.Logs().Count("AB Value: " + std::to_string(variant)), 1);
        // The default of -5 is no possible variant, so it could not pass for the stored answer.
        EXPECT_EQ(module.GetValue("ab_inter", -5), variant);
        EXPECT_TRUE(module.HasValue("ab_inter"));
        EXPECT_EQ(data.saves, 0); // saving is the hub's business
    }
    // The next start, even as a new version and with the flag still set: nothing drawn or reported.
    const auto stored = data.ints;
    // The new module has no registered tests, while data keeps its numbers, which is the state
    // after a restart. As the stored integers must stay identical, "Verab_inter" remains 7
    // although version 8 is passed.
    Tavo::AnalyticABTestModule nextStart(data);
    world.Logs().Clear();
    EXPECT_TRUE(SetUp(nextStart, config, 8, true).empty());
    EXPECT_EQ(data.ints, stored);
    EXPECT_FALSE(world.Logs().Contains("AB Test: "));
}

// Each row has a single weight above zero, so only one variant can be drawn: {0, 0, 5} must give 2
// whatever the random number is. A draw that let its lowest value fall on a zero weight would pick
// 0 there.
TEST_F(AnalyticABTestModuleTest, DrawFollowsTheWeightsSkippingZeroWeights) {
    struct Case {
        std::vector<int32_t> ratios;
        int expected;
    };
    for (const Case& c : {Case{{0, 1}, 1}, Case{{0, 0, 5}, 2}, Case{{4, 0}, 0}}) {
        // One draw could hit the right variant by luck, so every row is repeated with twenty
        // seeds.
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Engine::Random::Instance().Seed(seed);
            // A stored variant would suppress the draw, so it is removed before each repeat.
            data.ints.clear();
            std::vector<std::string> names;
            for (size_t i = 0; i < c.ratios.size(); ++i)
                names.push_back(std::string(1, static_cast<char>('A' + i)));
            Tavo::AnalyticABTestModule module(data);
            const auto reported = SetUp(module, MakeConfig("T", names, c.ratios), 1, true);
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(data.ints["T"], c.expected) << "seed " << seed;
            EXPECT_EQ(reported[0], names[static_cast<size_t>(c.expected)]);
        }
    }
}

// Being active and having been drawn are separate: the test counts as active, yet it has no stored
// variant and no stored version. GetValue then falls back on the configured default rather than
// the caller's 0.
TEST_F(AnalyticABTestModuleTest, OnlyNewInstallTestOnAnOldInstallIsRegisteredButNotDrawn) {
    Tavo::ABTestConfig config = MakeConfig("T", {"A", "B", "C"}, {1, 1, 1});
    config.IsOnlyNewInstall = true;
    config.DefaultValue = 4;
    Tavo::AnalyticABTestModule module(data);
    EXPECT_TRUE(SetUp(module, config, 1, false).empty());
    EXPECT_TRUE(module.IsActive("T"));
    EXPECT_TRUE(module.GetConfig("T"));
    EXPECT_FALSE(module.HasValue("T"));
    EXPECT_FALSE(data.HasKey("VerT"));
    EXPECT_EQ(module.GetValue("T", 0), 1); // DefaultValue 4 modulo three variants
}

// Here the new install would permit a draw, so the inactive flag alone prevents it. The
// configuration can still be read, and GetValue answers its DefaultValue, 1 modulo two variants,
// instead of the caller's 0.
TEST_F(AnalyticABTestModuleTest, InactiveTestIsRegisteredButNeverDrawn) {
    Tavo::ABTestConfig config = MakeConfig("T", {"A", "B"}, {1, 1});
    config.IsActive = false;
    config.DefaultValue = 1;
    Tavo::AnalyticABTestModule module(data);
    EXPECT_TRUE(SetUp(module, config, 1, true).empty());
    EXPECT_FALSE(module.IsActive("T"));
    EXPECT_TRUE(module.GetConfig("T"));
    EXPECT_FALSE(module.HasValue("T"));
    EXPECT_EQ(module.GetValue("T", 0), 1);
}

TEST_F(AnalyticABTestModuleTest, ForcedValueIsStoredReportedAndAlwaysAnswered) {
    // The weights allow only variant 0 in a draw, so the answer 1 can come only from the forced
    // value.
    Tavo::ABTestConfig config = MakeConfig("T", {"A", "B", "C"}, {100, 0, 0});
    config.IsForceValue = true;
    config.ForceValue = 1;
    Tavo::AnalyticABTestModule module(data);
    EXPECT_EQ(SetUp(module, config, 2, true), (std::vector<std::string>{"B"}));
    EXPECT_EQ(data.ints["T"], 1);
    EXPECT_EQ(world.Logs().Count("AB Value: 1"), 1);
    // Changing and then erasing the stored number shows that GetValue puts the forced value before
    // the store.
    data.ints["T"] = 2;
    EXPECT_EQ(module.GetValue("T", 0), 1);
    data.ints.erase("T");
    EXPECT_EQ(module.GetValue("T", 0), 1);
}

// Calling an empty std::function throws, so the module has to test the callback first. The draw is
// still stored and logged without it.
TEST_F(AnalyticABTestModuleTest, MissingReportCallbackIsSkipped) {
    Tavo::AnalyticABTestModule module(data);
    module.SetUpTest(MakeConfig("T", {"A", "B"}, {1, 1}), 1, true, nullptr);
    EXPECT_TRUE(data.HasKey("T"));
    EXPECT_EQ(world.Logs().Count("AB Test: T"), 1);
}

// With three variants a stored 5 becomes 5 % 3 = 2, and the default 7 becomes 1. In C++ -4 % 3 is
// -1, so the expected -4 shows that negative numbers are returned without the modulo.
TEST_F(AnalyticABTestModuleTest, GetValueAppliesTheModuloAndKeepsNegativeValues) {
    Tavo::ABTestConfig config = MakeConfig("T", {"A", "B", "C"}, {1, 1, 1});
    config.IsActive = false; // registered without a draw, so the test controls the stored value
    config.DefaultValue = 7;
    Tavo::AnalyticABTestModule module(data);
    SetUp(module, config, 1, true);

    struct Case {
        const char* what;
        std::optional<int> stored;
        int expected;
    };
    for (const Case& c :
         {Case{"stored 5", 5, 2}, Case{"stored 2", 2, 2}, Case{"stored 0", 0, 0}, Case{"stored -1", -1, -1},
          Case{"stored -4", -4, -4}, Case{"nothing stored: the test's default", std::nullopt, 1}}) {
        SCOPED_TRACE(c.what);
        // Removes the previous row's number, so that the row without a stored value really finds
        // none.
        data.ints.erase("T");
        if (c.stored)
            data.ints["T"] = *c.stored;
        // No row expects 100, because a registered test answers its own DefaultValue before the
        // caller's.
        EXPECT_EQ(module.GetValue("T", 100), c.expected);
    }
    // An unregistered key answers the caller's default, whatever is stored.
    data.ints["other"] = 1;
    EXPECT_EQ(module.GetValue("other", 42), 42);
    EXPECT_FALSE(module.IsActive("other"));
    EXPECT_FALSE(module.GetConfig("other"));
    // HasValue asks only the store, so it is true even for a key that was never registered.
    EXPECT_TRUE(module.HasValue("other"));
}

// Outside development mode a broken configuration ends the application at once, after its errors.
void SetUpOutsideDevelopmentMode(const Tavo::ABTestConfig& config) {
    Testing::TestWorld world(false);
    // Death tests match their pattern against what the child process writes to stderr, so the
    // errors have to be written out and not merely captured in memory.
    Engine::Logger::Instance().AddSink(std::make_shared<Engine::ConsoleLogSink>());
    Tavo::JsonSerializerModule json;
    MemoryDataService data(json);
    Tavo::AnalyticABTestModule module(data);
    module.SetUpTest(config, 1, true, nullptr);
}

TEST(AnalyticABTestModuleDeathTest, InvalidConfigurationAbortsOutsideDevelopmentMode) {
    // In this style the child process starts the test program afresh and runs only this test,
    // instead of going on from a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern requires the error text before the abort text, so an abort that came first would
    // fail the test.
    EXPECT_DEATH(SetUpOutsideDevelopmentMode(MakeConfig("", {"A"}, {1})),
                 "AB Key name is empty.*Forced abort");
    EXPECT_DEATH(SetUpOutsideDevelopmentMode(MakeConfig("T", {"A", "B"}, {0, 0})),
                 "AB Sum ratio = 0:T.*Forced abort");
    // This configuration also has a size error, which is logged before the sum error. Finding the
    // later text shows that the abort waits until the checks have run.
    EXPECT_DEATH(SetUpOutsideDevelopmentMode(MakeConfig("T", {"A"}, {})), "AB Sum ratio = 0:T.*Forced abort");
    EXPECT_DEATH(SetUpOutsideDevelopmentMode(MakeConfig("T", {"A", "A"}, {1, 1})),
                 "AB Duplicate event name:T.*Forced abort");
}

TEST(AnalyticABTestModuleDeathTest, ValidConfigurationOutsideDevelopmentModeGoesOn) {
    Testing::TestWorld world(false);
    Tavo::JsonSerializerModule json;
    MemoryDataService data(json);
    Tavo::AnalyticABTestModule module(data);
    // The zero weight causes only a warning, so the call returns. The weights {0, 1} leave 1 as
    // the only variant that can be drawn, which makes the stored number predictable.
    module.SetUpTest(MakeConfig("T", {"A", "B"}, {0, 1}), 1, true, nullptr);
    EXPECT_EQ(data.ints["T"], 1);
}

} // namespace
