// The render system: each frame draws the sky (or background), every active mesh renderer and then every
// particle effect with the main camera. Added to a runtime with Runtime::AddSystem (before any UI system,
// which draws on top). In headless runtimes the same objects exist and no GPU work is done.
#pragma once

#include "Engine/Core/RuntimeSystem.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Camera;
class MeshRenderer;
class Shader;

struct LightSettings {
    glm::vec3 direction{0.35f, -0.8f, 0.5f}; // the way the light travels (normalised when used)
    glm::vec3 color{0.75f, 0.75f, 0.72f};
    glm::vec3 ambient{0.4f, 0.42f, 0.45f};
};

struct RenderStats {
    int frames = 0;           // frames drawn on the GPU
    int meshesDrawn = 0;      // in the last frame
    int particlesDrawn = 0;   // in the last frame
    size_t bytesUploaded = 0; // mesh data sent in the last frame
};

class Renderer : public IRuntimeSystem {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;


    void Render(Runtime& runtime) override;

    LightSettings& Lighting() { return m_Light; }
    // A developer view: grime materials show the raw vertex colours instead of dirt and clean albedo.
    bool ShowRawColors() const { return m_ShowRawColors; }
    void SetShowRawColors(bool show) { m_ShowRawColors = show; }
    const RenderStats& Stats() const { return m_Stats; }

private:
    void DrawSky(const Camera& camera);
    void DrawMeshes(Runtime& runtime, const Camera& camera);
    void DrawMesh(Shader& shader, MeshRenderer& renderer);
    void DrawParticles(Runtime& runtime, const Camera& camera);
    void ReleaseGpu();

    LightSettings m_Light;
    bool m_ShowRawColors = false;
    RenderStats m_Stats;
    uint64_t m_Generation = 0;
    std::unique_ptr<Shader> m_MeshShader;
    std::unique_ptr<Shader> m_SkyShader;
    std::unique_ptr<Shader> m_ParticleShader;
    unsigned m_EmptyVao = 0;
    unsigned m_ParticleVao = 0;
    unsigned m_ParticleVertices = 0;
    unsigned m_ParticleIndices = 0;
    size_t m_ParticleIndexCapacity = 0;
    struct ParticleVertex {
        glm::vec3 position;
        glm::vec4 color;
        glm::vec3 corner; // quad corner (-1..1) and 1 for a round particle
    };
    std::vector<ParticleVertex> m_ParticleScratch;
};

} // namespace Engine
