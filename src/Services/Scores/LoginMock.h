// A login that always succeeds as the fixed user "Cheater".
#pragma once

#include "Services/Scores/ILoginService.h"

namespace Tavo {

class LoginMock : public ILoginService {
public:
    static constexpr const char* USER = "Cheater";

    // Calls the callback with true.
    void Login(const std::string& inputName, Callback callback, bool isOldNick) override;
    // Calls the callback with false.
    void IsHaveServerName(Callback callback) override;
    std::string GetUserId() const override { return USER; }
    bool IsLoggedIn() const override { return true; }
    std::string GetUserName() const override { return USER; }
    // Calls the callback with true.
    void SubmitName(const std::string& name, Callback callback) override;
    void SubmitCountry(const std::string&) override {}
    bool IsSubmitCountry() const override { return true; }
    std::string GetCountry() const override { return {}; }
    void LogOut() override {}
};

} // namespace Tavo
