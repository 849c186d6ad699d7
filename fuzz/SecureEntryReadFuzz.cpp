// Fuzz target: reading a protected entry whose stored text is arbitrary. The first byte picks how the
// rest is used: as the stored text itself, or as a plain payload encrypted with the store's key (so
// the checks after decryption are reached too). Reading must never crash; whatever reads back must
// be exactly what writing that value stores (but for Base64 line breaks and spaces, which reading
// skips); HasKey must agree with the read.
#include "Services/Storage/EncryptedPrefsUtil.h"
#include "Services/Storage/SecurityPlayerPrefs.h"

#include "Engine/Base/Crypto.h"
#include "Engine/Base/Logger.h"
#include "Engine/Storage/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Fixed fuzzing secrets (not the game's); the seed corpus was made with these.
Tavo::SecureStoreSecrets FuzzSecrets() {
    Tavo::SecureStoreSecrets secrets;
    secrets.salt = {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78};
    secrets.keyPassPhrase = "00112233445566778899aabbccddeeff";
    secrets.keyNamePassPhrase = "fedcba98765432100123456789abcdef";
    return secrets;
}

struct Fixture {
    Fixture() {
        Engine::Logger::Instance().SetEnabled(false);
        dir = std::filesystem::temp_directory_path() / ("spotless-fuzz-secure-" + std::to_string(::getpid()));
        prefs = Engine::Preferences::Open(dir);
        if (!prefs)
            __builtin_trap();
        scheme = std::make_unique<Tavo::SecurityPlayerPrefs>(FuzzSecrets(), *prefs);
        util = std::make_unique<Tavo::EncryptedPrefsUtil>(FuzzSecrets(), *prefs);
        const auto derived =
            Engine::Crypto::Pbkdf2HmacSha1(FuzzSecrets().keyPassPhrase, FuzzSecrets().salt, 1000, 48);
        key.assign(derived.begin(), derived.begin() + 32);
        iv.assign(derived.begin() + 32, derived.end());
    }
    ~Fixture() {
        util.reset();
        scheme.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine::Preferences> prefs;
    std::unique_ptr<Tavo::SecurityPlayerPrefs> scheme;
    std::unique_ptr<Tavo::EncryptedPrefsUtil> util;
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string stored;
    if (data[0] % 2 == 0) {
        stored = std::string(rest);
    } else {
        auto cipher =
            Engine::Crypto::Aes256CbcEncrypt(Engine::Crypto::AsBytes(rest), fixture.key, fixture.iv);
        stored = Engine::Crypto::Base64Encode(*cipher);
    }

    Tavo::SecurityPlayerPrefs& scheme = *fixture.scheme;
    fixture.prefs->SetString(scheme.StoredKeyName("entry"), stored);
    const std::optional<std::string> value = scheme.ReadString("entry");
    if (value) {
        // Reading skips the line breaks and spaces of a wrapped Base64 text; writing never adds them.
        std::string written = stored;
        std::erase_if(written, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        if (!Engine::Crypto::IsValidUtf8(*value) || scheme.EncryptValue(*value) != written)
            __builtin_trap();
    }
    if (scheme.HasKey("entry") != (value && !value->empty()))
        __builtin_trap();
    (void)scheme.GetString("entry", "d");
    (void)scheme.GetInt("entry", 0);
    (void)scheme.GetLong("entry", 0);
    (void)scheme.GetFloat("entry", 0.0f);

    // The development-mode utility reads the same kind of hostile text.
    fixture.prefs->SetString(Tavo::EncryptedPrefsUtil::StoredKeyName("entry"), stored);
    (void)fixture.util->HasEncryptedKey("entry");
    (void)fixture.util->GetEncryptedString("entry", "d");
    (void)fixture.util->GetEncryptedInt("entry", 0);
    (void)fixture.util->GetEncryptedFloat("entry", 0.0f);
    return 0;
}
