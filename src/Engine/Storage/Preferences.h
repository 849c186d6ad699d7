// The persistent key-value preferences store: integer, float and text entries under text keys, kept
// in one SQLite file `prefs.db` in the data folder (the journal mode is the platform's: WAL on the
// desktop, see FilePersistence.h).
//
// Model: the whole store lives in memory. Set/Delete/DeleteAll change memory at once; `Save()` writes
// every change since the last successful Save to the file in one transaction. So a crash (the process
// killed at any moment) loses at most the writes since the last Save, and the file is always a valid
// store holding exactly the state of some Save (SQLite's commit is atomic; synchronous=FULL). After
// each successful write Save calls PersistFiles (the browser then copies the data folder to its own
// storage). The destructor does NOT save: unsaved writes are dropped when the store is destroyed.
// The host calls Save() on pause and at quit.
//
// Kinds are strict: an entry has the kind of its last Set, and a Get of another kind returns the
// default (GetInt of a float or text entry, GetFloat of an int or text entry, GetString of a number).
// HasKey is true for an entry of any kind. A Set of another kind replaces the entry and its kind.
//
// A file that is not a readable store (not SQLite, damaged, a key index out of step with its table,
// or a foreign schema) is kept aside under `prefs.db.corrupt-<UTC timestamp>[-N]` (never overwriting
// an earlier kept file; its -wal/-shm files move with it), one error line names both paths, and a
// fresh store is started with every row that can still be read from the kept file's table (a line
// says how many were recovered and how many lost).
// Nothing is deleted. A store file of 0 bytes (cut short by the system) is named in an error line.
// A failing Save (disk full, I/O error, database locked by another process) logs an error, keeps
// every in-memory value and every pending change (the next Save tries again) and returns false.
//
// Keys and values are always bound as SQL parameters; any bytes are stored literally (texts may hold
// quotes, SQL text, NUL bytes). Float NaN is stored as SQL NULL and reads back as a quiet NaN.
//
// Thread-safe: every call takes an internal mutex (the engine uses it from the main thread).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class Preferences {
public:
    enum class Kind : int { Int = 0, Float = 1, Text = 2 };

    // The store file's name inside the data folder.
    static constexpr const char* FILE_NAME = "prefs.db";

    // Opens (or creates) `dataDir`/prefs.db, creating the folder if needed, and loads every entry.
    // A file that is not a readable store is kept aside and a fresh store started (see above).
    // nullptr, with an error logged, when the folder or file cannot be created or opened at all
    // (permissions, another process holding a lock, ...).
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& dataDir);

    ~Preferences(); // closes the file; does not save
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    // The kind of the entry under `key`, or nullopt when there is none.
    std::optional<Kind> KindOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful Save in one transaction. True when the file holds
    // the in-memory state afterwards (also when there was nothing to write).
    bool Save();
    // True when there are changes that Save has not yet written.
    bool HasUnsavedChanges() const;
    // Why the last Save failed ("committing: database is locked"); empty when it succeeded.
    std::string LastSaveFailure() const;

    size_t Count() const;
    const std::filesystem::path& FilePath() const { return m_Path; }

private:
    using Value = std::variant<int, float, std::string>; // index == Kind

    Preferences(std::filesystem::path path, sqlite3* db);
    // Reads every row into m_Values. False, with the reason, when the file turns out to be damaged.
    bool LoadAll(std::string* error, int* skippedRows);
    // One row of a `SELECT key, kind, value`; nothing when its key, kind or value does not fit its kind.
    static std::optional<std::pair<std::string, Value>> ReadRow(sqlite3_stmt* row);
    // Copies every row still readable in a damaged store file kept aside into this (fresh) store and
    // saves; logs how many rows were recovered and how many lost.
    void Recover(const std::filesystem::path& kept);

    std::filesystem::path m_Path;
    sqlite3* m_Db = nullptr;
    mutable std::mutex m_Mutex;
    std::map<std::string, Value, std::less<>> m_Values;
    // Keys changed since the last Save (their current state is in m_Values, absent = deleted).
    std::set<std::string, std::less<>> m_Changed;
    // DeleteAll was called since the last Save: the file's table is emptied before the changes apply.
    bool m_ClearAll = false;
    std::string m_LastSaveFailure;
};

} // namespace Engine
