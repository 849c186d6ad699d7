// The developer subcommand `spotless sheet (ADDRESS | FILE) [--skip-first-line]`.
#pragma once

#include <string>

namespace App {

class SheetCommand {
public:
    // Downloads the sheet of a spreadsheet address (http:// or https://) or reads a local CSV file,
    // and prints its rows on standard output as one JSON array of arrays of strings. Errors go to
    // standard error; returns the exit code: 0, 2 for a file that cannot be read or is not CSV text, 1 for
    // any other error.
    static int Run(const std::string& source, bool skipFirstLine);
};

} // namespace App
