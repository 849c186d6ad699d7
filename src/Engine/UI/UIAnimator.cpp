// Show/hide motions driven by boolean parameters.
#include "Engine/UI/UIAnimator.h"

#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/UIRect.h"

#include <algorithm>

namespace Engine {

// Moves each motion's progress towards 0 or 1 as its boolean asks, then combines all motions into
// one scale and one opacity for the element. OnWake makes sure a UIRect exists to carry the
// opacity and snaps to the current booleans; OnFrame then steps progress by elapsed time. Both end
// in Apply, which overwrites the x and y scale and the alpha, so values set elsewhere do not last.
UIAnimator::UIAnimator(std::vector<UIShowHideMotion> motions) {
    for (auto& motion : motions)
        m_Motions.push_back(Running{std::move(motion), 0.0f});
}

bool UIAnimator::GetBool(const std::string& name) const {
    auto it = m_Bools.find(name);
    return it != m_Bools.end() && it->second;
}

// The first motion with this parameter answers for the rest, and 0 means none has it.
float UIAnimator::Progress(const std::string& parameter) const {
    for (const Running& r : m_Motions)
        if (r.motion.parameter == parameter)
            return r.progress;
    return 0.0f;
}

void UIAnimator::Settle() {
    for (Running& r : m_Motions)
        r.progress = GetBool(r.motion.parameter) ? 1.0f : 0.0f;
    Apply();
}

void UIAnimator::OnWake() {
    // The fade goes through the element's UIRect; an element without one fills its parent, as before.
    if (Object().GetComponent<UIRect>() == nullptr)
        Object().AddComponent<UIRect>().Stretch();
    Settle();
}

void UIAnimator::OnFrame() {
    const Time& time = GetRuntime().GetTime();
    const float dt = static_cast<float>(m_Unscaled ? time.UnscaledDeltaTime() : time.DeltaTime());
    for (Running& r : m_Motions) {
        const float target = GetBool(r.motion.parameter) ? 1.0f : 0.0f;
        // Durations of zero or less jump to the target, which also keeps zero out of the division
        // below.
        if (r.motion.duration <= 0.0f) {
            r.progress = target;
            continue;
        }
        const float step = dt / r.motion.duration;
        // The min and max stop at the target: dt 0.1 over 0.25 seconds steps by 0.4, giving 0.4,
        // 0.8, 1. A boolean changed midway reverses from the current progress.
        r.progress =
            target > r.progress ? std::min(target, r.progress + step) : std::max(target, r.progress - step);
    }
    Apply();
}

void UIAnimator::Apply() {
    float scale = 1.0f, alpha = 1.0f;
    for (const Running& r : m_Motions) {
        const float t = r.progress * r.progress * (3.0f - 2.0f * r.progress); // ease in and out
        // Motions multiply, so one at scale 0 collapses the element whatever the others say.
        // Progress 0.25 eases to about 0.156.
        scale *= r.motion.hiddenScale + (r.motion.shownScale - r.motion.hiddenScale) * t;
        alpha *= r.motion.hiddenAlpha + (r.motion.shownAlpha - r.motion.hiddenAlpha) * t;
    }
    Transform& transform = GetTransform();
    const glm::vec3 old = transform.LocalScale();
    transform.SetLocalScale(glm::vec3(scale, scale, old.z));
    if (auto* rect = Object().GetComponent<UIRect>())
        rect->SetAlpha(alpha);
}

} // namespace Engine
