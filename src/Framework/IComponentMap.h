// The class-independent face of a ComponentMap, through which Pool acts on every map at once.
#pragma once

#include <memory>
#include <vector>

namespace Tavo {

class IComponentMap {
public:
    virtual ~IComponentMap() = default;
    // The ids in the map; the same cached array until the map changes, then a new one (an array held
    // by a caller keeps its contents, so ids may be removed while walking it).
    virtual std::shared_ptr<const std::vector<int>> GetArrayObjID() = 0;
    virtual bool IsContain(int objID) const = 0;
    virtual void Remove(int objID) = 0;
    virtual void RemoveAll() = 0;
};

} // namespace Tavo
