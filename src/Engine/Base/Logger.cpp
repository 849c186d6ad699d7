// The engine's logger and its sinks.
#include "Engine/Base/Logger.h"

#include <algorithm>
#include <cstdio>

namespace Engine {

namespace {
// Ranks log lines by severity and hands those that pass the filter to a list of sinks, which print
// them, append them to a file or keep them in memory. Logger::Write tests the switch and the
// filter under the logger's mutex, then calls the sinks with that mutex released. Severity
// supplies the ranking because the enum declares its types in a different order. FormatLine builds
// the text for the console and file sinks, while the in-memory sinks store the entry itself, each
// under its own mutex.
int Severity(LogType type) {
    switch (type) {
    case LogType::Log:
        return 0;
    case LogType::Warning:
        return 1;
    case LogType::Assert:
        return 2;
    case LogType::Error:
        return 3;
    case LogType::Exception:
        return 4;
    }
    // Reached only by a value outside the enumerators, which then ranks as a plain Log.
    return 0;
}

// An Error "Missing" with context "Door" becomes "[Error] Missing (Door)"; an empty context leaves
// out the brackets.
std::string FormatLine(const LogEntry& entry) {
    std::string line = "[";
    line += LogTypeName(entry.type);
    line += "] ";
    line += entry.message;
    if (!entry.context.empty()) {
        line += " (";
        line += entry.context;
        line += ")";
    }
    return line;
}
} // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
    case LogType::Error:
        return "Error";
    case LogType::Assert:
        return "Assert";
    case LogType::Warning:
        return "Warning";
    case LogType::Log:
        return "Log";
    case LogType::Exception:
        return "Exception";
    }
    return "Log";
}

Logger& Logger::Instance() {
    static Logger logger;
    return logger;
}

Logger::Logger() {
    m_Sinks.push_back(std::make_shared<ConsoleLogSink>());
}

void Logger::Write(LogType type, std::string_view message, std::string_view context) {
    std::vector<std::shared_ptr<ILogSink>> sinks;
    {
        std::lock_guard lock(m_Mutex);
        // With the filter at Warning (1), an Assert (2) passes and a Log (0) is dropped.
        if (!m_Enabled || Severity(type) < Severity(m_Filter))
            return;
        // The copied pointers keep each sink alive if another thread removes it meanwhile, so a
        // removed sink may still get this line. Writing after the unlock also lets a sink call the
        // logger without locking the non-recursive mutex twice.
        sinks = m_Sinks;
    }
    LogEntry entry{type, std::string(message), std::string(context)};
    for (auto& sink : sinks)
        sink->Write(entry);
}

void Logger::SetFilter(LogType filter) {
    std::lock_guard lock(m_Mutex);
    m_Filter = filter;
}

LogType Logger::Filter() const {
    std::lock_guard lock(m_Mutex);
    return m_Filter;
}

bool Logger::Passes(LogType type) const {
    std::lock_guard lock(m_Mutex);
    return m_Enabled && Severity(type) >= Severity(m_Filter);
}

void Logger::SetEnabled(bool enabled) {
    std::lock_guard lock(m_Mutex);
    m_Enabled = enabled;
}

bool Logger::IsEnabled() const {
    std::lock_guard lock(m_Mutex);
    return m_Enabled;
}

void Logger::AddSink(std::shared_ptr<ILogSink> sink) {
    std::lock_guard lock(m_Mutex);
    m_Sinks.push_back(std::move(sink));
}

void Logger::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    std::lock_guard lock(m_Mutex);
    // Removes every entry holding this pointer, so a sink added twice goes completely; an unknown
    // one changes nothing.
    std::erase(m_Sinks, sink);
}

// Drops added sinks too; without the console, lines still pass the filter but reach no sink.
void Logger::Reset(bool withConsole) {
    std::lock_guard lock(m_Mutex);
    m_Filter = LogType::Log;
    m_Enabled = true;
    m_Sinks.clear();
    if (withConsole)
        m_Sinks.push_back(std::make_shared<ConsoleLogSink>());
}

void ConsoleLogSink::Write(const LogEntry& entry) {
    std::fprintf(stderr, "%s\n", FormatLine(entry).c_str());
}

// Append mode keeps earlier lines. If opening fails, m_File is null and Write drops its lines.
FileLogSink::FileLogSink(const std::string& path) : m_File(std::fopen(path.c_str(), "a")) {}

FileLogSink::~FileLogSink() {
    if (m_File)
        std::fclose(m_File);
}

void FileLogSink::Write(const LogEntry& entry) {
    if (!m_File)
        return;
    std::fprintf(m_File, "%s\n", FormatLine(entry).c_str());
    // Flushing each line hands it to the system at once, so it survives a crash of the process.
    std::fflush(m_File);
}

void RingBufferLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back(entry);
    // Trimming follows the push, so a capacity of 0 keeps nothing.
    while (m_Lines.size() > m_Capacity)
        m_Lines.pop_front();
}

std::vector<LogEntry> RingBufferLogSink::Lines() const {
    std::lock_guard lock(m_Mutex);
    return {m_Lines.begin(), m_Lines.end()};
}

void RingBufferLogSink::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Lines.clear();
}

void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(m_Mutex);
    m_Entries.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(m_Mutex);
    return m_Entries;
}

int CaptureLogSink::Count(std::string_view message) const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                          [&](const LogEntry& e) { return e.message == message; }));
}

int CaptureLogSink::Count(LogType type, std::string_view message) const {
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) {
        return e.type == type && e.message == message;
    }));
}

// Case-sensitive search of the messages only, not the contexts.
bool CaptureLogSink::Contains(std::string_view fragment) const {
    std::lock_guard lock(m_Mutex);
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Entries.clear();
}

} // namespace Engine
