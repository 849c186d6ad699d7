// The mediation stand-in's drawing, kept apart so the simulation itself needs no GUI.
#include "Sdk/MediationOverlay.h"

#include "Engine/Core/Application.h"
#include "Sdk/MediationSdk.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>

namespace Sdk {

namespace {

// Our rectangles have their origin at the bottom left, Dear ImGui's at the top left.
ImVec2 TopLeft(const Engine::Rect& r, float screenHeight) {
    return ImVec2(r.x, screenHeight - (r.y + r.height));
}
ImVec2 BottomRight(const Engine::Rect& r, float screenHeight) {
    return ImVec2(r.x + r.width, screenHeight - r.y);
}

void CentredText(ImDrawList& list, ImVec2 centre, ImU32 colour, const std::string& text) {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    list.AddText(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), colour, text.c_str());
}

} // namespace

bool MediationOverlay::Draw(const MediationSdk& sdk, const Engine::Application& app) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return false;
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    const float h = static_cast<float>(app.ScreenHeight());
    const ImU32 white = IM_COL32(255, 255, 255, 255);

    for (const BannerView& banner : sdk.VisibleBanners()) {
        const ImVec2 a = TopLeft(banner.rect, h);
        const ImVec2 b = BottomRight(banner.rect, h);
        list.AddRectFilled(a, b, IM_COL32(40, 70, 140, 255));
        list.AddRect(a, b, IM_COL32(200, 210, 240, 255));
        CentredText(list, ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), white, "Test banner  " + banner.adUnitId);
    }

    if (const std::optional<ShownAdView> ad = sdk.ShownAd()) {
        const float w = static_cast<float>(app.ScreenWidth());
        const bool rewarded = ad->format == AdFormat::Rewarded;
        list.AddRectFilled(ImVec2(0, 0), ImVec2(w, h),
                           rewarded ? IM_COL32(30, 90, 50, 245) : IM_COL32(25, 25, 60, 245));
        CentredText(list, ImVec2(w / 2, h * 0.4f), white,
                    rewarded ? "Test rewarded ad" : "Test interstitial ad");
        CentredText(list, ImVec2(w / 2, h * 0.4f + 30), white, ad->adUnitId);
        const int seconds = static_cast<int>(std::ceil(ad->secondsLeft));
        std::string countdown;
        if (seconds > 0)
            countdown =
                rewarded ? "Reward in " + std::to_string(seconds) + " s" : std::to_string(seconds) + " s";
        else
            countdown = rewarded ? (ad->rewardEarned ? "Reward earned" : "") : "Done";
        CentredText(list, ImVec2(w / 2, h * 0.55f), white, countdown);

        const ImVec2 a = TopLeft(ad->closeButton, h);
        const ImVec2 b = BottomRight(ad->closeButton, h);
        list.AddRectFilled(a, b, IM_COL32(0, 0, 0, 200), 4.0f);
        const float inset = (b.x - a.x) * 0.28f;
        list.AddLine(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset), white, 2.0f);
        list.AddLine(ImVec2(b.x - inset, a.y + inset), ImVec2(a.x + inset, b.y - inset), white, 2.0f);
    }
    return true;
}

} // namespace Sdk
