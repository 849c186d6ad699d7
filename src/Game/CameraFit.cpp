// Framing the turning level object.
#include "Game/CameraFit.h"

#include "Engine/Base/SteadyMath.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace {

// One screen axis of the fit. Each point lies `across` the view axis and `depth` along it, both measured
// from the framed centre; it must stay within the view's edge slopes lo..hi (tangents) once the camera
// stands `distance` back and is shifted `shift` across: lo·(depth + distance) ≤ across − shift ≤ hi·(...).
class AxisFit {
public:
    AxisFit(double lo, double hi) : m_Lo(lo), m_Hi(hi) {}

    void Add(double across, double depth) {
        m_BelowHi = std::max(m_BelowHi, across - m_Hi * depth);
        m_AboveLo = std::min(m_AboveLo, across - m_Lo * depth);
    }
    // The least distance at which some shift keeps every point within the edges.
    double Distance() const { return (m_BelowHi - m_AboveLo) / (m_Hi - m_Lo); }
    // At `distance`, the shift that leaves equal room at both edges.
    double Shift(double distance) const {
        return ((m_BelowHi - m_Hi * distance) + (m_AboveLo - m_Lo * distance)) / 2;
    }

private:
    double m_Lo, m_Hi;
    double m_BelowHi = -std::numeric_limits<double>::infinity();
    double m_AboveLo = std::numeric_limits<double>::infinity();
};

} // namespace

void CameraFit::OnEnable() {
    m_Subscriptions.push_back(GameManager::OnGameStart().Subscribe([this] { Fit(); }));
}

void CameraFit::OnDisable() {
    m_Subscriptions.clear();
}

void CameraFit::OnFrame() {
    const Engine::Camera* view = camera.Get();
    if (view != nullptr &&
        (view->Aspect() != m_FittedAspect || viewportMin != m_FittedMin || viewportMax != m_FittedMax))
        Fit();
}

std::vector<glm::vec3> CameraFit::SweptRims(const Engine::SceneObject& object) {
    const auto* renderer = object.GetComponentInChildren<Engine::MeshRenderer>(true);
    if (renderer == nullptr || renderer->SharedMesh() == nullptr ||
        renderer->SharedMesh()->Positions().empty())
        return {};
    // In the turning object's own space.
    const glm::mat4 meshToObject =
        object.GetTransform().WorldToLocalMatrix() * renderer->Object().GetTransform().LocalToWorldMatrix();
    std::vector<glm::vec3> local;
    local.reserve(renderer->SharedMesh()->Positions().size());
    for (const glm::vec3& p : renderer->SharedMesh()->Positions())
        local.push_back(glm::vec3(meshToObject * glm::vec4(p, 1)));
    std::vector<glm::vec3> rims = SweptRims(local);
    for (glm::vec3& p : rims)
        p = object.GetTransform().TransformPoint(p);
    return rims;
}

std::vector<glm::vec3> CameraFit::SweptRims(const std::vector<glm::vec3>& positions) {
    if (positions.empty())
        return {};
    // The farthest reach from the vertical axis, and the height range.
    float radius = 0, bottom = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::lowest();
    for (const glm::vec3& p : positions) {
        radius = std::max(radius, Engine::Steady::Hypot(p.x, p.z));
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    // The polygon's edges pass inside the circle: reach out to the circle's tangents.
    radius /= Engine::Steady::Cos(glm::pi<float>() / RIM_POINTS);
    std::vector<glm::vec3> rims;
    rims.reserve(2 * RIM_POINTS);
    for (float y : {bottom, top})
        for (int i = 0; i < RIM_POINTS; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / RIM_POINTS;
            rims.push_back({radius * Engine::Steady::Cos(a), y, radius * Engine::Steady::Sin(a)});
        }
    return rims;
}

glm::vec3 CameraFit::FramingPosition(const std::vector<glm::vec3>& rims, const glm::quat& rotation,
                                     float fieldOfView, float aspect, glm::vec2 viewportMin,
                                     glm::vec2 viewportMax) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1), right = rotation * glm::vec3(1, 0, 0),
                    up = rotation * glm::vec3(0, 1, 0);
    glm::vec3 centre(0);
    for (const glm::vec3& p : rims)
        centre += p / static_cast<float>(rims.size());
    const double tanV = Engine::Steady::Tan(glm::radians(fieldOfView) / 2);
    const double tanH = tanV * aspect;
    AxisFit across((2 * viewportMin.x - 1) * tanH, (2 * viewportMax.x - 1) * tanH);
    AxisFit upward((2 * viewportMin.y - 1) * tanV, (2 * viewportMax.y - 1) * tanV);
    for (const glm::vec3& p : rims) {
        const glm::vec3 d = p - centre;
        across.Add(glm::dot(d, right), glm::dot(d, forward));
        upward.Add(glm::dot(d, up), glm::dot(d, forward));
    }
    const double distance = std::max(across.Distance(), upward.Distance());
    return centre - forward * static_cast<float>(distance) +
           right * static_cast<float>(across.Shift(distance)) +
           up * static_cast<float>(upward.Shift(distance));
}

void CameraFit::Fit() {
    Engine::Camera* view = camera.Get();
    GameManager* manager = GameManager::Instance();
    const Engine::SceneObject* target = manager != nullptr ? manager->TargetObject() : nullptr;
    if (view == nullptr || target == nullptr)
        return;
    const std::vector<glm::vec3> rims = SweptRims(*target);
    if (rims.empty())
        return;
    m_FittedAspect = view->Aspect();
    m_FittedMin = viewportMin;
    m_FittedMax = viewportMax;
    // The camera keeps its orientation; only where it stands changes. It rests at this object's origin (its
    // local position eases back to zero there).
    GetTransform().SetPosition(FramingPosition(rims, view->GetTransform().Rotation(), fieldOfView,
                                               m_FittedAspect, viewportMin, viewportMax));
}
