// What a cleared level pays: its coins go into the wallet at the win and count up on the result screen,
// and the result offers them tripled ("×3") for a rewarded ad through the services hub's reward path.
// The extra coins are paid only when the hub grants the reward (a watched ad, or its configured
// interstitial fallback), once per win, and stored at once: a kill after the ad loses none of them. The
// HUD's counter shows the wallet.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/UIText.h"

#include <memory>
#include <vector>

namespace Engine {
class SceneObject;
}

class LevelRewards : public Engine::Component {
public:
    // Tripled: the ad pays twice the level's coins on top.
    static constexpr int OFFER_FACTOR = 3;
    static constexpr float COUNT_UP_SECONDS = 0.8f;
    // Analytics events, through the hub's fan-out (each with "coins": the level's coins).
    static constexpr const char* OFFER_EVENT = "coins_x3_offer"; // the offer appears
    static constexpr const char* WATCH_EVENT = "coins_x3_watch"; // the player asks for the ad
    static constexpr const char* GRANT_EVENT = "coins_x3_grant"; // the reward was paid

    enum class Offer { None, Offered, Watching, Granted };

    // Scene data.
    Engine::Handle<Engine::UIText> hudCoins;    // the wallet, during play
    Engine::Handle<Engine::UIText> resultCoins; // "+27", counting up
    Engine::Handle<Engine::SceneObject> offerButton;

    // The offer button: asks the hub for a rewarded ad. Only while the offer stands.
    void TakeOffer();

    int LevelCoins() const { return m_LevelCoins; }
    // The coins the result screen shows as its total once counted up: the level's, tripled once granted.
    int ResultCoins() const { return m_Offer == Offer::Granted ? m_LevelCoins * OFFER_FACTOR : m_LevelCoins; }
    Offer OfferState() const { return m_Offer; }
    // The result's count as shown now.
    int ShownCoins() const { return m_Shown; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    // One win's offer; an answer from the hub holds it, so a late or repeated answer pays at most once.
    struct Win {
        int coins = 0;
        bool paid = false;
    };

    void StartLevel();
    void Won();
    void Granted(const std::shared_ptr<Win>& win);
    void Skipped(const std::shared_ptr<Win>& win);
    void Push(const char* event) const;
    void ShowOffer(bool shown);

    double m_LevelStart = 0;
    int m_LevelCoins = 0;
    Offer m_Offer = Offer::None;
    std::shared_ptr<Win> m_Win;
    float m_CountFrom = 0;
    float m_CountTime = 0;
    int m_Shown = 0;
    int m_HudShown = -1;
    std::vector<Engine::Subscription> m_Subscriptions; // to the game manager's signals, while enabled
};
