// The eCPM waterfall: modes per kind, the waterfall task on the virtual clock, the best-eCPM show and
// the fan-out of clicks and hides.
#include "Services/Ads/EcpmAdsModule.h"
#include "Engine/Core/Runtime.h"
#include "Services/Ads/AdsStateData.h"
#include "Support/TestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tavo::AdsEnum;
using Tavo::AdsEventArgs;

// Checks how EcpmAdsModule chooses between ad providers, using fakes whose loaded state, unit id
// and eCPM the tests set. Build makes a default and listed providers p0, p1 and so on, which write
// to one shared journal, so the order of calls across providers reads as a single list. With eCPM
// on for a kind, Load asks the list one provider at a time with a wait between them, and Show
// takes the best loaded one. With it off, the default alone is asked. Runner is an empty component
// that Build hands to the module.
class Runner : public Engine::Component {};

// A provider whose answers the test sets; it writes what it was asked into a shared journal.
class FakeAds : public Tavo::IAdsService {
public:
    // The journal is borrowed and not owned, so it must outlive the provider.
    FakeAds(std::string name, double ecpm, std::vector<std::string>* journal)
        : m_Name(std::move(name)), m_Ecpm(ecpm), m_Journal(journal) {}

    // Load never sets this flag. A test sets it by hand, which keeps asking a provider apart from
    // its ad having arrived.
    bool loaded = false;
    // An empty text marks a provider without a unit, which the waterfall passes over.
    std::string info = "unit";

    std::string GetInfo(AdsEnum) override { return info; }
    bool IsAcceptGDPR() override { return m_Name == "default"; }
    void Load(AdsEnum kind, Tavo::AdsCallback onLoad) override {
        m_Journal->push_back(m_Name + " load " + Tavo::AdsEnumName(kind));
        // Reports success at once even though `loaded` may still be false.
        Tavo::AdsStateData::SafeInvoke(std::move(onLoad), AdsEventArgs::DONE);
    }
    void Show(AdsEnum kind, Tavo::AdsCallback onShow) override {
        m_Journal->push_back(m_Name + " show " + Tavo::AdsEnumName(kind));
        Tavo::AdsStateData::SafeInvoke(std::move(onShow), loaded ? AdsEventArgs::DONE : AdsEventArgs::FAIL);
    }
    void SetOnClick(AdsEnum, Tavo::AdsClickCallback) override { m_Journal->push_back(m_Name + " click"); }
    bool IsLoaded(AdsEnum) override { return loaded; }
    void Hide(AdsEnum) override { m_Journal->push_back(m_Name + " hide"); }
    double GetEcpm(AdsEnum) override { return m_Ecpm; }
    // The default answers differently from the listed providers here and in IsAcceptGDPR, so a
    // test can tell who was asked.
    float GetBannerHeight() override { return m_Name == "default" ? 77.0f : 1.0f; }

private:
    std::string m_Name;
    double m_Ecpm;
    std::vector<std::string>* m_Journal;
};

class EcpmAdsModuleTest : public ::testing::Test {
protected:
    EcpmAdsModuleTest() {
        // The scene's object owns the component; m_Runner only points to it and must be set before
        // Build uses it.
        m_World.AddScene(
            0, [&](Engine::Scene& s) { m_Runner = &s.CreateObject("Runner").AddComponent<Runner>(); });
    }
    // The module over a default at `defaultEcpm` and listed providers at the given eCPMs.
    void Build(double defaultEcpm, std::vector<double> ecpms) {
        // May be called more than once in a test. Providers and module are replaced, but the
        // journal and the logs carry over.
        m_Default = std::make_shared<FakeAds>("default", defaultEcpm, &m_Journal);
        m_List = std::make_shared<Tavo::AdsServiceList>();
        m_Listed.clear();
        for (size_t i = 0; i < ecpms.size(); ++i) {
            auto p = std::make_shared<FakeAds>(fmt::format("p{}", i), ecpms[i], &m_Journal);
            m_Listed.push_back(p);
            // The same object goes into both lists: the module sees it as a service, while
            // m_Listed lets tests change its flags.
            m_List->push_back(p);
        }
        m_Module = std::make_unique<Tavo::EcpmAdsModule>(*m_Runner, m_Default, m_List);
    }
    void Run(double seconds) { m_World.Host().RunFor(seconds); }
    int Logged(const std::string& line) { return m_World.Logs().Count(line); }

    Testing::TestWorld m_World;
    Runner* m_Runner = nullptr;
    // Declared before the providers and the module, so it is destroyed after them.
    std::vector<std::string> m_Journal;
    std::shared_ptr<FakeAds> m_Default;
    std::vector<std::shared_ptr<FakeAds>> m_Listed;
    std::shared_ptr<Tavo::AdsServiceList> m_List;
    std::unique_ptr<Tavo::EcpmAdsModule> m_Module;
};

TEST_F(EcpmAdsModuleTest, WithEcpmOffEverythingGoesToTheDefault) {
    Build(1.0, {3.0});
    // p0 is loaded and worth more (3.0 against 1.0), so it would win if the module looked at the
    // list.
    m_Listed[0]->loaded = true;
    EXPECT_FALSE(m_Module->IsUseEcpm(AdsEnum::INTERSTITIAL));
    std::vector<std::string> results;
    m_Module->Load(AdsEnum::INTERSTITIAL,
                   [&](const AdsEventArgs& r) { results.push_back(r.isSuccess ? "ok" : "fail"); });
    m_Module->Show(AdsEnum::INTERSTITIAL, nullptr);
    m_Module->SetOnClick(AdsEnum::INTERSTITIAL, [] {});
    m_Module->Hide(AdsEnum::INTERSTITIAL);
    EXPECT_FALSE(m_Module->IsLoaded(AdsEnum::INTERSTITIAL)); // the listed provider is not asked
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"default load INTERSTITIAL", "default show INTERSTITIAL",
                                                   "default click", "default hide"}));
    EXPECT_EQ(results, std::vector<std::string>{"ok"}); // the callback goes with the request
    EXPECT_TRUE(m_Module->IsAcceptGDPR());
    EXPECT_FLOAT_EQ(m_Module->GetBannerHeight(), 77.0f);
    EXPECT_DOUBLE_EQ(m_Module->GetEcpm(AdsEnum::REWARD), 1.0);
}

TEST_F(EcpmAdsModuleTest, WaterfallAsksTheNextProviderAfterTwoAndAHalfRealSeconds) {
    Build(0.0, {3.0, 2.0});
    m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    bool called = false;
    m_Module->Load(AdsEnum::INTERSTITIAL, [&](const AdsEventArgs&) { called = true; });
    // The first provider is asked inside Load itself, before any time has passed.
    EXPECT_EQ(Logged("INTERSTITIAL Load ads ecpm:3"), 1);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"p0 load INTERSTITIAL"});
    m_World.Runtime().GetTime().SetTimeScale(0); // a paused game does not hold the waterfall
    // 2.4 seconds is just short of the wait; the next 0.2 crosses 2.5 and brings in p1.
    Run(2.4);
    EXPECT_EQ(m_Journal.size(), 1u);
    Run(0.2);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"p0 load INTERSTITIAL", "p1 load INTERSTITIAL"}));
    EXPECT_EQ(Logged("INTERSTITIAL Load ads ecpm:2"), 1);
    // At 5.2 seconds the second wait is over too. The list is exhausted, so the task ends although
    // nothing loaded.
    Run(2.6);
    EXPECT_FALSE(m_Module->IsLoadTaskRunning());
    EXPECT_FALSE(called); // eCPM loads drop the callback
    EXPECT_EQ(m_Journal.size(), 2u);
}

TEST_F(EcpmAdsModuleTest, WaterfallStopsWhenAnEarlierProviderHasLoaded) {
    Build(0.0, {3.0, 2.0});
    m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    Run(1.0);
    m_Listed[0]->loaded = true; // its result arrived meanwhile
    // Brings the clock to 2.6 seconds. When the wait ends at 2.5 the task finds p0 loaded and
    // stops, so p1 is never asked.
    Run(1.6);
    EXPECT_EQ(Logged("INTERSTITIAL Already Loaded ads ecpm: 3"), 1);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"p0 load INTERSTITIAL"});
    EXPECT_FALSE(m_Module->IsLoadTaskRunning());
    EXPECT_TRUE(m_Module->IsLoaded(AdsEnum::INTERSTITIAL));
}

TEST_F(EcpmAdsModuleTest, ABetterLoadedDefaultOrALoadedProviderStopsTheWaterfallAtOnce) {
    Build(5.0, {3.0});
    m_Default->loaded = true;
    m_Module->SetUseEcpm(AdsEnum::REWARD, true);
    m_Module->Load(AdsEnum::REWARD, nullptr);
    EXPECT_EQ(Logged("REWARD Already Loaded default ads better ecpm: 5"), 1);
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_FALSE(m_Module->IsLoadTaskRunning());

    // These fakes are new, so the default starts as not loaded and p0 alone stops the task. The
    // journal was empty after the first half and must still be.
    Build(1.0, {3.0});
    m_Listed[0]->loaded = true;
    m_Module->SetUseEcpm(AdsEnum::REWARD, true);
    m_Module->Load(AdsEnum::REWARD, nullptr);
    EXPECT_EQ(Logged("REWARD Already Loaded ads ecpm: 3"), 1);
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(EcpmAdsModuleTest, ProvidersWithoutAUnitAreSkippedWithoutWaiting) {
    Build(0.0, {4.0, 3.0, 2.5});
    m_Listed[0]->info = "";
    m_Listed[1]->info = "";
    m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    // Checked without Run: p0 and p1 are passed over within the Load call, with no 2.5 second wait
    // for either.
    EXPECT_EQ(m_Journal, std::vector<std::string>{"p2 load INTERSTITIAL"});
    EXPECT_EQ(Logged("INTERSTITIAL Load ads ecpm:2.5"), 1);
}

TEST_F(EcpmAdsModuleTest, EmptyListEndsAtOnceAndFallsBackToTheDefault) {
    Build(2.0, {});
    m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    EXPECT_FALSE(m_Module->IsLoadTaskRunning());
    EXPECT_TRUE(m_Journal.empty());
    m_Module->Show(AdsEnum::INTERSTITIAL, nullptr);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"default show INTERSTITIAL"});
}

TEST_F(EcpmAdsModuleTest, ANewEcpmLoadOfAnyKindEndsTheRunningWaterfall) {
    Build(0.0, {3.0, 2.0});
    m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    m_Module->SetUseEcpm(AdsEnum::REWARD, true);
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    Run(1.0);
    // The module runs one task for all kinds. The interstitial's p1 was due at 2.5 seconds, but
    // the reward load at 1.0 replaces that task.
    m_Module->Load(AdsEnum::REWARD, nullptr);
    // Covers both waits of the reward waterfall, 5 seconds in total, and any remainder of the old
    // one.
    Run(6.0);
    EXPECT_EQ(m_Journal,
              (std::vector<std::string>{"p0 load INTERSTITIAL", "p0 load REWARD", "p1 load REWARD"}));
}

TEST_F(EcpmAdsModuleTest, ShowPicksTheLoadedProviderWithTheBestEcpm) {
    struct Case {
        const char* name;
        double defaultEcpm;
        bool defaultLoaded;
        std::vector<double> ecpms;
        // Runs parallel to ecpms, one flag per listed provider.
        std::vector<bool> loaded;
        const char* shows;
        const char* line;
    };
    // The default's eCPM is the starting point, and only a loaded provider with a strictly higher
    // one replaces it. In the first case 0.0 gives way to 1.0 and then to 4.0, so p1 shows. Equal
    // values keep the earlier choice.
    const Case cases[] = {
        {"default not loaded, 1.0 and 4.0 loaded",
         0.0,
         false,
         {1.0, 4.0},
         {true, true},
         "p1",
         "INTERSTITIAL Show Best Ecpm: 4"},
        {"tie with the default keeps the default",
         2.0,
         true,
         {2.0},
         {true},
         "default",
         "INTERSTITIAL Show Best Ecpm: 2"},
        {"tie between listed keeps the earlier",
         0.0,
         false,
         {3.0, 3.0},
         {true, true},
         "p0",
         "INTERSTITIAL Show Best Ecpm: 3"},
        {"a better provider that is not loaded is passed over",
         1.0,
         true,
         {9.0},
         {false},
         "default",
         "INTERSTITIAL Show Best Ecpm: 1"},
        {"nothing loaded goes to the default",
         1.5,
         false,
         {9.0},
         {false},
         "default",
         "INTERSTITIAL Show Best Ecpm: 1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Build leaves the journal alone, so the last case's show would otherwise be counted here.
        m_Journal.clear();
        Build(c.defaultEcpm, c.ecpms);
        m_Default->loaded = c.defaultLoaded;
        for (size_t i = 0; i < c.loaded.size(); ++i)
            m_Listed[i]->loaded = c.loaded[i];
        m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
        m_Module->Show(AdsEnum::INTERSTITIAL, nullptr);
        EXPECT_EQ(m_Journal, std::vector<std::string>{std::string(c.shows) + " show INTERSTITIAL"});
        // The log is shared by all cases, so the line is only required to appear at least once.
        EXPECT_GE(Logged(c.line), 1);
    }
}

TEST_F(EcpmAdsModuleTest, ClicksAndHidesFanOutInListOrderThenTheDefault) {
    Build(0.0, {3.0, 2.0});
    m_Module->SetUseEcpm(AdsEnum::BANNER_BOTTOM, true);
    m_Module->SetOnClick(AdsEnum::BANNER_BOTTOM, [] {});
    m_Module->Hide(AdsEnum::BANNER_BOTTOM);
    // Reaches the default alone, which accounts for the second "default hide" at the end of the
    // journal.
    m_Module->Hide(AdsEnum::BANNER_TOP); // eCPM off for this kind
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"p0 click", "p1 click", "default click", "p0 hide",
                                                   "p1 hide", "default hide", "default hide"}));
}

TEST_F(EcpmAdsModuleTest, AModuleDestroyedDuringItsWaterfallStopsIt) {
    Build(0.0, {3.0, 2.0});
    m_Module->SetUseEcpm(AdsEnum::INTERSTITIAL, true);
    m_Module->Load(AdsEnum::INTERSTITIAL, nullptr);
    // Destroyed during the first 2.5 second wait. The fixture still holds the providers, so a task
    // that went on would write "p1 load INTERSTITIAL" within the 3 seconds run below.
    m_Module.reset();
    Run(3.0);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"p0 load INTERSTITIAL"});
}

} // namespace
