// GL context generations and the shader prologue for the context kind.
#include "Engine/Render/GpuContext.h"

#include "Engine/Render/Gl.h"

namespace Engine {

uint64_t GpuContext::s_Generation = 0;
bool GpuContext::s_Open = false;
bool GpuContext::s_Desktop = true;

uint64_t GpuContext::Open() {
    ++s_Generation;
    s_Open = true;
    s_Desktop = GlIsDesktop();
    return s_Generation;
}

void GpuContext::Close(uint64_t generation) {
    if (generation == s_Generation)
        s_Open = false;
}

std::string GpuContext::ShaderPrologue() {
    // One shader source for both kinds: the ES 3.0 subset, with the version line picked here.
    if (s_Desktop)
        return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

} // namespace Engine
