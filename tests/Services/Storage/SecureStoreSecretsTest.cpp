// The protected store's secrets come from the settings: shipped values, environment override, and a
// clear error naming file and field for a missing or malformed one.
#include "Services/Storage/SecureStoreSecrets.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/SecurePlayerPrefsModule.h"
#include "Services/Storage/SecurePlayerPrefsUtilModule.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Builds settings in memory, with chosen fields left out or malformed, and checks whether
// FromSettings returns the parsed secrets or throws a SettingsError. Other tests load the settings
// file from the source assets, let an environment variable win over the file's value, and
// construct both stores on a runtime without settings. A null argument here leaves its field out
// altogether, which is a different case from a malformed value.
nlohmann::ordered_json Section(const char* salt, const char* keyPass, const char* keyNamePass) {
    nlohmann::ordered_json section = nlohmann::ordered_json::object();
    if (salt)
        section["salt"] = salt;
    if (keyPass)
        section["keyPassPhrase"] = keyPass;
    if (keyNamePass)
        section["keyNamePassPhrase"] = keyNamePass;
    return {{"secureStore", section}};
}

// Both phrases have the 32 characters that FromSettings accepts. They differ so that swapped
// fields would show, and this one mixes letter cases so that a change of case would too.
constexpr const char* PASS_A = "0123456789abcdef0123456789ABCDEF";
constexpr const char* PASS_B = "ffffffffffffffffffffffffffffffff";

} // namespace

TEST(SecureStoreSecrets, ShippedSettingsHoldAValidSection) {
    const Engine::Settings settings =
        Engine::Settings::Load(std::filesystem::path(SPOTLESS_SOURCE_ASSETS) / "config" / "settings.json");
    const Tavo::SecureStoreSecrets secrets = Tavo::SecureStoreSecrets::FromSettings(settings);
    EXPECT_EQ(secrets.keyPassPhrase.size(), 32u);
    EXPECT_EQ(secrets.keyNamePassPhrase.size(), 32u);
    EXPECT_NE(secrets.keyPassPhrase, secrets.keyNamePassPhrase);
}

TEST(SecureStoreSecrets, SaltIsReadAsEightBytesAndPassPhrasesAsText) {
    const auto secrets = Tavo::SecureStoreSecrets::FromSettings(
        Engine::Settings("s.json", Section("00ff10A0b1c2d3e4", PASS_A, PASS_B)));
    // Each pair of digits gives one byte, in written order: "00" is byte 0 and "e4" is byte 7. The
    // pair "A0" shows that upper-case digits are accepted as well.
    const std::array<std::uint8_t, 8> expected{0x00, 0xff, 0x10, 0xa0, 0xb1, 0xc2, 0xd3, 0xe4};
    EXPECT_EQ(secrets.salt, expected);
    EXPECT_EQ(secrets.keyPassPhrase, PASS_A); // upper-case digits kept as written: it is used as text
    EXPECT_EQ(secrets.keyNamePassPhrase, PASS_B);
}

TEST(SecureStoreSecrets, MissingOrMalformedFieldIsAnErrorNamingFileAndField) {
    // One settings object and the field that the error must name.
    struct Case {
        nlohmann::ordered_json json;
        const char* field;
    };
    // The first row lacks the whole section, so three fields are missing and the salt is the one
    // reported. The other rows spoil a single field. The phrase ending in X has the full 32
    // characters, so its length can't be what gets it refused.
    const Case cases[] = {
        {nlohmann::ordered_json::object(), "secureStore.salt"},
        {Section(nullptr, PASS_A, PASS_B), "secureStore.salt"},
        {Section("0011223344556677", nullptr, PASS_B), "secureStore.keyPassPhrase"},
        {Section("0011223344556677", PASS_A, nullptr), "secureStore.keyNamePassPhrase"},
        {Section("00112233445566", PASS_A, PASS_B), "secureStore.salt"},   // 7 bytes
        {Section("001122334455667g", PASS_A, PASS_B), "secureStore.salt"}, // not hexadecimal
        {Section("0011223344556677", "0123456789abcdef", PASS_B), "secureStore.keyPassPhrase"},
        {Section("0011223344556677", PASS_A, "0123456789abcdef0123456789abcdeX"),
         "secureStore.keyNamePassPhrase"},
        {{{"secureStore", {{"salt", 17}, {"keyPassPhrase", PASS_A}, {"keyNamePassPhrase", PASS_B}}}},
         "secureStore.salt"},
    };
    for (const Case& c : cases) {
        try {
            (void)Tavo::SecureStoreSecrets::FromSettings(Engine::Settings("config/settings.json", c.json));
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "accepted: " << c.json.dump();
        } catch (const Engine::SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("config/settings.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
    }
}

TEST(SecureStoreSecrets, EnvironmentOverridesTheFile) {
    // An assertion that stops the test, because with another naming rule the variable set below
    // would go unread. The dot and each inner capital become an underscore: "keyNamePassPhrase"
    // turns into KEY_NAME_PASS_PHRASE.
    ASSERT_EQ(Engine::Settings::EnvironmentName("secureStore.keyNamePassPhrase"),
              "SPOTLESS_SECURE_STORE_KEY_NAME_PASS_PHRASE");
    ::setenv("SPOTLESS_SECURE_STORE_SALT", "0102030405060708", 1);
    // The variable stays set until FromSettings has returned, so the test doesn't depend on which
    // of the two calls reads the environment.
    const auto secrets = Tavo::SecureStoreSecrets::FromSettings(
        Engine::Settings("s.json", Section("ffffffffffffffff", PASS_A, PASS_B)));
    ::unsetenv("SPOTLESS_SECURE_STORE_SALT");
    // The file's salt would give 0xff at both ends, so 1 and 8 can only come from the variable.
    EXPECT_EQ(secrets.salt[0], 1);
    EXPECT_EQ(secrets.salt[7], 8);
}

TEST(SecureStoreSecrets, StoresOverTheRuntimeNeedTheSettings) {
    // A runtime started without a settings file: both protected stores refuse to start.
    Testing::TempDir data;
    Engine::RuntimeOptions options;
    options.dataDir = data.Path();
    Engine::HeadlessHost host(options);
    Tavo::JsonSerializerModule json;
    // The braces matter: with parentheses the statement would declare a variable called json
    // instead of constructing a store.
    EXPECT_THROW(Tavo::SecurePlayerPrefsModule{json}, Engine::SettingsError);
    EXPECT_THROW(Tavo::SecurePlayerPrefsUtilModule{json}, Engine::SettingsError);
}
