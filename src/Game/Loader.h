// The loading scene's loader: loads the game scene in the background and shows how far it got.
#pragma once

#include "Engine/Base/Task.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/SceneLoad.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIText.h"

#include <memory>

class Loader : public Engine::Component {
public:
    static constexpr int GAME_SCENE = 1;
    // From this progress on the loaded scene may replace the loading scene.
    static constexpr float ACTIVATION_PROGRESS = 0.9f;

    Engine::Handle<Engine::UIText> percentText;
    Engine::Handle<Engine::UIImage> loadingBar; // its fill amount shows the progress

    // The load under way; null before the first frame.
    const std::shared_ptr<Engine::AsyncSceneLoad>& Operation() const { return m_Operation; }

protected:
    void OnStart() override;

private:
    Engine::Task LoadScene();

    std::shared_ptr<Engine::AsyncSceneLoad> m_Operation;
};
