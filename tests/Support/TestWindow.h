// A real window for GUI tests: SDL's offscreen driver, a small portrait frame on the virtual clock, data
// in the given folder.
#pragma once

#include "Engine/Host/WindowHost.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Testing {

inline std::unique_ptr<Engine::WindowHost> OpenTestWindow(const std::filesystem::path& dataDir,
                                                          Engine::GlContextKind context, int width = 180,
                                                          int height = 320) {
    Engine::RuntimeOptions runtime;
    runtime.dataDir = dataDir;
    Engine::WindowOptions window;
    window.width = width;
    window.height = height;
    window.context = context;
    window.virtualTime = true;
    return std::make_unique<Engine::WindowHost>(runtime, window);
}

} // namespace Testing
