// The command line, the game data and the systems every run has; Run is the build's own.
#pragma once

#include "App/Scenes/GameScene.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Runtime;
class Settings;
} // namespace Engine

namespace App {

struct CommandLine {
    bool headless = false;
    int frames = 0; // 0: until quit (headless without autoplay: 600)
    std::string dataDir;
    bool editor = false;
    std::string screenshot;
    int autoplay = 0;          // levels the built-in player clears, then the game ends
    bool personPlayer = false; // the built-in player plays as a person would, with a thumb (else perfectly)
    // With autoplay and a screenshot: take it when the first level is this clean (percent) and stop.
    int screenshotAtProgress = 0;
    // The seed of the engine's generator (particles, A/B draws); else the setting "random.seed", else a
    // fixed one for headless runs and the time for window runs.
    std::optional<uint32_t> seed;
    bool compactLevelLines = false; // the built-in player's short line form ("level 1: Duck, 19.5 s, ...")
    int startLevel = 0;             // 0: the stored level
    // Every this many frames of the game scene, a line with the clean fraction (0: none), so that two
    // runs, or two builds, can be compared frame by frame.
    int cleanTrace = 0;
    bool developerPanel = false; // open the developer panel at start (development mode only)
    // The levels to play instead of the shipped list (the level check's run of one model); its data folder is
    // a scratch one, not reported.
    std::shared_ptr<const LevelCatalogue> levels;
    // Frames a second: of the virtual clock when headless (0: 60), else the window's frame cap (0: the
    // setting's).
    int frameRate = 0;
    bool frameStats = false;  // print the frame times' summary at the end of the run
    bool takeRewards = false; // the built-in player takes the result's ×3 offer and watches its ad
    bool buyGuns = false;     // the built-in player buys the cheapest gun its coins pay for
    // Opens this screen once the game is up ("shop" or "settings"; "": none); with --screenshot, shoots it
    // and stops.
    std::string openScreen;
};

class GameApp {
public:
    // Reads the command line (in the browser: the page's address parameters) and runs what it asks.
    static int Main(int argc, char** argv);
    // Runs the game on this build's host: on the desktop a window or a headless run, returning its exit
    // code; in the browser the page's canvas, whose main loop goes on after this returns.
    static int Run(const CommandLine& options);

    // The data the game scene is built from: services and game configuration, the level list (with its
    // models read and the spray's reach of its levels measured where this build does, ChecksLevelsAtLoad).
    // Throws Engine::SettingsError naming the file and the field.
    static GameSceneOptions LoadGameData(const std::filesystem::path& assets);
    // Whether the game reads every model of the level list and measures the spray's reach of its levels at
    // every start: the desktop's, yes. The browser's level list is packed with the page and checked when it
    // is published (scripts/web.sh runs the desktop game on the same files first), so the page does neither
    // again: it reads a model level's file when that level is built, behind the level before it.
    static bool ChecksLevelsAtLoad();
    // The systems every run has, in drawing order: the 3D scene, then the UI on top; and the sound.
    static void AddSystems(Engine::Runtime& runtime, const Engine::Settings& settings);
};

} // namespace App
