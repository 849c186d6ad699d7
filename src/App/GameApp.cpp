// Start-up: settings, data folder, logger sinks, host, scenes; then the frame loop.
#include "App/GameApp.h"

#include "App/SceneCatalogue.h"
#include "App/SheetCommand.h"
#include "Engine/Core/AssetPaths.h"
#include "Engine/Core/Logger.h"
#include "Engine/Core/MainThreadDispatcher.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Host/HostSettings.h"
#include "Engine/Host/WindowHost.h"
#include "Sdk/FacebookSdk.h"
#include "Sdk/KochavaSdk.h"
#include "Services/SecureStoreSecrets.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

namespace App {

int GameApp::Main(int argc, char** argv) {
    CLI::App cli{"Spotless: spray the dirt off, level after level."};
    CommandLine options;
    cli.add_flag("--headless", options.headless, "Run without a window, on a virtual clock");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", options.dataDir, "Folder for the preferences store and logs");
    cli.add_flag("--editor", options.editor, "Development mode: mocks instead of vendor services, every log line");
    cli.add_option("--screenshot", options.screenshot, "Save the last frame as PNG (uses an offscreen window when headless)");
    std::string sheetSource;
    bool sheetSkipFirstLine = false;
    CLI::App* sheet = cli.add_subcommand("sheet", "Print the rows of a spreadsheet or CSV file as JSON");
    sheet->add_option("source", sheetSource, "Spreadsheet address (http:// or https://) or CSV file")
        ->required();
    sheet->add_flag("--skip-first-line", sheetSkipFirstLine,
                    "Skip the first line (it still sets the columns)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (sheet->parsed())
        return SheetCommand::Run(sheetSource, sheetSkipFirstLine);
    return Run(options);
}

int GameApp::Run(const CommandLine& options) {
    const std::filesystem::path assets = Engine::AssetPaths::FindAssetsDir();
    Engine::Settings settings;
    Engine::HostSettings host;
    Sdk::FacebookSettings facebook;
    Sdk::KochavaSettings kochava;
    try {
        settings = Engine::Settings::Load(assets / "config" / "settings.json");
        host = Engine::HostSettings::Read(settings);
        Tavo::SecureStoreSecrets::FromSettings(settings); // refused here, not in the middle of the first scene
        facebook = Sdk::FacebookSettings::Load(assets / "config" / "sdk.json");
        kochava = Sdk::KochavaSettings::Load(assets / "config" / "sdk.json");
    } catch (const Engine::SettingsError& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return 1;
    }

    Engine::RuntimeOptions runtimeOptions;
    runtimeOptions.settings = settings;
    runtimeOptions.editor = options.editor;
    runtimeOptions.dataDir = !options.dataDir.empty()  ? std::filesystem::path(options.dataDir)
                             : !host.dataDir.empty()   ? std::filesystem::path(host.dataDir)
                                                       : Engine::AssetPaths::DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(runtimeOptions.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "spotless: cannot create the data folder %s: %s\n", runtimeOptions.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    auto& logger = Engine::Logger::Instance();
    logger.AddSink(std::make_shared<Engine::FileLogSink>((runtimeOptions.dataDir / "spotless.log").string()));
    Engine::MainThreadDispatcher::Instance().MarkMainThread();
    Sdk::FacebookSdk::Instance().Configure(facebook, runtimeOptions.dataDir);
    Sdk::KochavaSdk::Instance().Configure(kochava, runtimeOptions.dataDir);
    struct SdkShutdown {
        ~SdkShutdown() { Sdk::FacebookSdk::Instance().Shutdown(); }
    } sdkShutdown;

    const bool window = !options.headless || !options.screenshot.empty();
    try {
        if (window) {
            Engine::WindowOptions windowOptions = host.window;
            windowOptions.virtualTime = options.headless;
            Engine::WindowHost windowHost(runtimeOptions, windowOptions);
            Engine::Runtime& runtime = windowHost.GetRuntime();
            runtime.App().SetPlatform(host.platform);
            SceneCatalogue::Register(runtime);
            runtime.LoadSceneNow(0);
            int frames = 0;
            while (options.frames <= 0 || frames < options.frames) {
                if (!options.screenshot.empty() && options.frames > 0 && frames == options.frames - 1)
                    windowHost.RequestScreenshot(options.screenshot);
                if (!windowHost.Step())
                    break;
                ++frames;
            }
            if (!options.screenshot.empty() && options.frames <= 0)
                windowHost.SaveScreenshot(options.screenshot);
            runtime.Quit();
        } else {
            Engine::HeadlessHost headless(runtimeOptions);
            Engine::Runtime& runtime = headless.GetRuntime();
            runtime.App().SetPlatform(host.platform);
            runtime.App().SetScreenSize(host.window.width, host.window.height);
            runtime.App().SetDpi(host.dpi);
            SceneCatalogue::Register(runtime);
            runtime.LoadSceneNow(0);
            headless.Run(options.frames > 0 ? options.frames : 600);
            runtime.Quit();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace App
