// Fuzz target: opening a preferences store file of arbitrary bytes. Opening never crashes and always
// gives a working store (a damaged file is kept aside, its readable rows copied over); a value set
// and saved in it reads back after reopening.
#include "Engine/Base/Logger.h"
#include "Engine/Storage/Preferences.h"
#include "FuzzInput.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    const auto folder = FuzzInput::Folder() / "store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / Engine::Preferences::FILE_NAME;
    std::filesystem::rename(FuzzInput::WriteFile(FuzzInput::Text(data, size), "store.bytes"), file);
    {
        auto prefs = Engine::Preferences::Open(folder);
        if (!prefs)
            __builtin_trap();
        prefs->GetInt("level", 1);
        prefs->GetString("PlayerData");
        prefs->SetInt("fuzz.level", 7);
        if (!prefs->Save())
            __builtin_trap();
    }
    auto again = Engine::Preferences::Open(folder);
    if (!again || again->GetInt("fuzz.level", 0) != 7)
        __builtin_trap();
    return 0;
}
