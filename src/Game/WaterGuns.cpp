// The gun catalogue and the locker.
#include "Game/WaterGuns.h"

#include "Services/Storage/IDataService.h"

#include <algorithm>
#include <array>

namespace {

// A fixed table of guns, and functions over a locker that names them by id. Load() passes the
// stored locker through Sanitised(), which rebuilds it against the table; Put() writes one back.
// Entry 0 is the fallback when a locker names nothing usable, so the starting gun must stay first.
const std::array<WaterGunModel, 4> CATALOGUE{{
    // The starting gun: the scene's own radius and flow, so a fresh install plays exactly as before.
    {"splash", "SPLASH", 0, {1.0f, 0.5f, 0.12f}, {1.0f, 0.84f, 0.2f}, {0.1f, 0.62f, 0.72f}, 1.0f, 1.0f},
    {"wide", "WIDE NOZZLE", 75, {0.3f, 0.78f, 0.35f}, {1.0f, 1.0f, 1.0f}, {0.12f, 0.36f, 0.7f}, 1.35f, 1.0f},
    {"jet", "JET STREAM", 200, {0.86f, 0.18f, 0.26f}, {0.95f, 0.95f, 0.95f}, {0.2f, 0.2f, 0.26f}, 1.0f, 1.6f},
    {"storm",
     "STORM BLASTER",
     450,
     {0.52f, 0.28f, 0.86f},
     {1.0f, 0.82f, 0.15f},
     {0.15f, 0.15f, 0.2f},
     1.4f,
     1.5f},
}};

} // namespace

std::span<const WaterGunModel> WaterGuns::All() {
    return CATALOGUE;
}

int WaterGuns::IndexOf(std::string_view id) {
    for (size_t i = 0; i < CATALOGUE.size(); ++i)
        if (CATALOGUE[i].id == id)
            return static_cast<int>(i);
    return -1;
}

GunLocker WaterGuns::Sanitised(GunLocker locker) {
    // Built from empty, keeping the stored order: owned "jet", "jet" and an unknown id become
    // "splash", "jet".
    GunLocker clean;
    clean.owned.emplace_back(CATALOGUE[0].id);
    for (const std::string& id : locker.owned)
        if (IndexOf(id) >= 0 && std::find(clean.owned.begin(), clean.owned.end(), id) == clean.owned.end())
            clean.owned.push_back(id);
    // Tested against the rebuilt list, so a chosen id that was dropped above falls back to the
    // first gun.
    clean.chosen = Owns(clean, locker.chosen) ? locker.chosen : std::string(CATALOGUE[0].id);
    return clean;
}

GunLocker WaterGuns::Load(const Tavo::IDataService& store) {
    // With nothing stored, the empty default comes out as the first gun, owned and chosen.
    return Sanitised(store.GetObject(LOCKER_KEY, GunLocker{}));
}

void WaterGuns::Put(Tavo::IDataService& store, const GunLocker& locker) {
    store.SetObject(LOCKER_KEY, locker);
}

bool WaterGuns::Owns(const GunLocker& locker, std::string_view id) {
    return std::find(locker.owned.begin(), locker.owned.end(), id) != locker.owned.end();
}

const WaterGunModel& WaterGuns::Chosen(const GunLocker& locker) {
    // An owned id that is not in the catalogue also gives -1, and so the first gun.
    const int index = Owns(locker, locker.chosen) ? IndexOf(locker.chosen) : -1;
    return CATALOGUE[index >= 0 ? static_cast<size_t>(index) : 0];
}
