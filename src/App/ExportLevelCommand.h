// The developer subcommand `spotless export-level NAME FILE.glb`.
#pragma once

#include <string>

namespace App {

class ExportLevelCommand {
public:
    // Writes built-in shape `name` (one of LevelShapes::Names(), checked by the caller) with its clean
    // colours to `file` as a glTF binary, at the size a level entry has by default. Prints one line on
    // standard output, or on standard error when the file cannot be written; returns the exit code.
    static int Run(const std::string& name, const std::string& file);
};

} // namespace App
