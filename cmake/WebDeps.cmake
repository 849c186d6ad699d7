# The browser build's libraries, from the cache scripts/web-deps.sh builds, under the same target
# names the desktop build gets from find_package and pkg_check_modules.
set(SPOTLESS_WEB_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Folder of the browser build's libraries (made by scripts/web-deps.sh)")

set(_web_inc "${SPOTLESS_WEB_DEPS_DIR}/include")
set(_web_lib "${SPOTLESS_WEB_DEPS_DIR}/lib")

set(_web_archives libSDL2.a libSDL2_mixer.a libBulletCollision_LinearMath.a libsqlite3.a libimgui.a
    libmbedcrypto.a libmeshoptimizer.a libdraco.a libfmt.a libstb.a libtinygltf.a libtinyobjloader.a)
foreach(_archive IN LISTS _web_archives)
  if(NOT EXISTS "${_web_lib}/${_archive}")
    message(FATAL_ERROR "The browser build's libraries are missing (no ${_web_lib}/${_archive}): "
                        "run scripts/web-deps.sh first")
  endif()
endforeach()

# A header-only library: an interface target on the cache's headers (system headers: no warnings).
function(_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

# A static library from the cache: its archive, include folder and the targets it needs.
function(_web_archive target archive include)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${_web_lib}/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${include}"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

_web_headers(glm::glm "${_web_inc}")
_web_headers(nlohmann_json::nlohmann_json "${_web_inc}")
_web_headers(CLI11::CLI11 "${_web_inc}")

_web_archive(SDL2::SDL2 libSDL2.a "${_web_inc}/SDL2")
# SDL's context is WebGL 2 (OpenGL ES 3.0).
set_property(TARGET SDL2::SDL2 PROPERTY INTERFACE_LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
_web_archive(PkgConfig::SDL2MIXER libSDL2_mixer.a "${_web_inc}/SDL2_mixer" SDL2::SDL2)
# SDL's audio driver calls these JavaScript library functions; the list is read from a file, as a "$"
# would not survive the shell.
set(_web_audio_funcs "${CMAKE_BINARY_DIR}/web-deps-audio-funcs.json")
file(WRITE "${_web_audio_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set_property(TARGET PkgConfig::SDL2MIXER PROPERTY INTERFACE_LINK_OPTIONS
             "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web_audio_funcs}")

_web_archive(SQLite::SQLite3 libsqlite3.a "${_web_inc}")
_web_archive(fmt::fmt libfmt.a "${_web_inc}")
_web_archive(meshoptimizer::meshoptimizer libmeshoptimizer.a "${_web_inc}")
_web_archive(draco::draco libdraco.a "${_web_inc}")
_web_archive(MbedTLS::mbedcrypto libmbedcrypto.a "${_web_inc}")
_web_archive(PkgConfig::STB libstb.a "${_web_inc}/stb")
_web_archive(PkgConfig::IMGUI libimgui.a "${_web_inc}/imgui" PkgConfig::STB)
_web_archive(tinyobjloader::tinyobjloader libtinyobjloader.a "${_web_inc}")
_web_archive(TinyGLTF::TinyGLTF libtinygltf.a "${_web_inc}" nlohmann_json::nlohmann_json PkgConfig::STB)

set(BULLET_INCLUDE_DIRS "${_web_inc}/bullet")
set(BULLET_LIBRARIES "${_web_lib}/libBulletCollision_LinearMath.a")
