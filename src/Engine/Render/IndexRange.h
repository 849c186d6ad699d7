// A half-open run of element indices [first, first + count), used for the changed part of a buffer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Engine {

struct IndexRange {
    uint32_t first = 0;
    uint32_t count = 0;

    bool Empty() const { return count == 0; }
    uint32_t End() const { return first + count; }
    // The smallest range covering this one and [first, end).
    void Include(uint32_t from, uint32_t end) {
        if (end <= from)
            return;
        if (Empty()) {
            first = from;
            count = end - from;
            return;
        }
        const uint32_t lo = std::min(first, from);
        const uint32_t hi = std::max(End(), end);
        first = lo;
        count = hi - lo;
    }
    bool operator==(const IndexRange&) const = default;
};

} // namespace Engine
