// Exporting the built-in shapes as glTF binaries and importing them again.
#include "Levels/GltfWriter.h"
#include "Levels/LevelShapes.h"
#include "Levels/ModelImporter.h"
#include "Support/TestWorld.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

// The shape as the importer should weld it: exact copies of a vertex (same position, same colour) become
// one, in the order of their first copies.
App::MeshData WithoutCopies(const App::MeshData& shape) {
    using Key = std::array<uint32_t, 6>;
    // Keys are the raw bits of three position and three colour floats, so only exact copies match;
    // 0.0 and -0.0 count as different.
    std::map<Key, uint32_t> seen;
    App::MeshData distinct;
    std::vector<uint32_t> number(shape.VertexCount());
    for (size_t i = 0; i < shape.VertexCount(); ++i) {
        Key key;
        // Copying 12 bytes relies on a glm::vec3 being three floats with no gap.
        std::memcpy(key.data(), &shape.positions[i], 12);
        std::memcpy(key.data() + 3, &shape.albedo[i], 12);
        // When the key is already there, emplace changes nothing and points to the first copy's
        // number. Vertices P, Q, P are numbered 0, 1, 0.
        auto [it, added] = seen.emplace(key, static_cast<uint32_t>(distinct.positions.size()));
        if (added) {
            distinct.positions.push_back(shape.positions[i]);
            distinct.albedo.push_back(shape.albedo[i]);
        }
        number[i] = it->second;
    }
    for (size_t t = 0; t < shape.indices.size(); t += 3) {
        const uint32_t a = number[shape.indices[t]], b = number[shape.indices[t + 1]],
                       c = number[shape.indices[t + 2]];
        // Merging can leave a triangle with two equal corners, which is dropped: with the numbers
        // 0, 1, 0, triangle 0 1 2 becomes 0 1 0. The others keep their order, as the test compares
        // index lists exactly.
        if (a != b && b != c && c != a)
            distinct.indices.insert(distinct.indices.end(), {a, b, c});
    }
    return distinct;
}

TEST(GltfWriterTest, EveryBuiltInShapeComesBackWithTheSamePositionsAndColours) {
    Testing::TempDir dir;
    for (const std::string& name : App::LevelShapes::Names()) {
        SCOPED_TRACE(name);
        const float size = 4.5f;
        const App::MeshData built = *App::LevelShapes::Build(name, size);
        const auto file = dir.Path() / (name + ".glb");
        ASSERT_EQ(App::GltfWriter::WriteBinary(built, name, file), "");
        const App::MeshData shape = WithoutCopies(built);
        // Prepare gets the size the shape was built with, so positions can be compared without
        // scaling.
        const App::MeshData back = App::ModelImporter::Prepare(App::ModelImporter::Read(file), size);
        // Asserted before the loop, which reads both meshes with one index.
        ASSERT_EQ(back.VertexCount(), shape.VertexCount());
        EXPECT_EQ(back.indices, shape.indices);
        float position = 0, colour = 0;
        for (size_t i = 0; i < shape.VertexCount(); ++i) {
            position = std::max(position, glm::distance(back.positions[i], shape.positions[i]));
            colour = std::max(colour, glm::distance(back.albedo[i], shape.albedo[i]));
        }
        EXPECT_LT(position, 1e-5f);
        EXPECT_LT(colour, 1e-5f);
    }
    // The folder "no" was never made: the writer hands back the system's error text, where success
    // is an empty string.
    EXPECT_EQ(App::GltfWriter::WriteBinary(*App::LevelShapes::Build("duck", 1), "duck",
                                           dir.Path() / "no" / "x.glb"),
              "No such file or directory");
}

} // namespace
