// One entry of the developer panel: its kind, its button text (also its name) and what a press does.
#pragma once

#include "Modules/DropdownParam.h"
#include "Modules/InputParam.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TavoModules {

enum class CheatCodeType : std::int32_t { Button = 0, ButtonWithInputText = 1, ButtonWithDropdown = 2 };

struct CheatCodeParam {
    using Action = std::function<void(CheatCodeParam&)>;

    CheatCodeType type = CheatCodeType::Button;
    // Called with the entry itself on a press (an option choice for drop-downs); may be empty.
    Action action;
    // Shown on the button; the entry's name for lookup and removal (exact match). Actions may rename it.
    std::string buttonText;
    // ButtonWithInputText: the inputs, shared with the registering caller.
    std::vector<std::shared_ptr<InputParam>> inputParams;
    // ButtonWithDropdown: the drop-down.
    std::shared_ptr<DropdownParam> dropdownParam;
    // Anything the entry's owner wants to keep with it; the panel never reads it.
    std::vector<std::any> extraParameters;
};

} // namespace TavoModules
