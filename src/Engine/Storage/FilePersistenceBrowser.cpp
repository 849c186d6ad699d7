// Keeping files in the browser: the data folder is an IndexedDB-backed mount (the page mounts it and
// loads it before the game starts); FS.syncfs copies what changed in memory back to IndexedDB.
#include "Engine/Storage/FilePersistence.h"

#include "Engine/Base/Logger.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <array>
#include <string>

namespace {

// One copy to IndexedDB at a time: FS.syncfs runs over every file and two at once only race.
struct SyncState {
    bool running = false;
    bool again = false; // a change arrived during the running copy
    std::array<char, 256> error{};
};

SyncState s_Sync;

// Starts FS.syncfs(false); when it ends, its error text (empty on success) goes into `error` and
// SpotlessFilesPersisted is called. The callback may come at once when no mount keeps files. The page
// hears of each copy (Module.onFilesSaving, Module.onFilesSaved), so it can tell when all is stored.
// clang-format off
EM_JS(void, StartFileSync, (char* error, int errorSize), {
    if (Module.onFilesSaving)
        Module.onFilesSaving();
    FS.syncfs(false, function(failure) {
        var text = "";
        if (failure) {
            text = String(failure.name || "Error") + ": " + String(failure.message || failure);
            if (failure.errno !== undefined)
                text += " (errno " + failure.errno + ")";
        }
        stringToUTF8(text, error, errorSize);
        _SpotlessFilesPersisted(failure ? 1 : 0);
        if (Module.onFilesSaved)
            Module.onFilesSaved(!failure);
    });
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void SpotlessFilesPersisted(int failed) {
    s_Sync.running = false;
    if (failed != 0) {
        Engine::LogWarning("Files: copying the data folder to the browser's storage failed (" +
                           std::string(s_Sync.error.data()) + "); the next save tries again");
    }
    if (s_Sync.again) {
        s_Sync.again = false;
        Engine::PersistFiles();
    }
}

namespace Engine {

void PersistFiles() {
    if (s_Sync.running) {
        s_Sync.again = true;
        return;
    }
    s_Sync.running = true;
    s_Sync.error.fill('\0');
    StartFileSync(s_Sync.error.data(), static_cast<int>(s_Sync.error.size()));
}

const char* StoreJournalMode() {
    // A rollback journal lives only while a transaction runs, so every copy finds a whole store file.
    return "delete";
}

} // namespace Engine
