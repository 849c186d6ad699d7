// The template of an enumeration.
#pragma once

namespace Tavo {

enum class EmptyEnum { ENUM_1 = 0, ENUM_2 = 1 };

} // namespace Tavo
