// The developer panel: opening gesture, password prompt, entry list, registration and the panel's own
// entries.
#include "Modules/CheatCode.h"

#include "Engine/Base/Logger.h"
#include "Engine/Base/NumberChars.h"
#include "Engine/Base/Settings.h"
#include "Engine/Core/Runtime.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Gui/Gui.h"
#include "Engine/Gui/GuiSystem.h"
#include "Engine/UI/UIEventSystem.h"
#include "Modules/LogViewer.h"
#include "Modules/ModuleController.h"
#include "Modules/ShowFPS.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace TavoModules {

namespace {

using Engine::Gui;
using Engine::Rect;

// Works on its own copy, byte by byte. The lambda takes unsigned char because std::tolower is
// undefined for negative values other than EOF, which a plain char can hold for non-ASCII text.
std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The reverse search's base() is the position just past the last non-space character, so " 2 "
// gives "2". For empty or all-space text the two searches cross or meet, begin < end fails and the
// result is empty.
std::string Trim(const std::string& text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), space);
    auto end = std::find_if_not(text.rbegin(), text.rend(), space).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// A decimal number in the invariant form ("0.5", " 2 "); none for anything else, infinities and NaN included.
std::optional<float> ParseDecimal(const std::string& text) {
    const std::string trimmed = Trim(text);
    // Also guards the call to front() below, which needs at least one character.
    if (trimmed.empty())
        return std::nullopt;
    // A view into `trimmed`, so that string has to stay alive until the parse is done.
    std::string_view number = trimmed;
    // One leading plus sign is dropped before the parse, so "+2" is read as "2".
    if (number.front() == '+')
        number.remove_prefix(1);
    const std::optional<float> value = Engine::ParseFloat(number);
    // A value that parses but is infinite or NaN is rejected here, so callers such as the Time
    // Scale entry only receive finite numbers.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Negative means not computed yet. The value is shared by all instances of the panel.
int s_FontSize = -1;

} // namespace

// With a width of 1080 the result is 40. It is cached, so a later resize changes neither the text
// size nor the row height built from it. Without a current runtime the width comes from
// Engine::Application(), and that value is kept just the same.
int CheatCode::FontSize() {
    if (s_FontSize < 0) {
        Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
        const int width = runtime ? runtime->App().ScreenWidth() : Engine::Application().ScreenWidth();
        s_FontSize = width / 27;
    }
    return s_FontSize;
}

// A font size of 40 gives (400, 80), so one row is 80 high.
glm::vec2 CheatCode::ButtonSize() {
    return glm::vec2(10.0f * static_cast<float>(FontSize()), 2.0f * static_cast<float>(FontSize()));
}

// Read afresh on each call, unlike FontSize(): after a resize, positions follow the new width
// while text and rows keep their size.
float CheatCode::ScreenWidth() const {
    return static_cast<float>(GetRuntime().App().ScreenWidth());
}

float CheatCode::ScreenHeight() const {
    return static_cast<float>(GetRuntime().App().ScreenHeight());
}

// ---- Registration ----

std::shared_ptr<CheatCodeParam> CheatCode::AddCheatCode(CheatCodeType type, const std::string& buttonText) {
    auto entry = std::make_shared<CheatCodeParam>();
    entry->type = type;
    entry->buttonText = buttonText;
    if constexpr (!ENABLED)
        return entry; // handed back so callers can fill it in, but never listed
    // Done before the append, so the new entry does not remove itself. The match is on the current
    // button text: an entry that has renamed itself is replaced only under its new name.
    RemoveCheatCodeButtonByName(buttonText);
    m_CheatCodeParamList.push_back(entry);
    return entry;
}

std::shared_ptr<CheatCodeParam> CheatCode::AddCheatCodeButton(const std::string& buttonText,
                                                              CheatCodeParam::Action action) {
    auto entry = AddCheatCode(CheatCodeType::Button, buttonText);
    // The action may be null; the drawing code tests it before the call, and the button then does
    // nothing.
    entry->action = std::move(action);
    return entry;
}

std::shared_ptr<CheatCodeParam>
CheatCode::AddCheatCodeButtonWithInput(const std::string& buttonText, CheatCodeParam::Action action,
                                       std::vector<std::shared_ptr<InputParam>> inputs) {
    auto entry = AddCheatCode(CheatCodeType::ButtonWithInputText, buttonText);
    // Null records are dropped because DrawInputEntry dereferences each one without a test.
    std::erase(inputs, nullptr);
    entry->inputParams = std::move(inputs);
    entry->action = std::move(action);
    return entry;
}

std::shared_ptr<CheatCodeParam>
CheatCode::AddCheatCodeButtonWithInput(const std::string& buttonText, CheatCodeParam::Action action,
                                       std::initializer_list<InputParam> inputs) {
    std::vector<std::shared_ptr<InputParam>> records;
    // Elements of an initializer list are const, so each is copied into a record of its own.
    for (const InputParam& input : inputs)
        records.push_back(std::make_shared<InputParam>(input));
    return AddCheatCodeButtonWithInput(buttonText, std::move(action), std::move(records));
}

std::shared_ptr<CheatCodeParam>
CheatCode::AddCheatCodeButtonWithDropdown(const std::string& buttonText, CheatCodeParam::Action action,
                                          std::shared_ptr<std::vector<std::string>> options,
                                          std::int32_t defaultValue) {
    // Checked before anything is registered, so a rejected call leaves an existing entry of the
    // same name in place. With three options, defaults 0 to 2 pass and 3 is refused. The null test
    // has to come first, as the others read the list.
    if (!options || options->empty() || defaultValue < 0 ||
        static_cast<std::size_t>(defaultValue) >= options->size()) {
        Engine::LogError(
            "Cheat entry \"" + buttonText +
            "\" not added: a drop-down needs at least one option and a default that indexes one");
        return nullptr;
    }
    auto entry = AddCheatCode(CheatCodeType::ButtonWithDropdown, buttonText);
    entry->dropdownParam = std::make_shared<DropdownParam>();
    // Only the pointer moves in. Options the caller changes later show up the next time the row is
    // drawn.
    entry->dropdownParam->options = std::move(options);
    entry->dropdownParam->value = defaultValue;
    entry->action = std::move(action);
    return entry;
}

std::shared_ptr<CheatCodeParam> CheatCode::AddCheatCodeButtonWithDropdown(const std::string& buttonText,
                                                                          CheatCodeParam::Action action,
                                                                          std::vector<std::string> options,
                                                                          std::int32_t defaultValue) {
    // Wraps the list in a new shared vector and relies on the other overload for the checks, so
    // this one can return null too.
    return AddCheatCodeButtonWithDropdown(buttonText, std::move(action),
                                          std::make_shared<std::vector<std::string>>(std::move(options)),
                                          defaultValue);
}

std::shared_ptr<CheatCodeParam> CheatCode::GetCheatCodeParam(const std::string& buttonText) const {
    for (const auto& entry : m_CheatCodeParamList)
        if (entry->buttonText == buttonText)
            return entry;
    return nullptr;
}

// Removes an entry from the list only; whoever still holds its shared pointer keeps the object.
void CheatCode::RemoveCheatCodeButtonByName(const std::string& buttonText) {
    std::erase_if(m_CheatCodeParamList, [&](const auto& entry) { return entry->buttonText == buttonText; });
}

// Matches a case-insensitive substring: "fps" finds "Show FPS". The search text is not trimmed, so
// a space typed in it has to match as well. The result shares ownership of the entries, which
// keeps them alive if one is removed while a caller walks the result.
std::vector<std::shared_ptr<CheatCodeParam>> CheatCode::VisibleCheatCodeParams() const {
    const std::string search = ToLower(m_InputSearchString);
    std::vector<std::shared_ptr<CheatCodeParam>> visible;
    for (const auto& entry : m_CheatCodeParamList)
        if (search.empty() || ToLower(entry->buttonText).find(search) != std::string::npos)
            visible.push_back(entry);
    return visible;
}

// ---- State ----

void CheatCode::SetCheatCodeState(ShowCheatCodeState state) {
    if constexpr (!ENABLED)
        return;
    // The old state tells an opening from a step between prompt and list. Hidden to prompt raises
    // the state change and then the open signal; prompt to list raises only the state change.
    const ShowCheatCodeState old = m_ShowCheatCodeState;
    m_ShowCheatCodeState = state;
    // Accept() compares presses with this frame. It is stored before the signals go out, so
    // handlers already see the new state and frame.
    if (Engine::Runtime* runtime = Engine::Runtime::TryCurrent())
        m_StateChangeFrame = runtime->GetTime().FrameCount();
    onCheatCodeStateChange.Raise();
    if (state == ShowCheatCodeState::Hide) {
        // The scene's dispatchers are back on before the close handlers run.
        ToggleEventSystem(true);
        onCheatCodeClose.Raise();
    } else if (old == ShowCheatCodeState::Hide) {
        // Set as soon as the prompt appears, not only once the list is reached.
        haveOpenedCheatCode = true;
        ToggleEventSystem(false);
        onCheatCodeOpen.Raise();
    }
}

void CheatCode::ToggleEventSystem(bool enabled) {
    Engine::Runtime* runtime = Engine::Runtime::TryCurrent();
    if (runtime == nullptr)
        return;
    // Looked up on each call, so a dispatcher created while the panel is open is not touched until
    // the next switch.
    for (Engine::UIEventSystem* dispatcher : runtime->FindComponents<Engine::UIEventSystem>())
        dispatcher->SetEnabled(enabled);
}

// ---- Lifecycle ----

void CheatCode::OnWake() {
    if constexpr (!ENABLED)
        return;
    GetRuntime().EnsureSystem<Engine::GuiSystem>();
    try {
        // Gets the same lower-casing and trimming as the typed text in DrawPasswordInput; the two
        // must stay alike or a correct entry would no longer match.
        m_Password = Trim(ToLower(GetRuntime().GetSettings().String(PASSWORD_SETTING, "")));
    } catch (const Engine::SettingsError& error) {
        // The message names the file and the field, not the value.
        Engine::LogError(error.what());
        // Settings that cannot be read count as no password, and startup goes on with the warning
        // below.
        m_Password.clear();
    }
    if (m_Password.empty())
        Engine::LogWarning(std::string("Developer panel: no password configured (") + PASSWORD_SETTING +
                           "); the prompt cannot open the panel");
    // Plain white, so the background colour set in DrawRect decides what is seen. The same texture
    // serves normal, hover and active, which keeps a painted area from changing under the pointer.
    m_BackgroundTexture = Engine::Texture2D::Solid(glm::vec4(1.0f));
    m_TextureStyle = Engine::GuiStyle{};
    m_TextureStyle.normal.background = m_BackgroundTexture;
    m_TextureStyle.hover.background = m_BackgroundTexture;
    m_TextureStyle.active.background = m_BackgroundTexture;
    RegisterOwnEntries();
}

// These actions capture `this`, so an entry held elsewhere must not be run after the panel is
// destroyed. LogViewer and ShowFPS are searched for on each press, which lets them be added after
// the panel wakes.
void CheatCode::RegisterOwnEntries() {
    AddCheatCodeButton("Show Reporter", [this](CheatCodeParam&) {
        auto viewers = Object().GetComponentsInChildren<LogViewer>(true);
        if (!viewers.empty())
            viewers.front()->Show();
        // The panel closes even when no viewer was found.
        SetCheatCodeState(ShowCheatCodeState::Hide);
    });
    AddCheatCodeButton("Show FPS", [this](CheatCodeParam& entry) {
        auto overlays = Object().GetComponentsInChildren<ShowFPS>(true);
        if (overlays.empty()) {
            Engine::LogWarning("Show FPS: no ShowFPS overlay below the developer panel");
            return;
        }
        Engine::SceneObject& overlay = overlays.front()->Object();
        overlay.SetActive(!overlay.ActiveSelf());
        // The text names what the next press will do. Since the search uses this text, a search
        // for "show" loses the row once it reads "Hide FPS".
        entry.buttonText = overlay.ActiveSelf() ? "Hide FPS" : "Show FPS";
    });
    AddCheatCodeButton("Toggle Debug Log", [this](CheatCodeParam& entry) {
        Engine::Logger& logger = Engine::Logger::Instance();
        // Only a filter of exactly Warning turns logging on; any other filter is set to Warning.
        // Starting from Log, the first press stores 0 and the button reads "Debug Log: disabled".
        const bool enable = logger.Filter() == Engine::LogType::Warning;
        logger.SetFilter(enable ? Engine::LogType::Log : Engine::LogType::Warning);
        entry.buttonText = std::string("Debug Log: ") + (enable ? "enabled" : "disabled");
        Engine::Preferences& prefs = GetRuntime().Prefs();
        prefs.SetInt(ModuleController::LOG_ENABLED_KEY, enable ? 1 : 0);
        // Written now, so the choice holds even when the run does not end cleanly.
        prefs.Save();
    });
    AddCheatCodeButtonWithInput("Time Scale",
                                [this](CheatCodeParam& entry) {
                                    // The entry's inputs can be changed by whoever holds it, and
                                    // front() on an empty list is undefined.
                                    if (entry.inputParams.empty())
                                        return;
                                    const std::string& text = entry.inputParams.front()->value;
                                    // "0.5" runs the game at half speed; "abc" or an empty field
                                    // logs an error and leaves the scale as it was.
                                    if (auto scale = ParseDecimal(text))
                                        GetRuntime().GetTime().SetTimeScale(*scale);
                                    else
                                        Engine::LogError("Time Scale: \"" + text + "\" is not a number");
                                },
                                {InputParam("", 2)});
}

void CheatCode::AddTestButton() {
    AddCheatCodeButtonWithInput("Test Button + Input",
                                [](CheatCodeParam& entry) {
                                    for (const auto& input : entry.inputParams)
                                        Engine::Log("Input \"" + input->label + "\": " + input->value);
                                },
                                {InputParam("", ""), InputParam("y", 5)});
    // Makes twelve options, more than the ten rows the drop-down window shows at once, so its
    // scrolling can be tried.
    std::vector<std::string> options;
    for (int i = 1; i <= 10; ++i)
        options.push_back("Options " + std::to_string(i));
    options.push_back("Options Long Long Long");
    options.push_back("Options 11");
    AddCheatCodeButtonWithDropdown(
        "Test Dropdown",
        [](CheatCodeParam& entry) {
            Engine::Log("Test Dropdown: " + std::to_string(entry.dropdownParam->value));
        },
        std::move(options), 0);
    AddCheatCodeButton("Test Add Button", [this](CheatCodeParam&) {
        std::ostringstream name;
        name << "Add Time: " << GetRuntime().GetTime().GameTime();
        // Adds an entry while the list is being drawn, which works because DrawCheatCodeList walks
        // a copy. The time in the name makes presses at different times add separate rows.
        AddCheatCodeButton(name.str(), nullptr);
    });
}

void CheatCode::OnFrame() {
    if constexpr (!ENABLED)
        return;
    const Engine::Input& input = GetRuntime().GetInput();
    // The press is recorded before the release is handled, so a tap that begins and ends in one
    // frame has its press frame stored when CheckGesture changes the state.
    if (input.PointerPressedThisFrame())
        m_LastPressFrame = GetRuntime().GetTime().FrameCount();
    if (input.PointerReleasedThisFrame())
        CheckGesture();
}

// On a 1000 × 500 screen this means x below 200 or above 800 and y below 100 or above 400. The
// bottom-right corner does not count.
bool CheatCode::InOpeningCorner(glm::vec2 p, glm::vec2 screen) {
    const float w = screen.x, h = screen.y;
    const bool bottomLeft = p.x < 0.2f * w && p.y < 0.2f * h;
    const bool topLeft = p.x < 0.2f * w && p.y > 0.8f * h;
    const bool topRight = p.x > 0.8f * w && p.y > 0.8f * h;
    return bottomLeft || topLeft || topRight;
}

// Counts releases in a row. The corners may be mixed and there is no time limit, but one release
// elsewhere starts the count again.
void CheatCode::CheckGesture() {
    if (!InOpeningCorner(GetRuntime().GetInput().PointerPosition(),
                         glm::vec2(ScreenWidth(), ScreenHeight()))) {
        m_TestIndex = 0;
        return;
    }
    // Holds the number of earlier releases, so 2 stands for the third and 7 for the eighth.
    const int counted = m_TestIndex++;
    const bool unlocked = m_HaveInputPassword || GetRuntime().App().IsEditor();
    // When still locked, the third release falls through and counting goes on to the eighth, which
    // opens the prompt.
    if (counted == 2 && unlocked) {
        m_TestIndex = 0;
        SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    } else if (counted == 7) {
        m_TestIndex = 0;
        // The unlocked case arises here when the password was accepted after the count had already
        // passed the third release.
        SetCheatCodeState(unlocked ? ShowCheatCodeState::ShowCheatCode
                                   : ShowCheatCodeState::ShowPasswordInput);
    }
}

// ---- Drawing ----

void CheatCode::InitGuiParams() {
    // The optional button style doubles as the flag that all four styles are built. They are
    // copied from the skin once, so later changes to the skin do not reach them.
    if (m_ButtonStyle)
        return;
    const Engine::GuiSkin& skin = Gui::Skin();
    const float font = static_cast<float>(FontSize());
    m_ButtonStyle = skin.button;
    m_ButtonStyle->fontSize = font;
    // Copied after the font size is set, so the selected option differs only in its text colour.
    m_ButtonDropdownSelectedStyle = *m_ButtonStyle;
    m_ButtonDropdownSelectedStyle.normal.textColor = glm::vec4(0.0f, 1.0f, 1.0f, 1.0f);
    m_InputFieldStyle = skin.textField;
    m_InputFieldStyle.fontSize = font;
    m_LabelTextStyle = skin.label;
    m_LabelTextStyle.fontSize = font;
    m_LabelTextStyle.normal.textColor = glm::vec4(1.0f);
}

bool CheatCode::GuiButton(Rect rect, const std::string& text) {
    // Callers outside OnGui may get here first, and dereferencing the empty optional would be
    // undefined.
    InitGuiParams();
    return GuiButton(rect, text, *m_ButtonStyle);
}

bool CheatCode::GuiButton(Rect rect, const std::string& text, const Engine::GuiStyle& style) {
    Rect used;
    return GuiButton(rect, text, style, used);
}

bool CheatCode::GuiButton(Rect rect, const std::string& text, const Engine::GuiStyle& style, Rect& usedRect) {
    // Text 150 wide gives a button 200 wide, centred at x = 440 on a 1080 screen. A non-zero x is
    // kept, as DrawInputEntry needs, and a given width is never centred.
    if (rect.width == 0) {
        rect.width = style.CalcSize(text).x + 50.0f;
        if (rect.x == 0)
            rect.x = static_cast<float>(GetRuntime().App().ScreenWidth() / 2) - rect.width / 2.0f;
    }
    usedRect = rect;
    return Gui::Button(rect, text, style);
}

void CheatCode::DrawRect(const Rect& rect, glm::vec4 colour, const std::string& content) {
    // The background colour is global GUI state; without the restore, later controls would take on
    // this tint.
    const glm::vec4 saved = Gui::BackgroundColor();
    Gui::SetBackgroundColor(colour);
    Gui::Box(rect, content, m_TextureStyle);
    Gui::SetBackgroundColor(saved);
}

void CheatCode::OnGui() {
    if constexpr (!ENABLED)
        return;
    if (m_ShowCheatCodeState == ShowCheatCodeState::Hide)
        return;
    InitGuiParams();
    // One view per pass: when the prompt accepts the password, the list first appears in the next
    // pass.
    if (m_ShowCheatCodeState == ShowCheatCodeState::ShowPasswordInput)
        DrawPasswordInput();
    else if (m_ShowCheatCodeState == ShowCheatCodeState::ShowCheatCode)
        DrawCheatCodeList();
}

// For 1080 × 1920 the line is at 480 and the field is x 270, y 50, 540 wide, 300 high. For a
// height of 400 the line is at 100, so the field starts at 25 and is 75 high, ending exactly on
// the line.
Rect CheatCode::PasswordFieldRect(float screenWidth, float screenHeight) {
    const float closeTop = CLOSE_AREA_TOP * screenHeight;
    const float top = std::min(50.0f, closeTop / 4);
    return Rect{(screenWidth - screenWidth / 2) / 2, top, screenWidth / 2, std::min(300.0f, closeTop - top)};
}

void CheatCode::DrawPasswordInput() {
    const float w = ScreenWidth(), h = ScreenHeight();
    const float row = ButtonSize().y;

    // A click anywhere on the lower three quarters closes the prompt.
    const glm::vec4 saved = Gui::BackgroundColor();
    // Fully transparent, so the closing area takes clicks without being seen.
    Gui::SetBackgroundColor(glm::vec4(0.0f));
    const bool outside =
        Accept(Gui::Button(Rect{0, CLOSE_AREA_TOP * h, w, (1 - CLOSE_AREA_TOP) * h}, "", *m_ButtonStyle));
    Gui::SetBackgroundColor(saved);
    if (outside)
        SetCheatCodeState(ShowCheatCodeState::Hide);

    const Rect field = PasswordFieldRect(w, h);
    Gui::TextField(field, m_PasswordInputEditString, m_InputFieldStyle);
    // The state is tested again because the click above may just have hidden the prompt, and a
    // matching text must not reopen it. The test for an empty password keeps an empty field from
    // matching when none is configured.
    if (m_ShowCheatCodeState == ShowCheatCodeState::ShowPasswordInput && !m_Password.empty() &&
        Trim(ToLower(m_PasswordInputEditString)) == m_Password) {
        // Nothing resets this, so from now on the gesture needs three releases and skips the
        // prompt.
        m_HaveInputPassword = true;
        SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    }

    // Only closes the prompt: the text is compared on every pass, so the right password opens the
    // list without this button. After a match in this same pass Accept() refuses the click, and
    // the new list stays open.
    if (Accept(GuiButton(Rect{0, field.y + field.height + row / 2, 0, row}, "Send")))
        SetCheatCodeState(ShowCheatCodeState::Hide);
}

void CheatCode::DrawCheatCodeList() {
    const float w = ScreenWidth(), h = ScreenHeight();
    const float row = ButtonSize().y;

    // Drawn first, so the half-transparent black lies behind the controls.
    DrawRect(Rect{0, 0, w, h}, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
    // The rest of the list is still drawn in this pass, but the state change makes Accept() refuse
    // its clicks.
    if (Accept(GuiButton(Rect{20, 20, 0, row}, "Close")))
        SetCheatCodeState(ShowCheatCodeState::Hide);
    Gui::TextField(Rect{w - 320, 20, 300, row}, m_InputSearchString, m_InputFieldStyle);
    Gui::Label(Rect{w - 470, 20, 150, row}, "Search", m_LabelTextStyle);

    // Written to the shared skin before the scroll view begins, which makes the bar 54 wide on a
    // 1080 screen.
    Gui::Skin().verticalScrollbarWidth = 0.05f * w;
    // A copy: actions may add, remove or rename entries while the list is drawn.
    const auto visible = VisibleCheatCodeParams();
    // Seven spare rows leave blank space to scroll into below the last entry. With rows of 80 and
    // a height of 1920, 20 entries need 27 × 96 = 2592, while 3 entries need 960 and take the
    // view's own 1728.
    const float contentHeight = std::max(0.9f * h, 1.2f * row * static_cast<float>(visible.size() + 7));
    Gui::BeginScrollView(Rect{0, 0.1f * h, w, 0.9f * h}, m_ScrollviewVector2,
                         Rect{0, 0.1f * h, w, contentHeight});
    for (std::size_t i = 0; i < visible.size(); ++i) {
        // The reference stays valid even if an action removes the entry, because `visible` shares
        // ownership of it.
        CheatCodeParam& entry = *visible[i];
        const float rowY = 0.1f * h + 1.2f * row * static_cast<float>(i);
        switch (entry.type) {
        case CheatCodeType::Button:
            if (Accept(GuiButton(Rect{0, rowY, 0, row}, entry.buttonText)) && entry.action)
                entry.action(entry);
            break;
        case CheatCodeType::ButtonWithInputText:
            DrawInputEntry(entry, rowY);
            break;
        case CheatCodeType::ButtonWithDropdown:
            DrawDropdownEntry(entry, static_cast<int>(i), rowY);
            break;
        }
    }
    Gui::EndScrollView();
}

void CheatCode::DrawInputEntry(CheatCodeParam& entry, float rowY) {
    const float w = ScreenWidth();
    const float row = ButtonSize().y;
    const std::size_t k = entry.inputParams.size();
    // The right edge of the input fields, with the button 10 to its right. It moves left as fields
    // and labels are placed.
    float a = k > 1 ? w * 2.0f / 3.0f : w / 2.0f;
    const bool pressed = Accept(GuiButton(Rect{a + 10, rowY, 0, row}, entry.buttonText));
    if (k > 0) {
        std::vector<float> labelWidths;
        float labelSum = 0;
        for (const auto& input : entry.inputParams) {
            labelWidths.push_back(std::floor(m_LabelTextStyle.CalcSize(input->label + ": ").x));
            labelSum += labelWidths.back();
        }
        // Each field gets an equal share of what the labels leave, at most a quarter of the
        // screen. With w = 1080, two inputs and labels of 40 and 60, the share is (720 - 100) / 2
        // = 310, capped to 270. The fields then start at 450 and 120, their labels at 390 and 80.
        const float field = std::min(static_cast<float>(GetRuntime().App().ScreenWidth() / 4),
                                     (a - labelSum) / static_cast<float>(k));
        // Runs from the last input to the first because space is used up from the right. The index
        // is unsigned, so the test comes before the decrement and the loop ends after 0.
        for (std::size_t j = k; j-- > 0;) {
            InputParam& input = *entry.inputParams[j];
            a -= field;
            Gui::TextField(Rect{a, rowY, field, row}, input.value, m_InputFieldStyle);
            a -= labelWidths[j];
            if (!input.label.empty())
                Gui::Label(Rect{a, rowY, labelWidths[j], row}, input.label + ": ", m_LabelTextStyle);
        }
    }
    // After the fields: the action reads what they hold in this pass.
    if (pressed && entry.action)
        entry.action(entry);
}

void CheatCode::DrawDropdownEntry(CheatCodeParam& entry, int rowIndex, float rowY) {
    // An entry registered through AddCheatCode alone has no drop-down record, and its row stays
    // blank.
    if (!entry.dropdownParam)
        return;
    DropdownParam& dropdown = *entry.dropdownParam;
    const float w = ScreenWidth();
    const float row = ButtonSize().y;
    float widest = 0;
    if (dropdown.options)
        for (const std::string& option : *dropdown.options)
            widest = std::max(widest, m_ButtonStyle->CalcSize(option).x);
    // The outer max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With rows of 80, a 1080 screen gives 240 to 486; at a width of 400, 0.45 × 400 =
    // 180 would be below 240, so both bounds are 240.
    const float d = std::clamp(widest, 3.0f * row, std::max(3.0f * row, 0.45f * w));
    dropdown.dropdownRect = Rect{w / 2, rowY, d, row};
    if (Accept(Gui::Button(dropdown.dropdownRect, dropdown.isShowOption ? "Close" : dropdown.selected(),
                           *m_ButtonStyle)))
        dropdown.isShowOption = !dropdown.isShowOption;
    const std::string label = entry.buttonText + ": ";
    const float labelWidth = m_LabelTextStyle.CalcSize(label).x;
    Gui::Label(Rect{w / 2 - labelWidth, rowY, labelWidth, row}, label, m_LabelTextStyle);
    if (!dropdown.isShowOption)
        return;

    const float optionHeight = 0.9f * row;
    const std::size_t count = dropdown.options ? dropdown.options->size() : 0;
    const float listHeight = optionHeight * static_cast<float>(count);
    // The window is placed outside the list's scrolling, so the scroll offset is taken off by hand
    // to keep it under its button: a row at 1000 scrolled by 300, with rows of 80, puts it at 780.
    // It shows up to ten options and scrolls for more.
    const Rect window{dropdown.dropdownRect.x - m_ScrollviewVector2.x,
                      dropdown.dropdownRect.y + row - m_ScrollviewVector2.y, d,
                      std::min(10.0f * optionHeight, listHeight)};
    // Filled in by the window's body, which captures locals by reference and so has to run before
    // Gui::Window returns.
    std::optional<std::size_t> chosen;
    // The row index serves as the window's id, which keeps several open drop-downs apart.
    Gui::Window(rowIndex, window, [&](int) {
        Gui::BeginScrollView(Rect{0, 0, window.width, window.height}, dropdown.scrollViewVector,
                             Rect{0, 0, d, listHeight});
        // The backdrop for the options, at least one row high even when the list is empty.
        Gui::Box(Rect{0, 0, d, std::max(row, listHeight)}, "");
        for (std::size_t j = 0; j < count; ++j) {
            const bool isSelected = static_cast<std::size_t>(dropdown.value) == j;
            const std::string option = (*dropdown.options)[j];
            if (Accept(Gui::Button(Rect{0, optionHeight * static_cast<float>(j), d, optionHeight}, option,
                                   isSelected ? m_ButtonDropdownSelectedStyle : *m_ButtonStyle)))
                chosen = j;
        }
        Gui::EndScrollView();
    });
    // Outside the window: the action may draw nothing, but it may change the list of options.
    if (chosen) {
        // The list is closed and the new index stored before the action runs, so the action reads
        // the choice just made. Picking the option already selected runs the action again.
        dropdown.isShowOption = false;
        dropdown.value = static_cast<std::int32_t>(*chosen);
        if (entry.action)
            entry.action(entry);
    }
}

} // namespace TavoModules
