// The built-in region table: regions in order, their sizes, and first-region-wins lookups.
#include "Services/Online/UserLocationIP.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Tavo::UserLocationIP;

// Order is part of the table's meaning because lookups stop at the first match, so the regions are
// compared by position and not just by name.
TEST(UserLocationIPRegionTest, TableHoldsTheEightRegionsInOrder) {
    const UserLocationIP::RegionDatabase database =
        UserLocationIP::ParseRegionDatabase(UserLocationIP::COUNTRY_REGION_DB);
    // The sizes catch a country lost or added by accident. Since the 29 GDPR codes are all among
    // the 43 European ones, 14 codes are left that answer "europe".
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"gdpr", 29}, {"europe", 43},        {"oceania", 14},       {"africa", 53},
        {"asia", 37}, {"north america", 30}, {"south america", 14}, {"middle east", 13},
    };
    // Must stop the test on a mismatch, as the loop below indexes the parsed table by the expected
    // size.
    ASSERT_EQ(database.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(database[i].first, expected[i].first);
        EXPECT_EQ(database[i].second.size(), expected[i].second) << expected[i].first;
        for (const auto& [code, name] : database[i].second) {
            EXPECT_EQ(code.size(), 2u) << code;
            EXPECT_FALSE(name.empty()) << code;
        }
    }
    // Every GDPR country is a European one too; only the first region counts.
    for (const auto& [code, name] : database[0].second) {
        EXPECT_TRUE(database[1].second.contains(code)) << code;
        EXPECT_EQ(UserLocationIP::RegionOf(database, code), "gdpr");
    }
    // Index 4 is Asia. These two codes are in Europe as well, so they show that overlap between
    // regions is allowed.
    EXPECT_TRUE(database[4].second.contains("am"));
    EXPECT_TRUE(database[4].second.contains("ge"));
}

// Parsing is all or nothing: one country name that is a number and not text empties the whole
// table. Looking up a code in an empty table gives empty text, not an error.
TEST(UserLocationIPRegionTest, MalformedTableTextGivesAnEmptyTable) {
    EXPECT_TRUE(UserLocationIP::ParseRegionDatabase("").empty());
    EXPECT_TRUE(UserLocationIP::ParseRegionDatabase("[1]").empty());
    EXPECT_TRUE(UserLocationIP::ParseRegionDatabase(R"({"gdpr": {"de": 1}})").empty());
    EXPECT_EQ(UserLocationIP::RegionOf({}, "de"), "");
}

} // namespace
