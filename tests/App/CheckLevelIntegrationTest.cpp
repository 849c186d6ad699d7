// `spotless check-level FILE`: a report on the shipped robot that ends with the built-in players' times, and
// the problems listed with exit code 2 for files a level list would refuse.
#include "Support/SpotlessProcess.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Runs the executable's check-level command in a child process and judges it by exit code and by
// pieces of text on its two output streams. A level from the source assets must come through with
// exit code 0 and a time from both players. Small OBJ files written to a temporary folder, and one
// name that is never created, must each be refused with exit code 2.
const std::filesystem::path ASSETS = SPOTLESS_SOURCE_ASSETS;

TEST(CheckLevelIntegrationTest, TheShippedRobotIsReportedAndClearedByBothBuiltInPlayers) {
    const auto run = Testing::SpotlessProcess::Run(
        "check-level " + (ASSETS / "levels" / "robot.glb").string() + " --size 10 --rotation-speed 7");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Each piece is looked for on its own, so the order of the report is not tested. Pieces that
    // end in a newline pin the end of a line; those that stop at a space or # leave the value
    // after them open.
    for (const char* line :
         {"read: 700 vertices, 412 triangles\n", "materials: body, metal, dark, lamp, chest\n",
          "extensions: KHR_draco_mesh_compression\n", "prepared: 20000 vertices, ", "clean colours: #",
          "spray reach: ", "of its 20000 vertices are out of the spray's reach\n",
          "warning: those vertices can never be cleaned: the win needs 94.9% of what the spray reaches "
          "(\"outOfReach\": 0.06 in the level's entry accepts that)\n",
          "perfect player: level 1 robot: cleaned in ", "person-like player: level 1 robot: cleaned in "})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

TEST(CheckLevelIntegrationTest, AFileALevelListWouldRefuseIsExitCodeTwoWithItsProblem) {
    Testing::TempDir dir;
    // A box with a closed box of half its size inside, where no spray reaches; a square flat on the ground.
    std::ofstream boxed(dir.Path() / "boxed.obj");
    // Bits 0, 1 and 2 of i choose x, y and z, so i = 5 gives (hi, lo, hi). The outer box spans 0
    // to 1 and the inner one 0.25 to 0.75.
    for (float lo : {0.0f, 0.25f}) {
        const float hi = 1 - lo;
        for (int i = 0; i < 8; ++i)
            boxed << "v " << (i & 1 ? hi : lo) << ' ' << (i & 2 ? hi : lo) << ' ' << (i & 4 ? hi : lo)
                  << "\n";
    }
    // OBJ counts vertices from 1 across the whole file: the outer box owns 1 to 8 and the inner 9
    // to 16. With first = 9, {4, 5, 7, 6} becomes "f 13 14 16 15".
    for (int first : {1, 9})
        for (const auto& f :
             {std::array{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
            boxed << "f " << first + f[0] << ' ' << first + f[1] << ' ' << first + f[2] << ' ' << first + f[3]
                  << "\n";
    // The stream lives until the test ends, so without this close the command could read a file
    // whose last lines are still in the buffer.
    boxed.close();
    std::ofstream(dir.Path() / "mat.obj") << "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n";
    struct Case {
        std::string arguments, problem;
    };
    for (const Case& c :
         {Case{"boxed.obj --size 10", "of its 20000 vertices are out of the spray's reach, so it can "
                                      "never be 90.0% clean"},
          Case{"mat.obj", "lies flat on the turntable: every face rests on it, where no spray reaches"},
          Case{"missing.glb", "missing.glb: does not exist"}}) {
        SCOPED_TRACE(c.arguments);
        // Options stay attached to the file name through the path join, which gives
        // "<folder>/boxed.obj --size 10".
        const auto run = Testing::SpotlessProcess::Run("check-level " + (dir.Path() / c.arguments).string());
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_EQ(run.err.rfind("spotless: check-level: a level list would refuse ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        // A refused file must get no player times at all.
        EXPECT_EQ(run.out.find(" player: "), std::string::npos) << run.out;
    }
}

} // namespace
