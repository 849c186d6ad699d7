// A file of one JSON value a line, as the SDK stand-ins record their calls.
#pragma once

#include "Engine/Base/Json.h"

#include <filesystem>
#include <vector>

namespace Testing {

// Every line of the file parsed; none when the file is missing.
std::vector<Engine::Json> ReadJsonLines(const std::filesystem::path& file);

} // namespace Testing
