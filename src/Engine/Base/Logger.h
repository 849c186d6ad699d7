// The engine's logger: five message types, a type filter, an on/off switch and pluggable sinks.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

std::string_view LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string message;
    std::string context; // name of the object the line is about, or empty
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Process-wide logger. Thread-safe: SDK callbacks and worker threads may log.
class Logger {
public:
    static Logger& Instance();

    void Write(LogType type, std::string_view message, std::string_view context = {});

    // Lines of `filter` and every more severe type pass (Log < Warning < Assert < Error < Exception).
    void SetFilter(LogType filter);
    LogType Filter() const;
    bool Passes(LogType type) const;
    // The master switch; when off nothing is written.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    void AddSink(std::shared_ptr<ILogSink> sink);
    void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    // Back to the start-up state: every type passes, enabled, only the console sink. For tests and hosts.
    void Reset(bool withConsole = true);

private:
    Logger();
    mutable std::mutex m_Mutex;
    LogType m_Filter = LogType::Log;
    bool m_Enabled = true;
    std::vector<std::shared_ptr<ILogSink>> m_Sinks;
};

// Shorthands for the common calls.
inline void Log(std::string_view message, std::string_view context = {}) {
    Logger::Instance().Write(LogType::Log, message, context);
}
inline void LogWarning(std::string_view message, std::string_view context = {}) {
    Logger::Instance().Write(LogType::Warning, message, context);
}
inline void LogError(std::string_view message, std::string_view context = {}) {
    Logger::Instance().Write(LogType::Error, message, context);
}
inline void LogAssert(std::string_view message, std::string_view context = {}) {
    Logger::Instance().Write(LogType::Assert, message, context);
}
inline void LogException(std::string_view message, std::string_view context = {}) {
    Logger::Instance().Write(LogType::Exception, message, context);
}

// Writes "[type] message" lines to standard error.
class ConsoleLogSink : public ILogSink {
public:
    void Write(const LogEntry& entry) override;
};

// Appends lines to a file (the log file in the data folder).
class FileLogSink : public ILogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    void Write(const LogEntry& entry) override;
    bool IsOpen() const { return m_File != nullptr; }

private:
    std::FILE* m_File = nullptr;
};

// Keeps the last `capacity` lines for the in-game log viewer.
class RingBufferLogSink : public ILogSink {
public:
    explicit RingBufferLogSink(std::size_t capacity = 500) : m_Capacity(capacity) {}
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Lines() const;
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::size_t m_Capacity;
    std::deque<LogEntry> m_Lines;
};

// Records every line; tests install one and look at what was logged.
class CaptureLogSink : public ILogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    // Number of lines whose message equals `message` exactly (any type when `type` is null).
    int Count(std::string_view message) const;
    int Count(LogType type, std::string_view message) const;
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::vector<LogEntry> m_Entries;
};

} // namespace Engine
