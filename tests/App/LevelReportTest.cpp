// The built-in player's line per level, in its plain and its compact form.
#include "App/AutoPlayer.h"

#include <gtest/gtest.h>

namespace {

// Checks the text a level report produces, by comparing both line forms of the same report with
// complete expected strings. Each case holds a filled-in report and its two lines, and the
// parameterised test formats the report twice, so a change in wording, rounding or punctuation in
// either form shows up under the case's name.
struct LineCase {
    const char* name;
    App::LevelReport report;
    const char* plain;
    const char* compact;
};

class LevelReportTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LevelReportTest, SaysWhatHappenedInBothForms) {
    const LineCase& c = GetParam();
    EXPECT_EQ(c.report.Line(App::LevelLineForm::Plain), c.plain);
    EXPECT_EQ(c.report.Line(App::LevelLineForm::Compact), c.compact);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LevelReportTest,
    ::testing::Values(
        LineCase{"ThreeStarsNoPerfectWithAd",
                 {1, "Rubber Duck", 19.46, 3, -1, true},
                 "level 1 Rubber Duck: cleaned in 19.5 s, 3 stars, no perfect score, interstitial shown",
                 "level 1: Rubber Duck, 19.5 s, 3 stars, perfect none, interstitial shown"},
        LineCase{"OneStarPerfectNoAd",
                 {12, "Teapot", 7.0, 1, 97, false},
                 "level 12 Teapot: cleaned in 7.0 s, 1 star, perfect score 97%, no interstitial",
                 "level 12: Teapot, 7.0 s, 1 stars, perfect 97%, interstitial not shown"},
        LineCase{"CoinsTripledAndAGunBought",
                 {2, "Bicycle", 14.12, 3, -1, false, 0, 105, true, "JET STREAM", 6},
                 "level 2 Bicycle: cleaned in 14.1 s, 3 stars, no perfect score, no interstitial, 105 coins "
                 "tripled, "
                 "bought JET STREAM, 6 in the wallet",
                 "level 2: Bicycle, 14.1 s, 3 stars, perfect none, interstitial not shown"},
        LineCase{"CoinsLeftAlone",
                 {3, "Garden Gnome", 25.1, 2, -1, true, 0, 24, false},
                 "level 3 Garden Gnome: cleaned in 25.1 s, 2 stars, no perfect score, interstitial shown, 24 "
                 "coins",
                 "level 3: Garden Gnome, 25.1 s, 2 stars, perfect none, interstitial shown"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

} // namespace
