// The GL entry points. On the desktop they come through libepoxy, which picks GL 3.3 core or ES 3.0 at
// run time; the browser's WebGL 2 is ES 3.0, whose header its toolchain provides.
#pragma once

#if __has_include(<epoxy/gl.h>)
#include <epoxy/gl.h>
namespace Engine {
inline bool GlIsDesktop() {
    return epoxy_is_desktop_gl();
}
} // namespace Engine
#else
#include <GLES3/gl3.h>
// Desktop GL only: named so that shared code compiles; it checks GlIsDesktop() before using it.
#define GL_MULTISAMPLE 0x809D
namespace Engine {
inline bool GlIsDesktop() {
    return false;
}
} // namespace Engine
#endif
