// JSON records: declaration order, defaults for missing members, unknown members ignored, errors.
#include "Engine/Base/Json.h"

#include <cstdint>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace JsonTestRecords {

// Exercises the JSON record layer with small structs, containers and a class with private members.
// ToJsonText turns a record into text that is compared exactly, or FromJsonText turns text into an
// optional record and fills an error string on failure. FromJsonTextByMember is the lenient
// counterpart: it converts or skips odd members and lists the skipped paths. The expected texts
// spell out the records' member order and default values, so a change to either has to be carried
// into them.
enum class Mode { Easy = 0, Hard = 2 };

// The defaults differ from an empty string and zero, so a test can tell a kept default from a
// member that was merely cleared.
struct Item {
    std::string id = "none";
    int count = 1;
};
// The order of the arguments here is the order in the written text.
SPOTLESS_JSON_RECORD(Item, id, count)

struct Game {
    // Deliberately not alphabetical: the text must follow this order.
    int zLevel = 1;
    std::string name = "player";
    bool isDebugReset = false;
    float volume = 0.5f;
    double ratio = 0.25;
    // Travels as its underlying number: Hard is written as 2, not as a name.
    Mode mode = Mode::Easy;
    std::vector<int> scores;
    Item best;
    std::vector<Item> items;
    std::map<std::string, Item> byName;
};
SPOTLESS_JSON_RECORD(Game, zLevel, name, isDebugReset, volume, ratio, mode, scores, best, items, byName)

class Secret {
public:
    Secret() = default;
    // The parameters come in the opposite order to the members; the initialisers follow the
    // declaration order, which is the order in which C++ runs them.
    Secret(int a, std::string b) : m_B(std::move(b)), m_A(a) {}
    int A() const { return m_A; }
    const std::string& B() const { return m_B; }
    // Stands inside the class because the conversions need access to private members.
    SPOTLESS_JSON_RECORD_FRIEND(Secret, m_B, m_A)

private:
    std::string m_B = "b";
    int m_A = 3;
};

} // namespace JsonTestRecords

using namespace JsonTestRecords;
using Engine::FromJsonText;
using Engine::Json;
using Engine::ToJsonText;

TEST(Json, RecordWritesMembersInDeclarationOrder) {
    Game g;
    g.zLevel = 12;
    g.name = "Ann \"the\" cleaner";
    // Must come out as 0.1, the shortest text for the float; widened to a double first it would
    // read 0.10000000149011612.
    g.volume = 0.1f;
    g.mode = Mode::Hard;
    g.scores = {3, 1, 2};
    g.best = {"gun", 2};
    g.items = {{"a", 1}, {"b", 5}};
    g.byName = {{"z", {"zz", 9}}};
    EXPECT_EQ(ToJsonText(g), R"({"zLevel":12,"name":"Ann \"the\" cleaner","isDebugReset":false,"volume":0.1,)"
                             R"("ratio":0.25,"mode":2,"scores":[3,1,2],"best":{"id":"gun","count":2},)"
                             R"("items":[{"id":"a","count":1},{"id":"b","count":5}],)"
                             R"("byName":{"z":{"id":"zz","count":9}}})");
}

TEST(Json, RecordRoundTrip) {
    Game g;
    g.zLevel = -4;
    g.name = "héllo";
    g.isDebugReset = true;
    g.volume = 0.3f;
    // One third has no finite decimal form, so the exact comparison below holds only if enough
    // digits are written to restore the same bits.
    g.ratio = 1.0 / 3.0;
    g.mode = Mode::Hard;
    g.scores = {7};
    g.best = {"x", 0};
    g.items = {{"i", 2}};
    // Inserted as k, then a, but std::map iterates in key order, so a is written first.
    g.byName = {{"k", {"v", 4}}, {"a", {"w", 5}}};
    std::string error;
    const auto back = FromJsonText<Game>(ToJsonText(g), &error);
    // Has to stop the test on failure, since the lines below dereference the optional.
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->zLevel, -4);
    EXPECT_EQ(back->name, "héllo");
    EXPECT_TRUE(back->isDebugReset);
    EXPECT_EQ(back->volume, 0.3f);
    EXPECT_EQ(back->ratio, 1.0 / 3.0);
    EXPECT_EQ(back->mode, Mode::Hard);
    EXPECT_EQ(back->scores, std::vector<int>{7});
    EXPECT_EQ(back->best.id, "x");
    EXPECT_EQ(back->best.count, 0);
    ASSERT_EQ(back->items.size(), 1u);
    EXPECT_EQ(back->items[0].id, "i");
    EXPECT_EQ(back->byName.at("a").count, 5);
    EXPECT_EQ(back->byName.at("k").id, "v");
    // Comparing the two texts also covers what the checks above leave out, such as the count of
    // items[0], without needing an equality operator on the records.
    EXPECT_EQ(ToJsonText(*back), ToJsonText(g));
}

TEST(Json, MissingMembersKeepDefaults) {
    const auto g = FromJsonText<Game>(R"({"name":"only name","best":{"count":4}})");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->zLevel, 1);
    EXPECT_EQ(g->name, "only name");
    EXPECT_EQ(g->volume, 0.5f);
    EXPECT_EQ(g->best.id, "none"); // nested record keeps its own default
    EXPECT_EQ(g->best.count, 4);
    EXPECT_TRUE(g->items.empty());

    // An empty object is a valid record made of defaults only, unlike the empty text, which is an
    // error.
    const auto empty = FromJsonText<Game>("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(ToJsonText(*empty), ToJsonText(Game{}));
}

TEST(Json, UnknownMembersAreIgnored) {
    // Unknown members may hold nested values or null; a null in a known member such as zLevel is
    // an error instead.
    const auto item = FromJsonText<Item>(R"({"extra":[1,2,{"deep":true}],"id":"q","count":3,"more":null})");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->id, "q");
    EXPECT_EQ(item->count, 3);
    EXPECT_EQ(ToJsonText(*item), R"({"id":"q","count":3})");
}

TEST(Json, MalformedTextIsAnError) {
    // A complete record followed by more text fails too, so the whole input has to be one JSON
    // value. Comments and single quotes, which some parsers tolerate, are refused.
    const char* texts[] = {
        "",          "{", "{\"id\":}", "{\"id\":\"a\",}", "nope", "{\"id\":\"a\"} trailing", "// comment\n{}",
        "{'id':'a'}"};
    for (const char* text : texts) {
        std::string error;
        EXPECT_FALSE(FromJsonText<Item>(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    EXPECT_FALSE(FromJsonText<Item>("{").has_value()); // no error pointer: still no exception
}

TEST(Json, WrongTypesAreErrorsNamingTheMember) {
    // The path is the dotted route to the faulty member. Containers add neither index nor key: the
    // bad id in the second element is reported as items.id, not items[1].id.
    struct Case {
        const char* text;
        const char* path;
    };
    // In the byName case both members are wrong and count comes first in the text, yet id is
    // named, because members are read in the record's order.
    const Case cases[] = {
        {R"({"zLevel":"12"})", "zLevel"},
        {R"({"name":5})", "name"},
        {R"({"isDebugReset":1})", "isDebugReset"},
        {R"({"zLevel":null})", "zLevel"},
        {R"({"scores":{"a":1}})", "scores"},
        {R"({"scores":[1,"x"]})", "scores"},
        {R"({"best":{"count":"many"}})", "best.count"},
        {R"({"best":[]})", "best"},
        {R"({"items":[{"id":"a"},{"id":7}]})", "items.id"},
        {R"({"byName":{"k":{"count":true,"id":false}}})", "byName.id"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(FromJsonText<Game>(c.text, &error).has_value()) << c.text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The colon matters: without it, an expected "best" would also accept an error about
        // best.count.
        EXPECT_EQ(error.rfind(std::string(c.path) + ": ", 0), 0u) << c.text << " -> " << error;
    }
    // A value that is not an object at all.
    for (const char* text : {"[]", "3", "\"text\"", "null", "true"}) {
        std::string error;
        EXPECT_FALSE(FromJsonText<Item>(text, &error).has_value()) << text;
        EXPECT_NE(error.find("object"), std::string::npos) << error;
    }
}

TEST(Json, IntegersOutsideTheirMembersRangeAreErrorsNotCutToFit) {
    // Cut to 32 bits, 4294967297 would become 1, which is also the default of zLevel, and
    // 18446744073709551615 would become -1. The middle value lies one below the smallest int.
    for (const char* text :
         {R"({"zLevel":4294967297})", R"({"zLevel":-2147483649})", R"({"zLevel":18446744073709551615})"}) {
        std::string error;
        EXPECT_FALSE(FromJsonText<Game>(text, &error).has_value()) << text;
        EXPECT_EQ(error, "zLevel: number out of range") << text;
    }
    EXPECT_EQ(FromJsonText<Game>(R"({"zLevel":-2147483648})")->zLevel, -2147483648);
}

// Read member by member, one odd member costs only itself.
TEST(Json, ByMemberReadingKeepsTheMembersThatFit) {
    // The expected text is only a fragment to be found in the output, which is why several lack
    // the closing brace: members after the cut are left unchecked. The skipped list must match
    // completely, order included.
    struct Case {
        const char* text;
        const char* expected; // the record read, written back
        std::vector<std::string> skipped;
    };
    // Lossless conversions are accepted: "5" and 7.0 become integers, 12 becomes "12" and 1
    // becomes true. Values such as 1.5 for an int, 2 for a bool or "5x" leave the default in
    // place. Records are entered member by member, so best keeps its id while only best.count is
    // skipped; one bad element makes the whole of scores count as skipped.
    const Case cases[] = {
        {R"({"zLevel":"5","name":"n"})", R"({"zLevel":5,"name":"n")", {}},
        {R"({"zLevel":7.0,"isDebugReset":1,"name":12})",
         R"({"zLevel":7,"name":"12","isDebugReset":true)",
         {}},
        {R"({"zLevel":null,"name":"kept"})", R"({"zLevel":1,"name":"kept")", {"zLevel"}},
        {R"({"zLevel":1.5,"isDebugReset":2,"volume":"0.25"})",
         R"({"zLevel":1,"name":"player","isDebugReset":false,"volume":0.25)",
         {"zLevel", "isDebugReset"}},
        {R"({"zLevel":4294967297,"mode":"2"})",
         R"({"zLevel":1,"name":"player","isDebugReset":false,"volume":0.5,"ratio":0.25,"mode":2)",
         {"zLevel"}},
        {R"({"zLevel":"5x","isDebugReset":"true","volume":1e300})",
         R"({"zLevel":1,"name":"player","isDebugReset":false,"volume":0.5)",
         {"zLevel", "isDebugReset", "volume"}},
        {R"({"best":{"id":3,"count":"x"},"scores":[1,"x"],"items":{}})",
         R"("best":{"id":"3","count":1},"items":[])",
         {"scores", "best.count", "items"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> skipped;
        std::string error;
        const auto game = Engine::FromJsonTextByMember<Game>(c.text, &error, &skipped);
        ASSERT_TRUE(game.has_value()) << c.text << ": " << error;
        EXPECT_NE(ToJsonText(*game).find(c.expected), std::string::npos)
            << c.text << " -> " << ToJsonText(*game);
        // Paths appear in record order: in the last case best precedes scores in the text, but
        // scores is listed first.
        EXPECT_EQ(skipped, c.skipped) << c.text;
    }
    // Still nothing for what is not a record at all; other types are read whole.
    for (const char* text : {"[]", "null", "\"x\"", "{"})
        EXPECT_FALSE(Engine::FromJsonTextByMember<Item>(text).has_value()) << text;
    EXPECT_EQ(Engine::FromJsonTextByMember<std::vector<int>>("[1,2]"), (std::vector<int>{1, 2}));
}

TEST(Json, NestingDeeperThanTheCapIsRefusedByEveryReader) {
    // Wraps the inner text in matching brackets: depth 2 around x gives [[x]].
    auto nested = [](int depth, const std::string& inner = "") {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    EXPECT_TRUE(Engine::ParseJson(nested(Engine::MAX_JSON_DEPTH)).has_value());
    std::string error;
    EXPECT_FALSE(Engine::ParseJson(nested(Engine::MAX_JSON_DEPTH + 1), &error).has_value());
    // The cap of 64 is spelled out in the message, and the offending bracket is the 65th byte
    // counted from one, so changing MAX_JSON_DEPTH means changing this text.
    EXPECT_EQ(error, "JSON nests deeper than 64 levels (at byte 65)");
    // Brackets inside texts, escaped quotes included, are not nesting.
    EXPECT_TRUE(Engine::ParseJson(nested(60, "\"\\\"[[[[[[[[[[{{{{{{{{\"")).has_value());
    // The answer that used to end the process: a record reader gets a clean failure.
    const std::string deep = R"({"extra":)" + nested(100000) + R"(,"id":"DE"})";
    // The deep part sits in a member that Item does not have, so the cap covers the whole text and
    // not just the values a record uses.
    EXPECT_FALSE(FromJsonText<Item>(deep).has_value());
    EXPECT_FALSE(Engine::FromJsonTextByMember<Item>(deep).has_value());
}

// A conversion out of range would be undefined (a double into an int, a float or an enumeration) or
// would cut the value (64 bits into 32): refused, naming the member.
TEST(Json, NumbersThatDoNotFitTheirMemberAreRefused) {
    // 4294967296 would be cut to 0, and 2147483648 is one more than the largest int. The array and
    // the nested record show that the range check also reaches values inside them.
    for (const char* text :
         {R"({"zLevel":1e12})", R"({"zLevel":4294967296})", R"({"zLevel":-1e300})", R"({"volume":1e300})",
          R"({"mode":8.9e55})", R"({"scores":[1,1e12]})", R"({"best":{"count":2147483648}})"}) {
        std::string error;
        EXPECT_FALSE(FromJsonText<Game>(text, &error).has_value()) << text;
        EXPECT_NE(error.find("number out of range"), std::string::npos) << text << " -> " << error;
    }
    // 3e38 stays just below the largest float, about 3.4e38; the two integers are the exact limits
    // of a 32-bit int.
    const auto edge = FromJsonText<Game>(R"({"zLevel":-2147483648,"volume":3e38,"scores":[2147483647]})");
    ASSERT_TRUE(edge.has_value()) << "the bounds themselves fit";
    EXPECT_EQ(edge->zLevel, INT32_MIN);
}

TEST(Json, NestedRecordsInContainers) {
    const auto g = FromJsonText<std::vector<Game>>(R"([{"items":[{"id":"a"},{}]},{"byName":{"x":{}}}])");
    ASSERT_TRUE(g.has_value());
    ASSERT_EQ(g->size(), 2u);
    // Guards the indexing below, which does no bounds check of its own.
    ASSERT_EQ((*g)[0].items.size(), 2u);
    EXPECT_EQ((*g)[0].items[0].id, "a");
    EXPECT_EQ((*g)[0].items[0].count, 1);
    EXPECT_EQ((*g)[0].items[1].id, "none");
    EXPECT_EQ((*g)[1].byName.at("x").id, "none");

    const auto map = FromJsonText<std::map<std::string, Item>>(R"({"b":{"id":"B"},"a":{"count":2}})");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->at("b").id, "B");
    EXPECT_EQ(map->at("a").count, 2);
}

TEST(Json, FriendRecordWithPrivateMembers) {
    EXPECT_EQ(ToJsonText(Secret(7, "seven")), R"({"m_B":"seven","m_A":7})");
    // Only m_A is given, so m_B must keep the "b" of its member initialiser.
    const auto s = FromJsonText<Secret>(R"({"m_A":9})");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->A(), 9);
    EXPECT_EQ(s->B(), "b");
}

TEST(Json, WorksWithPlainJsonToo) {
    // The record conversions also serve the library's default json type. That type sorts its keys,
    // so the members are looked up by name here instead of comparing text.
    nlohmann::json j = Item{"p", 4};
    EXPECT_EQ(j.at("count"), 4);
    EXPECT_EQ(j.get<Item>().id, "p");
}

TEST(Json, ParseJsonHelper) {
    std::string error;
    const auto j = Engine::ParseJson(R"({"b":1,"a":[true,null]})", &error);
    ASSERT_TRUE(j.has_value()) << error;
    // With sorted keys, a would come before b.
    EXPECT_EQ(j->dump(), R"({"b":1,"a":[true,null]})"); // ordered: insertion order kept
    EXPECT_FALSE(Engine::ParseJson("{\"a\":", &error).has_value());
    EXPECT_NE(error.find("parse"), std::string::npos) << error;
}

TEST(Json, InvalidUtf8IsReplacedWhenWriting) {
    // The byte 0xff cannot occur in UTF-8, and the library's default dump would throw on it. The
    // output carries U+FFFD, the bytes ef bf bd, in its place. The space after the escape also
    // ends it; otherwise the b of byte would be taken as another hex digit.
    Item item{"bad \xff byte", 1};
    EXPECT_EQ(ToJsonText(item), "{\"id\":\"bad \xef\xbf\xbd byte\",\"count\":1}");
}
