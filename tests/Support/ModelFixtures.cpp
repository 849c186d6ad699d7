// The test model builders.
#include "Support/ModelFixtures.h"

#include <cstring>
#include <fstream>
#include <stb_image_write.h>

namespace Testing {

// Builds small glTF models in memory and writes them as a JSON document with one binary buffer;
// the cube faces and the PNG writer supply geometry and images for them. Vertex and index data go
// through Append, which stores the bytes and describes them in the JSON. The builder calls return
// array positions that later calls take as references, so accessors and materials come before the
// mesh that uses them. Write records the buffer size at that moment, so it belongs after the last
// append.
const std::array<CubeFace, 6>& CubeFaces() {
    static const std::array<CubeFace, 6> faces = {{
        {{1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}},
        {{-1, 0, 0}, {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}}},
        {{0, 1, 0}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}}},
        {{0, -1, 0}, {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}},
        {{0, 0, 1}, {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}},
        {{0, 0, -1}, {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}},
    }};
    return faces;
}

// Images and textures have no entry yet; the first Texture call creates both arrays, since
// push_back on a missing key makes one.
GltfFixture::GltfFixture() {
    m_Json = {{"asset", {{"version", "2.0"}}},          {"accessors", nlohmann::json::array()},
              {"bufferViews", nlohmann::json::array()}, {"meshes", nlohmann::json::array()},
              {"nodes", nlohmann::json::array()},       {"materials", nlohmann::json::array()}};
}

// Adds one buffer view and one accessor over it. The byte offset is read before the buffer grows,
// so it is the start of the new data.
int GltfFixture::Append(const void* data, size_t bytes, size_t count, int componentType, const char* type) {
    m_Json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", m_Buffer.size()}, {"byteLength", bytes}});
    m_Buffer.resize(m_Buffer.size() + bytes);
    std::memcpy(m_Buffer.data() + m_Buffer.size() - bytes, data, bytes);
    // Six bytes of indices pad the buffer to 8, so the next view starts at 8 while this one keeps
    // its byteLength of 6.
    m_Buffer.resize((m_Buffer.size() + 3) / 4 * 4); // views stay aligned
    m_Json["accessors"].push_back({{"bufferView", m_Json["bufferViews"].size() - 1},
                                   {"componentType", componentType},
                                   {"count", count},
                                   {"type", type}});
    return static_cast<int>(m_Json["accessors"].size() - 1);
}

int GltfFixture::Floats(const std::vector<float>& values, int components) {
    // Indexed by the component count, which must be 1 to 4; the empty slot only shifts the names
    // into place.
    static const char* types[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
    const size_t count = values.size() / static_cast<size_t>(components);
    const int accessor = Append(values.data(), values.size() * sizeof(float), count, 5126, types[components]);
    // Normals and other three-component data get bounds as well, since the method cannot tell what
    // the values mean.
    if (components == 3) { // the format wants the bounds of positions
        // Starts inverted, so the first element replaces both bounds.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], values[i * 3 + static_cast<size_t>(c)]);
                hi[c] = std::max(hi[c], values[i * 3 + static_cast<size_t>(c)]);
            }
        m_Json["accessors"][static_cast<size_t>(accessor)]["min"] = {lo.x, lo.y, lo.z};
        m_Json["accessors"][static_cast<size_t>(accessor)]["max"] = {hi.x, hi.y, hi.z};
    }
    return accessor;
}

int GltfFixture::Indices(const std::vector<uint16_t>& values) {
    return Append(values.data(), values.size() * sizeof(uint16_t), values.size(), 5123, "SCALAR");
}

int GltfFixture::Material(glm::vec4 baseColour, int texture) {
    nlohmann::json pbr = {{"baseColorFactor", {baseColour.r, baseColour.g, baseColour.b, baseColour.a}}};
    // A negative number means no texture, and the key is then left out.
    if (texture >= 0)
        pbr["baseColorTexture"] = {{"index", texture}};
    m_Json["materials"].push_back({{"pbrMetallicRoughness", pbr}});
    return static_cast<int>(m_Json["materials"].size() - 1);
}

int GltfFixture::Texture(const std::string& uri) {
    m_Json["images"].push_back({{"uri", uri}});
    // Each texture gets an image entry of its own, the one just pushed, even when a uri repeats.
    m_Json["textures"].push_back({{"source", m_Json["images"].size() - 1}});
    return static_cast<int>(m_Json["textures"].size() - 1);
}

int GltfFixture::Mesh(const nlohmann::json& attributes, int indices, int material, int mode) {
    nlohmann::json primitive = {{"attributes", attributes}, {"mode", mode}};
    // Without indices the key is absent and the vertices are drawn in stored order.
    if (indices >= 0)
        primitive["indices"] = indices;
    if (material >= 0)
        primitive["material"] = material;
    // The inner braces make a one-element array: each mesh has exactly one primitive.
    m_Json["meshes"].push_back({{"primitives", {primitive}}});
    return static_cast<int>(m_Json["meshes"].size() - 1);
}

int GltfFixture::Node(const nlohmann::json& node) {
    m_Json["nodes"].push_back(node);
    return static_cast<int>(m_Json["nodes"].size() - 1);
}

std::filesystem::path GltfFixture::Write(const std::filesystem::path& folder, const std::string& name) {
    // The uri is a bare file name, resolved beside the .gltf, so the two files must stay in one
    // folder. Assigning the entry instead of pushing it keeps a single buffer when Write is called
    // again.
    m_Json["buffers"] = {{{"uri", name + ".bin"}, {"byteLength", m_Buffer.size()}}};
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // path is returned.
    std::ofstream(folder / (name + ".bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(m_Buffer.data()), static_cast<std::streamsize>(m_Buffer.size()));
    const auto file = folder / (name + ".gltf");
    std::ofstream(file) << m_Json.dump();
    return file;
}

void WritePng(const std::filesystem::path& file, int width, int height, std::array<uint8_t, 3> rgb) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgb.begin(), rgb.end());
    // Rows are packed without padding, so the stride is three bytes per pixel times the width.
    stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3);
}

} // namespace Testing
