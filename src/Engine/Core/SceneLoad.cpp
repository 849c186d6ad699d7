// Asynchronous scene load state.
#include "Engine/Core/SceneLoad.h"

namespace Engine {

AsyncSceneLoad::~AsyncSceneLoad() {
    if (m_Worker.joinable())
        m_Worker.join();
}

float AsyncSceneLoad::Progress() const {
    if (m_Done)
        return 1.0f;
    if (IsPrepared())
        return 0.9f;
    return 0.9f * m_Progress.Fraction();
}

} // namespace Engine
