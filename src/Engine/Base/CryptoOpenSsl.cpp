// The cryptographic primitives on OpenSSL 3 EVP (the low-level MD5/AES calls are deprecated in OpenSSL 3).
#include "Engine/Base/CryptoBackend.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace Engine::Crypto::Backend {

namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

} // namespace

bool Md5(std::string_view data, std::array<uint8_t, kMd5Size>& digest) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLen = 0;
    // EVP_Digest takes a size_t length, so any input size works in one call.
    if (EVP_Digest(data.data(), data.size(), out, &outLen, EVP_md5(), nullptr) != 1 || outLen != kMd5Size)
        return false;
    std::copy_n(out, kMd5Size, digest.begin());
    return true;
}

bool Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                    std::span<uint8_t> out) {
    static const unsigned char kEmpty[1] = {0};
    const char* pass = password.empty() ? reinterpret_cast<const char*>(kEmpty) : password.data();
    const unsigned char* saltData = salt.empty() ? kEmpty : salt.data();
    return PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                             iterations, EVP_sha1(), static_cast<int>(out.size()), out.data()) == 1;
}

// Inputs are processed in slices so that sizes above INT_MAX (EVP takes int lengths) work too.
std::optional<std::vector<uint8_t>> AesCbc(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                           std::span<const uint8_t> iv, bool encrypt) {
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

} // namespace Engine::Crypto::Backend
