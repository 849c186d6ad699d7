// Compressed glTF as exporters write it: EXT_meshopt_compression buffer views (through meshoptimizer) and
// KHR_draco_mesh_compression primitives (through Draco).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
struct BufferView;
struct Primitive;
} // namespace tinygltf

namespace App::GltfCompression {

constexpr const char* MESHOPT = "EXT_meshopt_compression";
constexpr const char* DRACO = "KHR_draco_mesh_compression";

// What the glTF reader would refuse in a packed file, mended in its JSON text `json`: a meshopt file's
// fallback buffers hold nothing (readers that know the extension never look there), so each gets one zero
// byte of its own; a Draco primitive's index accessor has no data of its own, so it goes (the triangles come
// from the Draco data). Nullopt when there is nothing to mend.
std::optional<std::string> ForTheGltfReader(const std::string& json);

// The bytes of a buffer view packed with EXT_meshopt_compression, unpacked; throws ModelError when they do
// not unpack.
std::vector<uint8_t> UnpackMeshoptView(const tinygltf::Model& gltf, const tinygltf::BufferView& view,
                                       size_t number);

// A Draco primitive: its attributes by glTF name (up to four numbers a vertex) and its triangles.
struct DracoMesh {
    std::map<std::string, std::vector<glm::dvec4>> attributes;
    std::vector<uint32_t> triangles;
    size_t vertices = 0;
};
// Unpacks `primitive`'s KHR_draco_mesh_compression data; throws ModelError when it does not unpack.
DracoMesh UnpackDraco(const tinygltf::Model& gltf, const tinygltf::Primitive& primitive);

} // namespace App::GltfCompression
