// Reading and checking the protected store's secrets.
#include "Services/Storage/SecureStoreSecrets.h"

#include <cctype>

namespace Tavo {

namespace {

// Loads the salt and two pass phrases from the settings and accepts them only as hexadecimal text
// of the exact length. FromSettings reads each through ReadHex, which throws by way of Fail on the
// first bad field, so no partly filled record is returned. Only the salt is decoded to bytes; the
// pass phrases stay text.
bool IsHex(const std::string& text, size_t length) {
    if (text.size() != length)
        return false;
    // The cast matters: std::isxdigit is undefined for negative values, which a plain char may
    // hold.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Expects a character that IsHex has accepted; others give meaningless numbers. 'b' and 'B' both
// give 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

[[noreturn]] void Fail(const Engine::Settings& settings, const char* field, const char* expected) {
    const std::string where = settings.File().empty() ? std::string("settings") : settings.File().string();
    throw Engine::SettingsError(where + ": field '" + field + "' must be " + expected + " (or set " +
                                Engine::Settings::EnvironmentName(field) + ")");
}

std::string ReadHex(const Engine::Settings& settings, const char* field, size_t length,
                    const char* expected) {
    std::string value = settings.RequiredString(field);
    if (!IsHex(value, length))
        Fail(settings, field, expected);
    return value;
}

} // namespace

SecureStoreSecrets SecureStoreSecrets::FromSettings(const Engine::Settings& settings) {
    SecureStoreSecrets secrets;
    const std::string salt = ReadHex(settings, SALT_SETTING, SALT_SIZE * 2, "16 hexadecimal digits");
    // Two digits make one byte, high digit first: "a3" gives 10 * 16 + 3 = 163. ReadHex has
    // ensured 16 digits, so the last index, 15, exists.
    for (size_t i = 0; i < SALT_SIZE; ++i)
        secrets.salt[i] = static_cast<std::uint8_t>(HexValue(salt[2 * i]) * 16 + HexValue(salt[2 * i + 1]));
    secrets.keyPassPhrase =
        ReadHex(settings, KEY_PASS_PHRASE_SETTING, PASS_PHRASE_LENGTH, "32 hexadecimal characters");
    secrets.keyNamePassPhrase =
        ReadHex(settings, KEY_NAME_PASS_PHRASE_SETTING, PASS_PHRASE_LENGTH, "32 hexadecimal characters");
    return secrets;
}

} // namespace Tavo
