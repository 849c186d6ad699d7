// glTF through tinygltf: accessors checked against their buffers, node transforms, materials, textures.
#include "Levels/GltfReader.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <tiny_gltf.h>

namespace App {

namespace {

constexpr int MODE_TRIANGLES = 4, MODE_TRIANGLE_STRIP = 5, MODE_TRIANGLE_FAN = 6;

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no reason given" : line;
}

// Images that tinygltf could not decode, by image number, with the decoder's reason. Decoding failures
// are kept here instead of failing the whole file, so the error can name the texture.
using ImageFailures = std::map<int, std::string>;

bool LoadImage(tinygltf::Image* image, int index, std::string*, std::string* warning, int width, int height,
               const unsigned char* bytes, int size, void* failures) {
    std::string error;
    if (!tinygltf::LoadImageData(image, index, &error, warning, width, height, bytes, size, nullptr))
        (*static_cast<ImageFailures*>(failures))[index] = FirstLine(error);
    return true;
}

double Component(const unsigned char* p, int type, bool normalise) {
    auto read = [p]<class T>(T) {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    };
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return read(float{});
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalise ? read(uint8_t{}) / 255.0 : read(uint8_t{});
    case TINYGLTF_COMPONENT_TYPE_BYTE:
        return normalise ? std::max(read(int8_t{}) / 127.0, -1.0) : read(int8_t{});
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return normalise ? read(uint16_t{}) / 65535.0 : read(uint16_t{});
    case TINYGLTF_COMPONENT_TYPE_SHORT:
        return normalise ? std::max(read(int16_t{}) / 32767.0, -1.0) : read(int16_t{});
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return read(uint32_t{});
    default:
        return 0;
    }
}

class SceneReader {
public:
    SceneReader(const tinygltf::Model& gltf, const ImageFailures& failures)
        : m_Gltf(gltf), m_Failures(failures) {}

    ModelData Read() {
        for (int root : Roots())
            AddNode(root, glm::dmat4(1), 0);
        return std::move(m_Model);
    }

private:
    std::vector<int> Roots() const {
        if (!m_Gltf.scenes.empty()) {
            const size_t scene = m_Gltf.defaultScene >= 0 ? static_cast<size_t>(m_Gltf.defaultScene) : 0;
            if (scene >= m_Gltf.scenes.size())
                throw ModelError("its default scene " + std::to_string(scene) + " does not exist");
            return m_Gltf.scenes[scene].nodes;
        }
        // No scene: every node that is nobody's child.
        std::vector<bool> child(m_Gltf.nodes.size(), false);
        for (const auto& node : m_Gltf.nodes)
            for (int c : node.children)
                if (c >= 0 && static_cast<size_t>(c) < child.size())
                    child[static_cast<size_t>(c)] = true;
        std::vector<int> roots;
        for (size_t i = 0; i < child.size(); ++i)
            if (!child[i])
                roots.push_back(static_cast<int>(i));
        return roots;
    }

    static glm::dmat4 LocalMatrix(const tinygltf::Node& node) {
        if (node.matrix.size() == 16)
            return glm::make_mat4(node.matrix.data());
        glm::dmat4 m(1);
        if (node.translation.size() == 3)
            m = glm::translate(m, glm::make_vec3(node.translation.data()));
        if (node.rotation.size() == 4) // x, y, z, w
            m *= glm::mat4_cast(
                glm::dquat(node.rotation[3], node.rotation[0], node.rotation[1], node.rotation[2]));
        if (node.scale.size() == 3)
            m = glm::scale(m, glm::make_vec3(node.scale.data()));
        return m;
    }

    void AddNode(int index, const glm::dmat4& parent, size_t depth) {
        if (index < 0 || static_cast<size_t>(index) >= m_Gltf.nodes.size())
            throw ModelError("it refers to node " + std::to_string(index) + ", which does not exist");
        if (depth > m_Gltf.nodes.size())
            throw ModelError("its node hierarchy has a cycle");
        const tinygltf::Node& node = m_Gltf.nodes[static_cast<size_t>(index)];
        const glm::dmat4 world = parent * LocalMatrix(node);
        if (node.mesh >= 0) {
            if (static_cast<size_t>(node.mesh) >= m_Gltf.meshes.size())
                throw ModelError("node " + std::to_string(index) + " refers to a mesh that does not exist");
            for (const auto& primitive : m_Gltf.meshes[static_cast<size_t>(node.mesh)].primitives)
                AddPrimitive(primitive, world);
        }
        for (int child : node.children)
            AddNode(child, world, depth + 1);
    }

    const tinygltf::Accessor& AccessorAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_Gltf.accessors.size())
            throw ModelError("it refers to accessor " + std::to_string(index) + ", which does not exist");
        return m_Gltf.accessors[static_cast<size_t>(index)];
    }

    // Accessor `index` as up to four numbers an element; integers are scaled to 0..1 when `normalise`.
    std::vector<glm::dvec4> ReadAccessor(int index, bool normalise) const {
        const tinygltf::Accessor& accessor = AccessorAt(index);
        const std::string name = "accessor " + std::to_string(index);
        if (accessor.sparse.isSparse)
            throw ModelError(name + " is sparse, which is not supported");
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
        const int componentSize =
            tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
        if (components < 1 || components > 4 || componentSize < 1)
            throw ModelError(name + " has a type or component type a mesh attribute cannot have");
        std::vector<glm::dvec4> values(accessor.count, glm::dvec4(0, 0, 0, 1));
        if (accessor.bufferView < 0)
            return values; // no data: zeros, as the format says
        if (static_cast<size_t>(accessor.bufferView) >= m_Gltf.bufferViews.size())
            throw ModelError(name + " refers to a buffer view that does not exist");
        const tinygltf::BufferView& view = m_Gltf.bufferViews[static_cast<size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m_Gltf.buffers.size())
            throw ModelError(name + " refers to a buffer that does not exist");
        const std::vector<unsigned char>& data = m_Gltf.buffers[static_cast<size_t>(view.buffer)].data;
        const int stride = accessor.ByteStride(view);
        const size_t element = static_cast<size_t>(components) * static_cast<size_t>(componentSize);
        const size_t start = view.byteOffset + accessor.byteOffset;
        const size_t viewEnd = std::min(view.byteOffset + view.byteLength, data.size());
        if (stride <= 0 || accessor.count > data.size() || start > viewEnd ||
            (accessor.count > 0 &&
             (accessor.count - 1) * static_cast<size_t>(stride) + element > viewEnd - start))
            throw ModelError(name + " reaches past the end of its buffer");
        for (size_t i = 0; i < accessor.count; ++i) {
            const unsigned char* p = data.data() + start + i * static_cast<size_t>(stride);
            for (int c = 0; c < components; ++c)
                values[i][c] = Component(p + c * componentSize, accessor.componentType, normalise);
        }
        return values;
    }

    std::vector<glm::dvec4> Attribute(const tinygltf::Primitive& primitive, const std::string& name,
                                      size_t count, glm::dvec4 absent, bool normalise) const {
        auto it = primitive.attributes.find(name);
        if (it == primitive.attributes.end())
            return std::vector<glm::dvec4>(count, absent);
        auto values = ReadAccessor(it->second, normalise);
        if (values.size() != count)
            throw ModelError("attribute " + name + " has " + std::to_string(values.size()) + " values for " +
                             std::to_string(count) + " vertices");
        return values;
    }

    // The vertex numbers of the primitive's triangles, three a triangle; none for points and lines.
    std::vector<uint32_t> Triangles(const tinygltf::Primitive& primitive, size_t vertexCount) const {
        std::vector<uint32_t> order;
        if (primitive.indices >= 0) {
            for (const glm::dvec4& v : ReadAccessor(primitive.indices, false)) {
                if (!(v.x >= 0 && v.x < static_cast<double>(vertexCount)))
                    throw ModelError("accessor " + std::to_string(primitive.indices) +
                                     " holds a vertex number past the primitive's vertices");
                order.push_back(static_cast<uint32_t>(v.x));
            }
        } else {
            for (size_t i = 0; i < vertexCount; ++i)
                order.push_back(static_cast<uint32_t>(i));
        }
        const int mode = primitive.mode < 0 ? MODE_TRIANGLES : primitive.mode;
        std::vector<uint32_t> triangles;
        for (size_t i = 0; i + 2 < order.size();) {
            if (mode == MODE_TRIANGLES) {
                triangles.insert(triangles.end(), {order[i], order[i + 1], order[i + 2]});
                i += 3;
            } else if (mode == MODE_TRIANGLE_STRIP) {
                if (i % 2 == 0)
                    triangles.insert(triangles.end(), {order[i], order[i + 1], order[i + 2]});
                else
                    triangles.insert(triangles.end(), {order[i + 1], order[i], order[i + 2]});
                ++i;
            } else if (mode == MODE_TRIANGLE_FAN) {
                triangles.insert(triangles.end(), {order[0], order[i + 1], order[i + 2]});
                ++i;
            } else {
                break;
            }
        }
        return triangles;
    }

    struct Paint {
        glm::vec3 colour{1};
        int32_t image = ModelData::NO_IMAGE;
        int texCoord = 0;
    };

    Paint MaterialPaint(int index) {
        Paint paint;
        if (index < 0)
            return paint;
        if (static_cast<size_t>(index) >= m_Gltf.materials.size())
            throw ModelError("it refers to material " + std::to_string(index) + ", which does not exist");
        const auto& pbr = m_Gltf.materials[static_cast<size_t>(index)].pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() >= 3)
            paint.colour = glm::vec3(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2]);
        if (pbr.baseColorTexture.index >= 0) {
            paint.image = Image(pbr.baseColorTexture.index);
            paint.texCoord = pbr.baseColorTexture.texCoord;
        }
        return paint;
    }

    // The model's image for glTF texture `texture`, decoded once.
    int32_t Image(int texture) {
        if (static_cast<size_t>(texture) >= m_Gltf.textures.size())
            throw ModelError("it refers to texture " + std::to_string(texture) + ", which does not exist");
        const int source = m_Gltf.textures[static_cast<size_t>(texture)].source;
        if (source < 0 || static_cast<size_t>(source) >= m_Gltf.images.size())
            throw ModelError("texture " + std::to_string(texture) + " has no image");
        if (auto it = m_Images.find(source); it != m_Images.end())
            return it->second;
        const tinygltf::Image& image = m_Gltf.images[static_cast<size_t>(source)];
        ModelImage decoded(image.width, image.height, image.component, image.bits, image.image);
        if (decoded.Empty()) {
            const std::string name = !image.uri.empty()    ? image.uri
                                     : !image.name.empty() ? image.name
                                                           : "image " + std::to_string(source);
            auto failure = m_Failures.find(source);
            const std::string reason = failure != m_Failures.end() ? failure->second
                                       : image.image.empty()       ? "its file is missing or empty"
                                                                   : "its pixel format is not 8 or 16 bits a channel";
            throw ModelError("texture \"" + name + "\" does not load: " + reason);
        }
        m_Model.images.push_back(std::move(decoded));
        const auto number = static_cast<int32_t>(m_Model.images.size() - 1);
        m_Images.emplace(source, number);
        return number;
    }

    void AddPrimitive(const tinygltf::Primitive& primitive, const glm::dmat4& world) {
        auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end())
            return; // nothing to place
        const std::vector<glm::dvec4> positions = ReadAccessor(position->second, false);
        const std::vector<uint32_t> triangles = Triangles(primitive, positions.size());
        if (triangles.empty())
            return;
        const Paint paint = MaterialPaint(primitive.material);
        const auto uvs = Attribute(primitive, "TEXCOORD_" + std::to_string(paint.texCoord), positions.size(),
                                   glm::dvec4(0), true);
        const auto colours = Attribute(primitive, "COLOR_0", positions.size(), glm::dvec4(1), true);
        const auto base = static_cast<uint32_t>(m_Model.VertexCount());
        for (size_t i = 0; i < positions.size(); ++i)
            m_Model.AddVertex(glm::vec3(world * glm::dvec4(glm::dvec3(positions[i]), 1)), glm::vec2(uvs[i]),
                              paint.colour * glm::vec3(colours[i]), paint.image);
        // A mirroring transform turns the triangles inside out: wind them the other way.
        const bool mirrored = glm::determinant(glm::dmat3(world)) < 0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            m_Model.indices.push_back(base + triangles[t]);
            m_Model.indices.push_back(base + triangles[mirrored ? t + 2 : t + 1]);
            m_Model.indices.push_back(base + triangles[mirrored ? t + 1 : t + 2]);
        }
    }

    const tinygltf::Model& m_Gltf;
    const ImageFailures& m_Failures;
    std::map<int, int32_t> m_Images;
    ModelData m_Model;
};

} // namespace

ModelData GltfReader::Read(const std::filesystem::path& file, bool binary) {
    tinygltf::TinyGLTF loader;
    ImageFailures failures;
    loader.SetImageLoader(&LoadImage, &failures);
    tinygltf::Model gltf;
    std::string error, warning;
    const bool read = binary ? loader.LoadBinaryFromFile(&gltf, &error, &warning, file.string())
                             : loader.LoadASCIIFromFile(&gltf, &error, &warning, file.string());
    if (!read)
        throw ModelError(std::string("is not a readable glTF ") + (binary ? "binary" : "file") + ": " +
                         FirstLine(error));
    return SceneReader(gltf, failures).Read();
}

} // namespace App
