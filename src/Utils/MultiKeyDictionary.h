// A two-level dictionary: T1 -> (T2 -> T3); the outer map itself.
#pragma once

#include <unordered_map>

namespace Tavo {

template <class T1, class T2, class T3>
class MultiKeyDictionary : public std::unordered_map<T1, std::unordered_map<T2, T3>> {
public:
    // The inner map under `key`, created empty and stored when there is none.
    std::unordered_map<T2, T3>& operator[](const T1& key) { return this->try_emplace(key).first->second; }

    bool ContainsKey(const T1& key1, const T2& key2) const {
        auto it = this->find(key1);
        return it != this->end() && it->second.contains(key2);
    }
};

} // namespace Tavo
