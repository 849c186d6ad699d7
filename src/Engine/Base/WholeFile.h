// Whole files from outside and to outside: read only when they are regular files (a folder, pipe or device
// is refused by name, without blocking on it) and no larger than a cap; written through a temporary file
// beside the target that replaces it only once it is complete.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

// A file could not be read or written; what() says why, without the file's name ("is a folder", "is
// larger than 1024 bytes", "No space left on device").
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WholeFile {
public:
    // The file's bytes. Refused when it is missing, is not a regular file (checked before it is opened,
    // and again on the open file, which is opened without waiting for a writer), or holds more than
    // `maxBytes`. Files that report no size (in /proc) are read to their end within the cap.
    static std::string Read(const std::filesystem::path& file, size_t maxBytes);

    // Writes `bytes` to a temporary file in the target's folder, flushes it to the disk and renames it
    // over `file`, so the old file stays whole until the new one is complete. A device or pipe (such as
    // /dev/null or /dev/full) is written into instead, never replaced; a link's file is replaced, not
    // the link.
    static void Write(const std::filesystem::path& file, std::string_view bytes);

    // "a folder", "a pipe", "a device", "a socket" or "not a regular file" for a file's mode bits.
    static std::string KindOf(unsigned mode);
};

} // namespace Engine
