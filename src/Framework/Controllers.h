// The process-wide registry of controllers: one controller per concrete class, found from anywhere.
#pragma once

#include "Engine/Base/Logger.h"
#include "Engine/Core/Component.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace Tavo {

// Keys are the class named at the Add call (a controller passes its own class), never a base or an
// interface. Entries are not owned. A controller that is a component is held with its live token, so
// Get answers null once its object has been destroyed instead of handing out a dangling pointer.
// Main thread only.
class Controllers {
public:
    Controllers() = delete;

    // Stores `controller` under T, replacing any earlier entry; a null is logged and stored as well.
    template <class T> static void Add(T* controller) {
        static_assert(!std::is_const_v<T>, "register a controller through a non-const pointer");
        if (controller == nullptr)
            Engine::LogError("add null controller");
        m_Dict[std::type_index(typeid(T))] = Entry{controller, TokenOf(controller)};
    }

    // The controller stored under exactly T, or null; never creates anything.
    template <class T> static T* Get() {
        auto it = m_Dict.find(std::type_index(typeid(T)));
        if (it == m_Dict.end())
            return nullptr;
        const Entry& entry = it->second;
        if (entry.object == nullptr || (entry.token != nullptr && !entry.token->alive))
            return nullptr;
        return static_cast<T*>(entry.object);
    }

    // Empties the registry. Tests only: each test starts from a clean process state.
    static void ResetForTests() { m_Dict.clear(); }

private:
    struct Entry {
        void* object = nullptr;
        std::shared_ptr<const Engine::LiveToken> token; // null: not a component, taken as always live
    };

    template <class T> static std::shared_ptr<const Engine::LiveToken> TokenOf(T* controller) {
        if constexpr (std::is_polymorphic_v<T>) {
            if (const auto* component = dynamic_cast<const Engine::Component*>(controller))
                return component->Token();
        }
        return nullptr;
    }

    static inline std::unordered_map<std::type_index, Entry> m_Dict;
};

} // namespace Tavo
