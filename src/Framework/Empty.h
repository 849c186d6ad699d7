// The template of a data record.
#pragma once

#include "Engine/Base/Json.h"

namespace Tavo {

struct Empty {
    int emptyData = 0;
};
SPOTLESS_JSON_RECORD(Empty, emptyData)

} // namespace Tavo
