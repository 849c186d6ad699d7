// Fuzz target: the player and service records as the stores hold them (JSON text). Reading never
// crashes; a record that reads back writes a text that reads back to the same record.
#include "Engine/Base/Json.h"
#include "FuzzInput.h"
#include "Services/ServiceData.h"
#include "Services/Storage/PlayerSecret.h"

#include <string>

namespace {

template <class T> void RoundTrip(std::string_view text) {
    const auto record = Engine::FromJsonText<T>(text);
    if (!record)
        return;
    const std::string written = Engine::ToJsonText(*record);
    const auto again = Engine::FromJsonText<T>(written);
    if (!again || Engine::ToJsonText(*again) != written)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzInput::Text(data, size);
    RoundTrip<Tavo::PlayerSecret>(text);
    RoundTrip<Tavo::ServiceData>(text);
    return 0;
}
