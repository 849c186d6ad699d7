// A small encrypted-preferences utility for development mode: typed encrypted entries under readable
// key names in the preferences store, so a developer can see which entries exist but not edit them.
#pragma once

#include "Services/Storage/SecureStoreSecrets.h"

#include "Engine/Storage/Preferences.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

// Scheme (its own, independent of the protected entry scheme):
// - stored key name = "EncryptedPrefs." followed by the key;
// - cipher key = the first 32 bytes of PBKDF2-HMAC-SHA1(keyPassPhrase followed by keyNamePassPhrase,
//   salt, 1000 iterations); IV = the 16 bytes of MD5(stored key name), so an entry copied under
//   another key does not decrypt;
// - payload = kind letter ('i' integer, 'f' float, 's' text), ':', the value's text, then the MD5
//   hex of everything before it; stored text = Base64(AES-256-CBC-PKCS#7(payload)).
// Kinds are strict, as in the preferences store: GetInt of a text entry gives the default. An entry
// that does not decode, decrypt or verify reads as absent. Main thread only.
class EncryptedPrefsUtil {
public:
    static constexpr const char* KEY_PREFIX = "EncryptedPrefs.";

    EncryptedPrefsUtil(const SecureStoreSecrets& secrets, Engine::Preferences& prefs);

    void SetEncryptedInt(std::string_view key, int value);
    int GetEncryptedInt(std::string_view key, int defaultValue) const;
    void SetEncryptedFloat(std::string_view key, float value);
    float GetEncryptedFloat(std::string_view key, float defaultValue) const;
    // A value that is not valid UTF-8 is refused (error logged, entry unchanged).
    void SetEncryptedString(std::string_view key, std::string_view value);
    std::string GetEncryptedString(std::string_view key, std::string_view defaultValue) const;

    // True when an encrypted entry of any kind exists under `key` and verifies.
    bool HasEncryptedKey(std::string_view key) const;
    void DeleteEncryptedKey(std::string_view key);

    static std::string StoredKeyName(std::string_view key);

private:
    void Write(std::string_view key, char kind, std::string_view text);
    // The value text of an entry of `kind`, or nothing.
    std::optional<std::string> Read(std::string_view key, char kind) const;
    // The kind letter and value text of an entry, or nothing.
    std::optional<std::pair<char, std::string>> ReadAny(std::string_view key) const;

    Engine::Preferences& m_Prefs;
    std::vector<std::uint8_t> m_Key;
};

} // namespace Tavo
