// The typed object registry: operations over every tracked map.
#include "Framework/Pool.h"

namespace Tavo {

void Pool::Remove(int objID) {
    // Indexes: a map's components may reach Pool while being freed.
    for (size_t i = 0; i < s_ListMap.size(); ++i)
        s_ListMap[i]->Remove(objID);
}

void Pool::RemoveAll() {
    for (size_t i = 0; i < s_ListMap.size(); ++i)
        s_ListMap[i]->RemoveAll();
}

void Pool::ResetForTests() {
    s_ListMap.clear();
    m_Dict.clear();
    m_DictMap.clear();
}

} // namespace Tavo
