// A scene: a named set of root scene objects, loaded by build index.
#pragma once

#include "Engine/Core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Runtime;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_Name; }
    int BuildIndex() const { return m_BuildIndex; }
    Runtime& GetRuntime() const { return m_Runtime; }
    // A running scene wakes objects as they are added or activated.
    bool IsRunning() const { return m_Running; }

    SceneObject& CreateObject(std::string name);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_Roots; }
    SceneObject* FindRoot(std::string_view name) const;

private:
    friend class Runtime;
    friend class SceneObject;

    std::unique_ptr<SceneObject> Detach(SceneObject& root);
    void Adopt(std::unique_ptr<SceneObject> root);

    Runtime& m_Runtime;
    std::string m_Name;
    int m_BuildIndex;
    bool m_Running = false;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

} // namespace Engine
