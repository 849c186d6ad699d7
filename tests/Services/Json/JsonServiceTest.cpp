// Both JSON services: the same compact text in declaration order, and nothing (never a throw) for
// texts that do not read as the requested type.
#include "Services/Json/EngineJsonModule.h"
#include "Services/Json/JsonSerializerModule.h"

#include "Support/TestWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Strict is 2 although it is the second enumerator, so the JSON shows whether the underlying value
// or the position is written.
enum class Mode { Off = 0, Strict = 2 };

struct Sample {
    // The member names are deliberately out of alphabetical order, so a writer that sorts its keys
    // would fail the text comparison. Non-zero defaults make a kept default visible.
    int zeta = 1;
    std::string alpha = "a";
    float ratio = 0.5f;
    Mode mode = Mode::Off;
    bool flag = false;
    std::vector<int> items;
    bool operator==(const Sample&) const = default;
};
SPOTLESS_JSON_RECORD(Sample, zeta, alpha, ratio, mode, flag, items)

template <class T> class JsonServiceTest : public ::testing::Test {
protected:
    // Declared before the service, so the world exists first and is torn down last.
    Testing::TestWorld world;
    T service;
};

using Services = ::testing::Types<Tavo::JsonSerializerModule, Tavo::EngineJsonModule>;
// Every TYPED_TEST below runs once per listed service, so both must meet the same expectations.
TYPED_TEST_SUITE(JsonServiceTest, Services);

} // namespace

TYPED_TEST(JsonServiceTest, WritesCompactTextInDeclarationOrder) {
    const Sample sample{3, "q\"uote", 0.1f, Mode::Strict, true, {1, 2}};
    const std::string text = this->service.ToJson(sample);
    // The float comes out as 0.1, not as the longer digits of its widened double value, and the
    // enum as its number.
    EXPECT_EQ(text, R"({"zeta":3,"alpha":"q\"uote","ratio":0.1,"mode":2,"flag":true,"items":[1,2]})");
    // The service type depends on the test parameter, so the compiler needs the template keyword
    // to parse the explicit type argument.
    EXPECT_EQ(this->service.template FromJson<Sample>(text), sample);
}

TYPED_TEST(JsonServiceTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    const auto value = this->service.template FromJson<Sample>(R"({"alpha":"b","extra":{"x":1}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->alpha, "b");
    EXPECT_EQ(value->zeta, 1);
}

TYPED_TEST(JsonServiceTest, UnreadableTextsGiveNothing) {
    // Two kinds of failure are mixed: broken syntax, such as the cut-off object or text after a
    // complete one, and valid JSON of the wrong shape, such as an array or 42.
    const char* cases[] = {"", "null", "{\"zeta\":", "{\"secret-token\" 1}", "[1,2]", "42", "{} trailing"};
    for (const char* text : cases)
        EXPECT_FALSE(this->service.template FromJson<Sample>(text)) << text;
    // Warnings say what went wrong without quoting the text.
    EXPECT_FALSE(this->world.Logs().Contains("secret-token"));
    EXPECT_TRUE(this->world.Logs().Contains("JSON text is malformed"));
    EXPECT_TRUE(this->world.Logs().Contains("JSON text does not fit the requested type"));
}

TYPED_TEST(JsonServiceTest, AMemberThatDoesNotFitKeepsItsDefaultAndCostsNoOther) {
    // A number is accepted for the bool, so flag becomes true and is absent from the warning. The
    // string for zeta and the object for items are not, and both are named in one line instead of
    // one warning each.
    const auto value = this->service.template FromJson<Sample>(
        R"({"zeta":"x","alpha":"kept","flag":1,"items":{"secret-token":1}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->zeta, 1);
    EXPECT_EQ(value->alpha, "kept");
    EXPECT_TRUE(value->flag);
    EXPECT_TRUE(value->items.empty());
    EXPECT_EQ(
        this->world.Logs().Count(Engine::LogType::Warning,
                                 "JSON members that do not fit their type keep their defaults: zeta, items"),
        1);
    EXPECT_FALSE(this->world.Logs().Contains("secret-token"));
}

TYPED_TEST(JsonServiceTest, MapsOfMapsAsTheRegionTableUsesThem) {
    using Table = std::map<std::string, std::map<std::string, std::string>>;
    const auto table = this->service.template FromJson<Table>(R"({"EU":{"DE":"Germany"},"X":{}})");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("EU").at("DE"), "Germany");
    // The empty inner map must survive the round trip; std::map keeps its keys sorted, so EU
    // precedes X.
    EXPECT_EQ(this->service.ToJson(*table), R"({"EU":{"DE":"Germany"},"X":{}})");
}
