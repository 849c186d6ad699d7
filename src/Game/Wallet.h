// The player's coins: the player record's `gold` (in Pool, stored under "PlayerData" in the protected
// store), earned by cleared levels and spent in the gun shop. Every change reaches the disk at once, so a
// phone killing the game never loses coins already shown.
#pragma once

#include <string_view>

namespace Tavo {
class IDataService;
}

class Wallet {
public:
    static constexpr int BASE_COINS = 20;
    // Each whole second a level takes less than this earns one coin more, up to MAX_QUICK_BONUS.
    static constexpr double QUICK_SECONDS = 30.0;
    static constexpr int MAX_QUICK_BONUS = 20;

    // The coins a level cleaned in `seconds` of game time earns.
    static int LevelCoins(double seconds);

    static int Gold();
    // Adds (saturating at the largest 32-bit value) and stores at once. Nothing for `coins` <= 0.
    static void Add(int coins);
    // Takes `coins` away and stores at once; false (and nothing changes) when there are too few.
    static bool CanSpend(int coins);
    static bool Spend(int coins);

    // The hub's protected store, or null where the scene has no services hub.
    static Tavo::IDataService* Store();
    // Writes the player record into the protected store and saves it: one transaction with whatever else
    // was written into that store just before (a purchase's gun goes with its coins).
    static void Commit();
};
