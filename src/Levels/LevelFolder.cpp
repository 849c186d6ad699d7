// Level file names checked by their text first (absolute, scheme, "..", control characters), then by
// where they really lead once links are followed.
#include "Levels/LevelFolder.h"

#include "Engine/Base/WholeFile.h"
#include "Levels/ModelData.h"

#include <cctype>
#include <fmt/format.h>

namespace App {

namespace {

// "file:", "http:", "C:" ...: a URI scheme or a drive letter before the first folder separator.
std::string_view SchemeOf(std::string_view name) {
    // A colon after the first separator belongs to a file name, not a scheme: "a/b:c" has its
    // slash at 1 and its colon at 3, so it yields nothing, while "C:x" yields "C:".
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0 || name.find_first_of("/\\") < colon)
        return {};
    if (!std::isalpha(static_cast<unsigned char>(name[0])))
        return {};
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return name.substr(0, colon + 1);
}

// Compares whole components between separators of either kind, so "a/..b" passes, while "a/../b"
// is refused even though it would end inside the folder.
bool ClimbsOut(std::string_view name) {
    size_t start = 0;
    // With no separator left, end is the name's size and start moves one past it, which ends the
    // loop. After a trailing separator start equals the size, where substr still works and gives
    // an empty component.
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// Goes component by component rather than by text prefix, so "/a/levels2/x" is not inside
// "/a/levels". Both paths must already have their links followed. The folder itself counts as
// inside.
bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty() && std::next(d) == folder.end())
            return true; // the folder's trailing separator
        if (f == file.end() || *f != *d)
            return false;
    }
    return true;
}

} // namespace

// A level list given as a bare file name has an empty parent path, which here becomes the current
// folder.
LevelFolder::LevelFolder(const std::filesystem::path& folder) : m_Folder(folder.empty() ? "." : folder) {
    std::error_code ec;
    m_Real = std::filesystem::weakly_canonical(std::filesystem::absolute(m_Folder, ec), ec);
}

bool LevelFolder::HasControlCharacter(std::string_view text) {
    // Where char is signed, UTF-8 bytes above 0x7f are negative, and without the cast they would
    // count as below 0x20.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

std::string LevelFolder::Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else if (c == '\r')
            quoted += "\\r";
        else if (u < 0x20 || u == 0x7f)
            quoted += fmt::format("\\x{:02x}", u);
        else
            quoted += c;
    }
    return quoted + "\"";
}

std::filesystem::path LevelFolder::Resolve(std::string_view name, std::string_view what) const {
    auto refuse = [&](const std::string& rule) {
        return ModelError(fmt::format("{} {} is refused: {}", what, Quoted(name), rule));
    };
    // Must come first, as the next checks read name[0].
    if (name.empty())
        throw refuse("it is empty");
    if (HasControlCharacter(name))
        throw refuse("it holds a control character");
    if (name[0] == '/' || name[0] == '\\')
        throw refuse("it is an absolute path; files are named relative to the level folder");
    // Two characters mean one letter and its colon, hence a drive; "http:" has five.
    if (const std::string_view scheme = SchemeOf(name); !scheme.empty())
        throw refuse(
            scheme.size() == 2
                ? "it is an absolute path with a drive letter"
                : fmt::format("it is a \"{}\" address; only files inside the level folder are read", scheme));
    if (ClimbsOut(name))
        throw refuse("\"..\" would leave the level folder");
    // Joining an absolute path would replace m_Folder, so the text checks have to run before this.
    const std::filesystem::path file = m_Folder / std::filesystem::path(name);
    std::error_code ec;
    const std::filesystem::path real =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec || !Inside(real, m_Real))
        throw refuse("it leads outside the level folder (through a link)");
    return file;
}

std::string LevelFolder::Read(std::string_view name, std::string_view what) const {
    // Outside the try, since a refusal is already a ModelError with the name in it.
    const std::filesystem::path file = Resolve(name, what);
    try {
        return Engine::WholeFile::Read(file, MAX_FILE_BYTES);
    } catch (const Engine::FileError& e) {
        throw ModelError(fmt::format("{} {} {}", what, Quoted(name), e.what()));
    }
}

} // namespace App
