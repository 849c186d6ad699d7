// GUI style measurements.
#include "Engine/Gui/GuiStyle.h"

#include "Engine/Gui/GuiSkin.h"
#include "Engine/Gui/GuiSystem.h"

#include <algorithm>

namespace Engine {

float GuiStyle::EffectiveFontSize() const {
    return fontSize > 0 ? fontSize : GuiSkin::DEFAULT_FONT_SIZE;
}

glm::vec2 GuiStyle::CalcSize(std::string_view text) const {
    const float pixels = EffectiveFontSize();
    glm::vec2 size;
    if (const GuiSystem* gui = GuiSystem::Current()) {
        size = gui->MeasureText(text, pixels);
    } else {
        // No font loaded in this runtime: an estimate from an average glyph width, so layout code still runs.
        size_t longest = 0, lines = 1, current = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else {
                longest = std::max(longest, ++current);
            }
        }
        size = glm::vec2(0.6f * pixels * static_cast<float>(longest), pixels * static_cast<float>(lines));
    }
    return size + glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
}

} // namespace Engine
