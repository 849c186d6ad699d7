// The protected store used in development mode: the store contract on the encrypted-preferences
// utility, whose entries keep readable key names.
#pragma once

#include "Services/Storage/EncryptedPrefsUtil.h"
#include "Services/Storage/IDataService.h"

namespace Tavo {

class SecurePlayerPrefsUtilModule : public IDataService {
public:
    // Over the current runtime's preferences store, with the secrets of its settings (throws
    // Engine::SettingsError when they are missing or malformed).
    explicit SecurePlayerPrefsUtilModule(IJsonService& json);
    SecurePlayerPrefsUtilModule(IJsonService& json, const SecureStoreSecrets& secrets,
                                Engine::Preferences& prefs);

    void SetInt(std::string_view key, int value) override;
    // The encrypted integer 1 or 0.
    void SetBool(std::string_view key, bool value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue) const override;
    // The encrypted integer with -1 marking absent: -1 gives `defaultValue`, 0 false, anything else true.
    bool GetBool(std::string_view key, bool defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    void Save() override;
    void Load(std::function<void()> callback) override;
    // Whether the utility holds an encrypted entry under `key`.
    bool HasKey(std::string_view key) const override;

private:
    Engine::Preferences& m_Prefs;
    EncryptedPrefsUtil m_Util;
};

} // namespace Tavo
