// OBJ through tinyobjloader: faces triangulated, material libraries that are missing reported, textures
// decoded once each.
#include "Levels/ObjReader.h"

#include <fstream>
#include <map>
#include <tiny_obj_loader.h>

namespace App {

namespace {

// Reads material libraries beside the model and remembers the first one that is not there: tinyobjloader
// only warns about it, but a model without its materials would lose its colours.
class MaterialLibraries : public tinyobj::MaterialReader {
public:
    explicit MaterialLibraries(const std::filesystem::path& folder) : m_Files(folder.string() + "/") {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warning, std::string* error) override {
        const bool found = m_Files(name, materials, names, warning, error);
        if (!found && m_Missing.empty())
            m_Missing = name;
        return found;
    }

    const std::string& Missing() const { return m_Missing; }

private:
    tinyobj::MaterialFileReader m_Files;
    std::string m_Missing;
};

class ObjBuilder {
public:
    ObjBuilder(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::material_t>& materials,
               std::filesystem::path folder)
        : m_Attrib(attrib), m_Materials(materials), m_Folder(std::move(folder)) {}

    ModelData Build(const std::vector<tinyobj::shape_t>& shapes) {
        for (const tinyobj::shape_t& shape : shapes)
            AddShape(shape.mesh);
        return std::move(m_Model);
    }

private:
    void AddShape(const tinyobj::mesh_t& mesh) {
        size_t first = 0;
        for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            const size_t corners = mesh.num_face_vertices[face];
            if (first + corners > mesh.indices.size())
                break;
            if (corners == 3) {
                const int material = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
                for (size_t c = 0; c < 3; ++c)
                    AddCorner(mesh.indices[first + c], material);
            }
            first += corners;
        }
    }

    void AddCorner(const tinyobj::index_t& index, int material) {
        const size_t vertexCount = m_Attrib.vertices.size() / 3;
        if (index.vertex_index < 0 || static_cast<size_t>(index.vertex_index) >= vertexCount)
            throw ModelError("a face refers to vertex " + std::to_string(index.vertex_index + 1) +
                             ", which does not exist");
        const auto v = static_cast<size_t>(index.vertex_index);
        const glm::vec3 position(m_Attrib.vertices[3 * v], m_Attrib.vertices[3 * v + 1],
                                 m_Attrib.vertices[3 * v + 2]);
        glm::vec3 colour(1);
        if (m_Attrib.colors.size() >= 3 * (v + 1))
            colour =
                glm::vec3(m_Attrib.colors[3 * v], m_Attrib.colors[3 * v + 1], m_Attrib.colors[3 * v + 2]);
        glm::vec2 uv(0);
        const auto t = static_cast<size_t>(index.texcoord_index);
        if (index.texcoord_index >= 0 && 2 * (t + 1) <= m_Attrib.texcoords.size())
            uv =
                glm::vec2(m_Attrib.texcoords[2 * t], 1.0f - m_Attrib.texcoords[2 * t + 1]); // OBJ's v runs up
        int32_t image = ModelData::NO_IMAGE;
        if (material >= 0 && static_cast<size_t>(material) < m_Materials.size()) {
            const tinyobj::material_t& m = m_Materials[static_cast<size_t>(material)];
            colour *= glm::vec3(m.diffuse[0], m.diffuse[1], m.diffuse[2]);
            if (!m.diffuse_texname.empty())
                image = Image(m.diffuse_texname);
        }
        m_Model.AddVertex(position, uv, colour, image);
        m_Model.indices.push_back(static_cast<uint32_t>(m_Model.VertexCount() - 1));
    }

    int32_t Image(const std::string& name) {
        if (auto it = m_Images.find(name); it != m_Images.end())
            return it->second;
        try {
            m_Model.images.push_back(ModelImage::FromFile(m_Folder / name));
        } catch (const std::runtime_error& e) {
            throw ModelError("texture \"" + name + "\" does not load: " + e.what());
        }
        const auto number = static_cast<int32_t>(m_Model.images.size() - 1);
        m_Images.emplace(name, number);
        return number;
    }

    const tinyobj::attrib_t& m_Attrib;
    const std::vector<tinyobj::material_t>& m_Materials;
    const std::filesystem::path m_Folder;
    std::map<std::string, int32_t> m_Images;
    ModelData m_Model;
};

} // namespace

ModelData ObjReader::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ModelError("cannot be read");
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    MaterialLibraries libraries(folder);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &in, &libraries))
        throw ModelError("is not a readable OBJ file: " + error.substr(0, error.find('\n')));
    if (!libraries.Missing().empty())
        throw ModelError("material library \"" + libraries.Missing() + "\" is not beside it");
    return ObjBuilder(attrib, materials, folder).Build(shapes);
}

} // namespace App
