// Reading configuration files.
#include "Engine/Base/ConfigFile.h"

#include <fstream>
#include <sstream>

namespace Engine {

std::string ConfigFile::ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SettingsError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace Engine
