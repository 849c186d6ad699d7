// The ad mediation stand-in: timed answers to loads and shows, the records file and the user's presses.
#include "Sdk/MediationSdk.h"

#include "Engine/Base/AssetPaths.h"
#include "Engine/Base/Clock.h"
#include "Engine/Base/Logger.h"
#include "Engine/Base/MainThreadDispatcher.h"
#include "Engine/Base/UniformDraw.h"
#include "Engine/Core/Runtime.h"
#include "Sdk/MediationOverlay.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Sdk {

namespace {

// Simulates an ad service with answers that arrive later: a request queues an action with After,
// and BeforeFrameStep runs it once its time on the runtime's clock has come. Record keeps what
// happened in memory and in a file, and Raise passes results to the signals' handlers. A
// full-screen unit goes from loading to loaded and back to idle when it is shown; one ad shows at
// a time, holding the pointer and the game's pause until it closes. The SDK key must be set before
// InitializeSdk, and loads fail until its delayed answer has come.
const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    return "unknown";
}

Engine::Json AdRecord(const char* event, AdFormat format, const std::string& adUnitId) {
    Engine::Json record;
    record["event"] = event;
    record["format"] = FormatName(format);
    record["adUnitId"] = adUnitId;
    return record;
}

} // namespace

// The generator is seeded from m_Settings because the parameter has been moved from by then. This
// needs m_Settings declared before m_Random, since members are initialised in declaration order.
MediationSdk::MediationSdk(Engine::Runtime& runtime, MediationSettings settings)
    : m_Runtime(runtime), m_Settings(std::move(settings)), m_Random(m_Settings.seed) {}

// An SDK already attached is returned as it is, without reading the file again. A configuration
// file that yields no settings is logged and does not stop the attach.
std::shared_ptr<MediationSdk> MediationSdk::Attach(Engine::Runtime& runtime) {
    if (MediationSdk* existing = runtime.GetSystem<MediationSdk>())
        return existing->shared_from_this();
    const std::filesystem::path file = Engine::AssetPaths::FindAssetsDir() / CONFIG_FILE;
    std::string error;
    std::optional<MediationSettings> settings = MediationSettings::FromConfigFile(file, &error);
    if (!settings) {
        Engine::LogError("Mediation stand-in: " + error + " (using the default settings)");
        settings = MediationSettings{};
    }
    auto sdk = std::make_shared<MediationSdk>(runtime, *settings);
    runtime.AddSystem(sdk);
    return sdk;
}

std::shared_ptr<MediationSdk> MediationSdk::Attach(Engine::Runtime& runtime,
                                                   const MediationSettings& settings) {
    if (MediationSdk* existing = runtime.GetSystem<MediationSdk>()) {
        // Unlike the overload above, this one gives an attached SDK the new settings; its ads,
        // pending answers and records stay.
        existing->SetSettings(settings);
        return existing->shared_from_this();
    }
    auto sdk = std::make_shared<MediationSdk>(runtime, settings);
    runtime.AddSystem(sdk);
    return sdk;
}

// Restarts the random sequence from the new seed. Answers already queued keep the delay and the
// fill result they got when they were asked for.
void MediationSdk::SetSettings(const MediationSettings& settings) {
    m_Settings = settings;
    m_Random.seed(m_Settings.seed);
}

// The ad's countdown relies on this clock running on while ShowFullScreen has the game paused.
double MediationSdk::Now() const {
    return m_Runtime.GetTime().RealtimeSinceStartup();
}

// type_identity_t keeps the arguments out of type deduction: Args comes from the signal alone, and
// the arguments convert to it.
template <class... Args>
void MediationSdk::Raise(Engine::Signal<Args...>& event, std::type_identity_t<Args>... args) {
    // Handlers run on the main thread: at once from there, else at the dispatcher's next pump.
    std::weak_ptr<MediationSdk> weak = weak_from_this();
    // `event` refers to a member of this SDK, so a call pumped after the SDK is gone must find the
    // weak pointer expired and do nothing. The arguments are copied because the caller's may be
    // gone by then.
    Engine::MainThreadDispatcher::Instance().Post([weak, &event, args...] {
        if (weak.lock())
            event.Raise(args...);
    });
}

// A negative delay counts as 0. Even then the action waits for RunDuePending, so it does not run
// inside the call that asked for it. The order number settles ties between equal times.
void MediationSdk::After(double seconds, std::function<void()> action) {
    m_Pending.push_back(Pending{Now() + std::max(0.0, seconds), m_NextOrder++, std::move(action)});
}

void MediationSdk::RunDuePending() {
    // Read once for the whole pass. The search starts anew after each action, because an action
    // may queue others.
    const double now = Now();
    while (true) {
        // Earliest due first; equal times in the order they were asked for.
        auto next =
            std::min_element(m_Pending.begin(), m_Pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        // The small tolerance keeps an action due exactly at this frame from slipping to the next
        // one through rounding.
        if (next == m_Pending.end() || next->due > now + 1e-9)
            return;
        // Taken out and erased before it runs: the action may call After, whose push_back can
        // invalidate `next`.
        std::function<void()> action = std::move(next->action);
        m_Pending.erase(next);
        action();
    }
}

// Recorded before it is raised, so a handler that calls CountRecords already finds this failure.
void MediationSdk::RecordFailure(const char* event, AdFormat format, const std::string& adUnitId,
                                 Engine::Signal<std::string, int>& signal, int code) {
    Engine::Json failed = AdRecord(event, format, adUnitId);
    failed["errorCode"] = code;
    Record(std::move(failed));
    Raise(signal, adUnitId, code);
}

// A chance of 0 or 1 is settled without the generator and uses up no number of the sequence. With
// 0.25, a drawn 0.2 succeeds and a drawn 0.25 does not.
bool MediationSdk::Draw(double chance) {
    if (chance >= 1)
        return true;
    if (chance <= 0)
        return false;
    return Engine::UniformUnitDouble(m_Random) < chance;
}

std::filesystem::path MediationSdk::RecordFile() const {
    return m_Runtime.DataDir() / RECORD_FILE;
}

void MediationSdk::Record(Engine::Json record) {
    Engine::Json line;
    line["time"] = Now();
    for (auto& [key, value] : record.items())
        line[key] = value;
    // An indent of -1 keeps the record on one line, as the file holds one record per line. The
    // replace handler substitutes invalid UTF-8, for instance in an ad unit id, where the default
    // one would throw.
    const std::string text = line.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    // Kept in memory before the file is touched, so CountRecords works even when the folder cannot
    // be written.
    m_Records.push_back(std::move(line));

    std::error_code ec;
    // With an error code this does not throw; a folder that could not be made shows up as a failed
    // write below.
    std::filesystem::create_directories(m_Runtime.DataDir(), ec);
    std::ofstream out(RecordFile(), std::ios::app | std::ios::binary);
    out << text << '\n';
    // Flushed here so that a write error is seen by the check below, which warns once per SDK.
    out.flush();
    if (!out && !m_RecordErrorLogged) {
        m_RecordErrorLogged = true;
        Engine::LogWarning("Mediation stand-in: cannot write " + RecordFile().string());
    }
}

// An empty adUnitId counts the event across all units, including records that carry no unit, such
// as consent.
int MediationSdk::CountRecords(std::string_view event, std::string_view adUnitId) const {
    return static_cast<int>(std::count_if(m_Records.begin(), m_Records.end(), [&](const Engine::Json& r) {
        if (r.value("event", std::string()) != event)
            return false;
        return adUnitId.empty() || r.value("adUnitId", std::string()) == adUnitId;
    }));
}

// ---- Initialisation and consent ----

void MediationSdk::SetSdkKey(const std::string& sdkKey) {
    m_SdkKey = sdkKey;
}

void MediationSdk::InitializeSdk() {
    if (m_SdkKey.empty()) {
        Engine::LogError("Mediation stand-in: InitializeSdk needs an SDK key");
        return;
    }
    Engine::Json request;
    request["event"] = "sdk_init_request";
    Record(std::move(request));
    // Until this runs, loads are refused with ERROR_NOT_INITIALIZED. Capturing plain `this` works
    // because the queue belongs to this SDK and only its own RunDuePending runs it.
    After(m_Settings.initDelaySeconds, [this] {
        m_Initialized = true;
        Engine::Json done;
        done["event"] = "sdk_initialized";
        Record(std::move(done));
        Raise(m_OnSdkInitialized, SdkConfiguration{true});
    });
}

void MediationSdk::SetHasUserConsent(bool hasUserConsent) {
    m_HasUserConsent = hasUserConsent;
    Engine::Json record;
    record["event"] = "consent";
    record["hasUserConsent"] = hasUserConsent;
    Record(std::move(record));
}

bool MediationSdk::IsTablet() const {
    return IsTabletScreen(m_Runtime.App());
}

bool MediationSdk::IsTabletScreen(const Engine::Application& app) {
    // Without a known pixel density the size in inches cannot be computed, so the screen counts as
    // a phone.
    if (app.Dpi() <= 0)
        return false;
    const double diagonal =
        std::hypot(static_cast<double>(app.ScreenWidth()), static_cast<double>(app.ScreenHeight()));
    // For example, 1536 x 2048 pixels have a diagonal of 2560, which at 264 dpi is about 9.7
    // inches.
    return diagonal / app.Dpi() >= TABLET_DIAGONAL_INCHES;
}

// ---- Banners ----

Engine::Rect MediationSdk::BannerRect(const Engine::Application& app, BannerPosition position, bool tablet) {
    // The vendor's banner sizes in density-independent points (160 per inch).
    const float scale = app.Dpi() / 160.0f;
    // At 320 dpi the scale is 2, so a phone banner is 640 x 100 pixels. On a screen 600 pixels
    // wide the width is cut to 600 and the height stays.
    const float width = std::min(static_cast<float>(app.ScreenWidth()), (tablet ? 728.0f : 320.0f) * scale);
    const float height = (tablet ? 90.0f : 50.0f) * scale;
    const Engine::Rect safe = app.SafeArea();
    const float x = (static_cast<float>(app.ScreenWidth()) - width) / 2;
    // y grows upwards: a top banner hangs from the safe area's upper edge, a bottom one stands on
    // its lower edge.
    const float y = position == BannerPosition::TopCenter ? safe.y + safe.height - height : safe.y;
    return Engine::Rect{x, y, width, height};
}

// Creating a banner again keeps its visibility but drops its loaded state. The higher generation
// makes answers still pending for the earlier request recognisable, and they are ignored.
void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    Banner& banner = m_Banners[adUnitId];
    const bool visible = banner.visible;
    banner = Banner{position, false, visible, banner.generation + 1};
    LoadBanner(adUnitId, banner.generation);
}

void MediationSdk::LoadBanner(const std::string& adUnitId, uint64_t generation) {
    const Banner& banner = m_Banners.at(adUnitId);
    Engine::Json request = AdRecord("ad_request", AdFormat::Banner, adUnitId);
    request["position"] = banner.position == BannerPosition::TopCenter ? "top_center" : "bottom_center";
    Record(std::move(request));
    const bool ready = m_Initialized && !adUnitId.empty();
    // The fill is drawn when the ad is requested, so the random sequence follows the order of
    // requests and not that of the answers. A request that cannot succeed draws nothing.
    const bool filled = ready && Draw(m_Settings.fillRate);
    const int code = !m_Initialized     ? ERROR_NOT_INITIALIZED
                     : adUnitId.empty() ? ERROR_INVALID_AD_UNIT
                                        : ERROR_NO_FILL;
    After(m_Settings.loadLatencySeconds, [this, adUnitId, generation, filled, code] {
        // Looked up again because CreateBanner may have replaced the banner's state while this
        // answer was pending.
        auto it = m_Banners.find(adUnitId);
        if (it == m_Banners.end() || it->second.generation != generation)
            return;
        if (filled) {
            it->second.loaded = true;
            Record(AdRecord("ad_loaded", AdFormat::Banner, adUnitId));
            Raise(m_OnBannerLoaded, adUnitId);
            return;
        }
        RecordFailure("ad_load_failed", AdFormat::Banner, adUnitId, m_OnBannerLoadFailed, code);
        // A banner with no fill asks again by itself after a while, as the vendor's banners do.
        if (code == ERROR_NO_FILL)
            After(BANNER_RETRY_SECONDS, [this, adUnitId, generation] {
                // The retry keeps the generation, so a CreateBanner in the meantime ends this
                // chain of retries and starts its own.
                auto again = m_Banners.find(adUnitId);
                if (again != m_Banners.end() && again->second.generation == generation &&
                    !again->second.loaded)
                    LoadBanner(adUnitId, generation);
            });
    });
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
    auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end()) {
        Engine::LogWarning("Mediation stand-in: ShowBanner of a banner never created: " + adUnitId);
        return;
    }
    // Only a wish until the banner is loaded: VisibleBanners needs both flags, so showing may come
    // before the fill.
    it->second.visible = true;
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
    auto it = m_Banners.find(adUnitId);
    if (it != m_Banners.end())
        it->second.visible = false;
}

std::vector<BannerView> MediationSdk::VisibleBanners() const {
    std::vector<BannerView> views;
    for (const auto& [id, banner] : m_Banners)
        if (banner.visible && banner.loaded)
            views.push_back(BannerView{id, BannerRect(m_Runtime.App(), banner.position, IsTablet())});
    return views;
}

void MediationSdk::ClickBanner(const std::string& adUnitId) {
    auto it = m_Banners.find(adUnitId);
    if (it == m_Banners.end() || !it->second.visible || !it->second.loaded)
        return;
    Record(AdRecord("click", AdFormat::Banner, adUnitId));
    Raise(m_OnBannerClicked, adUnitId);
    // The click opens the advertiser's page over the banner; with no browser here it closes again at
    // the next frame.
    Raise(m_OnBannerExpanded, adUnitId);
    After(0, [this, adUnitId] { Raise(m_OnBannerCollapsed, adUnitId); });
}

// ---- Interstitial and rewarded ads ----

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    LoadFullScreen(AdFormat::Interstitial, adUnitId);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    LoadFullScreen(AdFormat::Rewarded, adUnitId);
}
void MediationSdk::ShowInterstitial(const std::string& adUnitId) {
    ShowFullScreen(AdFormat::Interstitial, adUnitId);
}
void MediationSdk::ShowRewardedAd(const std::string& adUnitId) {
    ShowFullScreen(AdFormat::Rewarded, adUnitId);
}

void MediationSdk::LoadFullScreen(AdFormat format, const std::string& adUnitId) {
    const bool rewarded = format == AdFormat::Rewarded;
    auto& units = rewarded ? m_Rewarded : m_Interstitials;
    auto& loaded = rewarded ? m_OnRewardedLoaded : m_OnInterstitialLoaded;
    auto& loadFailed = rewarded ? m_OnRewardedLoadFailed : m_OnInterstitialLoadFailed;

    auto fail = [this, format, adUnitId, &loadFailed](int code) {
        RecordFailure("ad_load_failed", format, adUnitId, loadFailed, code);
    };
    // Refused before any request is recorded or fill drawn. The failure goes through After, so its
    // handler does not run inside the caller's load call.
    if (!m_Initialized || adUnitId.empty()) {
        const int code = !m_Initialized ? ERROR_NOT_INITIALIZED : ERROR_INVALID_AD_UNIT;
        After(0, [fail, code] { fail(code); });
        return;
    }
    UnitState& state = units[adUnitId];
    // A load already under way will answer this request too; its signal is raised once for both.
    if (state == UnitState::Loading)
        return;
    if (state == UnitState::Loaded) {
        // The ad in stock is announced again, with no new request and no draw.
        After(0, [this, adUnitId, &loaded] { Raise(loaded, adUnitId); });
        return;
    }
    state = UnitState::Loading;
    Record(AdRecord("ad_request", format, adUnitId));
    const bool filled = Draw(m_Settings.fillRate);
    // The unit map and the signal are members of this SDK, so references to them still hold when
    // the action runs; the ad unit id is the caller's and is copied.
    After(m_Settings.loadLatencySeconds, [this, format, adUnitId, filled, fail, &units, &loaded] {
        UnitState& now = units[adUnitId];
        if (filled) {
            now = UnitState::Loaded;
            Record(AdRecord("ad_loaded", format, adUnitId));
            Raise(loaded, adUnitId);
        } else {
            // Set before the failure is raised, so that a handler asking again at once starts a
            // new request instead of being taken for a second load.
            now = UnitState::Idle;
            fail(ERROR_NO_FILL);
        }
    });
}

void MediationSdk::ShowFullScreen(AdFormat format, const std::string& adUnitId) {
    const bool rewarded = format == AdFormat::Rewarded;
    auto& units = rewarded ? m_Rewarded : m_Interstitials;
    auto& displayFailed = rewarded ? m_OnRewardedDisplayFailed : m_OnInterstitialDisplayFailed;

    auto fail = [this, format, adUnitId, &displayFailed](int code) {
        RecordFailure("display_failed", format, adUnitId, displayFailed, code);
    };
    auto it = units.find(adUnitId);
    int code = 0;
    // Checked first, so a show refused because another ad is on screen leaves this unit loaded for
    // later.
    if (m_Showing)
        code = ERROR_FULLSCREEN_AD_ALREADY_SHOWING;
    else if (it == units.end() || it->second != UnitState::Loaded)
        code = ERROR_AD_NOT_READY;
    else {
        // The loaded ad is used up whether it plays or not.
        it->second = UnitState::Idle;
        // A fail rate of 0.1 plays the ad with a chance of 0.9; a rate of 0 plays it without
        // drawing a number.
        if (!Draw(1.0 - m_Settings.displayFailRate))
            code = ERROR_DISPLAY_FAILED;
    }
    if (code != 0) {
        After(0, [fail, code] { fail(code); });
        return;
    }
    const double length = rewarded ? m_Settings.rewardedSeconds : m_Settings.interstitialSeconds;
    m_Showing = Showing{format, adUnitId, Now() + length, false, false};
    // The ad is on top of the game: its taps are the ad's, none reaches the game's buttons.
    m_Runtime.GetInput().SetPointerCaptured(true);
    // As on a phone: the game stops while the ad covers it.
    if (!m_Runtime.IsPaused()) {
        // pausedGame notes that this ad did the pausing. If the game was paused already it stays
        // false, and CloseShownAd leaves that pause in place.
        m_Runtime.SetPaused(true);
        m_Showing->pausedGame = true;
    }
    Record(AdRecord("impression", format, adUnitId));
}

void MediationSdk::EarnReward() {
    if (!m_Showing || m_Showing->format != AdFormat::Rewarded || m_Showing->rewardEarned)
        return;
    // Set before the signal: BeforeFrameStep calls this every frame while a finished ad stays
    // open, and the reward must be paid once.
    m_Showing->rewardEarned = true;
    Engine::Json reward = AdRecord("reward", AdFormat::Rewarded, m_Showing->adUnitId);
    reward["label"] = m_Settings.rewardLabel;
    reward["amount"] = m_Settings.rewardAmount;
    Record(std::move(reward));
    Raise(m_OnRewardedReward, m_Showing->adUnitId,
          MediationReward{m_Settings.rewardLabel, m_Settings.rewardAmount});
}

void MediationSdk::CloseShownAd() {
    if (!m_Showing)
        return;
    // Copied and cleared before anything is raised, so a handler of the hidden signal can show the
    // next ad without being told that one is already showing.
    const Showing closed = *m_Showing;
    m_Showing.reset();
    m_Runtime.GetInput().SetPointerCaptured(false);
    Engine::Json record = AdRecord("ad_hidden", closed.format, closed.adUnitId);
    record["rewardEarned"] = closed.rewardEarned;
    Record(std::move(record));
    // Lifted before the signal as well: an ad shown by the handler then finds the game running and
    // pauses it for itself.
    if (closed.pausedGame)
        m_Runtime.SetPaused(false);
    Raise(closed.format == AdFormat::Rewarded ? m_OnRewardedHidden : m_OnInterstitialHidden, closed.adUnitId);
}

std::optional<ShownAdView> MediationSdk::ShownAd() const {
    if (!m_Showing)
        return std::nullopt;
    // An ad left open past its end reports 0 seconds, not a negative time.
    return ShownAdView{m_Showing->format, m_Showing->adUnitId, std::max(0.0, m_Showing->endsAt - Now()),
                       m_Showing->rewardEarned, CloseButtonRect()};
}

Engine::Rect MediationSdk::CloseButtonRect() const {
    const Engine::Application& app = m_Runtime.App();
    // Three tenths of an inch, but at least 24 pixels: 320 dpi gives a side of 96 and a margin of
    // 32, measured from the safe area's upper right corner.
    const float side = std::max(24.0f, app.Dpi() * 0.3f);
    const float margin = side / 3;
    const Engine::Rect safe = app.SafeArea();
    return Engine::Rect{safe.x + safe.width - margin - side, safe.y + safe.height - margin - side, side,
                        side};
}

// ---- The frame ----

void MediationSdk::HandlePointer(Engine::Runtime& runtime) {
    const Engine::Input& input = runtime.GetInput();
    if (!input.PointerPressedThisFrame())
        return;
    const glm::vec2 p = input.PointerPosition();
    // An open ad takes every press, so a banner beneath it does not react. The close button works
    // before the end too; a rewarded ad is then hidden without its reward.
    if (m_Showing) {
        if (CloseButtonRect().Contains(p.x, p.y))
            CloseShownAd();
        else
            Record(AdRecord("click", m_Showing->format, m_Showing->adUnitId));
        return;
    }
    // VisibleBanners returns its own list, so click handlers may change the banners during the
    // loop. Where banners overlap, the first one listed gets the press.
    for (const BannerView& banner : VisibleBanners())
        if (banner.rect.Contains(p.x, p.y)) {
            ClickBanner(banner.adUnitId);
            return;
        }
}

void MediationSdk::BeforeFrameStep(Engine::Runtime& runtime) {
    // The order matters: due answers come first, and presses are handled before the end of the ad
    // is checked, so a press on the close button in the very frame that reaches the end closes a
    // rewarded ad without its reward.
    m_DrawnThisFrame = false;
    RunDuePending();
    HandlePointer(runtime);
    if (m_Showing && Now() + 1e-9 >= m_Showing->endsAt) {
        EarnReward();
        // Nobody is there to press the close button of a headless run, windowed or not (on the virtual
        // clock): the ad closes at its end, at the same frame on every host.
        if (runtime.IsHeadless() || dynamic_cast<const Engine::VirtualClock*>(&runtime.Clock()) != nullptr)
            CloseShownAd();
    }
}

void MediationSdk::DrawOverlay(Engine::Runtime& runtime) {
    if (m_DrawnThisFrame || runtime.IsHeadless())
        return;
    // Stays false when no Dear ImGui frame was open, so EndGui tries again after BeginGui. Once
    // drawn, the second pass is skipped, as the translucent shapes would otherwise be blended
    // twice.
    m_DrawnThisFrame = MediationOverlay::Draw(*this, runtime.App());
}

void MediationSdk::BeginGui(Engine::Runtime& runtime) {
    DrawOverlay(runtime);
}
void MediationSdk::EndGui(Engine::Runtime& runtime) {
    DrawOverlay(runtime);
}

} // namespace Sdk
