// The two-number logging shortcut.
#include "Utils/LogHelper.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/NumberChars.h"

#include <string>

namespace Tavo {

// Writes three separate log entries in order, the label first and then each number; the vector
// overload passes its two components through here.
void LogHelper::Log(float x, float y, std::string_view label) {
    Engine::Log(label);
    Engine::Log("x: " + Engine::ShortestChars(x));
    Engine::Log("y: " + Engine::ShortestChars(y));
}

void LogHelper::Log(const glm::vec2& v, std::string_view label) {
    Log(v.x, v.y, label);
}

} // namespace Tavo
