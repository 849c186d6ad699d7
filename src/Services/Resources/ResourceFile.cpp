// Resource file reading.
#include "Services/Resources/ResourceFile.h"

#include "Engine/Base/AssetPaths.h"

#include <fstream>
#include <iterator>

namespace Tavo {

// Locates the resource folder and reads whole files into memory. A file that cannot be opened or
// read comes back as an empty optional, which leaves the warning to the caller.
std::filesystem::path ResourceFile::DefaultRoot() {
    return Engine::AssetPaths::FindAssetsDir() / "resources";
}

std::optional<std::vector<std::uint8_t>> ResourceFile::ReadBytes(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error_code overload a missing or inaccessible path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace Tavo
