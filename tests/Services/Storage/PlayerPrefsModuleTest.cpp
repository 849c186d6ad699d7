// The plain store: stored kinds, the -1 marker of GetBool, object entries through the JSON service.
#include "Services/Storage/PlayerPrefsModule.h"
#include "Services/Json/JsonSerializerModule.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The defaulted equality lets the tests compare whole records. The macro lists the members in the
// order in which they appear in the stored text, level before name.
struct Record {
    int level = 1;
    std::string name = "none";
    bool operator==(const Record&) const = default;
};
SPOTLESS_JSON_RECORD(Record, level, name)

class PlainStoreTest : public ::testing::Test {
protected:
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }

    Testing::TestWorld world;
    Tavo::JsonSerializerModule json;
    // Built from the JSON service alone, with no preferences passed in; the tests set and check
    // its entries through Prefs(). Members are constructed in order of declaration, so world
    // exists before the store and outlives it.
    Tavo::PlayerPrefsModule store{json};
};

} // namespace

TEST_F(PlainStoreTest, GetBoolReadsTheIntegerEntryWithMinusOneAsAbsent) {
    struct Case {
        const char* what;
        std::optional<int> stored; // nothing: no entry
        bool withDefaultTrue;
        bool withDefaultFalse;
    };
    // Each stored value is read with both defaults. A result that follows the default means
    // absent, as for -1; the same result twice comes from the entry. So -2 and 7 both read as
    // true, and only -1 is the marker.
    const Case cases[] = {
        {"absent", std::nullopt, true, false},
        {"-1", -1, true, false},
        {"0", 0, false, false},
        {"1", 1, true, true},
        {"7", 7, true, true},
        {"-2", -2, true, true},
    };
    for (const Case& c : cases) {
        // Without this the entry of the previous case would still be there, and an absent case
        // would not be absent.
        Prefs().DeleteAll();
        if (c.stored)
            Prefs().SetInt("b", *c.stored);
        EXPECT_EQ(store.GetBool("b", true), c.withDefaultTrue) << c.what;
        EXPECT_EQ(store.GetBool("b", false), c.withDefaultFalse) << c.what;
    }
    // A text entry is not an integer entry.
    Prefs().SetString("t", "1");
    EXPECT_FALSE(store.GetBool("t", false));
}

TEST_F(PlainStoreTest, ValuesAreStoredAsTheyAre) {
    store.SetBool("on", true);
    store.SetBool("off", false);
    store.SetInt("i", -5);
    store.SetFloat("f", 0.25f);
    store.SetString("s", "text");
    EXPECT_EQ(Prefs().KindOf("on"), Engine::Preferences::Kind::Int);
    // The fallback -9 differs from both 1 and 0, so a missing entry cannot pass for a stored bool.
    EXPECT_EQ(Prefs().GetInt("on", -9), 1);
    EXPECT_EQ(Prefs().GetInt("off", -9), 0);
    EXPECT_EQ(Prefs().GetInt("i", 0), -5);
    EXPECT_EQ(Prefs().GetFloat("f", 0), 0.25f);
    EXPECT_EQ(Prefs().GetString("s", ""), "text");
    EXPECT_EQ(store.GetInt("absent", 3), 3);
    EXPECT_EQ(store.GetFloat("absent", 3.5f), 3.5f);
    EXPECT_EQ(store.GetString("absent", "d"), "d");
    EXPECT_TRUE(store.HasKey("off"));
    EXPECT_FALSE(store.HasKey("absent"));
}

TEST_F(PlainStoreTest, ObjectsRoundTripThroughTheirJsonText) {
    store.SetObject("rec", Record{7, "seven"});
    EXPECT_EQ(Prefs().GetString("rec", ""), R"({"level":7,"name":"seven"})");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(store.GetObject("rec", Record{}), (Record{7, "seven"}));
}

TEST_F(PlainStoreTest, UnreadableObjectEntriesGiveTheDefaultObject) {
    // Differs from Record's own defaults in both members, so the test can tell the caller's object
    // from a record filled with its own defaults.
    const Record fallback{42, "fallback"};
    struct Case {
        const char* what;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"absent", std::nullopt}, {"empty", ""}, {"null", "null"}, {"malformed", "{\"level\":"},
        {"not an object", "[1]"},
    };
    for (const Case& c : cases) {
        Prefs().DeleteAll();
        if (c.text)
            Prefs().SetString("rec", *c.text);
        EXPECT_EQ(store.GetObject("rec", fallback), fallback) << c.what;
    }
    Prefs().SetInt("rec", 5); // another kind
    EXPECT_EQ(store.GetObject("rec", fallback), fallback);
    // A member of the wrong type costs only itself: it takes the record's own default.
    Prefs().SetString("rec", R"({"level":"x","name":"kept"})");
    // The level is 1 from Record, not 42 from the fallback: once the text parses as an object, the
    // caller's default plays no part.
    EXPECT_EQ(store.GetObject("rec", fallback), (Record{Record{}.level, "kept"}));
}

TEST_F(PlainStoreTest, SaveReachesTheDiskAndLoadCallsNothing) {
    store.SetInt("kept", 9);
    store.Save();
    // A second instance opened on the same directory sees what was written out, not what the first
    // one holds in memory.
    std::unique_ptr<Engine::Preferences> reopened = Engine::Preferences::Open(world.DataDir());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("kept", 0), 9);
    bool called = false;
    store.Load([&] { called = true; });
    // The callback has not run when Load returns, so work that must follow loading cannot rely on
    // it.
    EXPECT_FALSE(called);
}
