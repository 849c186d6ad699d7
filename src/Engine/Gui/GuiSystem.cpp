// The Dear ImGui context of a runtime and its frame: input in, GUI pass, background drawers, draw data out.
#include "Engine/Gui/GuiSystem.h"

#include "Engine/Base/Logger.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Gui/GuiRenderer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <filesystem>

namespace Engine {

namespace {
// Font sizes baked into the atlas; other sizes are drawn scaled from the nearest larger one.
constexpr float FONT_SIZES[] = {16.0f, 32.0f, 64.0f};
constexpr const char* ROOT_WINDOW = "##GuiRoot";

// Indices into io.KeysDown for the keys the text fields use.
constexpr std::pair<ImGuiKey, Key> KEY_MAP[] = {
    {ImGuiKey_Tab, Key::Tab},
    {ImGuiKey_LeftArrow, Key::Left},
    {ImGuiKey_RightArrow, Key::Right},
    {ImGuiKey_Home, Key::Home},
    {ImGuiKey_End, Key::End},
    {ImGuiKey_Delete, Key::Delete},
    {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Space, Key::Space},
    {ImGuiKey_Enter, Key::Return},
    {ImGuiKey_Escape, Key::Escape},
    {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},
    {ImGuiKey_V, Key::V},
    {ImGuiKey_X, Key::X},
    {ImGuiKey_Z, Key::Z},
};
} // namespace

GuiSystem::GuiSystem(std::string fontFile) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_Context = ImGui::CreateContext();
    // CreateContext switches to the new context only when there was none, so it is selected
    // explicitly; the constructor ends by reselecting the previous one.
    ImGui::SetCurrentContext(m_Context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing of the GUI's state is kept between runs
    io.LogFilename = nullptr;
    io.ConfigInputTextCursorBlink = false;
    io.BackendPlatformName = "spotless";
    // Dear ImGui looks up its own keys through this map, so the values stored here must be the
    // indices FeedInput writes in io.KeysDown.
    for (const auto& [imguiKey, key] : KEY_MAP)
        io.KeyMap[imguiKey] = static_cast<int>(key);

    std::error_code ec;
    if (!fontFile.empty() && std::filesystem::is_regular_file(fontFile, ec)) {
        m_TrueType = true;
        for (float size : FONT_SIZES) {
            ImFont* font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), size);
            if (font == nullptr) {
                // One size that fails drops TrueType altogether, so m_Fonts ends up with either
                // all the sizes or just the built-in font.
                m_TrueType = false;
                break;
            }
            m_Fonts.push_back(font);
        }
    }
    if (!m_TrueType) {
        if (!fontFile.empty())
            LogWarning("GUI font " + fontFile + " not found; using the built-in font");
        io.Fonts->Clear();
        m_Fonts.clear();
        m_Fonts.push_back(io.Fonts->AddFontDefault());
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas. The pixels belong to it and ClearTexData frees them, so the texture is
    // made in between. GuiRenderer casts the texture id back to this pointer, which m_FontTexture
    // keeps alive.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    m_FontTexture = std::make_shared<Texture2D>(width, height, pixels);
    m_FontTexture->SetWrap(TextureWrap::Clamp);
    io.Fonts->SetTexID(m_FontTexture.get());
    io.Fonts->ClearTexData();
    io.FontDefault = m_Fonts.front();

    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.ChildRounding = 0;
    style.FrameRounding = 0;
    style.ScrollbarRounding = 0;
    style.WindowBorderSize = 0;
    style.ChildBorderSize = 0;
    style.FrameBorderSize = 0;
    // Controls sit at exact pixel positions, so padding and spacing are zero; the minimum size of
    // 1 keeps Dear ImGui from enlarging small windows.
    style.WindowPadding = ImVec2(0, 0);
    style.WindowMinSize = ImVec2(1, 1);
    style.ItemSpacing = ImVec2(0, 0);
    style.TouchExtraPadding = ImVec2(0, 0);
    style.AntiAliasedLines = true;
    style.AntiAliasedFill = true;

    m_White = Texture2D::Solid(glm::vec4(1.0f));
    m_Skin = GuiSkin::Default(m_White);
    m_Renderer = std::make_unique<GuiRenderer>();
    ImGui::SetCurrentContext(previous);
}

GuiSystem::~GuiSystem() {
    m_Renderer.reset();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(m_Context);
    // If this context was the current one, putting it back would leave Dear ImGui with a pointer
    // to freed memory.
    if (previous != m_Context)
        ImGui::SetCurrentContext(previous);
}

GuiSystem* GuiSystem::Current() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<GuiSystem>() : nullptr;
}

void GuiSystem::MakeCurrent() const {
    ImGui::SetCurrentContext(m_Context);
}

// The sizes ascend, so the first match is the smallest font that need not be enlarged. With the
// TrueType sizes, 20 takes the 32-pixel font, while 100 finds none and falls back to the 64-pixel
// one, scaled up.
ImFont* GuiSystem::FontFor(float pixels) const {
    for (ImFont* font : m_Fonts)
        if (font->FontSize >= pixels)
            return font;
    return m_Fonts.back();
}

glm::vec2 GuiSystem::MeasureText(std::string_view text, float pixels) const {
    ImFont* font = FontFor(pixels);
    // There is no width limit or wrapping, so only line breaks in the text start new lines.
    const ImVec2 size = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return glm::vec2(size.x, size.y);
}

ImDrawData* GuiSystem::LastDrawData() const {
    if (!m_HasDrawData)
        return nullptr;
    // GetDrawData reads the current context, and its result holds only until the next NewFrame.
    MakeCurrent();
    return ImGui::GetDrawData();
}

void GuiSystem::FeedInput(Runtime& runtime) {
    ImGuiIO& io = ImGui::GetIO();
    const Input& input = runtime.GetInput();
    const glm::vec2 pointer = input.PointerPosition();
    // Input counts y from the bottom, Dear ImGui from the top: at a height of 600, pointer y 100
    // becomes 500. BeginGui therefore sets DisplaySize before calling FeedInput.
    io.MousePos = ImVec2(pointer.x, io.DisplaySize.y - pointer.y);
    if (m_ReleasePending) {
        // Last frame showed a press that was already over by then; this frame shows its release.
        io.MouseDown[0] = false;
        m_ReleasePending = false;
    } else if (input.PointerPressedThisFrame() && !input.PointerHeld()) {
        // Dear ImGui sees one button state per frame, so a click that began and ended within one
        // would go unnoticed. It is shown as held now and as released in the next frame.
        io.MouseDown[0] = true;
        m_ReleasePending = true;
    } else {
        io.MouseDown[0] = input.PointerHeld();
    }
    // Counting a press of this frame as held keeps a quick tap that is already over from being
    // missed.
    for (const auto& [imguiKey, key] : KEY_MAP)
        io.KeysDown[static_cast<int>(key)] = input.KeyHeld(key) || input.KeyPressedThisFrame(key);
    if (!input.TextThisFrame().empty())
        io.AddInputCharactersUTF8(input.TextThisFrame().c_str());
}

void GuiSystem::BeginGui(Runtime& runtime) {
    MakeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, runtime.App().ScreenWidth())),
                            static_cast<float>(std::max(1, runtime.App().ScreenHeight())));
    // Dear ImGui asserts on a time step of zero, hence the lower bound.
    io.DeltaTime = std::max(static_cast<float>(runtime.GetTime().UnscaledDeltaTime()), 1e-4f);
    // Lets one list exceed 65,536 vertices with 16-bit indices by giving commands a VtxOffset,
    // which GuiRenderer::Draw applies.
    if (!runtime.IsHeadless())
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    m_ScreenHeight = io.DisplaySize.y;
    FeedInput(runtime);
    ImGui::NewFrame();

    // One transparent full-screen window holds the controls drawn outside GUI windows; it stays behind them.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin(ROOT_WINDOW, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoScrollWithMouse);
    m_Layers.clear();
    PushLayer(LayerKind::Root, glm::vec2(0));
    m_Input = &runtime.GetInput();
    m_PassFields.clear();
    m_InFrame = true;
}

// Works from the innermost layer outwards, since Dear ImGui's begin and end calls must nest. The
// lower bound of 1 protects the root layer, whose window EndGui ends itself: even CloseLayers(0)
// leaves it.
void GuiSystem::CloseLayers(size_t keep) {
    // A GUI callback that returned early (or threw) left scroll views or windows open: close them so the
    // frame still ends cleanly.
    while (m_Layers.size() > std::max<size_t>(keep, 1)) {
        const Layer& layer = m_Layers.back();
        LogError(layer.kind == LayerKind::ScrollView ? "GUI scroll view was not ended"
                                                     : "GUI window was not ended");
        if (layer.kind == LayerKind::ScrollView)
            ImGui::EndChild();
        else
            ImGui::End();
        ImGui::PopStyleVar(layer.styleVars);
        ImGui::PopStyleColor(layer.styleColors);
        m_Layers.pop_back();
    }
}

void GuiSystem::EndGui(Runtime& runtime) {
    if (!m_InFrame)
        return;
    MakeCurrent();
    CloseLayers(1);
    m_Layers.clear();
    ImGui::End();
    // A frame that nobody will see (a headless run, a window frame that is not drawn) skips the drawing.
    if (runtime.IsRenderEnabled())
        for (const BackgroundDrawer& draw : m_BackgroundDrawers)
            draw(runtime, *ImGui::GetBackgroundDrawList(), *this);
    // Finalises the draw data, so the background drawers have to run before it.
    ImGui::Render();
    m_InFrame = false;
    m_HasDrawData = true;
    runtime.GetInput().SetTextFields(std::move(m_PassFields));
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    m_PassFields.clear();
    m_Input = nullptr;
}

// The host knows a field by its place in the pass. The field is recorded first, so the third one
// gets index 3 - 1 = 2.
std::optional<std::string> GuiSystem::PlaceTextField(const Rect& rect, const std::string& text) {
    const glm::vec2 position(rect.x, rect.y), size(rect.width, rect.height);
    m_PassFields.push_back(TextFieldPlace{position, size, text});
    if (m_Input == nullptr)
        return std::nullopt;
    return m_Input->TakeFieldText(static_cast<int>(m_PassFields.size()) - 1, position, size);
}

// PlaceTextField recorded the text it was handed; overwriting it here makes EndGui share the
// edited text instead.
void GuiSystem::SetLastFieldText(const std::string& text) {
    if (!m_PassFields.empty())
        m_PassFields.back().text = text;
}

// Draws the last finished pass, so calling it again without a new pass repeats the same picture.
void GuiSystem::Render(Runtime& runtime) {
    if (runtime.IsHeadless() || !m_HasDrawData)
        return;
    MakeCurrent();
    m_Renderer->Draw(ImGui::GetDrawData());
}

} // namespace Engine
