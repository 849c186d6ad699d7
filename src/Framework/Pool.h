// The process-wide store of shared objects, one per class, and of the component maps per class.
#pragma once

#include "Engine/Base/Logger.h"
#include "Engine/Core/Component.h"
#include "Framework/ComponentMap.h"
#include "Framework/IComponentMap.h"

#include <concepts>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Tavo {

// Records and configuration (Game, ServiceData, GameConfig...) are owned by Pool once set or created.
// Scene components (the groups) are published by pointer and held with their live token, not owned:
// once the scene has destroyed one, Get treats the class as absent. Main thread only.
class Pool {
public:
    Pool() = delete;

    // Stores `t` under T (owned), replacing any earlier object; a null is logged and stores nothing.
    template <class T> static void Set(std::shared_ptr<T> t) {
        if (t == nullptr) {
            Engine::LogError("Cannot set null object to Pool");
            return;
        }
        m_Dict[std::type_index(typeid(T))] = Entry{std::shared_ptr<void>(std::move(t)), nullptr};
    }

    // Publishes a scene component under T without taking ownership; a null is logged and stores nothing.
    template <class T>
    requires std::derived_from<T, Engine::Component>
    static void Set(T* component) {
        if (component == nullptr) {
            Engine::LogError("Cannot set null object to Pool");
            return;
        }
        m_Dict[std::type_index(typeid(T))] =
            Entry{std::shared_ptr<void>(std::shared_ptr<void>(), component), component->Token()};
    }

    // The object stored under T; when there is none (or its scene destroyed it), a default-constructed T
    // is created, stored and returned.
    template <class T> static T& Get() {
        Entry& entry = m_Dict[std::type_index(typeid(T))];
        if (!entry.IsLive())
            entry = Entry{std::make_shared<T>(), nullptr};
        return *static_cast<T*>(entry.object.get());
    }

    // The one map of T, created and tracked on first use.
    template <class T> static ComponentMap<T>& GetMap() {
        auto& recorded = m_DictMap[std::type_index(typeid(T))];
        if (recorded == nullptr) {
            auto map = std::make_shared<ComponentMap<T>>();
            s_ListMap.push_back(map);
            recorded = map;
        }
        return static_cast<ComponentMap<T>&>(*recorded);
    }

    // A new map of T, tracked by Remove and RemoveAll but never returned by GetMap.
    template <class T> static ComponentMap<T>& NewMap() {
        auto map = std::make_shared<ComponentMap<T>>();
        s_ListMap.push_back(map);
        return *map;
    }

    // Removes `objID` from every tracked map, in creation order.
    static void Remove(int objID);
    // Empties every tracked map, in creation order.
    static void RemoveAll();

    // Forgets every object and map. Tests only: each test starts from a clean process state.
    static void ResetForTests();

private:
    struct Entry {
        std::shared_ptr<void> object;
        std::shared_ptr<const Engine::LiveToken> token; // set for scene components only
        bool IsLive() const { return object != nullptr && (token == nullptr || token->alive); }
    };

    static inline std::vector<std::shared_ptr<IComponentMap>> s_ListMap;
    static inline std::unordered_map<std::type_index, Entry> m_Dict;
    static inline std::unordered_map<std::type_index, std::shared_ptr<IComponentMap>> m_DictMap;
};

} // namespace Tavo
