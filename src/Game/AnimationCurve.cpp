// Curve evaluation.
#include "Game/AnimationCurve.h"

#include <algorithm>
#include <cmath>

// Sorts the keys once at construction, because Evaluate takes the ends from front and back and
// finds the segment between by binary search.
AnimationCurve::AnimationCurve(std::vector<Key> keys) : m_Keys(std::move(keys)) {
    // Stable, so keys sharing a time keep the caller's order, and the last of them gives the value
    // at exactly that time.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty())
        return 0;
    // NaN fails every comparison, so unchecked it would pass both end tests and the search would
    // return end().
    if (std::isnan(time) || time <= m_Keys.front().time)
        return m_Keys.front().value;
    if (time >= m_Keys.back().time)
        return m_Keys.back().value;
    // The end checks guarantee a key on both sides. With keys (0, 0) and (1, 10), time 0.25 gives
    // 0 + 10 * 0.25 = 2.5.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0)
        return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}
