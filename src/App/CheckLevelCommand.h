// The designer's subcommand `spotless check-level FILE`: what the game makes of a model file.
#pragma once

#include <string>

namespace App {

class CheckLevelCommand {
public:
    // Reads and prepares `file` as a level `size` across turning `rotationSpeed` degrees a second, prints
    // what the loader makes of it (vertices and triangles before and after preparation, materials,
    // textures, extensions, the clean colours, the spray's reach) and, when `play`, lets the perfect and the
    // person-like built-in players clear it. Returns 2 with the problems listed on standard error where a
    // level list would refuse it, 1 when a player does not clear it, else 0.
    static int Run(const std::string& file, float size, float rotationSpeed, bool play);
};

} // namespace App
