// Cryptographic primitives on the build's cryptographic library (OpenSSL 3 on the desktop, Mbed TLS in
// the browser, see Engine/Base/CryptoBackend.h): MD5, PBKDF2-HMAC-SHA1, AES-256-CBC with PKCS#7 padding,
// Base64 (RFC 4648, strict) and a UTF-8 validity check. General building blocks; the protected
// preferences scheme (hashed key names, encrypted self-checking values) is built on top of them.
// All functions are thread-safe and never throw (except std::bad_alloc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

// The bytes of a text, without copying (for the span parameters below).
inline std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
// The bytes as a text (a copy; the bytes need not be UTF-8).
inline std::string ToString(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Lower-case hexadecimal digits of the bytes, two per byte.
std::string HexLower(std::span<const uint8_t> bytes);

// The MD5 digest of `data` as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);

// PBKDF2 (RFC 2898 / 8018) with HMAC-SHA1: `length` bytes derived from `password` and `salt`.
// Empty when `iterations` < 1, `length` is 0 or the derivation fails. No lower bounds on salt size or
// iteration count are imposed (the RFC 6070 vectors use a 4-byte salt and 1 iteration).
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                                    size_t length);

inline constexpr size_t kAes256KeySize = 32;
inline constexpr size_t kAesBlockSize = 16;

// AES-256 in CBC mode with PKCS#7 padding. The output is always a whole number of blocks, at least one
// (an empty input gives one block of padding). nullopt when the key is not 32 bytes or the IV not 16.
std::optional<std::vector<uint8_t>>
Aes256CbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv);
// The inverse. nullopt when the key or IV has the wrong size, the input is empty or not a whole number
// of blocks, or the padding does not check (which is what a wrong key or IV or an altered input
// usually gives; with about 1 chance in 256 a wrong key still yields valid-looking padding, so callers
// that must detect tampering add their own check, as the protected store does).
std::optional<std::vector<uint8_t>>
Aes256CbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key, std::span<const uint8_t> iv);

// Standard Base64 (RFC 4648 section 4: A-Z a-z 0-9 + /, '=' padding, no line breaks).
std::string Base64Encode(std::span<const uint8_t> bytes);
inline std::string Base64Encode(std::string_view text) {
    return Base64Encode(AsBytes(text));
}
// Strict decoding once spaces, tabs and line breaks are dropped (encoders commonly break lines):
// nullopt unless the rest is canonical Base64 -- its length a multiple of 4, only alphabet characters,
// '=' only as the last one or two characters, and the unused bits before the padding zero (so
// Base64Encode(*Base64Decode(t)) == t for every accepted t without whitespace).
// The empty text decodes to no bytes.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// True when `text` is well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates (U+D800..U+DFFF),
// nothing above U+10FFFF, no truncated or stray continuation bytes. The empty text is valid.
bool IsValidUtf8(std::string_view text);

} // namespace Engine::Crypto
