// The development-mode encrypted-preferences utility.
#include "Services/Storage/EncryptedPrefsUtil.h"

#include "Services/Storage/NumberText.h"

#include "Engine/Base/Crypto.h"
#include "Engine/Base/Logger.h"

#include <stdexcept>

namespace Tavo {

namespace Crypto = Engine::Crypto;

namespace {

// Keeps ints, floats and strings as encrypted Base64 text in Preferences. The typed setters go
// through Write, which tags the text with its kind, appends a checksum and encrypts it; ReadAny
// undoes these steps, and the getters turn a failed read into the caller's default. The key is
// derived once in the constructor, so entries can be read back only with the same secrets and
// iteration count.
constexpr int ITERATIONS = 1000;
// An MD5 digest is 16 bytes, hence 32 hex characters.
constexpr size_t CHECK_LENGTH = 32;

// Turns each pair of hex digits into one byte, so a leading "a0" gives 160. The IV depends only on
// the stored name and need not be saved, but renaming an entry makes it unreadable.
std::vector<std::uint8_t> IvFor(const std::string& storedKeyName) {
    const std::string hex = Crypto::Md5Hex(storedKeyName);
    std::vector<std::uint8_t> iv(Crypto::kAesBlockSize);
    for (size_t i = 0; i < iv.size(); ++i)
        iv[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return iv;
}

} // namespace

EncryptedPrefsUtil::EncryptedPrefsUtil(const SecureStoreSecrets& secrets, Engine::Preferences& prefs)
    : m_Prefs(prefs) {
    m_Key = Crypto::Pbkdf2HmacSha1(secrets.keyPassPhrase + secrets.keyNamePassPhrase, secrets.salt,
                                   ITERATIONS, Crypto::kAes256KeySize);
    if (m_Key.size() != Crypto::kAes256KeySize)
        throw std::runtime_error("encrypted preferences: key derivation failed");
}

std::string EncryptedPrefsUtil::StoredKeyName(std::string_view key) {
    return KEY_PREFIX + std::string(key);
}

void EncryptedPrefsUtil::Write(std::string_view key, char kind, std::string_view text) {
    const std::string name = StoredKeyName(key);
    std::string payload{kind, ':'};
    payload += text;
    // The checksum covers the kind and colon too: 42 as an int becomes "i:42" plus 32 characters.
    payload += Crypto::Md5Hex(payload);
    auto cipher = Crypto::Aes256CbcEncrypt(Crypto::AsBytes(payload), m_Key, IvFor(name));
    // Throws before SetString, so an earlier entry under this name survives.
    if (!cipher)
        throw std::runtime_error("encrypted preferences: encryption failed");
    m_Prefs.SetString(name, Crypto::Base64Encode(*cipher));
}

std::optional<std::pair<char, std::string>> EncryptedPrefsUtil::ReadAny(std::string_view key) const {
    const std::string name = StoredKeyName(key);
    const std::string stored = m_Prefs.GetString(name, {});
    if (stored.empty())
        return std::nullopt;
    auto cipher = Crypto::Base64Decode(stored);
    if (!cipher)
        return std::nullopt;
    auto plain = Crypto::Aes256CbcDecrypt(*cipher, m_Key, IvFor(name));
    if (!plain)
        return std::nullopt;
    const std::string payload = Crypto::ToString(*plain);
    // The length test comes first because it protects payload[1] and the subtraction below. An
    // empty string still passes, with exactly 34 characters.
    if (payload.size() < 2 + CHECK_LENGTH || payload[1] != ':' || !Crypto::IsValidUtf8(payload))
        return std::nullopt;
    const std::string_view body(payload.data(), payload.size() - CHECK_LENGTH);
    if (Crypto::Md5Hex(body) != std::string_view(payload).substr(body.size()))
        return std::nullopt;
    return std::make_pair(payload[0], std::string(body.substr(2)));
}

std::optional<std::string> EncryptedPrefsUtil::Read(std::string_view key, char kind) const {
    auto entry = ReadAny(key);
    // Kinds are not converted: an entry written as a float reads as absent through the int getter.
    if (!entry || entry->first != kind)
        return std::nullopt;
    return std::move(entry->second);
}

void EncryptedPrefsUtil::SetEncryptedInt(std::string_view key, int value) {
    Write(key, 'i', std::to_string(value));
}

int EncryptedPrefsUtil::GetEncryptedInt(std::string_view key, int defaultValue) const {
    auto text = Read(key, 'i');
    auto value = text ? NumberText::ParseInt(*text) : std::nullopt;
    return value.value_or(defaultValue);
}

void EncryptedPrefsUtil::SetEncryptedFloat(std::string_view key, float value) {
    Write(key, 'f', NumberText::FromFloat(value));
}

float EncryptedPrefsUtil::GetEncryptedFloat(std::string_view key, float defaultValue) const {
    auto text = Read(key, 'f');
    auto value = text ? NumberText::ParseFloat(*text) : std::nullopt;
    return value.value_or(defaultValue);
}

void EncryptedPrefsUtil::SetEncryptedString(std::string_view key, std::string_view value) {
    // ReadAny refuses a payload that isn't valid UTF-8, so such a value could never be read back;
    // the old entry stays.
    if (!Crypto::IsValidUtf8(value)) {
        Engine::LogError("Encrypted entry not written: the value is not valid UTF-8", key);
        return;
    }
    Write(key, 's', value);
}

std::string EncryptedPrefsUtil::GetEncryptedString(std::string_view key,
                                                   std::string_view defaultValue) const {
    auto text = Read(key, 's');
    return text ? std::move(*text) : std::string(defaultValue);
}

// True for an intact entry of any kind, so a getter of another kind may still return its default.
bool EncryptedPrefsUtil::HasEncryptedKey(std::string_view key) const {
    return ReadAny(key).has_value();
}

void EncryptedPrefsUtil::DeleteEncryptedKey(std::string_view key) {
    m_Prefs.DeleteKey(StoredKeyName(key));
}

} // namespace Tavo
