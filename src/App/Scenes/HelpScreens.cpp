// Building the first level's hand, the music, the haptics and the settings panel.
#include "App/Scenes/HelpScreens.h"

#include "App/Scenes/UIBuilder.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Game/FirstLevelHand.h"
#include "Game/HapticFeedback.h"
#include "Game/MusicPlayer.h"
#include "Game/PausesPlay.h"
#include "Game/ScreenLayout.h"
#include "Game/SettingsScreen.h"
#include "Game/SoundManager.h"
#include "Game/UIManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace App {

namespace {

using Engine::SceneObject;

// Draws the pointing hand from distance functions and builds the help and settings nodes under
// objects the caller supplies. HandPicture samples HandDistance, which joins three simple shapes,
// and turns the samples into colour and coverage. Build places that picture, adds the music and
// haptics, then the settings button and panel, and finally ties the panel's switches to those
// components. Button callbacks hold handles and look their target up at each press, so a target
// that is gone makes the press do nothing.
const glm::vec4 SWITCH_BUTTON(0.18f, 0.5f, 0.85f, 1);

// Distance from p to the nearest point of the segment a-b; a and b must differ, or the division is
// by zero. Clamping t keeps that point between the ends: for p (0.46, 0.04) and the finger's
// segment t is about -0.23, becomes 0, and the distance is 0.1 from the upper end.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Distance outside the hand (negative inside), in units of the picture's side, y down: an index finger
// up from a rounded fist, with the thumb along its left.
float HandDistance(glm::vec2 p) {
    // Taking a radius off the distance to a segment gives a bar with round ends, here reaching up
    // to y = 0.14 - 0.095 = 0.045.
    const float finger = Segment(p, {0.46f, 0.14f}, {0.46f, 0.58f}) - 0.095f;
    // A box with half sides 0.15 and 0.13, grown by a rounding of 0.09, so the fist covers x 0.32
    // to 0.80 and y 0.48 to 0.92. In the next line the length counts outside the box and the
    // min/max term inside it.
    const glm::vec2 q = glm::abs(p - glm::vec2(0.56f, 0.7f)) - glm::vec2(0.15f, 0.13f);
    const float fist = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - 0.09f;
    const float thumb = Segment(p, {0.3f, 0.72f}, {0.25f, 0.56f}) - 0.07f;
    // The smallest distance joins the three shapes into one outline without inner edges.
    return std::min({finger, fist, thumb});
}

// Three bars on a round button.
void MenuIcon(SceneObject& button) {
    // The bars sit at 28, 0 and -28 and are 14 high, leaving gaps of 14. They take no raycasts, so
    // a press on them reaches the button.
    for (int i = 0; i < 3; ++i)
        UIBuilder::Plate(button, "Bar" + std::to_string(i + 1), glm::vec4(1), Anchor::Centre(),
                         {0, 28.0f * static_cast<float>(1 - i)}, {76, 14}, 7)
            .SetRaycastTarget(false);
}

} // namespace

std::shared_ptr<Engine::Texture2D> HelpScreens::HandPicture(int size) {
    auto texture = std::make_shared<Engine::Texture2D>(size, size, glm::vec4(0));
    constexpr int SUB = 3;
    constexpr float OUTLINE = 0.035f;
    const glm::vec4 skin(1, 1, 1, 1), line(0.08f, 0.12f, 0.22f, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Each pixel takes 3 by 3 samples. The outline is the outer 0.035 of the shape itself,
            // so it does not make the hand larger.
            int inside = 0, onLine = 0;
            for (int sy = 0; sy < SUB; ++sy)
                for (int sx = 0; sx < SUB; ++sx) {
                    const glm::vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUB) /
                                          static_cast<float>(size),
                                      (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUB) /
                                          static_cast<float>(size));
                    const float d = HandDistance(p);
                    inside += d < -OUTLINE ? 1 : 0;
                    onLine += d >= -OUTLINE && d < 0 ? 1 : 0;
                }
            // Coverage becomes alpha and the outline's share of the covered samples sets the
            // colour: 3 inside and 3 on the line give alpha 6/9 and a colour half way between.
            // Skipping uncovered pixels leaves them transparent and avoids dividing by zero below.
            const float cover = static_cast<float>(inside + onLine) / (SUB * SUB);
            if (cover <= 0)
                continue;
            const float lineShare = static_cast<float>(onLine) / static_cast<float>(inside + onLine);
            texture->SetPixel(x, y, glm::vec4(glm::vec3(skin * (1 - lineShare) + line * lineShare), cover));
        }
    return texture;
}

// The settings panel must already have a UIRect, whose placement is replaced here so that it fills
// its parent.
void HelpScreens::Build(ScreenLayout& layout, SceneObject& screen, SceneObject& gameplay,
                        SceneObject& settingsPanel, SoundManager& sound,
                        std::shared_ptr<const Engine::AudioClip> musicClip) {
    // The hand, over the middle of the object's room; it takes no presses.
    SceneObject& view = UIBuilder::RegionNode(layout, screen, "HandView", ScreenLayout::Region::View);
    auto& hand = UIBuilder::Image(view, "Hand", HandPicture(128), glm::vec4(1), Anchor::Centre(), {0, -60},
                                  {210, 210});
    hand.SetRaycastTarget(false);
    // The picture counts y downwards and the pivot upwards, so the finger segment's upper end at
    // (0.46, 0.14) becomes 1 - 0.14 = 0.86. Changing the finger in HandDistance means changing
    // this too.
    hand.Object().GetComponent<Engine::UIRect>()->SetPivot(
        {0.46f, 0.86f}); // the finger tip is the point pressed
    hand.Object().SetActive(false);
    screen.AddComponent<FirstLevelHand>().hand = hand.Object().GetHandle();

    // The music and the haptics.
    SceneObject& musicObject = screen.CreateChild("Music");
    auto& source = musicObject.AddComponent<Engine::AudioSource>(std::move(musicClip), true);
    auto& music = musicObject.AddComponent<MusicPlayer>();
    music.source = source.GetHandle<Engine::AudioSource>();
    auto& haptics = screen.AddComponent<HapticFeedback>();

    // The settings button in the play face's button row, right of the next-level button.
    auto canvas = screen.Parent() != nullptr ? screen.Parent()->GetHandle() : screen.GetHandle();
    // The UIManager is looked up at the press, not here, because Hud::Build adds it to the canvas
    // only after this method returns.
    auto toggle = [canvas] {
        if (SceneObject* c = canvas.Get())
            if (auto* ui = c->GetComponent<UIManager>())
                ui->Settings();
    };
    SceneObject& row =
        UIBuilder::RegionNode(layout, gameplay, "SettingsRow", ScreenLayout::Region::ButtonRow);
    // The next-level button starts at 48 and is 420 wide, so it ends at 468; 492 leaves a gap of
    // 24.
    auto& button = UIBuilder::Button(row, "SettingsButton", "", toggle, Palette::BLUE_BUTTON,
                                     Anchor::BottomLeft(), {492, 36}, {UIBuilder::THUMB, UIBuilder::THUMB});
    MenuIcon(button.Object());

    // The panel: the screen dimmed (it takes every press, and play stands still), a card with the three
    // switches in a row and CLOSE.
    settingsPanel.GetComponent<Engine::UIRect>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    settingsPanel.AddComponent<Engine::UIImage>(nullptr).SetColor(Palette::SCREEN_DIM);
    settingsPanel.AddComponent<PausesPlay>();
    SceneObject& card =
        UIBuilder::Plate(settingsPanel, "Card", Palette::PANEL_CARD, Anchor::Centre(), {0, 0}, {880, 560}, 48)
            .Object();
    UIBuilder::Text(card, "Title", "SETTINGS", Anchor::Top(), {0, -24}, {800, 110}, 92);
    auto& settings = settingsPanel.AddComponent<SettingsScreen>();
    // The switch callbacks share this holder, which is filled by the last statement of the method;
    // each press reads the handle it holds by then.
    const auto late = std::make_shared<Engine::Handle<SettingsScreen>>();
    auto call = [late](void (SettingsScreen::*what)()) {
        return [late, what] {
            if (SettingsScreen* s = late->Get())
                (s->*what)();
        };
    };
    // Each row ties a button to the method it calls and to the settings field that receives its
    // label's handle.
    const struct {
        const char* name;
        void (SettingsScreen::*toggle)();
        Engine::Handle<Engine::UIText>* label;
    } switches[] = {{"SoundSwitch", &SettingsScreen::ToggleSound, &settings.soundLabel},
                    {"MusicSwitch", &SettingsScreen::ToggleMusic, &settings.musicLabel},
                    {"HapticsSwitch", &SettingsScreen::ToggleHaptics, &settings.hapticsLabel}};
    // The offsets are -280, 0 and 280 with a width of 260, so the gaps are 20 and the outer edges,
    // at 410 from the centre, stay within the card's 440.
    for (int i = 0; i < 3; ++i) {
        auto& s = UIBuilder::Button(card, switches[i].name, "", call(switches[i].toggle), SWITCH_BUTTON,
                                    Anchor::Centre(), {280.0f * static_cast<float>(i - 1), 30},
                                    {260, UIBuilder::THUMB});
        *switches[i].label = UIBuilder::Text(s.Object(), "Label", "", Anchor::Fill(), {0, 0}, {-16, 0}, 40)
                                 .GetHandle<Engine::UIText>();
    }
    // CLOSE shares the settings button's callback, since UIManager::Settings both opens and closes
    // the panel.
    UIBuilder::Button(card, "CloseButton", "CLOSE", toggle, Palette::BLUE_BUTTON, Anchor::Bottom(), {0, 28},
                      {400, UIBuilder::THUMB}, 60);
    settings.sound = sound.GetHandle<SoundManager>();
    settings.music = music.GetHandle<MusicPlayer>();
    settings.haptics = haptics.GetHandle<HapticFeedback>();
    *late = settings.GetHandle<SettingsScreen>();
}

} // namespace App
