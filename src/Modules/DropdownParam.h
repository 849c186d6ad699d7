// The drop-down list of a developer-panel entry: options, selected index and the open list's state.
#pragma once

#include "Engine/Core/Application.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TavoModules {

struct DropdownParam {
    // Index of the selected option.
    std::int32_t value = 0;
    // Shared with the registering caller, who may change the options later.
    std::shared_ptr<std::vector<std::string>> options = std::make_shared<std::vector<std::string>>();
    // The list is open.
    bool isShowOption = false;
    glm::vec2 scrollViewVector{0.0f};
    // The drop-down button's rectangle at its last drawing (GUI pixels, top-left origin).
    Engine::Rect dropdownRect;

    // The option at `value`; "" when `value` indexes no option (the caller changed the list).
    std::string selected() const {
        if (!options || value < 0 || static_cast<std::size_t>(value) >= options->size())
            return "";
        return (*options)[static_cast<std::size_t>(value)];
    }
};

} // namespace TavoModules
