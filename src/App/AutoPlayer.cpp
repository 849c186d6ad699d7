// The built-in player.
#include "App/AutoPlayer.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Base/UniformDraw.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/UIRect.h"
#include "Engine/UI/UIText.h"
#include "Framework/Controllers.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/GunShop.h"
#include "Game/LevelRewards.h"
#include "Game/UIManager.h"
#include "Game/Wallet.h"
#include "Sdk/MediationSdk.h"
#include "Services/ServicesController.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {
// The player's timings are game time, so that it plays alike at any frame rate (at 60 frames a second
// they are whole frames: 100, 4 and 45). The finger is sampled once a step of the game's logic (a frame at
// 60 frames a second): its strokes are planned in game time and each step sees where the plan is.
constexpr double STROKE_SECONDS = 100.0 / 60; // about 1.7 s of holding, then the finger lifts
// From the lift to the next press. A lift that falls between two frames is not seen: the finger is down at
// both, and the next stroke is under way.
constexpr double LIFT_SECONDS = 4.0 / 60;
constexpr double TARGET_PATIENCE_SECONDS = 45.0 / 60;
// The pointer closes this share of the way to the target every 1/60 s.
constexpr double GLIDE_SHARE = 0.25;
// Frame times are floats: sums of them meet a whole number of 1/60 s only within this.
constexpr double TIME_SLACK = 1e-6;
constexpr double RESULT_WAIT_SECONDS = 2.0; // the result's stars come one every 0.5 s
constexpr int CANDIDATES = 400;

// The first of `root`'s descendants named `name`, depth first.
Engine::SceneObject* FindDescendant(const Engine::SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (!child->IsLive())
            continue;
        if (child->Name() == name)
            return child.get();
        if (Engine::SceneObject* found = FindDescendant(*child, name))
            return found;
    }
    return nullptr;
}

// Returns -1 without a services controller. Two readings that differ mean a full-screen ad came up
// between them.
float LastFullAdsTime() {
    auto* hub = Tavo::Controllers::Get<Tavo::ServicesController>();
    return hub != nullptr ? hub->LastFullAdsTime() : -1.0f;
}
} // namespace

std::string LevelReport::Line(LevelLineForm form) const {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", gameSeconds);
    const std::string perfect = perfectPercent >= 0 ? std::to_string(perfectPercent) + "%" : "";
    if (form == LevelLineForm::Compact)
        return "level " + std::to_string(level) + ": " + objectName + ", " + time + " s, " +
               std::to_string(stars) + " stars, perfect " + (perfect.empty() ? "none" : perfect) +
               ", interstitial " + (interstitialShown ? "shown" : "not shown");
    std::string line = "level " + std::to_string(level) + " " + objectName + ": cleaned in " + time + " s, " +
                       std::to_string(stars) + (stars == 1 ? " star, " : " stars, ") +
                       (perfect.empty() ? "no perfect score" : "perfect score " + perfect) + ", " +
                       (interstitialShown ? "interstitial shown" : "no interstitial");
    if (coins >= 0)
        line += ", " + std::to_string(coins) + (coins == 1 ? " coin" : " coins") +
                (coinsTripled ? " tripled" : "");
    if (!gunBought.empty())
        line += ", bought " + gunBought;
    if (wallet >= 0)
        line += ", " + std::to_string(wallet) + " in the wallet";
    return line;
}

std::string AutoPlayer::GaveUpLine() const {
    if (!m_GaveUp)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, ": not cleared in %.0f s of play, %.1f%% clean", m_GaveUp->cappedSeconds,
                  static_cast<double>(m_GaveUp->clean) * 100.0);
    return "level " + std::to_string(m_GaveUp->report.level) + " " + m_GaveUp->report.objectName + text;
}

// Returns true when the ad has taken this frame, and the caller must then leave the pointer alone.
// Closing takes several frames: lift a finger still held, wait until no seconds are left, press
// the button, and lift on the next frame. That lift comes before the ad is looked up, because the
// press may already have closed it.
bool AutoPlayer::CloseAd(Engine::Runtime& runtime) {
    Engine::Input& input = runtime.GetInput();
    if (m_AdClosePressed) { // lift the finger that pressed the close button
        input.ReleasePointer(input.PointerPosition());
        m_AdClosePressed = false;
        return true;
    }
    auto* sdk = runtime.GetSystem<Sdk::MediationSdk>();
    const auto ad = sdk != nullptr ? sdk->ShownAd() : std::nullopt;
    if (!ad)
        return false;
    // Watched to its end, then closed with its button, as a player would.
    if (input.PointerHeld()) {
        input.ReleasePointer(input.PointerPosition());
    } else if (ad->secondsLeft <= 0) {
        const Engine::Rect& close = ad->closeButton;
        input.PressPointer({close.x + close.width / 2, close.y + close.height / 2});
        m_AdClosePressed = true;
    }
    return true;
}

void AutoPlayer::PlayEveryStep(Engine::Runtime& runtime) {
    runtime.SetBetweenSteps([this, &runtime] { BeforeFrame(runtime); });
}

void AutoPlayer::BeforeFrame(Engine::Runtime& runtime) {
    // For the coming step only: a long frame's later steps are fed between them, not along a path.
    Engine::Input::StepFeed feed(runtime.GetInput());
    GameManager* manager = GameManager::Instance();
    UIManager* ui = runtime.FindComponent<UIManager>();
    if (manager == nullptr || ui == nullptr || Finished() || GaveUp())
        return;
    Engine::SceneObject* result = ui->gameOverPanel.Get();
    const bool resultUp = result != nullptr && result->ActiveInHierarchy();
    if (m_Phase == Phase::Playing && resultUp) {
        m_Phase = Phase::Result;
        m_ResultSince = runtime.GetTime().GameTime();
        m_Report.gameSeconds = m_ResultSince - m_LevelStart;
        m_Report.stars = GameManager::Stars();
        m_Holding = false;
        runtime.GetInput().ReleasePointer(runtime.GetInput().PointerPosition());
    }
    if (CloseAd(runtime)) {
        // The result's stars wait for the ad over them: so does the player's look at them.
        m_ResultSince = runtime.GetTime().GameTime();
        return;
    }
    if (m_Phase != Phase::Result && manager->TargetObject() != m_LevelObject &&
        manager->TargetObject() != nullptr) {
        m_LevelObject = manager->TargetObject();
        m_Phase = Phase::Playing;
        m_LevelStart = runtime.GetTime().GameTime();
        m_LastFullAdsTime = LastFullAdsTime();
        m_Report = LevelReport{GameManager::Level(), manager->TargetObject()->Name()};
        m_Target = -1;
        m_Unreachable.clear();
        m_WaitingSince = -1;
        if (m_Person)
            m_Person->StartLevel(runtime);
    }
    if (m_Phase == Phase::Playing && m_OnProgress && m_Played == 0 &&
        Cleaner::Clean() >= m_ProgressFraction && runtime.FindComponent<Cleaner>() != nullptr &&
        !runtime.FindComponent<Cleaner>()->Colors().empty()) {
        auto action = std::move(m_OnProgress);
        m_OnProgress = nullptr;
        action();
    }
    if (m_Phase == Phase::Playing && runtime.GetTime().GameTime() - m_LevelStart >= m_LevelTimeCap) {
        m_GaveUp = GivenUp{m_Report, m_LevelTimeCap, Cleaner::Clean()};
        runtime.GetInput().ReleasePointer(runtime.GetInput().PointerPosition());
        m_Holding = false;
        return;
    }
    if (m_Phase == Phase::Playing)
        Play(runtime);
    else if (m_Phase == Phase::Result)
        Result(runtime);
}

bool AutoPlayer::PickTarget(Engine::Runtime& runtime) {
    auto* cleaner = runtime.FindComponent<Cleaner>();
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::SceneObject* object = GameManager::Instance()->TargetObject();
    if (cleaner == nullptr || camera == nullptr || object == nullptr || cleaner->Colors().empty())
        return false;
    const auto& colors = cleaner->Colors();
    const auto& vertices = cleaner->Vertices();
    const glm::mat4 toWorld = object->GetTransform().LocalToWorldMatrix();
    // A dirty vertex the camera sees.
    for (int attempt = 0; attempt < CANDIDATES; ++attempt) {
        const int i = Engine::UniformInt(m_Random, 0, static_cast<int>(vertices.size()) - 1);
        if (colors[static_cast<size_t>(i)].g > Cleaner::CLEAN_GREEN || m_Unreachable.contains(i))
            continue;
        if (!SeenOnScreen(runtime, *camera,
                          glm::vec3(toWorld * glm::vec4(vertices[static_cast<size_t>(i)], 1))))
            continue;
        m_Target = i;
        m_TargetSeconds = 0;
        return true;
    }
    return false;
}

void AutoPlayer::Play(Engine::Runtime& runtime) {
    if (m_Person) {
        m_Person->Play(runtime);
        Wait(runtime, m_Person->Waiting());
        return;
    }
    Engine::Input& input = runtime.GetInput();
    // The frame to come lasts about as long as the last one.
    const double frameSeconds = static_cast<double>(runtime.GetTime().DeltaTime());
    const double now = runtime.GetTime().GameTime();
    if (!m_Holding && now < m_NextPressAt - TIME_SLACK)
        return; // the finger is up between strokes
    auto* cleaner = runtime.FindComponent<Cleaner>();
    const bool targetClean = m_Target < 0 || cleaner == nullptr ||
                             static_cast<size_t>(m_Target) >= cleaner->Colors().size() ||
                             cleaner->Colors()[static_cast<size_t>(m_Target)].g > Cleaner::CLEAN_GREEN;
    // A vertex the camera sees may still hide from the gun's muzzle: give up on it after a while.
    if (!targetClean)
        m_TargetSeconds += frameSeconds;
    const bool stale = !targetClean && m_TargetSeconds > TARGET_PATIENCE_SECONDS + TIME_SLACK;
    if (stale)
        m_Unreachable.insert(m_Target);
    const bool waiting = (targetClean || stale) && !PickTarget(runtime);
    Wait(runtime, waiting);
    if (waiting) {
        // Nothing dirty in sight: wait for the turntable to bring more round.
        if (m_Holding) {
            input.ReleasePointer(input.PointerPosition());
            m_Holding = false;
        }
        return;
    }
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::SceneObject* object = GameManager::Instance()->TargetObject();
    if (camera == nullptr || object == nullptr)
        return;
    const glm::vec3 world =
        object->GetTransform().TransformPoint(cleaner->Vertices()[static_cast<size_t>(m_Target)]);
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    const glm::vec2 point(screen.x, screen.y);
    if (!m_Holding) {
        input.PressPointer(point);
        m_Holding = true;
        // On the first frame at or after the planned press, the stroke runs from the plan.
        m_StrokeStart = now - frameSeconds < m_NextPressAt - TIME_SLACK ? m_NextPressAt : now;
        return;
    }
    // Glide towards the target, as a finger would.
    const glm::vec2 current = input.PointerPosition();
    const auto share = static_cast<float>(1.0 - Engine::Steady::Pow(1.0 - GLIDE_SHARE, frameSeconds * 60.0));
    input.MovePointer(current + (point - current) * share);
    const double strokeEnd = m_StrokeStart + STROKE_SECONDS;
    if (now < strokeEnd - TIME_SLACK)
        return;
    m_NextPressAt = strokeEnd + LIFT_SECONDS;
    if (now >= m_NextPressAt - TIME_SLACK) {
        m_StrokeStart = m_NextPressAt; // the lift fell between the last frame and this one
        return;
    }
    input.ReleasePointer(input.PointerPosition());
    m_Holding = false;
}

// Keeps the longest unbroken wait of the level; a negative m_WaitingSince means none is running.
// After a wait of 2.5 seconds, a later one of 1.0 leaves the record at 2.5.
void AutoPlayer::Wait(const Engine::Runtime& runtime, bool waiting) {
    const double now = runtime.GetTime().GameTime();
    if (!waiting) {
        m_WaitingSince = -1;
        return;
    }
    if (m_WaitingSince < 0)
        m_WaitingSince = now;
    m_Report.longestWaitSeconds = std::max(m_Report.longestWaitSeconds, now - m_WaitingSince);
}

void AutoPlayer::Press(Engine::Runtime& runtime, Engine::SceneObject* button, bool endsResult) {
    const auto* rect = button != nullptr ? button->GetComponent<Engine::UIRect>() : nullptr;
    if (rect == nullptr)
        return;
    const Engine::Rect area = rect->ScreenRect();
    runtime.GetInput().PressPointer({area.x + area.width / 2, area.y + area.height / 2});
    m_PressFrames = 1;
    m_PressEndsResult = endsResult;
}

bool AutoPlayer::TakeOffer(Engine::Runtime& runtime) {
    auto* rewards = runtime.FindComponent<LevelRewards>();
    if (!m_TakeRewards || rewards == nullptr)
        return false;
    if (rewards->OfferState() == LevelRewards::Offer::Watching)
        return true; // the ad is on its way
    if (m_OfferPressed || rewards->OfferState() != LevelRewards::Offer::Offered)
        return false;
    m_OfferPressed = true; // once: an ad that was not there leaves the offer to the next level
    Press(runtime, rewards->offerButton.Get(), false);
    return true;
}

bool AutoPlayer::Shop(Engine::Runtime& runtime) {
    auto* shop = runtime.FindComponent<GunShop>();
    if (!m_BuyGuns || m_ShopDone || shop == nullptr)
        return false;
    // The cheapest gun not owned that the coins pay for.
    int pick = -1;
    const auto guns = WaterGuns::All();
    for (size_t i = 0; i < guns.size(); ++i)
        if (!WaterGuns::Owns(shop->Locker(), guns[i].id) && Wallet::CanSpend(guns[i].price) &&
            (pick < 0 || guns[i].price < guns[static_cast<size_t>(pick)].price))
            pick = static_cast<int>(i);
    Engine::SceneObject* panel = shop->panel.Get();
    if (!shop->IsOpen()) {
        if (pick < 0) {
            m_ShopDone = true;
            return false;
        }
        UIManager* ui = runtime.FindComponent<UIManager>();
        Press(runtime, ui != nullptr ? FindDescendant(ui->Object(), "GunsButton") : nullptr, false);
    } else if (pick >= 0 && static_cast<size_t>(pick) < shop->rows.size()) {
        Engine::UIButton* button = shop->rows[static_cast<size_t>(pick)].button.Get();
        Press(runtime, button != nullptr ? &button->Object() : nullptr, false);
        m_Report.gunBought = guns[static_cast<size_t>(pick)].name;
    } else {
        Engine::SceneObject* card = panel != nullptr ? panel->FindChild("Card") : nullptr;
        Press(runtime, card != nullptr ? card->FindChild("CloseButton") : nullptr, false);
        m_ShopDone = true;
    }
    if (m_PressFrames == 0)
        m_ShopDone = true; // a button is missing: the shop is left alone
    return m_PressFrames > 0;
}

void AutoPlayer::Result(Engine::Runtime& runtime) {
    Engine::Input& input = runtime.GetInput();
    if (m_PressFrames > 0) { // the press went down last frame: lift it over the button
        input.ReleasePointer(input.PointerPosition());
        m_PressFrames = 0;
        if (m_PressEndsResult) {
            m_Phase = Phase::Waiting;
            m_ResultSeen = m_OfferPressed = m_ShopDone = false;
        }
        return;
    }
    if (runtime.GetTime().GameTime() - m_ResultSince < RESULT_WAIT_SECONDS)
        return;
    UIManager* ui = runtime.FindComponent<UIManager>();
    if (!m_ResultSeen) {
        m_ResultSeen = true;
        if (Engine::SceneObject* perfect = ui->perfectScore.Get();
            perfect != nullptr && perfect->ActiveSelf())
            m_Report.perfectPercent = static_cast<int>(ui->PerfectClean() * 100.0f);
        // Noted before any rewarded ad, which restarts the same gap.
        m_Report.interstitialShown = LastFullAdsTime() != m_LastFullAdsTime;
    }
    if (TakeOffer(runtime) || Shop(runtime))
        return;
    if (auto* rewards = runtime.FindComponent<LevelRewards>()) {
        m_Report.coins = rewards->ResultCoins();
        m_Report.coinsTripled = rewards->OfferState() == LevelRewards::Offer::Granted;
        m_Report.wallet = Wallet::Gold();
    }
    std::fprintf(m_Out, "%s\n", m_Report.Line(m_Form).c_str());
    std::fflush(m_Out);
    m_Reports.push_back(m_Report);
    ++m_Played;
    if (Finished()) {
        if (m_OnFinished)
            m_OnFinished();
        return;
    }
    Engine::SceneObject* panel = ui->gameOverPanel.Get();
    Press(runtime, panel != nullptr ? FindDescendant(*panel, "NextLevelButton") : nullptr, true);
}

} // namespace App
