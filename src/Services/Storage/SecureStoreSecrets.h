// The fixed inputs of the protected store: an 8-byte salt and two pass phrases, read from the settings.
#pragma once

#include "Engine/Base/Settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace Tavo {

// Secrets: never log them or put them into error messages. They must stay the same for as long as
// stored protected data is to be readable.
struct SecureStoreSecrets {
    static constexpr const char* SALT_SETTING = "secureStore.salt";
    static constexpr const char* KEY_PASS_PHRASE_SETTING = "secureStore.keyPassPhrase";
    static constexpr const char* KEY_NAME_PASS_PHRASE_SETTING = "secureStore.keyNamePassPhrase";
    static constexpr size_t SALT_SIZE = 8;
    static constexpr size_t PASS_PHRASE_LENGTH = 32;

    std::array<std::uint8_t, SALT_SIZE> salt{};
    // 32 hexadecimal characters each, used as text (their UTF-8 bytes), not decoded.
    std::string keyPassPhrase;
    std::string keyNamePassPhrase;

    // "secureStore.salt" (16 hexadecimal digits, the 8 bytes in order), "secureStore.keyPassPhrase" and
    // "secureStore.keyNamePassPhrase" (32 hexadecimal characters each); each overridable from the
    // environment (SPOTLESS_SECURE_STORE_SALT, ...). Throws Engine::SettingsError naming the file and
    // the field when one is missing or malformed; the message never holds the value.
    static SecureStoreSecrets FromSettings(const Engine::Settings& settings);
};

} // namespace Tavo
