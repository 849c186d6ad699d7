// A handler's registration with an SDK event; dropping it removes the handler.
#pragma once

#include <functional>
#include <utility>

namespace Sdk {

// Move-only. Subscribers keep it as long as they want their handler called, so a destroyed subscriber
// is never called back.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : m_Unsubscribe(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : m_Unsubscribe(std::exchange(other.m_Unsubscribe, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Release();
            m_Unsubscribe = std::exchange(other.m_Unsubscribe, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Release(); }

    bool IsConnected() const { return static_cast<bool>(m_Unsubscribe); }
    void Release() {
        if (auto unsubscribe = std::exchange(m_Unsubscribe, {}))
            unsubscribe();
    }

private:
    std::function<void()> m_Unsubscribe;
};

} // namespace Sdk
