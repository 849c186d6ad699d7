// Building the coin counter, the result's coins and offer, and the gun shop.
#include "App/Scenes/RewardScreens.h"

#include "App/Scenes/UIBuilder.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIText.h"
#include "Game/Cleaner.h"
#include "Game/GunShop.h"
#include "Game/LevelRewards.h"
#include "Game/PausesPlay.h"
#include "Game/PlayerController.h"
#include "Game/ScreenLayout.h"
#include "Game/WaterGuns.h"
#include "Levels/WaterGunShape.h"

#include <cmath>
#include <memory>
#include <string>

namespace App {

namespace {

using Engine::SceneObject;
using Palette::GOLD;
using Region = ScreenLayout::Region;

const glm::vec4 SHOP_BUTTON(0.95f, 0.55f, 0.12f, 1);
const glm::vec4 OFFER_BUTTON(0.62f, 0.3f, 0.9f, 1);
// At 8% opacity this white only lightens the card's colour behind a gun's line.
const glm::vec4 GUN_LINE(1, 1, 1, 0.08f);

// A press forwarded to a component built after the button.
template <class T> struct Late {
    // The handle itself sits behind a shared pointer, so every callback made by Call before the
    // component exists sees the value Build stores into it later.
    std::shared_ptr<Engine::Handle<T>> handle = std::make_shared<Engine::Handle<T>>();
    // The callback copies the shared pointer, so it outlives this Late, which is a local in Build.
    // The handle is looked up at each press, and a press that finds no component does nothing.
    template <class F> std::function<void()> Call(F f) const {
        return [h = handle, f] {
            if (T* t = h->Get())
                f(*t);
        };
    }
};

// Rounds to the nearest whole number, since a plain cast would cut a product just below 115 down
// to 114; a share of 1.25 gives "125%".
std::string WholePercent(float share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

// The shop's card over a dimmed screen that takes every press, so nothing sprays under it. The card fills
// the screen less a margin: the title and the wallet along its top, CLOSE along its bottom, the guns'
// lines between (the shop lays them out for the screen's shape).
void BuildShop(SceneObject& screen, GunShop& shop, const Late<GunShop>& late) {
    SceneObject& panel =
        UIBuilder::Image(screen, "GunShopPanel", nullptr, Palette::SCREEN_DIM, Anchor::Fill(), {0, 0}, {0, 0})
            .Object();
    // It belongs to the panel, not the screen, so it is inactive along with the panel, which
    // starts switched off.
    panel.AddComponent<PausesPlay>();
    // The size is relative to the panel: 48 less each way leaves a margin of 24 on every side.
    SceneObject& card =
        UIBuilder::Plate(panel, "Card", Palette::PANEL_CARD, Anchor::Fill(), {0, 0}, {-48, -48}, 48).Object();
    UIBuilder::Text(card, "Title", "WATER GUNS", Anchor::Top(), {0, -24}, {900, 110}, 92);
    auto& wallet = UIBuilder::Text(card, "Wallet", "0 COINS", Anchor::Top(), {0, -134}, {900, 70}, 56, GOLD);
    constexpr float TOP_BAND = 220, BOTTOM_BAND = 200;
    // The node is 420 shorter than the card and its centre is moved by (200 - 220) / 2 = -10,
    // which leaves exactly 220 free above it and 200 below.
    SceneObject& lines = UIBuilder::Node(card, "Guns", Anchor::Fill(), {0, (BOTTOM_BAND - TOP_BAND) / 2},
                                         {-32, -(TOP_BAND + BOTTOM_BAND)});
    const auto guns = WaterGuns::All();
    for (size_t i = 0; i < guns.size(); ++i) {
        const WaterGunModel& gun = guns[i];
        SceneObject& line = UIBuilder::Plate(lines, "Gun" + std::to_string(i + 1), GUN_LINE, Anchor::Fill(),
                                             {0, 0}, {0, 0}, 28)
                                .Object();
        // The gun's paint as three swatches.
        const glm::vec3 paint[] = {gun.body, gun.nozzle, gun.trim};
        // The swatches start at 24, 74 and 124 and are 42 wide, so the last ends at 166, clear of
        // the texts that start at 190.
        for (int s = 0; s < 3; ++s)
            UIBuilder::Plate(line, "Paint" + std::to_string(s + 1), glm::vec4(paint[s], 1),
                             Anchor{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {24 + 50.0f * static_cast<float>(s), 0},
                             {42, 120}, 14)
                .SetRaycastTarget(false);
        // The name's bottom edge sits 4 above the line's middle and the spec's top edge 4 below
        // it, so the pair stays centred whatever height the line gets.
        UIBuilder::Text(line, "Name", std::string(gun.name), Anchor{{0, 0.5f}, {0, 0.5f}, {0, 0}}, {190, 4},
                        {440, 76}, 54)
            .SetAlignment(Engine::TextAnchor::MiddleLeft);
        UIBuilder::Text(
            line, "Spec", "SPRAY " + WholePercent(gun.radius) + "  FLOW " + WholePercent(gun.flow),
            Anchor{{0, 0.5f}, {0, 0.5f}, {0, 1}}, {190, -4}, {440, 60}, 34, glm::vec4(0.75f, 0.88f, 1, 1))
            .SetAlignment(Engine::TextAnchor::MiddleLeft);
        // Copied into the callback by value, so each button keeps its own gun's number after the
        // loop has moved on.
        const int index = static_cast<int>(i);
        auto& button = UIBuilder::Button(
            line, "Button", "", late.Call([index](GunShop& s) { s.Press(index); }), Palette::GREEN_BUTTON,
            Anchor{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-24, 6}, {220, UIBuilder::THUMB});
        button.SetDisabledTint(glm::vec4(0.55f, 0.55f, 0.6f, 0.8f));
        auto& label = UIBuilder::Text(button.Object(), "Label", "", Anchor::Fill(), {0, 0}, {0, 0}, 46);
        // Rows are added in the order of WaterGuns::All(), so a row's place matches the index its
        // button passes to Press.
        shop.rows.push_back(
            {line.GetHandle(), button.GetHandle<Engine::UIButton>(), label.GetHandle<Engine::UIText>()});
    }
    UIBuilder::Button(card, "CloseButton", "CLOSE", late.Call([](GunShop& s) { s.Close(); }),
                      Palette::BLUE_BUTTON, Anchor::Bottom(), {0, 32}, {440, UIBuilder::THUMB}, 60);
    // Hidden only once its contents are built; the GunShop component sits on the screen object
    // instead, so it isn't switched off with the panel.
    panel.SetActive(false);
    shop.panel = panel.GetHandle();
    shop.walletText = wallet.GetHandle<Engine::UIText>();
}

} // namespace

// Buttons are made first with late callbacks, then the components they call, and last the shared
// handles are filled in. The player's waterGun must already be set and the Cleaner already in the
// scene, because both are looked up here once.
void RewardScreens::Build(ScreenLayout& layout, SceneObject& screen, SceneObject& result, SceneObject& card,
                          PlayerController& player) {
    Late<GunShop> shopLate;
    Late<LevelRewards> rewardsLate;

    // Over both faces, in the right corner of the HUD column: the wallet, a press on which opens the shop.
    SceneObject& corner = UIBuilder::RegionNode(layout, screen, "WalletCorner", Region::HudColumn);
    auto& wallet = UIBuilder::Button(corner, "GunsButton", "", shopLate.Call([](GunShop& s) { s.Open(); }),
                                     SHOP_BUTTON, Anchor::TopRight(), {-24, -24}, {230, UIBuilder::THUMB});
    UIBuilder::Image(wallet.Object(), "Coin", Engine::Texture2D::Circle(64), GOLD,
                     Anchor{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {16, 12}, {58, 58})
        .SetRaycastTarget(false);
    // The number takes the button's upper 60% and the label the lower 40%. Being 80 narrower and
    // shifted by 34, its box starts 74 from the left, just where the coin (16 + 58) ends, and
    // stops 6 short of the right edge.
    auto& hudCoins = UIBuilder::Text(wallet.Object(), "Coins", "0", Anchor{{0, 0.4f}, {1, 1}, {0.5f, 0.5f}},
                                     {34, 0}, {-80, 0}, 54);
    UIBuilder::Text(wallet.Object(), "Label", "GUNS", Anchor{{0, 0}, {1, 0.4f}, {0.5f, 0.5f}}, {0, 6}, {0, 0},
                    36);

    // The result: the level's coins on the card right of the stars, the offer in the corner row.
    auto& resultCoins =
        UIBuilder::Text(card, "Coins", "+0", Anchor::TopRight(), {-12, -224}, {150, 108}, 60, GOLD);
    // Parented to the result, so the offer can show only while the result does, unlike the wallet,
    // which hangs on the screen itself.
    SceneObject& offerCorner = UIBuilder::RegionNode(layout, result, "OfferCorner", Region::HudColumn);
    auto& offer = UIBuilder::Button(offerCorner, "TripleCoinsButton", "x3 COINS",
                                    rewardsLate.Call([](LevelRewards& r) { r.TakeOffer(); }), OFFER_BUTTON,
                                    Anchor::TopLeft(), {198, -24}, {360, UIBuilder::THUMB}, 58);
    offer.Object().SetActive(false);

    auto& shop = screen.AddComponent<GunShop>();
    BuildShop(screen, shop, shopLate);
    shop.player = player.GetHandle<PlayerController>();
    // Without a Cleaner in the scene the shop's handle is simply left unset.
    if (Cleaner* cleaner = screen.GetRuntime().FindComponent<Cleaner>())
        shop.cleaner = cleaner->GetHandle<Cleaner>();
    // The model is found by the child name "Model" that the play field gives it. If that name
    // changes, gunModel stays unset and nothing here reports it.
    if (SceneObject* gun = player.waterGun.Get())
        if (SceneObject* model = gun->FindChild("Model"))
            if (auto* renderer = model->GetComponent<Engine::MeshRenderer>())
                shop.gunModel = renderer->GetHandle<Engine::MeshRenderer>();
    // One mesh per gun, in the same order as the shop's rows. The colours go in as body, trim,
    // nozzle, which differs from the swatches' order of body, nozzle, trim.
    for (const WaterGunModel& gun : WaterGuns::All())
        shop.gunMeshes.push_back(WaterGunShape::Mesh({gun.body, gun.trim, gun.nozzle}));
    *shopLate.handle = shop.GetHandle<GunShop>();

    auto& rewards = screen.AddComponent<LevelRewards>();
    rewards.hudCoins = hudCoins.GetHandle<Engine::UIText>();
    rewards.resultCoins = resultCoins.GetHandle<Engine::UIText>();
    // This is the handle of the whole object, the same one deactivated above, and not of its
    // button component.
    rewards.offerButton = offer.Object().GetHandle();
    *rewardsLate.handle = rewards.GetHandle<LevelRewards>();
}

} // namespace App
