// Checking a model file as a level.
#include "App/CheckLevelCommand.h"

#include "App/ExitCodes.h"
#include "App/GameApp.h"
#include "App/SprayReach.h"
#include "Game/Cleaner.h"
#include "Levels/ColourSpace.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/ModelImporter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <optional>

namespace App {

namespace {

// Takes one model file through reading, preparation and the spray's reach, printing what each step
// finds, then has the built-in players clear it as the only level of a list. Each step feeds the
// next: the importer's ModelData becomes the mesh in a LevelEntry, and the reach is measured on
// that mesh. A refusal at any step goes through Refused and ends the command before a player
// starts. The two playthroughs get the same entry but a scratch data folder each, so neither sees
// what the other stored.
std::string List(const std::vector<std::string>& names) {
    if (names.empty())
        return "none";
    // The separator goes in once the text holds something: "a" and "b" give "a, b".
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string Hex(glm::vec3 display) {
    // Clamped first, so that each channel stays two digits: 0.5 gives 127.5, rounded to 128 or
    // "80", while an unclamped 1.2 would give 306 or "132".
    auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(display.r), byte(display.g), byte(display.b));
}

// The darkest and the lightest of the mesh's clean colours, by their linear luminance.
std::string ColourRange(const MeshData& mesh) {
    auto luminance = [](glm::vec3 display) {
        return glm::dot(ColourSpace::DisplayToLinear(display), glm::vec3(0.2126f, 0.7152f, 0.0722f));
    };
    // Needs at least one colour. A mesh with a single colour prints it at both ends of the range.
    glm::vec3 darkest = mesh.albedo.front(), lightest = mesh.albedo.front();
    for (const glm::vec3& c : mesh.albedo) {
        if (luminance(c) < luminance(darkest))
            darkest = c;
        if (luminance(c) > luminance(lightest))
            lightest = c;
    }
    return Hex(darkest) + " to " + Hex(lightest);
}

int Refused(const std::string& file, const std::vector<std::string>& problems) {
    std::fprintf(stderr, "spotless: check-level: a level list would refuse %s:\n", file.c_str());
    for (const std::string& problem : problems)
        std::fprintf(stderr, "  %s\n", problem.c_str());
    return EXIT_USAGE;
}

// A built-in player on a headless run of this level alone, in a scratch data folder.
int PlayAlone(const LevelEntry& level, bool person) {
    // A writable array, because mkdtemp puts the folder's real name over the X's.
    char folder[] = "/tmp/spotless-check-level-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        std::fprintf(stderr, "spotless: check-level: cannot make a scratch data folder in /tmp\n");
        return EXIT_RUN_FAILED;
    }
    auto levels = std::make_shared<LevelCatalogue>();
    levels->levels.push_back(level);
    CommandLine options;
    options.headless = true;
    options.autoplay = 1;
    options.dataDir = folder;
    options.levels = levels;
    options.personPlayer = person;
    std::printf(person ? "person-like player: " : "perfect player: ");
    // The label has no line end, so it is flushed to appear before anything the run prints.
    std::fflush(stdout);
    const int code = GameApp::Run(options);
    std::error_code ec;
    // The error code overload does not throw, so a folder that cannot be removed leaves the
    // player's result as it is.
    std::filesystem::remove_all(folder, ec);
    return code;
}

} // namespace

int CheckLevelCommand::Run(const std::string& file, float size, float rotationSpeed, bool play) {
    const std::filesystem::path path(file);
    std::printf("%s as a level %g across, turning %g degrees a second\n", file.c_str(),
                static_cast<double>(size), static_cast<double>(rotationSpeed));
    ModelData model;
    try {
        model = ModelImporter::Read(path);
    } catch (const ModelError& e) {
        return Refused(file, {e.what()});
    }
    // Everything printed from `model` comes before Prepare, which takes it by move.
    std::printf("read: %zu vertices, %zu triangles\n", model.VertexCount(), model.TriangleCount());
    std::printf("materials: %s\n", List(model.materialNames).c_str());
    std::printf("textures: %s\n", List(model.textureNames).c_str());
    std::printf("extensions: %s\n", List(model.extensions).c_str());
    LevelEntry level;
    // "models/duck.glb" gives the name "duck" and the model "duck.glb".
    level.name = path.stem().string();
    level.model = path.filename().string();
    level.size = size;
    level.rotationSpeed = rotationSpeed;
    try {
        level.modelMesh = std::make_shared<const MeshData>(ModelImporter::Prepare(std::move(model), size));
    } catch (const ModelError& e) {
        return Refused(file, {file + ": " + e.what()});
    }
    const MeshData& mesh = *level.modelMesh;
    std::printf("prepared: %zu vertices, %zu triangles\n", mesh.VertexCount(), mesh.TriangleCount());
    std::printf("clean colours: %s\n", ColourRange(mesh).c_str());
    const SprayReach reach = SprayReach::Measure(mesh, rotationSpeed);
    std::printf("spray reach: %s\n", reach.Describe().c_str());
    if (!reach.Winnable())
        return Refused(file, {file + ": " + reach.Refusal()});
    // A share of 0.034 prints as 0.04; the format alone would round it to 0.03, less than the
    // share to accept.
    if (reach.WorthAWarning()) // the share rounded up to a hundredth is what a level would accept
        std::printf("warning: those vertices can never be cleaned: %s (\"outOfReach\": %.2f in the level's "
                    "entry accepts that)\n",
                    reach.Cost().c_str(),
                    std::ceil(static_cast<double>(reach.UnreachableShare()) * 100) / 100);
    std::fflush(stdout);
    if (!play)
        return EXIT_DONE;
    // Both players run even if the first fails; the perfect player's failure code is then the one
    // returned.
    const int perfect = PlayAlone(level, false);
    const int person = PlayAlone(level, true);
    return perfect != EXIT_DONE ? perfect : person;
}

} // namespace App
