// The password-gated developer panel: a corner gesture opens a password prompt, then a searchable list of
// cheat entries (buttons, buttons with text inputs, buttons with a drop-down) drawn with the immediate-mode
// GUI.
#pragma once

#include "Engine/Base/Signal.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Component.h"
#include "Engine/Gui/GuiStyle.h"
#include "Engine/Render/Texture2D.h"
#include "Modules/CheatCodeParam.h"
#include "Modules/ShowCheatCodeState.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TavoModules {

// Main thread only. In a build for players (SPOTLESS_PLAYER_BUILD) the panel is compiled out: the API stays
// so callers compile, but the gesture, prompt and panel do nothing and registered entries are dropped.
class CheatCode : public Engine::Component {
public:
#if defined(SPOTLESS_PLAYER_BUILD) && SPOTLESS_PLAYER_BUILD
    static constexpr bool ENABLED = false;
#else
    static constexpr bool ENABLED = true;
#endif
    // The settings field holding the panel password (environment: SPOTLESS_DEVELOPER_PANEL_PASSWORD).
    static constexpr const char* PASSWORD_SETTING = "developerPanel.password";

    // Screen width / 27 (rounded toward zero), fixed at first use.
    static int FontSize();
    // (10, 2) × FontSize; only the height (the row height) is used by the layout.
    static glm::vec2 ButtonSize();
    // The password prompt closes on a click below CLOSE_AREA_TOP × screen height; its field stands above
    // that line on any window: W/2 wide and centred, from y = 50 (less on a short window) and at most
    // 300 high.
    static constexpr float CLOSE_AREA_TOP = 0.25f;
    static Engine::Rect PasswordFieldRect(float screenWidth, float screenHeight);
    // A release here counts towards opening the panel: the bottom-left, top-left or top-right fifth of
    // the screen (pixels, bottom-left origin; the edges at 0.2 and 0.8 are outside).
    static bool InOpeningCorner(glm::vec2 position, glm::vec2 screen);

    ShowCheatCodeState showCheatCodeState() const {
        return m_ShowCheatCodeState;
    }
    bool HaveOpenedCheatCode() const {
        return haveOpenedCheatCode;
    }
    bool HaveInputPassword() const {
        return m_HaveInputPassword;
    }
    // The password field's text (kept between openings of the prompt).
    const std::string& PasswordInputText() const {
        return m_PasswordInputEditString;
    }
    const std::string& SearchText() const {
        return m_InputSearchString;
    }

    // Signals without arguments: the panel opened from hidden, closed, changed its state.
    Engine::Signal<> onCheatCodeOpen;
    Engine::Signal<> onCheatCodeClose;
    Engine::Signal<> onCheatCodeStateChange;

    // ---- Registration ----
    // Removes every entry named `buttonText`, then appends a new one: a name registered again is replaced
    // and moves to the end of the list.
    std::shared_ptr<CheatCodeParam> AddCheatCode(CheatCodeType type, const std::string& buttonText);
    std::shared_ptr<CheatCodeParam> AddCheatCodeButton(const std::string& buttonText,
                                                       CheatCodeParam::Action action);
    // The entry holds the given records themselves: keep them to read the typed values.
    std::shared_ptr<CheatCodeParam>
    AddCheatCodeButtonWithInput(const std::string& buttonText, CheatCodeParam::Action action,
                                std::vector<std::shared_ptr<InputParam>> inputs);
    // Convenience: fresh records made from the given values; read them back through entry->inputParams.
    std::shared_ptr<CheatCodeParam> AddCheatCodeButtonWithInput(const std::string& buttonText,
                                                                CheatCodeParam::Action action,
                                                                std::initializer_list<InputParam> inputs);
    // `options` is shared with the caller, not copied. Needs at least one option and a `defaultValue` that
    // indexes one; otherwise nothing is registered, an error is logged and the result is null.
    std::shared_ptr<CheatCodeParam>
    AddCheatCodeButtonWithDropdown(const std::string& buttonText, CheatCodeParam::Action action,
                                   std::shared_ptr<std::vector<std::string>> options,
                                   std::int32_t defaultValue);
    std::shared_ptr<CheatCodeParam> AddCheatCodeButtonWithDropdown(const std::string& buttonText,
                                                                   CheatCodeParam::Action action,
                                                                   std::vector<std::string> options,
                                                                   std::int32_t defaultValue);
    // The first entry named exactly `buttonText`, or null.
    std::shared_ptr<CheatCodeParam> GetCheatCodeParam(const std::string& buttonText) const;
    void RemoveCheatCodeButtonByName(const std::string& buttonText);
    // Every entry in registration order.
    const std::vector<std::shared_ptr<CheatCodeParam>>& CheatCodeParams() const {
        return m_CheatCodeParamList;
    }
    // The entries the list shows for the current search text, in list order.
    std::vector<std::shared_ptr<CheatCodeParam>> VisibleCheatCodeParams() const;

    // ---- State ----
    void SetCheatCodeState(ShowCheatCodeState state);
    // Switches the scene's UI input dispatchers on or off; nothing when there is none.
    void ToggleEventSystem(bool enabled);

    // ---- Drawing helpers (inside a GUI pass) ----
    // A button; width 0 takes the text's width + 50, and then x 0 centres it on the screen.
    bool GuiButton(Engine::Rect rect, const std::string& text);
    bool GuiButton(Engine::Rect rect, const std::string& text, const Engine::GuiStyle& style);
    bool GuiButton(Engine::Rect rect, const std::string& text, const Engine::GuiStyle& style,
                   Engine::Rect& usedRect);
    // Paints `rect` in `colour`.
    void DrawRect(const Engine::Rect& rect, glm::vec4 colour, const std::string& content = "");

    // A demonstration of each entry kind; nothing calls it in the game.
    void AddTestButton();

protected:
    void OnWake() override;
    void OnFrame() override;
    void OnGui() override;

private:
    void InitGuiParams();
    void RegisterOwnEntries();
    void CheckGesture();
    void DrawPasswordInput();
    void DrawCheatCodeList();
    void DrawInputEntry(CheatCodeParam& entry, float rowY);
    void DrawDropdownEntry(CheatCodeParam& entry, int row, float rowY);
    // A click counts only when its press came after the last state change: a tap that opens the panel
    // within one frame must not also press what the panel draws under it.
    bool Accept(bool clicked) const {
        return clicked && m_LastPressFrame > m_StateChangeFrame;
    }
    float ScreenWidth() const;
    float ScreenHeight() const;

    ShowCheatCodeState m_ShowCheatCodeState = ShowCheatCodeState::Hide;
    bool haveOpenedCheatCode = false;
    std::vector<std::shared_ptr<CheatCodeParam>> m_CheatCodeParamList;
    std::int32_t m_TestIndex = 0;
    bool m_HaveInputPassword = false;
    glm::vec2 m_ScrollviewVector2{0.0f};
    std::string m_PasswordInputEditString;
    std::string m_InputSearchString;
    std::shared_ptr<Engine::Texture2D> m_BackgroundTexture;
    Engine::GuiStyle m_TextureStyle;
    std::optional<Engine::GuiStyle> m_ButtonStyle;
    Engine::GuiStyle m_ButtonDropdownSelectedStyle;
    Engine::GuiStyle m_InputFieldStyle;
    Engine::GuiStyle m_LabelTextStyle;
    // The configured password, lower-cased and trimmed like the typed text; empty: the prompt never opens.
    std::string m_Password;
    int m_LastPressFrame = -1;
    int m_StateChangeFrame = -1;
};

} // namespace TavoModules
