// Button clicks and the win jingle.
#include "Game/SoundEffects.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/UIButton.h"
#include "Game/GameManager.h"

void SoundEffects::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { Play(winJingle); }));
}

void SoundEffects::OnDisable() {
    m_Subscriptions.clear();
}

void SoundEffects::OnStart() {
    if (Engine::AudioSource* jingle = winJingle.Get())
        jingle->SetVolume(JINGLE_VOLUME);
    // Hidden panels' buttons too. The listener holds a handle: a button that outlives these effects stays
    // silent, never dangles.
    for (auto& root : Object().GetScene().Roots())
        for (Engine::UIButton* button : root->GetComponentsInChildren<Engine::UIButton>(true))
            button->AddClickListener([source = click] { Play(source); });
}

void SoundEffects::Play(const Engine::Handle<Engine::AudioSource>& source) {
    if (Engine::AudioSource* s = source.Get())
        s->Play();
}
