// Reading configuration files.
#include "Engine/Base/ConfigFile.h"

#include "Engine/Base/WholeFile.h"

namespace Engine {

// Reads a whole file within the size cap, turning a FileError into a SettingsError prefixed with
// the path.
std::string ConfigFile::ReadText(const std::filesystem::path& file) {
    try {
        return WholeFile::Read(file, MAX_BYTES);
    } catch (const FileError& e) {
        throw SettingsError(file.string() + ": " + e.what());
    }
}

} // namespace Engine
