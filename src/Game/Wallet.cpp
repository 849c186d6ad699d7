// The player's coins.
#include "Game/Wallet.h"

#include "Framework/Controllers.h"
#include "Framework/Pool.h"
#include "Services/ServicesController.h"
#include "Services/Storage/DataController.h"
#include "Services/Storage/IDataService.h"
#include "Services/Storage/PlayerSecret.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Works out a level's reward and keeps the coin count in the pooled player record. Add() and
// Spend() check the amount, change `gold` in place and call Commit(), which writes the whole
// record. LevelCoins() changes nothing: 12.5 seconds leave 17.5 spare and earn 20 + 17 = 37, and a
// time that is not finite earns the base alone.
int Wallet::LevelCoins(double seconds) {
    const double spare = std::isfinite(seconds) ? QUICK_SECONDS - seconds : 0.0;
    const int bonus = spare > 0 ? static_cast<int>(std::min<double>(std::floor(spare), MAX_QUICK_BONUS)) : 0;
    return BASE_COINS + bonus;
}

int Wallet::Gold() {
    return Tavo::Pool::Get<Tavo::PlayerSecret>().gold;
}

void Wallet::Add(int coins) {
    if (coins <= 0)
        return;
    int& gold = Tavo::Pool::Get<Tavo::PlayerSecret>().gold;
    // Compared before adding, since the sum itself could overflow.
    gold = gold > INT_MAX - coins ? INT_MAX : gold + coins;
    Commit();
}

bool Wallet::CanSpend(int coins) {
    // A negative amount is refused, or Spend() would add coins.
    return coins >= 0 && Gold() >= coins;
}

bool Wallet::Spend(int coins) {
    if (!CanSpend(coins))
        return false;
    Tavo::Pool::Get<Tavo::PlayerSecret>().gold -= coins;
    Commit();
    return true;
}

Tavo::IDataService* Wallet::Store() {
    auto* hub = Tavo::Controllers::Get<Tavo::ServicesController>();
    return hub != nullptr ? &hub->DataSecure() : nullptr;
}

void Wallet::Commit() {
    // Without a store the change lives in memory only.
    if (Tavo::IDataService* store = Store()) {
        store->SetObject(Tavo::DataController::PLAYER_DATA_KEY, Tavo::Pool::Get<Tavo::PlayerSecret>());
        store->Save();
    }
}
