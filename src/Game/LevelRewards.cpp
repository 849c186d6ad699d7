// A level's coins and the tripling offer.
#include "Game/LevelRewards.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Framework/Controllers.h"
#include "Game/GameManager.h"
#include "Game/Wallet.h"
#include "Services/Analytics/AnalyticParams.h"
#include "Services/ServicesController.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

// m_Offer carries a level from None through Offered and Watching to Granted, or back to Offered
// when no reward is due. Each win has its own shared record, which the hub's callbacks hold and
// compare with m_Win, so an answer for an earlier win cannot change the current screen. OnFrame
// turns this state into the count on the result screen and keeps the HUD in step with the wallet.
void LevelRewards::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { StartLevel(); }));
    m_Subscriptions.push_back(GameManager::OnGameOver().Subscribe([this](int) { Won(); }));
}

void LevelRewards::OnDisable() {
    m_Subscriptions.clear();
}

void LevelRewards::StartLevel() {
    m_LevelStart = GetRuntime().GetTime().GameTime();
    m_LevelCoins = 0;
    m_Offer = Offer::None;
    m_Win.reset(); // an answer still to come for the last win pays into the wallet, not this screen
    m_Shown = 0;
    m_CountFrom = 0;
    m_CountTime = 0;
    if (Engine::UIText* text = resultCoins.Get())
        text->SetText("+0");
    ShowOffer(false);
}

void LevelRewards::Won() {
    if (m_Offer != Offer::None)
        return; // one payment per level
    m_LevelCoins = Wallet::LevelCoins(GetRuntime().GetTime().GameTime() - m_LevelStart);
    Wallet::Add(m_LevelCoins);
    m_Win = std::make_shared<Win>(Win{m_LevelCoins, false});
    m_Offer = Offer::Offered;
    m_CountFrom = 0;
    m_CountTime = 0;
    ShowOffer(true);
    Push(OFFER_EVENT);
}

void LevelRewards::TakeOffer() {
    auto* hub = Tavo::Controllers::Get<Tavo::ServicesController>();
    if (m_Offer != Offer::Offered || hub == nullptr)
        return;
    // Set before the hub is called, so that even an answer given during the call finds Watching
    // and Skipped can put the offer back. It also turns away a second press.
    m_Offer = Offer::Watching;
    ShowOffer(false);
    Push(WATCH_EVENT);
    // The callbacks hold a handle instead of this, because the component may be gone when the
    // answer comes.
    auto handle = GetHandle<LevelRewards>();
    std::shared_ptr<Win> win = m_Win;
    hub->ShowRewardAds(
        [handle, win] {
            if (LevelRewards* self = handle.Get())
                self->Granted(win);
        },
        [handle, win] {
            if (LevelRewards* self = handle.Get())
                self->Skipped(win);
        });
}

void LevelRewards::Granted(const std::shared_ptr<Win>& win) {
    if (win == nullptr || win->paid)
        return;
    // Marked on the shared record, so a repeated answer for the same win stops at the check above.
    win->paid = true;
    // The win has already paid the coins once, so only the rest is added: 27 coins bring 27 * 2 =
    // 54 more, 81 in all.
    Wallet::Add(win->coins * (OFFER_FACTOR - 1));
    Engine::Log(fmt::format("Coins tripled: +{}", win->coins * (OFFER_FACTOR - 1)));
    if (win != m_Win)
        return; // the screen has moved on; the coins are in the wallet all the same
    Push(GRANT_EVENT);
    m_Offer = Offer::Granted;
    // The count goes on from the number on screen towards the tripled total instead of starting
    // again at 0.
    m_CountFrom = static_cast<float>(m_Shown);
    m_CountTime = 0;
    ShowOffer(false);
}

void LevelRewards::Skipped(const std::shared_ptr<Win>& win) {
    // No reward due (closed early, failed, none to show): the offer stands for another try.
    if (win == m_Win && m_Offer == Offer::Watching) {
        m_Offer = Offer::Offered;
        ShowOffer(true);
    }
}

void LevelRewards::Push(const char* event) const {
    if (auto* hub = Tavo::Controllers::Get<Tavo::ServicesController>()) {
        auto params = std::make_shared<Tavo::AnalyticParams>(Tavo::AnalyticParams::object());
        (*params)["coins"] = m_LevelCoins;
        hub->PushEvent(event, 1, params);
    }
}

void LevelRewards::ShowOffer(bool shown) {
    if (Engine::SceneObject* button = offerButton.Get())
        button->SetActive(shown);
}

void LevelRewards::OnFrame() {
    if (m_Offer != Offer::None) {
        // Counts up in real time: a full-screen ad's pause does not hold it, nor a shop that stops play.
        m_CountTime = std::min(COUNT_UP_SECONDS, m_CountTime + GetRuntime().GetTime().UnscaledDeltaTime());
        const float t = m_CountTime / COUNT_UP_SECONDS;
        const float target = static_cast<float>(ResultCoins());
        // Fast at first, then slowing: halfway through the time t * (2 - t) is 0.75, so a count
        // from 0 to 27 shows 20. At t = 1 it lands on the target.
        const int shown = static_cast<int>(m_CountFrom + (target - m_CountFrom) * t * (2 - t));
        if (shown != m_Shown || m_CountTime == 0) {
            m_Shown = shown;
            if (Engine::UIText* text = resultCoins.Get())
                text->SetText(fmt::format("+{}", m_Shown));
        }
    }
    if (const int gold = Wallet::Gold(); gold != m_HudShown)
        if (Engine::UIText* text = hudCoins.Get()) {
            // Noted only once there is a text to write to, so a counter that appears later is
            // still filled in.
            m_HudShown = gold;
            text->SetText(std::to_string(gold));
        }
}
