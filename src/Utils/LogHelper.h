// A logging shortcut for a pair of numbers: the label, then "x: ..." and "y: ...".
#pragma once

#include <glm/vec2.hpp>

#include <string_view>

namespace Tavo {

class LogHelper {
public:
    LogHelper() = delete;
    static void Log(float x, float y, std::string_view label);
    static void Log(const glm::vec2& v, std::string_view label);
};

} // namespace Tavo
