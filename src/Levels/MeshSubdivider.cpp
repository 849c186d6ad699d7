// Longest-edge subdivision: each pass splits the edges it chose and retriangulates every triangle by how
// many of its edges were split.
#include "Levels/MeshSubdivider.h"

#include <algorithm>
#include <unordered_map>

namespace App {

namespace {

struct Edge {
    uint32_t a, b; // a < b
    float lengthSquared;
};

uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// Every edge once, longest first (ties by vertex numbers, so the result does not depend on the sort).
std::vector<Edge> EdgesLongestFirst(const ModelData& model) {
    std::vector<uint64_t> keys;
    keys.reserve(model.indices.size());
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e)
            keys.push_back(Key(model.indices[t + e], model.indices[t + (e + 1) % 3]));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<Edge> edges;
    edges.reserve(keys.size());
    for (uint64_t key : keys) {
        const auto a = static_cast<uint32_t>(key >> 32), b = static_cast<uint32_t>(key);
        const glm::vec3 d = model.positions[a] - model.positions[b];
        edges.push_back({a, b, glm::dot(d, d)});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
        if (x.lengthSquared != y.lengthSquared)
            return x.lengthSquared > y.lengthSquared;
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    return edges;
}

uint32_t AddMidpoint(ModelData& model, uint32_t a, uint32_t b) {
    model.AddVertex((model.positions[a] + model.positions[b]) * 0.5f, (model.uvs[a] + model.uvs[b]) * 0.5f,
                    (model.colours[a] + model.colours[b]) * 0.5f, model.imageOf[a]);
    return static_cast<uint32_t>(model.VertexCount() - 1);
}

// The triangle (v0, v1, v2) with midpoints m[e] of its edges (v[e], v[e+1]) where split (NONE elsewhere).
void Retriangulate(const ModelData& model, const uint32_t v[3], const uint32_t m[3],
                   std::vector<uint32_t>& out) {
    constexpr uint32_t NONE = ~0u;
    const int splits = (m[0] != NONE) + (m[1] != NONE) + (m[2] != NONE);
    if (splits == 0) {
        out.insert(out.end(), {v[0], v[1], v[2]});
    } else if (splits == 3) {
        out.insert(out.end(), {v[0], m[0], m[2], m[0], v[1], m[1], m[2], m[1], v[2], m[0], m[1], m[2]});
    } else if (splits == 1) {
        const int e = m[0] != NONE ? 0 : m[1] != NONE ? 1 : 2; // the split edge runs from p0 to p1
        const uint32_t p0 = v[e], p1 = v[(e + 1) % 3], p2 = v[(e + 2) % 3];
        out.insert(out.end(), {p0, m[e], p2, m[e], p1, p2});
    } else {
        const int e = m[0] == NONE ? 1 : m[1] == NONE ? 2 : 0; // edges e and e+1 are split, e+2 is not
        const uint32_t p0 = v[e], p1 = v[(e + 1) % 3], p2 = v[(e + 2) % 3];
        const uint32_t a = m[e], b = m[(e + 1) % 3];
        out.insert(out.end(), {a, p1, b}); // the corner between the two split edges
        // The rest is the quad p0, a, b, p2: cut along its shorter diagonal.
        const auto length2 = [&](uint32_t x, uint32_t y) {
            const glm::vec3 d = model.positions[x] - model.positions[y];
            return glm::dot(d, d);
        };
        if (length2(p0, b) <= length2(a, p2))
            out.insert(out.end(), {p0, a, b, p0, b, p2});
        else
            out.insert(out.end(), {p0, a, p2, a, b, p2});
    }
}

// Splits the first `count` of `edges` and rebuilds the triangles over the new midpoints.
void SplitEdges(ModelData& model, const std::vector<Edge>& edges, size_t count) {
    std::unordered_map<uint64_t, uint32_t> midpoints;
    midpoints.reserve(count);
    for (size_t i = 0; i < count; ++i)
        midpoints.emplace(Key(edges[i].a, edges[i].b), AddMidpoint(model, edges[i].a, edges[i].b));
    std::vector<uint32_t> triangles;
    triangles.reserve(model.indices.size() + count * 6);
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        const uint32_t v[3] = {model.indices[t], model.indices[t + 1], model.indices[t + 2]};
        uint32_t m[3];
        for (int e = 0; e < 3; ++e) {
            auto it = midpoints.find(Key(v[e], v[(e + 1) % 3]));
            m[e] = it != midpoints.end() ? it->second : ~0u;
        }
        Retriangulate(model, v, m, triangles);
    }
    model.indices = std::move(triangles);
}

} // namespace

void MeshSubdivider::Subdivide(ModelData& model, size_t minVertices, float maxEdge) {
    const float maxSquared = maxEdge * maxEdge;
    for (;;) {
        const std::vector<Edge> edges = EdgesLongestFirst(model);
        // Every split adds one vertex: split as many of the longest edges as vertices are missing, and
        // every edge that is too long.
        const size_t missing = minVertices > model.VertexCount() ? minVertices - model.VertexCount() : 0;
        const auto tooLong =
            static_cast<size_t>(std::find_if(edges.begin(), edges.end(),
                                             [&](const Edge& e) { return e.lengthSquared <= maxSquared; }) -
                                edges.begin());
        const size_t count = std::min(edges.size(), std::max(missing, tooLong));
        if (count == 0 || edges[count - 1].lengthSquared <= 0.0f)
            return; // done, or only points left to split
        SplitEdges(model, edges, count);
    }
}

} // namespace App
