// The always-successful login.
#include "Services/Scores/LoginMock.h"

namespace Tavo {

// Answers inside the call itself, without contacting a server: login and name submission report
// success, and the question about a server name reports false.
void LoginMock::Login(const std::string&, Callback callback, bool) {
    if (callback)
        callback(true);
}

void LoginMock::IsHaveServerName(Callback callback) {
    if (callback)
        callback(false);
}

void LoginMock::SubmitName(const std::string&, Callback callback) {
    if (callback)
        callback(true);
}

} // namespace Tavo
