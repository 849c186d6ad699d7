// Command line, start-up and the choice of host.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace App {

struct CommandLine {
    bool headless = false;
    int frames = 0; // 0: until quit
    std::string dataDir;
    bool editor = false;
    std::string screenshot;
};

class GameApp {
public:
    static int Main(int argc, char** argv);
    static int Run(const CommandLine& options);
};

} // namespace App
