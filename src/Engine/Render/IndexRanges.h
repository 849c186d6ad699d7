// A short sorted list of disjoint index ranges: the changed parts of a buffer that an upload sends. Past
// its capacity the two ranges with the smallest gap between them merge, so it never allocates.
#pragma once

#include "Engine/Render/IndexRange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Engine {

class IndexRanges {
public:
    // Enough for the patches a spray leaves on a spatially ordered mesh; each range is one upload call.
    static constexpr size_t CAPACITY = 16;

    IndexRanges() = default;
    IndexRanges(std::initializer_list<IndexRange> ranges);

    bool Empty() const { return m_Count == 0; }
    size_t Count() const { return m_Count; }
    const IndexRange* begin() const { return m_Ranges.data(); }
    const IndexRange* end() const { return m_Ranges.data() + m_Count; }
    const IndexRange& operator[](size_t i) const { return m_Ranges[i]; }
    // How many indices the ranges hold together.
    uint32_t Total() const;
    // The one range from the first index to the last.
    IndexRange Covering() const;

    // Adds [from, end), joining the ranges it overlaps or touches.
    void Include(uint32_t from, uint32_t end);
    void Clear() { m_Count = 0; }

    bool operator==(const IndexRanges& other) const;

private:
    void MergeClosestPair();

    std::array<IndexRange, CAPACITY + 1> m_Ranges{};
    size_t m_Count = 0;
};

} // namespace Engine
