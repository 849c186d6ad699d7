// Fuzz target: strict Base64 decoding. Whatever decodes must re-encode to exactly the input without its
// spaces, tabs and line breaks (the decoder accepts canonical Base64 only), and decoding must never crash.
#include "Engine/Base/Crypto.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto decoded = Engine::Crypto::Base64Decode(input);
    if (!decoded)
        return 0;
    std::string text(input);
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    size = text.size();
    if (decoded->size() !=
        size / 4 * 3 - (size > 0 && text.back() == '=') - (size > 1 && text[size - 2] == '='))
        __builtin_trap();
    if (Engine::Crypto::Base64Encode(*decoded) != text)
        __builtin_trap();
    return 0;
}
