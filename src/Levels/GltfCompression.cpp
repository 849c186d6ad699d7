// Unpacking meshopt buffer views and Draco primitives.
#include "Levels/GltfCompression.h"

#include "Levels/ModelData.h"

#include <draco/compression/decode.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

namespace App::GltfCompression {

namespace {
// More unpacked bytes than this for one view is not a level's model.
constexpr size_t MAX_UNPACKED_BYTES = 256u << 20;

// The bytes `length` from `offset` of buffer `buffer`, checked.
const unsigned char* BufferBytes(const tinygltf::Model& gltf, int buffer, size_t offset, size_t length,
                                 const std::string& what) {
    // The pointer returned leads into the model's own buffer, so it holds only while the model
    // lives and that buffer is unchanged.
    if (buffer < 0 || static_cast<size_t>(buffer) >= gltf.buffers.size())
        throw ModelError(what + " refers to a buffer that does not exist");
    const std::vector<unsigned char>& data = gltf.buffers[static_cast<size_t>(buffer)].data;
    // Subtracts instead of adding offset and length, whose sum could wrap round. The first test
    // keeps the subtraction from going below zero: in 100 bytes, offset 90 allows a length of up
    // to 10.
    if (offset > data.size() || length > data.size() - offset)
        throw ModelError(what + " reaches past the end of its buffer");
    return data.data() + offset;
}

size_t Number(const tinygltf::Value& object, const char* key, size_t otherwise) {
    // An absent field takes the default, while one that is present but negative or not a number is
    // an error. A fraction is cut off.
    if (!object.Has(key))
        return otherwise;
    const tinygltf::Value& value = object.Get(key);
    if (!value.IsNumber() || value.GetNumberAsDouble() < 0)
        throw ModelError(std::string("its ") + MESHOPT + " field '" + key + "' is not a count");
    return static_cast<size_t>(value.GetNumberAsDouble());
}

std::string Text(const tinygltf::Value& object, const char* key) {
    // A missing field and one that is not a string both read as empty. UnpackMeshoptView() rejects
    // that as a mode but takes it as no filter.
    return object.Has(key) && object.Get(key).IsString() ? object.Get(key).Get<std::string>() : "";
}
} // namespace

namespace {
bool HasExtension(const nlohmann::json& object, const char* name) {
    // The order matters: on a const object, [] must not be used with a key that is absent, so each
    // level is tested before it is read.
    return object.is_object() && object.contains("extensions") && object["extensions"].is_object() &&
           object["extensions"].contains(name);
}
} // namespace

// Edits the JSON text before the glTF reader sees it, so that files with compressed data get
// through. Nothing returned means the caller's text needs no change; text that is not a JSON
// object ends that way too.
std::optional<std::string> ForTheGltfReader(const std::string& json) {
    // With exceptions off, text that does not parse gives a discarded value, which the next check
    // turns away.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    bool changed = false;
    if (document.contains("buffers") && document["buffers"].is_array())
        for (nlohmann::json& buffer : document["buffers"]) {
            // Only a buffer flagged as a fallback and without a uri is filled in; one that has its
            // own data keeps it.
            if (!HasExtension(buffer, MESHOPT) || !buffer["extensions"][MESHOPT].is_object() ||
                !buffer["extensions"][MESHOPT].value("fallback", false) || buffer.contains("uri"))
                continue;
            // One zero byte: the glTF reader decodes no empty data.
            buffer["byteLength"] = 1;
            // The data must be as long as the byteLength set above.
            buffer["uri"] = "data:application/octet-stream;base64,AA==";
            changed = true;
        }
    if (document.contains("meshes") && document["meshes"].is_array())
        for (nlohmann::json& mesh : document["meshes"])
            if (mesh.is_object() && mesh.contains("primitives") && mesh["primitives"].is_array())
                for (nlohmann::json& primitive : mesh["primitives"])
                    if (HasExtension(primitive, DRACO) && primitive.contains("indices")) {
                        // UnpackDraco() takes the triangles from the compressed data, so these
                        // indices are not needed. Primitives without the extension keep theirs.
                        primitive.erase("indices");
                        changed = true;
                    }
    if (!changed)
        return std::nullopt;
    return document.dump();
}

// Checks the view's extension fields, decodes into count * stride bytes and then undoes the
// filter. The view must carry the extension, as at() throws otherwise; `number` serves only the
// error messages.
std::vector<uint8_t> UnpackMeshoptView(const tinygltf::Model& gltf, const tinygltf::BufferView& view,
                                       size_t number) {
    const std::string what = "buffer view " + std::to_string(number);
    const tinygltf::Value& packed = view.extensions.at(MESHOPT);
    if (!packed.IsObject())
        throw ModelError(what + "'s " + MESHOPT + " is not an object");
    // A missing buffer number becomes -1, which BufferBytes() reports as a buffer that does not
    // exist.
    const int buffer =
        packed.Has("buffer") && packed.Get("buffer").IsNumber() ? packed.Get("buffer").GetNumberAsInt() : -1;
    const size_t offset = Number(packed, "byteOffset", 0), length = Number(packed, "byteLength", 0);
    const size_t stride = Number(packed, "byteStride", 0), count = Number(packed, "count", 0);
    const std::string mode = Text(packed, "mode"), filter = Text(packed, "filter");
    // Dividing the limit avoids an overflow in count * stride, and testing for stride 0 first
    // keeps the division valid. At stride 16 the limit allows 268435456 / 16 = 16777216 elements.
    if (stride == 0 || stride > 256 || count > MAX_UNPACKED_BYTES / stride)
        throw ModelError(what + " unpacks to more than a model's data");
    const unsigned char* source = BufferBytes(gltf, buffer, offset, length, what);
    std::vector<uint8_t> out(count * stride);
    int status = -1;
    // The decoders expect these element sizes as preconditions and do not report others as errors,
    // so the file's stride is tested before each call.
    if (mode == "ATTRIBUTES" && stride % 4 == 0)
        status = meshopt_decodeVertexBuffer(out.data(), count, stride, source, length);
    else if (mode == "TRIANGLES" && (stride == 2 || stride == 4))
        status = meshopt_decodeIndexBuffer(out.data(), count, stride, source, length);
    else if (mode == "INDICES" && (stride == 2 || stride == 4))
        status = meshopt_decodeIndexSequence(out.data(), count, stride, source, length);
    else
        throw ModelError(what + " is packed in a " + MESHOPT + " mode \"" + mode + "\" with stride " +
                         std::to_string(stride) + ", which does not exist");
    // The decoders return 0 on success.
    if (status != 0)
        throw ModelError(what + "'s " + MESHOPT + " data does not unpack");
    // The filters rewrite the unpacked bytes in place, so they can only follow a successful
    // decode. A known name with a stride its branch does not take, such as OCTAHEDRAL with 12,
    // falls through to the error at the end.
    if (filter == "OCTAHEDRAL" && (stride == 4 || stride == 8))
        meshopt_decodeFilterOct(out.data(), count, stride);
    else if (filter == "QUATERNION" && stride == 8)
        meshopt_decodeFilterQuat(out.data(), count, stride);
    else if (filter == "EXPONENTIAL")
        meshopt_decodeFilterExp(out.data(), count, stride);
    else if (!filter.empty() && filter != "NONE")
        throw ModelError(what + " has a " + MESHOPT + " filter \"" + filter + "\" with stride " +
                         std::to_string(stride) + ", which does not exist");
    return out;
}

// Decodes a primitive's Draco data into plain arrays. Each attribute gets one entry per point, so
// the numbers in `triangles` index all of them alike.
DracoMesh UnpackDraco(const tinygltf::Model& gltf, const tinygltf::Primitive& primitive) {
    const tinygltf::Value& packed = primitive.extensions.at(DRACO);
    if (!packed.IsObject() || !packed.Has("bufferView") || !packed.Get("bufferView").IsNumber() ||
        !packed.Has("attributes") || !packed.Get("attributes").IsObject())
        throw ModelError(std::string("a primitive's ") + DRACO + " has no buffer view or attributes");
    const int viewNumber = packed.Get("bufferView").GetNumberAsInt();
    if (viewNumber < 0 || static_cast<size_t>(viewNumber) >= gltf.bufferViews.size())
        throw ModelError(std::string("a primitive's ") + DRACO +
                         " refers to a buffer view that does not exist");
    const tinygltf::BufferView& view = gltf.bufferViews[static_cast<size_t>(viewNumber)];
    const std::string what = "buffer view " + std::to_string(viewNumber);
    const unsigned char* bytes = BufferBytes(gltf, view.buffer, view.byteOffset, view.byteLength, what);
    draco::DecoderBuffer buffer;
    // Init() makes no copy, so the model's buffer must stay in place until the decode is done.
    buffer.Init(reinterpret_cast<const char*>(bytes), view.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
    if (!decoded.ok())
        throw ModelError(what + "'s " + DRACO +
                         " data does not unpack: " + decoded.status().error_msg_string());
    // The result holds a mesh only when its status is ok, which is why that is checked first.
    const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
    DracoMesh out;
    out.vertices = mesh->num_points();
    const tinygltf::Value& attributes = packed.Get("attributes");
    // Here the names map to unique ids inside the Draco data, not to accessor numbers.
    for (const std::string& name : attributes.Keys()) {
        const tinygltf::Value& id = attributes.Get(name);
        // An id that is not a number ends as null, and so in the same error as an unknown one.
        const draco::PointAttribute* attribute =
            id.IsNumber() ? mesh->GetAttributeByUniqueId(static_cast<uint32_t>(id.GetNumberAsInt()))
                          : nullptr;
        if (attribute == nullptr)
            throw ModelError(what + "'s " + DRACO + " data has no attribute " + name);
        std::vector<glm::dvec4>& values = out.attributes[name];
        // The defaults fill what an attribute lacks: with three components the fourth stays 1.
        values.assign(out.vertices, glm::dvec4(0, 0, 0, 1));
        // `value` has room for four floats, so further components are left out.
        const int components = std::min<int>(attribute->num_components(), 4);
        for (uint32_t i = 0; i < out.vertices; ++i) {
            float value[4] = {0, 0, 0, 1};
            // Draco can store a value once for several points. mapped_index() finds the entry a
            // point uses; the point number alone could pick the wrong one.
            attribute->ConvertValue<float>(attribute->mapped_index(draco::PointIndex(i)),
                                           static_cast<int8_t>(components), value);
            values[i] = glm::dvec4(value[0], value[1], value[2], value[3]);
        }
    }
    out.triangles.reserve(mesh->num_faces() * 3);
    // A face holds point numbers, the same ones that index `values` above, so they need no
    // remapping.
    for (draco::FaceIndex f(0); f < mesh->num_faces(); ++f)
        for (int c = 0; c < 3; ++c)
            out.triangles.push_back(mesh->face(f)[c].value());
    return out;
}

} // namespace App::GltfCompression
