// Whole files: only regular files are read, without blocking on a pipe, within a cap; a write replaces the
// old file only once the new one is complete, and writes into a device instead of replacing it.
#include "Engine/Base/WholeFile.h"
#include "Support/TestWorld.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Engine::FileError;
using Engine::WholeFile;

std::string Why(const fs::path& file, size_t cap) {
    try {
        WholeFile::Read(file, cap);
    } catch (const FileError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(WholeFileTest, OnlyRegularFilesWithinTheCapAreRead) {
    Testing::TempDir dir;
    std::ofstream(dir.Path() / "ten") << "0123456789";
    ::mkfifo((dir.Path() / "pipe").c_str(), 0600); // nobody writes: a blocking open would never return
    EXPECT_EQ(WholeFile::Read(dir.Path() / "ten", 10), "0123456789");
    EXPECT_EQ(Why(dir.Path() / "ten", 9), "is larger than 9 bytes");
    EXPECT_EQ(Why(dir.Path() / "gone", 9), "does not exist");
    EXPECT_EQ(Why(dir.Path(), 9), "is a folder, not a regular file");
    EXPECT_EQ(Why(dir.Path() / "pipe", 9), "is a pipe, not a regular file");
    EXPECT_EQ(Why("/dev/zero", 9), "is a device, not a regular file");
    // Files of the kernel report no size: read to their end, and still within the cap.
    EXPECT_NE(WholeFile::Read("/proc/self/status", 1 << 20).find("Name:"), std::string::npos);
    EXPECT_EQ(Why("/proc/self/status", 16), "is larger than 16 bytes");
}

TEST(WholeFileTest, AWriteThatFailsKeepsTheOldFileWholeAndLeavesNoTemporaryFile) {
    Testing::TempDir dir;
    const fs::path file = dir.Path() / "level.glb";
    WholeFile::Write(file, "old contents");
    EXPECT_EQ(WholeFile::Read(file, 100), "old contents");
    // A child whose files may not grow past 4 bytes: the disk is full for it.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WholeFile::Write(file, "new contents, longer");
        } catch (const FileError& e) {
            ::_exit(std::string(e.what()).find("File too large") == 0 ? 3 : 4);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the write must fail with the system's reason";
    EXPECT_EQ(WholeFile::Read(file, 100), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    WholeFile::Write(file, "new");
    EXPECT_EQ(WholeFile::Read(file, 100), "new");
    EXPECT_THROW(WholeFile::Write(dir.Path(), "x"), FileError);
}

TEST(WholeFileTest, ADeviceIsWrittenIntoNeverReplaced) {
    WholeFile::Write("/dev/null", "discarded");
    EXPECT_THROW(WholeFile::Write("/dev/full", "no room"), FileError);
    struct stat info {};
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

} // namespace
