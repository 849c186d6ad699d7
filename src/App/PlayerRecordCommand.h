// The developer subcommand `spotless player-record [--data-dir DIR]`: what the protected store holds of
// the player, for a person or a script (the kill test) to compare with what a run printed.
#pragma once

#include <string>

namespace App {

class PlayerRecordCommand {
public:
    // Prints one line, "gold 85; guns: SPLASH, WIDE NOZZLE; in hand: WIDE NOZZLE", and returns 0; a data
    // folder without a store prints the fresh install's record. Exit 2 with one line when the folder or the
    // settings cannot be read.
    static int Run(const std::string& dataDir);
};

} // namespace App
