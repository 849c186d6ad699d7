// Keeping the changed ranges sorted, disjoint and few.
#include "Engine/Render/IndexRanges.h"

#include <algorithm>

namespace Engine {

// Keeps changed index runs in a fixed array, sorted by first, with at least one unchanged index
// between neighbours. Include finds the place by binary search, then joins or inserts, and calls
// MergeClosestPair when the spare slot fills. Total, Covering and the comparison rely on that
// order. The constructor goes through Include too, so its ranges may come unsorted or overlapping.
IndexRanges::IndexRanges(std::initializer_list<IndexRange> ranges) {
    for (const IndexRange& range : ranges)
        Include(range.first, range.End());
}

uint32_t IndexRanges::Total() const {
    uint32_t total = 0;
    for (const IndexRange& range : *this)
        total += range.count;
    return total;
}

IndexRange IndexRanges::Covering() const {
    if (Empty())
        return {};
    return {m_Ranges[0].first, m_Ranges[m_Count - 1].End() - m_Ranges[0].first};
}

// With [0, 4) and [10, 15) stored, adding [4, 10) touches both and leaves the single range [0,
// 15). An empty or reversed range is ignored.
void IndexRanges::Include(uint32_t from, uint32_t end) {
    if (end <= from)
        return;
    // The first range that ends at or after `from` (touching counts), and the first one past `end`.
    IndexRange* first = std::lower_bound(m_Ranges.data(), m_Ranges.data() + m_Count, from,
                                         [](const IndexRange& r, uint32_t at) { return r.End() < at; });
    IndexRange* last = first;
    while (last != m_Ranges.data() + m_Count && last->first <= end)
        ++last;
    if (first != last) {
        // Joins the ranges [first, last) into one.
        from = std::min(from, first->first);
        end = std::max(end, (last - 1)->End());
        *first = {from, end - from};
        std::move(last, m_Ranges.data() + m_Count, first + 1);
        m_Count -= static_cast<size_t>(last - first) - 1;
        return;
    }
    // The array has CAPACITY + 1 slots, so this shift has room even when CAPACITY ranges are
    // stored.
    std::move_backward(first, m_Ranges.data() + m_Count, m_Ranges.data() + m_Count + 1);
    *first = {from, end - from};
    ++m_Count;
    if (m_Count > CAPACITY)
        MergeClosestPair();
}

// For [0, 4), [6, 8) and [20, 21) the gaps are 2 and 12, so the first two become [0, 8), now
// including the unchanged 4 and 5. Equal gaps keep the earlier pair. Needs at least two ranges.
void IndexRanges::MergeClosestPair() {
    size_t best = 0;
    for (size_t i = 1; i + 1 < m_Count; ++i)
        if (m_Ranges[i + 1].first - m_Ranges[i].End() < m_Ranges[best + 1].first - m_Ranges[best].End())
            best = i;
    m_Ranges[best].count = m_Ranges[best + 1].End() - m_Ranges[best].first;
    std::move(m_Ranges.data() + best + 2, m_Ranges.data() + m_Count, m_Ranges.data() + best + 1);
    --m_Count;
}

bool IndexRanges::operator==(const IndexRanges& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

} // namespace Engine
