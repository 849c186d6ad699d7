// Drawing text labels.
#include "Engine/UI/UIText.h"

#include "Engine/Gui/GuiSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace Engine {

void UIText::SetOutline(int widthPixels, glm::vec4 colour) {
    m_OutlineWidth = std::clamp(widthPixels, 0, 8);
    m_OutlineColor = colour;
}

void UIText::Draw(ImDrawList& list, const UIDrawContext& context) {
    const glm::vec4 colour = DrawColor(context);
    if (m_Text.empty() || colour.a <= 0.0f)
        return;
    // The absolute value keeps the size positive under a mirrored (negative) scale.
    const float pixels = m_FontSize * std::abs(context.placement.scale.y);
    if (pixels < 1.0f)
        return;
    ImFont* font = context.gui.FontFor(pixels);
    ImVec2 min, max;
    GuiCorners(context, min, max);

    const char* begin = m_Text.data();
    const char* end = begin + m_Text.size();
    // The alignment value is read as a cell of a 3×3 grid, row by row from the top: 5 gives column
    // 2 and row 1, so right-aligned and vertically centred.
    const int column = static_cast<int>(m_Alignment) % 3, row = static_cast<int>(m_Alignment) / 3;
    const float blockHeight = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, begin, end).y;
    float y = row == 0 ? min.y : (row == 1 ? (min.y + max.y - blockHeight) / 2 : max.y - blockHeight);

    // The pointers lead into m_Text, so the text must not change while the lines are in use.
    struct Line {
        ImVec2 at;
        const char* begin;
        const char* end;
    };
    std::vector<Line> lines;
    // The `<=` keeps an empty last line: "a\n" gives two lines. After the last one, `line` is end
    // + 1 and the loop stops.
    for (const char* line = begin; line <= end;) {
        const char* lineEnd = std::find(line, end, '\n');
        const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, line, lineEnd).x;
        const float x = column == 0 ? min.x : (column == 1 ? (min.x + max.x - width) / 2 : max.x - width);
        lines.push_back(Line{ImVec2(std::floor(x), std::floor(y)), line, lineEnd});
        y += pixels;
        line = lineEnd + 1;
    }
    if (m_OutlineWidth > 0) {
        // The outline is the text drawn at every offset of the square rings around its place.
        glm::vec4 outline = m_OutlineColor;
        // The outline follows the placement's alpha, not that of the text's colour or tint.
        outline.a *= context.placement.alpha;
        const ImU32 col = PackColor(outline);
        // Each ring d adds 8 × d copies of every line, so width 2 draws 8 + 16 = 24.
        for (int d = 1; d <= m_OutlineWidth; ++d)
            for (int dy = -d; dy <= d; ++dy)
                for (int dx = -d; dx <= d; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) == d)
                        for (const Line& l : lines)
                            list.AddText(
                                font, pixels,
                                ImVec2(l.at.x + static_cast<float>(dx), l.at.y + static_cast<float>(dy)), col,
                                l.begin, l.end);
    }
    const ImU32 col = PackColor(colour);
    for (const Line& l : lines)
        list.AddText(font, pixels, l.at, col, l.begin, l.end);
}

} // namespace Engine
