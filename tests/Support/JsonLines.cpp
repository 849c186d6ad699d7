// Reads a file of JSON lines.
#include "Support/JsonLines.h"

#include <fstream>
#include <string>

namespace Testing {

std::vector<Engine::Json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<Engine::Json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);)
        lines.push_back(Engine::Json::parse(text));
    return lines;
}

} // namespace Testing
