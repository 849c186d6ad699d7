// glTF as exporters write it: meshopt- and Draco-packed meshes read as the plain file they were packed from,
// a texture transform on the base colour texture, unlit materials as their plain colours, and a required
// extension the game does not read refused by name.
#include "Levels/GltfCompression.h"
#include "Levels/ModelImporter.h"
#include "Support/ModelFixtures.h"
#include "Support/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <draco/compression/encode.h>
#include <draco/mesh/triangle_soup_mesh_builder.h>
#include <fstream>
#include <gtest/gtest.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

namespace {

using App::ModelData;
using App::ModelImporter;
using nlohmann::json;

// A bumpy sphere of latitude rings: every vertex its own position, so a reader that mixes them up shows.
struct Sphere {
    std::vector<float> positions; // three a vertex
    std::vector<uint32_t> triangles;

    // Builds 13 rings of 16 vertices, 208 in all, then two triangles for each of the 12 x 16
    // cells: 384 triangles, 1152 indices.
    Sphere() {
        constexpr int RINGS = 12, SEGMENTS = 16;
        for (int r = 0; r <= RINGS; ++r)
            for (int s = 0; s < SEGMENTS; ++s) {
                // Runs from 0 to pi with both ends included, hence r <= RINGS. The angle b stops
                // one step short of a full turn, as the triangles wrap round to segment 0.
                const float a = 3.14159265f * static_cast<float>(r) / RINGS;
                const float b = 6.2831853f * static_cast<float>(s) / SEGMENTS;
                // The remainder is 0 to 4, so the radius runs from 1.0 to 1.4. Ring 1, segment 2
                // gives 13 % 5 = 3 and a radius of 1.3.
                const float radius = 1.0f + 0.1f * static_cast<float>((r * 7 + s * 3) % 5);
                positions.insert(positions.end(),
                                 {radius * std::sin(a) * std::cos(b), radius * std::cos(a) + 2,
                                  radius * std::sin(a) * std::sin(b)});
            }
        // Stops at the last ring but one, since each cell reaches down to the ring below it.
        for (uint32_t r = 0; r < RINGS; ++r)
            for (uint32_t s = 0; s < SEGMENTS; ++s) {
                // The remainder closes the ring: for r = 1, s = 15, a is 31 and b is 16, giving
                // triangles 31 47 16 and 16 47 32. Without it, b would be 32, a vertex of the next
                // ring.
                const uint32_t a = r * SEGMENTS + s, b = r * SEGMENTS + (s + 1) % SEGMENTS;
                triangles.insert(triangles.end(), {a, a + SEGMENTS, b, b, a + SEGMENTS, b + SEGMENTS});
            }
    }
    size_t Vertices() const { return positions.size() / 3; }
    glm::vec3 At(size_t i) const { return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; }
};

// A glTF binary of `document` over the bytes `bin`.
std::filesystem::path WriteGlb(const std::filesystem::path& file, json document, std::vector<uint8_t> bin) {
    // GLB chunks must be a multiple of four bytes long, so 5 bytes grow to 8. The binary chunk is
    // padded with zeros and the JSON below with spaces, which a parser skips. Both parameters are
    // copies, so the caller's document and bytes stay as they were and can be written again.
    bin.resize((bin.size() + 3) / 4 * 4, 0);
    document["asset"] = {{"version", "2.0"}};
    if (!document.contains("buffers"))
        document["buffers"] = json::array();
    // The binary chunk has to be buffer 0, the one with no URI. Inserting it at the front moves
    // the caller's own buffers up by one, so a document passed with one buffer must refer to it as
    // buffer 1.
    document["buffers"].insert(document["buffers"].begin(), json{{"byteLength", bin.size()}});
    // Turned to text only now, after the last change to the document, because the lengths written
    // below are taken from this text.
    std::string text = document.dump();
    text.resize((text.size() + 3) / 4 * 4, ' ');
    std::ofstream out(file, std::ios::binary);
    // Writes the four bytes in the order the machine holds them. GLB numbers are little-endian, so
    // this relies on a little-endian machine.
    auto word = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    word(0x46546C67);
    word(2);
    // The whole file's length: three words of header (12 bytes), then two words (8 bytes) before
    // each chunk, and the padded chunks. With 100 bytes of JSON and 8 of data it is 12 + 8 + 100 +
    // 8 + 8 = 136.
    word(static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
    word(static_cast<uint32_t>(text.size()));
    word(0x4E4F534A);
    out << text;
    word(static_cast<uint32_t>(bin.size()));
    word(0x004E4942);
    out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    // The stream is closed as the function returns, before the caller gets to use the path, so the
    // result can go straight to the importer.
    return file;
}

// Wraps one primitive as mesh 0, on node 0, in scene 0. The caller adds the accessors and buffer
// views the primitive's numbers refer to. The extension is listed as used as well as required,
// since glTF wants every required extension among the used ones.
json Scene(json primitive, const char* extension) {
    return {{"meshes", {{{"primitives", {primitive}}}}},
            {"nodes", {{{"mesh", 0}}}},
            {"scenes", {{{"nodes", {0}}}}},
            {"extensionsUsed", {extension}},
            {"extensionsRequired", {extension}}};
}

// Each triangle starting at its lowest vertex number: packers may turn a triangle's corners round.
std::vector<uint32_t> Canonical(std::vector<uint32_t> triangles) {
    // Comparing t + 2 with the size, rather than subtracting from the size, keeps an empty list
    // from wrapping round.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        auto first = triangles.begin() + static_cast<std::ptrdiff_t>(t);
        // Turning the corners round keeps the winding: 5 2 9 becomes 2 9 5, while the mirrored 2 5
        // 9 stays different, so a flipped triangle is still caught. The order of the triangles is
        // left alone and has to match too.
        std::rotate(first, std::min_element(first, first + 3), first + 3);
    }
    return triangles;
}

// Compares vertex by vertex in order, so it suits packing that keeps the vertex order, as
// meshopt's does. The count is asserted first to keep the loop inside read.positions. A failed
// ASSERT leaves this helper only, not the test that called it.
void ExpectSameMesh(const ModelData& read, const Sphere& sphere, float tolerance) {
    ASSERT_EQ(read.VertexCount(), sphere.Vertices());
    ASSERT_EQ(Canonical(read.indices), Canonical(sphere.triangles));
    for (size_t i = 0; i < sphere.Vertices(); ++i)
        ASSERT_LT(glm::distance(read.positions[i], sphere.At(i)), tolerance) << "vertex " << i;
}

TEST(GltfExtensionsTest, AMeshoptPackedFileReadsAsThePlainOneWithItsFallbackBufferEmpty) {
    Testing::TempDir dir;
    const Sphere sphere;
    // The buffer starts at the encoder's upper bound and is then cut to the length it returns.
    // That exact length matters, as it becomes the view's byteLength. 12 is the stride of one
    // vertex, three floats of four bytes.
    std::vector<uint8_t> vertices(meshopt_encodeVertexBufferBound(sphere.Vertices(), 12));
    vertices.resize(meshopt_encodeVertexBuffer(vertices.data(), vertices.size(), sphere.positions.data(),
                                               sphere.Vertices(), 12));
    std::vector<uint8_t> indices(meshopt_encodeIndexBufferBound(sphere.triangles.size(), sphere.Vertices()));
    indices.resize(meshopt_encodeIndexBuffer(indices.data(), indices.size(), sphere.triangles.data(),
                                             sphere.triangles.size()));
    std::vector<uint8_t> bin = vertices;
    bin.resize((bin.size() + 3) / 4 * 4, 0);
    // Taken after padding, so the index stream starts on a multiple of four. The views still state
    // the unpadded length of each stream.
    const size_t indicesAt = bin.size();
    bin.insert(bin.end(), indices.begin(), indices.end());
    // Sizes of the data once unpacked: 208 x 12 = 2496 bytes of positions and 1152 x 4 = 4608 of
    // indices. They lay out the fallback buffer, not the bytes in the file.
    const size_t plainVertices = sphere.positions.size() * 4, plainIndices = sphere.triangles.size() * 4;
    // The extension has its own buffer, offset and length, which locate the packed bytes in the
    // binary chunk. Stride and count give the unpacked size.
    auto packed = [](size_t at, size_t length, size_t stride, size_t count, const char* mode) {
        return json{{App::GltfCompression::MESHOPT,
                     {{"buffer", 0},
                      {"byteOffset", at},
                      {"byteLength", length},
                      {"byteStride", stride},
                      {"count", count},
                      {"mode", mode}}}};
    };
    json document = Scene({{"attributes", {{"POSITION", 0}}}, {"indices", 1}}, App::GltfCompression::MESHOPT);
    // The fallback buffer, second after the binary chunk's, holds nothing.
    document["buffers"] = {{{"byteLength", plainVertices + plainIndices},
                            {"extensions", {{App::GltfCompression::MESHOPT, {{"fallback", true}}}}}}};
    // Each view describes two places: its own fields count in unpacked bytes of the empty buffer
    // 1, and the extension's fields in packed bytes of buffer 0. A reader that ignored the
    // extension would find no data.
    document["bufferViews"] = {
        {{"buffer", 1},
         {"byteLength", plainVertices},
         {"byteStride", 12},
         {"extensions", packed(0, vertices.size(), 12, sphere.Vertices(), "ATTRIBUTES")}},
        {{"buffer", 1},
         {"byteOffset", plainVertices},
         {"byteLength", plainIndices},
         {"extensions", packed(indicesAt, indices.size(), 4, sphere.triangles.size(), "TRIANGLES")}}};
    document["accessors"] = {
        {{"bufferView", 0}, {"componentType", 5126}, {"count", sphere.Vertices()}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", 5125}, {"count", sphere.triangles.size()}, {"type", "SCALAR"}}};
    const ModelData read = ModelImporter::Read(WriteGlb(dir.Path() / "sphere.glb", document, bin));
    // The tolerance can be this small because meshopt's vertex coding loses nothing and the views
    // name no filter.
    ExpectSameMesh(read, sphere, 1e-6f);

    // Packed data cut short is refused with the view's number, not read as zeros.
    document["bufferViews"][0]["extensions"][App::GltfCompression::MESHOPT]["byteLength"] =
        vertices.size() / 2;
    // The packed bytes are all still in the file; only the stated length is halved while the count
    // stays at 208 vertices. The view is therefore in range, and the error has to come from
    // unpacking.
    WriteGlb(dir.Path() / "cut.glb", document, bin);
    try {
        ModelImporter::Read(dir.Path() / "cut.glb");
        // Reached only when the cut file was read without an error.
        ADD_FAILURE() << "accepted";
    } catch (const App::ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("buffer view 0's EXT_meshopt_compression data does not unpack"),
                  std::string::npos)
            << e.what();
    }
}

TEST(GltfExtensionsTest, ADracoPackedFileReadsAsThePlainOneWithinItsQuantisation) {
    Testing::TempDir dir;
    const Sphere sphere;
    draco::TriangleSoupMeshBuilder builder;
    builder.Start(static_cast<int>(sphere.triangles.size() / 3));
    const int position = builder.AddAttribute(draco::GeometryAttribute::POSITION, 3, draco::DT_FLOAT32);
    // The builder takes loose triangles, so shared vertices are handed over once for each corner,
    // 1152 corners in all.
    for (size_t t = 0; t < sphere.triangles.size(); t += 3) {
        const glm::vec3 a = sphere.At(sphere.triangles[t]), b = sphere.At(sphere.triangles[t + 1]),
                        c = sphere.At(sphere.triangles[t + 2]);
        // Each pointer is to the first of three floats lying together in a glm::vec3. The vectors
        // are locals that live until the call returns.
        builder.SetAttributeValuesForFace(position, draco::FaceIndex(static_cast<uint32_t>(t / 3)), &a.x,
                                          &b.x, &c.x);
    }
    std::unique_ptr<draco::Mesh> mesh = builder.Finalize();
    // Finalize gives null when it fails, and the mesh is dereferenced from here on.
    ASSERT_NE(mesh, nullptr);
    draco::Encoder encoder;
    // Positions are snapped to a grid of 2^14 steps, which makes this packing lossy. The tolerance
    // below is worked out from the same 14, so the two change together.
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    draco::EncoderBuffer encoded;
    ASSERT_TRUE(encoder.EncodeMeshToBuffer(*mesh, &encoded).ok());
    const std::vector<uint8_t> bin(encoded.data(), encoded.data() + encoded.size());
    // The glTF extension refers to a Draco attribute by its unique id, which need not be its index
    // in the mesh.
    const auto id =
        mesh->attribute(mesh->GetNamedAttributeId(draco::GeometryAttribute::POSITION))->unique_id();
    json document =
        Scene({{"attributes", {{"POSITION", 0}}},
               {"indices", 1},
               {"extensions",
                {{App::GltfCompression::DRACO, {{"bufferView", 0}, {"attributes", {{"POSITION", id}}}}}}}},
              App::GltfCompression::DRACO);
    // States the true encoded length; WriteGlb pads only its own copy of the bytes.
    document["bufferViews"] = {{{"buffer", 0}, {"byteLength", bin.size()}}};
    // The accessors have no buffer view, because their values come from the Draco data. The counts
    // are those of the mesh that was encoded, since the builder makes its own points from the
    // corners.
    document["accessors"] = {{{"componentType", 5126}, {"count", mesh->num_points()}, {"type", "VEC3"}},
                             {{"componentType", 5125}, {"count", mesh->num_faces() * 3}, {"type", "SCALAR"}}};
    const ModelData read = ModelImporter::Read(WriteGlb(dir.Path() / "sphere.glb", document, bin));
    // Draco orders and shares the corners its own way: the same triangles, each corner where it was.
    ASSERT_EQ(read.TriangleCount(), sphere.triangles.size() / 3);
    // Every corner of every triangle near the one it was packed from, within the 14-bit quantisation.
    const float quantum = 2.6f / (1 << 14);
    // Distance to the closest of the points. An empty list leaves 1e30, which fails the
    // comparisons below.
    auto nearest = [](const std::vector<glm::vec3>& points, glm::vec3 p) {
        float best = 1e30f;
        for (const glm::vec3& q : points)
            best = std::min(best, glm::distance(p, q));
        return best;
    };
    std::vector<glm::vec3> source;
    for (size_t i = 0; i < sphere.Vertices(); ++i)
        source.push_back(sphere.At(i));
    // The search runs both ways. This pass catches a corner that lies away from every source
    // vertex, and the next one a source vertex that was lost; corners all falling on one vertex
    // would pass this one alone.
    for (uint32_t v : read.indices)
        ASSERT_LT(nearest(source, read.positions[v]), 2 * quantum);
    for (const glm::vec3& p : source)
        ASSERT_LT(nearest(read.positions, p), 2 * quantum);
}

// One triangle whose corners all sit at (0.25, 0.25) of a textured material with `transform`.
std::filesystem::path WriteTransformedTriangle(const std::filesystem::path& folder, const json& transform,
                                               const std::vector<std::string>& required) {
    Testing::WritePng(folder / "paint.png", 2, 2, {200, 100, 50});
    Testing::GltfFixture gltf;
    const int material = gltf.Material(glm::vec4(1), gltf.Texture("paint.png"));
    // The transform belongs to the material's reference to the texture, not to the texture itself.
    // The entry exists only after Material has been called, so the JSON is edited afterwards.
    gltf.Json()["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["extensions"] = {
        {"KHR_texture_transform", transform}};
    gltf.Json()["materials"][0]["extensions"] = {{"KHR_materials_unlit", json::object()}};
    // With the same coordinates on all three corners, one expected pair serves every vertex.
    gltf.Mesh({{"POSITION", gltf.Floats({0, 1, 0, 1, 1, 0, 0, 2, 0}, 3)},
               {"TEXCOORD_0", gltf.Floats({0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 2)}},
              -1, material);
    gltf.Node({{"mesh", 0}});
    gltf.Json()["extensionsRequired"] = required;
    return gltf.Write(folder, "triangle");
}

TEST(GltfExtensionsTest, TheBaseColourTexturesTransformMovesItsCoordinatesAndUnlitIsItsPlainColour) {
    Testing::TempDir dir;
    struct Case {
        const char* name;
        json transform;
        glm::vec2 uv;
    };
    // The order is scale, rotation, offset. In the last case (0.25, 0.25) is scaled to (0.5, 0.5),
    // turned by half a circle to (-0.5, -0.5) and moved to (0.5, -0.5). Offsetting first would
    // give (-2.5, -0.5).
    for (const Case& c : {Case{"offset", {{"offset", {0.5, 0}}}, {0.75f, 0.25f}},
                          Case{"scale", {{"scale", {2, 3}}}, {0.5f, 0.75f}},
                          Case{"rotation", {{"rotation", 1.5707963267948966}}, {0.25f, -0.25f}},
                          Case{"all three",
                               {{"offset", {1, 0}}, {"rotation", 3.141592653589793}, {"scale", {2, 2}}},
                               {0.5f, -0.5f}}}) {
        SCOPED_TRACE(c.name);
        const ModelData read = ModelImporter::Read(WriteTransformedTriangle(
            dir.Path(), c.transform, {"KHR_texture_transform", "KHR_materials_unlit"}));
        ASSERT_EQ(read.VertexCount(), 3u);
        for (const glm::vec2 uv : read.uvs) {
            EXPECT_NEAR(uv.x, c.uv.x, 1e-5f);
            EXPECT_NEAR(uv.y, c.uv.y, 1e-5f);
        }
        // The colour is the material's white factor; the texture's 200, 100, 50 is not mixed into
        // it.
        EXPECT_EQ(read.colours[0], glm::vec3(1));
    }
}

TEST(GltfExtensionsTest, ARequiredExtensionTheGameDoesNotReadIsRefusedByName) {
    Testing::TempDir dir;
    try {
        // The empty transform changes nothing, and only the variants extension is listed as
        // required, so it is the one the message must name.
        ModelImporter::Read(WriteTransformedTriangle(dir.Path(), json::object(), {"KHR_materials_variants"}));
        ADD_FAILURE() << "accepted";
    } catch (const App::ModelError& e) {
        EXPECT_NE(std::string(e.what()).find("triangle.gltf: requires the glTF extension "
                                             "KHR_materials_variants, which this game does not read"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
