// Fuzz target: a glTF model (.glb when the bytes start as one, else .gltf) alone in its folder. Reading
// never crashes, hangs or allocates past the caps; a refusal is a ModelError; an accepted model has
// finite positions within the caps and every index names one of its vertices.
#include "Engine/Base/Logger.h"
#include "FuzzInput.h"
#include "Levels/ModelData.h"
#include "Levels/ModelImporter.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    const std::string_view bytes = FuzzInput::Text(data, size);
    const bool binary = bytes.substr(0, 4) == "glTF";
    try {
        const App::ModelData model =
            App::ModelImporter::Read(FuzzInput::WriteFile(bytes, binary ? "model.glb" : "model.gltf"));
        if (model.VertexCount() > App::ModelData::MAX_FILE_VERTICES ||
            model.TriangleCount() > App::ModelData::MAX_FILE_TRIANGLES)
            __builtin_trap();
        for (const glm::vec3& p : model.positions)
            if (!(std::fabs(p.x) <= App::ModelData::MAX_COORDINATE &&
                  std::fabs(p.y) <= App::ModelData::MAX_COORDINATE &&
                  std::fabs(p.z) <= App::ModelData::MAX_COORDINATE))
                __builtin_trap();
        for (uint32_t i : model.indices)
            if (i >= model.VertexCount())
                __builtin_trap();
    } catch (const App::ModelError&) {
    }
    return 0;
}
