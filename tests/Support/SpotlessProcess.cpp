// Running the built executable.
#include "Support/SpotlessProcess.h"

#include "Support/TestWorld.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace Testing {

namespace {
// Runs the executable through the shell and gathers its results. Run sends both output streams to
// files in a temporary directory, waits for the command to end, then reads each file back whole.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

std::filesystem::path SpotlessProcess::Executable() {
    return std::filesystem::path(SPOTLESS_TEST_BINARY_DIR) / "spotless";
}

ProcessResult SpotlessProcess::Run(const std::string& arguments, const std::string& environment) {
    TempDir capture;
    const std::filesystem::path out = capture.Path() / "out", err = capture.Path() / "err";
    // The paths are quoted, but the arguments and environment are not, so that the shell splits
    // them into words.
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + "'" +
                                Executable().string() + "' " + arguments + " >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int status = std::system(command.c_str());
    ProcessResult result;
    // The status packs more than the exit code, so it is unpacked here; -1 means there was no
    // normal exit.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    return result;
}

} // namespace Testing
