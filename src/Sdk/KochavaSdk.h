// Stand-in for the Kochava SDK: tracker configuration, initialisation and two standard events.
#pragma once

#include "Sdk/KochavaSettings.h"
#include "Sdk/SdkEventLog.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace Sdk {

enum class KochavaLogLevel { None, Error, Warn, Info, Debug, Trace };

// The standard event types the game sends.
enum class KochavaEventType { AdView, Achievement };

std::string_view KochavaEventTypeName(KochavaEventType type);

// One tracker per process (Instance()); its own tests may make private ones. Standard events sent
// by a started tracker are appended to "sdk-kochava.jsonl" in the data folder.
class KochavaSdk {
public:
    static constexpr const char* RECORD_FILE = "sdk-kochava.jsonl";

    static KochavaSdk& Instance();

    KochavaSdk() = default;
    KochavaSdk(const KochavaSdk&) = delete;
    KochavaSdk& operator=(const KochavaSdk&) = delete;

    // Settings for the next Initialize; `recordFolder` empty means the running engine's data folder.
    void Configure(const KochavaSettings& settings, std::filesystem::path recordFolder = {});
    std::filesystem::path RecordFile() const { return m_Record.FilePath(); }

    // Tracker configuration, read when the tracker is initialised.
    void SetAppGuid(const std::string& appGuid);
    void SetLogLevel(KochavaLogLevel level);
    void SetRetrieveAttribution(bool retrieve);
    std::string AppGuid() const;
    KochavaLogLevel LogLevel() const;
    bool RetrievesAttribution() const;

    // Starts the tracker. It starts only with an app guid (and when the settings let it); a second
    // call while started changes nothing.
    void Initialize();
    bool IsInitialized() const;
    // Sends a standard event with no further data. A tracker that is not started drops it.
    void SendEvent(KochavaEventType type);

    // Back to a fresh tracker: not started, no configuration, default settings, no record folder.
    void Reset();

private:
    mutable std::mutex m_Mutex;
    KochavaSettings m_Settings;
    std::string m_AppGuid;
    KochavaLogLevel m_LogLevel = KochavaLogLevel::Info;
    bool m_RetrieveAttribution = false;
    bool m_Initialized = false;
    SdkEventLog m_Record{RECORD_FILE};
};

} // namespace Sdk
