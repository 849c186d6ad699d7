// The runtime's Dear ImGui context: feeds it the pointer, keys and text, opens the frame's GUI pass,
// draws what is added to its background (the retained UI's canvases) and renders everything with GL in
// windowed runs.
#pragma once

#include "Engine/Core/Application.h"
#include "Engine/Core/RuntimeSystem.h"
#include "Engine/Gui/GuiSkin.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Texture2D.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;
struct ImFont;
struct ImDrawData;
struct ImDrawList;

namespace Engine {

class GuiRenderer;
class Runtime;

class GuiSystem : public IRuntimeSystem {
public:
    static constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // `fontFile` empty: Dear ImGui's built-in font.
    explicit GuiSystem(std::string fontFile = FONT_FILE);
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    // The GUI system of the current runtime, or null.
    static GuiSystem* Current();

    ImGuiContext* Context() const { return m_Context; }
    // Makes this system's context Dear ImGui's current one.
    void MakeCurrent() const;
    bool UsesTrueTypeFont() const { return m_TrueType; }
    // The loaded font best suited to drawing at `pixels`.
    ImFont* FontFor(float pixels) const;
    glm::vec2 MeasureText(std::string_view text, float pixels) const;

    GuiSkin& Skin() { return m_Skin; }
    const std::shared_ptr<Texture2D>& WhiteTexture() const { return m_White; }
    glm::vec4 BackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(glm::vec4 colour) { m_BackgroundColor = colour; }

    // Between BeginGui and EndGui: immediate-mode calls are accepted.
    bool InFrame() const { return m_InFrame; }
    // The draw data of the last finished frame (null before the first).
    ImDrawData* LastDrawData() const;
    // Screen height in pixels of the frame being built (GUI rectangles run top-down from it).
    float ScreenHeight() const { return m_ScreenHeight; }

    void BeginGui(Runtime& runtime) override;
    void EndGui(Runtime& runtime) override;
    void Render(Runtime& runtime) override;

    // Called at the end of every GUI pass of a frame that is drawn (Runtime::IsRenderEnabled), in the order
    // added, to draw into the frame's background (behind every GUI window).
    using BackgroundDrawer = std::function<void(Runtime&, ImDrawList&, GuiSystem&)>;
    void AddBackgroundDrawer(BackgroundDrawer drawer) { m_BackgroundDrawers.push_back(std::move(drawer)); }

    // ---- For the immediate-mode layer (Gui) ----
    // Records a text field of this pass (shared through Input::TextFields at the pass's end); returns the
    // host's text for it, when there is one.
    std::optional<std::string> PlaceTextField(const Rect& rect, const std::string& text);
    // The text the field recorded last by PlaceTextField ended the pass with.
    void SetLastFieldText(const std::string& text);
    enum class LayerKind { Root, ScrollView, Window };
    struct Layer {
        LayerKind kind;
        glm::vec2 origin; // screen position (top-left origin) of the layer's coordinate (0, 0)
        int nextId = 0;
        int styleVars = 0; // Dear ImGui style values pushed when the layer opened, popped when it closes
        int styleColors = 0;
    };
    Layer& TopLayer() { return m_Layers.back(); }
    void PushLayer(LayerKind kind, glm::vec2 origin, int styleVars = 0, int styleColors = 0) {
        m_Layers.push_back(Layer{kind, origin, 0, styleVars, styleColors});
    }
    void PopLayer() { m_Layers.pop_back(); }
    size_t LayerDepth() const { return m_Layers.size(); }
    // Ends the scroll views and windows opened above the first `keep` layers, logging each as an error.
    void CloseLayers(size_t keep);

private:
    void FeedInput(Runtime& runtime);

    ImGuiContext* m_Context = nullptr;
    std::vector<ImFont*> m_Fonts; // ascending size
    bool m_TrueType = false;
    std::shared_ptr<Texture2D> m_FontTexture;
    std::shared_ptr<Texture2D> m_White;
    GuiSkin m_Skin;
    glm::vec4 m_BackgroundColor{1.0f};
    std::vector<Layer> m_Layers;
    std::vector<BackgroundDrawer> m_BackgroundDrawers;
    std::unique_ptr<GuiRenderer> m_Renderer;
    bool m_InFrame = false;
    bool m_HasDrawData = false;
    bool m_ReleasePending = false; // a press and release within one frame: the release goes to the next
    float m_ScreenHeight = 0;
    Input* m_Input = nullptr;                 // the runtime's, during a pass
    std::vector<TextFieldPlace> m_PassFields; // this pass's text fields so far
};

} // namespace Engine
