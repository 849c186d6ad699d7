// The protected entry scheme on the engine's crypto primitives.
#include "Services/Storage/SecurityPlayerPrefs.h"

#include "Services/Storage/NumberText.h"

#include "Engine/Base/Crypto.h"
#include "Engine/Base/Logger.h"

#include <stdexcept>

namespace Tavo {

namespace Crypto = Engine::Crypto;

// Turns text values into encrypted, checked entries and back. The constructor derives the key-name
// salt, cipher key and IV once; StoredKeyName uses the first, EncryptValue and DecryptValue the
// other two. Typed setters make a text and go through SetString, while the getters and HasKey go
// through ReadString, which looks up the hashed name, decrypts and verifies. After construction,
// the only member of its own that changes is the set of reported keys, filled by reading.
SecurityPlayerPrefs::SecurityPlayerPrefs(const SecureStoreSecrets& secrets, Engine::Preferences& prefs)
    : m_Prefs(prefs) {
    const std::vector<std::uint8_t> nameBytes =
        Crypto::Pbkdf2HmacSha1(secrets.keyNamePassPhrase, secrets.salt, ITERATIONS, 16);
    const std::vector<std::uint8_t> keyBytes = Crypto::Pbkdf2HmacSha1(
        secrets.keyPassPhrase, secrets.salt, ITERATIONS, Crypto::kAes256KeySize + Crypto::kAesBlockSize);
    // Must come before the slicing below, which would run past the end of a shorter result.
    if (nameBytes.size() != 16 || keyBytes.size() != Crypto::kAes256KeySize + Crypto::kAesBlockSize)
        throw std::runtime_error("protected store: key derivation failed");
    m_KeyNameSalt = Crypto::Base64Encode(nameBytes);
    m_Key.assign(keyBytes.begin(), keyBytes.begin() + Crypto::kAes256KeySize);
    m_Iv.assign(keyBytes.begin() + Crypto::kAes256KeySize, keyBytes.end());
}

std::string SecurityPlayerPrefs::StoredKeyName(std::string_view key) const {
    std::string text(key);
    text += m_KeyNameSalt;
    return Crypto::Md5Hex(text);
}

// The check covers the plain value and is encrypted with it. For "100" the payload is 3 + 32 = 35
// bytes, padded to 48, which makes 64 Base64 characters. An empty value still gives a non-empty
// stored text.
std::string SecurityPlayerPrefs::EncryptValue(std::string_view value) const {
    std::string payload(value);
    payload += Crypto::Md5Hex(value);
    std::optional<std::vector<std::uint8_t>> cipher =
        Crypto::Aes256CbcEncrypt(Crypto::AsBytes(payload), m_Key, m_Iv);
    if (!cipher)
        throw std::runtime_error("protected store: encryption failed");
    return Crypto::Base64Encode(*cipher);
}

std::optional<std::string> SecurityPlayerPrefs::DecryptValue(std::string_view storedText) const {
    // ReadString passes an empty text for an absent entry.
    if (storedText.empty())
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> cipher = Crypto::Base64Decode(storedText);
    if (!cipher)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> plain = Crypto::Aes256CbcDecrypt(*cipher, m_Key, m_Iv);
    if (!plain)
        return std::nullopt;
    std::string payload = Crypto::ToString(*plain);
    // The check is ASCII, so counting bytes here gives the same answer as counting characters: a
    // payload whose last 32 bytes are not all ASCII fails the comparison below anyway.
    if (!Crypto::IsValidUtf8(payload) || payload.size() < CHECK_LENGTH)
        return std::nullopt;
    // Cannot wrap around, as payloads shorter than the check have already returned.
    const std::string_view value(payload.data(), payload.size() - CHECK_LENGTH);
    const std::string_view check(payload.data() + value.size(), CHECK_LENGTH);
    if (Crypto::Md5Hex(value) != check)
        return std::nullopt;
    // `value` and `check` are views into payload, so it is cut down only after their comparison.
    payload.resize(value.size());
    return payload;
}

void SecurityPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (!Crypto::IsValidUtf8(value)) {
        Engine::LogError("Protected entry not written: the value is not valid UTF-8", key);
        return;
    }
    m_Prefs.SetString(StoredKeyName(key), EncryptValue(value));
}

std::optional<std::string> SecurityPlayerPrefs::ReadString(std::string_view key) const {
    // The empty default separates the two failures: an absent entry stays silent, while a
    // non-empty text that fails is logged. A key is added to m_ReportedKeys only on failure and is
    // not removed, so a later failure under it stays silent even after a rewrite.
    const std::string stored = m_Prefs.GetString(StoredKeyName(key), {});
    std::optional<std::string> value = DecryptValue(stored);
    // The stored text stays as it is until the game writes the key again; said once per key.
    if (!value && !stored.empty() && m_ReportedKeys.emplace(key).second)
        Engine::LogError("Protected entry failed its check; kept as stored and read as absent", key);
    return value;
}

std::string SecurityPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::optional<std::string> value = ReadString(key);
    // A stored empty text counts as no value: after SetString(key, ""), GetString(key, "x") gives
    // "x". ReadString still tells the two apart.
    if (!value || value->empty())
        return std::string(defaultValue);
    return std::move(*value);
}

void SecurityPlayerPrefs::SetInt(std::string_view key, int value) {
    // No kind is stored with the number, so GetString reads 42 back as "42" and GetLong as 42.
    SetString(key, std::to_string(value));
}

int SecurityPlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    std::optional<std::string> text = ReadString(key);
    // A text outside the int range also gives the default: 3000000000 written by SetLong is not
    // cut down to fit.
    std::optional<int> value = text ? NumberText::ParseInt(*text) : std::nullopt;
    return value.value_or(defaultValue);
}

void SecurityPlayerPrefs::SetLong(std::string_view key, std::int64_t value) {
    SetString(key, std::to_string(value));
}

std::int64_t SecurityPlayerPrefs::GetLong(std::string_view key, std::int64_t defaultValue) const {
    std::optional<std::string> text = ReadString(key);
    std::optional<std::int64_t> value = text ? NumberText::ParseInt64(*text) : std::nullopt;
    return value.value_or(defaultValue);
}

void SecurityPlayerPrefs::SetFloat(std::string_view key, float value) {
    SetString(key, NumberText::FromFloat(value));
}

float SecurityPlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    std::optional<std::string> text = ReadString(key);
    // Whole-number texts parse here too, so 42 from SetInt reads as 42.0; the other way, GetInt
    // rejects "1.5" and gives its default.
    std::optional<float> value = text ? NumberText::ParseFloat(*text) : std::nullopt;
    return value.value_or(defaultValue);
}

bool SecurityPlayerPrefs::HasKey(std::string_view key) const {
    // Decrypts and verifies in full, so it costs as much as a read and may log a failed check.
    std::optional<std::string> value = ReadString(key);
    return value && !value->empty();
}

void SecurityPlayerPrefs::DeleteKey(std::string_view key) {
    m_Prefs.DeleteKey(StoredKeyName(key));
}

void SecurityPlayerPrefs::DeleteAll() {
    m_Prefs.DeleteAll();
}

void SecurityPlayerPrefs::Save() {
    m_Prefs.Save();
}

} // namespace Tavo
