// The gun shop.
#include "Game/GunShop.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/UIRect.h"
#include "Game/Cleaner.h"
#include "Game/PlayerController.h"
#include "Game/ScreenLayout.h"
#include "Game/Wallet.h"
#include "Services/Storage/IDataService.h"

#include <string>

// The locker, meaning the owned guns and the chosen one, drives everything here: Press changes it,
// Apply carries the chosen gun to the cleaner, the player and the gun model, and Refresh rewrites
// the rows from it. At the start the locker and the cleaner's own radius must be read before Apply
// runs, because Apply overwrites that radius. While the panel is open, OnFrame lays the lines out
// again and refreshes them when the coin count has moved.
void GunShop::OnStart() {
    if (const Tavo::IDataService* store = Wallet::Store())
        m_Locker = WaterGuns::Load(*store);
    if (Cleaner* c = cleaner.Get())
        m_BaseRadius = c->cleaningRadius;
    Apply();
    Arrange();
    Refresh();
}

void GunShop::Open() {
    if (Engine::SceneObject* p = panel.Get())
        p->SetActive(true);
    Arrange();
    Refresh();
}

void GunShop::Close() {
    if (Engine::SceneObject* p = panel.Get())
        p->SetActive(false);
}

bool GunShop::IsOpen() const {
    const Engine::SceneObject* p = panel.Get();
    return p != nullptr && p->ActiveSelf();
}

bool GunShop::Press(int index) {
    const auto guns = WaterGuns::All();
    if (index < 0 || static_cast<size_t>(index) >= guns.size())
        return false;
    const WaterGunModel& gun = guns[static_cast<size_t>(index)];
    // Changes are made to a copy, so a purchase refused for lack of coins leaves the locker as it
    // was.
    GunLocker next = m_Locker;
    const bool buying = !WaterGuns::Owns(next, gun.id);
    if (buying) {
        if (!Wallet::CanSpend(gun.price))
            return false;
        next.owned.emplace_back(gun.id);
    } else if (next.chosen == gun.id) {
        return false;
    }
    next.chosen = gun.id;
    m_Locker = WaterGuns::Sanitised(std::move(next));
    if (Tavo::IDataService* store = Wallet::Store()) {
        // Put comes before Spend, whose save then covers the locker too. Choosing an owned gun
        // spends nothing, so it needs the save of its own below.
        WaterGuns::Put(*store, m_Locker);
        if (!buying)
            store->Save();
    }
    if (buying) {
        Wallet::Spend(gun.price); // saves the coins and the locker together
        Engine::Log("Gun bought: " + std::string(gun.name) + " for " + std::to_string(gun.price) + " coins");
    }
    Apply();
    Refresh();
    return true;
}

void GunShop::Apply() {
    const WaterGunModel& gun = InHand();
    // Scaled from the radius kept at the start, not from the current one, so changing guns again
    // and again does not multiply the factors together.
    if (Cleaner* c = cleaner.Get())
        c->cleaningRadius = m_BaseRadius * gun.radius;
    if (PlayerController* p = player.Get())
        p->flow = gun.flow;
    const int index = WaterGuns::IndexOf(gun.id);
    if (Engine::MeshRenderer* model = gunModel.Get();
        model != nullptr && index >= 0 && static_cast<size_t>(index) < gunMeshes.size())
        model->SetMesh(gunMeshes[static_cast<size_t>(index)]);
}

void GunShop::Refresh() {
    const auto guns = WaterGuns::All();
    for (size_t i = 0; i < rows.size() && i < guns.size(); ++i) {
        const WaterGunModel& gun = guns[i];
        const bool owned = WaterGuns::Owns(m_Locker, gun.id);
        const bool inHand = m_Locker.chosen == gun.id;
        if (Engine::UIText* label = rows[i].label.Get())
            label->SetText(inHand ? "IN HAND" : owned ? "CHOOSE" : "BUY " + std::to_string(gun.price));
        if (Engine::UIButton* button = rows[i].button.Get())
            button->SetInteractable(!inHand && (owned || Wallet::CanSpend(gun.price)));
    }
    // Noted even when there is no wallet text, otherwise OnFrame would see a difference and
    // refresh every frame.
    m_ShownGold = Wallet::Gold();
    if (Engine::UIText* text = walletText.Get())
        text->SetText(std::to_string(m_ShownGold) + " COINS");
}

void GunShop::Arrange() {
    const bool wide = ScreenLayout::IsLandscape(GetRuntime().App());
    const size_t count = rows.size();
    const size_t columns = wide ? 2 : 1;
    // Rounds up, so a last line that is not full still gets its height: 5 rows in 2 columns make
    // (5 + 1) / 2 = 3 lines.
    const size_t lines = (count + columns - 1) / columns;
    constexpr float GAP = 20; // canvas units between lines
    for (size_t i = 0; i < count; ++i) {
        Engine::SceneObject* line = rows[i].line.Get();
        auto* rect = line != nullptr ? line->GetComponent<Engine::UIRect>() : nullptr;
        if (rect == nullptr)
            continue;
        const float column = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
        const float across = static_cast<float>(columns), down = static_cast<float>(lines);
        // Rows count down from 1. With 5 rows in 2 columns, i = 3 is column 1, row 1, and spans
        // 0.5 to 1 across and 1/3 to 2/3 in height.
        rect->Set({column / across, 1 - (row + 1) / down}, {(column + 1) / across, 1 - row / down},
                  {0.5f, 0.5f}, {0, 0}, {-GAP, -GAP});
    }
}

void GunShop::OnFrame() {
    if (!IsOpen())
        return;
    Arrange();
    if (Wallet::Gold() != m_ShownGold)
        Refresh();
}
