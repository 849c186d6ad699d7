// The Kochava stand-in.
#include "Sdk/KochavaSdk.h"

#include "Engine/Base/Logger.h"

namespace Sdk {

// Keeps a tracker configuration behind one mutex and, once the tracker has started, turns each
// standard event into a JSON record. The setters only store values. Initialize reads the app guid,
// the log level and the initSucceeds setting to decide whether the tracker starts, so these must
// be set before it. SendEvent takes the guid and the attribution flag as they stand at that
// moment.
std::string_view KochavaEventTypeName(KochavaEventType type) {
    switch (type) {
    case KochavaEventType::AdView:
        return "AdView";
    case KochavaEventType::Achievement:
        return "Achievement";
    }
    return "Unknown";
}

KochavaSdk& KochavaSdk::Instance() {
    static KochavaSdk sdk;
    return sdk;
}

void KochavaSdk::Configure(const KochavaSettings& settings, std::filesystem::path recordFolder) {
    {
        std::lock_guard lock(m_Mutex);
        m_Settings = settings;
    }
    m_Record.SetFolder(std::move(recordFolder));
}

void KochavaSdk::SetAppGuid(const std::string& appGuid) {
    std::lock_guard lock(m_Mutex);
    m_AppGuid = appGuid;
}

void KochavaSdk::SetLogLevel(KochavaLogLevel level) {
    std::lock_guard lock(m_Mutex);
    m_LogLevel = level;
}

void KochavaSdk::SetRetrieveAttribution(bool retrieve) {
    std::lock_guard lock(m_Mutex);
    m_RetrieveAttribution = retrieve;
}

std::string KochavaSdk::AppGuid() const {
    std::lock_guard lock(m_Mutex);
    return m_AppGuid;
}

KochavaLogLevel KochavaSdk::LogLevel() const {
    std::lock_guard lock(m_Mutex);
    return m_LogLevel;
}

bool KochavaSdk::RetrievesAttribution() const {
    std::lock_guard lock(m_Mutex);
    return m_RetrieveAttribution;
}

void KochavaSdk::Initialize() {
    std::unique_lock lock(m_Mutex);
    if (m_Initialized)
        return;
    if (m_AppGuid.empty()) {
        const bool warn = m_LogLevel != KochavaLogLevel::None;
        // The log level was read under the lock, which is released here so that the logger does
        // not run while the mutex is held.
        lock.unlock();
        if (warn)
            Engine::LogWarning("Kochava SDK: no app guid, the tracker does not start");
        return;
    }
    // With initSucceeds false the flag stays clear, so a later call tries again instead of
    // returning early above.
    m_Initialized = m_Settings.initSucceeds;
}

bool KochavaSdk::IsInitialized() const {
    std::lock_guard lock(m_Mutex);
    return m_Initialized;
}

void KochavaSdk::SendEvent(KochavaEventType type) {
    Engine::Json line = Engine::Json::object();
    {
        // The lock covers the started check and the copies as one step; the append below runs
        // after it is released.
        std::lock_guard lock(m_Mutex);
        if (!m_Initialized)
            return;
        line["event"] = "standardEvent";
        line["eventType"] = std::string(KochavaEventTypeName(type));
        line["appGuid"] = m_AppGuid;
        line["retrieveAttribution"] = m_RetrieveAttribution;
    }
    m_Record.Append(line);
}

void KochavaSdk::Reset() {
    {
        std::lock_guard lock(m_Mutex);
        m_Settings = KochavaSettings{};
        m_AppGuid.clear();
        m_LogLevel = KochavaLogLevel::Info;
        m_RetrieveAttribution = false;
        m_Initialized = false;
    }
    m_Record.SetFolder({});
}

} // namespace Sdk
