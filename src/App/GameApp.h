// Command line, start-up and the choice of host.
#pragma once

#include <string>

namespace App {

struct CommandLine {
    bool headless = false;
    int frames = 0; // 0: until quit (headless without autoplay: 600)
    std::string dataDir;
    bool editor = false;
    std::string screenshot;
    int autoplay = 0; // levels the built-in player clears, then the game ends
    // With autoplay and a screenshot: take it when the first level is this clean (percent) and stop.
    int screenshotAtProgress = 0;
};

class GameApp {
public:
    static int Main(int argc, char** argv);
    static int Run(const CommandLine& options);
};

} // namespace App
