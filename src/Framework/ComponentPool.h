// A free list of components: the most recently freed one is handed out first, as it was freed.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

namespace Tavo {

template <class TComponent> class ComponentPool {
public:
    // The most recently freed component, or a new default-constructed one when none is free.
    std::shared_ptr<TComponent> Get() {
        if (m_Pool.empty())
            return std::make_shared<TComponent>();
        std::shared_ptr<TComponent> component = std::move(m_Pool.back());
        m_Pool.pop_back();
        return component;
    }

    // Keeps `component` for reuse; it is not reset, so it comes back with the values it has now.
    void Free(std::shared_ptr<TComponent> component) {
        if (component == nullptr)
            throw std::invalid_argument("ComponentPool: cannot free a null component");
        m_Pool.push_back(std::move(component));
    }

private:
    std::vector<std::shared_ptr<TComponent>> m_Pool; // a stack: back is the top
};

} // namespace Tavo
