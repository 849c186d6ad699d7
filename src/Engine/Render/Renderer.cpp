// Draws the frame with GL through libepoxy; the shaders are one source each in the OpenGL ES 3.0 subset.
#include "Engine/Render/Renderer.h"

#include "Engine/Base/Logger.h"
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

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Shader modes of the mesh shader; a material's shader kind picks one.
constexpr int MODE_LIT = 0;
constexpr int MODE_GRIME = 1;
constexpr int MODE_UNLIT = 2;
constexpr int MODE_WATER = 3;
constexpr int MODE_SOFT_SHADOW = 4;

const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_Secondary;
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
out vec3 v_Normal;
out vec4 v_Color;
out vec4 v_Secondary;
out vec3 v_Local;
void main() {
    v_Normal = u_NormalMatrix * a_Normal;
    v_Color = a_Color;
    v_Secondary = a_Secondary;
    v_Local = a_Position;
    gl_Position = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
}
)";

const char* MESH_FRAGMENT = R"(
in vec3 v_Normal;
in vec4 v_Color;
in vec4 v_Secondary;
in vec3 v_Local;
uniform mat4 u_Model;
uniform int u_Mode;
uniform int u_RawColors;
uniform vec4 u_Color;
uniform vec3 u_ToLight;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform float u_Cutoff;
uniform vec4 u_DirtColor;
uniform float u_NoiseScale;
uniform float u_Time;
uniform float u_ScrollSpeed;
uniform vec3 u_CameraPosition;
uniform vec4 u_FogColor;
uniform vec2 u_FogRange;
uniform float u_FogOffset;
out vec4 o_Color;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
float Fbm(vec3 p) {
    return 0.5 * Noise(p) + 0.3 * Noise(p * 2.03 + 7.1) + 0.2 * Noise(p * 4.01 + 3.7);
}

vec4 Water(vec3 n, vec3 world) {
    vec3 toCamera = normalize(u_CameraPosition - world);
    float rim = 1.0 - abs(dot(n, toCamera));
    // World distance along the mesh's own +Z: the water's bands keep their spacing however it is stretched.
    float along = length(mat3(u_Model) * vec3(0.0, 0.0, v_Local.z));
    float phase = along * 1.4 - u_Time * u_ScrollSpeed;
    float bands = smoothstep(0.55, 1.0, 0.5 + 0.5 * sin(phase * 6.2831853));
    float ripples = 0.5 + 0.5 * sin(phase * 17.0 + v_Local.x * 40.0);
    vec3 color = mix(u_Color.rgb, vec3(1.0), 0.45 * bands + 0.15 * ripples + 0.35 * rim);
    float alpha = u_Color.a * (0.55 + 0.45 * rim) + 0.25 * bands;
    return vec4(color * (u_Ambient + u_LightColor * 0.6), clamp(alpha, 0.0, 1.0));
}

vec4 SoftShadow() {
    float r = length(v_Local.xz) * 2.0;
    float fade = 1.0 - smoothstep(0.15, 1.0, r);
    return vec4(u_Color.rgb, u_Color.a * fade * fade);
}

void main() {
    if (u_Mode == 4) {
        o_Color = SoftShadow();
        return;
    }
    // Dissolve: only the part of the surface whose noise is below the cut-off shows.
    if (u_Cutoff < 1.0 && Noise(v_Local * 9.0) >= u_Cutoff)
        discard;
    vec4 albedo = v_Color * u_Color;
    if (u_Mode == 1 && u_RawColors == 0) {
        // Red is dirt, green is clean: noisy brown grime over the vertex's clean albedo.
        vec3 p = v_Local * u_NoiseScale;
        float n = Fbm(p);
        float dirt = clamp(v_Color.r, 0.0, 1.0);
        float cover = smoothstep(0.2, 0.8, dirt + (n - 0.5) * 0.5);
        vec3 grime = u_DirtColor.rgb * (0.55 + 0.7 * n);
        albedo = vec4(mix(v_Secondary.rgb * u_Color.rgb, grime, cover), u_Color.a);
    }
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing)
        n = -n;
    // The world position comes from the local one here rather than as a varying of its own: every
    // varying adds to what a software rasteriser stores per binned triangle.
    vec3 world = (u_Model * vec4(v_Local, 1.0)).xyz;
    vec4 color = u_Mode == 3 ? Water(n, world) : albedo;
    if (u_Mode == 0 || u_Mode == 1)
        color.rgb *= u_Ambient + u_LightColor * max(dot(n, u_ToLight), 0.0);
    if (u_FogRange.y > u_FogRange.x) {
        float fog = smoothstep(u_FogRange.x, u_FogRange.y, distance(world, u_CameraPosition) - u_FogOffset);
        color.rgb = mix(color.rgb, u_FogColor.rgb, fog);
    }
    o_Color = color;
}
)";

// A full-screen triangle; the gradient follows the height of the view direction.
const char* SKY_VERTEX = R"(
uniform mat4 u_InverseViewProjection;
out vec3 v_Near;
out vec3 v_Far;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 nearPoint = u_InverseViewProjection * vec4(p, -1.0, 1.0);
    vec4 farPoint = u_InverseViewProjection * vec4(p, 1.0, 1.0);
    v_Near = nearPoint.xyz / nearPoint.w;
    v_Far = farPoint.xyz / farPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* SKY_FRAGMENT = R"(
in vec3 v_Near;
in vec3 v_Far;
uniform vec4 u_Top;
uniform vec4 u_Horizon;
uniform vec4 u_Bottom;
out vec4 o_Color;
void main() {
    float e = normalize(v_Far - v_Near).y;
    o_Color = e >= 0.0 ? mix(u_Horizon, u_Top, pow(e, 0.6)) : mix(u_Horizon, u_Bottom, pow(-e, 0.5));
}
)";

const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Color;
layout(location = 2) in vec3 a_Corner;
uniform mat4 u_ViewProjection;
out vec4 v_Color;
out vec3 v_Corner;
void main() {
    v_Color = a_Color;
    v_Corner = a_Corner;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";

const char* PARTICLE_FRAGMENT = R"(
in vec4 v_Color;
in vec3 v_Corner;
out vec4 o_Color;
void main() {
    float alpha = v_Color.a;
    if (v_Corner.z > 0.5)
        alpha *= 1.0 - smoothstep(0.45, 1.0, length(v_Corner.xy)); // soft-edged discs
    if (alpha <= 0.003)
        discard;
    o_Color = vec4(v_Color.rgb, alpha);
}
)";

void SetMatrix(Shader& shader, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(shader.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec4(Shader& shader, const char* name, const glm::vec4& v) {
    glUniform4fv(shader.Uniform(name), 1, glm::value_ptr(v));
}
void SetVec3(Shader& shader, const char* name, const glm::vec3& v) {
    glUniform3fv(shader.Uniform(name), 1, glm::value_ptr(v));
}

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

} // namespace

Renderer::Renderer()
    : m_MeshShader(std::make_unique<Shader>("mesh", MESH_VERTEX, MESH_FRAGMENT)),
      m_SkyShader(std::make_unique<Shader>("sky", SKY_VERTEX, SKY_FRAGMENT)),
      m_ParticleShader(std::make_unique<Shader>("particles", PARTICLE_VERTEX, PARTICLE_FRAGMENT)) {}

Renderer::~Renderer() {
    ReleaseGpu();
}

void Renderer::ReleaseGpu() {
    if (GpuContext::IsAlive(m_Generation)) {
        const GLuint buffers[] = {m_ParticleVertices, m_ParticleIndices};
        glDeleteBuffers(2, buffers);
        const GLuint arrays[] = {m_EmptyVao, m_ParticleVao};
        glDeleteVertexArrays(2, arrays);
    }
    m_ParticleVertices = m_ParticleIndices = m_EmptyVao = m_ParticleVao = 0;
    m_ParticleIndexCapacity = 0;
}

void Renderer::Render(Runtime& runtime) {
    m_Stats.meshesDrawn = 0;
    m_Stats.particlesDrawn = 0;
    m_Stats.bytesUploaded = 0;
    if (runtime.IsHeadless() || GpuContext::Generation() == 0)
        return;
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

    glViewport(0, 0, camera->PixelWidth(), camera->PixelHeight());
    if (GpuContext::IsDesktop())
        glEnable(GL_MULTISAMPLE); // ES multisamples whenever the surface has samples
    switch (camera->ClearMode()) {
    case CameraClear::SolidColor: {
        const glm::vec4& c = camera->Background();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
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
    ++m_Stats.frames;

    // Leave the state the UI pass expects.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void Renderer::DrawSky(const Camera& camera) {
    if (!m_SkyShader->Use())
        return;
    const SkyGradient& sky = camera.Sky();
    SetMatrix(*m_SkyShader, "u_InverseViewProjection",
              glm::inverse(camera.ProjectionMatrix() * camera.ViewMatrix()));
    SetVec4(*m_SkyShader, "u_Top", sky.top);
    SetVec4(*m_SkyShader, "u_Horizon", sky.horizon);
    SetVec4(*m_SkyShader, "u_Bottom", sky.bottom);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void Renderer::DrawMeshes(Runtime& runtime, const Camera& camera) {
    if (!m_MeshShader->Use())
        return;
    Shader& shader = *m_MeshShader;
    SetMatrix(shader, "u_ViewProjection", camera.ProjectionMatrix() * camera.ViewMatrix());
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

void Renderer::DrawMesh(Shader& shader, MeshRenderer& renderer) {
    static const int cutoffId = Material::PropertyToId(Material::CUTOFF);
    static const int dirtId = Material::PropertyToId(Material::DIRT_COLOR);
    static const int noiseScaleId = Material::PropertyToId(Material::NOISE_SCALE);
    static const int scrollSpeedId = Material::PropertyToId(Material::SCROLL_SPEED);
    static const Material fallback;
    const std::shared_ptr<Mesh>& mesh = renderer.SharedMesh();
    if (!mesh || mesh->Indices().empty())
        return;
    const Material& material = renderer.SharedMaterial() ? *renderer.SharedMaterial() : fallback;
    const glm::mat4 model = renderer.GetTransform().LocalToWorldMatrix();
    SetMatrix(shader, "u_Model", model);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(shader.Uniform("u_NormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform1i(shader.Uniform("u_Mode"), ModeOf(material.Shader()));
    SetVec4(shader, "u_Color", material.Color());
    // Without a cut-off the whole surface shows.
    glUniform1f(shader.Uniform("u_Cutoff"), material.GetFloat(cutoffId, 2.0f));
    SetVec4(shader, "u_DirtColor", material.GetVector(dirtId, Material::DEFAULT_DIRT_COLOR));
    glUniform1f(shader.Uniform("u_NoiseScale"), material.GetFloat(noiseScaleId, 6.0f));
    glUniform1f(shader.Uniform("u_ScrollSpeed"), material.GetFloat(scrollSpeedId, 0.0f));
    if (material.CullBackFaces())
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    GpuMesh& gpu = mesh->EnsureGpu();
    m_Stats.bytesUploaded += gpu.Sync(*mesh);
    gpu.Draw();
    ++m_Stats.meshesDrawn;
}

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
        for (const Particle& p : effect->Particles())
            items.push_back({(view * glm::vec4(p.position, 1)).z, &p, &effect->Settings()});
    }
    if (items.empty() || !m_ParticleShader->Use())
        return;
    // Alpha blending needs the far ones first.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
    const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
    m_ParticleScratch.clear();
    m_ParticleScratch.reserve(items.size() * 4);
    const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const Item& item : items) {
        const Particle& p = *item.particle;
        const ParticleSettings& s = *item.settings;
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        const glm::vec4 color = p.color * glm::mix(glm::vec4(1), s.endTint, t);
        const float half = 0.5f * p.size * glm::mix(1.0f, s.endSizeFactor, t);
        const float angle = glm::radians(p.angle);
        const float c = std::cos(angle), sn = std::sin(angle);
        for (const glm::vec2& k : corners) {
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ParticleIndices);
    if (quads > m_ParticleIndexCapacity) {
        m_ParticleIndexCapacity = std::max(quads, m_ParticleIndexCapacity * 2);
        std::vector<uint32_t> indices;
        indices.reserve(m_ParticleIndexCapacity * 6);
        for (uint32_t q = 0; q < static_cast<uint32_t>(m_ParticleIndexCapacity); ++q) {
            const uint32_t b = q * 4;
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
