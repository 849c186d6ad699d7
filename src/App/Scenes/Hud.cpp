// Building the game scene's canvas: the HUD, the result screen, the hint arrows and the sound switch.
#include "App/Scenes/Hud.h"

#include "App/PlayField.h"
#include "App/Scenes/HelpScreens.h"
#include "App/Scenes/RewardScreens.h"
#include "App/Scenes/UIBuilder.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/PlayArea.h"
#include "Engine/UI/UIAnimator.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIEventSystem.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIMask.h"
#include "Engine/UI/UIRawImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Game/CameraFit.h"
#include "Game/DirtHint.h"
#include "Game/GameManager.h"
#include "Game/PlayerController.h"
#include "Game/ScreenLayout.h"
#include "Game/SoundManager.h"
#include "Game/Stars.h"
#include "Game/TurntableDrag.h"
#include "Game/UIManager.h"
#include "Modules/CheatCode.h"

#include <cmath>

namespace App {

namespace {

using Engine::SceneObject;
using Palette::DARK;
using Palette::GOLD;
using Palette::GREEN_BUTTON;
using Palette::WHITE;
using PlayField::REST_FOV;

std::vector<Engine::Handle<SceneObject>> StarRow(SceneObject& parent, float size, float spacing, float y,
                                                 const std::shared_ptr<Engine::Texture2D>& star) {
    std::vector<Engine::Handle<SceneObject>> stars;
    for (int i = 0; i < 3; ++i) {
        auto& image = UIBuilder::Image(parent, "Star" + std::to_string(i + 1), star, GOLD, Anchor::Centre(),
                                       {(static_cast<float>(i) - 1.0f) * spacing, y}, {size, size});
        image.Object().SetActive(false);
        stars.push_back(image.Object().GetHandle());
    }
    return stars;
}

// A solid arrow head on transparent, pointing right or left, anti-aliased by supersampling.
std::shared_ptr<Engine::Texture2D> ArrowTexture(int size, bool pointsRight) {
    auto texture = std::make_shared<Engine::Texture2D>(size, size, glm::vec4(1, 1, 1, 0));
    constexpr int SUB = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < SUB; ++sy)
                for (int sx = 0; sx < SUB; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUB) /
                                    static_cast<float>(size);
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUB) /
                                    static_cast<float>(size);
                    const float along = pointsRight ? u : 1 - u; // 0 at the base, 1 at the tip
                    inside += along > 0.15f && std::abs(v - 0.5f) < 0.42f * (1 - along) + 0.02f ? 1 : 0;
                }
            texture->SetPixel(x, y, glm::vec4(1, 1, 1, static_cast<float>(inside) / (SUB * SUB)));
        }
    return texture;
}

// The waiting hint: an arrow half way up each side of the object's room, pointing into it.
void BuildHint(SceneObject& view) {
    auto& hint = view.AddComponent<DirtHint>();
    const glm::vec4 colour(1, 1, 1, 0.9f);
    auto& left = UIBuilder::Image(view, "HintLeft", ArrowTexture(64, true), colour,
                                  Anchor{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {0, 0}, {120, 150});
    auto& right = UIBuilder::Image(view, "HintRight", ArrowTexture(64, false), colour,
                                   Anchor{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {0, 0}, {120, 150});
    for (Engine::UIImage* arrow : {&left, &right}) {
        arrow->SetRaycastTarget(false);
        arrow->Object().SetActive(false);
    }
    hint.leftArrow = left.Object().GetHandle();
    hint.rightArrow = right.Object().GetHandle();
}

} // namespace

void Hud::Build(Engine::Scene& scene, GameManager& manager, PlayerController& player, CameraFit& fit,
                std::shared_ptr<const Engine::AudioClip> music) {
    using Region = ScreenLayout::Region;
    auto star = Engine::Texture2D::Star(128);
    auto circle = Engine::Texture2D::Circle(64);
    Engine::Canvas& canvas = UIBuilder::Canvas(scene, "Canvas");
    SceneObject& root = canvas.Object();
    root.AddComponent<Engine::UIEventSystem>();
    auto& layout = root.AddComponent<ScreenLayout>();
    layout.cameraFit = fit.GetHandle<CameraFit>();
    layout.waterGun = player.waterGun;
    layout.gunFieldOfView = REST_FOV;
    // Everything but the aim marker lives above the banner strip.
    SceneObject& screen = UIBuilder::RegionNode(layout, root, "Screen", Region::Screen);

    // The play area under everything else: a finger down on it sprays.
    SceneObject& playArea = UIBuilder::Node(screen, "PlayArea", Anchor::Fill(), {0, 0}, {0, 0});
    auto& area = playArea.AddComponent<Engine::PlayArea>();
    // A finger down beside the object turns its turntable instead.
    auto playerHandle = player.GetHandle<PlayerController>();
    auto dragHandle = root.AddComponent<TurntableDrag>().GetHandle<TurntableDrag>();
    Engine::Runtime* runtime = &scene.GetRuntime();
    area.SetOnPointerDown([playerHandle, dragHandle, runtime] {
        TurntableDrag* drag = dragHandle.Get();
        if (drag != nullptr && drag->Begin(runtime->GetInput().PointerPosition()))
            return;
        if (PlayerController* p = playerHandle.Get())
            p->FingerDown();
    });
    area.SetOnPointerUp([playerHandle, dragHandle, runtime] {
        if (TurntableDrag* drag = dragHandle.Get(); drag != nullptr && drag->Dragging()) {
            drag->Lift(runtime->GetInput().PointerPosition());
            return;
        }
        if (PlayerController* p = playerHandle.Get())
            p->FingerUp();
    });
    // The taps that open the developer panel do not spray; a finger held there does.
    if constexpr (TavoModules::CheatCode::ENABLED)
        area.SetHeldBackZone(&TavoModules::CheatCode::InOpeningCorner);
    auto& aim = UIBuilder::Image(root, "Aim", circle, glm::vec4(1, 1, 1, 0.75f),
                                 Anchor{{0, 0}, {0, 0}, {0.5f, 0.5f}}, {0, 0}, {70, 70});
    aim.SetRaycastTarget(false);
    aim.Object().SetActive(false);
    player.aimUI = aim.Object().GetHandle();
    BuildHint(UIBuilder::RegionNode(layout, screen, "View", Region::View));

    auto managerHandle = manager.GetHandle<GameManager>();
    auto next = [managerHandle] {
        if (GameManager* m = managerHandle.Get())
            m->NextStage();
    };

    // During play, in the HUD column below its corner row: level, progress stars, the bar, its percentage
    // and the perfect badge; the next-level button at the left of the button row, clear of the gun.
    SceneObject& gameplay = UIBuilder::Node(screen, "GameplayPanel", Anchor::Fill(), {0, 0}, {0, 0});
    SceneObject& playColumn = UIBuilder::RegionNode(layout, gameplay, "Column", Region::HudColumn);
    auto& currentLevel =
        UIBuilder::Text(playColumn, "Level", "LEVEL 1", Anchor::Top(), {0, -40}, {460, 100}, 84);
    SceneObject& progressStarsObject =
        UIBuilder::Node(playColumn, "ProgressStars", Anchor::Top(), {0, -150}, {260, 70});
    auto& progressStars = progressStarsObject.AddComponent<Stars>();
    progressStars.stars = StarRow(progressStarsObject, 64, 84, 0, star);
    auto& frame =
        UIBuilder::Plate(playColumn, "ProgressFrame", DARK, Anchor::Top(), {0, -232}, {660, 60}, 12);
    frame.Object().AddComponent<Engine::UIMask>();
    auto stripes =
        Engine::Texture2D::Stripes(64, 16, glm::vec4(0.3f, 0.85f, 1.0f, 1), glm::vec4(0.12f, 0.6f, 0.95f, 1));
    SceneObject& bar =
        UIBuilder::Node(frame.Object(), "ProgressBar", Anchor{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
                        {UIManager::EMPTY_BAR_X, 0}, {612, 40});
    auto& barImage = bar.AddComponent<Engine::UIRawImage>(stripes);
    auto& percent = UIBuilder::Text(playColumn, "Percent", "10%", Anchor::Top(), {0, -302}, {240, 72}, 60);
    auto& perfectText =
        UIBuilder::Text(playColumn, "Perfect", "PERFECT!", Anchor::Top(), {0, -380}, {620, 120}, 104, GOLD);
    auto& perfectAnim = perfectText.Object().AddComponent<Engine::UIAnimator>();
    SceneObject& playRow = UIBuilder::RegionNode(layout, gameplay, "ButtonRow", Region::ButtonRow);
    auto& nextButton = UIBuilder::Button(playRow, "NextLevelButton", "NEXT LEVEL", next, GREEN_BUTTON,
                                         Anchor::BottomLeft(), {48, 36}, {420, 150}, 56);
    auto& settingsPanelHolder =
        UIBuilder::Node(screen, "SettingsPanel", Anchor::Centre(), {0, 200}, {760, 520});

    // The result screen: a card in the HUD column with the level, "COMPLETED!", the object's name and the
    // stars, one to a line; the perfect score and the button in the button row, left of the gun.
    SceneObject& result = UIBuilder::Node(screen, "GameOverPanel", Anchor::Fill(), {0, 0}, {0, 0});
    SceneObject& resultColumn = UIBuilder::RegionNode(layout, result, "Column", Region::HudColumn);
    SceneObject& header = UIBuilder::Plate(resultColumn, "Header", glm::vec4(0.04f, 0.09f, 0.2f, 0.55f),
                                           Anchor::Top(), {0, -ScreenLayout::CORNER_ROW}, {740, 350}, 48)
                              .Object();
    auto& levelCompleted =
        UIBuilder::Text(header, "Level", "LEVEL 1", Anchor::Top(), {0, -12}, {680, 80}, 72);
    UIBuilder::Text(header, "Completed", "COMPLETED!", Anchor::Top(), {0, -88}, {680, 72}, 64, GOLD);
    auto& objectName = UIBuilder::Text(header, "ObjectName", "", Anchor::Top(), {0, -160}, {680, 56}, 50);
    SceneObject& starsObject = UIBuilder::Node(header, "Stars", Anchor::Top(), {0, -220}, {420, 116});
    auto& resultStars = starsObject.AddComponent<Stars>();
    resultStars.stars = StarRow(starsObject, 108, 136, 0, star);
    SceneObject& resultRow = UIBuilder::RegionNode(layout, result, "ButtonRow", Region::ButtonRow);
    SceneObject& perfectScore =
        UIBuilder::Node(resultRow, "PerfectScore", Anchor::Bottom(), {-110, 198}, {560, 76});
    UIBuilder::Text(perfectScore, "Label", "PERFECT SCORE", Anchor{{0, 0}, {0.72f, 1}, {0.5f, 0.5f}}, {0, 0},
                    {0, 0}, 48, GOLD)
        .SetAlignment(Engine::TextAnchor::MiddleRight);
    auto& perfectResult = UIBuilder::Text(perfectScore, "Value", "", Anchor{{0.74f, 0}, {1, 1}, {0.5f, 0.5f}},
                                          {0, 0}, {0, 0}, 64);
    perfectResult.SetAlignment(Engine::TextAnchor::MiddleLeft);
    UIBuilder::Button(resultRow, "NextLevelButton", "NEXT LEVEL", next, GREEN_BUTTON, Anchor::Bottom(),
                      {-70, 36}, {500, 150}, 62);

    // The sound switch in the left corner of the HUD column over both faces (away from where a full-screen
    // ad puts its close button): the speaker icon shows whether sound is on.
    SceneObject& corners = UIBuilder::RegionNode(layout, screen, "Corners", Region::HudColumn);
    auto soundHolder = std::make_shared<Engine::Handle<SoundManager>>();
    auto& soundButton =
        UIBuilder::Button(corners, "SoundButton", "",
                          [soundHolder] {
                              if (SoundManager* sound = soundHolder->Get())
                                  sound->ChangeSound();
                          },
                          glm::vec4(0.16f, 0.3f, 0.58f, 0.95f), Anchor::TopLeft(), {24, -24}, {150, 150});
    const glm::vec2 icon(110, 110);
    auto& soundOn = UIBuilder::Image(soundButton.Object(), "SoundOn", Engine::Texture2D::Speaker(96, false),
                                     WHITE, Anchor::Centre(), {0, 0}, icon);
    auto& soundOff = UIBuilder::Image(soundButton.Object(), "SoundOff", Engine::Texture2D::Speaker(96, true),
                                      glm::vec4(1, 0.62f, 0.58f, 1), Anchor::Centre(), {0, 0}, icon);
    soundOn.SetRaycastTarget(false);
    soundOff.SetRaycastTarget(false);
    // On the canvas, not a panel: the stored switch reaches the mixer at start.
    auto& sound = root.AddComponent<SoundManager>();
    sound.soundOn = soundOn.Object().GetHandle();
    sound.soundOff = soundOff.Object().GetHandle();
    sound.mainMixer = &scene.GetRuntime().EnsureSystem<Engine::AudioSystem>().MainMixer();
    *soundHolder = sound.GetHandle<SoundManager>();
    // The speaker switch stays on the screen itself; the settings panel holds it with the music's and the
    // haptics' switches.
    settingsPanelHolder.SetActive(false);
    HelpScreens::Build(layout, screen, gameplay, settingsPanelHolder, sound, std::move(music));
    RewardScreens::Build(layout, screen, result, header, player);

    // The HUD comes after the water gun in the scene, so its level-start handler runs after the gun's.
    auto& ui = root.AddComponent<UIManager>();
    ui.perfectScoreResult = perfectResult.GetHandle<Engine::UIText>();
    ui.perfectScore = perfectScore.GetHandle();
    ui.perfectScoreText = percent.GetHandle<Engine::UIText>();
    ui.perfectScoreAnim = perfectAnim.GetHandle<Engine::UIAnimator>();
    ui.currentLevel = currentLevel.GetHandle<Engine::UIText>();
    ui.levelCompleted = levelCompleted.GetHandle<Engine::UIText>();
    ui.objectCleanedName = objectName.GetHandle<Engine::UIText>();
    ui.stars = resultStars.GetHandle<Stars>();
    ui.progressStars = progressStars.GetHandle<Stars>();
    ui.progressImage = barImage.GetHandle<Engine::UIRawImage>();
    ui.nextLevelButton = nextButton.Object().GetHandle();
    ui.gameplayPanel = gameplay.GetHandle();
    ui.gameOverPanel = result.GetHandle();
    ui.settingsPanel = settingsPanelHolder.GetHandle();
}

} // namespace App
