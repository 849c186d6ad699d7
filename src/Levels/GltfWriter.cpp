// Level meshes to glTF binaries through tinygltf: one buffer, one view per attribute.
#include "Levels/GltfWriter.h"

#include "Engine/Base/WholeFile.h"
#include "Levels/ColourSpace.h"
#include "Levels/ModelData.h"

#include <cstring>
#include <sstream>
#include <tiny_gltf.h>

namespace App {

namespace {

constexpr int TARGET_ARRAY_BUFFER = 34962, TARGET_ELEMENT_ARRAY_BUFFER = 34963;

// Appends `values` to the buffer as a view and an accessor over it; returns the accessor number.
template <class T>
int AddAccessor(tinygltf::Model& model, const std::vector<T>& values, int type, int componentType,
                int target) {
    std::vector<unsigned char>& data = model.buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    data.resize(data.size() + view.byteLength);
    std::memcpy(data.data() + view.byteOffset, values.data(), view.byteLength);
    model.bufferViews.push_back(view);

    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = values.size();
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

int AddVectors(tinygltf::Model& model, const std::vector<glm::vec3>& values) {
    return AddAccessor(model, values, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, TARGET_ARRAY_BUFFER);
}

// Positions or normals with the side the player sees first as the file's front.
std::vector<glm::vec3> Turned(const std::vector<glm::vec3>& values) {
    std::vector<glm::vec3> turned;
    turned.reserve(values.size());
    for (const glm::vec3& v : values)
        turned.push_back(ModelData::TurnedHalfRound(v));
    return turned;
}

} // namespace

std::string GltfWriter::WriteBinary(const MeshData& mesh, const std::string& name,
                                    const std::filesystem::path& file) {
    tinygltf::Model model;
    model.asset.generator = "Spotless export-level";
    model.buffers.emplace_back();

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = 0;
    MeshData turned;
    turned.positions = Turned(mesh.positions);
    primitive.attributes["POSITION"] = AddVectors(model, turned.positions);
    tinygltf::Accessor& positions = model.accessors.back();
    const glm::vec3 lo = turned.Min(), hi = turned.Max(); // the format requires the bounds of positions
    positions.minValues = {lo.x, lo.y, lo.z};
    positions.maxValues = {hi.x, hi.y, hi.z};
    primitive.attributes["NORMAL"] = AddVectors(model, Turned(mesh.normals));
    std::vector<glm::vec3> colours;
    colours.reserve(mesh.albedo.size());
    for (const glm::vec3& c : mesh.albedo)
        colours.push_back(ColourSpace::DisplayToLinear(c));
    primitive.attributes["COLOR_0"] = AddVectors(model, colours);
    primitive.indices = AddAccessor(model, mesh.indices, TINYGLTF_TYPE_SCALAR,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TARGET_ELEMENT_ARRAY_BUFFER);

    tinygltf::Material material;
    material.name = "clean colours";
    material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
    material.pbrMetallicRoughness.metallicFactor = 0;
    material.pbrMetallicRoughness.roughnessFactor = 0.6;
    model.materials.push_back(material);

    tinygltf::Mesh gltfMesh;
    gltfMesh.name = name;
    gltfMesh.primitives.push_back(primitive);
    model.meshes.push_back(gltfMesh);
    tinygltf::Node node;
    node.name = name;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    // Into memory, then whole into the file: tinygltf's file writer reports success for a file it could not
    // open, and writes over the old file in place.
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, out, false, true))
        return "the model could not be encoded";
    try {
        Engine::WholeFile::Write(file, out.str());
    } catch (const Engine::FileError& e) {
        return e.what();
    }
    return {};
}

} // namespace App
