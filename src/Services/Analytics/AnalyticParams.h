// The parameter map of an analytics event: text keys to integers or texts, in insertion order.
#pragma once

#include "Engine/Base/Json.h"

#include <memory>

namespace Tavo {

// A JSON object keeps its keys in insertion order and holds integers and texts alike.
using AnalyticParams = Engine::Json;
// Events hold their map by reference: the caller, the hub and every sink share one map object, and
// a change made to it before a held event is sent is what gets sent. Null means "no parameters".
using AnalyticParamsRef = std::shared_ptr<AnalyticParams>;

inline AnalyticParamsRef MakeAnalyticParams() {
    return std::make_shared<AnalyticParams>(AnalyticParams::object());
}

} // namespace Tavo
