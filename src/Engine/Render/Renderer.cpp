// Draws the frame with GL through libepoxy; the shaders (Shaders/) are one source each in the OpenGL ES 3.0
// subset.
#include "Engine/Render/Renderer.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/Settings.h"
#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Gl.h"
#include "Engine/Render/GpuContext.h"
#include "Engine/Render/GpuMesh.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleEffect.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderSources.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Engine {

namespace {

// Shader modes of the mesh shader; a material's shader kind picks one.
constexpr int MODE_LIT = 0;
// ModeOf chooses among these numbers and DrawMesh sends the choice as u_Mode, so a change here
// must be made in the mesh shader as well.
constexpr int MODE_GRIME = 1;
constexpr int MODE_UNLIT = 2;
constexpr int MODE_WATER = 3;
constexpr int MODE_SOFT_SHADOW = 4;

// glUniform calls act on the program in use, so the shader's Use() must have succeeded first.
// GL_FALSE means no transposing, as glm already stores matrices by column like GL. A name the
// program lacks gives location -1, which GL ignores.
void SetMatrix(Shader& shader, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(shader.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec4(Shader& shader, const char* name, const glm::vec4& v) {
    glUniform4fv(shader.Uniform(name), 1, glm::value_ptr(v));
}
void SetVec3(Shader& shader, const char* name, const glm::vec3& v) {
    glUniform3fv(shader.Uniform(name), 1, glm::value_ptr(v));
}

// Lit leaves the switch and shares the final return with any value outside the enum. Without a
// default label, compilers can warn when a new kind has no case here.
int ModeOf(ShaderKind kind) {
    switch (kind) {
    case ShaderKind::Grime:
        return MODE_GRIME;
    case ShaderKind::Unlit:
        return MODE_UNLIT;
    case ShaderKind::Water:
        return MODE_WATER;
    case ShaderKind::SoftShadow:
        return MODE_SOFT_SHADOW;
    case ShaderKind::Lit:
        break;
    }
    return MODE_LIT;
}

// The steady clock never runs backwards, but its starting point is arbitrary, so only the
// difference between two readings means anything.
double RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// A missing anti-aliasing setting counts as "fxaa", while any other unknown word throws,
// upper-case spellings included. The two switches fall back to the defaults in the struct, so
// those are stated in one place only.
RenderQuality RenderQuality::Read(const Settings& settings) {
    RenderQuality quality;
    const std::string antiAliasing = settings.String("render.antiAliasing", "fxaa");
    if (antiAliasing == "msaa")
        quality.antiAliasing = AntiAliasing::Msaa;
    else if (antiAliasing == "fxaa")
        quality.antiAliasing = AntiAliasing::Fxaa;
    else if (antiAliasing == "none")
        quality.antiAliasing = AntiAliasing::None;
    else
        throw SettingsError(settings.File().string() +
                            ": field 'render.antiAliasing' must be \"msaa\", \"fxaa\" or \"none\"");
    quality.adaptiveScale = settings.Bool("render.adaptiveScale", quality.adaptiveScale);
    quality.cullSolidBackFaces = settings.Bool("render.cullSolidBackFaces", quality.cullSolidBackFaces);
    return quality;
}

// Shaders only store their sources here and compile at their first Use(), so a renderer can be
// constructed without a GL context, as headless runtimes need.
Renderer::Renderer()
    : m_MeshShader(std::make_unique<Shader>("mesh", ShaderSources::MESH_VERT, ShaderSources::MESH_FRAG)),
      m_SkyShader(std::make_unique<Shader>("sky", ShaderSources::SKY_VERT, ShaderSources::SKY_FRAG)),
      m_ParticleShader(
          std::make_unique<Shader>("particles", ShaderSources::PARTICLE_VERT, ShaderSources::PARTICLE_FRAG)),
      m_PostShader(std::make_unique<Shader>("post", ShaderSources::POST_VERT, ShaderSources::POST_FRAG)) {}

// The shaders are members and release their own programs after this body has run.
Renderer::~Renderer() {
    ReleaseGpu();
}

// Can be called repeatedly: every name is zero afterwards, and GL ignores zero names when
// deleting.
void Renderer::ReleaseGpu() {
    // Names are only deleted while the context that made them is alive. In a later context the
    // same numbers could belong to other objects.
    if (GpuContext::IsAlive(m_Generation)) {
        const GLuint buffers[] = {m_ParticleVertices, m_ParticleIndices};
        glDeleteBuffers(2, buffers);
        const GLuint arrays[] = {m_EmptyVao, m_ParticleVao};
        glDeleteVertexArrays(2, arrays);
        // BindSceneTarget makes these three together, so the framebuffer's name answers for all of
        // them.
        if (m_SceneFramebuffer != 0) {
            glDeleteFramebuffers(1, &m_SceneFramebuffer);
            glDeleteTextures(1, &m_SceneColor);
            glDeleteRenderbuffers(1, &m_SceneDepth);
        }
    }
    // Clearing the size and the index capacity along with the names matters: otherwise
    // BindSceneTarget and DrawParticles would take the new, empty objects for ones that already
    // have storage.
    m_SceneFramebuffer = m_SceneColor = m_SceneDepth = 0;
    m_SceneWidth = m_SceneHeight = 0;
    m_ParticleVertices = m_ParticleIndices = m_EmptyVao = m_ParticleVao = 0;
    m_ParticleIndexCapacity = 0;
}

// Draws in a fixed order: background, opaque meshes, translucent meshes, particles, then the
// offscreen picture onto the screen. The blended passes test against the depth left by the opaque
// one, so they cannot come earlier.
void Renderer::Render(Runtime& runtime) {
    m_Stats.meshesDrawn = 0;
    m_Stats.particlesDrawn = 0;
    m_Stats.bytesUploaded = 0;
    // The per-frame counts are already zero at this point, so a frame skipped here reports no
    // work, while the running total of frames stays as it was.
    if (runtime.IsHeadless() || GpuContext::Generation() == 0)
        return;
    // A new generation means a new context, in which none of the old names are valid. ReleaseGpu
    // has to run before m_Generation changes, since it uses the old value to decide whether the
    // names may still be deleted.
    if (m_Generation != GpuContext::Generation()) {
        ReleaseGpu();
        m_Generation = GpuContext::Generation();
        glGenVertexArrays(1, &m_EmptyVao);
        glGenVertexArrays(1, &m_ParticleVao);
        glGenBuffers(1, &m_ParticleVertices);
        glGenBuffers(1, &m_ParticleIndices);
    }
    Camera* camera = Camera::Main();
    if (camera == nullptr)
        return; // nothing to see through: the host's clear colour stays

    const int width = camera->PixelWidth(), height = camera->PixelHeight();
    // On a virtual clock every frame is drawn alike; on the real one the scale follows the frame time.
    const bool adaptive = m_Quality.antiAliasing != AntiAliasing::Msaa && m_Quality.adaptiveScale &&
                          dynamic_cast<const VirtualClock*>(&runtime.Clock()) == nullptr;
    const double now = RealSeconds();
    // The first frame has no predecessor to measure from; -1 marks that case.
    if (adaptive && m_LastRenderSeconds >= 0)
        AdaptScale(now - m_LastRenderSeconds);
    m_LastRenderSeconds = now;
    // Switching to multisampling or turning the adaptive scale off returns to full size at once,
    // not step by step.
    if (!adaptive)
        m_Scale = 1;
    m_Stats.scale = m_Scale;
    // Multisampling draws straight onto the screen; otherwise the scene goes through a picture of its own.
    const bool offscreen = m_Quality.antiAliasing != AntiAliasing::Msaa;
    // At scale 0.875 a 1280-pixel width becomes 1120. Halves round away from zero, so 1281 at 0.5
    // gives 641. The lower bound of 1 keeps the texture from having an empty side when the camera
    // reports zero pixels.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * m_Scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * m_Scale)));
    if (offscreen)
        BindSceneTarget(sceneWidth, sceneHeight);
    else
        glViewport(0, 0, width, height);
    if (GpuContext::IsDesktop()) {
        if (offscreen)
            glDisable(GL_MULTISAMPLE);
        else
            glEnable(GL_MULTISAMPLE); // ES multisamples whenever the surface has samples
    }
    // glClear obeys the depth mask, so the depth buffer is only cleared because every pass turns
    // depth writing back on when it ends.
    switch (camera->ClearMode()) {
    case CameraClear::SolidColor: {
        const glm::vec4& c = camera->Background();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // The colour needs no clearing as the sky is drawn over the whole picture.
    case CameraClear::Sky:
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(*camera);
        break;
    case CameraClear::Nothing:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    }
    DrawMeshes(runtime, *camera);
    DrawParticles(runtime, *camera);
    if (offscreen)
        PresentSceneTarget(width, height);
    ++m_Stats.frames;

    // Leave the state the UI pass expects.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Smooths the frame time and moves the scale by one step at most. With 20 frames of 40 ms at scale
// 1, the first sets the average to 0.040, the twentieth completes the settling time, and 0.040 >
// 0.036 lowers the scale to 0.875. Times between FAST_SECONDS and SLOW_SECONDS keep the scale, so
// it does not swing between two sizes.
float Renderer::AdaptScale(double frameSeconds) {
    constexpr double SMOOTHING = 0.1; // the share of a new frame in the smoothed time
    // The first frame after a change replaces the average, so times measured at the old size do
    // not count. After that, an average of 20 ms and a frame of 40 ms give 22 ms.
    m_SmoothedFrameSeconds =
        m_FramesAtScale == 0 ? frameSeconds
                             : m_SmoothedFrameSeconds + (frameSeconds - m_SmoothedFrameSeconds) * SMOOTHING;
    // The count goes on rising while the scale holds, so once settled every further frame is
    // checked, and a change can come as soon as the average crosses a limit.
    if (++m_FramesAtScale < SCALE_SETTLE_FRAMES)
        return m_Scale;
    float next = m_Scale;
    if (m_SmoothedFrameSeconds > SLOW_SECONDS)
        next = std::max(MIN_SCALE, m_Scale - SCALE_STEP);
    else if (m_SmoothedFrameSeconds < FAST_SECONDS)
        next = std::min(1.0f, m_Scale + SCALE_STEP);
    // The exact float comparison works because 0.125 steps between 0.5 and 1 have no rounding
    // error. At either end of the range next equals the current scale, so nothing is logged and
    // the count is not restarted.
    if (next != m_Scale) {
        Log("Render scale " + std::to_string(next).substr(0, 5) + " (frames took " +
            std::to_string(m_SmoothedFrameSeconds * 1000.0).substr(0, 5) + " ms)");
        m_Scale = next;
        m_FramesAtScale = 0;
    }
    return m_Scale;
}

// Leaves the offscreen framebuffer bound with its viewport set, so the passes that follow draw
// into it until PresentSceneTarget binds the screen again.
void Renderer::BindSceneTarget(int width, int height) {
    if (m_SceneFramebuffer == 0) {
        glGenFramebuffers(1, &m_SceneFramebuffer);
        glGenTextures(1, &m_SceneColor);
        glGenRenderbuffers(1, &m_SceneDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_SceneFramebuffer);
    // Storage is only remade when the size changes. The stored size starts at zero and the caller
    // passes at least 1, so the first call always gets here.
    if (width != m_SceneWidth || height != m_SceneHeight) {
        m_SceneWidth = width;
        m_SceneHeight = height;
        glBindTexture(GL_TEXTURE_2D, m_SceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear, so a smaller picture scales up smoothly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps filtering at the border from mixing in pixels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, m_SceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_SceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_SceneDepth);
        // An incomplete framebuffer is only logged, and only when the size changes, so the log is
        // not filled with one message per frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LogError("Renderer: the scene's offscreen picture is incomplete");
    }
    // Needed on every call, even at an unchanged size, because PresentSceneTarget sets the
    // viewport to the screen's size each frame.
    glViewport(0, 0, width, height);
}

// Draws the scene's texture over the whole screen, which also scales it up when the scene was
// drawn smaller.
void Renderer::PresentSceneTarget(int width, int height) {
    // The screen is bound before the shader is tried, so that the UI pass still draws onto the
    // screen if the shader fails.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (!m_PostShader->Use())
        return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_SceneColor);
    glUniform1i(m_PostShader->Uniform("u_Scene"), 0);
    // One texel's size in texture coordinates, taken from the scene and not from the screen:
    // 1/1120 for a scene 1120 pixels wide, even on a 1280-pixel screen.
    glUniform2f(m_PostShader->Uniform("u_Texel"), 1.0f / static_cast<float>(m_SceneWidth),
                1.0f / static_cast<float>(m_SceneHeight));
    glUniform1i(m_PostShader->Uniform("u_Smooth"), m_Quality.antiAliasing == AntiAliasing::Fxaa ? 1 : 0);
    glBindVertexArray(m_EmptyVao);
    // The bound vertex array has no attributes, so the vertex shader has to place the three
    // vertices itself. A vertex array must still be bound, as core profiles refuse to draw without
    // one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::DrawSky(const Camera& camera) {
    if (!m_SkyShader->Use())
        return;
    const SkyGradient& sky = camera.Sky();
    // The inverse takes points on the screen back into the world, from which a viewing direction
    // can be found for each pixel.
    SetMatrix(*m_SkyShader, "u_InverseViewProjection",
              glm::inverse(camera.ProjectionMatrix() * camera.ViewMatrix()));
    SetVec4(*m_SkyShader, "u_Top", sky.top);
    SetVec4(*m_SkyShader, "u_Horizon", sky.horizon);
    SetVec4(*m_SkyShader, "u_Bottom", sky.bottom);
    // The sky leaves the depth buffer at its cleared value, so that meshes at any distance within
    // view are drawn over it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Sets the uniforms shared by the whole frame once, then leaves those of each object to DrawMesh.
void Renderer::DrawMeshes(Runtime& runtime, const Camera& camera) {
    if (!m_MeshShader->Use())
        return;
    Shader& shader = *m_MeshShader;
    SetMatrix(shader, "u_ViewProjection", camera.ProjectionMatrix() * camera.ViewMatrix());
    // The setting gives the way the light travels, while the shader gets the way towards it. A
    // direction of zero length cannot be normalised and must not be set.
    const glm::vec3 toLight = -glm::normalize(m_Light.direction);
    SetVec3(shader, "u_ToLight", toLight);
    SetVec3(shader, "u_LightColor", m_Light.color);
    SetVec3(shader, "u_Ambient", m_Light.ambient);
    glUniform1i(shader.Uniform("u_RawColors"), m_ShowRawColors ? 1 : 0);
    glUniform1f(shader.Uniform("u_Time"), static_cast<float>(runtime.GetTime().GameTime()));
    const glm::vec3 eye = camera.GetTransform().Position();
    SetVec3(shader, "u_CameraPosition", eye);
    const SkyGradient& sky = camera.Sky();
    SetVec4(shader, "u_FogColor", sky.horizon);
    glUniform2f(shader.Uniform("u_FogRange"), sky.fogStart, sky.fogEnd);
    glUniform1f(shader.Uniform("u_FogOffset"), glm::distance(eye, sky.fogCentre));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW); // clockwise triangles face the viewer in our left-handed world
    glCullFace(GL_BACK);

    // Opaque meshes first; the see-through ones after them, the farthest first, blended and leaving the
    // depth buffer as it is so they never hide each other.
    std::vector<std::pair<float, MeshRenderer*>> translucent;
    // Opaque meshes are drawn as they are found, since the depth test sorts them out. The distance
    // for translucent ones is measured to the object's position, not to its triangles, so large or
    // interlocking ones can blend in the wrong order.
    for (MeshRenderer* renderer : runtime.FindComponents<MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled())
            continue;
        if (renderer->SharedMaterial() && renderer->SharedMaterial()->IsTranslucent())
            translucent.emplace_back(glm::distance(eye, renderer->GetTransform().Position()), renderer);
        else
            DrawMesh(shader, *renderer);
    }
    std::sort(translucent.begin(), translucent.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& item : translucent)
        DrawMesh(shader, *item.second);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Expects the mesh shader in use and the frame's uniforms set. Each object uniform is written for
// every mesh, with a default where the material has no value, because uniforms keep their values
// between draws and would otherwise pass from one mesh to the next.
void Renderer::DrawMesh(Shader& shader, MeshRenderer& renderer) {
    // Static, so each name is looked up once, at the first mesh drawn, and not for every mesh.
    static const int cutoffId = Material::PropertyToId(Material::CUTOFF);
    static const int dirtId = Material::PropertyToId(Material::DIRT_COLOR);
    static const int noiseScaleId = Material::PropertyToId(Material::NOISE_SCALE);
    static const int scrollSpeedId = Material::PropertyToId(Material::SCROLL_SPEED);
    static const int glowId = Material::PropertyToId(Material::GLOW);
    static const int washId = Material::PropertyToId(Material::WASH);
    static const Material fallback;
    const std::shared_ptr<Mesh>& mesh = renderer.SharedMesh();
    if (!mesh || mesh->Indices().empty())
        return;
    const Material& material = renderer.SharedMaterial() ? *renderer.SharedMaterial() : fallback;
    const glm::mat4 model = renderer.GetTransform().LocalToWorldMatrix();
    SetMatrix(shader, "u_Model", model);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: a
    // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1). A model matrix with a zero scale has
    // no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(shader.Uniform("u_NormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform1i(shader.Uniform("u_Mode"), ModeOf(material.Shader()));
    SetVec4(shader, "u_Color", material.Color());
    // Without a cut-off the whole surface shows.
    const float cutoff = material.GetFloat(cutoffId, 2.0f);
    glUniform1f(shader.Uniform("u_Cutoff"), cutoff);
    SetVec4(shader, "u_DirtColor", material.GetVector(dirtId, Material::DEFAULT_DIRT_COLOR));
    glUniform1f(shader.Uniform("u_NoiseScale"), material.GetFloat(noiseScaleId, 6.0f));
    glUniform1f(shader.Uniform("u_ScrollSpeed"), material.GetFloat(scrollSpeedId, 0.0f));
    glUniform1f(shader.Uniform("u_Glow"), material.GetFloat(glowId, 0.0f));
    glUniform1f(shader.Uniform("u_Wash"), material.GetFloat(washId, 0.0f));
    // A closed opaque object's back faces lie behind its front ones: skipping them halves a software
    // rasteriser's triangles. Not for see-through ones, nor while a dissolve opens holes to the inside.
    const bool solid = !material.IsTranslucent() && cutoff >= 1.0f && mesh->IsClosed();
    // A material that asks for culling gets it whatever the quality settings say. The state is set
    // both ways for each mesh, as the previous one may have left it on.
    if (material.CullBackFaces() || (m_Quality.cullSolidBackFaces && solid))
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    GpuMesh& gpu = mesh->EnsureGpu();
    // Must come before Draw, so that the GPU has the mesh's current data.
    m_Stats.bytesUploaded += gpu.Sync(*mesh);
    gpu.Draw();
    ++m_Stats.meshesDrawn;
}

// Gathers the particles of all effects into one list, so that they blend in the right order across
// effects and need a single draw call.
void Renderer::DrawParticles(Runtime& runtime, const Camera& camera) {
    struct Item {
        float depth;
        const Particle* particle;
        const ParticleSettings* settings;
    };
    std::vector<Item> items;
    const glm::mat4 view = camera.ViewMatrix();
    for (ParticleEffect* effect : runtime.FindComponents<ParticleEffect>()) {
        if (!effect->IsActiveAndEnabled())
            continue;
        // The items point into the effects' own lists and settings, so these must not change until
        // the vertices are built. In the left-handed view space a larger z is farther away.
        for (const Particle& p : effect->Particles())
            items.push_back({(view * glm::vec4(p.position, 1)).z, &p, &effect->Settings()});
    }
    // The order of the tests means the particle shader is not compiled until there is a particle
    // to draw.
    if (items.empty() || !m_ParticleShader->Use())
        return;
    // Alpha blending needs the far ones first.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    // glm indexes by column first, so these are the first two rows of the view's rotation: the
    // camera's right and up axes in world space. Quads spread along them face the camera.
    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    m_ParticleScratch.clear();
    m_ParticleScratch.reserve(items.size() * 4);
    const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const Item& item : items) {
        const Particle& p = *item.particle;
        const ParticleSettings& s = *item.settings;
        // Runs from 0 at birth to 1 at the end of life. With size 2, endSizeFactor 0.5 and half
        // the life gone, half becomes 0.5 * 2 * 0.75 = 0.75.
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const glm::vec4 color = p.color * glm::mix(glm::vec4(1), s.endTint, t);
        const float half = 0.5f * p.size * glm::mix(1.0f, s.endSizeFactor, t);
        const float angle = glm::radians(p.angle);
        const float c = Steady::Cos(angle), sn = Steady::Sin(angle);
        for (const glm::vec2& k : corners) {
            // Turns the corner anticlockwise in the quad's plane: at 90 degrees (1, 1) becomes
            // (-1, 1). The vertex also carries the unturned corner, which stays within -1 to 1
            // whatever the angle and size.
            const glm::vec2 r(k.x * c - k.y * sn, k.x * sn + k.y * c);
            m_ParticleScratch.push_back(
                {p.position + (right * r.x + up * r.y) * half, color, glm::vec3(k, s.round ? 1.0f : 0.0f)});
        }
    }

    const size_t quads = items.size();
    glBindVertexArray(m_ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_ParticleVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_ParticleScratch.size() * sizeof(ParticleVertex)),
                 m_ParticleScratch.data(), GL_STREAM_DRAW);
    const GLsizei stride = sizeof(ParticleVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ParticleVertex, corner)));
    // The vertex array remembers its index buffer, so this binding has to happen while
    // m_ParticleVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ParticleIndices);
    // Indices depend only on a quad's number, so the buffer is refilled only when it has to grow,
    // and smaller frames use its beginning. It at least doubles: from 100, a need for 150 gives
    // 200 and a need for 500 gives 500.
    if (quads > m_ParticleIndexCapacity) {
        m_ParticleIndexCapacity = std::max(quads, m_ParticleIndexCapacity * 2);
        std::vector<uint32_t> indices;
        indices.reserve(m_ParticleIndexCapacity * 6);
        for (uint32_t q = 0; q < static_cast<uint32_t>(m_ParticleIndexCapacity); ++q) {
            const uint32_t b = q * 4;
            // Two triangles sharing a diagonal, following the order of the corners above. Quad 2
            // starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }

    SetMatrix(*m_ParticleShader, "u_ViewProjection", camera.ProjectionMatrix() * view);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE); // particles do not hide each other
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m_Stats.particlesDrawn = static_cast<int>(quads);
}

} // namespace Engine
