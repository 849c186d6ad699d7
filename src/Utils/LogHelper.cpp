// The two-number logging shortcut.
#include "Utils/LogHelper.h"

#include "Engine/Core/Logger.h"

#include <charconv>
#include <string>

namespace Tavo {

namespace {
// The shortest decimal text that reads back as the same float ("1.5", "3", "-0.25").
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
} // namespace

void LogHelper::Log(float x, float y, std::string_view label) {
    Engine::Log(label);
    Engine::Log("x: " + FloatText(x));
    Engine::Log("y: " + FloatText(y));
}

void LogHelper::Log(const glm::vec2& v, std::string_view label) {
    Log(v.x, v.y, label);
}

} // namespace Tavo
