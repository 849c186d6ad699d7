// Components of one class keyed by object id, with cached id lists and recycling of removed components.
#pragma once

#include "Framework/ComponentPool.h"
#include "Framework/IComponentMap.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavo {

// Ids enumerate in ascending order. The id array and list are rebuilt only after a change, so walking
// them every frame allocates nothing; removed components go to a free list and are handed out again.
template <class TComponent> class ComponentMap final : public IComponentMap {
public:
    // A recycled (or new) component added under `objID`.
    TComponent& AddNew(int objID) {
        std::shared_ptr<TComponent> component = m_Pool.Get();
        TComponent& ref = *component;
        if (m_Map.contains(objID)) {
            m_Pool.Free(std::move(component)); // not lost: back to the free list
            throw DuplicateKey(objID);
        }
        Add(objID, std::move(component));
        return ref;
    }

    // Adds the pair; an id already present throws std::invalid_argument, a null component too.
    void Add(int objID, std::shared_ptr<TComponent> component) {
        if (component == nullptr)
            throw std::invalid_argument("ComponentMap: null component for id " + std::to_string(objID));
        if (!m_Map.try_emplace(objID, std::move(component)).second)
            throw DuplicateKey(objID);
        MarkChanged();
    }

    // The component under `objID`; an absent id throws std::out_of_range.
    TComponent& Get(int objID) const {
        auto it = m_Map.find(objID);
        if (it == m_Map.end())
            throw std::out_of_range("ComponentMap: no component for id " + std::to_string(objID));
        return *it->second;
    }

    bool IsContain(int objID) const override { return m_Map.contains(objID); }

    // Gives the component back to the free list; an absent id is ignored.
    void Remove(int objID) override {
        auto it = m_Map.find(objID);
        if (it == m_Map.end())
            return;
        m_Pool.Free(std::move(it->second));
        m_Map.erase(it);
        MarkChanged();
    }

    // Gives every component back to the free list, in id-list order, and empties the map.
    void RemoveAll() override {
        for (int objID : GetListObjID())
            m_Pool.Free(std::move(m_Map.at(objID)));
        m_Map.clear();
        MarkChanged();
    }

    std::shared_ptr<const std::vector<int>> GetArrayObjID() override {
        if (m_IsArrayChanged || m_ArrayObjID == nullptr) {
            auto ids = std::make_shared<std::vector<int>>();
            ids->reserve(m_Map.size());
            for (auto& entry : m_Map)
                ids->push_back(entry.first);
            m_ArrayObjID = std::move(ids);
            m_IsArrayChanged = false;
        }
        return m_ArrayObjID;
    }

    // The same list object for the life of the map, refilled after a change; do not change the map while
    // walking it (use GetArrayObjID for that).
    const std::vector<int>& GetListObjID() {
        if (!m_ListObjID)
            m_ListObjID.emplace();
        if (m_IsListChanged) {
            m_ListObjID->clear();
            for (auto& entry : m_Map)
                m_ListObjID->push_back(entry.first);
            m_IsListChanged = false;
        }
        return *m_ListObjID;
    }

private:
    static std::invalid_argument DuplicateKey(int objID) {
        return std::invalid_argument("ComponentMap: id " + std::to_string(objID) + " is already present");
    }
    void MarkChanged() {
        m_IsArrayChanged = true;
        m_IsListChanged = true;
    }

    std::map<int, std::shared_ptr<TComponent>> m_Map;
    std::shared_ptr<const std::vector<int>> m_ArrayObjID;
    std::optional<std::vector<int>> m_ListObjID;
    bool m_IsArrayChanged = true;
    bool m_IsListChanged = true;
    ComponentPool<TComponent> m_Pool;
};

} // namespace Tavo
