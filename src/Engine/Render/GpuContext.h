// Which GL context GPU objects belong to: the window host opens a generation when it makes its context and
// closes it before the context goes, so objects outliving their context are dropped, not deleted. Every
// holder of GL names (shaders, meshes, textures, the renderer's and the GUI's buffers) keeps the generation
// it made them in and makes them again when the current one differs.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

class GpuContext {
public:
    // Starts a new generation for the context just made current; returns it.
    static uint64_t Open();
    static void Close(uint64_t generation);
    // The open generation, or 0 when no context is current (headless runs).
    static uint64_t Generation() { return s_Open ? s_Generation : 0; }
    // GL objects made in `generation` may still be deleted.
    static bool IsAlive(uint64_t generation) {
        return generation != 0 && s_Open && generation == s_Generation;
    }
    // Desktop GL (core profile) rather than OpenGL ES.
    static bool IsDesktop() { return s_Desktop; }
    // The first lines of every shader for the current context kind: the version and, on ES, precision.
    static std::string ShaderPrologue();

private:
    static uint64_t s_Generation;
    static bool s_Open;
    static bool s_Desktop;
};

} // namespace Engine
