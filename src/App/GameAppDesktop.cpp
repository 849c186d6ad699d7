// A run on the desktop: in a window, or headless on a virtual clock (with an offscreen window for a
// screenshot), its frames driven by a plain loop.
#include "App/GameApp.h"

#include "App/ExitCodes.h"
#include "App/GameSession.h"
#include "Engine/Host/HeadlessHost.h"
#include "Engine/Host/WindowHost.h"

#include <cstdio>
#include <memory>
#include <string>

namespace App {

bool GameApp::ChecksLevelsAtLoad() {
    return true;
}

int GameApp::Run(const CommandLine& options) {
    // Start reports through this why it gave back no session, and that value then becomes the
    // result of the run.
    int exitCode = EXIT_DONE;
    std::unique_ptr<GameSession> session = GameSession::Start(options, exitCode);
    if (!session)
        return exitCode;
    std::string screenshotError;
    try {
        // Only a headless run without a screenshot goes without a window: a headless run that
        // names a screenshot file still takes this branch.
        if (!options.headless || !options.screenshot.empty()) {
            Engine::WindowOptions windowOptions = session->Host().window;
            windowOptions.virtualTime = options.headless;
            windowOptions.renderOnlyCaptures = options.headless; // a headless run keeps only its screenshot
            // The host lives only inside this branch while the session outlives it, and the
            // functions given to Begin hold it by reference, so every Frame call has to come
            // before the branch ends.
            Engine::WindowHost windowHost(session->RuntimeOptions(), windowOptions);
            if (Engine::VirtualClock* clock = windowHost.GetVirtualClock())
                clock->SetWallTime(session->ClockStart());
            session->Begin(
                windowHost.GetRuntime(), [&] { return windowHost.Step(); },
                [&](const std::string& file) { windowHost.RequestScreenshot(file); });
            while (session->Frame()) {
            }
            // Copied out now because the host is destroyed at the end of this branch, and Finish
            // needs the text after that.
            screenshotError = windowHost.ScreenshotError();
        } else {
            Engine::HeadlessHost headless(session->RuntimeOptions(), session->Host().window.frameSeconds);
            headless.Clock().SetWallTime(session->ClockStart());
            Engine::Runtime& runtime = headless.GetRuntime();
            // With no window to supply them, the screen size and density come from the session's
            // host settings.
            runtime.App().SetScreenSize(session->Host().window.width, session->Host().window.height);
            runtime.App().SetDpi(session->Host().dpi);
            runtime.SetRenderEnabled(false); // nothing is drawn: no frame of it is seen
            session->Begin(
                runtime,
                [&] {
                    headless.Step();
                    // Plays the part of the window host's Step result: false once the game has
                    // asked to quit.
                    return !runtime.App().QuitRequested();
                },
                [](const std::string&) {});
            while (session->Frame()) {
            }
        }
    } catch (const Engine::StartupError& e) {
        std::fprintf(stderr, "spotless: start-up failed: %s\n", e.what());
        return EXIT_USAGE;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spotless: %s\n", e.what());
        return 1;
    }
    return session->Finish(screenshotError);
}

} // namespace App
