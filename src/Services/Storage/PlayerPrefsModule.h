// The plain key-value store: values written to the preferences store as they are.
#pragma once

#include "Services/Storage/IDataService.h"

#include "Engine/Storage/Preferences.h"

namespace Tavo {

class PlayerPrefsModule : public IDataService {
public:
    // Over the current runtime's preferences store.
    explicit PlayerPrefsModule(IJsonService& json);
    PlayerPrefsModule(IJsonService& json, Engine::Preferences& prefs);

    void SetInt(std::string_view key, int value) override;
    // The integer entry 1 or 0.
    void SetBool(std::string_view key, bool value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue) const override;
    // The integer entry with -1 marking absent: -1 gives `defaultValue`, 0 false, anything else true.
    bool GetBool(std::string_view key, bool defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    void Save() override;
    void Load(std::function<void()> callback) override;
    bool HasKey(std::string_view key) const override;

private:
    Engine::Preferences& m_Prefs;
};

} // namespace Tavo
