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
class Settings;
class MeshRenderer;
class Shader;

struct LightSettings {
    glm::vec3 direction{0.35f, -0.8f, 0.5f}; // the way the light travels (normalised when used)
    glm::vec3 color{0.75f, 0.75f, 0.72f};
    glm::vec3 ambient{0.4f, 0.42f, 0.45f};
};

// How edges are smoothed: by the surface's own samples (the window asks for window.msaaSamples), by a
// pass over the finished picture (a fraction of multisampling's cost on a software rasteriser), or not.
enum class AntiAliasing { Msaa, Fxaa, None };

// The render settings ("render.antiAliasing": "msaa", "fxaa" or "none"; "render.adaptiveScale",
// "render.cullSolidBackFaces"). The bench's "today" runs msaa with neither.
struct RenderQuality {
    AntiAliasing antiAliasing = AntiAliasing::Fxaa;
    // Without multisampling, the 3D scene is drawn at a smaller size while frames are slow, and back at
    // full size once they are fast again (only on the real clock: a virtual one's pictures never change).
    bool adaptiveScale = true;
    // Opaque meshes are drawn without the faces turned away from the camera.
    bool cullSolidBackFaces = true;

    // Throws SettingsError naming the file and the field when a value is malformed.
    static RenderQuality Read(const Settings& settings);
};

struct RenderStats {
    int frames = 0;           // frames drawn on the GPU
    int meshesDrawn = 0;      // in the last frame
    int particlesDrawn = 0;   // in the last frame
    size_t bytesUploaded = 0; // mesh data sent in the last frame
    float scale = 1;          // the 3D scene's size against the screen's, in the last frame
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
    const RenderQuality& Quality() const { return m_Quality; }
    void SetQuality(const RenderQuality& quality) { m_Quality = quality; }

    // The adaptive scale's steps: down by SCALE_STEP while the smoothed frame time is above SLOW_SECONDS,
    // up while it is below FAST_SECONDS, at most once every SCALE_SETTLE_FRAMES frames, within [MIN_SCALE,
    // 1].
    static constexpr float MIN_SCALE = 0.5f;
    static constexpr float SCALE_STEP = 0.125f;
    static constexpr double SLOW_SECONDS = 0.036;
    static constexpr double FAST_SECONDS = 0.022;
    static constexpr int SCALE_SETTLE_FRAMES = 20;
    // Follows one frame's real time (seconds since the last); returns the scale for the next frame.
    float AdaptScale(double frameSeconds);

private:
    void DrawSky(const Camera& camera);
    void DrawMeshes(Runtime& runtime, const Camera& camera);
    void DrawMesh(Shader& shader, MeshRenderer& renderer);
    void DrawParticles(Runtime& runtime, const Camera& camera);
    void ReleaseGpu();
    // The offscreen picture the 3D scene is drawn into at the given size (made or resized as needed).
    void BindSceneTarget(int width, int height);
    // The offscreen picture onto the screen's framebuffer, smoothed by the anti-aliasing pass.
    void PresentSceneTarget(int width, int height);

    LightSettings m_Light;
    bool m_ShowRawColors = false;
    RenderStats m_Stats;
    uint64_t m_Generation = 0;
    std::unique_ptr<Shader> m_MeshShader;
    std::unique_ptr<Shader> m_SkyShader;
    std::unique_ptr<Shader> m_ParticleShader;
    std::unique_ptr<Shader> m_PostShader;
    RenderQuality m_Quality;
    float m_Scale = 1;
    double m_SmoothedFrameSeconds = 0;
    int m_FramesAtScale = 0;
    double m_LastRenderSeconds = -1; // the real clock at the last frame drawn
    unsigned m_SceneFramebuffer = 0;
    unsigned m_SceneColor = 0;
    unsigned m_SceneDepth = 0;
    int m_SceneWidth = 0;
    int m_SceneHeight = 0;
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
