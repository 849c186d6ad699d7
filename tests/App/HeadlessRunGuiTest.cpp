// Headless runs of the executable are simulations: the same command gives the same picture, the same
// output and the same store, whatever the machine's load; and they say where their picture and data went.
#include "Services/Online/DateTime.h"
#include "Support/SpotlessProcess.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sqlite3.h>
#include <sstream>

namespace {

using Testing::SpotlessProcess;

// The PNG and the ASan-built executable's GL driver: no leak checks in the child (see TestMain).
const std::string ENVIRONMENT = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every entry of the preferences store as "kind|value".
std::map<std::string, std::string> StoreEntries(const std::filesystem::path& database) {
    std::map<std::string, std::string> entries;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
            entries[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                std::to_string(sqlite3_column_int(statement, 1)) + "|" +
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return entries;
}

struct RunRecord {
    Testing::ProcessResult process;
    std::string png;
    std::map<std::string, std::string> store;
};

// One run in a fresh data folder (the same path every time, so the output that names it is the same).
RunRecord RunFresh(const std::string& arguments, const std::filesystem::path& data,
                   const std::filesystem::path& png) {
    std::filesystem::remove_all(data);
    std::filesystem::remove(png);
    RunRecord record;
    record.process = SpotlessProcess::Run(
        arguments + " --data-dir '" + data.string() + "' --screenshot '" + png.string() + "'", ENVIRONMENT);
    record.png = ReadBytes(png);
    record.store = StoreEntries(data / "prefs.db");
    return record;
}

struct RunCase {
    const char* name;
    const char* arguments;
};

class ReproducibleRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ReproducibleRunTest, TwoRunsGiveTheSamePictureOutputAndStore) {
    Testing::TempDir folder;
    const std::filesystem::path data = folder.Path() / "data", png = folder.Path() / "shot.png";
    const auto before = std::chrono::system_clock::now();
    RunRecord first = RunFresh(GetParam().arguments, data, png);
    RunRecord second = RunFresh(GetParam().arguments, data, png);
    const auto after = std::chrono::system_clock::now();

    ASSERT_EQ(first.process.exitCode, 0) << first.process.err;
    ASSERT_EQ(second.process.exitCode, 0) << second.process.err;
    ASSERT_FALSE(first.png.empty());
    EXPECT_TRUE(first.png == second.png) << "the screenshots differ";
    EXPECT_EQ(first.process.out, second.process.out);
    EXPECT_EQ(first.process.out.substr(first.process.out.find("screenshot saved to ")),
              "screenshot saved to " + png.string() + "\ndata folder: " + data.string() + "\n");

    // Stored times come from the virtual clock, which starts at the machine's time: real dates, so they
    // differ between the runs; everything else is the same.
    for (auto* store : {&first.store, &second.store}) {
        ASSERT_TRUE(store->contains("Retention.FirstTime"));
        const std::string stored = store->at("Retention.FirstTime");
        const auto ticks = std::stoll(stored.substr(stored.find('|') + 1));
        const auto unixSeconds =
            (ticks - Tavo::DateTime::UNIX_EPOCH_TICKS) / Tavo::DateTime::TICKS_PER_SECOND;
        const auto seconds = [](auto t) {
            return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
        };
        EXPECT_GE(unixSeconds, seconds(before) - 1);
        EXPECT_LE(unixSeconds, seconds(after) + 600); // plus the run's virtual minutes at most
        std::erase_if(*store, [](const auto& entry) { return entry.first.ends_with("Time"); });
    }
    EXPECT_EQ(first.store, second.store);
}

INSTANTIATE_TEST_SUITE_P(Headless, ReproducibleRunTest,
                         ::testing::Values(RunCase{"AutoplayToFortyPercent",
                                                   "--headless --autoplay 2 --screenshot-at-progress 40"},
                                           RunCase{"FramesPastTheLoadingScreen", "--headless --frames 400"}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(HeadlessRunTest, AScreenshotThatCannotBeWrittenFailsTheRunWithThePathAndTheReason) {
    Testing::TempDir folder;
    const Testing::ProcessResult result = SpotlessProcess::Run(
        "--headless --frames 3 --screenshot /dev/full --data-dir '" + folder.Path().string() + "'",
        ENVIRONMENT);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("spotless: cannot write the screenshot /dev/full: No space left on device\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("screenshot saved"), std::string::npos) << result.out;
}

} // namespace
