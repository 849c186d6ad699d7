# Writes OUTPUT, a header holding each GLSL file of SOURCES as a string constant named after the file
# (mesh.frag -> MESH_FRAG) in namespace Engine::ShaderSources. Run by the build with cmake -P.
string(REPLACE "|" ";" SOURCES "${SOURCES}") # the build passes the list joined by bars
set(text "// Made by the build from src/Engine/Render/Shaders: edit the .vert and .frag files there.\n#pragma once\n\nnamespace Engine::ShaderSources {\n")
foreach(source IN LISTS SOURCES)
  get_filename_component(name "${source}" NAME)
  string(TOUPPER "${name}" constant)
  string(REPLACE "." "_" constant "${constant}")
  file(READ "${source}" body)
  string(APPEND text "\ninline constexpr const char ${constant}[] = R\"GLSL(${body})GLSL\";\n")
endforeach()
string(APPEND text "\n} // namespace Engine::ShaderSources\n")
file(WRITE "${OUTPUT}" "${text}")
