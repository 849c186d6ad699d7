// The short sounds: every button of the scene, shown or hidden, clicks; the win plays the jingle.
#include "Game/SoundEffects.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/UI/UIButton.h"
#include "GameTestWorld.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace GameTesting;

// Builds one scene with a visible button and one under an inactive panel, clicks both directly
// through Click() and then ends the level, checking after each call that the matching source has
// started.
TEST(SoundEffectsTest, ButtonsClickHiddenOnesTooAndTheWinPlaysTheJingle) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card on a test machine
    // There is no fixture here, so the test resets the game's statics itself, before the world
    // exists and again at the end.
    ResetGameStatics();
    Testing::TestWorld world;
    world.Runtime().EnsureSystem<Engine::AudioSystem>();
    GameScene scene;
    Engine::UIButton* shown = nullptr;
    Engine::UIButton* hidden = nullptr;
    Engine::AudioSource* click = nullptr;
    Engine::AudioSource* jingle = nullptr;
    int pressed = 0;
    SceneOptions options;
    options.templates.push_back(LevelTemplate("Box", PointMesh(SpacedPoints(2))));
    options.withHud = false;
    world.AddScene(1, [&](Engine::Scene& s) {
        BuildGameScene(s, options, scene);
        Engine::SceneObject& canvas = s.CreateObject("Canvas");
        // Only this button counts its presses, so two clicks in the loop below leave the count at
        // 1.
        shown = &canvas.CreateChild("Next").AddComponent<Engine::UIButton>([&pressed] { ++pressed; });
        Engine::SceneObject& panel = canvas.CreateChild("Result");
        // Switched off before its button is added, so that button is never active in the
        // hierarchy.
        panel.SetActive(false);
        hidden = &panel.CreateChild("Next").AddComponent<Engine::UIButton>();
        auto& effects = s.CreateObject("Sounds").AddComponent<SoundEffects>();
        click = &s.CreateObject("Click").AddComponent<Engine::AudioSource>(
            std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Click()));
        jingle = &s.CreateObject("Jingle").AddComponent<Engine::AudioSource>(
            std::make_shared<const Engine::AudioClip>(Engine::AudioClip::Jingle()));
        effects.click = click->GetHandle<Engine::AudioSource>();
        effects.winJingle = jingle->GetHandle<Engine::AudioSource>();
    });
    world.Step(1);
    EXPECT_FALSE(click->IsPlaying());
    for (Engine::UIButton* button : {shown, hidden}) {
        // Silences the previous round's click; otherwise the second button could pass on the first
        // one's sound.
        click->Stop();
        button->Click();
        EXPECT_TRUE(click->IsPlaying());
    }
    EXPECT_EQ(pressed, 1); // the button's own action still runs
    EXPECT_FALSE(jingle->IsPlaying());
    scene.manager->GameOver();
    // No frame is stepped in between, so the jingle has to start within GameOver() itself.
    EXPECT_TRUE(jingle->IsPlaying());
    ResetGameStatics();
}

} // namespace
