// Component accessors that need the scene object and the runtime.
#include "Engine/Core/Component.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Engine {

uint32_t ComponentClassIndex(const std::type_info& type) {
    static std::mutex s_Lock;
    static std::unordered_map<std::type_index, uint32_t> s_Indexes;
    const std::lock_guard lock(s_Lock);
    return s_Indexes.try_emplace(std::type_index(type), static_cast<uint32_t>(s_Indexes.size()))
        .first->second;
}

Transform& Component::GetTransform() const {
    return m_Object->GetTransform();
}

Runtime& Component::GetRuntime() const {
    return m_Object->GetRuntime();
}

void Component::SetEnabled(bool enabled) {
    GetRuntime().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return IsLive() && m_Enabled && m_Object->ActiveInHierarchy();
}

TaskHandle Component::StartTask(Task task) {
    if (!IsLive() || !m_Object->ActiveInHierarchy())
        return {}; // like the engine's rule: a task cannot start on an inactive object
    return GetRuntime().Tasks().Start(this, m_Token, std::move(task));
}

void Component::StopAllTasks() {
    GetRuntime().Tasks().StopOwnedBy(this);
}

} // namespace Engine
