// The mediation stand-in's drawing, kept apart so the simulation itself needs no GUI.
#include "Sdk/MediationOverlay.h"

#include "Engine/Core/Application.h"
#include "Sdk/MediationSdk.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace Sdk {

namespace {

// Our rectangles have their origin at the bottom left, Dear ImGui's at the top left.
ImVec2 TopLeft(const Engine::Rect& r, float screenHeight) {
    // The upper edge is y + height in our coordinates: on a screen 1000 pixels high, a rectangle
    // with y 100 and height 50 starts at 1000 - 150 = 850.
    return ImVec2(r.x, screenHeight - (r.y + r.height));
}
ImVec2 BottomRight(const Engine::Rect& r, float screenHeight) {
    // The same rectangle ends at 1000 - 100 = 900, so its height of 50 is kept.
    return ImVec2(r.x + r.width, screenHeight - r.y);
}

// Measures the text at the size it will be drawn in and steps back half its width and height from
// the centre. A size of 0 or less means the current font size.
void CentredText(ImDrawList& list, ImVec2 centre, ImU32 colour, const std::string& text, float pixels = 0) {
    ImFont* font = ImGui::GetFont();
    if (pixels <= 0)
        pixels = ImGui::GetFontSize();
    // FLT_MAX and 0 switch off the width limit and the wrapping, so the measured size matches what
    // AddText draws.
    const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.c_str());
    list.AddText(font, pixels, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), colour, text.c_str());
}

std::string Countdown(const ShownAdView& ad) {
    const bool rewarded = ad.format == AdFormat::Rewarded;
    // Rounded up: 4.2 seconds left reads 5, and 0 is reached only when no time is left.
    const int seconds = static_cast<int>(std::ceil(ad.secondsLeft));
    if (seconds > 0)
        return rewarded ? "Reward in " + std::to_string(seconds) + " s" : std::to_string(seconds) + " s";
    // A rewarded ad that is over but has not paid its reward yet gives an empty text, for which
    // DrawFullScreenAd leaves out the pill.
    return rewarded ? (ad.rewardEarned ? "Reward earned" : "") : "Done";
}

// A full-screen ad covers the game completely, as a vendor's ad does: an opaque backdrop, a card with a
// picture, the ad's title and a call to action, the countdown and the close button.
void DrawFullScreenAd(ImDrawList& list, const ShownAdView& ad, float w, float h) {
    const bool rewarded = ad.format == AdFormat::Rewarded;
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    const ImU32 accent = rewarded ? IM_COL32(46, 170, 90, 255) : IM_COL32(236, 120, 40, 255);
    // The colours go upper left, upper right, lower right, lower left, so the equal pairs make a
    // gradient from top to bottom.
    list.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), IM_COL32(24, 30, 64, 255),
                                 IM_COL32(24, 30, 64, 255), IM_COL32(60, 36, 96, 255),
                                 IM_COL32(60, 36, 96, 255));
    // The card's details are sized in twentieths of the shorter screen side: 1080 x 1920 gives a
    // unit of 54 pixels.
    const float unit = std::min(w, h) / 20;
    const ImVec2 cardMin(w * 0.08f, h * 0.18f), cardMax(w * 0.92f, h * 0.82f);
    // The shadow must come before the card, which then covers all but the part shifted out to the
    // right and below.
    list.AddRectFilled(ImVec2(cardMin.x + unit * 0.2f, cardMin.y + unit * 0.3f),
                       ImVec2(cardMax.x + unit * 0.2f, cardMax.y + unit * 0.3f), IM_COL32(0, 0, 0, 90), unit);
    list.AddRectFilled(cardMin, cardMax, IM_COL32(250, 250, 252, 255), unit);
    // The picture: a band in the accent colour with a big round badge.
    const float pictureBottom = cardMin.y + (cardMax.y - cardMin.y) * 0.5f;
    list.AddRectFilled(cardMin, ImVec2(cardMax.x, pictureBottom), accent, unit, ImDrawFlags_RoundCornersTop);
    const ImVec2 badge((cardMin.x + cardMax.x) / 2, (cardMin.y + pictureBottom) / 2);
    list.AddCircleFilled(badge, unit * 3.2f, IM_COL32(255, 255, 255, 70), 48);
    list.AddCircleFilled(badge, unit * 2.4f, white, 48);
    CentredText(list, badge, accent, rewarded ? "FREE" : "AD", unit * 1.6f);
    const float centreX = (cardMin.x + cardMax.x) / 2;
    CentredText(list, ImVec2(centreX, pictureBottom + unit * 1.4f), IM_COL32(30, 34, 60, 255),
                rewarded ? "Test rewarded ad" : "Test interstitial ad", unit * 1.15f);
    CentredText(list, ImVec2(centreX, pictureBottom + unit * 2.6f), IM_COL32(110, 116, 140, 255), ad.adUnitId,
                unit * 0.75f);
    const ImVec2 ctaMin(centreX - unit * 4.5f, cardMax.y - unit * 3.4f),
        ctaMax(centreX + unit * 4.5f, cardMax.y - unit * 1.2f);
    // A radius of half the height rounds the button's ends into semicircles.
    list.AddRectFilled(ctaMin, ctaMax, accent, (ctaMax.y - ctaMin.y) / 2);
    CentredText(list, ImVec2(centreX, (ctaMin.y + ctaMax.y) / 2), white,
                rewarded ? "WATCH TO THE END" : "INSTALL", unit * 0.9f);
    const std::string countdown = Countdown(ad);
    if (!countdown.empty()) {
        const ImVec2 pillMin(unit * 0.6f, unit * 0.6f), pillMax(unit * 6.0f, unit * 2.0f);
        list.AddRectFilled(pillMin, pillMax, IM_COL32(0, 0, 0, 140), unit);
        CentredText(list, ImVec2((pillMin.x + pillMax.x) / 2, (pillMin.y + pillMax.y) / 2), white, countdown,
                    unit * 0.75f);
    }
}

} // namespace

// Draws the banners first, then the full-screen ad, then its close button, because later shapes in
// the same list cover earlier ones. The result tells MediationSdk::DrawOverlay whether it has to
// try again in another GUI pass.
bool MediationOverlay::Draw(const MediationSdk& sdk, const Engine::Application& app) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || !context->WithinFrameScope)
        return false;
    // The foreground list is rendered above all Dear ImGui windows, including those submitted
    // after this call.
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
        DrawFullScreenAd(list, *ad, static_cast<float>(app.ScreenWidth()), h);
        // This is the rectangle HandlePointer tests presses against, so the picture and the
        // pressable area agree. The circle is inscribed in it; the corners outside the circle
        // react as well.
        const ImVec2 a = TopLeft(ad->closeButton, h);
        const ImVec2 b = BottomRight(ad->closeButton, h);
        list.AddCircleFilled(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), (b.x - a.x) / 2,
                             IM_COL32(0, 0, 0, 170), 32);
        // The cross keeps 28 percent away from each side: on a 50-pixel button its strokes run
        // from 14 to 36.
        const float inset = (b.x - a.x) * 0.28f;
        list.AddLine(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset), white, 2.0f);
        list.AddLine(ImVec2(b.x - inset, a.y + inset), ImVec2(a.x + inset, b.y - inset), white, 2.0f);
    }
    return true;
}

} // namespace Sdk
