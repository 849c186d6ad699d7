// The page's vibration call, where the browser offers it (phones; not desktop browsers or headless ones).
#include "Engine/Host/Haptics.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, BrowserVibrate, (int milliseconds), {
    if (typeof navigator !== "undefined" && typeof navigator.vibrate === "function")
        navigator.vibrate(milliseconds);
});
// clang-format on

namespace Engine {

void Haptics::PlatformVibrate(int milliseconds) {
    BrowserVibrate(milliseconds);
}

} // namespace Engine
