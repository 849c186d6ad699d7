// Keeping files on the desktop: the operating system's file system keeps them by itself.
#include "Engine/Storage/FilePersistence.h"

namespace Engine {

void PersistFiles() {}

const char* StoreJournalMode() {
    return "wal";
}

} // namespace Engine
