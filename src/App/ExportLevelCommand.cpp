// A built-in level shape written as a model file.
#include "App/ExportLevelCommand.h"

#include "Levels/GltfWriter.h"
#include "Levels/LevelCatalogue.h"
#include "Levels/LevelShapes.h"

#include <cstdio>

namespace App {

// Builds the named shape and hands its mesh to the glTF writer, whose answer is empty on success
// and the problem otherwise. An unknown name ends the command before anything is written.
int ExportLevelCommand::Run(const std::string& name, const std::string& file) {
    // The size comes from a fresh LevelEntry, so the export follows that default if it changes.
    const auto mesh = LevelShapes::Build(name, LevelEntry{}.size);
    if (!mesh) {
        std::fprintf(stderr, "spotless: export-level: NAME \"%s\" is not a built-in shape\n", name.c_str());
        return 2;
    }
    if (const std::string problem = GltfWriter::WriteBinary(*mesh, name, file); !problem.empty()) {
        std::fprintf(stderr, "spotless: export-level: cannot write %s: %s\n", file.c_str(), problem.c_str());
        return 1;
    }
    std::printf("%s: %zu vertices, %zu triangles written to %s\n", name.c_str(), mesh->VertexCount(),
                mesh->TriangleCount(), file.c_str());
    return 0;
}

} // namespace App
