// What the spray can reach: a designer's closed cube plays once its underside rests open on the turntable,
// hidden parts and a turntable that stands still are measured as out of reach, and the level list refuses
// a level that can never be won with one line naming the model and the share.
#include "App/SprayReach.h"

#include "Engine/Base/Settings.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelShapes.h"
#include "Levels/ModelImporter.h"
#include "Support/TestWorld.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using App::SprayReach;

// A cube as a designer exports it: 8 shared corners, 6 quads; and, when `inner` > 0, a second closed cube of
// that share of the size inside it, which no spray can reach.
std::string CubeObj(float inner) {
    std::string obj;
    auto cube = [&obj](float lo, float hi, int first) {
        for (int i = 0; i < 8; ++i)
            obj += "v " + std::to_string(i & 1 ? hi : lo) + ' ' + std::to_string(i & 2 ? hi : lo) + ' ' +
                   std::to_string(i & 4 ? hi : lo) + "\n";
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            obj += "f " + std::to_string(first + f[0]) + ' ' + std::to_string(first + f[1]) + ' ' +
                   std::to_string(first + f[2]) + ' ' + std::to_string(first + f[3]) + "\n";
    };
    cube(0, 1, 1);
    if (inner > 0)
        cube(0.5f - inner / 2, 0.5f + inner / 2, 9);
    return obj;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

App::MeshData PreparedCube(const std::filesystem::path& folder, float inner, float size) {
    WriteText(folder / "cube.obj", CubeObj(inner));
    return App::ModelImporter::Prepare(App::ModelImporter::Read(folder / "cube.obj"), size);
}

TEST(SprayReachTest, AClosedCubeRestsOpenOnTheTurntableAndIsReachedWhileItTurns) {
    Testing::TempDir dir;
    const App::MeshData cube = PreparedCube(dir.Path(), 0, 10);
    // Its underside is left out: no triangle has all three corners on the ground, and nothing is lower.
    EXPECT_NEAR(cube.Min().y, 0.0f, 1e-4f);
    for (size_t t = 0; t < cube.indices.size(); t += 3) {
        const float highest =
            std::max({cube.positions[cube.indices[t]].y, cube.positions[cube.indices[t + 1]].y,
                      cube.positions[cube.indices[t + 2]].y});
        ASSERT_GT(highest, 1e-3f) << "triangle " << t / 3 << " rests on the turntable";
    }
    EXPECT_EQ(SprayReach::Measure(cube, 5).UnreachableShare(), 0.0f);
}

TEST(SprayReachTest, HiddenPartsAndAStillTurntableAreOutOfReach) {
    Testing::TempDir dir;
    struct Case {
        const char* name;
        float inner, size, rotationSpeed, leastShare, mostShare;
    };
    // An inner cube of half the size holds a fifth of the surface: all of it hidden, as is what faces away
    // from the camera on a turntable that stands still.
    for (const Case& c : {Case{"a box in a box", 0.5f, 10, 5, 0.18f, 0.35f},
                          Case{"a still turntable", 0, 10, 0, 0.4f, 0.7f}}) {
        SCOPED_TRACE(c.name);
        const SprayReach reach =
            SprayReach::Measure(PreparedCube(dir.Path(), c.inner, c.size), c.rotationSpeed);
        EXPECT_EQ(reach.vertices, App::ModelImporter::MIN_VERTICES);
        EXPECT_GE(reach.UnreachableShare(), c.leastShare);
        EXPECT_LE(reach.UnreachableShare(), c.mostShare);
        EXPECT_FALSE(reach.Winnable());
    }
}

TEST(SprayReachTest, TheLevelListRefusesALevelThatCanNeverBeWonWithOneLineNamingTheModelAndTheShare) {
    Testing::TempDir dir;
    WriteText(dir.Path() / "cube.obj", CubeObj(0.5f));
    // Flat on the turntable: a single square on the ground.
    WriteText(dir.Path() / "mat.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n");
    struct Case {
        const char* level;
        std::string line;
    };
    const std::string list = (dir.Path() / "levels.json").string();
    for (
        const Case& c : {
            Case{
                R"({"name": "Boxed", "model": "cube.obj", "size": 10})",
                list +
                    ": field 'levels[0].model': cube.obj: 30.7% of its 20000 vertices are out of the spray's "
                    "reach, so it can never be 90.0% clean"},
            Case{R"({"name": "Mat", "model": "mat.obj"})",
                 list + ": field 'levels[0].model': " + (dir.Path() / "mat.obj").string() +
                     ": lies flat on the turntable: every face rests on it, where no spray reaches"},
            Case{
                R"({"name": "Still Barrel", "shape": "barrel", "rotationSpeed": 0})",
                list +
                    ": field 'levels[0].rotationSpeed': shape barrel: 42.3% of its 37441 vertices are out of "
                    "the spray's reach, so it can never be 90.0% clean"},
        }) {
        SCOPED_TRACE(c.level);
        WriteText(dir.Path() / "levels.json", std::string(R"({"levels": [)") + c.level + "]}");
        try {
            const App::LevelCatalogue levels = App::LevelCatalogue::Load(dir.Path() / "levels.json");
            SprayReach::CheckLevels(levels, dir.Path() / "levels.json");
            ADD_FAILURE() << "accepted";
        } catch (const Engine::SettingsError& e) {
            EXPECT_EQ(e.what(), c.line);
        }
    }
}

// A share beyond the measurement's noise is a warning at load (those vertices can never be cleaned), unless
// the level's entry accepts that much; a model the spray reaches whole is not.
TEST(SprayReachTest, AShareBeyondTheNoiseIsAWarningUnlessTheLevelAcceptsIt) {
    Testing::TestWorld world;
    Testing::TempDir dir;
    WriteText(dir.Path() / "boxed.obj", CubeObj(0.7f)); // 5.4% out of reach at size 3
    WriteText(dir.Path() / "cube.obj", CubeObj(0));
    struct Case {
        const char* level;
        bool warns;
    };
    for (const Case& c :
         {Case{R"({"name": "Boxed", "model": "boxed.obj", "size": 3})", true},
          Case{R"({"name": "Boxed", "model": "boxed.obj", "size": 3, "outOfReach": 0.02})", true},
          Case{R"({"name": "Boxed", "model": "boxed.obj", "size": 3, "outOfReach": 0.06})", false},
          Case{R"({"name": "Cube", "model": "cube.obj", "size": 3})", false}}) {
        SCOPED_TRACE(c.level);
        world.Logs().Clear();
        WriteText(dir.Path() / "levels.json", std::string(R"({"levels": [)") + c.level + "]}");
        SprayReach::CheckLevels(App::LevelCatalogue::Load(dir.Path() / "levels.json"), "levels.json");
        const std::string warning =
            "levels.json: field 'levels[0].model': boxed.obj: 5.4% of its 20000 vertices "
            "are out of the spray's reach: the win needs 95.1% of what the spray reaches "
            "(the level's 'outOfReach' accepts a share)";
        EXPECT_EQ(world.Logs().Count(Engine::LogType::Warning, warning), c.warns ? 1 : 0);
        EXPECT_EQ(world.Logs().Entries().size(), c.warns ? 1u : 0u);
    }
}

} // namespace
