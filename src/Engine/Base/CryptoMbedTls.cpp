// The cryptographic primitives on Mbed TLS's libmbedcrypto (2.28): the message-digest, PKCS#5 and
// cipher layers.
#include "Engine/Base/CryptoBackend.h"

#include <mbedtls/aes.h>
#include <mbedtls/cipher.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>

#include <mutex>

namespace Engine::Crypto::Backend {

namespace {

// A library context, initialised and freed with it.
template <class Context, void (*Init)(Context*), void (*Free)(Context*)> class Scoped {
public:
    Scoped() { Init(&m_Context); }
    ~Scoped() { Free(&m_Context); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    Context* get() { return &m_Context; }

private:
    Context m_Context;
};
using MdContext = Scoped<mbedtls_md_context_t, mbedtls_md_init, mbedtls_md_free>;
using CipherContext = Scoped<mbedtls_cipher_context_t, mbedtls_cipher_init, mbedtls_cipher_free>;
using AesContext = Scoped<mbedtls_aes_context, mbedtls_aes_init, mbedtls_aes_free>;

// The AES tables are built on the first key set-up, behind an unguarded flag: two threads setting up
// their first keys at once would race on them. One set-up under call_once builds them before any other.
void BuildAesTablesOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        AesContext aes;
        const unsigned char key[kAes256KeySize] = {};
        mbedtls_aes_setkey_enc(aes.get(), key, 8 * kAes256KeySize);
    });
}

// Mbed TLS may be handed null for an empty input; a one-byte buffer stands in for it.
const unsigned char* NonNull(const void* data) {
    static const unsigned char kEmpty[1] = {0};
    return data ? static_cast<const unsigned char*>(data) : kEmpty;
}

} // namespace

bool Md5(std::string_view data, std::array<uint8_t, kMd5Size>& digest) {
    const mbedtls_md_info_t* md5 = mbedtls_md_info_from_type(MBEDTLS_MD_MD5);
    return md5 && mbedtls_md(md5, NonNull(data.data()), data.size(), digest.data()) == 0;
}

bool Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt, int iterations,
                    std::span<uint8_t> out) {
    const mbedtls_md_info_t* sha1 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA1);
    MdContext hmac;
    if (!sha1 || mbedtls_md_setup(hmac.get(), sha1, 1) != 0)
        return false;
    return mbedtls_pkcs5_pbkdf2_hmac(hmac.get(), NonNull(password.data()), password.size(),
                                     NonNull(salt.data()), salt.size(), static_cast<unsigned int>(iterations),
                                     static_cast<uint32_t>(out.size()), out.data()) == 0;
}

std::optional<std::vector<uint8_t>> AesCbc(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                           std::span<const uint8_t> iv, bool encrypt) {
    BuildAesTablesOnce();
    const mbedtls_cipher_info_t* aes = mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CBC);
    CipherContext ctx;
    if (!aes || mbedtls_cipher_setup(ctx.get(), aes) != 0 ||
        mbedtls_cipher_setkey(ctx.get(), key.data(), static_cast<int>(8 * key.size()),
                              encrypt ? MBEDTLS_ENCRYPT : MBEDTLS_DECRYPT) != 0 ||
        mbedtls_cipher_set_padding_mode(ctx.get(), MBEDTLS_PADDING_PKCS7) != 0 ||
        mbedtls_cipher_set_iv(ctx.get(), iv.data(), iv.size()) != 0 || mbedtls_cipher_reset(ctx.get()) != 0)
        return std::nullopt;

    // The update may hold back one block (the one carrying the padding) until the finish.
    std::vector<uint8_t> out(input.size() + kAesBlockSize);
    size_t written = 0;
    if (!input.empty() &&
        mbedtls_cipher_update(ctx.get(), input.data(), input.size(), out.data(), &written) != 0)
        return std::nullopt;
    size_t finalLen = 0;
    if (mbedtls_cipher_finish(ctx.get(), out.data() + written, &finalLen) != 0)
        return std::nullopt; // bad padding on decryption
    out.resize(written + finalLen);
    return out;
}

} // namespace Engine::Crypto::Backend
