// Small model files written by the tests themselves: a glTF builder and a cube with a split seam on every
// edge.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Testing {

// The unit cube [0,1]^3 as six faces of four corners each (so every edge is a seam of two vertex
// copies), counter-clockwise seen from outside.
struct CubeFace {
    glm::vec3 normal;
    std::array<glm::vec3, 4> corners;
};
const std::array<CubeFace, 6>& CubeFaces();

// Builds a .gltf file with its .bin buffer: append vertex data, describe primitives, write.
class GltfFixture {
public:
    GltfFixture();
    // An accessor over `values` (floats, `components` per element); returns its number.
    int Floats(const std::vector<float>& values, int components);
    int Indices(const std::vector<uint16_t>& values);
    int Material(glm::vec4 baseColour, int texture = -1);
    // A texture over an image file beside the model.
    int Texture(const std::string& uri);
    // A primitive; `attributes` maps names such as "POSITION" to accessors. Returns the mesh number.
    int Mesh(const nlohmann::json& attributes, int indices, int material, int mode = 4);
    // A node; returns its number. The first nodes without parents make up the scene.
    int Node(const nlohmann::json& node);
    nlohmann::json& Json() { return m_Json; }
    // Writes `name`.gltf and `name`.bin into `folder`; returns the .gltf path.
    std::filesystem::path Write(const std::filesystem::path& folder, const std::string& name);

private:
    int Append(const void* data, size_t bytes, size_t count, int componentType, const char* type);

    nlohmann::json m_Json;
    std::vector<uint8_t> m_Buffer;
};

// Writes a `width` × `height` PNG of one colour.
void WritePng(const std::filesystem::path& file, int width, int height, std::array<uint8_t, 3> rgb);

} // namespace Testing
