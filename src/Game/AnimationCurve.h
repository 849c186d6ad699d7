// A curve of keys (time, value), evaluated by straight lines between keys and held flat past the ends.
#pragma once

#include <vector>

class AnimationCurve {
public:
    struct Key {
        float time;
        float value;
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Key> keys);
    // From (0, 0) to (1, 1).
    static AnimationCurve Linear01() { return AnimationCurve({{0, 0}, {1, 1}}); }

    const std::vector<Key>& Keys() const { return m_Keys; }
    // 0 without keys.
    float Evaluate(float time) const;

private:
    std::vector<Key> m_Keys;
};
