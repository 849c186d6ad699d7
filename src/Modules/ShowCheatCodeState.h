// What the developer panel shows: nothing, the password prompt or the entry list.
#pragma once

#include <cstdint>

namespace TavoModules {

enum class ShowCheatCodeState : std::int32_t { Hide = 0, ShowPasswordInput = 1, ShowCheatCode = 2 };

} // namespace TavoModules
