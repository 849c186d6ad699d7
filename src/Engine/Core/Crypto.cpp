// Cryptographic primitives on OpenSSL 3 EVP (the low-level MD5/AES calls are deprecated in OpenSSL 3).
#include "Engine/Core/Crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace Engine::Crypto {

namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Runs AES-256-CBC with PKCS#7 padding in one direction. Inputs are processed in slices so that sizes
// above INT_MAX (EVP takes int lengths) work too.
std::optional<std::vector<uint8_t>> AesCbc(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                           std::span<const uint8_t> iv, bool encrypt) {
    if (key.size() != kAes256KeySize || iv.size() != kAesBlockSize)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    std::vector<uint8_t> out(input.size() + kAesBlockSize);
    size_t written = 0;
    constexpr size_t kSlice = size_t{1} << 30; // a multiple of the block size, well below INT_MAX
    for (size_t offset = 0; offset < input.size(); offset += kSlice) {
        const size_t n = std::min(kSlice, input.size() - offset);
        int outLen = 0;
        if (EVP_CipherUpdate(ctx.get(), out.data() + written, &outLen, input.data() + offset,
                             static_cast<int>(n)) != 1)
            return std::nullopt;
        written += static_cast<size_t>(outLen);
    }
    int finalLen = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalLen) != 1)
        return std::nullopt; // bad padding on decryption
    written += static_cast<size_t>(finalLen);
    out.resize(written);
    return out;
}

// Checks arguments and converts between bytes and text, leaving digests and ciphers to the Backend
// functions. Refused arguments and backend failures come back as an empty result or nullopt.
// Encoding indexes this alphabet directly, while decoding uses a reverse table built from it at
// compile time, so the two cannot drift apart.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value 0..63 of a Base64 alphabet character, or -1.
constexpr std::array<int8_t, 256> MakeBase64Values() {
    std::array<int8_t, 256> values{};
    for (auto& v : values)
        v = -1;
    // Stops at 64 so that the literal's terminating null keeps the value -1.
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kBase64Values = MakeBase64Values();

int Base64Value(char c) {
    // The cast keeps bytes above 0x7F from becoming negative indexes where char is signed.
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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    // EVP_Digest takes a size_t length, so any input size works in one call.
    if (EVP_Digest(data.data(), data.size(), digest, &digestLen, EVP_md5(), nullptr) != 1)
        return {};
    return HexLower({digest, digestLen});
}

std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                                    size_t length) {
    if (iterations < 1 || length == 0 || length > static_cast<size_t>(INT_MAX) ||
        password.size() > static_cast<size_t>(INT_MAX) || salt.size() > static_cast<size_t>(INT_MAX))
        return {};
    static const unsigned char kEmpty[1] = {0};
    const char* pass = password.empty() ? reinterpret_cast<const char*>(kEmpty) : password.data();
    const unsigned char* saltData = salt.empty() ? kEmpty : salt.data();
    std::vector<uint8_t> out(length);
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1)
        return {};
    return out;
}

std::optional<std::vector<uint8_t>>
Aes256CbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    return AesCbc(plain, key, iv, true);
}

std::optional<std::vector<uint8_t>>
Aes256CbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key, std::span<const uint8_t> iv) {
    if (cipher.empty() || cipher.size() % kAesBlockSize != 0)
        return std::nullopt;
    return AesCbc(cipher, key, iv, false);
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string text;
    text.resize((bytes.size() + 2) / 3 * 4);
    // EVP_EncodeBlock takes an int length: encode in slices of a multiple of 3 bytes.
    constexpr size_t kSlice = 3 * (size_t{1} << 28);
    size_t written = 0;
    std::vector<unsigned char> buffer;
    for (size_t offset = 0; offset < bytes.size(); offset += kSlice) {
        const size_t n = std::min(kSlice, bytes.size() - offset);
        buffer.resize((n + 2) / 3 * 4 + 1); // EVP_EncodeBlock writes a terminating NUL
        const int len = EVP_EncodeBlock(buffer.data(), bytes.data() + offset, static_cast<int>(n));
        std::copy_n(buffer.data(), len, text.data() + written);
        written += static_cast<size_t>(len);
    }
    text.resize(written);
    return text;
}

namespace {

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }


std::optional<std::vector<uint8_t>> Base64DecodeCanonical(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return std::vector<uint8_t>{};
    // EVP_DecodeBlock skips surrounding whitespace and treats '=' loosely, so validate strictly first.
    size_t padding = 0;
    if (text.back() == '=')
        padding = (text[text.size() - 2] == '=') ? 2 : 1;
    const size_t dataChars = text.size() - padding;
    for (size_t i = 0; i < dataChars; ++i)
        if (Base64Value(text[i]) < 0)
            return std::nullopt;
    // Canonical form: the bits that the padding leaves unused must be zero.
    if (padding == 2 && (Base64Value(text[dataChars - 1]) & 0x0F) != 0)
        return std::nullopt;
    if (padding == 1 && (Base64Value(text[dataChars - 1]) & 0x03) != 0)
        return std::nullopt;

    std::vector<uint8_t> out(text.size() / 4 * 3);
    constexpr size_t kSlice = 4 * (size_t{1} << 28); // whole quads, below INT_MAX
    size_t written = 0;
    for (size_t offset = 0; offset < text.size(); offset += kSlice) {
        const size_t n = std::min(kSlice, text.size() - offset);
        const int len = EVP_DecodeBlock(out.data() + written,
                                        reinterpret_cast<const unsigned char*>(text.data()) + offset,
                                        static_cast<int>(n));
        if (len < 0 || static_cast<size_t>(len) != n / 4 * 3)
            return std::nullopt;
        written += static_cast<size_t>(len);
    }
    // EVP_DecodeBlock counts the padding as zero bytes: drop them.
    out.resize(written - padding);
    return out;
}

} // namespace

// Whitespace is dropped first: Android's default encoder breaks its lines every 76 characters.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    // Text without whitespace is decoded directly, which spares the copy below.
    if (std::none_of(text.begin(), text.end(), IsBase64Space))
        return Base64DecodeCanonical(text);
    std::string compact(text);
    std::erase_if(compact, IsBase64Space);
    return Base64DecodeCanonical(compact);
}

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
        // Has to come before the reads at i + 1 and beyond, so that a sequence cut off by the end
        // of the text is rejected without reading past it.
        if (n - i < len)
            return false;
        // Only the second byte can have a narrowed range. E0 80 80 fails here because 0x80 is
        // below 0xA0, although it is an ordinary continuation byte elsewhere.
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
