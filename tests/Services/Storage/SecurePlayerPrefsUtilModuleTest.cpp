// The development-mode protected store over the encrypted-preferences utility.
#include "Services/Storage/SecurePlayerPrefsUtilModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/EncryptedPrefsUtil.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes values through the store, then looks at the preferences beneath it to see what was really
// kept. The fixture builds the store from fixed secrets over the test world's preferences, and
// StoredKeyName gives the raw entry's name, so a test can read, copy or damage an entry behind the
// store's back. The salt is a parameter so that a second store with other secrets can be opened
// over the same entries.
Tavo::SecureStoreSecrets Secrets(const char* salt = "a148faa8d76b100a") {
    nlohmann::ordered_json json = {{"secureStore",
                                    {{"salt", salt},
                                     {"keyPassPhrase", "11111111111111111111111111111111"},
                                     {"keyNamePassPhrase", "22222222222222222222222222222222"}}}};
    return Tavo::SecureStoreSecrets::FromSettings(Engine::Settings("s.json", json));
}

class UtilStoreTest : public ::testing::Test {
protected:
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }
    std::string Stored(const std::string& key) {
        return Prefs().GetString(Tavo::EncryptedPrefsUtil::StoredKeyName(key), "");
    }

    // The order of these members matters: the store is built from the serializer and the world's
    // preferences, so both must be declared before it, and they outlive it on teardown.
    Testing::TestWorld world{true};
    Tavo::JsonSerializerModule json;
    Tavo::SecurePlayerPrefsUtilModule store{json, Secrets(), world.Runtime().Prefs()};
};

} // namespace

TEST_F(UtilStoreTest, ValuesRoundTripEncryptedUnderReadableNames) {
    store.SetInt("i", 123456);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "plain words");
    store.SetObject("o", std::vector<int>{1, 2});
    EXPECT_EQ(store.GetInt("i", 0), 123456);
    EXPECT_EQ(store.GetFloat("f", 0), 2.5f);
    EXPECT_EQ(store.GetString("s", ""), "plain words");
    EXPECT_EQ(store.GetObject("o", std::vector<int>{}), (std::vector<int>{1, 2}));
    for (const char* key : {"i", "f", "s", "o"}) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_FALSE(Prefs().HasKey(key)) << key;
        const std::string stored = Stored(key);
        // Checked first because a missing entry reads as an empty string, in which the searches
        // below would find nothing and pass.
        EXPECT_FALSE(stored.empty()) << key;
        for (const char* plain : {"123456", "2.5", "plain", "[1,2]"})
            EXPECT_EQ(stored.find(plain), std::string::npos) << key;
    }
    // The same value under two keys is stored differently (the IV depends on the key name).
    store.SetString("t", "plain words");
    EXPECT_NE(Stored("s"), Stored("t"));
}

TEST_F(UtilStoreTest, BoolsUseTheEncryptedIntegerWithMinusOneAsAbsent) {
    store.SetBool("b", true);
    // The fallback of -9 is neither 0 nor 1, so a missing entry can't pass for a stored bool.
    EXPECT_EQ(store.GetInt("b", -9), 1);
    EXPECT_TRUE(store.GetBool("b", false));
    store.SetBool("b", false);
    EXPECT_FALSE(store.GetBool("b", true));
    store.SetInt("b", -1);
    // A stored -1 gives back whichever default is passed, just as a missing key does.
    EXPECT_TRUE(store.GetBool("b", true));
    EXPECT_FALSE(store.GetBool("b", false));
    EXPECT_TRUE(store.GetBool("absent", true));
}

TEST_F(UtilStoreTest, KindsAreStrict) {
    store.SetString("s", "12");
    // The text would parse as the number 12, so getting the default back shows that no conversion
    // is tried.
    EXPECT_EQ(store.GetInt("s", -1), -1);
    store.SetInt("i", 12);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    // Reading as the wrong kind hides only the value; the entry still counts as present.
    EXPECT_TRUE(store.HasKey("i"));
}

TEST_F(UtilStoreTest, AlteredCopiedOrForeignEntriesReadAsAbsent) {
    store.SetString("a", "value");
    store.SetString("b", "other");
    const std::string a = Stored("a");
    // Copied under another key: the IV differs, so it does not verify.
    Prefs().SetString(Tavo::EncryptedPrefsUtil::StoredKeyName("b"), a);
    EXPECT_EQ(store.GetString("b", "d"), "d");
    EXPECT_FALSE(store.HasKey("b"));
    for (const std::string& bad :
         {std::string("not base64"), std::string("QUJD"), a.substr(0, a.size() - 4)}) {
        Prefs().SetString(Tavo::EncryptedPrefsUtil::StoredKeyName("a"), bad);
        EXPECT_EQ(store.GetString("a", "d"), "d") << bad;
        EXPECT_FALSE(store.HasKey("a")) << bad;
    }
    // Other secrets cannot read the entries.
    store.SetString("a", "value");
    // The entry was written afresh just above, since the loop left it damaged and the default
    // would then prove nothing about the secrets. Only the salt differs here.
    Tavo::SecurePlayerPrefsUtilModule foreign(json, Secrets("0000000000000000"), Prefs());
    EXPECT_EQ(foreign.GetString("a", "d"), "d");
}

TEST_F(UtilStoreTest, SaveReachesTheDiskAndLoadCallsNothing) {
    store.SetString("k", "kept");
    store.Save();
    // A second Preferences over the same directory sees what Save wrote, not what the first one
    // holds in memory.
    std::unique_ptr<Engine::Preferences> reopened = Engine::Preferences::Open(world.DataDir());
    ASSERT_TRUE(reopened);
    Tavo::SecurePlayerPrefsUtilModule again(json, Secrets(), *reopened);
    EXPECT_EQ(again.GetString("k", ""), "kept");
    bool called = false;
    again.Load([&] { called = true; });
    // The flag is read straight after the call, so this covers a callback run during Load.
    EXPECT_FALSE(called);
}
