// Appends what a stand-in SDK would report to its vendor as JSON lines in a file of the data folder.
#pragma once

#include "Engine/Base/Json.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

namespace Sdk {

// One file per SDK ("sdk-facebook.jsonl", ...). Thread-safe: SDK worker threads record too.
// Bounded like a vendor SDK's local queue: a line that would take the file past its cap first moves
// the file to "<name>.1" (replacing the older one), so at most two files of about the cap are kept.
class SdkEventLog {
public:
    static constexpr std::uintmax_t DEFAULT_MAX_FILE_BYTES = 10 * 1024 * 1024;

    explicit SdkEventLog(std::string fileName, std::uintmax_t maxFileBytes = DEFAULT_MAX_FILE_BYTES);

    // The folder to write into. When none is set, the running engine's data folder is used.
    void SetFolder(std::filesystem::path folder);
    // The file lines go to, or an empty path when no folder is known.
    std::filesystem::path FilePath() const;

    // Writes `line` as one compact JSON line with a "time" member (UTC, ISO 8601, from the running engine's
    // clock: call it on the main thread while an engine runs) put first.
    // A file that cannot be written is reported once as a warning; recording never throws.
    void Append(const Engine::Json& line);

private:
    std::filesystem::path FilePathLocked() const;
    // Moves the file to "<name>.1" when `bytes` more would take it past the cap.
    void RotateIfFull(const std::filesystem::path& path, std::uintmax_t bytes) const;

    mutable std::mutex m_Mutex;
    std::string m_FileName;
    std::uintmax_t m_MaxFileBytes;
    std::filesystem::path m_Folder;
    bool m_Warned = false;
};

} // namespace Sdk
