// Appends what a stand-in SDK would report to its vendor as JSON lines in a file of the data folder.
#pragma once

#include "Engine/Core/Json.h"

#include <filesystem>
#include <mutex>
#include <string>

namespace Sdk {

// One file per SDK ("sdk-facebook.jsonl", ...). Thread-safe: SDK worker threads record too.
class SdkEventLog {
public:
    explicit SdkEventLog(std::string fileName);

    // The folder to write into. When none is set, the running engine's data folder is used.
    void SetFolder(std::filesystem::path folder);
    // The file lines go to, or an empty path when no folder is known.
    std::filesystem::path FilePath() const;

    // Writes `line` as one compact JSON line with a "time" member (UTC, ISO 8601) put first.
    // A file that cannot be written is reported once as a warning; recording never throws.
    void Append(const Engine::Json& line);

private:
    std::filesystem::path FilePathLocked() const;

    mutable std::mutex m_Mutex;
    std::string m_FileName;
    std::filesystem::path m_Folder;
    bool m_Warned = false;
};

} // namespace Sdk
