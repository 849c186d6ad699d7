// The protected key-value store over the protected entry scheme.
#include "Services/Storage/SecurePlayerPrefsModule.h"

#include "Engine/Core/Runtime.h"

namespace Tavo {

// Forwards typed reads and writes to the protected entry scheme in m_Scheme, which hashes key
// names and encrypts values. Callers see the same interface as with the plain store, and defaults
// come back when the scheme finds no usable entry. Booleans go through this class's own SetInt and
// GetInt, so they are protected integer entries.
SecurePlayerPrefsModule::SecurePlayerPrefsModule(IJsonService& json)
    : SecurePlayerPrefsModule(json,
                              SecureStoreSecrets::FromSettings(Engine::Runtime::Current().GetSettings()),
                              Engine::Runtime::Current().Prefs()) {}

// The secrets are needed only during this call: m_Scheme derives its key material from them and
// keeps no reference, so a temporary will do. The preferences store is kept by reference and must
// outlive the module.
SecurePlayerPrefsModule::SecurePlayerPrefsModule(IJsonService& json, const SecureStoreSecrets& secrets,
                                                 Engine::Preferences& prefs)
    : IDataService(json), m_Scheme(secrets, prefs) {}

void SecurePlayerPrefsModule::SetInt(std::string_view key, int value) {
    m_Scheme.SetInt(key, value);
}

void SecurePlayerPrefsModule::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

void SecurePlayerPrefsModule::SetFloat(std::string_view key, float value) {
    m_Scheme.SetFloat(key, value);
}

void SecurePlayerPrefsModule::SetString(std::string_view key, std::string_view value) {
    m_Scheme.SetString(key, value);
}

int SecurePlayerPrefsModule::GetInt(std::string_view key, int defaultValue) const {
    return m_Scheme.GetInt(key, defaultValue);
}

bool SecurePlayerPrefsModule::GetBool(std::string_view key, bool defaultValue) const {
    // An absent entry, a failed check and a text that is no integer all come back as -1 here, so
    // each ends in `defaultValue`.
    const int value = GetInt(key, -1);
    return value == -1 ? defaultValue : value != 0;
}

float SecurePlayerPrefsModule::GetFloat(std::string_view key, float defaultValue) const {
    return m_Scheme.GetFloat(key, defaultValue);
}

std::string SecurePlayerPrefsModule::GetString(std::string_view key, std::string_view defaultValue) const {
    return m_Scheme.GetString(key, defaultValue);
}

void SecurePlayerPrefsModule::Save() {
    m_Scheme.Save();
}

void SecurePlayerPrefsModule::Load(std::function<void()>) {}

bool SecurePlayerPrefsModule::HasKey(std::string_view key) const {
    return m_Scheme.HasKey(key);
}

} // namespace Tavo
