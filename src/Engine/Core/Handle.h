// Weak handles: references held across frames that answer whether their object is still live.
#pragma once

#include <memory>

namespace Engine {

// Shared between an object and every handle to it; the object clears `alive` when it is destroyed.
struct LiveToken {
    bool alive = true;
};

template <class T> class Handle {
public:
    Handle() = default;
    Handle(T* object, std::shared_ptr<const LiveToken> token) : m_Ptr(object), m_Token(std::move(token)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : m_Ptr(other.Raw()), m_Token(other.Token()) {}

    // The live test: the object exists and has not been destroyed.
    bool IsLive() const { return m_Ptr != nullptr && m_Token != nullptr && m_Token->alive; }
    explicit operator bool() const { return IsLive(); }
    T* Get() const { return IsLive() ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        m_Ptr = nullptr;
        m_Token.reset();
    }
    // The same object in the same lifetime: a handle to a destroyed object never equals one to an object
    // made later at its address (each lifetime has its own token).
    bool operator==(const Handle& other) const { return m_Ptr == other.m_Ptr && m_Token == other.m_Token; }
    bool Is(const T* object) const { return object != nullptr && m_Ptr == object && IsLive(); }

    // For conversions between handle types only; may dangle when not live.
    T* Raw() const { return m_Ptr; }
    const std::shared_ptr<const LiveToken>& Token() const { return m_Token; }

private:
    T* m_Ptr = nullptr;
    std::shared_ptr<const LiveToken> m_Token;
};

// Whether a handle-bearing object (scene object or component) is live; null counts as not live.
template <class T> bool IsLive(const T* object) {
    return object != nullptr && object->IsLive();
}

} // namespace Engine
