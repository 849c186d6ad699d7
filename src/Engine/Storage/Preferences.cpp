// The preferences store on SQLite: memory holds the truth, Save writes the changes in one transaction.
#include "Engine/Storage/Preferences.h"

#include "Engine/Base/Logger.h"
#include "Engine/Storage/FilePersistence.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

namespace Engine {

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 1000;
// Recovering rows past damaged pages: rows looked up one by one after a damaged page, and walks
// restarted (the jumps double, so 48 of them pass any rowid).
constexpr sqlite3_int64 RECOVERY_PROBES = 4096;
constexpr int MAX_RECOVERY_RESTARTS = 48;

struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

Stmt Prepare(sqlite3* db, const char* sql, int* rc) {
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return Stmt(stmt);
}

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class OpenStatus { Ok, NotAStore, Failed };

struct Attempt {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
};

Attempt Damage(std::string reason) {
    return {OpenStatus::NotAStore, std::move(reason)};
}

// A failure that says nothing about the file itself: another process, memory, the disk, permissions.
bool IsTransient(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

// The first read of the file: any failure but a transient one means the file is not a store we can
// read (a damaged header gives "unsupported file format", not NOTADB).
Attempt FromCheck(sqlite3* db, int rc) {
    return {IsTransient(rc) ? OpenStatus::Failed : OpenStatus::NotAStore,
            fmt::format("checking the file: {}", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
}

Attempt FromRc(sqlite3* db, int rc, std::string_view what) {
    std::string reason = fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return {IsDamage(rc) ? OpenStatus::NotAStore : OpenStatus::Failed, std::move(reason)};
}

// Runs a statement that returns no rows we need.
int Exec(sqlite3* db, const char* sql) {
    int rc = 0;
    Stmt stmt = Prepare(db, sql, &rc);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The platform's journal (WAL where the file system allows: atomic commits that a killed process
// cannot tear) with a sync at every commit.
Attempt UseJournal(sqlite3* db) {
    int rc = 0;
    {
        // Only now that the file is known to be ours is it changed (WAL mode is written to its header).
        const std::string wanted = StoreJournalMode();
        Stmt stmt = Prepare(db, ("PRAGMA journal_mode=" + wanted).c_str(), &rc);
        if (rc != SQLITE_OK)
            return FromRc(db, rc, "setting the journal mode");
        rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW)
            return FromRc(db, rc, "setting the journal mode");
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        if (!mode || std::string_view(mode) != wanted)
            LogWarning(
                fmt::format("Preferences: {} journal not available, using '{}'", wanted, mode ? mode : "?"));
    }
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return FromRc(db, rc, "setting synchronous mode");
    return {OpenStatus::Ok, {}};
}

// Sets the connection up and checks that the file is a sound store with our schema (creating the
// table in an empty file). Rows are loaded afterwards.
Attempt Setup(sqlite3* db) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    int rc = 0;
    // Read-only checks first, so a file kept aside is kept exactly as it was. The first statement
    // reads the header: a file that is not SQLite fails here with NOTADB. The full check, not the
    // quick one: only it compares the key index with the table, and Save finds each key's row through
    // that index, so an index out of step would send a write to another key's row.
    {
        Stmt stmt = Prepare(db, "PRAGMA integrity_check", &rc);
        if (rc != SQLITE_OK)
            return FromCheck(db, rc);
        rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW)
            return FromCheck(db, rc);
        const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        if (!result || std::string_view(result) != "ok")
            return Damage(fmt::format("integrity check failed: {}", result ? result : "?"));
    }
    std::vector<std::string> tables;
    {
        Stmt stmt = Prepare(
            db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", &rc);
        if (rc != SQLITE_OK)
            return FromRc(db, rc, "reading the schema");
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
            tables.emplace_back(name ? name : "");
        }
        if (rc != SQLITE_DONE)
            return FromRc(db, rc, "reading the schema");
    }
    if (tables.empty()) {
        if (Attempt journal = UseJournal(db); journal.status != OpenStatus::Ok)
            return journal;
        rc = Exec(
            db,
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        if (rc != SQLITE_OK)
            return FromRc(db, rc, "creating the table");
        return {OpenStatus::Ok, {}};
    }
    bool hasPrefs = false;
    for (const auto& t : tables)
        hasPrefs = hasPrefs || t == "prefs";
    if (!hasPrefs)
        return Damage(fmt::format("no 'prefs' table (found '{}')", tables.front()));
    // The table must have exactly the columns key (the primary key), kind and value.
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    {
        Stmt stmt = Prepare(db, "PRAGMA table_info(prefs)", &rc);
        if (rc != SQLITE_OK)
            return FromRc(db, rc, "reading the schema");
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1));
            columns.emplace_back(name ? name : "");
            if (columns.back() == "key" && sqlite3_column_int(stmt.get(), 5) == 1)
                keyIsPrimary = true;
        }
        if (rc != SQLITE_DONE)
            return FromRc(db, rc, "reading the schema");
    }
    if (columns != std::vector<std::string>{"key", "kind", "value"} || !keyIsPrimary)
        return Damage("the 'prefs' table does not have the columns key (primary key), kind, value");
    return UseJournal(db);
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Moves a damaged store (and its -wal/-shm files, so SQLite cannot replay an old log into the fresh
// store) to a new name that no earlier kept file has. Returns the new name, or nullopt with a reason.
std::optional<fs::path> KeepAside(const fs::path& file, std::string* error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::string target;
    for (int n = 1;; ++n) {
        target = n == 1 ? base : fmt::format("{}-{}", base, n);
        if (!Exists(target) && !Exists(target + "-wal") && !Exists(target + "-shm"))
            break;
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        *error = fmt::format("cannot rename {} to {}: {}", file.string(), target, ec.message());
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        if (!Exists(side))
            continue;
        fs::rename(side, target + suffix, ec);
        if (ec) {
            *error = fmt::format("kept {} as {} but cannot move {}: {}", file.string(), target, side.string(),
                                 ec.message());
            return std::nullopt;
        }
    }
    return fs::path(target);
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX))
        return SQLITE_TOOBIG;
    // SQLITE_STATIC: the text outlives the statement's step (SQLITE_TRANSIENT's C-style cast trips -Werror).
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The row count of a damaged store's table: counted in the table itself (NOT INDEXED, like every read
// of a damaged store: the key index may be what is damaged), else, past a damaged table page, in the
// key index, else unknown.
std::optional<sqlite3_int64> CountRows(sqlite3* db) {
    for (const char* sql : {"SELECT count(*) FROM prefs NOT INDEXED", "SELECT count(*) FROM prefs"}) {
        int rc = 0;
        Stmt count = Prepare(db, sql, &rc);
        if (rc == SQLITE_OK && sqlite3_step(count.get()) == SQLITE_ROW)
            return sqlite3_column_int64(count.get(), 0);
    }
    return std::nullopt;
}

// The first rowid in (after, after + RECOVERY_PROBES] whose row can be read on its own: a lookup of
// one row passes the damaged page that stopped a walk when the row is not on it.
std::optional<sqlite3_int64> NextReadableRowid(sqlite3* db, sqlite3_int64 after) {
    int rc = 0;
    Stmt stmt = Prepare(db, "SELECT rowid FROM prefs NOT INDEXED WHERE rowid = ?", &rc);
    if (rc != SQLITE_OK)
        return std::nullopt;
    for (sqlite3_int64 rowid = after + 1; rowid <= after + RECOVERY_PROBES; ++rowid) {
        sqlite3_reset(stmt.get());
        sqlite3_bind_int64(stmt.get(), 1, rowid);
        if (sqlite3_step(stmt.get()) == SQLITE_ROW)
            return rowid;
    }
    return std::nullopt;
}

// Calls `onRow` for every row of a damaged store that can still be read, in rowid order; where a
// damaged page stops the walk, it goes on at the next row that can be read. False when the table
// cannot be read at all.
bool WalkRows(sqlite3* db, const std::function<void(sqlite3_stmt*)>& onRow) {
    // Each walk seeks its first row itself: a seek past the last row read would descend into the
    // damaged page again.
    sqlite3_int64 from = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 jump = RECOVERY_PROBES;
    for (int restarts = 0; restarts < MAX_RECOVERY_RESTARTS; ++restarts) {
        int rc = 0;
        Stmt stmt = Prepare(
            db, "SELECT key, kind, value, rowid FROM prefs NOT INDEXED WHERE rowid >= ? ORDER BY rowid", &rc);
        if (rc != SQLITE_OK)
            return restarts > 0;
        sqlite3_bind_int64(stmt.get(), 1, from);
        sqlite3_int64 last = from - (from > std::numeric_limits<sqlite3_int64>::min() ? 1 : 0);
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            last = sqlite3_column_int64(stmt.get(), 3);
            onRow(stmt.get());
        }
        if (rc == SQLITE_DONE || last > std::numeric_limits<sqlite3_int64>::max() / 2)
            break;
        if (const auto next = NextReadableRowid(db, std::max<sqlite3_int64>(last, 0))) {
            from = *next;
        } else { // a long run of rowids without a readable row: jump, each time twice as far
            from = std::max<sqlite3_int64>(last, 0) + jump;
            jump *= 2;
        }
    }
    return true;
}

} // namespace

Preferences::Preferences(std::filesystem::path path, sqlite3* db) : m_Path(std::move(path)), m_Db(db) {}

Preferences::~Preferences() {
    if (m_Db)
        sqlite3_close_v2(m_Db);
}

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        LogError(
            fmt::format("Preferences: cannot create the data folder {}: {}", dataDir.string(), ec.message()));
        return nullptr;
    }
    const fs::path path = dataDir / FILE_NAME;
    if (Exists(path) && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec)
        LogError(fmt::format("Preferences: {} is empty (0 bytes, cut short?): starting a fresh store",
                             path.string()));
    std::optional<fs::path> kept;
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Attempt result;
        std::unique_ptr<Preferences> prefs;
        if (rc != SQLITE_OK) {
            result = FromRc(db, rc, "opening");
            sqlite3_close_v2(db);
        } else {
            prefs.reset(new Preferences(path, db));
            result = Setup(db);
            int skipped = 0;
            if (result.status == OpenStatus::Ok && !prefs->LoadAll(&result.reason, &skipped))
                result.status = OpenStatus::NotAStore;
            if (result.status == OpenStatus::Ok) {
                if (skipped > 0)
                    LogWarning(fmt::format("Preferences: ignored {} unreadable entries in {}", skipped,
                                           path.string()));
                if (kept)
                    prefs->Recover(*kept);
                return prefs;
            }
            prefs.reset(); // closes the file before it is moved
        }
        if (result.status == OpenStatus::Failed || attempt == 1) {
            LogError(fmt::format("Preferences: cannot open {}: {}", path.string(), result.reason));
            return nullptr;
        }
        // Not a readable store: keep it aside, untouched, and start a fresh one.
        std::string moveError;
        kept = KeepAside(path, &moveError);
        if (!kept) {
            LogError(fmt::format("Preferences: {} is not a readable store ({}); {}", path.string(),
                                 result.reason, moveError));
            return nullptr;
        }
        LogError(fmt::format(
            "Preferences: {} is not a readable store ({}); kept it as {} and started a fresh store",
            path.string(), result.reason, kept->string()));
    }
    return nullptr;
}

std::optional<std::pair<std::string, Preferences::Value>> Preferences::ReadRow(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
        return std::nullopt;
    const auto* keyData = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyData ? keyData : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    const sqlite3_int64 kind = sqlite3_column_int64(s, 1);
    const int type = sqlite3_column_type(s, 2);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return std::pair{std::move(key), Value(std::in_place_index<0>, static_cast<int>(v))};
    }
    if (kind == static_cast<int>(Kind::Float) &&
        (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
        if (type == SQLITE_NULL)
            return std::pair{std::move(key),
                             Value(std::in_place_index<1>, std::numeric_limits<float>::quiet_NaN())};
        // A double past the float range has no float value (the conversion would be undefined).
        const double v = sqlite3_column_double(s, 2);
        if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            return std::nullopt;
        return std::pair{std::move(key), Value(std::in_place_index<1>, static_cast<float>(v))};
    }
    if (kind == static_cast<int>(Kind::Text) && type == SQLITE_TEXT) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        std::string text(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        return std::pair{std::move(key), Value(std::in_place_index<2>, std::move(text))};
    }
    return std::nullopt;
}

void Preferences::Recover(const std::filesystem::path& kept) {
    sqlite3* db = nullptr;
    // Said in every case, so whoever looks at the log knows what the set-aside file still held.
    auto nothing = [&kept] {
        LogWarning(fmt::format("Preferences: recovered 0 entries from {}; an unknown number lost (its table "
                               "cannot be read)",
                               kept.string()));
    };
    if (sqlite3_open_v2(kept.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        nothing();
        return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    int recovered = 0;
    int unreadable = 0;
    const std::optional<sqlite3_int64> total = CountRows(db);
    const bool readable = WalkRows(db, [&](sqlite3_stmt* stmt) {
        std::lock_guard lock(m_Mutex);
        if (auto row = ReadRow(stmt)) {
            m_Changed.insert(row->first);
            m_Values.insert_or_assign(std::move(row->first), std::move(row->second));
            ++recovered;
        } else {
            ++unreadable;
        }
    });
    sqlite3_close_v2(db);
    if (!readable) { // not a store of ours at all, or cut before its table
        nothing();
        return;
    }
    Save();
    const std::string lost = total && *total >= recovered
                                 ? std::to_string(*total - recovered)
                                 : fmt::format("{} and an unknown number", unreadable);
    LogWarning(fmt::format("Preferences: recovered {} entries from {} into the fresh store; {} lost",
                           recovered, kept.string(), lost));
}

bool Preferences::LoadAll(std::string* error, int* skippedRows) {
    int rc = 0;
    Stmt stmt = Prepare(m_Db, "SELECT key, kind, value FROM prefs", &rc);
    if (rc != SQLITE_OK) {
        *error = fmt::format("reading the entries: {}", sqlite3_errmsg(m_Db));
        return false;
    }
    *skippedRows = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (auto row = ReadRow(stmt.get()))
            m_Values.insert_or_assign(std::move(row->first), std::move(row->second));
        else
            ++*skippedRows;
    }
    if (rc != SQLITE_DONE) {
        *error = fmt::format("reading the entries: {}", sqlite3_errmsg(m_Db));
        m_Values.clear();
        return false;
    }
    return true;
}

void Preferences::SetInt(std::string_view key, int value) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        it = m_Values.emplace(std::string(key), Value{}).first;
    it->second.emplace<0>(value);
    m_Changed.emplace(key);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end() || it->second.index() != 0)
        return defaultValue;
    return std::get<0>(it->second);
}

void Preferences::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        it = m_Values.emplace(std::string(key), Value{}).first;
    it->second.emplace<1>(value);
    m_Changed.emplace(key);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end() || it->second.index() != 1)
        return defaultValue;
    return std::get<1>(it->second);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        it = m_Values.emplace(std::string(key), Value{}).first;
    it->second.emplace<2>(value);
    m_Changed.emplace(key);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end() || it->second.index() != 2)
        return std::string(defaultValue);
    return std::get<2>(it->second);
}

bool Preferences::HasKey(std::string_view key) const {
    std::lock_guard lock(m_Mutex);
    return m_Values.find(key) != m_Values.end();
}

std::optional<Preferences::Kind> Preferences::KindOf(std::string_view key) const {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return std::nullopt;
    return static_cast<Kind>(it->second.index());
}

void Preferences::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Values.find(key);
    if (it == m_Values.end())
        return;
    m_Values.erase(it);
    m_Changed.emplace(key);
}

void Preferences::DeleteAll() {
    std::lock_guard lock(m_Mutex);
    m_Values.clear();
    m_Changed.clear();
    m_ClearAll = true;
}

size_t Preferences::Count() const {
    std::lock_guard lock(m_Mutex);
    return m_Values.size();
}

bool Preferences::HasUnsavedChanges() const {
    std::lock_guard lock(m_Mutex);
    return m_ClearAll || !m_Changed.empty();
}

std::string Preferences::LastSaveFailure() const {
    std::lock_guard lock(m_Mutex);
    return m_LastSaveFailure;
}

bool Preferences::Save() {
    std::lock_guard lock(m_Mutex);
    if (!m_ClearAll && m_Changed.empty())
        return true;

    std::string failure;
    auto fail = [&](std::string_view what) {
        failure = fmt::format("{}: {}", what, sqlite3_errmsg(m_Db));
        return false;
    };
    auto writeAll = [&]() -> bool {
        int rc = Exec(m_Db, "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK)
            return fail("starting the transaction");
        if (m_ClearAll && (rc = Exec(m_Db, "DELETE FROM prefs")) != SQLITE_OK)
            return fail("deleting all entries");
        Stmt upsert = Prepare(m_Db,
                              "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              &rc);
        if (rc != SQLITE_OK)
            return fail("preparing the write");
        Stmt remove = Prepare(m_Db, "DELETE FROM prefs WHERE key = ?1", &rc);
        if (rc != SQLITE_OK)
            return fail("preparing the delete");
        for (const std::string& key : m_Changed) {
            auto it = m_Values.find(key);
            sqlite3_stmt* s = nullptr;
            if (it == m_Values.end()) {
                if (m_ClearAll)
                    continue; // the table is already empty
                s = remove.get();
                rc = BindText(s, 1, key);
            } else {
                s = upsert.get();
                rc = BindText(s, 1, key);
                if (rc == SQLITE_OK)
                    rc = sqlite3_bind_int(s, 2, static_cast<int>(it->second.index()));
                if (rc == SQLITE_OK) {
                    const Value& v = it->second;
                    if (v.index() == 0)
                        rc = sqlite3_bind_int(s, 3, std::get<0>(v));
                    else if (v.index() == 1)
                        rc = std::isnan(std::get<1>(v))
                                 ? sqlite3_bind_null(s, 3)
                                 : sqlite3_bind_double(s, 3, static_cast<double>(std::get<1>(v)));
                    else
                        rc = BindText(s, 3, std::get<2>(v));
                }
            }
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(s);
                if (rc == SQLITE_DONE)
                    rc = SQLITE_OK;
            }
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (rc != SQLITE_OK)
                return fail(fmt::format("writing the entry '{}'", key));
        }
        upsert.reset();
        remove.reset();
        if (Exec(m_Db, "COMMIT") != SQLITE_OK)
            return fail("committing");
        return true;
    };

    if (writeAll()) {
        m_Changed.clear();
        m_ClearAll = false;
        m_LastSaveFailure.clear();
        PersistFiles();
        return true;
    }
    m_LastSaveFailure = failure;
    if (!sqlite3_get_autocommit(m_Db))
        Exec(m_Db, "ROLLBACK");
    // Memory keeps every value and every pending change, so the next Save writes them again.
    LogError(fmt::format("Preferences: saving {} failed ({}); the changes are kept in memory",
                         m_Path.string(), failure));
    return false;
}

} // namespace Engine
