// The executable's exit codes.
#pragma once

namespace App {

// A run that did what was asked.
constexpr int EXIT_DONE = 0;
// A run that failed on the way: a screenshot not written, levels left unplayed, a download that failed.
constexpr int EXIT_RUN_FAILED = 1;
// A usage or start-up error: one line on standard error names the option, file, field or variable
// and what is allowed.
constexpr int EXIT_USAGE = 2;

} // namespace App
