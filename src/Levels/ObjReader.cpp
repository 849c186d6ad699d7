// OBJ through tinyobjloader: faces triangulated, material libraries that are missing reported, textures
// decoded once each.
#include "Levels/ObjReader.h"

#include "Engine/Base/NumberChars.h"
#include "Engine/Base/WholeFile.h"
#include "Levels/LevelFolder.h"
#include "Levels/ModelText.h"

#include <climits>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <sstream>
#include <tiny_obj_loader.h>

namespace App {

namespace {

// One pass over the lines before tinyobjloader reads them, for what it would take in silently: numbers
// that are not finite ("nan" reads as 0 there), face indices that do not fit an int (they wrap), and
// more vertices or triangles than ModelData's caps, counted before tinyobjloader allocates anything.
void PreScan(const std::string& text) {
    size_t vertices = 0, triangles = 0, line = 0;
    std::istringstream lines(text);
    std::string row, token;
    while (std::getline(lines, row)) {
        // Counted before the blank-line test, so the number in a message is the line's true
        // position in the file, from 1.
        ++line;
        std::istringstream words(row);
        if (!(words >> token))
            continue;
        // Only builds the error; each caller throws it. The reference to `line` puts the current
        // number into the message.
        auto refuse = [&](const std::string& what) {
            return ModelError(fmt::format("line {}: {}", line, what));
        };
        if (token == "v" || token == "vt" || token == "vn") {
            if (token == "v" && ++vertices > ModelData::MAX_FILE_VERTICES)
                throw refuse(fmt::format("more than {} vertices", ModelData::MAX_FILE_VERTICES));
            std::string number;
            // Reads at most two numbers for "vt" and three for "v" and "vn". A shorter line ends
            // the loop without an error, and further values on the line are not looked at.
            for (int i = 0; i < (token == "vt" ? 2 : 3) && words >> number; ++i) {
                const std::optional<double> value = Engine::ParseDouble(number);
                if (!value || !std::isfinite(*value))
                    throw refuse(fmt::format("\"{}\" is not a finite number", number));
                // The distance limit applies to each coordinate of a position by itself; texture
                // coordinates and normals need only be finite.
                if (token == "v" && std::fabs(*value) > ModelData::MAX_COORDINATE)
                    throw refuse(fmt::format("a coordinate of {} is farther than {} from the origin", number,
                                             ModelData::MAX_COORDINATE));
            }
        } else if (token == "f") {
            size_t corners = 0;
            std::string corner;
            while (words >> corner) {
                ++corners;
                size_t start = 0;
                // The `<=` lets a trailing slash yield one last empty piece, and start = end + 1
                // then passes the size and ends the loop. "7//3" splits into "7", "" and "3"; the
                // empty piece is an index left out, which is allowed.
                while (start <= corner.size()) {
                    const size_t end = std::min(corner.find('/', start), corner.size());
                    const std::string index = corner.substr(start, end - start);
                    if (!index.empty()) {
                        const std::optional<double> value = Engine::ParseDouble(index);
                        // Parsing as double lets a number too large for an int be seen as such
                        // before anything narrows it. Negative whole numbers pass, as OBJ uses
                        // them to count back from the latest vertex; "3.5" is refused.
                        if (!value || std::trunc(*value) != *value ||
                            std::fabs(*value) >= static_cast<double>(INT_MAX))
                            throw refuse(fmt::format("face index \"{}\" is not a vertex number", index));
                    }
                    start = end + 1;
                }
            }
            // A polygon of n corners becomes n - 2 triangles, so a quad adds 2. Testing for three
            // corners first keeps the unsigned subtraction from wrapping on a face with one
            // corner.
            if (corners >= 3 && (triangles += corners - 2) > ModelData::MAX_FILE_TRIANGLES)
                throw refuse(fmt::format("more than {} triangles", ModelData::MAX_FILE_TRIANGLES));
        }
    }
}

// The MTL statements that name a texture file.
const std::initializer_list<std::string_view> TEXTURE_KEYWORDS = {"map_Ka", "map_Kd",   "map_Ks",   "map_Ns",
                                                                  "map_d",  "map_Bump", "map_bump", "bump",
                                                                  "disp",   "decal",    "refl",     "norm"};

// Reads material libraries from the level folder (refusing names that leave it) and remembers the first
// one that is not there: tinyobjloader only warns about it, but a model without its materials would lose
// its colours.
class MaterialLibraries : public tinyobj::MaterialReader {
public:
    // Keeps a reference, so the folder must outlive this reader.
    explicit MaterialLibraries(const LevelFolder& folder) : m_Folder(folder) {}

    // Called by tinyobjloader for the libraries an OBJ names. Problems are stored in m_Failure and
    // not thrown through the loader; ObjReader::Read must therefore ask Failure() after loading,
    // even when the load succeeded.
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warning, std::string* error) override {
        std::string text;
        try {
            text = m_Folder.Read(name, "material library");
            // AsUtf8's messages do not say which text they are about, so this inner step adds the
            // library's name before the outer catch stores the message.
            try {
                text = ModelText::SlashesIn(ModelText::AsUtf8(std::move(text)), TEXTURE_KEYWORDS);
            } catch (const ModelError& e) {
                throw ModelError("material library " + LevelFolder::Quoted(name) + " " + e.what());
            }
        } catch (const ModelError& e) {
            // Only the first problem is kept: a later library that fails does not replace it.
            if (m_Failure.empty())
                m_Failure = e.what();
            return false;
        }
        // tinyobjloader reads "nan" as 0: the colours are checked in the text.
        std::istringstream lines(text);
        std::string row, token, number;
        for (size_t line = 1; std::getline(lines, row); ++line) {
            std::istringstream words(row);
            if (!(words >> token) || token != "Kd")
                continue;
            while (words >> number) {
                const std::optional<double> value = Engine::ParseDouble(number);
                // Written as a negated "in range" test so that NaN, for which every comparison is
                // false, is refused along with unparsable words. The scan goes on, but only the
                // first bad number is recorded.
                if (!(value && *value >= 0 && *value <= 1) && m_Failure.empty())
                    m_Failure = fmt::format("material library {} line {}: Kd {} is not a colour from 0 to 1",
                                            LevelFolder::Quoted(name), line, LevelFolder::Quoted(number));
            }
        }
        // A fresh stream is needed because the check above has read `lines` to its end. The
        // materials are loaded even after a bad colour, since the stored failure stops the import
        // later.
        std::istringstream in(text);
        tinyobj::LoadMtl(names, materials, &in, warning, error);
        return true;
    }

    // The first library that was refused, missing or unreadable, or held a colour out of range.
    const std::string& Failure() const { return m_Failure; }

private:
    const LevelFolder& m_Folder;
    std::string m_Failure;
};

// Turns tinyobjloader's separate index lists into one ModelData. Each triangle corner becomes a
// vertex of its own, even where corners share a position; ModelImporter::Prepare welds them
// afterwards. The attributes, materials and folder are held by reference and must outlive the
// builder.
class ObjBuilder {
public:
    ObjBuilder(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::material_t>& materials,
               const LevelFolder& folder)
        : m_Attrib(attrib), m_Materials(materials), m_Folder(folder) {}

    // Moves the model out, so a builder serves for one call. All shapes go into the same vertex
    // and index lists.
    ModelData Build(const std::vector<tinyobj::shape_t>& shapes) {
        for (const tinyobj::shape_t& shape : shapes)
            AddShape(shape.mesh);
        return std::move(m_Model);
    }

private:
    void AddShape(const tinyobj::mesh_t& mesh) {
        // Running position in mesh.indices of the current face's first corner, as the faces lie
        // there one after another.
        size_t first = 0;
        for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            const size_t corners = mesh.num_face_vertices[face];
            // Stops when the face sizes promise more corners than the index list holds, so no
            // corner is read past its end.
            if (first + corners > mesh.indices.size())
                break;
            // LoadObj triangulates by default, so the faces expected here have three corners. One
            // of another size is left out, yet `first` still moves past it to keep the later faces
            // aligned.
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
        // The loader's indices count from 0 and the file's from 1, so the message adds 1 to name
        // the vertex as the file does.
        if (index.vertex_index < 0 || static_cast<size_t>(index.vertex_index) >= vertexCount)
            throw ModelError("a face refers to vertex " + std::to_string(index.vertex_index + 1) +
                             ", which does not exist");
        const auto v = static_cast<size_t>(index.vertex_index);
        const glm::vec3 position(m_Attrib.vertices[3 * v], m_Attrib.vertices[3 * v + 1],
                                 m_Attrib.vertices[3 * v + 2]);
        glm::vec3 colour(1);
        // Colours are used only if all three channels of this vertex are there; otherwise white
        // stays, which leaves the material's colour unchanged in the product below.
        if (m_Attrib.colors.size() >= 3 * (v + 1))
            colour =
                glm::vec3(m_Attrib.colors[3 * v], m_Attrib.colors[3 * v + 1], m_Attrib.colors[3 * v + 2]);
        glm::vec2 uv(0);
        // A missing coordinate has a negative index, which becomes a huge number in this cast. It
        // is harmless only because the sign is tested before `t` is used; the uv then stays at (0,
        // 0).
        const auto t = static_cast<size_t>(index.texcoord_index);
        if (index.texcoord_index >= 0 && 2 * (t + 1) <= m_Attrib.texcoords.size())
            uv =
                glm::vec2(m_Attrib.texcoords[2 * t], 1.0f - m_Attrib.texcoords[2 * t + 1]); // OBJ's v runs up
        int32_t image = ModelData::NO_IMAGE;
        if (material >= 0 && static_cast<size_t>(material) < m_Materials.size()) {
            const tinyobj::material_t& m = m_Materials[static_cast<size_t>(material)];
            // Vertex and material colours multiply: 0.5 from the vertex and 0.8 from the material
            // give 0.4. The texture is only referred to by number here and is not mixed in.
            colour *= glm::vec3(m.diffuse[0], m.diffuse[1], m.diffuse[2]);
            if (!m.diffuse_texname.empty())
                image = Image(m.diffuse_texname);
        }
        m_Model.AddVertex(position, uv, colour, image);
        // Refers to the vertex just added, so this must directly follow AddVertex. Three calls in
        // a row from AddShape make one triangle.
        m_Model.indices.push_back(static_cast<uint32_t>(m_Model.VertexCount() - 1));
    }

    // Returns the texture's position in m_Model.images, decoding it on first use. The key is the
    // name as written, so two spellings of one file are decoded separately.
    int32_t Image(const std::string& name) {
        if (auto it = m_Images.find(name); it != m_Images.end())
            return it->second;
        // Stands outside the try block, so an error from Resolve keeps its own wording and does
        // not get the "does not load" text.
        const std::filesystem::path file = m_Folder.Resolve(name, "texture");
        try {
            m_Model.images.push_back(
                ModelImage::FromBytes(Engine::WholeFile::Read(file, LevelFolder::MAX_FILE_BYTES)));
        } catch (const std::runtime_error& e) { // the file's or the decoder's
            throw ModelError("texture " + LevelFolder::Quoted(name) + " does not load: " + e.what());
        }
        const auto number = static_cast<int32_t>(m_Model.images.size() - 1);
        // Entered only after decoding succeeded, so the map never points to an image that is not
        // in the list.
        m_Images.emplace(name, number);
        return number;
    }

    const tinyobj::attrib_t& m_Attrib;
    const std::vector<tinyobj::material_t>& m_Materials;
    const LevelFolder& m_Folder;
    std::map<std::string, int32_t> m_Images;
    ModelData m_Model;
};

} // namespace

// The order matters: the text is made UTF-8, its slashes are turned, PreScan refuses bad numbers
// and excessive counts, and only then does tinyobjloader parse it. Textures are decoded last,
// while the corners are built.
ModelData ObjReader::Read(const std::filesystem::path& file) {
    const LevelFolder folder(file.parent_path());
    std::string text;
    try {
        text = Engine::WholeFile::Read(file, LevelFolder::MAX_FILE_BYTES);
    } catch (const Engine::FileError& e) {
        // ModelImporter::Read catches ModelError to put the file's name in front, so a file error
        // has to be turned into one here.
        throw ModelError(e.what());
    }
    text = ModelText::SlashesIn(ModelText::AsUtf8(std::move(text)), {"mtllib"});
    PreScan(text);
    std::istringstream in(text);
    MaterialLibraries libraries(folder);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    // Only the first line of the loader's error text is passed on. When there is no newline, npos
    // makes substr take all of it.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &in, &libraries))
        throw ModelError("is not a readable OBJ file: " + error.substr(0, error.find('\n')));
    // A missing library does not make LoadObj fail, so this separate test is what stops a model
    // without its colours. It comes before Build, so no texture is decoded in vain.
    if (!libraries.Failure().empty())
        throw ModelError(libraries.Failure());
    ModelData model = ObjBuilder(attrib, materials, folder).Build(shapes);
    // Lists the names of all materials, used by a face or not. A texture shared by two materials
    // is listed twice, unlike the decoded images.
    for (const tinyobj::material_t& material : materials) {
        model.materialNames.push_back(material.name);
        if (!material.diffuse_texname.empty())
            model.textureNames.push_back(material.diffuse_texname);
    }
    return model;
}

} // namespace App
