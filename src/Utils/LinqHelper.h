// List operations that fill caller-supplied result containers, so per-frame code allocates nothing.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tavo::Linq {

// `items` is any indexable list (size() and operator[]). Unless said otherwise the count is read again
// before every step, items are visited in index order, and the list is not changed. The overloads
// without a result container return a new one.
class LinqHelper {
public:
    LinqHelper() = delete;

    template <class List, class Action> static void Foreach(List& items, Action&& action) {
        for (size_t i = 0; i < items.size(); ++i)
            action(items[i]);
    }

    template <class List, class Results, class Func>
    static Results& Where(const List& items, Results& results, Func&& func) {
        results.clear();
        for (size_t i = 0; i < items.size(); ++i)
            if (func(items[i]))
                results.push_back(items[i]);
        return results;
    }
    template <class List, class Func>
    static std::vector<typename List::value_type> Where(const List& items, Func&& func) {
        std::vector<typename List::value_type> results;
        Where(items, results, std::forward<Func>(func));
        return results;
    }

    template <class List, class Results, class Func>
    static Results& Select(const List& items, Results& results, Func&& func) {
        results.clear();
        for (size_t i = 0; i < items.size(); ++i)
            results.push_back(func(items[i]));
        return results;
    }
    template <class List, class Func> static auto Select(const List& items, Func&& func) {
        std::vector<std::decay_t<decltype(func(items[0]))>> results;
        Select(items, results, std::forward<Func>(func));
        return results;
    }

    // Every element of any iterable sequence.
    template <class Source, class Results> static Results& ToList(const Source& source, Results& results) {
        results.clear();
        for (const auto& item : source)
            results.push_back(item);
        return results;
    }
    template <class Source> static auto ToList(const Source& source) {
        std::vector<std::decay_t<decltype(*std::begin(source))>> results;
        ToList(source, results);
        return results;
    }

    // Two items with the same key are a caller error: std::invalid_argument.
    template <class List, class Dictionary, class KeySelector>
    static Dictionary& ToDictionary(const List& items, Dictionary& dictionary, KeySelector&& keySelector) {
        dictionary.clear();
        for (size_t i = 0; i < items.size(); ++i)
            if (!dictionary.emplace(keySelector(items[i]), items[i]).second)
                throw std::invalid_argument("ToDictionary: two items have the same key");
        return dictionary;
    }
    template <class List, class KeySelector>
    static auto ToDictionary(const List& items, KeySelector&& keySelector) {
        std::unordered_map<std::decay_t<decltype(keySelector(items[0]))>, typename List::value_type>
            dictionary;
        ToDictionary(items, dictionary, std::forward<KeySelector>(keySelector));
        return dictionary;
    }

    template <class List, class Seed, class Accumulator>
    static Seed Aggregate(const List& items, Seed seed, Accumulator&& accumulator) {
        for (size_t i = 0; i < items.size(); ++i)
            seed = accumulator(seed, items[i]);
        return seed;
    }

    template <class List, class Func> static bool All(const List& items, Func&& func) {
        for (size_t i = 0; i < items.size(); ++i)
            if (!func(items[i]))
                return false;
        return true;
    }

    template <class List, class Func> static bool Any(const List& items, Func&& func) {
        for (size_t i = 0; i < items.size(); ++i)
            if (func(items[i]))
                return true;
        return false;
    }

    // −1 when no item matches.
    template <class List, class Func> static int FindIndex(const List& items, Func&& func) {
        for (size_t i = 0; i < items.size(); ++i)
            if (func(items[i]))
                return static_cast<int>(i);
        return -1;
    }

    // The first match, or the item type's empty (value-initialised) value.
    template <class List, class Func> static typename List::value_type Find(const List& items, Func&& func) {
        for (size_t i = 0; i < items.size(); ++i)
            if (func(items[i]))
                return items[i];
        return typename List::value_type{};
    }

    // First, Last, Min and Max throw std::out_of_range on an empty list.
    template <class List> static auto& First(List& items) {
        RequireItems(items, "First");
        return items[0];
    }
    template <class List> static auto& Last(List& items) {
        RequireItems(items, "Last");
        return items[items.size() - 1];
    }

    // Float sum of func(item); the count is read once.
    template <class List, class Func> static float Sum(const List& items, Func&& func) {
        const size_t count = items.size();
        float sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += static_cast<float>(func(items[i]));
        return sum;
    }

    // The smallest key; func returns a float or an int.
    template <class List, class Func> static auto Min(const List& items, Func&& func) {
        RequireItems(items, "Min");
        auto best = func(items[0]);
        for (size_t i = 0; i < items.size(); ++i)
            if (func(items[i]) < best)
                best = func(items[i]);
        return best;
    }
    template <class List, class Func> static auto Max(const List& items, Func&& func) {
        RequireItems(items, "Max");
        auto best = func(items[0]);
        for (size_t i = 0; i < items.size(); ++i)
            if (func(items[i]) > best)
                best = func(items[i]);
        return best;
    }

    // Sorts in place by ascending float key with an exchange sort: equal keys are never swapped (but
    // their order is not kept in general); keys are recomputed on every visit. Returns `items`.
    template <class List, class Func> static List& OrderBy(List& items, Func&& func) {
        using std::swap;
        const size_t count = items.size();
        for (size_t i = 0; i < count; ++i) {
            float a = static_cast<float>(func(items[i]));
            for (size_t j = i + 1; j < count; ++j) {
                const float k = static_cast<float>(func(items[j]));
                if (a > k) {
                    swap(items[i], items[j]);
                    a = k;
                }
            }
        }
        return items;
    }

private:
    template <class List> static void RequireItems(const List& items, const char* what) {
        if (items.size() == 0)
            throw std::out_of_range(std::string("LinqHelper::") + what + " on an empty list");
    }
};

} // namespace Tavo::Linq
