// The protected key-value store: every entry a protected entry (hashed key name, encrypted value
// with a check), so stored data can neither be read nor edited by hand unnoticed.
#pragma once

#include "Services/Storage/IDataService.h"
#include "Services/Storage/SecurityPlayerPrefs.h"

namespace Tavo {

// An absent, altered or unparsable entry reads as the caller's default; nothing is reported.
class SecurePlayerPrefsModule : public IDataService {
public:
    // Over the current runtime's preferences store, with the secrets of its settings (throws
    // Engine::SettingsError when they are missing or malformed).
    explicit SecurePlayerPrefsModule(IJsonService& json);
    SecurePlayerPrefsModule(IJsonService& json, const SecureStoreSecrets& secrets,
                            Engine::Preferences& prefs);

    void SetInt(std::string_view key, int value) override;
    void SetBool(std::string_view key, bool value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    // `defaultValue` for an absent, unverifiable or empty entry.
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    void Save() override;
    void Load(std::function<void()> callback) override;
    // True only if the entry exists, verifies and is not empty.
    bool HasKey(std::string_view key) const override;

    SecurityPlayerPrefs& Scheme() { return m_Scheme; }

private:
    SecurityPlayerPrefs m_Scheme;
};

} // namespace Tavo
