// One text input of a developer-panel entry: a label and the text the field holds.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace TavoModules {

// The field edits `value` in place, so actions read it as text and parse it themselves. Numbers given
// at registration are stored in their text form ("2", "0.5").
struct InputParam {
    std::string label;
    std::string value;

    InputParam() = default;
    InputParam(std::string labelText, std::string valueText)
        : label(std::move(labelText)), value(std::move(valueText)) {}
    InputParam(std::string labelText, const char* valueText)
        : label(std::move(labelText)), value(valueText ? valueText : "") {}
    template <class T>
    requires std::is_arithmetic_v<T> InputParam(std::string labelText, T number)
        : label(std::move(labelText)), value(ToText(number)) {}

    // A shared record, as entries hold them (the caller may keep it and read the value after a press).
    template <class... Args> static std::shared_ptr<InputParam> Make(Args&&... args) {
        return std::make_shared<InputParam>(std::forward<Args>(args)...);
    }

    template <class T>
    requires std::is_arithmetic_v<T>
    static std::string ToText(T number) {
        std::ostringstream out;
        out << number;
        return out.str();
    }
};

} // namespace TavoModules
