// The development-mode protected store over the encrypted-preferences utility.
#include "Services/Storage/SecurePlayerPrefsUtilModule.h"

#include "Engine/Core/Runtime.h"

namespace Tavo {

// Serves the data-service interface from encrypted entries whose key names stay readable. Typed
// reads and writes go to m_Util, while Save goes to the preferences store itself, since the
// utility offers no flush. Both hold the same store, so a flush covers what the utility has
// written. Booleans are kept as encrypted integers.
SecurePlayerPrefsUtilModule::SecurePlayerPrefsUtilModule(IJsonService& json)
    : SecurePlayerPrefsUtilModule(json,
                                  SecureStoreSecrets::FromSettings(Engine::Runtime::Current().GetSettings()),
                                  Engine::Runtime::Current().Prefs()) {}

// `prefs` goes to both members and must outlive the module. Giving m_Util a different store would
// leave its writes out of Save.
SecurePlayerPrefsUtilModule::SecurePlayerPrefsUtilModule(IJsonService& json,
                                                         const SecureStoreSecrets& secrets,
                                                         Engine::Preferences& prefs)
    : IDataService(json), m_Prefs(prefs), m_Util(secrets, prefs) {}

void SecurePlayerPrefsUtilModule::SetInt(std::string_view key, int value) {
    m_Util.SetEncryptedInt(key, value);
}

void SecurePlayerPrefsUtilModule::SetBool(std::string_view key, bool value) {
    // Uses the integer form, so GetInt on the same key reads the boolean back as 1 or 0.
    m_Util.SetEncryptedInt(key, value ? 1 : 0);
}

void SecurePlayerPrefsUtilModule::SetFloat(std::string_view key, float value) {
    m_Util.SetEncryptedFloat(key, value);
}

void SecurePlayerPrefsUtilModule::SetString(std::string_view key, std::string_view value) {
    m_Util.SetEncryptedString(key, value);
}

int SecurePlayerPrefsUtilModule::GetInt(std::string_view key, int defaultValue) const {
    return m_Util.GetEncryptedInt(key, defaultValue);
}

bool SecurePlayerPrefsUtilModule::GetBool(std::string_view key, bool defaultValue) const {
    // -1 stands for "no readable integer entry", so a stored -1 also gives `defaultValue`, while a
    // stored 2 gives true.
    const int value = m_Util.GetEncryptedInt(key, -1);
    return value == -1 ? defaultValue : value != 0;
}

float SecurePlayerPrefsUtilModule::GetFloat(std::string_view key, float defaultValue) const {
    return m_Util.GetEncryptedFloat(key, defaultValue);
}

std::string SecurePlayerPrefsUtilModule::GetString(std::string_view key,
                                                   std::string_view defaultValue) const {
    return m_Util.GetEncryptedString(key, defaultValue);
}

void SecurePlayerPrefsUtilModule::Save() {
    m_Prefs.Save();
}

void SecurePlayerPrefsUtilModule::Load(std::function<void()>) {}

bool SecurePlayerPrefsUtilModule::HasKey(std::string_view key) const {
    return m_Util.HasEncryptedKey(key);
}

} // namespace Tavo
