// The protected entry scheme: entries under hashed key names, values AES-256-CBC encrypted with a
// trailing MD5 check, stored as Base64 text entries of the preferences store.
#pragma once

#include "Services/Storage/SecureStoreSecrets.h"

#include "Engine/Storage/Preferences.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

// Stored forms (fixed: changing any of them makes existing stores unreadable):
// - key-name salt = Base64 of the first 16 bytes of PBKDF2-HMAC-SHA1(keyNamePassPhrase, salt, 1000);
// - cipher key and IV = bytes 1..32 and 33..48 of PBKDF2-HMAC-SHA1(keyPassPhrase, salt, 1000);
// - stored key name of k = MD5 hex (lower case) of k followed by the key-name salt;
// - stored text of a value v = Base64(AES-256-CBC-PKCS#7(UTF-8 of v followed by MD5 hex of v)).
// Every entry uses the same key and IV, so equal values give equal stored texts.
// Reading never fails loudly: a stored text that is not Base64, does not decrypt, is not UTF-8, is
// shorter than the check or fails it reads as absent (logged once per key, the stored text kept until
// the key is written again). Main thread only.
class SecurityPlayerPrefs {
public:
    static constexpr int KEY_SIZE_BITS = 256;
    static constexpr int BLOCK_SIZE_BITS = 128;
    static constexpr size_t CHECK_LENGTH = 32;
    static constexpr int ITERATIONS = 1000;

    // Derives the key-name salt, key and IV now (once for the object's lifetime).
    SecurityPlayerPrefs(const SecureStoreSecrets& secrets, Engine::Preferences& prefs);

    // The preferences key an entry is stored under: 32 lower-case hexadecimal digits.
    std::string StoredKeyName(std::string_view key) const;
    // The stored text of a value, and back (nothing when it does not read as above).
    std::string EncryptValue(std::string_view value) const;
    std::optional<std::string> DecryptValue(std::string_view storedText) const;

    // Writes the entry. A value that is not valid UTF-8 could never read back, so it is refused
    // with an error logged and the entry is left as it was.
    void SetString(std::string_view key, std::string_view value);
    // The verified value, or nothing when the entry is absent or does not verify.
    std::optional<std::string> ReadString(std::string_view key) const;
    // The value; `defaultValue` when absent, unverifiable or empty.
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    // Numbers as decimal texts; a text that is not a number of the kind reads as `defaultValue`.
    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue) const;
    void SetLong(std::string_view key, std::int64_t value);
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) const;
    // Shortest round-trip text, "." as the decimal point whatever the locale.
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue) const;

    // True only for an entry that exists, verifies and is not empty.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Empties the whole preferences store, plain entries included.
    void DeleteAll();
    void Save();

    Engine::Preferences& Prefs() const { return m_Prefs; }

private:
    Engine::Preferences& m_Prefs;
    std::string m_KeyNameSalt;
    std::vector<std::uint8_t> m_Key;
    std::vector<std::uint8_t> m_Iv;
    // Keys whose entry failed its check, logged once each.
    mutable std::set<std::string, std::less<>> m_ReportedKeys;
};

} // namespace Tavo
