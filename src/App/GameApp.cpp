// The command line, the game data and the systems every run has.
#include "App/GameApp.h"

#include "App/CheckLevelCommand.h"
#include "App/ExitCodes.h"
#include "App/ExportLevelCommand.h"
#include "App/PlayerRecordCommand.h"
#include "App/SheetCommand.h"
#include "App/SprayReach.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Base/Settings.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/UISystem.h"
#include "Levels/LevelShapes.h"
#include "Services/ServicesConfig.h"
#include "Services/Storage/DataController.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace App {

namespace {

// A whole number from `min` to `max`; anything else is refused with what is allowed.
CLI::Validator WholeNumber(long long min, long long max, const std::string& allowed) {
    // The captures are copies, `allowed` included, because CLI11 runs the validator during the
    // parse, long after this call has returned. An empty result accepts the text; any other is the
    // error message.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            // from_chars stops at the first character it cannot use, so "12x" and "1.5" are
            // refused for what is left over, and an empty text or "+5" as invalid.
            if (error == std::errc::invalid_argument || stop != end)
                return "'" + text + "' is not a whole number";
            // A number too long even for `long long` arrives here too: its digits are all
            // consumed, so it is reported as out of range, not as no number.
            if (error == std::errc::result_out_of_range || value < min || value > max)
                return "expected " + allowed;
            return {};
        },
        "");
}

// Shown at the foot of --help. Its numbers have to stay in step with ExitCodes.h.
constexpr const char* EXIT_CODES_HELP =
    "Exit codes: 0 done; 1 the run failed (a screenshot not written, levels left unplayed or given up); "
    "2 a usage or start-up error (one line names the option, file, field or variable and what is allowed).";

} // namespace

// Declares the options and subcommands, parses once, then runs one subcommand or the game. CLI11
// keeps references to the variables bound here and writes to them during the parse, so they have
// to live until it is over; those of options not given keep their initial values.
int GameApp::Main(int argc, char** argv) {
    CLI::App cli{"Spotless: spray the dirt off, level after level."};
    cli.footer(EXIT_CODES_HELP);
    // The version the player record keeps as its last version.
    cli.set_version_flag("--version", "spotless " + Engine::Application::Version(),
                         "Print the version and stop");
    CommandLine options;
    cli.add_flag("--headless", options.headless, "Run without a window, on a virtual clock");
    cli.add_option("--frames", options.frames, "Stop after this many frames (0: no limit)")
        ->check(WholeNumber(0, INT_MAX, "a whole number of frames, 0 or more"));
    cli.add_option("--data-dir", options.dataDir, "Folder for the preferences store and logs");
    cli.add_flag("--editor", options.editor,
                 "Development mode: mocks instead of vendor services, every log line");
    // The pointer is kept so that later options can name this one in needs(), which refuses them
    // when it is missing.
    CLI::Option* screenshot =
        cli.add_option("--screenshot", options.screenshot,
                       "Save the last frame as PNG (uses an offscreen window when headless)");
    // The range starts at 1, so a 0 in `options.autoplay` can only mean that the option was not
    // given. The same goes for --level, --frame-rate, --clean-trace and --screenshot-at-progress.
    CLI::Option* autoplay = cli.add_option("--autoplay", options.autoplay,
                                           "Let the built-in player clear N levels, one line per level")
                                ->check(WholeNumber(1, INT_MAX, "a whole number of levels, 1 or more"));
    // Only the two words listed below pass the check, so after the parse a single comparison with
    // "person" settles which player it is.
    std::string player = "perfect";
    cli.add_option(
           "--player", player,
           "With --autoplay: 'perfect' aims at every dirty vertex it sees, 'person' plays as a thumb would "
           "(human speed, reaction and scatter; seeded by --seed)")
        ->check(CLI::IsMember({"perfect", "person"}))
        ->needs(autoplay);
    cli.add_option(
           "--screenshot-at-progress", options.screenshotAtProgress,
           "With --autoplay and --screenshot: take it when the first level is this many percent clean")
        ->check(WholeNumber(1, 90, "a whole percentage from 1 to 90"))
        ->needs(autoplay, screenshot);
    // Parsed into a plain number first, since 0 is a valid seed and cannot stand for "not given".
    uint32_t seed = 0;
    CLI::Option* seedOption = cli.add_option(
        "--seed", seed, "Seed of the random draws (particles, A/B tests, the built-in player's aim)");
    seedOption->check(WholeNumber(0, UINT32_MAX, "a whole number from 0 to 4294967295"));
    cli.add_flag(
        "--compact-level-lines", options.compactLevelLines,
        "The built-in player's short line form: 'level 1: Rubber Duck, 19.5 s, 3 stars, perfect none, ...'");
    cli.add_option("--clean-trace", options.cleanTrace,
                   "Every N frames of play, print 'frame F: clean 0.1234567' (to compare runs and builds; F "
                   "counts steps of 1/60 s, one a frame at 60 frames a second)")
        ->check(WholeNumber(1, INT_MAX, "a whole number of frames, 1 or more"));
    cli.add_option("--level", options.startLevel, "Start at this level (it becomes the stored level)")
        ->check(WholeNumber(1, INT_MAX, "a whole level number, 1 or more"));
    cli.add_option(
           "--frame-rate", options.frameRate,
           "Frames a second: of the virtual clock with --headless (default 60), else the window's cap")
        ->check(WholeNumber(1, 240, "a whole number of frames a second from 1 to 240"));
    cli.add_flag(
        "--frame-stats", options.frameStats,
        "At the end, print 'frame stats: N frames, p50 A ms, p95 B ms, max C ms, D fps' (real time)");
    // get_option throws when the name is unknown, so --editor has to be added before this line.
    CLI::Option* editorFlag = cli.get_option("--editor");
    cli.add_flag("--developer-panel", options.developerPanel,
                 "Open the developer panel once the game is up (with --screenshot: take it then and stop)")
        ->needs(editorFlag);
    cli.add_flag("--take-rewards", options.takeRewards,
                 "With --autoplay: take the result's x3 coins offer and watch its ad (else it is left alone)")
        ->needs(autoplay);
    cli.add_flag("--buy-guns", options.buyGuns,
                 "With --autoplay: on each result, buy the cheapest water gun the coins pay for")
        ->needs(autoplay);
    cli.add_option(
           "--open-screen", options.openScreen,
           "Open the gun shop or the settings once the game is up (with --screenshot: shoot it and stop)")
        ->check(CLI::IsMember({"shop", "settings"}));
    // What the subcommands read goes into locals, not into `options`, which only the game's own
    // run takes.
    std::string sheetSource;
    bool sheetSkipFirstLine = false;
    CLI::App* sheet = cli.add_subcommand("sheet", "Print the rows of a spreadsheet or CSV file as JSON");
    sheet->add_option("source", sheetSource, "Spreadsheet address (http:// or https://) or CSV file")
        ->required();
    sheet->add_flag("--skip-first-line", sheetSkipFirstLine,
                    "Skip the first line (it still sets the columns)");
    std::string exportName, exportFile;
    CLI::App* exportLevel = cli.add_subcommand(
        "export-level", "Write a built-in level shape with its clean colours as a glTF binary");
    exportLevel->add_option("name", exportName, "Built-in shape")
        ->required()
        ->check(CLI::IsMember(LevelShapes::Names()));
    // The letters have to match exactly: "duck.glb" passes, "duck.GLB" is refused.
    auto glbFile = [](std::string& file) {
        return file.ends_with(".glb") ? "" : std::string("must end in .glb");
    };
    exportLevel->add_option("file", exportFile, "File to write, ending in .glb")
        ->required()
        ->check(CLI::Validator(glbFile, "FILE.glb"));
    std::string recordDir;
    CLI::App* record =
        cli.add_subcommand("player-record", "Print the stored coins and water guns of a data folder");
    // Separate from the game's option of the same name: this one fills `recordDir` and leaves
    // `options.dataDir` alone.
    record->add_option("--data-dir", recordDir, "The data folder (default: the game's own)");
    std::string checkFile;
    // Taken from a fresh LevelEntry, so a check without these options measures the model as an
    // entry with the default size and speed.
    float checkSize = LevelEntry{}.size, checkRotation = LevelEntry{}.rotationSpeed;
    CLI::App* checkLevel = cli.add_subcommand(
        "check-level",
        "Show what the game makes of a model file as a level, and let the built-in player clear it");
    checkLevel->add_option("file", checkFile, "Model file (.gltf, .glb or .obj)")->required();
    checkLevel->add_option("--size", checkSize, "World units across (as a level's 'size')")
        ->check(CLI::Range(0.5f, 50.0f));
    checkLevel
        ->add_option("--rotation-speed", checkRotation, "Degrees a second (as a level's 'rotationSpeed')")
        ->check(CLI::Range(-720.0f, 720.0f));
    bool checkNoPlay = false;
    checkLevel->add_flag("--no-play", checkNoPlay, "Only read, prepare and measure it: no built-in player");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version by throwing as well, with the success code; exit()
        // prints their text and returns 0.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return cli.exit(e); // --help
        // Real mistakes give one line and EXIT_USAGE in place of CLI11's own message and error
        // codes.
        std::fprintf(stderr, "spotless: %s (spotless --help lists the options)\n", e.what());
        return EXIT_USAGE;
    }
    // count() tells a given "--seed 0" from no seed at all; without the option `options.seed`
    // stays empty and the run chooses its seed.
    if (seedOption->count() > 0)
        options.seed = seed;
    options.personPlayer = player == "person";
    // Each parsed subcommand returns here, so the game below starts only when there was none.
    if (sheet->parsed())
        return SheetCommand::Run(sheetSource, sheetSkipFirstLine);
    if (record->parsed())
        return PlayerRecordCommand::Run(recordDir);
    // The flag says what to leave out while Run's last parameter says whether to play, hence the
    // negation.
    if (checkLevel->parsed())
        return CheckLevelCommand::Run(checkFile, checkSize, checkRotation, !checkNoPlay);
    if (exportLevel->parsed())
        return ExportLevelCommand::Run(exportName, exportFile);
    return Run(options);
}

// Errors thrown while loading are not caught here but pass to the caller, so a GameSceneOptions is
// returned only when every file was accepted.
GameSceneOptions GameApp::LoadGameData(const std::filesystem::path& assets) {
    GameSceneOptions scene;
    scene.services = std::make_shared<Tavo::ServicesConfig>(
        Tavo::ServicesConfig::Load(assets / "config" / "services.json"));
    scene.game = Tavo::DataController::LoadGameConfig(assets / "config" / "game.json");
    const std::filesystem::path levels = assets / "levels" / "levels.json";
    // The reading mode and the check below have to turn on the same condition: the reach is
    // measured on the models, so they must have been read by then. With WhenBuilt they are not
    // read yet, and the check is left out.
    scene.levels =
        LevelCatalogue::Load(levels, ChecksLevelsAtLoad() ? ModelReading::AtLoad : ModelReading::WhenBuilt);
    if (ChecksLevelsAtLoad())
        SprayReach::CheckLevels(scene.levels, levels);
    return scene;
}

void GameApp::AddSystems(Engine::Runtime& runtime, const Engine::Settings& settings) {
    Engine::Renderer& renderer = runtime.EnsureSystem<Engine::Renderer>();
    // The second argument is the value used when the setting is absent, so raw colours stay off
    // unless asked for.
    renderer.SetShowRawColors(settings.Bool("render.showRawColors", false));
    renderer.SetQuality(Engine::RenderQuality::Read(settings));
    // The GUI system has to be added before the UI system, which takes the pointer's routing over
    // from it, and both after the renderer, so that they draw over the 3D scene.
    runtime.EnsureSystem<Engine::GuiSystem>();
    runtime.EnsureSystem<Engine::UISystem>(); // routes the pointer where the GUI system did
    runtime.EnsureSystem<Engine::AudioSystem>();
}

} // namespace App
