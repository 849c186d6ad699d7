// The folder a level's files come from. Every file a level reads (the model named by levels.json; the
// buffers, images, material libraries and textures a model names) is resolved here, so none is read from
// outside the folder: no "..", no absolute path, no URI scheme, no link leading out. Subfolders are fine.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace App {

class LevelFolder {
public:
    // Level files larger than this are refused before they are read (the shipped models are a few MB).
    static constexpr size_t MAX_FILE_BYTES = size_t{128} << 20;

    explicit LevelFolder(const std::filesystem::path& folder);

    // The file `name` (relative to the folder, '/' between folders) names. Throws ModelError
    // "<what> \"<name>\" is refused: <rule>" when it would read outside the folder; whether the file exists
    // is left to the reader.
    std::filesystem::path Resolve(std::string_view name, std::string_view what) const;
    // The bytes of `name` (resolved as above): a regular file of at most MAX_FILE_BYTES, else ModelError
    // "<what> \"<name>\" <reason>".
    std::string Read(std::string_view name, std::string_view what) const;

    const std::filesystem::path& Path() const { return m_Folder; }

    // `text` in double quotes, with quotes, backslashes and control characters escaped (\n, \x1b), for
    // messages that show names read from files.
    static std::string Quoted(std::string_view text);
    static bool HasControlCharacter(std::string_view text);

private:
    std::filesystem::path m_Folder; // as given, for messages and reading
    std::filesystem::path m_Real;   // with links followed, to tell where a file really is
};

} // namespace App
