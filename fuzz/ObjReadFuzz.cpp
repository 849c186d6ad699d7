// Fuzz target: an OBJ model alone in its folder (its material libraries and textures are missing unless
// they climb out of it, which is refused). Reading never crashes or allocates past the caps; a refusal
// is a ModelError; an accepted model has finite positions and every index names one of its vertices.
#include "Engine/Base/Logger.h"
#include "FuzzInput.h"
#include "Levels/ModelData.h"
#include "Levels/ModelImporter.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Logger::Instance().SetEnabled(false);
    try {
        const App::ModelData model =
            App::ModelImporter::Read(FuzzInput::WriteFile(FuzzInput::Text(data, size), "model.obj"));
        if (model.VertexCount() > 3 * App::ModelData::MAX_FILE_TRIANGLES)
            __builtin_trap();
        for (const glm::vec3& p : model.positions)
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                __builtin_trap();
        for (uint32_t i : model.indices)
            if (i >= model.VertexCount())
                __builtin_trap();
    } catch (const App::ModelError&) {
    }
    return 0;
}
