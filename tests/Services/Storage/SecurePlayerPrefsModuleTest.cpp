// The protected store checked against an independent implementation of its stored forms (raw
// OpenSSL EVP calls), plus hostile stored texts, which must read as absent.
#include "Services/Storage/SecurePlayerPrefsModule.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/PlayerSecret.h"
#include "Services/Storage/SecureStoreSecrets.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The salt is decoded from hexadecimal to 8 bytes, while the two pass phrases are used as plain
// characters. Reference and TestSecrets both take these constants, so the two implementations
// derive the same keys.
constexpr const char* SALT_HEX = "0f1e2d3c4b5a6978";
constexpr const char* KEY_PASS = "00112233445566778899aabbccddeeff";
constexpr const char* KEY_NAME_PASS = "fedcba98765432100123456789abcdef";

using Bytes = std::vector<unsigned char>;

// Takes two digits per byte, so "0f1e" gives 0x0f and 0x1e. The text needs an even number of
// digits: a single one left at the end would become a byte of its own.
Bytes HexBytes(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The stored forms, written out again with OpenSSL directly.
struct Reference {
    Bytes salt = HexBytes(SALT_HEX);

    // Derives bytes with HMAC-SHA1 and 1000 iterations. Both pass phrases go through here with the
    // same salt, so only the phrase and the length tell the results apart.
    Bytes Pbkdf2(const std::string& pass, int length) const {
        Bytes out(static_cast<size_t>(length));
        EXPECT_EQ(PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()), salt.data(),
                                    static_cast<int>(salt.size()), 1000, EVP_sha1(), length, out.data()),
                  1);
        return out;
    }
    // Gives 32 lower-case digits, high half of each byte first, so 0x4f becomes "4f". The case
    // matters, because this text is compared with the stored check character by character.
    static std::string Md5(const std::string& text) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EXPECT_EQ(EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr), 1);
        static const char* HEX = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < length; ++i) {
            out += HEX[digest[i] >> 4];
            out += HEX[digest[i] & 15];
        }
        return out;
    }
    static std::string Base64(const Bytes& bytes) {
        // EVP_EncodeBlock writes four characters for each started group of three bytes and then a
        // terminating zero, hence the extra one. For 16 bytes that is a buffer of 25 and a
        // returned length of 24; the resize drops the zero.
        std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
        out.resize(static_cast<size_t>(n));
        return out;
    }
    static Bytes Unbase64(const std::string& text) {
        Bytes out(text.size() / 4 * 3 + 3);
        const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
        EXPECT_GE(n, 0);
        size_t padding = 0;
        // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off here. A text
        // of 24 characters ending in "==" decodes to 18 bytes, of which 16 are real.
        if (!text.empty() && text.back() == '=')
            padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
        out.resize(static_cast<size_t>(n) - padding);
        return out;
    }
    // One derivation of 48 bytes serves for both parts: the first 32 are the AES-256 key and the
    // last 16, returned by Iv, are the initialization vector. Deriving them separately would give
    // different bytes for the vector.
    Bytes Key() const {
        Bytes all = Pbkdf2(KEY_PASS, 48);
        return Bytes(all.begin(), all.begin() + 32);
    }
    Bytes Iv() const {
        Bytes all = Pbkdf2(KEY_PASS, 48);
        return Bytes(all.begin() + 32, all.end());
    }
    // Hashes the key followed by the Base64 text of 16 bytes derived from the second pass phrase.
    // The result depends on nothing else, so the same key always finds the same entry.
    std::string StoredKeyName(const std::string& key) const {
        return Md5(key + Base64(Pbkdf2(KEY_NAME_PASS, 16)));
    }

    // Encrypts the payload exactly as given and adds no check of its own. Callers append the MD5
    // text themselves, which lets the tests leave it out or damage it. "hello" with its check is
    // 37 bytes, padded to 48, which gives 64 Base64 characters.
    std::string Encrypt(const std::string& payload) const {
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
        const Bytes key = Key();
        const Bytes iv = Iv();
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
        // Padding adds between 1 and 16 bytes, so 32 spare bytes are enough room.
        Bytes out(payload.size() + 32);
        int n1 = 0;
        int n2 = 0;
        EVP_EncryptUpdate(ctx.get(), out.data(), &n1, reinterpret_cast<const unsigned char*>(payload.data()),
                          static_cast<int>(payload.size()));
        // The last block goes directly after the n1 bytes already written; the cipher text is both
        // lengths together.
        EVP_EncryptFinal_ex(ctx.get(), out.data() + n1, &n2);
        out.resize(static_cast<size_t>(n1 + n2));
        return Base64(out);
    }
    // Returns the whole payload, value and check together, without comparing the check; the tests
    // do that. Nothing comes back when the final step fails.
    std::optional<std::string> Decrypt(const std::string& stored) const {
        const Bytes cipher = Unbase64(stored);
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
        const Bytes key = Key();
        const Bytes iv = Iv();
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
        std::string out(cipher.size() + 16, '\0');
        int n1 = 0;
        int n2 = 0;
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1, cipher.data(),
                          static_cast<int>(cipher.size()));
        // Fails when the padding is wrong or the cipher text is not a whole number of 16-byte
        // blocks.
        if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
            return std::nullopt;
        out.resize(static_cast<size_t>(n1 + n2));
        return out;
    }
};

// Passes the reference's constants through the settings reader, so the store gets its secrets by
// way of FromSettings rather than by direct construction.
Tavo::SecureStoreSecrets TestSecrets() {
    nlohmann::ordered_json json = {
        {"secureStore",
         {{"salt", SALT_HEX}, {"keyPassPhrase", KEY_PASS}, {"keyNamePassPhrase", KEY_NAME_PASS}}}};
    return Tavo::SecureStoreSecrets::FromSettings(Engine::Settings("test-settings.json", json));
}

class SecureStoreTest : public ::testing::Test {
protected:
    Engine::Preferences& Prefs() { return world.Runtime().Prefs(); }
    // Puts a raw stored text under the hashed name of `key`, as a hand edit would.
    void StoreRaw(const std::string& key, const std::string& text) {
        Prefs().SetString(ref.StoredKeyName(key), text);
    }
    // The angle brackets are not Base64 characters, so this fallback cannot be mistaken for a
    // stored text.
    std::string Raw(const std::string& key) { return Prefs().GetString(ref.StoredKeyName(key), "<absent>"); }

    Testing::TestWorld world;
    Reference ref;
    Tavo::JsonSerializerModule json;
    // Works on the same preferences that Prefs() returns, so a test can write through the store
    // and inspect the raw entry, or plant a raw entry and read it through the store. The world and
    // the JSON service are declared first because the store is built from them.
    Tavo::SecurePlayerPrefsModule store{json, TestSecrets(), world.Runtime().Prefs()};
};

} // namespace

TEST_F(SecureStoreTest, StoredFormsMatchAnIndependentImplementation) {
    store.SetString("ServerUrl", "https://example.org/t?x=ü");
    store.SetInt("Score", -42);
    store.SetFloat("Ratio", 1.5f);
    store.SetBool("Flag", true);

    struct Case {
        const char* key;
        const char* value;
    };
    // Numbers and bools are expected as text: -42 is "-42" and true is "1". The kind set by the
    // caller leaves no trace in the payload.
    for (const Case& c : {Case{"ServerUrl", "https://example.org/t?x=ü"}, Case{"Score", "-42"},
                          Case{"Ratio", "1.5"}, Case{"Flag", "1"}}) {
        // The plain key never appears; the hashed name is 32 lower-case hexadecimal digits.
        EXPECT_FALSE(Prefs().HasKey(c.key)) << c.key;
        const std::string name = ref.StoredKeyName(c.key);
        EXPECT_EQ(store.Scheme().StoredKeyName(c.key), name);
        ASSERT_TRUE(Prefs().HasKey(name)) << c.key;
        std::optional<std::string> payload = ref.Decrypt(Prefs().GetString(name, ""));
        ASSERT_TRUE(payload) << c.key;
        // The payload is the value directly followed by its 32-digit check, so the flag's payload
        // is 33 characters long.
        EXPECT_EQ(*payload, std::string(c.value) + Reference::Md5(c.value)) << c.key;
    }
    // One entry for each of the four writes, and no extra bookkeeping entries.
    EXPECT_EQ(Prefs().Count(), 4u);
}

TEST_F(SecureStoreTest, ReadsEntriesWrittenByTheIndependentImplementation) {
    // The opposite direction: the reference writes and the store reads. All three entries have the
    // same form, so the getter that is called decides how the text is interpreted.
    StoreRaw("Text", ref.Encrypt("hello" + Reference::Md5("hello")));
    StoreRaw("Number", ref.Encrypt("1234" + Reference::Md5("1234")));
    StoreRaw("Float", ref.Encrypt("0.25" + Reference::Md5("0.25")));
    EXPECT_EQ(store.GetString("Text", "d"), "hello");
    EXPECT_EQ(store.GetInt("Number", 0), 1234);
    EXPECT_EQ(store.GetFloat("Float", 0), 0.25f);
    EXPECT_TRUE(store.HasKey("Text"));
}

TEST_F(SecureStoreTest, ReadsEntriesWhoseBase64HasLineBreaks) {
    // As Android's default encoder writes them: a break every 76 characters and one at the end.
    const std::string value = "a protected value long enough to need more than one line of Base64 text";
    const std::string stored = ref.Encrypt(value + Reference::Md5(value));
    // The value has 71 bytes; with its check that is 103, padded to 112, which gives 152
    // characters or exactly two lines of 76. A text no longer than one line would not test the
    // break in the middle.
    ASSERT_GT(stored.size(), 76u);
    StoreRaw("Text", stored.substr(0, 76) + "\n" + stored.substr(76) + "\n");
    EXPECT_EQ(store.GetString("Text", "absent"), value);
    store.SetString("Text", value);
    EXPECT_EQ(Raw("Text"), stored); // written back without breaks
}

TEST_F(SecureStoreTest, EqualValuesUnderDifferentKeysGiveEqualStoredTexts) {
    store.SetString("a", "same");
    store.SetString("b", "same");
    // Key and initialization vector are the same for every entry, so the stored text depends on
    // the value alone. Only the entry's name depends on the key.
    EXPECT_EQ(Raw("a"), Raw("b"));
    EXPECT_NE(ref.StoredKeyName("a"), ref.StoredKeyName("b"));
}

TEST_F(SecureStoreTest, AlteredOrHostileStoredTextsReadAsAbsent) {
    const std::string check = Reference::Md5("secret");
    std::string alteredCheck = check;
    // Swapping to a digit known to be different guarantees a wrong check, whatever the hash
    // happens to end in.
    alteredCheck.back() = alteredCheck.back() == '0' ? '1' : '0';
    std::string flipped = ref.Encrypt("secret" + check);
    // This character belongs to the first of three cipher blocks. In CBC mode the change spoils
    // the first two decrypted blocks but leaves the last one and its padding intact, so decryption
    // still finishes and the entry must be rejected by its content.
    flipped[4] = flipped[4] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string stored;
    };
    // The cases fail at different stages. "QUJD" is good Base64 but only 3 bytes, short of a
    // 16-byte block. The text that is not UTF-8 carries a matching check, so only the UTF-8 rule
    // rejects it. The form feed follows an otherwise valid entry, which shows that line breaks are
    // tolerated but not every kind of white space.
    const Case cases[] = {
        {"check changed in its last characters", ref.Encrypt("secret" + alteredCheck)},
        {"check in upper case", ref.Encrypt("secret" + std::string("D495655882F9D46F63A4F23FEACB0C09"))},
        {"no check at all", ref.Encrypt("secret")},
        {"cipher text altered", flipped},
        {"payload not UTF-8", ref.Encrypt("\xff\xfe" + Reference::Md5("\xff\xfe"))},
        {"not Base64", "this is not base64!"},
        {"Base64 with a form feed", ref.Encrypt("secret" + check) + "\f"},
        {"not a whole block", "QUJD"},
        {"one block of noise", Reference::Base64(Bytes(16, 0x5a))},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same entry, so nothing has to be cleared in between.
        StoreRaw("k", c.stored);
        EXPECT_EQ(store.GetString("k", "default"), "default") << c.what;
        EXPECT_FALSE(store.HasKey("k")) << c.what;
        EXPECT_EQ(store.GetInt("k", -7), -7) << c.what;
        EXPECT_TRUE(store.GetBool("k", true)) << c.what;
        EXPECT_EQ(store.GetObject<std::vector<int>>("k", {9}), std::vector<int>{9}) << c.what;
    }
    // The entry under a plain key with another kind does not count either.
    Prefs().SetInt(ref.StoredKeyName("n"), 5);
    // The default comes back, not 5: an integer entry is not accepted even under the correct
    // hashed name.
    EXPECT_EQ(store.GetInt("n", -1), -1);
    EXPECT_FALSE(store.HasKey("n"));
}

// A damaged entry is not thrown away: its text stays until the game writes the key, and the failed
// check is logged once, with the key's name.
TEST_F(SecureStoreTest, AnEntryFailingItsCheckIsKeptAsStoredAndLoggedOnce) {
    // Properly encrypted, so decryption succeeds and only the comparison with the check, here 32
    // zeros, fails.
    const std::string damaged = ref.Encrypt("7" + std::string(32, '0'));
    StoreRaw("PlayerData", damaged);
    // Three rounds of two reads make six failed reads, which together may log only one message.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.GetInt("PlayerData", -1), -1);
        EXPECT_FALSE(store.HasKey("PlayerData"));
    }
    EXPECT_EQ(Raw("PlayerData"), damaged) << "reading leaves the stored text as it was";
    int logged = 0;
    for (const auto& entry : world.Logs().Entries())
        if (entry.message.find("failed its check") != std::string::npos) {
            ++logged;
            // The context names the key as the game knows it, not the hashed name, so the damaged
            // entry can be recognised in the log.
            EXPECT_EQ(entry.context, "PlayerData");
        }
    EXPECT_EQ(logged, 1);
    store.SetInt("PlayerData", 8);
    // A new write replaces the damaged text, and the key is readable again.
    EXPECT_EQ(store.GetInt("PlayerData", -1), 8);
}

// A number out of its member's range (a hand-edited or damaged record) reads as that member's
// default; the rest of the record is kept.
TEST_F(SecureStoreTest, ARecordNumberOutOfRangeReadsAsTheMembersDefault) {
    // Written as a string and read as an object: both use the same stored form, so a record can be
    // planted as hand-written JSON with a valid check.
    store.SetString("PlayerData", R"({"lastVersion":"1.0","isNoAds":true,"gold":1e30})");
    const auto player = store.GetObject("PlayerData", Tavo::PlayerSecret{});
    EXPECT_TRUE(player.isNoAds);
    EXPECT_EQ(player.lastVersion, "1.0");
    // 1e30 does not fit the member, so it is neither clamped nor cut down but replaced by the
    // default.
    EXPECT_EQ(player.gold, Tavo::PlayerSecret{}.gold);
    EXPECT_TRUE(world.Logs().Contains("JSON members that do not fit their type keep their defaults: gold"));
}

TEST_F(SecureStoreTest, EmptyTextIsStoredButReadsAsAbsent) {
    store.SetString("k", "");
    // The entry does exist, and its payload is just the check of an empty text.
    EXPECT_EQ(ref.Decrypt(Raw("k")), Reference::Md5(""));
    EXPECT_EQ(store.GetString("k", "default"), "default");
    // HasKey agrees with the getters, not with the preferences underneath: callers cannot tell a
    // stored empty text from one never written.
    EXPECT_FALSE(store.HasKey("k"));
    store.SetString("k", "x");
    EXPECT_TRUE(store.HasKey("k"));
}

TEST_F(SecureStoreTest, NumbersAndBoolsFromStoredTexts) {
    struct Case {
        const char* text;
        int asInt;     // default -7
        float asFloat; // default -7
        int asBool;    // -1: the default (true) comes back
    };
    // The whole text must be a number, so "12abc", " 3" and "1,5" give the default. 99999999999 is
    // too large for an int but still reads as a float. Bools follow the integer reading: 12 is
    // true, 0 is false, and -1 or text that is no integer gives the default.
    const Case cases[] = {
        {"12", 12, 12.0f, 1},   {"0", 0, 0.0f, 0},
        {"-1", -1, -1.0f, -1},  {"1.5", -7, 1.5f, -1},
        {"1,5", -7, -7.0f, -1}, {"12abc", -7, -7.0f, -1},
        {" 3", -7, -7.0f, -1},  {"99999999999", -7, 99999999999.0f, -1},
    };
    for (const Case& c : cases) {
        store.SetString("k", c.text);
        EXPECT_EQ(store.GetInt("k", -7), c.asInt) << c.text;
        EXPECT_EQ(store.GetFloat("k", -7.0f), c.asFloat) << c.text;
        EXPECT_EQ(store.GetBool("k", true), c.asBool == -1 ? true : c.asBool == 1) << c.text;
        // Together with the line before, this separates a stored value from a default: for -1 in
        // the table the two calls return true and then false, otherwise both return the same.
        EXPECT_EQ(store.GetBool("k", false), c.asBool == 1) << c.text;
    }
    store.SetBool("b", false);
    EXPECT_FALSE(store.GetBool("b", true));
    store.SetFloat("f", 0.1f);
    EXPECT_EQ(store.GetFloat("f", 0), 0.1f);
    // The float is written in its short form "0.1", not with the extra digits of its exact binary
    // value, and still reads back as the same float.
    EXPECT_EQ(ref.Decrypt(Raw("f")), "0.1" + Reference::Md5("0.1"));
}

TEST_F(SecureStoreTest, LongEntriesDeleteKeyAndDeleteAll) {
    Tavo::SecurityPlayerPrefs& scheme = store.Scheme();
    scheme.SetLong("big", 9'000'000'000'123LL);
    EXPECT_EQ(scheme.GetLong("big", 0), 9'000'000'000'123LL);
    // The value is not truncated to 32 bits; it counts as unreadable for an int, and the default
    // is returned.
    EXPECT_EQ(store.GetInt("big", -1), -1); // out of the 32-bit range
    EXPECT_EQ(ref.Decrypt(Raw("big")), "9000000000123" + Reference::Md5("9000000000123"));

    Prefs().SetInt("plain", 1);
    // Takes the plain key and removes the entry under its hashed name. The unprotected entry
    // "plain" is left alone.
    scheme.DeleteKey("big");
    EXPECT_FALSE(Prefs().HasKey(ref.StoredKeyName("big")));
    EXPECT_TRUE(Prefs().HasKey("plain"));
    store.SetString("s", "v");
    scheme.DeleteAll();
    // DeleteAll clears the whole preferences, including "plain", which was never written through
    // the protected store.
    EXPECT_EQ(Prefs().Count(), 0u);
}

TEST_F(SecureStoreTest, ObjectsRoundTripAndUnreadableObjectsGiveTheDefault) {
    const std::map<std::string, int> value{{"a", 1}, {"b", 2}};
    store.SetObject("obj", value);
    // The check covers the compact JSON text, exactly as it does for a plain string.
    EXPECT_EQ(ref.Decrypt(Raw("obj")), R"({"a":1,"b":2})" + Reference::Md5(R"({"a":1,"b":2})"));
    EXPECT_EQ((store.GetObject<std::map<std::string, int>>("obj", {})), value);
    // This text is stored with a valid check, so here the default comes from the failed JSON parse
    // and not from a damaged entry.
    store.SetString("obj", "{not json");
    const std::map<std::string, int> fallback{{"z", 26}};
    EXPECT_EQ((store.GetObject<std::map<std::string, int>>("obj", fallback)), fallback);
    EXPECT_EQ((store.GetObject<std::map<std::string, int>>("absent", fallback)), fallback);
}

TEST_F(SecureStoreTest, ValueThatIsNotUtf8IsRefusedAndTheOldEntryKept) {
    store.SetString("k", "old");
    // The byte 0xC3 opens a two-byte UTF-8 sequence, and "(" cannot continue it. The write is
    // refused before the existing entry is touched.
    store.SetString("k", "\xc3(");
    EXPECT_EQ(store.GetString("k", ""), "old");
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Error,
                                 "Protected entry not written: the value is not valid UTF-8"),
              1);
}

TEST_F(SecureStoreTest, SaveReachesTheDiskAndLoadCallsNothing) {
    store.SetString("k", "kept");
    store.Save();
    std::unique_ptr<Engine::Preferences> reopened = Engine::Preferences::Open(world.DataDir());
    ASSERT_TRUE(reopened);
    // A separate module with newly read secrets can decrypt the entry, so nothing beyond the
    // settings and the saved preferences is needed to read it later. The reopened preferences are
    // declared first and therefore outlive it.
    Tavo::SecurePlayerPrefsModule again(json, TestSecrets(), *reopened);
    EXPECT_EQ(again.GetString("k", ""), "kept");
    bool called = false;
    again.Load([&] { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(SecureStoreTest, SecretsNeverReachTheLog) {
    // Provokes a refused write and then an unreadable entry, so that the loop at the end also
    // covers what was logged for these failures.
    store.SetString("k", "\xff");
    StoreRaw("k", "garbage");
    (void)store.GetString("k", "");
    // The key-name pass phrase is absent and the other one is only five characters long; these
    // settings must be rejected with a SettingsError.
    Engine::Settings broken("broken.json",
                            {{"secureStore", {{"salt", SALT_HEX}, {"keyPassPhrase", "short"}}}});
    try {
        (void)Tavo::SecureStoreSecrets::FromSettings(broken);
        // Reached only if no exception was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "no error";
    } catch (const Engine::SettingsError& e) {
        // The error text may not quote the rejected phrase or the salt, since such messages are
        // easily copied into logs.
        EXPECT_EQ(std::string(e.what()).find("short"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find(SALT_HEX), std::string::npos);
    }
    for (const Engine::LogEntry& entry : world.Logs().Entries())
        for (const char* secret : {SALT_HEX, KEY_PASS, KEY_NAME_PASS})
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
}
