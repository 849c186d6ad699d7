// Reading the player record and the gun locker back from a data folder.
#include "App/PlayerRecordCommand.h"

#include "App/ExitCodes.h"
#include "Engine/Base/AssetPaths.h"
#include "Engine/Base/Settings.h"
#include "Engine/Storage/Preferences.h"
#include "Game/WaterGuns.h"
#include "Services/Json/JsonSerializerModule.h"
#include "Services/Storage/DataController.h"
#include "Services/Storage/PlayerSecret.h"
#include "Services/Storage/SecurePlayerPrefsModule.h"
#include "Services/Storage/SecureStoreSecrets.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace App {

// Loads the settings, opens the folder's preferences, builds the protected store over both, reads
// the player record and gun locker through it and prints them as one line. The order is fixed: the
// store needs secrets derived from the settings, and the open preferences. Failures go to stderr
// with EXIT_USAGE, so stdout carries nothing but the record.
int PlayerRecordCommand::Run(const std::string& dataDir) {
    const std::filesystem::path folder =
        dataDir.empty() ? Engine::AssetPaths::DefaultDataDir() : std::filesystem::path(dataDir);
    try {
        // With an error code passed in, is_directory returns false instead of throwing, so a
        // missing path and an unreadable one give the same message.
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "spotless: --data-dir %s is not a folder\n", folder.c_str());
            return EXIT_USAGE;
        }
        const Engine::Settings settings =
            Engine::Settings::Load(Engine::AssetPaths::FindAssetsDir() / "config" / "settings.json");
        std::unique_ptr<Engine::Preferences> prefs = Engine::Preferences::Open(folder);
        if (prefs == nullptr) {
            std::fprintf(stderr, "spotless: the store in %s cannot be opened\n", folder.c_str());
            return EXIT_USAGE;
        }
        Tavo::JsonSerializerModule json;
        Tavo::SecurePlayerPrefsModule store(json, Tavo::SecureStoreSecrets::FromSettings(settings), *prefs);
        const auto player = store.GetObject(Tavo::DataController::PLAYER_DATA_KEY, Tavo::PlayerSecret{});
        const GunLocker locker = WaterGuns::Load(store);
        std::string guns;
        // The separator is empty while the list is, so two guns give "SPLASH, WIDE NOZZLE" with no
        // leading comma.
        for (const std::string& id : locker.owned)
            guns += (guns.empty() ? "" : ", ") +
                    std::string(WaterGuns::All()[static_cast<size_t>(WaterGuns::IndexOf(id))].name);
        // The temporary string lives until printf returns, which keeps its c_str() pointer valid
        // for the call.
        std::printf("gold %d; guns: %s; in hand: %s\n", player.gold, guns.c_str(),
                    std::string(WaterGuns::Chosen(locker).name).c_str());
        return EXIT_DONE;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return EXIT_USAGE;
    }
}

} // namespace App
