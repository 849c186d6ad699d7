// Cached number texts.
#include "Utils/StringHelper.h"

namespace Tavo {

const std::string& StringHelper::GetNumber(int number) {
    auto it = s_MapNumber.find(number);
    if (it == s_MapNumber.end())
        it = s_MapNumber.emplace(number, std::to_string(number)).first; // nodes are stable: safe to hand out
    return it->second;
}

} // namespace Tavo
