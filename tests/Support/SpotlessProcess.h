// Runs the built spotless executable as a user would, with what it printed and its exit code.
#pragma once

#include <filesystem>
#include <string>

namespace Testing {

struct ProcessResult {
    int exitCode = -1;
    std::string out; // standard output
    std::string err; // standard error
};

class SpotlessProcess {
public:
    // The executable in the build tree.
    static std::filesystem::path Executable();
    // Runs it with `arguments` (shell words) and the environment assignments `environment` ("A=1 B=2").
    static ProcessResult Run(const std::string& arguments, const std::string& environment = "");
};

} // namespace Testing
