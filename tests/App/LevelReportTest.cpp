// The built-in player's line per level, in its plain and its compact form.
#include "App/AutoPlayer.h"

#include <gtest/gtest.h>

namespace {

// Gives hand-made level reports to Line in both forms and compares each whole text, so wording,
// rounding and punctuation are all fixed here.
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

// In these cases 19.46 s is rounded to 19.5 and 7.0 keeps its decimal, -1 stands for no perfect
// score, and the last flag is tried both ways. Only the plain form has a singular for one star.
INSTANTIATE_TEST_SUITE_P(
    Lines, LevelReportTest,
    ::testing::Values(
        LineCase{"ThreeStarsNoPerfectWithAd", {1, "Rubber Duck", 19.46, 3, -1, true},
                 "level 1 Rubber Duck: cleaned in 19.5 s, 3 stars, no perfect score, interstitial shown",
                 "level 1: Rubber Duck, 19.5 s, 3 stars, perfect none, interstitial shown"},
        LineCase{"OneStarPerfectNoAd", {12, "Teapot", 7.0, 1, 97, false},
                 "level 12 Teapot: cleaned in 7.0 s, 1 star, perfect score 97%, no interstitial",
                 "level 12: Teapot, 7.0 s, 1 stars, perfect 97%, interstitial not shown"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

} // namespace
