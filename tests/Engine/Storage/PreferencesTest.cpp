// The preferences store: kinds, persistence across reopen, Save semantics, damaged files kept aside,
// literal keys, and crash safety with a child process killed mid-run.
#include "Engine/Storage/Preferences.h"
#include "Engine/Base/Logger.h"
#include "Engine/Storage/FilePersistence.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Engine::Preferences;

namespace {

// A fresh, empty folder per test, removed at the end.
class TempDir {
public:
    // The test name, process id and counter keep folders apart, both within one test and between
    // test programs running side by side. Anything left under the same name by an earlier process
    // is removed first, so the folder starts empty.
    TempDir() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_Path =
            fs::temp_directory_path() / ("spotless-prefs-" + std::string(info ? info->name() : "x") + "-" +
                                         std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    // The overload with an error code does not throw. An exception leaving a destructor would end
    // the whole test program, so a failed removal is ignored.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_Path, ec);
    }
    const fs::path& Path() const { return m_Path; }
    // Preferences::Open takes the folder, while the tests that damage or lock the store work on
    // this path directly.
    fs::path File() const { return m_Path / Preferences::FILE_NAME; }

private:
    fs::path m_Path;
};

// Installs a capture sink on the process logger for the test's lifetime.
class LogCapture {
public:
    // Only messages logged after this point are captured, so the object has to be created before
    // the call whose messages a test wants to count.
    LogCapture() : m_Sink(std::make_shared<Engine::CaptureLogSink>()) {
        Engine::Logger::Instance().AddSink(m_Sink);
    }
    // Without the removal the process-wide logger would keep feeding this sink during later tests.
    ~LogCapture() { Engine::Logger::Instance().RemoveSink(m_Sink); }
    Engine::CaptureLogSink& operator*() const { return *m_Sink; }
    Engine::CaptureLogSink* operator->() const { return m_Sink.get(); }
    // Adds each comparison as 0 or 1. Entries of other log types do not count, so a test may
    // expect zero errors while other messages are logged.
    int Errors() const {
        int n = 0;
        for (const auto& e : m_Sink->Entries())
            n += e.type == Engine::LogType::Error;
        return n;
    }

private:
    std::shared_ptr<Engine::CaptureLogSink> m_Sink;
};

// Binary mode keeps the bytes unchanged for comparisons. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. Empty content still creates a file, of 0 bytes.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists the stores that were set aside. SQLite's -wal and -shm companions are skipped so that each
// damaged store counts once. The result is sorted because a directory is listed in no fixed order.
std::vector<fs::path> KeptFiles(const fs::path& dir) {
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            kept.push_back(e.path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// The journal mode SQLite reports for the store file, read with a connection of its own.
std::string JournalModeOf(const fs::path& file) {
    sqlite3* db = nullptr;
    // Stays "?" if any step below fails. That matches no journal mode, so the caller's comparison
    // then fails too.
    std::string mode = "?";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Both calls accept null, so the failed paths can end here as well.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return mode;
}

} // namespace

TEST(Preferences, KindsAndDefaults) {
    TempDir dir;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("missing"), 0);
    EXPECT_EQ(prefs->GetInt("missing", 7), 7);
    EXPECT_EQ(prefs->GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(prefs->GetString("missing", "d"), "d");
    EXPECT_FALSE(prefs->HasKey("missing"));

    prefs->SetInt("i", -42);
    prefs->SetFloat("f", 0.25f);
    prefs->SetString("s", "hello");
    EXPECT_EQ(prefs->GetInt("i"), -42);
    EXPECT_EQ(prefs->GetFloat("f"), 0.25f);
    EXPECT_EQ(prefs->GetString("s"), "hello");
    EXPECT_TRUE(prefs->HasKey("i") && prefs->HasKey("f") && prefs->HasKey("s"));

    // Strict kinds: a Get of another kind gives the default.
    EXPECT_EQ(prefs->GetInt("f", 9), 9);
    EXPECT_EQ(prefs->GetInt("s", 9), 9);
    // The stored -42 would convert to a float without loss, yet the default comes back: the kind
    // has to match, whatever the value.
    EXPECT_EQ(prefs->GetFloat("i", 2.0f), 2.0f);
    EXPECT_EQ(prefs->GetFloat("s", 2.0f), 2.0f);
    EXPECT_EQ(prefs->GetString("i", "x"), "x");
    EXPECT_EQ(prefs->GetString("f", "x"), "x");

    // A Set of another kind replaces the entry and its kind.
    prefs->SetString("i", "now text");
    // The earlier number must be gone, not merely hidden behind the text of the same key.
    EXPECT_EQ(prefs->GetInt("i", 5), 5);
    EXPECT_EQ(prefs->GetString("i"), "now text");
    EXPECT_EQ(prefs->KindOf("i"), Preferences::Kind::Text);
    // An absent key has no kind at all. A Get cannot show this, since it returns the default both
    // for an absent key and for one of another kind.
    EXPECT_EQ(prefs->KindOf("nope"), std::nullopt);
}

TEST(Preferences, RoundTripAcrossReopen) {
    TempDir dir;
    // Far larger than one database page, so the value has to be spread over many pages and put
    // together again.
    const std::string big(100000, 'z');
    // The explicit length is needed: built from the literal alone, the string would end at the NUL
    // and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        auto prefs = Preferences::Open(dir.Path());
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("Level", 12);
        prefs->SetInt("min", std::numeric_limits<int>::min());
        prefs->SetInt("max", std::numeric_limits<int>::max());
        prefs->SetFloat("f", 0.1f);
        // The smallest denormal, an infinity and a NaN are values that a conversion through
        // rounded text can easily lose.
        prefs->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        prefs->SetFloat("inf", -std::numeric_limits<float>::infinity());
        prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs->SetString("s", "héllo wörld ✓");
        prefs->SetString("empty", "");
        prefs->SetString("big", big);
        prefs->SetString("nul", withNul);
        // Here the NUL is in the key. A key passed on as a plain C string would be cut to "a".
        prefs->SetString(withNul, "key with NUL");
        EXPECT_TRUE(prefs->HasUnsavedChanges());
        EXPECT_TRUE(prefs->Save());
        EXPECT_FALSE(prefs->HasUnsavedChanges());
    }
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    // One entry for each of the twelve keys set above, including the one with a NUL in its name.
    EXPECT_EQ(prefs->Count(), 12u);
    EXPECT_EQ(prefs->GetInt("Level"), 12);
    EXPECT_EQ(prefs->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs->GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs->GetFloat("f"), 0.1f);
    EXPECT_EQ(prefs->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(prefs->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN differs from itself, so equality cannot be used. SQLite turns a NaN bound as a double
    // into NULL, and the default of 1.0 would come back if the entry were then taken for missing.
    EXPECT_TRUE(std::isnan(prefs->GetFloat("nan", 1.0f)));
    EXPECT_EQ(prefs->KindOf("nan"), Preferences::Kind::Float);
    EXPECT_EQ(prefs->GetString("s"), "héllo wörld ✓");
    EXPECT_TRUE(prefs->HasKey("empty"));
    // An empty string is a stored value, so the default "d" must not replace it.
    EXPECT_EQ(prefs->GetString("empty", "d"), "");
    EXPECT_EQ(prefs->GetString("big"), big);
    EXPECT_EQ(prefs->GetString("nul"), withNul);
    EXPECT_EQ(prefs->GetString(withNul), "key with NUL");
    EXPECT_EQ(prefs->KindOf("Level"), Preferences::Kind::Int);
}

// A new store and one written under another journal mode (a copy from another platform) both end up
// in the mode this platform's file system asks for.
TEST(Preferences, StoreUsesThePlatformsJournalMode) {
    const std::string wanted = Engine::StoreJournalMode();
    // The empty string stands for no earlier file. "delete" is SQLite's rollback journal, under
    // which the second pass writes its store by hand.
    for (const char* earlier : {"", "delete"}) {
        SCOPED_TRACE(*earlier ? earlier : "new store");
        TempDir dir;
        if (*earlier) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(dir.File().c_str(), &db), SQLITE_OK);
            // The columns have to match the store's own table, or Open would set the file aside as
            // a foreign schema and the row would not be read in place. Kind 0 is an int, as the
            // check of Level shows.
            const std::string sql = fmt::format(
                "PRAGMA journal_mode={}; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                "NULL, value); INSERT INTO prefs VALUES ('Level', 0, 3);",
                earlier);
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        auto prefs = Preferences::Open(dir.Path());
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("Volume", 5);
        ASSERT_TRUE(prefs->Save());
        EXPECT_EQ(JournalModeOf(dir.File()), wanted);
        // The earlier row must survive the change of journal mode. In the new store the key does
        // not exist, so the default of -1 comes back.
        EXPECT_EQ(prefs->GetInt("Level", -1), *earlier ? 3 : -1);
    }
}

TEST(Preferences, UnsavedWritesAreNotOnDisk) {
    TempDir dir;
    {
        auto prefs = Preferences::Open(dir.Path());
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("saved", 1);
        ASSERT_TRUE(prefs->Save());
        prefs->SetInt("saved", 2);   // changed, not saved
        prefs->SetInt("unsaved", 3); // new, not saved
        prefs->DeleteKey("saved");   // deleted, not saved
    }                                // the destructor does not save
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    // The value is 1, not 2 and not the default 0, so neither the later change nor the delete
    // reached the file.
    EXPECT_EQ(prefs->GetInt("saved"), 1);
    EXPECT_FALSE(prefs->HasKey("unsaved"));
}

TEST(Preferences, SaveWritesOnlyChangesAndKeepsOthers) {
    TempDir dir;
    {
        auto prefs = Preferences::Open(dir.Path());
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        ASSERT_TRUE(prefs->Save());
        EXPECT_TRUE(prefs->Save()); // nothing to write
        prefs->SetInt("b", 20);
        prefs->SetInt("c", 3);
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = Preferences::Open(dir.Path());
    // This key was not touched before the last Save. It would be missing if Save replaced the
    // table with the changed entries alone.
    EXPECT_EQ(prefs->GetInt("a"), 1);
    EXPECT_EQ(prefs->GetInt("b"), 20);
    EXPECT_EQ(prefs->GetInt("c"), 3);
}

TEST(Preferences, DeleteAndDeleteAllPersistAfterSave) {
    TempDir dir;
    {
        auto prefs = Preferences::Open(dir.Path());
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        prefs->SetString("c", "3");
        ASSERT_TRUE(prefs->Save());
        prefs->DeleteKey("a");
        // Deleting an absent key is allowed and must not make the next Save fail.
        prefs->DeleteKey("never-there");
        // A delete shows in memory at once, while the file follows at the next Save.
        EXPECT_FALSE(prefs->HasKey("a"));
        ASSERT_TRUE(prefs->Save());
    }
    {
        auto prefs = Preferences::Open(dir.Path());
        EXPECT_FALSE(prefs->HasKey("a"));
        EXPECT_EQ(prefs->GetInt("b"), 2);
        EXPECT_EQ(prefs->GetString("c"), "3");
        prefs->DeleteAll();
        EXPECT_EQ(prefs->Count(), 0u);
        prefs->SetInt("after", 5); // a write after DeleteAll survives the same Save
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = Preferences::Open(dir.Path());
    // Save has to apply the pending delete-all before it writes the pending values. In the
    // opposite order the new entry would be wiped as well and the count would be 0.
    EXPECT_EQ(prefs->Count(), 1u);
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_FALSE(prefs->HasKey("c"));
    EXPECT_EQ(prefs->GetInt("after"), 5);
}

TEST(Preferences, KeysAndValuesAreStoredLiterally) {
    TempDir dir;
    // Quotes, SQL fragments, wildcard characters, line breaks and the empty key would each change
    // or break a statement made by pasting the key into its text.
    const std::vector<std::string> keys = {
        "it's", "\"quoted\"", "'); DROP TABLE prefs; --", "a' OR '1'='1",
        "%_*?", "",           "key\nwith\nnewlines",      "x; DELETE FROM prefs WHERE 1=1; --",
    };
    {
        auto prefs = Preferences::Open(dir.Path());
        for (size_t i = 0; i < keys.size(); ++i) {
            prefs->SetString(keys[i], "value of " + keys[i] + "'; DROP TABLE prefs; --");
            // Every key gets a second entry of another kind under a prefixed name. The empty key
            // becomes "n" here, so it stays distinct from the others.
            prefs->SetInt("n" + keys[i], static_cast<int>(i));
        }
        ASSERT_TRUE(prefs->Save());
        // Pasted into the SQL text, this key would turn the condition into one that is true for
        // every row and so empty the table.
        prefs->DeleteKey("a' OR '1'='1"); // deletes that key only
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    // Eight keys with two entries each, less the one deleted, leave 15.
    EXPECT_EQ(prefs->Count(), keys.size() * 2 - 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        // The number stored beside the deleted key has to survive too, since its prefixed name is
        // a different key.
        EXPECT_EQ(prefs->GetInt("n" + keys[i], -1), static_cast<int>(i)) << keys[i];
        if (keys[i] == "a' OR '1'='1") {
            EXPECT_FALSE(prefs->HasKey(keys[i]));
        } else {
            EXPECT_EQ(prefs->GetString(keys[i]), "value of " + keys[i] + "'; DROP TABLE prefs; --")
                << keys[i];
        }
    }
}

TEST(Preferences, GarbageFileIsKeptAside) {
    TempDir dir;
    std::string garbage;
    // The arithmetic gives the same bytes on every run. The first is 13, while a SQLite file
    // starts with the letter S, so the header already fails to match.
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    WriteFile(dir.File(), garbage);

    LogCapture log;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);

    const auto kept = KeptFiles(dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps 5000 raw bytes out of the output when the check fails.
    EXPECT_TRUE(ReadFile(kept[0]) == garbage) << "the kept file was changed"; // the original bytes

    // One error line naming both paths.
    ASSERT_EQ(log.Errors(), 1);
    std::string line;
    for (const auto& e : log->Entries())
        if (e.type == Engine::LogType::Error)
            line = e.message;
    // The space marks the end of the store's path, so a longer path that merely begins with it
    // does not count as a match.
    EXPECT_NE(line.find(dir.File().string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(kept[0].string()), std::string::npos) << line;

    // The fresh store works and persists.
    EXPECT_EQ(prefs->Count(), 0u);
    prefs->SetInt("fresh", 1);
    ASSERT_TRUE(prefs->Save());
    // Closes the store first, so the next Open depends only on what Save put on disk.
    prefs.reset();
    prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("fresh"), 1);
    // Still one error: reopening the fresh store finds nothing to report.
    EXPECT_EQ(log.Errors(), 1);
}

TEST(Preferences, SecondDamagedFileDoesNotOverwriteTheFirst) {
    TempDir dir;
    LogCapture log;
    WriteFile(dir.File(), "first garbage, not a database at all........................................");
    // The returned store is released at the end of this statement, so its connection is closed
    // before the file is overwritten below.
    ASSERT_NE(Preferences::Open(dir.Path()), nullptr);
    // This replaces the fresh store that the first Open created in place of the damaged file.
    WriteFile(dir.File(), "second garbage, also not a database...........................................");
    ASSERT_NE(Preferences::Open(dir.Path()), nullptr);
    const auto kept = KeptFiles(dir.Path());
    ASSERT_EQ(kept.size(), 2u);
    // Sorted by content, so the checks do not depend on how the kept files are named.
    std::vector<std::string> contents = {ReadFile(kept[0]), ReadFile(kept[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0].rfind("first", 0), 0u);
    EXPECT_EQ(contents[1].rfind("second", 0), 0u);
    EXPECT_EQ(log.Errors(), 2);
}

TEST(Preferences, ForeignSchemaIsKeptAside) {
    TempDir dir;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.File().c_str(), &db), SQLITE_OK);
        // This is a sound SQLite database with a table of the right name, so only a look at the
        // columns tells that it is not a preferences store.
        ASSERT_EQ(sqlite3_exec(
                      db, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 'b');",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Read after the connection is closed, when the bytes are final. The comparison below shows
    // that Open changed nothing in the file before setting it aside.
    const std::string original = ReadFile(dir.File());
    LogCapture log;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->Count(), 0u);
    const auto kept = KeptFiles(dir.Path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(ReadFile(kept[0]) == original) << "the kept file was changed";
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log->Contains(kept[0].string()));
}

TEST(Preferences, EmptyFileIsAFreshStoreAndSaysSo) {
    TempDir dir;
    // SQLite accepts a file of 0 bytes as an empty database and would open it without complaint.
    // The error line is what tells a store that lost its contents from a first start.
    WriteFile(dir.File(), "");
    LogCapture log;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log->Contains(dir.File().string() + " is empty (0 bytes"));
    // An empty file holds nothing worth keeping, so no copy is set aside.
    EXPECT_TRUE(KeptFiles(dir.Path()).empty());
}

// One damaged page fails the check: the file is kept aside, and every row still readable in it goes
// into the fresh store, which is saved at once.
TEST(Preferences, DamagedStoreKeepsEveryReadableRow) {
    constexpr int ROWS = 400;
    TempDir dir;
    // Each value ends in its own number, for example 150 times "b" and then 27 for row 27. A row
    // returned under another key therefore cannot pass for the right one.
    auto value = [](int i) { return std::string(150, static_cast<char>('a' + i % 26)) + std::to_string(i); };
    {
        auto prefs = Preferences::Open(dir.Path());
        for (int i = 0; i < ROWS; ++i)
            prefs->SetString("key" + std::to_string(i), value(i));
        prefs->SetInt("level", 42);
        ASSERT_TRUE(prefs->Save());
    }
    {
        sqlite3* db = nullptr; // fold the log into the file, so the page below is the table's
        ASSERT_EQ(sqlite3_open(dir.File().c_str(), &db), SQLITE_OK);
        // TRUNCATE also empties the log, so no older copy of the page is left there to hide the
        // damage done below.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    std::string bytes = ReadFile(dir.File());
    // SQLite's default page size. It has to match the file's, so that the loop below overwrites
    // exactly one page.
    constexpr size_t PAGE = 4096;
    ASSERT_GT(bytes.size(), 10 * PAGE);
    // In a file of 20 pages this is page 10 counted from zero. Page 0 must stay intact, because it
    // holds the file header and the start of the schema.
    const size_t page = bytes.size() / PAGE / 2; // a page from the middle of the file
    for (size_t i = 0; i < PAGE; ++i)
        bytes[page * PAGE + i] = static_cast<char>((i * 131 + 7) & 0xFF);
    WriteFile(dir.File(), bytes);

    LogCapture log;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(KeptFiles(dir.Path()).size(), 1u);
    const size_t recovered = prefs->Count();
    // More than 300 entries have to survive, out of the 401 written.
    EXPECT_GT(recovered, ROWS * 3 / 4) << "most rows survive one bad page";
    for (int i = 0; i < ROWS; ++i) {
        const std::string key = "key" + std::to_string(i);
        // The expected value is also the default, so a lost row passes this check. It fails only
        // if a row came back with the wrong content.
        EXPECT_EQ(prefs->GetString(key, value(i)), value(i)) << key;
    }
    EXPECT_TRUE(log->Contains(fmt::format("recovered {} entries", recovered))) << "the count is logged";
    // The extra one is the "level" entry. With 390 entries recovered, for example, the message has
    // to say that 11 were lost.
    EXPECT_TRUE(log->Contains(fmt::format("; {} lost", ROWS + 1 - recovered)));
    EXPECT_FALSE(prefs->HasUnsavedChanges()) << "the recovered rows are on disk";
    prefs.reset();
    // The second Open has to find the same entries in the file, which shows that the recovery was
    // saved and not just held in memory.
    EXPECT_EQ(Preferences::Open(dir.Path())->Count(), recovered);
}

namespace {

// Writes a store whose table is sound but whose key index is out of step with it: the index holds
// only the key "stolen", pointing at the row of "gold". Every page is well formed, so only a check
// that compares the index with the table sees the damage. The index of a second table with the same
// schema is swapped in, and that table then dropped.
void WriteStoreWithKeyIndexOutOfStep(const fs::path& file) {
    // A failed ASSERT leaves only this lambda, and the function goes on. The caller therefore
    // wraps the whole call in ASSERT_NO_FATAL_FAILURE to stop the test.
    auto exec = [](sqlite3* db, const char* sql) {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << ": " << sql;
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Subtracting each index's root page from the sum of both gives the other's: roots 3 and 5 add
    // up to 8, so 3 becomes 5 and 5 becomes 3. The row "stolen" has rowid 2 like "gold", so after
    // the swap its index entry leads to gold's row. SQLite allows this update of its schema table
    // only while writable_schema is on.
    exec(db,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "INSERT INTO prefs (rowid, key, kind, value) VALUES (1, 'level', 0, 12), (2, 'gold', 0, 5),"
         " (3, 'name', 2, 'Ada');"
         "CREATE TABLE shadow (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "INSERT INTO shadow (rowid, key, kind, value) VALUES (2, 'stolen', 0, 0);"
         "PRAGMA writable_schema = ON;"
         "UPDATE sqlite_schema SET rootpage = (SELECT sum(rootpage) FROM sqlite_schema WHERE type = 'index')"
         " - rootpage WHERE type = 'index';");
    // This connection still works with the schema it read before the swap. A new one has to load
    // the changed root pages from the file.
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); // reads the swapped schema
    // The shadow table now owns the complete index that was built for prefs, so dropping it
    // removes that index and leaves prefs with the one holding only "stolen".
    exec(db, "DROP TABLE shadow");
    sqlite3_close(db);
}

} // namespace

// A key index out of step with its table is damage like a bad page: the upsert of a key found in
// that index would overwrite another key's row, and the value reported as saved would be gone.
// A store cut to half its size cannot even show its table: it is set aside, and the log says so.
TEST(Preferences, AStoreCutToHalfItsSizeSaysHowManyEntriesWereRecoveredAndLost) {
    TempDir dir;
    {
        auto prefs = Preferences::Open(dir.Path());
        for (int i = 0; i < 200; ++i)
            prefs->SetString("key" + std::to_string(i), std::string(200, 'x'));
        ASSERT_TRUE(prefs->Save());
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.File().c_str(), &db), SQLITE_OK);
        // Moves the saved rows from the log into the main file. Otherwise the cut could miss them,
        // and the log could bring them back.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string bytes = ReadFile(dir.File());
    // The first half keeps SQLite's header, so the file still starts like a database, but the
    // pages behind the cut are gone.
    WriteFile(dir.File(), bytes.substr(0, bytes.size() / 2));
    LogCapture log;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(KeptFiles(dir.Path()).size(), 1u);
    // The number is taken from the opened store, so the test accepts however many rows could be
    // read, even none, as long as the log agrees.
    EXPECT_TRUE(log->Contains("recovered " + std::to_string(prefs->Count()) + " entries"))
        << "the count is logged";
    EXPECT_TRUE(log->Contains(" lost"));
}

// A Save another process keeps from writing says why, and the next successful one clears it.
TEST(Preferences, AFailedSaveKeepsItsReasonUntilASaveSucceeds) {
    TempDir dir;
    auto prefs = Preferences::Open(dir.Path());
    prefs->SetInt("level", 1);
    ASSERT_TRUE(prefs->Save());
    // An empty reason means that no failed Save is outstanding.
    EXPECT_EQ(prefs->LastSaveFailure(), "");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing a row, so the store's own Save
    // finds the database locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->SetInt("level", 2);
    EXPECT_FALSE(prefs->Save());
    EXPECT_NE(prefs->LastSaveFailure().find("database is locked"), std::string::npos)
        << prefs->LastSaveFailure();
    // Releases the write lock. Without this the Save below would fail for the same reason as
    // before.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(prefs->Save());
    EXPECT_EQ(prefs->LastSaveFailure(), "");
}

TEST(Preferences, KeyIndexOutOfStepIsKeptAsideAndEveryRowRecovered) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(WriteStoreWithKeyIndexOutOfStep(dir.File()));
    const std::string original = ReadFile(dir.File());
    LogCapture log;
    {
        auto prefs = Preferences::Open(dir.Path());
        ASSERT_NE(prefs, nullptr);
        // This key stands in the wrong index but not in the table, so writing it tests whether the
        // rebuilt store has a sound index.
        prefs->SetInt("stolen", 7);
        ASSERT_TRUE(prefs->Save());
    }
    // The checks need a reopened store: values in memory would look right even if the rows in the
    // file had been mixed up.
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("stolen"), 7) << "the saved value is lost";
    EXPECT_EQ(prefs->GetInt("gold"), 5) << "another key's row was overwritten";
    EXPECT_EQ(prefs->GetInt("level"), 12);
    EXPECT_EQ(prefs->GetString("name"), "Ada");
    // The three rows recovered from the table and the one added afterwards.
    EXPECT_EQ(prefs->Count(), 4u);

    const auto kept = KeptFiles(dir.Path());
    ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept aside";
    EXPECT_TRUE(ReadFile(kept[0]) == original) << "the kept file was changed";
    EXPECT_EQ(log.Errors(), 1);
    // The wording comes from SQLite's integrity_check, which compares indexes with their tables;
    // the cheaper quick_check leaves that out. The name is the one SQLite gives to the index
    // behind the table's primary key.
    EXPECT_TRUE(log->Contains("missing from index sqlite_autoindex_prefs_1")) << "the error names the damage";
    EXPECT_TRUE(log->Contains("recovered 3 entries")) << "rows are read from the table, not the index";
    EXPECT_TRUE(log->Contains("; 0 lost"));
}

TEST(Preferences, CreatesTheDataFolder) {
    TempDir dir;
    // Neither of the two folder levels exists yet, so Open has to create both.
    auto prefs = Preferences::Open(dir.Path() / "nested" / "deeper");
    ASSERT_NE(prefs, nullptr);
    // The file is there right after Open, before any Save.
    EXPECT_TRUE(fs::exists(dir.Path() / "nested" / "deeper" / Preferences::FILE_NAME));
}

TEST(Preferences, FailingSaveKeepsValuesAndRetries) {
    TempDir dir;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("kept", 1);
    ASSERT_TRUE(prefs->Save());
    prefs->SetInt("kept", 2);
    prefs->SetString("new", "n");

    // Another connection holds the write lock: Save cannot write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // The capture covers only the failing Save, so the single error can come from nothing
        // else.
        LogCapture log;
        EXPECT_FALSE(prefs->Save());
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log->Contains(dir.File().string()));
    }
    EXPECT_EQ(prefs->GetInt("kept"), 2);
    EXPECT_EQ(prefs->GetString("new"), "n");
    // The changes have to stay marked as pending after a failure, or the next Save would find
    // nothing to write and the values would be lost.
    EXPECT_TRUE(prefs->HasUnsavedChanges());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Once the lock is gone the same changes are written.
    ASSERT_TRUE(prefs->Save());
    prefs.reset();
    prefs = Preferences::Open(dir.Path());
    EXPECT_EQ(prefs->GetInt("kept"), 2);
    EXPECT_EQ(prefs->GetString("new"), "n");
}

// A child opens the store, saves some values, sets more without saving and is killed with SIGKILL.
TEST(Preferences, ChildKilledAfterSaveKeepsSavedValuesOnly) {
    TempDir dir;
    // The store is opened after the fork and only in the child, because a SQLite connection must
    // not be carried from one process into another.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child may leave this block only through _exit or the signal. If it ran on, it would
    // continue the parent's tests, and its TempDir destructor would delete the folder the parent
    // still needs.
    if (pid == 0) {
        Engine::Logger::Instance().SetEnabled(false);
        auto prefs = Preferences::Open(dir.Path());
        if (!prefs)
            _exit(10);
        prefs->SetInt("Level", 7);
        prefs->SetString("name", "saved");
        prefs->SetFloat("volume", 0.5f);
        if (!prefs->Save())
            _exit(11);
        // From here on the changes exist only in the child's memory: one changed value, one new
        // key and one delete.
        prefs->SetInt("Level", 8);
        prefs->SetInt("unsaved", 1);
        prefs->DeleteKey("name");
        ::kill(::getpid(), SIGKILL);
        _exit(12); // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A normal exit means the child failed before the kill, and its code tells where: 10 for Open,
    // 11 for Save.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    LogCapture log;
    auto prefs = Preferences::Open(dir.Path());
    ASSERT_NE(prefs, nullptr);
    // Taking over the files of a killed process is ordinary work for SQLite, so it must not be
    // reported as damage.
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_TRUE(KeptFiles(dir.Path()).empty());
    EXPECT_EQ(prefs->GetInt("Level"), 7);
    EXPECT_EQ(prefs->GetString("name"), "saved");
    EXPECT_EQ(prefs->GetFloat("volume"), 0.5f);
    EXPECT_FALSE(prefs->HasKey("unsaved"));
    // Level, name and volume are the three entries of the one completed Save.
    EXPECT_EQ(prefs->Count(), 3u);
}

// A child saves in a tight loop and is killed at an arbitrary moment, several times over. Every
// Save writes the round number under many keys; afterwards the file must be readable and hold one
// whole round (all keys equal), no older than the last round the child reported as saved.
TEST(Preferences, ChildKilledDuringSaveLoopLeavesConsistentFile) {
    TempDir dir;
    constexpr int kKeys = 200;
    // The fixed seed repeats the delays, though the point at which the child is hit still depends
    // on how the system schedules it.
    std::mt19937 rng(12345);
    int lastRound = 0;
    // All runs use the same folder, so each child continues on the store its killed predecessor
    // left behind.
    for (int run = 0; run < 6; ++run) {
        // The child sends the number of each saved round through the pipe, which tells the parent
        // what has to be on disk.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            Engine::Logger::Instance().SetEnabled(false);
            auto prefs = Preferences::Open(dir.Path());
            if (!prefs)
                _exit(10);
            // A new store has no "round" entry and gives 0, so the first run starts at 1. Later
            // runs go on from the round found on disk.
            for (int round = prefs->GetInt("round") + 1;; ++round) {
                prefs->SetInt("round", round);
                for (int k = 0; k < kKeys; ++k)
                    prefs->SetString(fmt::format("key{}", k), std::to_string(round) + std::string(100, 'x'));
                // In every third round the texts set just above are wiped again before the Save,
                // and only the numbers are rewritten. The stored round therefore shows whether
                // texts have to be present.
                if (round % 3 == 0)
                    prefs->DeleteAll(); // exercise the delete-all path too: rewritten below
                for (int k = 0; k < kKeys; ++k)
                    prefs->SetInt(fmt::format("k{}", k), round);
                // Set a second time because DeleteAll also removed this entry.
                prefs->SetInt("round", round);
                if (!prefs->Save())
                    _exit(11);
                // Reported only after Save returned: this round is on disk.
                if (write(pipeFds[1], &round, sizeof(round)) != sizeof(round))
                    _exit(12);
            }
        }
        // The parent has to close its own write end. Otherwise the pipe would stay open after the
        // child's death, and the reading loop below would wait forever instead of reaching the
        // end.
        close(pipeFds[1]);
        // Wait until the child has saved a few rounds, then kill it at a random moment.
        int reported = 0, round = 0;
        // Also ends if the child exits early, since read then returns 0. The check for at least
        // three reports catches that case.
        while (reported < 3 && read(pipeFds[0], &round, sizeof(round)) == sizeof(round))
            ++reported;
        // Waits between 0 and 20 ms, so the kill can fall at different points of a round.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        // Collects reports the child wrote before it died. At the end of the pipe nothing more is
        // read, so the variable keeps the last reported round.
        while (read(pipeFds[0], &round, sizeof(round)) == sizeof(round))
            ++reported;
        close(pipeFds[0]);
        ASSERT_GE(reported, 3);

        LogCapture log;
        auto prefs = Preferences::Open(dir.Path());
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_TRUE(KeptFiles(dir.Path()).empty());
        const int stored = prefs->GetInt("round", -1);
        // The child may die after a Save has reached the disk but before its report is sent. The
        // store can therefore be one round ahead of the last report, but never behind it.
        EXPECT_GE(stored, round) << "a reported Save was lost";
        EXPECT_LE(stored, round + 1);
        // Each child reported at least three rounds beyond its starting point, so the store must
        // have advanced since the previous run.
        EXPECT_GT(stored, lastRound);
        for (int k = 0; k < kKeys; ++k) {
            // A number from another round would mean that a Save was applied only in part.
            ASSERT_EQ(prefs->GetInt(fmt::format("k{}", k), -1), stored) << "key " << k << " run " << run;
            const std::string text = prefs->GetString(fmt::format("key{}", k));
            // After round 6, for example, DeleteAll has removed the texts for good, while after
            // round 7 each must hold "7" followed by 100 times "x".
            if (stored % 3 == 0) {
                ASSERT_FALSE(prefs->HasKey(fmt::format("key{}", k)));
            } else {
                ASSERT_EQ(text, std::to_string(stored) + std::string(100, 'x'));
            }
        }
        // The next run has to get beyond this round.
        lastRound = stored;
    }
}
