// JSON-lines recording of vendor calls.
#include "Sdk/SdkEventLog.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace Sdk {

namespace {

// On the running engine's clock (a headless run's virtual one, so its records repeat with its clock's
// start), else the system's.
std::string UtcNowText() {
    const Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    const auto now = runtime != nullptr ? runtime->Clock().WallNow() : std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return buffer;
}

} // namespace

SdkEventLog::SdkEventLog(std::string fileName, std::uintmax_t maxFileBytes)
    : m_FileName(std::move(fileName)), m_MaxFileBytes(maxFileBytes) {}

void SdkEventLog::SetFolder(std::filesystem::path folder) {
    std::lock_guard lock(m_Mutex);
    m_Folder = std::move(folder);
    // A new folder gets its own warning if it cannot be written either.
    m_Warned = false;
}

std::filesystem::path SdkEventLog::FilePath() const {
    std::lock_guard lock(m_Mutex);
    return FilePathLocked();
}

// The caller must hold m_Mutex. It is not recursive, so Append has to use this and not FilePath,
// which would lock it again.
std::filesystem::path SdkEventLog::FilePathLocked() const {
    if (!m_Folder.empty())
        return m_Folder / m_FileName;
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent(); runtime && !runtime->DataDir().empty())
        return runtime->DataDir() / m_FileName;
    return {};
}

// An object's members are copied in after the stamp, and a "time" member among them replaces it;
// any other JSON value is stored under "value".
void SdkEventLog::Append(const Engine::Json& line) {
    Engine::Json record = Engine::Json::object();
    record["time"] = UtcNowText();
    if (line.is_object())
        for (auto it = line.begin(); it != line.end(); ++it)
            record[it.key()] = it.value();
    else
        record["value"] = line;
    // Texts from callers may hold invalid UTF-8; replace it rather than lose the line.
    const std::string text = record.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);

    // The text is built before locking. Choosing the path, rotating and writing share one lock, so
    // no other thread's line can slip in between the size check and the write.
    std::lock_guard lock(m_Mutex);
    const std::filesystem::path path = FilePathLocked();
    bool written = false;
    if (!path.empty()) {
        // Must run before the stream opens, or the line would follow the renamed file. The extra
        // byte is the newline.
        RotateIfFull(path, text.size() + 1);
        std::ofstream out(path, std::ios::app | std::ios::binary);
        out << text << '\n';
        // Pushes the buffered bytes out now, so a failed write shows in the stream state read
        // next.
        out.flush();
        written = static_cast<bool>(out);
    }
    if (!written && !m_Warned) {
        m_Warned = true;
        Engine::LogWarning("SDK stand-in cannot record to " + (path.empty() ? m_FileName : path.string()));
    }
}

void SdkEventLog::RotateIfFull(const std::filesystem::path& path, std::uintmax_t bytes) const {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A missing file sets `ec` and needs no move. An empty file is never moved, so a line longer
    // than the cap is still written. With a cap of 100 and 90 bytes present, 10 more stay and 11
    // rotate.
    if (ec || size == 0 || size + bytes <= m_MaxFileBytes)
        return;
    std::filesystem::rename(path, path.string() + ".1", ec); // replaces the older file
}

} // namespace Sdk
