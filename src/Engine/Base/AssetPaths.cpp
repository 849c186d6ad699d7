// Asset and data folder lookup.
#include "Engine/Base/AssetPaths.h"

#include <cstdlib>
#include <system_error>

#ifndef SPOTLESS_SOURCE_ASSETS
// Resolves each folder by trying its sources in order and returning the first that applies; an
// environment override is returned as given, without checking that it exists.
#define SPOTLESS_SOURCE_ASSETS "assets"
#endif

namespace Engine {

std::filesystem::path AssetPaths::FindAssetsDir() {
    if (const char* dir = std::getenv("SPOTLESS_ASSETS_DIR"))
        return dir;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        // The error_code overload lets a missing folder fall through to the built-in path instead
        // of throwing.
        if (std::filesystem::is_directory(beside, ec))
            return beside;
    }
    return SPOTLESS_SOURCE_ASSETS;
}

std::filesystem::path AssetPaths::DefaultDataDir() {
    if (const char* dir = std::getenv("SPOTLESS_DATA_DIR"))
        return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "spotless";
    if (const char* home = std::getenv("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "spotless";
    return std::filesystem::temp_directory_path() / "spotless";
}

} // namespace Engine
