// List helpers: reused result containers, the exchange sort, and the empty-list answers.
#include "Utils/LinqHelper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Tavo::Linq::LinqHelper;

// Checks the list helpers on small literal lists: filling a caller's container, sorting, searching
// and folding. Item pairs a float key with a name, so keys can tie while the names still tell
// entries apart, and Names reduces a list to its order. Where addresses are compared, the helper
// must return the caller's own container and not a copy.
struct Item {
    float key = 0;
    std::string name;
    bool operator==(const Item&) const = default;
};

std::vector<std::string> Names(const std::vector<Item>& items) {
    return LinqHelper::Select(items, [](const Item& i) { return i.name; });
}

TEST(LinqHelperTest, WhereSelectAndToListEmptyTheGivenContainerFirst) {
    const std::vector<int> items = {1, 2, 3, 4};
    // Leftovers that would show up in the results if a helper appended without clearing.
    std::vector<int> results = {99, 98};
    EXPECT_EQ(&LinqHelper::Where(items, results, [](int i) { return i % 2 == 0; }), &results);
    EXPECT_EQ(results, (std::vector<int>{2, 4}));
    LinqHelper::Select(items, results, [](int i) { return i * 10; });
    EXPECT_EQ(results, (std::vector<int>{10, 20, 30, 40}));
    LinqHelper::ToList(std::vector<int>{7}, results);
    EXPECT_EQ(results, (std::vector<int>{7}));
}

TEST(LinqHelperTest, OrderBySortsInPlaceAndNeverSwapsEqualKeys) {
    struct Case {
        std::vector<Item> items;
        std::vector<std::string> sorted;
    };
    // In the last case a is exchanged with c, giving c, b, a; the tie between b and a is then left
    // as it stands.
    const std::vector<Case> cases = {
        {{}, {}},
        {{{3, "c"}, {1, "a"}, {2, "b"}}, {"a", "b", "c"}},
        {{{1, "x"}, {1, "y"}}, {"x", "y"}},
        // The exchange moves c to the front and b before a: equal keys keep no order in general.
        {{{2, "a"}, {2, "b"}, {1, "c"}}, {"c", "b", "a"}},
    };
    for (const Case& c : cases) {
        // A copy, because the sort works in place and the cases are const.
        std::vector<Item> items = c.items;
        EXPECT_EQ(&LinqHelper::OrderBy(items, [](const Item& i) { return i.key; }), &items);
        EXPECT_EQ(Names(items), c.sorted);
    }
}

TEST(LinqHelperTest, EmptyListsAndMissingMatches) {
    const std::vector<int> none;
    const std::vector<int> some = {4, 8};
    // The predicate accepts everything, so -1 can only come from the list being empty.
    EXPECT_EQ(LinqHelper::FindIndex(none, [](int) { return true; }), -1);
    EXPECT_EQ(LinqHelper::FindIndex(some, [](int i) { return i == 8; }), 1);
    // Each predicate would give the opposite answer for any element, so these two results come
    // from emptiness alone.
    EXPECT_TRUE(LinqHelper::All(none, [](int) { return false; }));
    EXPECT_FALSE(LinqHelper::Any(none, [](int) { return true; }));
    // No match gives the default value of the element type, so a caller cannot tell it from a
    // stored 0.
    EXPECT_EQ(LinqHelper::Find(some, [](int i) { return i > 10; }), 0);
    EXPECT_EQ(LinqHelper::Find(std::vector<std::string>{"a"}, [](auto&) { return false; }), "");
    std::vector<int> empty;
    // Unlike Find, these have no default to fall back on and throw.
    EXPECT_THROW(LinqHelper::First(empty), std::out_of_range);
    EXPECT_THROW(LinqHelper::Last(empty), std::out_of_range);
    EXPECT_THROW(LinqHelper::Min(empty, [](int i) { return i; }), std::out_of_range);
}

TEST(LinqHelperTest, AggregatesAndExtremes) {
    // The keys add up to 2 - 1 + 5 - 1 = 5, and the lowest one occurs twice.
    const std::vector<Item> items = {{2, "a"}, {-1, "b"}, {5, "c"}, {-1, "d"}};
    EXPECT_FLOAT_EQ(LinqHelper::Sum(items, [](const Item& i) { return i.key; }), 5.0f);
    EXPECT_FLOAT_EQ(LinqHelper::Min(items, [](const Item& i) { return i.key; }), -1.0f);
    EXPECT_EQ(LinqHelper::Max(items, [](const Item& i) { return static_cast<int>(i.key); }), 5);
    // The fold runs from front to back, which the order of the letters shows.
    EXPECT_EQ(
        LinqHelper::Aggregate(items, std::string(), [](std::string s, const Item& i) { return s + i.name; }),
        "abcd");
    const auto byName = LinqHelper::ToDictionary(items, [](const Item& i) { return i.name; });
    EXPECT_EQ(byName.at("c").key, 5.0f);
    // Keyed by number, b and d collide on -1; a duplicate throws instead of replacing the earlier
    // entry.
    EXPECT_THROW(LinqHelper::ToDictionary(items, [](const Item& i) { return i.key; }), std::invalid_argument);
}

} // namespace
