// The plain key-value store over the engine's preferences store.
#include "Services/Storage/PlayerPrefsModule.h"

#include "Engine/Core/Runtime.h"

namespace Tavo {

// Hands typed reads and writes straight to the engine's preferences store under the caller's key,
// unencrypted. Booleans are the exception: they are kept as integers, so SetBool and GetBool share
// entries with SetInt and GetInt. The module keeps no values of its own, only a reference to the
// store, which must outlive it. Changes go to that store at once, and Save asks it to flush them.
PlayerPrefsModule::PlayerPrefsModule(IJsonService& json)
    : PlayerPrefsModule(json, Engine::Runtime::Current().Prefs()) {}

PlayerPrefsModule::PlayerPrefsModule(IJsonService& json, Engine::Preferences& prefs)
    : IDataService(json), m_Prefs(prefs) {}

void PlayerPrefsModule::SetInt(std::string_view key, int value) {
    m_Prefs.SetInt(key, value);
}

void PlayerPrefsModule::SetBool(std::string_view key, bool value) {
    m_Prefs.SetInt(key, value ? 1 : 0);
}

void PlayerPrefsModule::SetFloat(std::string_view key, float value) {
    m_Prefs.SetFloat(key, value);
}

void PlayerPrefsModule::SetString(std::string_view key, std::string_view value) {
    m_Prefs.SetString(key, value);
}

int PlayerPrefsModule::GetInt(std::string_view key, int defaultValue) const {
    return m_Prefs.GetInt(key, defaultValue);
}

bool PlayerPrefsModule::GetBool(std::string_view key, bool defaultValue) const {
    // One lookup tells absent from stored, at the price of one value: after SetInt(key, -1),
    // GetBool(key, true) gives true, as if nothing were there.
    const int value = m_Prefs.GetInt(key, -1);
    return value == -1 ? defaultValue : value != 0;
}

float PlayerPrefsModule::GetFloat(std::string_view key, float defaultValue) const {
    return m_Prefs.GetFloat(key, defaultValue);
}

std::string PlayerPrefsModule::GetString(std::string_view key, std::string_view defaultValue) const {
    return m_Prefs.GetString(key, defaultValue);
}

void PlayerPrefsModule::Save() {
    m_Prefs.Save();
}

void PlayerPrefsModule::Load(std::function<void()>) {}

bool PlayerPrefsModule::HasKey(std::string_view key) const {
    return m_Prefs.HasKey(key);
}

} // namespace Tavo
