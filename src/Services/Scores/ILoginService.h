// The player login contract: a name on the server, a user id, a country.
#pragma once

#include <functional>
#include <string>

namespace Tavo {

// Callbacks are optional (an empty one is skipped) and take whether the call succeeded.
class ILoginService {
public:
    using Callback = std::function<void(bool)>;

    virtual ~ILoginService() = default;
    virtual void Login(const std::string& inputName, Callback callback, bool isOldNick) = 0;
    virtual void IsHaveServerName(Callback callback) = 0;
    virtual std::string GetUserId() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string GetUserName() const = 0;
    virtual void SubmitName(const std::string& name, Callback callback) = 0;
    virtual void SubmitCountry(const std::string& countryCode) = 0;
    virtual bool IsSubmitCountry() const = 0;
    virtual std::string GetCountry() const = 0;
    virtual void LogOut() = 0;
};

} // namespace Tavo
