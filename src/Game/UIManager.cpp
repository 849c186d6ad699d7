// The game screen.
#include "Game/UIManager.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/UIRect.h"
#include "Game/Cleaner.h"
#include "Game/GameManager.h"
#include "Game/PlayerController.h"
#include "Game/Stars.h"

#include <algorithm>

namespace {

// Drives the screen from signals that OnEnable() subscribes to. StartLevelStep() resets it at
// start and at each level start, UpdateCleanStatus() follows the clean fraction, and GameOver()
// swaps the gameplay panel for the result. The handlers only set the bar's target, m_XPos;
// OnFrame() moves the bar there. GameOver() judges the perfect badge by m_PerfectClean, so
// UpdatePerfectScore(false) has to come before it to count.
void SetShown(const Engine::Handle<Engine::SceneObject>& object, bool shown) {
    if (Engine::SceneObject* o = object.Get())
        o->SetActive(shown);
}

void SetText(const Engine::Handle<Engine::UIText>& label, std::string text) {
    if (Engine::UIText* l = label.Get())
        l->SetText(std::move(text));
}

// The progress the HUD shows for a clean fraction: a tenth ahead, so a fresh level reads 10%.
float ShownProgress(float cleanFraction) {
    // A clean fraction of 0.5 shows as 0.6; from 0.9 on the clamp holds it at 1.
    return std::clamp(cleanFraction + 0.1f, 0.0f, 1.0f);
}

} // namespace

std::string UIManager::Percent(float t) {
    // The cast cuts off and does not round: 0.996 reads 99%.
    return std::to_string(static_cast<int>(t * 100.0f)) + "%";
}

Cleaner* UIManager::GetCleaner() const {
    return m_Cleaner.Get();
}

void UIManager::OnWake() {
    m_XPos = EMPTY_BAR_X;
}

void UIManager::OnEnable() {
    Cleaner* cleaner = GetRuntime().FindComponent<Cleaner>();
    // Looked up anew at each enable; without a cleaner the other signals still work, but the
    // progress does not move.
    m_Cleaner = cleaner != nullptr ? cleaner->GetHandle<Cleaner>() : Engine::Handle<Cleaner>();
    if (cleaner != nullptr)
        m_Subscriptions.push_back(
            cleaner->OnClean().Subscribe([this](float value) { UpdateCleanStatus(value); }));
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { StartLevelStep(); }));
    m_Subscriptions.push_back(
        GameManager::OnGameOver().Subscribe([this](int totalStars) { GameOver(totalStars); }));
    m_Subscriptions.push_back(
        PlayerController::OnPerfectChange().Subscribe([this](bool show) { UpdatePerfectScore(show); }));
}

void UIManager::OnDisable() {
    // Otherwise the next enable would add a second set of handlers beside these.
    m_Subscriptions.clear();
}

void UIManager::OnStart() {
    StartLevelStep();
}

void UIManager::StartLevelStep() {
    // Only the target is set, so the bar slides back to empty over the next frames.
    m_XPos = EMPTY_BAR_X;
    SetShown(nextLevelButton, false);
    SetShown(gameOverPanel, false);
    SetShown(gameplayPanel, true);
    if (Stars* s = stars.Get())
        s->Hide();
    if (Stars* s = progressStars.Get())
        s->Hide();
    const std::string level = LEVEL_PREFIX + std::to_string(GameManager::Level());
    SetText(currentLevel, level);
    SetText(levelCompleted, level);
    // Before the first level is set up there is no object to name yet; its start repeats this step.
    if (GameManager* manager = GameManager::Instance())
        if (Engine::SceneObject* target = manager->TargetObject())
            SetText(objectCleanedName, target->Name());
    SetShown(perfectScore, false);
    // A level that records no perfect clean then stays below the 0.9 GameOver() asks for.
    m_PerfectClean = 0;
    SetText(perfectScoreText, Percent(ShownProgress(0))); // not the last level's figure until the first hit
}

void UIManager::OnFrame() {
    Engine::UIRawImage* bar = progressImage.Get();
    if (bar == nullptr)
        return;
    const Engine::Rect uv = bar->UvRect();
    bar->SetUvRect(Engine::Rect{uv.x + animationSpeed * GetRuntime().GetTime().DeltaTime(), 0, BAR_TILES, 1});
    if (auto* rect = bar->Object().GetComponent<Engine::UIRect>()) {
        const glm::vec2 at = rect->AnchoredPosition();
        // Each frame covers a fifth of what is left: from -612 towards 0 the bar goes to -489.6,
        // then to -391.68. The share is per frame, so the pace follows the frame rate.
        rect->SetAnchoredPosition(glm::vec2(at.x + (m_XPos - at.x) * BAR_EASE, at.y));
    }
}

void UIManager::UpdateCleanStatus(float value) {
    const float t = ShownProgress(value);
    // A value of 0.4 gives t = 0.5 and a target of -306.
    m_XPos = (1 - t) * EMPTY_BAR_X;
    // t runs a tenth ahead, so the button appears at about half clean. It stays until
    // StartLevelStep() hides it, even if the value falls.
    if (static_cast<double>(t) >= 0.6)
        SetShown(nextLevelButton, true);
    if (Stars* s = progressStars.Get())
        s->Show(GameManager::Stars());
    SetText(perfectScoreText, Percent(t));
}

void UIManager::UpdatePerfectScore(bool show) {
    // The figure is taken when the badge goes away, not when it appears.
    if (!show)
        m_PerfectClean = Cleaner::CleanLevel();
    if (Engine::UIAnimator* anim = perfectScoreAnim.Get())
        anim->SetBool("Show", show);
}

void UIManager::GameOver(int totalStars) {
    if (Engine::SceneObject* settings = settingsPanel.Get(); settings != nullptr && settings->ActiveSelf())
        settings->SetActive(false);
    SetShown(gameplayPanel, false);
    SetShown(gameOverPanel, true);
    if (Stars* s = stars.Get())
        s->Show(totalStars);
    if (static_cast<double>(m_PerfectClean) >= 0.9) {
        SetShown(perfectScore, true);
        // Shown as recorded, without the tenth the HUD adds.
        SetText(perfectScoreResult, Percent(m_PerfectClean));
    } else {
        SetShown(perfectScore, false);
    }
}

void UIManager::Settings() {
    if (Engine::SceneObject* settings = settingsPanel.Get())
        settings->SetActive(!settings->ActiveSelf());
}
