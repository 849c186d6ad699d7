// Keeping the data folder's files beyond the process, the part that depends on the platform's file
// system: on the desktop a written file is already on disk; in the browser the data folder lives in
// memory and is copied to the browser's storage after each change.
#pragma once

namespace Engine {

// Call after a write to the data folder has finished (a store's commit). Returns at once; in the
// browser the copy runs in the background, never two at once (a call during a copy asks for one more
// after it), and a failed copy is logged as a warning.
void PersistFiles();

// The SQLite journal mode the preferences store asks for on this platform's file system ("wal",
// "delete", ...): WAL needs shared memory that only a real file system gives.
const char* StoreJournalMode();

} // namespace Engine
