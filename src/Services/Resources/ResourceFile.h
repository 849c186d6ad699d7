// Reads a resource file's bytes for the texture loaders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Tavo {

class ResourceFile {
public:
    // The folder resources are looked up in: "resources" in the asset folder.
    static std::filesystem::path DefaultRoot();
    // The whole file, or nothing when it is not a readable regular file.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file);
};

} // namespace Tavo
