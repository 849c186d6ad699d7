// Typed values and JSON objects under text keys in the preferences store, plain or protected.
#pragma once

#include "Services/Json/IJsonService.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tavo {

// Implementations hold the JSON service given at construction (`jsonService`, not owned; it must
// outlive the store) and use it only for object entries. Main thread only.
class IDataService {
public:
    explicit IDataService(IJsonService& json) : jsonService(json) {}
    virtual ~IDataService() = default;
    IDataService(const IDataService&) = delete;
    IDataService& operator=(const IDataService&) = delete;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Stored as the text entry holding the object's JSON.
    template <class T> void SetObject(std::string_view key, const T& value) {
        SetString(key, jsonService.ToJson(value));
    }

    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    // `defaultValue` when the text entry is absent or empty, or does not read back as a T.
    template <class T> T GetObject(std::string_view key, const T& defaultValue) const {
        const std::string text = GetString(key, {});
        if (text.empty())
            return defaultValue;
        std::optional<T> value = jsonService.template FromJson<T>(text);
        return value ? std::move(*value) : defaultValue;
    }

    // Flushes the preferences store to disk.
    virtual void Save() = 0;
    // The local stores have nothing to load: the callback is not called.
    virtual void Load(std::function<void()> callback) = 0;
    virtual bool HasKey(std::string_view key) const = 0;

protected:
    IJsonService& jsonService;
};

} // namespace Tavo
