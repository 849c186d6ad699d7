// The loader.
#include "Game/Loader.h"

#include "Engine/Core/Runtime.h"

#include <string>

void Loader::OnStart() {
    StartTask(LoadScene());
}

Engine::Task Loader::LoadScene() {
    co_await Engine::NextFrame{};
    m_Operation = GetRuntime().LoadSceneAsync(GAME_SCENE);
    m_Operation->SetAllowSceneActivation(false);
    // The switch to the game scene ends this scene, and this task with it.
    while (!m_Operation->IsDone()) {
        const float progress = m_Operation->Progress();
        if (Engine::UIText* text = percentText.Get())
            text->SetText(std::to_string(static_cast<int>(progress * 100.0f)) + "%");
        if (Engine::UIImage* bar = loadingBar.Get())
            bar->SetFillAmount(progress);
        if (progress >= ACTIVATION_PROGRESS)
            m_Operation->SetAllowSceneActivation(true);
        co_await Engine::NextFrame{};
    }
}
