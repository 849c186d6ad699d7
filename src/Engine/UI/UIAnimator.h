// A small animation controller for UI elements: named boolean parameters, each driving a show/hide
// motion that eases the element's scale and opacity between a hidden and a shown pose over a duration.
// A new animator has one motion on the parameter "Show" (hidden: scale 0, transparent).
#pragma once

#include "Engine/Core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Engine {

struct UIShowHideMotion {
    std::string parameter = "Show";
    float duration = 0.25f; // seconds of game time from one pose to the other
    float hiddenScale = 0.0f;
    float shownScale = 1.0f;
    float hiddenAlpha = 0.0f;
    float shownAlpha = 1.0f;
};

class UIAnimator : public Component {
public:
    UIAnimator() : UIAnimator(std::vector<UIShowHideMotion>{UIShowHideMotion{}}) {}
    explicit UIAnimator(std::vector<UIShowHideMotion> motions);

    void SetBool(const std::string& name, bool value) { m_Bools[name] = value; }
    // False for a parameter never set.
    bool GetBool(const std::string& name) const;
    // How far the motions of `parameter` are towards shown, 0..1 (before easing).
    float Progress(const std::string& parameter) const;
    // Jumps every motion to the pose its parameter asks for.
    void Settle();
    // Game time (default) or real time.
    void SetUnscaledTime(bool unscaled) { m_Unscaled = unscaled; }

protected:
    void OnWake() override;
    void OnFrame() override;

private:
    void Apply();

    struct Running {
        UIShowHideMotion motion;
        float progress = 0;
    };
    std::vector<Running> m_Motions;
    std::map<std::string, bool> m_Bools;
    bool m_Unscaled = false;
};

} // namespace Engine
