// Which GL context GPU objects belong to: the renderer opens a generation when it first draws on a
// context and closes it when it goes, so objects outliving their context are dropped, not deleted.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

class GpuContext {
public:
    // Whether a GL context is current on this thread (false in headless runs).
    static bool HasCurrent();
    // Starts a new generation for the current context; returns it.
    static uint64_t Open();
    static void Close(uint64_t generation);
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
