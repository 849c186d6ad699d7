// glTF through tinygltf: accessors checked against their buffers, node transforms, materials, textures.
#include "Levels/GltfReader.h"

#include "Engine/Base/Json.h"
#include "Engine/Base/SteadyMath.h"
#include "Engine/Base/WholeFile.h"
#include "Levels/GltfCompression.h"
#include "Levels/LevelFolder.h"
#include "Levels/ModelText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <map>
#include <optional>
#include <tiny_gltf.h>

namespace App {

namespace {

// The glTF numbers of the modes that make triangles. Points and lines have lower numbers, for
// which Triangles returns an empty list, so AddPrimitive leaves such a primitive out.
constexpr int MODE_TRIANGLES = 4, MODE_TRIANGLE_STRIP = 5, MODE_TRIANGLE_FAN = 6;
constexpr const char* TEXTURE_TRANSFORM = "KHR_texture_transform";
// What the reader understands of the extensions a file may require; KHR_materials_unlit's colour is the
// base colour the reader takes anyway, and quantized attributes are read by their accessors' types.
const char* const READ_EXTENSIONS[] = {GltfCompression::MESHOPT, GltfCompression::DRACO, TEXTURE_TRANSFORM,
                                       "KHR_materials_unlit", "KHR_mesh_quantization"};

// Looks at what the file requires, not at what it merely uses: an optional extension this reader
// does not know is passed over and still ends up in ModelData's list of extensions.
void CheckRequiredExtensions(const tinygltf::Model& gltf) {
    for (const std::string& name : gltf.extensionsRequired)
        if (std::find(std::begin(READ_EXTENSIONS), std::end(READ_EXTENSIONS), name) ==
            std::end(READ_EXTENSIONS))
            throw ModelError("requires the glTF extension " + name + ", which this game does not read");
}

// A number of a glTF extension object, or `otherwise`.
double ExtensionNumber(const tinygltf::Value& object, const char* key, size_t index, double otherwise) {
    // Falls back to `otherwise` for a missing key, an array too short for `index`, an item that is
    // not a number, and an infinite or NaN number, so the matrices built from these values start
    // out finite. `index` counts only in an array; a plain number answers for whatever index is
    // asked.
    if (!object.Has(key))
        return otherwise;
    const tinygltf::Value& value = object.Get(key);
    const tinygltf::Value& item = value.IsArray() ? value.Get(static_cast<int>(index)) : value;
    return item.IsNumber() && std::isfinite(item.GetNumberAsDouble()) ? item.GetNumberAsDouble() : otherwise;
}

// Bounds checked before anything is allocated for them, beside ModelData's.
constexpr size_t MAX_NODE_DEPTH = 128;
constexpr size_t MAX_NODE_VISITS = 100'000;
// Base64 text past this (48 MiB of bytes) is refused before it is decoded.
constexpr size_t MAX_DATA_URI_CHARS = size_t{64} << 20;
// Pixels of all textures together: four of the largest one allowed.
constexpr size_t MAX_MODEL_PIXELS = size_t{4} * ModelImage::MAX_SIDE * ModelImage::MAX_SIDE;

// Text without a newline is taken whole, since substr reads npos as "to the end". Empty text, or
// text that starts with a newline, gives the stock phrase, so a message never ends in a bare
// colon.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no reason given" : line;
}

// Images that tinygltf could not decode, by image number, with the decoder's reason. Decoding failures
// are kept here instead of failing the whole file, so the error can name the texture.
struct ImageDecoding {
    std::map<int, std::string> failures;
    // Grows with each picture decoded and is not lowered when one is dropped for passing the cap,
    // so once the total is over, later pictures that decode are dropped too.
    size_t pixels = 0; // decoded so far
};

// The image callback given to tinygltf. It returns true on failure as well, because false would
// end the load of the whole file; the reason waits in `failures` until SceneReader::Image needs
// that picture. A broken picture that no placed primitive uses therefore does no harm to the
// model.
bool LoadImage(tinygltf::Image* image, int index, std::string*, std::string* warning, int width, int height,
               const unsigned char* bytes, int size, void* context) {
    auto& decoding = *static_cast<ImageDecoding*>(context);
    // The header first: a small file may hold a picture of gigabytes.
    if (const std::string tooLarge = ModelImage::TooLarge(bytes, static_cast<size_t>(std::max(size, 0)));
        !tooLarge.empty()) {
        decoding.failures[index] = tooLarge;
        return true;
    }
    // The decoder writes into a local string, so its complaint goes to this picture's entry and
    // not into the error text of the whole load.
    std::string error;
    if (!tinygltf::LoadImageData(image, index, &error, warning, width, height, bytes, size, nullptr)) {
        decoding.failures[index] = FirstLine(error);
        return true;
    }
    // A negative side counts as 0; cast straight to size_t it would become a huge number and spoil
    // the running total.
    decoding.pixels +=
        static_cast<size_t>(std::max(image->width, 0)) * static_cast<size_t>(std::max(image->height, 0));
    if (decoding.pixels > MAX_MODEL_PIXELS) {
        // clear() alone keeps the allocation, so the vector is also asked to give its memory back.
        // The entry in `failures` then explains the empty pixels.
        image->image.clear();
        image->image.shrink_to_fit();
        decoding.failures[index] =
            fmt::format("the model's textures hold more than {} pixels together", MAX_MODEL_PIXELS);
    }
    return true;
}

// A uri as tinygltf reads it: '+' is a space, %XX a byte. Nothing for a malformed escape.
std::optional<std::string> DecodedUri(const std::string& uri) {
    std::string decoded;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '+') {
            decoded += ' ';
        } else if (uri[i] == '%') {
            // Both digits must lie inside the text. In "a%2" the % is at 1 and the size is 3, so 1
            // + 2 >= 3 refuses it before uri[3] is read as a digit. The digits are tested here
            // because stoi would throw its own exception on text such as "zz".
            if (i + 2 >= uri.size() + 0 || !std::isxdigit(static_cast<unsigned char>(uri[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(uri[i + 2])))
                return std::nullopt;
            // "%20" becomes 32, a space; "%2F" becomes 47, a slash. The loop's own ++i passes the
            // % and this step adds the two digits.
            decoded += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += uri[i];
        }
    }
    return decoded;
}

// The JSON chunk of a .glb; empty when the file is not laid out as one (tinygltf then says why).
std::string_view GlbJson(std::string_view bytes) {
    // A .glb opens with a 12-byte header, then the first chunk's length at 12, its type at 16 and
    // its data at 20. The size is tested first so that neither the reads nor `bytes.size() - 20`
    // below can run off or wrap round. The result is a view into `bytes` and dies with it.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF")
        return {};
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    if (bytes.substr(16, 4) != "JSON" || length > bytes.size() - 20)
        return {};
    return bytes.substr(20, length);
}

// `glb` with its JSON chunk (found by GlbJson) replaced by `json`.
std::string WithJsonChunk(const std::string& glb, std::string json) {
    uint32_t oldLength = 0;
    std::memcpy(&oldLength, glb.data() + 12, 4);
    // Chunks are padded to whole groups of four bytes, and spaces at the end do not change JSON: 5
    // characters become (5 + 3) / 4 * 4 = 8. The length is taken after the padding, as it has to
    // count it.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    const auto length = static_cast<uint32_t>(json.size());
    std::string out = glb.substr(0, 12);
    out.append(reinterpret_cast<const char*>(&length), 4);
    out += "JSON";
    out += json;
    // What follows the old JSON chunk, such as the binary chunk, is carried over byte for byte.
    // The old length is used here, since that is where the next chunk starts in `glb`.
    out += glb.substr(20 + oldLength);
    const auto total = static_cast<uint32_t>(out.size());
    // Offset 8 holds the length of the whole file. It is written last, when the new size is known;
    // the old number would disagree with the data as soon as the JSON grew or shrank.
    std::memcpy(out.data() + 8, &total, 4);
    return out;
}

// Every file the glTF names, checked before tinygltf reads any: its JSON nesting, and each buffer's and
// image's uri (inside the level folder, or a data: URI within its cap). Names every file by its kind.
std::map<std::string, std::string> CheckReferences(std::string_view json, const LevelFolder& folder) {
    std::map<std::string, std::string> kinds;
    if (json.empty())
        return kinds;
    std::string error;
    const std::optional<Engine::Json> gltf = Engine::ParseJson(json, &error);
    // Text nested too deep is refused here, so tinygltf does not get to parse it. For other broken
    // JSON the empty map is enough: tinygltf will fail on the same text and give its reason.
    if (!gltf) {
        if (error.find("nests deeper") != std::string::npos)
            throw ModelError("is not a readable glTF file: " + error);
        return kinds; // tinygltf says what is wrong with it
    }
    for (const char* list : {"buffers", "images"}) {
        const auto entries = gltf->find(list);
        if (entries == gltf->end() || !entries->is_array())
            continue;
        const std::string what = std::string(list) == "buffers" ? "buffer" : "image";
        for (size_t i = 0; i < entries->size(); ++i) {
            const Engine::Json& entry = (*entries)[i];
            // A buffer or image without a uri names no file; its bytes are in the .glb itself or
            // in a buffer view, so there is nothing to check.
            if (!entry.is_object() || !entry.contains("uri") || !entry["uri"].is_string())
                continue;
            const std::string uri = entry["uri"].get<std::string>();
            const std::string name = fmt::format("{} {}", what, i);
            // Both tests must hold. A uri that begins with "data:" but has a form tinygltf does
            // not take as a data URI falls through and is checked like a file name.
            if (uri.rfind("data:", 0) == 0 && tinygltf::IsDataURI(uri)) {
                if (uri.size() > MAX_DATA_URI_CHARS)
                    throw ModelError(fmt::format("{} is a data: URI of {} characters; at most {} are allowed",
                                                 name, uri.size(), MAX_DATA_URI_CHARS));
                continue;
            }
            // The decoded name is the one tinygltf will ask for, so it is the one to check:
            // "%2E%2E/a.bin" has to be seen as "../a.bin". It is also the key under which ReadFile
            // looks the name up.
            const std::optional<std::string> decoded = DecodedUri(uri);
            if (!decoded)
                throw ModelError(fmt::format("{} {} is refused: it has a malformed %-escape", name,
                                             LevelFolder::Quoted(uri)));
            // Called for its check; the path it returns is not kept, and ReadFile resolves the
            // name again when it opens the file.
            folder.Resolve(*decoded, name);
            // emplace keeps an entry that is already there, and buffers are listed first, so a
            // file named both as a buffer and as an image counts as a buffer and its failure stops
            // the load.
            kinds.emplace(*decoded, what);
        }
    }
    return kinds;
}

// tinygltf's file access, confined to the level folder: it joins the folder and the decoded uri, then
// (for a file not found there) tries the working folder, which is never searched here; nor is a path
// expanded ("~", "$HOME"). Files are read as LevelFolder reads them: regular files within the size cap.
struct FolderFiles {
    const LevelFolder& folder;
    std::map<std::string, std::string> kinds;         // "buffer" or "image", by decoded uri
    // GltfReader::Read throws this in place of tinygltf's own message. A file that CheckReferences
    // did not name lands here too, since whatever is not an image is treated as needed.
    std::string failure;                              // the first buffer that could not be read
    std::map<std::string, std::string> imageFailures; // by decoded uri

    // Turns the path tinygltf joined back into the name from the file: with the folder
    // "/levels/a", "/levels/a/tex/b.png" gives "tex/b.png". The slash is added before comparing so
    // that "/levels/ab/x" does not pass as lying in "/levels/a". A path outside, as in the try at
    // the working folder, gives nothing.
    std::optional<std::string> NameOf(const std::string& path) const {
        std::string base = folder.Path().string();
        if (base.empty() || base.back() != '/')
            base += '/';
        if (path.rfind(base, 0) != 0)
            return std::nullopt;
        return path.substr(base.size());
    }
    // Says yes to every path inside the folder without looking at the disk. A missing file then
    // reaches ReadFile, which can record why it did not open; a plain no would lose the reason.
    static bool Exists(const std::string& path, void* self) {
        return static_cast<FolderFiles*>(self)->NameOf(path).has_value();
    }
    static std::string AsGiven(const std::string& path, void*) { return path; }
    static bool ReadFile(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                         void* self) {
        auto& files = *static_cast<FolderFiles*>(self);
        const std::optional<std::string> name = files.NameOf(path);
        if (!name)
            return false;
        const auto kind = files.kinds.find(*name);
        const std::string what = kind != files.kinds.end() ? kind->second : "file";
        std::string reason;
        // Exceptions stop here and become a stored reason and a false return, so none travels up
        // through tinygltf's code.
        try {
            const std::string bytes =
                Engine::WholeFile::Read(files.folder.Resolve(*name, what), LevelFolder::MAX_FILE_BYTES);
            out->assign(bytes.begin(), bytes.end());
            return true;
        } catch (const ModelError& e) {
            reason = e.what();
        } catch (const Engine::FileError& e) {
            reason = e.what();
            // A buffer's message has to name the file itself. An image's does not, because
            // SceneReader::Image puts the texture's name in front of the reason.
            if (what != "image")
                reason = fmt::format("{} {} {}", what, LevelFolder::Quoted(*name), reason);
        }
        // A lost image is noted under its uri and matters only if a placed primitive uses it; a
        // lost buffer leaves the geometry without data. Of several buffer failures the first is
        // kept.
        if (what == "image")
            files.imageFailures.emplace(*name, reason);
        else if (files.failure.empty())
            files.failure = reason;
        if (error)
            *error = reason;
        return false;
    }
    static bool WriteFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
        return false;
    }
};

// Reads one component at `p` as a double, which holds every 32-bit unsigned integer exactly, so
// vertex numbers come through unchanged. Normalised signed types have one value below -1: the byte
// -128 gives -128 / 127 = -1.008, which is raised to -1. Floats and 32-bit integers ignore
// `normalise`.
double Component(const unsigned char* p, int type, bool normalise) {
    // The argument only picks the type. The bytes are copied and not read through a cast pointer,
    // since `p` may not be aligned for that type.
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

// Builds one ModelData from a loaded glTF. Place walks the nodes and multiplies their transforms,
// and AddPrimitive writes the vertices already placed, fetching materials and images as it meets
// them. It holds the glTF and both failure maps by reference, so they must outlive it. What it
// refuses is thrown as a ModelError, so no half-built model is returned.
class SceneReader {
public:
    using Failures = std::map<int, std::string>;
    using FileFailures = std::map<std::string, std::string>;
    SceneReader(const tinygltf::Model& gltf, const Failures& failures, const FileFailures& fileFailures)
        : m_Gltf(gltf), m_Failures(failures), m_FileFailures(fileFailures) {}

    ModelData Read() {
        // Placing comes first because it fills m_Images, from which the texture names below are
        // taken.
        for (int root : Roots())
            Place(root);
        for (size_t i = 0; i < m_Gltf.materials.size(); ++i)
            m_Model.materialNames.push_back(!m_Gltf.materials[i].name.empty()
                                                ? m_Gltf.materials[i].name
                                                : "material " + std::to_string(i));
        for (const auto& [source, number] : m_Images) {
            const tinygltf::Image& image = m_Gltf.images[static_cast<size_t>(source)];
            m_Model.textureNames.push_back(!image.uri.empty() && image.uri.rfind("data:", 0) != 0 ? image.uri
                                           : !image.name.empty()                                  ? image.name
                                                                 : "image " + std::to_string(source));
        }
        m_Model.extensions = m_Gltf.extensionsUsed;
        // The model is moved out of the member, so a SceneReader is good for one call of Read.
        return std::move(m_Model);
    }

private:
    // A file that has scenes but names no default gets scene 0. Without scenes, nodes 0 to 3 with
    // 0 the parent of 1 and 2 give the roots 0 and 3. Child numbers out of range are passed over
    // here, and NodeAt throws when the walk reaches one.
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

    static glm::dmat4 LocalMatrix(const tinygltf::Node& node, int index) {
        for (const std::vector<double>* numbers :
             {&node.matrix, &node.translation, &node.rotation, &node.scale})
            for (double n : *numbers)
                if (!std::isfinite(n))
                    throw ModelError("node " + std::to_string(index) +
                                     " has a transform that is not a finite number");
        // A full matrix wins, and translation, rotation and scale are then not looked at. glTF and
        // glm both store matrices column by column, so the 16 numbers go in as they are.
        if (node.matrix.size() == 16)
            return glm::make_mat4(node.matrix.data());
        // Each factor is multiplied on the right, so a point is scaled first, then rotated, then
        // moved: with scale 2 and translation 10, x = 1 lands at 12, not 22. A part that is absent
        // leaves the matrix as it was.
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

    const tinygltf::Node& NodeAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_Gltf.nodes.size())
            throw ModelError("it refers to node " + std::to_string(index) + ", which does not exist");
        return m_Gltf.nodes[static_cast<size_t>(index)];
    }

    // Places the meshes of node `root` and its descendants, depth first, without recursion: the nodes
    // on the current path are marked, so a cycle is found before it is entered; depth and the number of
    // visits (a node listed twice by each of 30 parents has 2^30 paths) are capped.
    void Place(int root) {
        struct Step {
            int node;
            glm::dmat4 world;
            size_t next = 0; // the child to visit next
        };
        std::vector<bool> onPath(m_Gltf.nodes.size(), false);
        std::vector<Step> path;
        path.reserve(MAX_NODE_DEPTH + 1); // `parent` below refers into it
        auto enter = [&](int index, const glm::dmat4& parent) {
            // This comes first because it checks `index`, which is then used on onPath without
            // another test.
            const tinygltf::Node& node = NodeAt(index);
            // Only nodes between the root and here are marked. A node shared by two parents is not
            // a cycle and is placed once for each of them.
            if (onPath[static_cast<size_t>(index)])
                throw ModelError("its node hierarchy has a cycle (node " + std::to_string(index) + ")");
            // Tested before the push, so `path` holds at most 128 steps and stays within what was
            // reserved; it does not reallocate while `parent` refers to one of its elements.
            if (path.size() >= MAX_NODE_DEPTH)
                throw ModelError(fmt::format("its node hierarchy is deeper than {} levels", MAX_NODE_DEPTH));
            if (++m_Visits > MAX_NODE_VISITS)
                throw ModelError(fmt::format("its nodes are placed more than {} times", MAX_NODE_VISITS));
            const glm::dmat4 world = parent * LocalMatrix(node, index);
            onPath[static_cast<size_t>(index)] = true;
            path.push_back({index, world});
            if (node.mesh >= 0) {
                if (static_cast<size_t>(node.mesh) >= m_Gltf.meshes.size())
                    throw ModelError("node " + std::to_string(index) +
                                     " refers to a mesh that does not exist");
                for (const auto& primitive : m_Gltf.meshes[static_cast<size_t>(node.mesh)].primitives)
                    AddPrimitive(primitive, world);
            }
        };
        enter(root, glm::dmat4(1));
        while (!path.empty()) {
            Step& top = path.back();
            const std::vector<int>& children = m_Gltf.nodes[static_cast<size_t>(top.node)].children;
            if (top.next < children.size()) {
                // The counter moves on before the child is entered, so when the child's step is
                // popped this node continues with the next one.
                const int child = children[top.next++];
                enter(child, top.world);
            } else {
                // The mark is taken off on leaving, so that another branch may enter this node
                // again.
                onPath[static_cast<size_t>(top.node)] = false;
                path.pop_back();
            }
        }
    }

    const tinygltf::Accessor& AccessorAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_Gltf.accessors.size())
            throw ModelError("it refers to accessor " + std::to_string(index) + ", which does not exist");
        return m_Gltf.accessors[static_cast<size_t>(index)];
    }

    // Accessor `index` as up to four numbers an element; integers are scaled to 0..1 when `normalise`.
    // More than `maxCount` elements are refused before anything is allocated for them.
    std::vector<glm::dvec4> ReadAccessor(int index, bool normalise, size_t maxCount) const {
        const tinygltf::Accessor& accessor = AccessorAt(index);
        const std::string name = "accessor " + std::to_string(index);
        if (accessor.count > maxCount)
            throw ModelError(fmt::format("{} has {} elements; at most {} are allowed here", name,
                                         accessor.count, maxCount));
        if (accessor.sparse.isSparse)
            throw ModelError(name + " is sparse, which is not supported");
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
        const int componentSize =
            tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
        // The helpers answer with a negative number for types they do not know. More than four
        // components, as in a 3 × 3 matrix, would be written past the end of a dvec4 below.
        if (components < 1 || components > 4 || componentSize < 1)
            throw ModelError(name + " has a type or component type a mesh attribute cannot have");
        if (accessor.bufferView < 0)
            return std::vector<glm::dvec4>(accessor.count,
                                           glm::dvec4(0, 0, 0, 1)); // no data: zeros, as the format says
        if (static_cast<size_t>(accessor.bufferView) >= m_Gltf.bufferViews.size())
            throw ModelError(name + " refers to a buffer view that does not exist");
        const tinygltf::BufferView& view = m_Gltf.bufferViews[static_cast<size_t>(accessor.bufferView)];
        const bool packed = view.extensions.contains(GltfCompression::MESHOPT);
        if (!packed && (view.buffer < 0 || static_cast<size_t>(view.buffer) >= m_Gltf.buffers.size()))
            throw ModelError(name + " refers to a buffer that does not exist");
        // A packed view's bytes are its own once unpacked.
        const std::vector<unsigned char>& data = packed
                                                     ? Unpacked(static_cast<size_t>(accessor.bufferView))
                                                     : m_Gltf.buffers[static_cast<size_t>(view.buffer)].data;
        const int stride = accessor.ByteStride(view);
        const size_t element = static_cast<size_t>(components) * static_cast<size_t>(componentSize);
        // Unpacked bytes are the view itself and start at 0. In a plain buffer the view's own
        // offset comes on top of the accessor's.
        const size_t start = (packed ? 0 : view.byteOffset) + accessor.byteOffset;
        const size_t viewEnd =
            packed ? data.size() : std::min(view.byteOffset + view.byteLength, data.size());
        // The last element needs its own bytes but not a full stride: 3 elements of 12 bytes at
        // stride 16 take 2 * 16 + 12 = 44, not 48. The count is tested against the data first,
        // which keeps the product small, and `start` against viewEnd, since `viewEnd - start` is
        // unsigned and would wrap.
        if (stride <= 0 || accessor.count > data.size() || start > viewEnd ||
            (accessor.count > 0 &&
             (accessor.count - 1) * static_cast<size_t>(stride) + element > viewEnd - start))
            throw ModelError(name + " reaches past the end of its buffer");
        // Components the type lacks keep these defaults: a colour of three numbers gets 1 as its
        // fourth, and a scalar, such as a vertex number, is found in x.
        std::vector<glm::dvec4> values(accessor.count, glm::dvec4(0, 0, 0, 1));
        for (size_t i = 0; i < accessor.count; ++i) {
            const unsigned char* p = data.data() + start + i * static_cast<size_t>(stride);
            for (int c = 0; c < components; ++c)
                values[i][c] = Component(p + c * componentSize, accessor.componentType, normalise);
        }
        return values;
    }

    const std::vector<unsigned char>& Unpacked(size_t view) const {
        // Each view is unpacked once, however many accessors share it. The returned reference
        // stays good while more views are added, because a std::map does not move its elements.
        // The caller has already checked that the view exists.
        auto it = m_Unpacked.find(view);
        if (it == m_Unpacked.end())
            it =
                m_Unpacked
                    .emplace(view, GltfCompression::UnpackMeshoptView(m_Gltf, m_Gltf.bufferViews[view], view))
                    .first;
        return it->second;
    }

    // The primitive's attribute `name`, from its Draco data when it has some there.
    std::vector<glm::dvec4> Attribute(const tinygltf::Primitive& primitive, const std::string& name,
                                      size_t count, glm::dvec4 absent, bool normalise,
                                      const GltfCompression::DracoMesh* draco = nullptr) const {
        auto it = primitive.attributes.find(name);
        // An attribute the primitive does not list is filled with `absent` for each vertex:
        // AddPrimitive asks for 0 for texture coordinates and 1, white, for colours.
        if (it == primitive.attributes.end())
            return std::vector<glm::dvec4>(count, absent);
        const bool inDraco = draco != nullptr && draco->attributes.contains(name);
        // An accessor's count is compared before its data is read: 20 texture coordinates for 24
        // vertices are refused. With Draco the accessor is not asked, and the number of unpacked
        // values is compared further down.
        if (!inDraco && AccessorAt(it->second).count != count)
            throw ModelError("attribute " + name + " has " + std::to_string(AccessorAt(it->second).count) +
                             " values for " + std::to_string(count) + " vertices");
        // With `normalise` set, integers are scaled even if the accessor does not say so;
        // otherwise its own `normalized` flag decides. Draco values are taken as UnpackDraco gives
        // them.
        std::vector<glm::dvec4> values =
            inDraco ? draco->attributes.at(name)
                    : ReadAccessor(it->second, normalise || AccessorAt(it->second).normalized, count);
        for (const glm::dvec4& v : values)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
                throw ModelError("attribute " + name + " holds a value that is not a finite number");
        if (values.size() != count)
            throw ModelError("attribute " + name + " has " + std::to_string(values.size()) + " values for " +
                             std::to_string(count) + " vertices");
        return values;
    }

    // The vertex numbers of the primitive's triangles, three a triangle; none for points and lines.
    std::vector<uint32_t> Triangles(const tinygltf::Primitive& primitive, size_t vertexCount) const {
        std::vector<uint32_t> order;
        if (primitive.indices >= 0) {
            for (const glm::dvec4& v :
                 ReadAccessor(primitive.indices, false, 3 * ModelData::MAX_FILE_TRIANGLES)) {
                // Written as a negated range so that NaN, which an accessor of floats can hold, is
                // refused too. With 4 vertices 3 passes and 4 does not. The test precedes the cast
                // because a double outside the range of uint32_t has no defined conversion.
                if (!(v.x >= 0 && v.x < static_cast<double>(vertexCount)))
                    throw ModelError("accessor " + std::to_string(primitive.indices) +
                                     " holds a vertex number past the primitive's vertices");
                order.push_back(static_cast<uint32_t>(v.x));
            }
        } else {
            // Without indices the vertices are used in the order they are stored.
            for (size_t i = 0; i < vertexCount; ++i)
                order.push_back(static_cast<uint32_t>(i));
        }
        const int mode = primitive.mode < 0 ? MODE_TRIANGLES : primitive.mode;
        std::vector<uint32_t> triangles;
        // The condition `i + 2 < size` drops one or two numbers left over at the end: 7 numbers
        // give triangles at 0 and 3, and 6 + 2 < 7 fails. Writing it as `size - 2` would wrap for
        // a list shorter than two.
        for (size_t i = 0; i + 2 < order.size();) {
            if (mode == MODE_TRIANGLES) {
                triangles.insert(triangles.end(), {order[i], order[i + 1], order[i + 2]});
                i += 3;
            } else if (mode == MODE_TRIANGLE_STRIP) {
                // Every second triangle of a strip has its first two corners swapped, so all face
                // the same way: 0, 1, 2, 3 gives (0, 1, 2) and then (2, 1, 3).
                if (i % 2 == 0)
                    triangles.insert(triangles.end(), {order[i], order[i + 1], order[i + 2]});
                else
                    triangles.insert(triangles.end(), {order[i + 1], order[i], order[i + 2]});
                ++i;
            } else if (mode == MODE_TRIANGLE_FAN) {
                // All triangles of a fan share its first vertex: 0, 1, 2, 3 gives (0, 1, 2) and
                // (0, 2, 3).
                triangles.insert(triangles.end(), {order[0], order[i + 1], order[i + 2]});
                ++i;
            } else {
                break;
            }
        }
        return triangles;
    }

    // Draco data is already a list of triangles, so the primitive's mode is not consulted. The
    // range check matters because AddPrimitive adds its base to each number: one that is too large
    // would point at another primitive's vertices or past the end.
    static std::vector<uint32_t> DracoTriangles(const GltfCompression::DracoMesh& draco) {
        for (uint32_t v : draco.triangles)
            if (v >= draco.vertices)
                throw ModelError("its Draco data holds a vertex number past the primitive's vertices");
        return draco.triangles;
    }

    // What a material contributes to the vertices of a primitive. The defaults are those of a
    // primitive without a material: white, which leaves vertex colours as they are, no image, and
    // texture coordinates unchanged.
    struct Paint {
        glm::vec3 colour{1};
        int32_t image = ModelData::NO_IMAGE;
        int texCoord = 0;
        // KHR_texture_transform: uv' = offset + rotation × (scale × uv).
        glm::dmat3 uvTransform{1};
    };

    static glm::dmat3 TextureTransform(const tinygltf::Value& transform) {
        const double rotation = ExtensionNumber(transform, "rotation", 0, 0);
        const double c = Engine::Steady::Cos(rotation), s = Engine::Steady::Sin(rotation);
        // Columns: the images of u and v, then the offset.
        const glm::dmat3 scale(ExtensionNumber(transform, "scale", 0, 1), 0, 0, 0,
                               ExtensionNumber(transform, "scale", 1, 1), 0, 0, 0, 1);
        // A quarter turn has c = 0 and s = 1, so (1, 0) goes to (0, -1); an offset of (0, 1) then
        // brings it to (0, 0). The product below applies the rightmost matrix first: scale,
        // rotation, offset. Missing keys leave the identity.
        const glm::dmat3 rotate(c, -s, 0, s, c, 0, 0, 0, 1);
        const glm::dmat3 offset(1, 0, 0, 0, 1, 0, ExtensionNumber(transform, "offset", 0, 0),
                                ExtensionNumber(transform, "offset", 1, 0), 1);
        return offset * rotate * scale;
    }

    Paint MaterialPaint(int index) {
        Paint paint;
        if (index < 0)
            return paint;
        if (static_cast<size_t>(index) >= m_Gltf.materials.size())
            throw ModelError("it refers to material " + std::to_string(index) + ", which does not exist");
        const auto& pbr = m_Gltf.materials[static_cast<size_t>(index)].pbrMetallicRoughness;
        // The negated test refuses NaN as well. The fourth factor, alpha, is checked with the
        // others though only the first three are used.
        for (double c : pbr.baseColorFactor)
            if (!(c >= 0 && c <= 1))
                throw ModelError("material " + std::to_string(index) +
                                 " has a base colour factor outside 0 to 1");
        if (pbr.baseColorFactor.size() >= 3)
            paint.colour = glm::vec3(pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2]);
        if (pbr.baseColorTexture.index >= 0) {
            paint.image = Image(pbr.baseColorTexture.index);
            paint.texCoord = pbr.baseColorTexture.texCoord;
            if (auto it = pbr.baseColorTexture.extensions.find(TEXTURE_TRANSFORM);
                it != pbr.baseColorTexture.extensions.end() && it->second.IsObject()) {
                paint.uvTransform = TextureTransform(it->second);
                // The extension may name another set of texture coordinates. It is read after the
                // texture's own number has been stored, as that is the fallback.
                paint.texCoord = static_cast<int>(ExtensionNumber(it->second, "texCoord", 0, paint.texCoord));
            }
        }
        return paint;
    }

    // The model's image for glTF texture `texture`, decoded once.
    int32_t Image(int texture) {
        // The caller has ruled out a negative number, so the upper end is all that is left to
        // test.
        if (static_cast<size_t>(texture) >= m_Gltf.textures.size())
            throw ModelError("it refers to texture " + std::to_string(texture) + ", which does not exist");
        const int source = m_Gltf.textures[static_cast<size_t>(texture)].source;
        if (source < 0 || static_cast<size_t>(source) >= m_Gltf.images.size())
            throw ModelError("texture " + std::to_string(texture) + " has no image");
        // Keyed by image, not by texture, so two textures that share an image share its entry in
        // the model.
        if (auto it = m_Images.find(source); it != m_Images.end())
            return it->second;
        const tinygltf::Image& image = m_Gltf.images[static_cast<size_t>(source)];
        ModelImage decoded(image.width, image.height, image.component, image.bits, image.image);
        if (decoded.Empty()) {
            const std::string name = !image.uri.empty()    ? image.uri
                                     : !image.name.empty() ? image.name
                                                           : "image " + std::to_string(source);
            auto failure = m_Failures.find(source);
            // File failures are stored under the decoded uri, so the uri has to be decoded again
            // to find one. The reasons are then tried from the most exact to the most general: the
            // decoder's, the file's, no pixels at all, and last a pixel format that was not
            // accepted.
            const std::optional<std::string> file = DecodedUri(image.uri);
            auto fileFailure = file ? m_FileFailures.find(*file) : m_FileFailures.end();
            const std::string reason = failure != m_Failures.end()           ? failure->second
                                       : fileFailure != m_FileFailures.end() ? fileFailure->second
                                       : image.image.empty()
                                           ? "its file is missing or empty"
                                           : "its pixel format is not 8 or 16 bits a channel";
            throw ModelError("texture \"" + name + "\" does not load: " + reason);
        }
        m_Model.images.push_back(std::move(decoded));
        // The number is the position just filled, 0 for the first image; vertices carry it as
        // their image.
        const auto number = static_cast<int32_t>(m_Model.images.size() - 1);
        m_Images.emplace(source, number);
        return number;
    }

    void AddPrimitive(const tinygltf::Primitive& primitive, const glm::dmat4& world) {
        auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end())
            return; // nothing to place
        // What is left of the vertex limit. Both ways of reading positions below stay within it,
        // so the total does not pass the limit and this subtraction does not wrap for the next
        // primitive.
        const size_t room = ModelData::MAX_FILE_VERTICES - m_Model.VertexCount();
        std::optional<GltfCompression::DracoMesh> draco;
        if (primitive.extensions.contains(GltfCompression::DRACO)) {
            draco = GltfCompression::UnpackDraco(m_Gltf, primitive);
            if (draco->vertices > room)
                throw ModelError(fmt::format("it has more than {} vertices", ModelData::MAX_FILE_VERTICES));
        }
        const GltfCompression::DracoMesh* packed = draco ? &*draco : nullptr;
        // Positions are scaled only if their accessor says so, unlike texture coordinates and
        // colours. Plain integer positions keep their size and rely on the node's transform. Their
        // number sets the count that the other attributes must match.
        const std::vector<glm::dvec4> positions =
            draco ? Attribute(primitive, "POSITION", draco->vertices, glm::dvec4(0), false, packed)
                  : ReadAccessor(position->second, AccessorAt(position->second).normalized, room);
        const std::vector<uint32_t> triangles =
            draco ? DracoTriangles(*draco) : Triangles(primitive, positions.size());
        // Points, lines and lists too short for a triangle end here, before the material is looked
        // at, so they add no vertices and their textures need not load.
        if (triangles.empty())
            return;
        // Needed besides the limit on indices in Triangles: a strip or fan makes nearly one
        // triangle for each index, and this limit is shared by all primitives placed so far.
        if (triangles.size() / 3 > ModelData::MAX_FILE_TRIANGLES - m_Model.TriangleCount())
            throw ModelError(fmt::format("it has more than {} triangles", ModelData::MAX_FILE_TRIANGLES));
        const Paint paint = MaterialPaint(primitive.material);
        const auto uvs = Attribute(primitive, "TEXCOORD_" + std::to_string(paint.texCoord), positions.size(),
                                   glm::dvec4(0), true, packed);
        const auto colours = Attribute(primitive, "COLOR_0", positions.size(), glm::dvec4(1), true, packed);
        // Taken before the vertices are added: with 24 already in the model, this primitive's
        // triangle 0, 1, 2 becomes 24, 25, 26.
        const auto base = static_cast<uint32_t>(m_Model.VertexCount());
        for (size_t i = 0; i < positions.size(); ++i) {
            // The fourth number is set to 1 so that the translation in `world` takes effect.
            const glm::dvec3 placed(world * glm::dvec4(glm::dvec3(positions[i]), 1));
            // Written as a negated "within the limit", so NaN fails it too. Plain accessor
            // positions have had no finite check before this point.
            for (int axis = 0; axis < 3; ++axis)
                if (!(std::fabs(placed[axis]) <= ModelData::MAX_COORDINATE))
                    throw ModelError(
                        fmt::format("accessor {} places a vertex at {:g} on the {} axis; at most {:g} from "
                                    "the origin is allowed (and a finite number)",
                                    position->second, placed[axis], "xyz"[axis], ModelData::MAX_COORDINATE));
            // The third coordinate 1 lets the texture offset take effect. Colours multiply: a
            // factor of 0.5 and a vertex colour of 0.5 give 0.25. The alpha of the vertex colour
            // is dropped.
            m_Model.AddVertex(glm::vec3(placed),
                              glm::vec2(paint.uvTransform * glm::dvec3(uvs[i].x, uvs[i].y, 1)),
                              paint.colour * glm::vec3(colours[i]), paint.image);
        }
        // A mirroring transform turns the triangles inside out: wind them the other way.
        const bool mirrored = glm::determinant(glm::dmat3(world)) < 0;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            m_Model.indices.push_back(base + triangles[t]);
            // With a scale of (-1, 1, 1) the determinant is -1, and the triangle 0, 1, 2 is stored
            // as 0, 2, 1.
            m_Model.indices.push_back(base + triangles[mirrored ? t + 2 : t + 1]);
            m_Model.indices.push_back(base + triangles[mirrored ? t + 1 : t + 2]);
        }
    }

    const tinygltf::Model& m_Gltf;
    const Failures& m_Failures;
    const FileFailures& m_FileFailures;
    // Counts over all roots, not for one call of Place, so the cap holds for the whole scene.
    size_t m_Visits = 0;
    // glTF image number to its position in m_Model.images, with entries only for images that a
    // placed primitive's material used.
    std::map<int, int32_t> m_Images;
    mutable std::map<size_t, std::vector<unsigned char>> m_Unpacked; // meshopt views by number
    ModelData m_Model;
};

} // namespace

// Everything is read into memory and checked before tinygltf parses it. tinygltf then loads
// through the callbacks, and SceneReader turns its result into the model. `binary` comes from the
// caller and decides whether the JSON is taken from a .glb chunk or is the whole text. File errors
// are turned into ModelError, the one type the checks here throw.
ModelData GltfReader::Read(const std::filesystem::path& file, bool binary) {
    // Uris are relative to the file that names them, so its own folder is the one they are
    // confined to.
    const LevelFolder folder(file.parent_path());
    std::string bytes;
    try {
        bytes = Engine::WholeFile::Read(file, LevelFolder::MAX_FILE_BYTES);
        if (!binary)
            bytes = ModelText::AsUtf8(std::move(bytes));
    } catch (const Engine::FileError& e) {
        throw ModelError(e.what());
    }
    // A packed file is mended for the glTF reader first, in memory.
    if (bytes.find(GltfCompression::MESHOPT) != std::string::npos ||
        bytes.find(GltfCompression::DRACO) != std::string::npos) {
        // Finding the name somewhere in the bytes is just a cheap first test; ForTheGltfReader
        // decides from the JSON. GlbJson's view is copied into a string, so replacing `bytes`
        // afterwards leaves nothing pointing at the old text.
        if (auto json = GltfCompression::ForTheGltfReader(
                std::string(binary ? GlbJson(bytes) : std::string_view(bytes))))
            bytes = binary ? WithJsonChunk(bytes, *json) : *json;
    }
    tinygltf::TinyGLTF loader;
    ImageDecoding decoding;
    loader.SetImageLoader(&LoadImage, &decoding);
    // Built after the mending, so the references checked are those in the very text tinygltf is
    // about to read.
    FolderFiles files{
        folder, CheckReferences(binary ? GlbJson(bytes) : std::string_view(bytes), folder), {}, {}};
    // tinygltf keeps the bare pointers to `files` and `decoding`, so both have to live until the
    // load below is done.
    loader.SetFsCallbacks({&FolderFiles::Exists, &FolderFiles::AsGiven, &FolderFiles::ReadFile,
                           &FolderFiles::WriteFile, &files});
    tinygltf::Model gltf;
    std::string error, warning;
    const std::string base = folder.Path().string();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned int>(bytes.size());
    const bool read = binary ? loader.LoadBinaryFromMemory(&gltf, &error, &warning, data, size, base)
                             : loader.LoadASCIIFromString(&gltf, &error, &warning, bytes.data(), size, base);
    // Asked before the load's own result, because it names the buffer and the reason, where
    // tinygltf's message is less exact.
    if (!files.failure.empty())
        throw ModelError(files.failure);
    if (!read)
        throw ModelError(std::string("is not a readable glTF ") + (binary ? "binary" : "file") + ": " +
                         FirstLine(error));
    CheckRequiredExtensions(gltf);
    return SceneReader(gltf, decoding.failures, files.imageFailures).Read();
}

} // namespace App
