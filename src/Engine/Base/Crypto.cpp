// Cryptographic primitives: the argument rules, Base64, UTF-8 and hexadecimal here, the ciphers and
// digests from the build's cryptographic library (Engine/Base/CryptoBackend.h).
#include "Engine/Base/Crypto.h"

#include "Engine/Base/CryptoBackend.h"

#include <algorithm>
#include <array>
#include <climits>

namespace Engine::Crypto {

namespace {

// Checks arguments, then hands digests, key derivation and AES to the Backend functions, turning
// their failures into empty results; the text encodings are worked out here. Base64 encoding and
// decoding share this one alphabet, from which the reverse table is built at compile time. The
// functions keep no mutable state between calls.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value 0..63 of a Base64 alphabet character, or -1.
constexpr std::array<int8_t, 256> MakeBase64Values() {
    std::array<int8_t, 256> values{};
    // Zero-initialised entries would read as 'A', whose value is 0, so every entry starts as -1.
    for (auto& v : values)
        v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kBase64Values = MakeBase64Values();

int Base64Value(char c) {
    // Where char is signed, bytes from 0x80 up would index below the table without the cast.
    return kBase64Values[static_cast<unsigned char>(c)];
}

} // namespace

std::string HexLower(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

std::string Md5Hex(std::string_view data) {
    std::array<uint8_t, Backend::kMd5Size> digest{};
    // An empty string reports the failure; it cannot be mistaken for a digest, which has 32
    // digits.
    if (!Backend::Md5(data, digest))
        return {};
    return HexLower(digest);
}

std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                                    size_t length) {
    // The OpenSSL backend narrows these sizes to int, so anything above INT_MAX is refused here.
    if (iterations < 1 || length == 0 || length > static_cast<size_t>(INT_MAX) ||
        password.size() > static_cast<size_t>(INT_MAX) || salt.size() > static_cast<size_t>(INT_MAX))
        return {};
    std::vector<uint8_t> out(length);
    if (!Backend::Pbkdf2HmacSha1(password, salt, iterations, out))
        return {};
    return out;
}

std::optional<std::vector<uint8_t>>
Aes256CbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (key.size() != kAes256KeySize || iv.size() != kAesBlockSize)
        return std::nullopt;
    return Backend::AesCbc(plain, key, iv, true);
}

std::optional<std::vector<uint8_t>>
Aes256CbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    // Padded CBC output is at least one whole block, so other sizes are refused before they reach
    // the backend, which relies on this.
    if (key.size() != kAes256KeySize || iv.size() != kAesBlockSize || cipher.empty() ||
        cipher.size() % kAesBlockSize != 0)
        return std::nullopt;
    return Backend::AesCbc(cipher, key, iv, false);
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (n > 1)
            group |= uint32_t{bytes[i + 1]} << 8;
        if (n > 2)
            group |= bytes[i + 2];
        // A group of n bytes gives n + 1 characters, then '='. The single byte 0x4D makes the
        // group 0x4D0000, whose first two indices are 19 and 16: "TQ==".
        for (size_t k = 0; k < 4; ++k)
            text.push_back(k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return text;
}

namespace {

bool IsBase64Space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::optional<std::vector<uint8_t>> Base64DecodeCanonical(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return std::vector<uint8_t>{};
    // Everything is checked before decoding: only the canonical form is taken.
    size_t padding = 0;
    // At least 4 characters are present by now, so looking at the second-last stays in range.
    if (text.back() == '=')
        padding = (text[text.size() - 2] == '=') ? 2 : 1;
    const size_t dataChars = text.size() - padding;
    // A '=' before the counted padding fails here, as it is not in the alphabet: "A===" counts 2
    // as padding and is refused at the third-last character.
    for (size_t i = 0; i < dataChars; ++i)
        if (Base64Value(text[i]) < 0)
            return std::nullopt;
    // Canonical form: the bits that the padding leaves unused must be zero.
    if (padding == 2 && (Base64Value(text[dataChars - 1]) & 0x0F) != 0)
        return std::nullopt;
    // Three characters carry 18 bits for 2 bytes, leaving 2 spare. "TWE=" passes ('E' is 4),
    // "TWF=" does not ('F' is 5).
    if (padding == 1 && (Base64Value(text[dataChars - 1]) & 0x03) != 0)
        return std::nullopt;

    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    // Holds the bits not yet written out, at most 6 between rounds. For "TQ==", 19 and 16 join to
    // 0x4D0 with 12 bits; shifting right by 4 emits 0x4D.
    uint32_t bits = 0;
    int bitCount = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        bits = (bits << 6) | static_cast<uint32_t>(Base64Value(text[i]));
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>(bits >> bitCount));
            bits &= (1u << bitCount) - 1;
        }
    }
    return out;
}

} // namespace

// Whitespace is dropped first: Android's default encoder breaks its lines every 76 characters.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    // Text without whitespace is decoded in place; only the other case pays for a copy.
    if (std::none_of(text.begin(), text.end(), IsBase64Space))
        return Base64DecodeCanonical(text);
    std::string compact(text);
    std::erase_if(compact, IsBase64Space);
    return Base64DecodeCanonical(compact);
}

// Takes one sequence at a time. The lead byte fixes the length and the range of the second byte,
// which is enough to exclude overlong forms, surrogates and values that are too large; later bytes
// need only be continuations.
bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c == 0xE0) {
            len = 3;
            lo = 0xA0; // no overlong 3-byte forms
        } else if (c >= 0xE1 && c <= 0xEC) {
            len = 3;
        } else if (c == 0xED) {
            len = 3;
            hi = 0x9F; // no surrogates
        } else if (c >= 0xEE && c <= 0xEF) {
            len = 3;
        } else if (c == 0xF0) {
            len = 4;
            lo = 0x90; // no overlong 4-byte forms
        } else if (c >= 0xF1 && c <= 0xF3) {
            len = 4;
        } else if (c == 0xF4) {
            len = 4;
            hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false; // continuation byte, 0xC0/0xC1 (overlong) or 0xF5..0xFF
        }
        // Must come before the reads below, so that a sequence cut off by the end of the text is
        // refused without reading past it. The subtraction cannot wrap, since i < n.
        if (n - i < len)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += len;
    }
    return true;
}

} // namespace Engine::Crypto
