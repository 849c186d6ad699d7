// The desktop has no vibration: requests are counted and go no further.
#include "Engine/Host/Haptics.h"

namespace Engine {

void Haptics::PlatformVibrate(int) {}

} // namespace Engine
