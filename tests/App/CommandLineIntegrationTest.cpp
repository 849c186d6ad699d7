// The executable's command line: every usage error is one line on standard error and exit code 2.
#include "Support/SpotlessProcess.h"
#include "Support/TestWorld.h"

#include "Engine/Core/Application.h"
#include "Engine/Storage/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

using Testing::SpotlessProcess;

// Starts the executable as a child process and checks its exit code, its output and, where it
// matters, what it leaves on disk. Usage errors are a table: each row becomes a test of its own
// that compares both streams in full. The later tests cover help, version and frame statistics,
// then arrange a hostile setting before the run: a file size limit, a locked database or a data
// folder already held. Those settings must be in place before the child starts and, where the test
// goes on, be released afterwards.
struct UsageCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // characters GoogleTest accepts there, which excludes spaces and dashes.
    const char* name;
    std::string arguments;
    std::string line; // the whole line on standard error
};

class CommandLineTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineTest, RefusesWithOneLineAndExitCodeTwo) {
    const UsageCase& c = GetParam();
    const Testing::ProcessResult result = SpotlessProcess::Run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // Full equality rather than a search: a second line or a stray log message on standard error
    // fails the case too.
    EXPECT_EQ(result.err, c.line + "\n");
    EXPECT_EQ(result.out, "");
}

// Ends the errors about the options themselves. The rows about a folder or file that cannot be
// used expect their line without it.
const std::string HINT = " (spotless --help lists the options)";
const std::string BUILD_DIR = SPOTLESS_TEST_BINARY_DIR;
// The ".." is left in the path on purpose of comparison: the expected message repeats the argument
// character for character, so both must be built from this same string.
const std::string STORE_FILE = std::string(SPOTLESS_SOURCE_ASSETS) + "/../fuzz/corpus/PreferencesOpen/store";

// Numeric rows sit at or beyond a limit: 4294967296 is one more than a 32-bit unsigned number
// holds, and 241 is one above the top frame rate. The row past the body cap passes the executable
// itself as the sheet, so it relies on that binary being larger than 8388608 bytes, and on size
// being reported ahead of binary content. /dev/zero never ends, so it has to be refused by its
// kind and not by reading it through. Paths that come from the build are in single quotes so that
// spaces in them survive.
INSTANTIATE_TEST_SUITE_P(
    Usage, CommandLineTest,
    ::testing::Values(
        UsageCase{"AutoplayZero", "--autoplay 0",
                  "spotless: --autoplay: expected a whole number of levels, 1 or more" + HINT},
        UsageCase{"AutoplayNegative", "--autoplay -1",
                  "spotless: --autoplay: expected a whole number of levels, 1 or more" + HINT},
        UsageCase{"FramesNotANumber", "--frames abc",
                  "spotless: --frames: 'abc' is not a whole number" + HINT},
        UsageCase{"FramesFraction", "--frames 1.5", "spotless: --frames: '1.5' is not a whole number" + HINT},
        UsageCase{"ProgressOutOfRange", "--autoplay 1 --screenshot x.png --screenshot-at-progress 95",
                  "spotless: --screenshot-at-progress: expected a whole percentage from 1 to 90" + HINT},
        UsageCase{"SeedTooLarge", "--seed 4294967296",
                  "spotless: --seed: expected a whole number from 0 to 4294967295" + HINT},
        UsageCase{"ScreenshotInAMissingFolder",
                  "--headless --screenshot /no/such/dir/x.png --data-dir '" + BUILD_DIR + "/cli-data'",
                  "spotless: --screenshot: cannot write /no/such/dir/x.png: the folder /no/such/dir does not "
                  "exist"},
        UsageCase{"DataFolderUnderAFile", "--headless --data-dir /dev/null/spotless",
                  "spotless: cannot create the data folder /dev/null/spotless: Not a directory"},
        UsageCase{"ProgressWithoutScreenshot", "--autoplay 1 --screenshot-at-progress 40",
                  "spotless: --screenshot-at-progress requires --screenshot" + HINT},
        UsageCase{"FrameRateZero", "--headless --frame-rate 0",
                  "spotless: --frame-rate: expected a whole number of frames a second from 1 to 240" + HINT},
        UsageCase{"FrameRateTooHigh", "--frame-rate 241",
                  "spotless: --frame-rate: expected a whole number of frames a second from 1 to 240" + HINT},
        UsageCase{"UnknownOption", "--fast",
                  "spotless: The following argument was not expected: --fast" + HINT},
        UsageCase{"SheetOnAFolder", "sheet '" + BUILD_DIR + "'",
                  "spotless sheet: " + BUILD_DIR + " is a folder, not a CSV text file"},
        UsageCase{"SheetOnABinaryFile", "sheet '" + STORE_FILE + "'",
                  "spotless sheet: " + STORE_FILE + " is not a CSV text file (it holds binary bytes)"},
        UsageCase{"SheetOnADevice", "sheet /dev/zero",
                  "spotless sheet: /dev/zero is a device, not a regular file"},
        UsageCase{"SheetOnAFilePastTheBodyCap", "sheet '" + SpotlessProcess::Executable().string() + "'",
                  "spotless sheet: " + SpotlessProcess::Executable().string() +
                      " is larger than 8388608 bytes"},
        UsageCase{"SheetOnAMissingFile", "sheet /no/such/file.csv",
                  "spotless sheet: cannot read /no/such/file.csv: No such file or directory"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CommandLineHelpTest, ListsTheOptionsAndTheExitCodes) {
    const Testing::ProcessResult result = SpotlessProcess::Run("--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* text : {"--autoplay", "--seed", "--compact-level-lines", "sheet", "Exit codes: 0 done",
                             "2 a usage or start-up error"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text << " missing from:\n" << result.out;
}

TEST(CommandLineVersionTest, PrintsTheVersionThePlayerRecordKeeps) {
    const Testing::ProcessResult result = SpotlessProcess::Run("--version");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The expected text comes from the engine code linked into this test, so a new version number
    // needs no edit here.
    EXPECT_EQ(result.out, "spotless " + Engine::Application::Version() + "\n");
    EXPECT_EQ(result.err, "");
}

TEST(CommandLineFrameStatsTest, AHeadlessRunCountsEveryFrameInItsSummaryLine) {
    const Testing::ProcessResult result =
        SpotlessProcess::Run("--headless --frames 30 --frame-rate 10 --frame-stats --data-dir '" + BUILD_DIR +
                             "/cli-frame-stats'");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string prefix = "frame stats: 30 frames, p50 ";
    const size_t at = result.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << result.out;
    // Cuts out the summary line alone, from the prefix up to its newline, so that the parse and
    // the failure message are not mixed with other output.
    const std::string line = result.out.substr(at, result.out.find('\n', at) - at);
    double p50 = 0, p95 = 0, max = 0, fps = 0;
    // sscanf stops at the first mismatch and returns how many numbers it stored, so 4 also proves
    // that the words between the numbers are as expected.
    ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "%lf ms, p95 %lf ms, max %lf ms, %lf fps", &p50, &p95,
                          &max, &fps),
              4)
        << line;
    // Both percentiles and the maximum describe the same 30 frames, so they must rise in this
    // order whatever the machine's speed; no absolute time is tested.
    EXPECT_LE(p50, p95);
    EXPECT_LE(p95, max);
    EXPECT_GT(fps, 0);
}

TEST(CommandLineExportLevelTest, AnExportOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    Testing::TempDir dir;
    const std::filesystem::path file = dir.Path() / "duck.glb";
    // The unnamed stream closes at the end of this statement, so the old content is on disk before
    // the export starts.
    std::ofstream(file) << "the old level";
    // Files may not grow past 1 block: the disk is full for the command (SIGXFSZ ignored, so it sees EFBIG).
    const std::string command = "trap '' XFSZ; ulimit -f 1; exec '" + SpotlessProcess::Executable().string() +
                                "' export-level duck '" + file.string() + "' 2>'" +
                                (dir.Path() / "err").string() + "'";
    // The outer double quotes hand the script to sh in one piece, with its single quotes intact.
    // An ignored signal stays ignored across exec, and exec puts the game in the shell's place, so
    // the status is the game's own. The limit covers the err file as well, so the message has to
    // fit in it.
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked with these
    // macros.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::stringstream err, old;
    err << std::ifstream(dir.Path() / "err").rdbuf();
    old << std::ifstream(file).rdbuf();
    EXPECT_EQ(err.str(), "spotless: export-level: cannot write " + file.string() + ": File too large\n");
    EXPECT_EQ(old.str(), "the old level");
    // Counts the folder's entries: duck.glb and err make 2, and a half-written file left beside
    // them would make 3.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
        2)
        << "the old file and the error, no temporary file";
}

TEST(CommandLineSaveTest, ARunWhoseStoreCannotBeSavedSaysSoAndFails) {
    Testing::TempDir dir;
    const std::string run = "--headless --frames 3 --data-dir '" + dir.Path().string() + "'";
    // This first run must succeed so that the store exists before the second connection opens and
    // locks it.
    ASSERT_EQ(SpotlessProcess::Run(run, "SDL_AUDIODRIVER=dummy").exitCode, 0);
    // Another connection holds the write lock for the whole run: the final save cannot happen.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "prefs.db").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // the game could then save unhindered.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Testing::ProcessResult result =
        SpotlessProcess::Run(run + " --level 2", "SDL_AUDIODRIVER=dummy"); // a change
    // The lock is dropped before the checks, none of which needs it any more.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("spotless: the game could not be saved to " +
                              (dir.Path() / "prefs.db").string() + ": "),
              std::string::npos)
        << result.err;
    // This is SQLite's own message text, which shows that the cause is passed on to the player.
    EXPECT_NE(result.err.find("database is locked"), std::string::npos) << result.err;
}

TEST(CommandLineDataFolderTest, AFolderInUseByAnotherGameIsRefusedAndFreedWhenThatGameIsKilled) {
    Testing::TempDir dir;
    const std::string run = "--headless --frames 3 --data-dir '" + dir.Path().string() + "'";
    {
        std::string error;
        // The test process plays the other game. The enclosing block ends the life of held before
        // the fork, so the child below does not start with it.
        const auto held = Engine::DataFolderLock::Take(dir.Path(), &error); // as the other game holds it
        ASSERT_TRUE(held) << error;
        const Testing::ProcessResult result = SpotlessProcess::Run(run, "SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, "spotless: the data folder " + dir.Path().string() +
                                  ": it is in use by another game (which holds " +
                                  (dir.Path() / "spotless.lock").string() +
                                  "); close that game or give --data-dir another folder\n");
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.db")) << "the store was opened";
    }
    // A game killed while it held the folder leaves it free.
    const pid_t child = ::fork();
    // SIGKILL cannot be caught, so the child ends inside this branch without running a destructor:
    // nothing in its own code gets to release the folder.
    if (child == 0) {
        std::string error;
        auto lock = Engine::DataFolderLock::Take(dir.Path(), &error);
        ::raise(SIGKILL);
    }
    int status = 0;
    // Waiting until the child is dead keeps the last run from starting while the folder may still
    // be held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child was ended by a signal and did not exit normally, which would be a
    // different case.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SpotlessProcess::Run(run, "SDL_AUDIODRIVER=dummy").exitCode, 0);
}

} // namespace
