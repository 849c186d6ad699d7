// Names the two key-value stores the services hub hands out: plain and protected.
#pragma once

namespace Tavo {

enum class DataType : int { Normal = 0, Secure = 1 };

} // namespace Tavo
