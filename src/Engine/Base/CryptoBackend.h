// What a cryptographic library supplies to Engine/Base/Crypto: MD5, PBKDF2-HMAC-SHA1 and AES-256-CBC.
// One implementation per build (OpenSSL on the desktop, Mbed TLS in the browser); Crypto.cpp checks
// the arguments first, so these only see sizes the header allows. Thread-safe, never throw (except
// std::bad_alloc).
#pragma once

#include "Engine/Base/Crypto.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Engine::Crypto::Backend {

inline constexpr size_t kMd5Size = 16;

// False when the library fails.
bool Md5(std::string_view data, std::array<uint8_t, kMd5Size>& digest);

// Fills `out` (1 to INT_MAX bytes). The password and salt are at most INT_MAX bytes, iterations >= 1.
bool Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                    std::span<uint8_t> out);

// AES-256-CBC with PKCS#7 padding; the key is 32 bytes and the IV 16. When decrypting, the input is a
// non-empty whole number of blocks. nullopt when the library fails or the padding does not check.
std::optional<std::vector<uint8_t>> AesCbc(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                           std::span<const uint8_t> iv, bool encrypt);

} // namespace Engine::Crypto::Backend
