// Cached decimal texts of numbers, so per-frame labels allocate nothing after the first time.
#pragma once

#include <string>
#include <unordered_map>

namespace Tavo {

class StringHelper {
public:
    StringHelper() = delete;
    // The stored text of `number`, made on the first request; the same object every time after.
    static const std::string& GetNumber(int number);

private:
    static inline std::unordered_map<int, std::string> s_MapNumber; // never emptied
};

} // namespace Tavo
