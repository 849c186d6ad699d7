// Reading configuration files: the text, or a JSON record, with errors that name the file and the field.
#pragma once

#include "Engine/Base/Json.h"
#include "Engine/Base/Settings.h"

#include <filesystem>
#include <string>

namespace Engine {

class ConfigFile {
public:
    // Configuration is a few kilobytes; a larger file is a mistake.
    static constexpr size_t MAX_BYTES = size_t{16} << 20;

    // The whole file, a regular one of at most MAX_BYTES; throws SettingsError "<file>: <why not>" ("does
    // not exist", "is a pipe, not a regular file", "cannot be read: Permission denied").
    static std::string ReadText(const std::filesystem::path& file);

    // The file as a JSON record (members missing from it keep their defaults); throws SettingsError naming
    // the file and the field when it cannot be read, is not JSON or a field has the wrong type.
    template <class T> static T LoadRecord(const std::filesystem::path& file) {
        std::string error;
        auto record = FromJsonText<T>(ReadText(file), &error);
        if (!record)
            throw SettingsError(file.string() + ": field " + error);
        return std::move(*record);
    }
};

} // namespace Engine
