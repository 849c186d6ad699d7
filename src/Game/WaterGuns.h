// The water guns a player can own: the catalogue (each with its own colours, spray radius and flow) and
// the locker, the record of the guns bought and the one chosen, kept under "GunLocker" in the protected
// store beside the player record.
#pragma once

#include "Engine/Base/Json.h"

#include <glm/glm.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {
class IDataService;
}

struct WaterGunModel {
    std::string_view id;
    std::string_view name;
    int price = 0;
    glm::vec3 body;   // the body
    glm::vec3 trim;   // the band, the cap and the tip ring
    glm::vec3 nozzle; // the barrel, its pump and the grip
    float radius = 1; // times the scene's cleaning radius
    float flow = 1;   // times the scene's cleaning steps a second
};

// What is stored. A stored locker is read through Sanitised, so unknown or repeated ids are dropped,
// the first gun is always owned, and the chosen gun is one that is owned.
struct GunLocker {
    std::vector<std::string> owned;
    std::string chosen;
};
SPOTLESS_JSON_RECORD(GunLocker, owned, chosen)

class WaterGuns {
public:
    static constexpr const char* LOCKER_KEY = "GunLocker";

    // The catalogue in shop order; the first is every player's from the start and costs nothing.
    static std::span<const WaterGunModel> All();
    // The index of the gun with this id, or -1.
    static int IndexOf(std::string_view id);

    static GunLocker Sanitised(GunLocker locker);
    static GunLocker Load(const Tavo::IDataService& store);
    // Written into the store, not saved: the caller saves it with the coins it cost.
    static void Put(Tavo::IDataService& store, const GunLocker& locker);
    static bool Owns(const GunLocker& locker, std::string_view id);
    // The model of the chosen gun (the first when the locker names none it owns).
    static const WaterGunModel& Chosen(const GunLocker& locker);
};
