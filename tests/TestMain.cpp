// Entry point of every test executable: sets the drivers its label needs before any test runs.
#include <cstdlib>
#include <gtest/gtest.h>

#ifndef SPOTLESS_GUI_TESTS
#define SPOTLESS_GUI_TESTS 0
#endif

// Mesa's GL driver leaks at exit from modules that are already unloaded, so suppressions cannot name
// them: GL test processes run without leak detection (address errors still fail them).
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return SPOTLESS_GUI_TESTS ? "detect_leaks=0" : "";
}

int main(int argc, char** argv) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_VIDEODRIVER", SPOTLESS_GUI_TESTS ? "offscreen" : "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
